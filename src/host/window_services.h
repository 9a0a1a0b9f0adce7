// What the logic needs from the window toolkit besides the controls: modal boxes, the pointer,
// repainting, the screen and unloading. The Qt view implements it; tests script it.
#pragma once

#include <string>

namespace host {

enum class Pointer { Default, Hourglass };

// Message box flags and answers.
enum : int {
  kOkOnly = 0,
  kYesNo = 4,
  kCritical = 16,
  kQuestion = 32,
  kExclamation = 48,
  kInformation = 64,
  kAnswerOk = 1,
  kAnswerYes = 6,
  kAnswerNo = 7,
};

struct ScreenSize {
  int width = 0;  // pixels
  int height = 0;
};

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // A modal box; returns the button pressed (1 OK, 6 Yes, 7 No). The title is always given.
  virtual int ShowMessage(const std::string& text, int flags, const std::string& title) = 0;
  virtual void SetPointer(Pointer pointer) = 0;
  // Shows the window (not modal).
  virtual void ShowWindow() = 0;
  // Brings the window's current state onto the screen at once.
  virtual void Repaint() = 0;
  // Puts the window on top of the desktop's windows.
  virtual void BringToFront() = 0;
  virtual ScreenSize Screen() = 0;
  // Closes the window and ends the program's event loop. Called once, by the dispatcher.
  virtual void Unload() = 0;
};

}  // namespace host
