// The drive list on screen: a system drop-down list (a COMBOBOX that cannot be typed in), drawn
// by the view with a drive icon before each drive text. A pick of the user goes through the
// control (its Pick), as a click goes through a button.
#pragma once

#include <string>
#include <vector>

#include "ui/win32/control_view.h"

namespace ui {

class DriveListView : public ControlView {
 public:
  DriveListView(host::DriveListBox& drives, HWND parent, int id, host::FocusState& focus,
                Dispatch dispatch);

  void Notified(int code) override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  void DrawOwn(unsigned aspects) override;
  host::Rect PlacedRect() const override;

 private:
  // The entry the window has selected, empty when none.
  std::string SelectedEntry() const;
  // Passes the user's pick of an entry on to the control.
  void Pick(const std::string& entry);

  host::DriveListBox& drives_;
  std::vector<std::string> shown_;
  // The entry picked since the list was last drawn.
  std::string picked_;
};

}  // namespace ui
