// A command button on screen: a push button that is never a default button; a click runs the
// control's click through the dispatcher.
#pragma once

#include "ui/qt/control_view.h"

namespace ui {

class ButtonView : public ControlView {
 public:
  ButtonView(host::CommandButton& button, QWidget* parent, host::FocusState& focus,
             Dispatch dispatch);
};

}  // namespace ui
