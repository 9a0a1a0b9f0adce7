// The directory list on screen: the entries of the model's list as open and closed folders. An
// entry the user opens goes through the control (its Open), as a click goes through a button.
#pragma once

#include "ui/qt/control_view.h"

namespace ui {

class DirListWidget;

class DirListView : public ControlView {
 public:
  DirListView(host::DirListBox& dirs, QWidget* parent, host::FocusState& focus, Dispatch dispatch);

 protected:
  void DrawOwn(unsigned aspects) override;

 private:
  host::DirListBox& dirs_;
  DirListWidget* list_;
};

}  // namespace ui
