// The drive list on screen: a drop-down list of the drive texts with a drive icon each. A pick
// of the user goes through the control (its Pick), as a click goes through a button.
#pragma once

#include "ui/qt/control_view.h"

class QComboBox;

namespace ui {

class DriveListView : public ControlView {
 public:
  DriveListView(host::DriveListBox& drives, QWidget* parent, host::FocusState& focus,
                Dispatch dispatch);

 protected:
  void DrawOwn(unsigned aspects) override;

 private:
  host::DriveListBox& drives_;
  QComboBox* combo_;
};

}  // namespace ui
