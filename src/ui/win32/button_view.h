// A command button on screen: a system push button that is never a default button; a click (by
// the pointer or the space bar) runs the control's click through the dispatcher.
#pragma once

#include "ui/win32/control_view.h"

namespace ui {

class ButtonView : public ControlView {
 public:
  ButtonView(host::CommandButton& button, HWND parent, int id, host::FocusState& focus,
             Dispatch dispatch);

  void Notified(int code) override;

 private:
  host::CommandButton& button_;
};

}  // namespace ui
