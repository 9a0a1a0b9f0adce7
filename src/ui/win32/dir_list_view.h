// The directory list on screen: a system list box, drawn by the view as the directory lists of
// Windows 3.1 and 95 show it: open folders for the path down to the current directory, closed
// ones for its subdirectories, each indented by its depth. An entry the user opens (double-click
// or Enter) goes through the control (its Open), as a click goes through a button.
#pragma once

#include <vector>

#include "ui/win32/control_view.h"

namespace ui {

class DirListView : public ControlView {
 public:
  DirListView(host::DirListBox& dirs, HWND parent, int id, host::FocusState& focus,
              Dispatch dispatch);

  void Notified(int code) override;
  bool KeyDown(WPARAM key) override;
  bool DrawItem(const DRAWITEMSTRUCT& item) override;

 protected:
  void DrawOwn(unsigned aspects) override;

 private:
  // Opens the entry the window has selected.
  void OpenSelected();

  host::DirListBox& dirs_;
  std::vector<host::DirEntry> shown_;
};

}  // namespace ui
