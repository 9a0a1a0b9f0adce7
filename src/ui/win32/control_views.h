// The Win32 view's adapters for every drawn control of the window, in drawing order (picMain
// first), and the map between controls and their windows. Built once for a window model; makes
// picMain's window inside the setup window and every other control's window inside picMain's.
// File1 and Label1 are never shown and have none.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "app/frm_main.h"
#include "ui/win32/control_view.h"
#include "ui/win32/picture_box.h"

namespace ui {

class ControlViews {
 public:
  ControlViews(app::FrmMain& form, HWND window, PictureEvents& events,
               ControlView::Dispatch dispatch);

  const std::vector<std::unique_ptr<ControlView>>& All() const { return views_; }
  ControlView* ViewFor(const host::Control* control) const;
  ControlView* ViewFor(HWND window) const;
  HWND Picture() const { return views_.front()->Window(); }

 private:
  template <class View, class... Args>
  View* Add(Args&&... args);

  std::vector<std::unique_ptr<ControlView>> views_;
};

}  // namespace ui
