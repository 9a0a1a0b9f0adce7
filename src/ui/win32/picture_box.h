// picMain on screen: a child window of the setup window that paints the background picture (the
// program's bitmap resource) inside a flat one-pixel border, and the parent of every other
// control's window. What the control windows send their parent is passed on to the setup window.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr int kPictureBorder = 1;

class PictureEvents {
 public:
  virtual ~PictureEvents() = default;
  // A message that a control window sent its parent (WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM,
  // WM_CTLCOLOR*); true, with the result, when it was handled.
  virtual bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  // The user gave the picture box itself the keyboard focus.
  virtual void PictureFocused() = 0;
};

// Makes picMain's window, hidden. The events must outlive the window.
HWND CreatePictureWindow(HWND parent, PictureEvents& events);

// The picture as the program file carries it: the bitmap's header and palette, and its pixels.
// Null when the resource is missing.
const BITMAPINFO* PictureInfo();
const void* PicturePixels();

}  // namespace ui
