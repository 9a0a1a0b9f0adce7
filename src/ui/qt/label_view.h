// A label on screen: its caption in a QLabel; an auto-sized label fits its text.
#pragma once

#include "ui/qt/control_view.h"

class QLabel;

namespace ui {

class LabelView : public ControlView {
 public:
  // accessibleName: what a screen reader calls a label that shows a figure, else null.
  LabelView(host::Label& label, QWidget* parent, host::FocusState& focus, Dispatch dispatch,
            const char* accessibleName = nullptr);

 protected:
  void DrawOwn(unsigned aspects) override;
  QRect PlacedRect() const override;

 private:
  host::Label& label_;
  QLabel* widget_;
};

}  // namespace ui
