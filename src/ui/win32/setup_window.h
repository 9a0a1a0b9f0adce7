// The setup's one window on screen under Windows: a black popup window without a frame that
// covers the screen, with picMain and its controls drawn from the window model as the system's
// own controls. Observes the model's controls and draws only those that changed; implements the
// window services the logic calls; passes every resize and every user input to the dispatcher,
// from the message loop it runs. Owns its windows and views; borrows the model and the
// dispatcher.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/window_services.h"
#include "ui/win32/control_views.h"
#include "ui/win32/picture_box.h"

namespace ui {

class SetupWindow : public host::WindowServices,
                    public host::ControlObserver,
                    public PictureEvents {
 public:
  SetupWindow();
  ~SetupWindow() override;
  SetupWindow(const SetupWindow&) = delete;
  SetupWindow& operator=(const SetupWindow&) = delete;

  HWND Window() const { return window_; }
  // Builds the views of the window model, observes its controls and routes their input to the
  // dispatcher. The host that the model uses must have this window as its window services.
  void Attach(app::FrmMain& form, host::Dispatcher& dispatcher);
  // Shows the window over the whole screen; its first resize event starts the setup.
  void Start();
  // Runs the message loop until the window is unloaded; returns the program's exit status.
  int Run();
  // Delivers one message as the loop does: the keys the window handles itself first, then the
  // window the message is for, then what follows the user's input.
  void Deliver(const MSG& message);
  // Draws the controls that changed since the last time; returns their views.
  std::vector<ControlView*> Sync();
  const ControlViews& Views() const { return *views_; }

  void ControlChanged(host::Control& control, unsigned aspects) override;

  int ShowMessage(const std::string& text, int flags, const std::string& title) override;
  void SetPointer(host::Pointer pointer) override;
  void ShowWindow() override;
  void Repaint() override;
  void BringToFront() override;
  host::ScreenSize Screen() override;
  void Unload() override;

  bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void PictureFocused() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The keys the window handles itself, before the message is translated and dispatched: Tab and
  // Shift+Tab move the focus along the tab order; a view may take others. True when taken.
  bool TakeKey(const MSG& message);
  // After a key or mouse message of the user's has been dispatched to a control.
  void AfterInput(const MSG& message);
  // Moves the keyboard focus to the next (or previous) control in tab order that can take it.
  void MoveFocus(bool back);
  // A resize event when the window's size differs from the one the last resize event saw.
  void Resized();
  // Runs the event through the dispatcher, then draws what changed and puts the keyboard focus
  // where the model has it.
  void Dispatch(std::function<void()> event);
  // Runs the event through the dispatcher once control is back in the message loop, outside the
  // system code of the control that reported it.
  void DispatchLater(std::function<void()> event);
  // Puts the system's keyboard focus on the control that the model has it on, whether or not
  // the model's focus changed (the system moves its focus without the model when the window is
  // activated or a box closes).
  void FollowModelFocus();

  HWND window_ = nullptr;
  app::FrmMain* form_ = nullptr;
  host::Dispatcher* dispatcher_ = nullptr;
  std::unique_ptr<ControlViews> views_;
  // The controls that changed since they were last drawn, with what changed.
  std::vector<std::pair<ControlView*, unsigned>> changed_;
  std::deque<std::function<void()>> later_;
  SIZE resizedTo_{-1, -1};
  bool drawing_ = false;      // notifications that drawing causes are no user input
  bool dispatching_ = false;  // an event runs: events that come meanwhile wait in later_
  bool exposed_ = false;      // shown since the last repaint: the whole window is painted
  bool unloaded_ = false;
};

}  // namespace ui
