/*
 * Builds the Win32 adapter of each drawn control and keeps them all, as their owner, in one list
 * in the order they were added. The constructor makes picMain's window inside the given window and
 * gives every other view picMain's window as its parent and its own rising child identifier.
 * ViewFor finds a view either by its model control or by its window, searching the list from the
 * front.
 */
#include "ui/win32/control_views.h"

#include "ui/win32/button_view.h"
#include "ui/win32/dir_list_view.h"
#include "ui/win32/drive_list_view.h"
#include "ui/win32/label_view.h"
#include "ui/win32/text_box_view.h"

namespace ui {
namespace {

// The control windows' identifiers: above IDOK, IDCANCEL and the other answers of the system,
// so that no control is taken for one of them.
constexpr int kFirstId = 100;

}  // namespace

// Constructs a View from the arguments and hands its ownership to views_. The raw pointer it
// returns stays valid as long as this object, because the vector only moves the unique_ptrs.
template <class View, class... Args>
View* ControlViews::Add(Args&&... args) {
  auto view = std::make_unique<View>(std::forward<Args>(args)...);
  View* added = view.get();
  views_.push_back(std::move(view));
  return added;
}

ControlViews::ControlViews(app::FrmMain& form, HWND window, PictureEvents& events,
                           ControlView::Dispatch dispatch) {
  host::FocusState& focus = form.focus;
  HWND picture = CreatePictureWindow(window, events);
  // picMain's view takes no identifier and must be added first, because Picture() reads
  // views_.front().
  Add<ControlView>(form.picMain, picture, focus, dispatch);

  // Identifiers follow the order of the calls below: txtInfo gets 100, Drive1 101, and cmdExit,
  // the thirteenth child, 113.
  int id = kFirstId;
  Add<TextBoxView>(form.txtInfo, picture, id++, focus, dispatch);
  Add<DriveListView>(form.Drive1, picture, id++, focus, dispatch);
  Add<DirListView>(form.Dir1, picture, id++, focus, dispatch);
  Add<LabelView>(form.Label3[1], picture, id++, focus, dispatch);
  Add<LabelView>(form.lblFreeSpaceRequired, picture, id++, focus, dispatch);
  Add<LabelView>(form.Label3[0], picture, id++, focus, dispatch);
  Add<LabelView>(form.lblFreeSpaceInstall, picture, id++, focus, dispatch);
  Add<LabelView>(form.Label4, picture, id++, focus, dispatch);
  Add<TextBoxView>(form.txtInstallPath, picture, id++, focus, dispatch);
  Add<LabelView>(form.Label2, picture, id++, focus, dispatch);
  Add<LabelView>(form.lblBar, picture, id++, focus, dispatch);
  Add<ButtonView>(form.cmdUnin, picture, id++, focus, dispatch);
  Add<ButtonView>(form.cmdContinue[0], picture, id++, focus, dispatch);
  Add<ButtonView>(form.cmdExit, picture, id++, focus, dispatch);
}

ControlView* ControlViews::ViewFor(const host::Control* control) const {
  for (const auto& view : views_) {
    if (&view->Control() == control) return view.get();
  }
  return nullptr;
}

ControlView* ControlViews::ViewFor(HWND window) const {
  // A null window would otherwise match any view whose window is null.
  if (!window) return nullptr;
  for (const auto& view : views_) {
    if (view->Window() == window) return view.get();
  }
  return nullptr;
}

}  // namespace ui
