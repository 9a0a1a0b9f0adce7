// The base of the Win32 view's adapters: one adapter per control of the window model, which
// draws the control on a window of the system's own control class and turns that window's
// notifications into model events, each run through the dispatcher. Draws only what it is told
// changed. Owned by the setup window; the control windows are children of picMain's window and
// are destroyed with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/controls.h"

namespace ui {

class ControlView {
 public:
  using Dispatch = std::function<void(std::function<void()>)>;

  ControlView(host::Control& control, HWND window, host::FocusState& focus, Dispatch dispatch);
  virtual ~ControlView();
  ControlView(const ControlView&) = delete;
  ControlView& operator=(const ControlView&) = delete;

  host::Control& Control() const { return control_; }
  HWND Window() const { return window_; }
  // Brings the window in line with the aspects of the control that changed. Raises no model
  // event: the setup window ignores the notifications that drawing causes.
  void Draw(unsigned aspects);
  // Gives the window the keyboard focus when the model's focus is on its control and the window
  // can take it; leaves it alone otherwise.
  void ApplyFocus();

  // A notification that the user's input raised (the code of the WM_COMMAND the window sent).
  virtual void Notified(int /*code*/) {}
  // Draws an item of an owner-drawn list; false when the view draws none.
  virtual bool DrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  // A key the user pressed while the window has the focus, before the window sees it; true when
  // the view took the key.
  virtual bool KeyDown(WPARAM /*key*/) { return false; }
  // Called after the window has handled a key or a mouse message of the user's.
  virtual void AfterInput() {}
  // Answers the window's WM_CTLCOLOR* message: sets the text colours on the device context and
  // gives the background brush.
  HBRUSH Colours(HDC dc);
  // The user gave the window the keyboard focus: the model's focus follows.
  void FocusGained();

 protected:
  // The kind's own aspects (texts, selections, entries); the base places, shows and focuses.
  virtual void DrawOwn(unsigned /*aspects*/) {}
  // Where the window goes, within its parent window: the control's rectangle, inside picMain's
  // border for its children.
  virtual host::Rect PlacedRect() const;
  // Runs a model event through the dispatcher.
  void Post(std::function<void()> event) const { dispatch_(std::move(event)); }

 private:
  host::Control& control_;
  HWND window_;
  host::FocusState& focus_;
  Dispatch dispatch_;
  HBRUSH background_ = nullptr;
};

// Makes a hidden child window of one of the system's control classes, with the control font.
HWND CreateControlWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
                         int id, const std::wstring& text = {});

// A model colour as the system draws it: the system colour of the given index (COLOR_WINDOW,
// COLOR_WINDOWTEXT) for host::kSystemColour.
COLORREF ColourOf(std::uint32_t colour, int systemIndex);

// The width in pixels of a text in the control font.
int TextWidth(const std::wstring& text);

}  // namespace ui
