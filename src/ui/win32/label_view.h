// A label on screen: its caption in a system static control, in the label's colours (the
// progress bar is a label without text on black); an auto-sized label fits its text.
#pragma once

#include "ui/win32/control_view.h"

namespace ui {

class LabelView : public ControlView {
 public:
  LabelView(host::Label& label, HWND parent, int id, host::FocusState& focus, Dispatch dispatch);

 protected:
  void DrawOwn(unsigned aspects) override;
  host::Rect PlacedRect() const override;

 private:
  host::Label& label_;
};

}  // namespace ui
