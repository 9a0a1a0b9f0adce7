/*
 * Shows the directory control's entries in a DirListWidget and turns an opened row into a call to
 * the control's Open, run through the dispatcher.
 */
#include "ui/qt/dir_list_view.h"

#include "ui/qt/dir_list_widget.h"

namespace ui {

DirListView::DirListView(host::DirListBox& dirs, QWidget* parent, host::FocusState& focus,
                         Dispatch dispatch)
    : ControlView(dirs, new DirListWidget(parent), focus, std::move(dispatch)),
      dirs_(dirs),
      list_(static_cast<DirListWidget*>(Widget())) {
  list_->setAccessibleName("Directory");
  ApplyColours(dirs, list_, QPalette::Base, QPalette::Text);
  connect(list_, &DirListWidget::entryOpened, this, [this](int row) {
    const std::string path = list_->PathOf(row);
    // PathOf gives an empty string for a row outside the entries shown, and such a row posts
    // nothing.
    if (path.empty()) return;
    Post([this, path] { dirs_.Open(path); });
  });
}

void DirListView::DrawOwn(unsigned aspects) {
  if (aspects & host::kEntries) list_->ShowEntries(dirs_.Entries());
}

}  // namespace ui
