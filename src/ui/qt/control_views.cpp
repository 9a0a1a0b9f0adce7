/*
 * Builds one adapter per drawn control of the window model and owns them in a vector, in the order
 * they are drawn; later lookups go through that vector to find a control's adapter or widget. The
 * picture box's widget is created first as a child of the window, and every other control's widget
 * is created as a child of that picture box, so they all sit inside it.
 */
#include "ui/qt/control_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/qt/button_view.h"
#include "ui/qt/dir_list_view.h"
#include "ui/qt/drive_list_view.h"
#include "ui/qt/label_view.h"
#include "ui/qt/picture_box_widget.h"
#include "ui/qt/text_box_view.h"

namespace ui {

template <class View, class... Args>
View* ControlViews::Add(Args&&... args) {
  // The vector owns the view, and the raw pointer handed back stays valid while ControlViews
  // lives: growing the vector moves the unique_ptr, not the view.
  auto view = std::make_unique<View>(std::forward<Args>(args)...);
  View* added = view.get();
  views_.push_back(std::move(view));
  return added;
}

ControlViews::ControlViews(app::FrmMain& form, QWidget* window, ControlView::Dispatch dispatch) {
  host::FocusState& focus = form.focus;
  auto* picture = new PictureBoxWidget(window);
  picture->setAccessibleName("Ferravin Vorns");
  Add<ControlView>(form.picMain, picture, focus, dispatch);

  Add<TextBoxView<QPlainTextEdit>>(form.txtInfo, picture, focus, dispatch, "Welcome");
  Add<DriveListView>(form.Drive1, picture, focus, dispatch);
  Add<DirListView>(form.Dir1, picture, focus, dispatch);
  Add<LabelView>(form.Label3[1], picture, focus, dispatch);
  Add<LabelView>(form.lblFreeSpaceRequired, picture, focus, dispatch, "Space Required");
  Add<LabelView>(form.Label3[0], picture, focus, dispatch);
  Add<LabelView>(form.lblFreeSpaceInstall, picture, focus, dispatch, "Space Available");
  // The path box comes before its caption, so that a reader looking for the control named
  // "Installation Path" meets the box first; the caption is its buddy.
  auto* path = Add<TextBoxView<QLineEdit>>(form.txtInstallPath, picture, focus, dispatch,
                                           "Installation Path");
  auto* caption = Add<LabelView>(form.Label4, picture, focus, dispatch);
  // The cast holds because LabelView always creates a QLabel as its widget; as buddy, the path box
  // takes the focus when the caption's shortcut is used.
  static_cast<QLabel*>(caption->Widget())->setBuddy(path->Widget());
  Add<LabelView>(form.Label2, picture, focus, dispatch);
  Add<LabelView>(form.lblBar, picture, focus, dispatch, "Progress");
  Add<ButtonView>(form.cmdUnin, picture, focus, dispatch);
  Add<ButtonView>(form.cmdContinue[0], picture, focus, dispatch);
  Add<ButtonView>(form.cmdExit, picture, focus, dispatch);
}

// Linear search by the control's address. A control without an adapter gives null, and WidgetFor
// passes that null on.
ControlView* ControlViews::ViewFor(const host::Control* control) const {
  for (const auto& view : views_) {
    if (&view->Control() == control) return view.get();
  }
  return nullptr;
}

QWidget* ControlViews::WidgetFor(const host::Control* control) const {
  ControlView* view = ViewFor(control);
  return view ? view->Widget() : nullptr;
}

}  // namespace ui
