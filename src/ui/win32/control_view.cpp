/*
 * Implements the Win32 adapters' shared behaviour: placing, showing and focusing a control window
 * from the model, colouring it, and turning focus into model events. Draw runs the kind's own
 * drawing first and then changes each window state only when it differs from the model, so drawing
 * raises no extra system messages.
 */
#include "ui/win32/control_view.h"

#include "ui/win32/fonts.h"
#include "ui/win32/picture_box.h"

namespace ui {

ControlView::ControlView(host::Control& control, HWND window, host::FocusState& focus,
                         Dispatch dispatch)
    : control_(control), window_(window), focus_(focus), dispatch_(std::move(dispatch)) {}

ControlView::~ControlView() {
  if (background_) DeleteObject(background_);
}

void ControlView::Draw(unsigned aspects) {
  DrawOwn(aspects);
  if (aspects & host::kGeometry) {
    const host::Rect wanted = PlacedRect();
    RECT now{};
    GetWindowRect(window_, &now);
    // GetWindowRect gives screen coordinates; the RECT's two corners are mapped as two points into
    // the parent's client coordinates, the ones MoveWindow takes.
    MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&now), 2);
    if (now.left != wanted.left || now.top != wanted.top || now.right - now.left != wanted.width ||
        now.bottom - now.top != wanted.height) {
      // Moved only when position or size differs, so an unchanged control is not repainted.
      MoveWindow(window_, wanted.left, wanted.top, wanted.width, wanted.height, TRUE);
    }
  }
  if (aspects & host::kVisibility) {
    // Reads the window's own WS_VISIBLE bit, which does not depend on whether its parents are
    // shown; SW_SHOWNA shows it without activating it.
    const bool shown = (GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != control_.Visible()) ShowWindow(window_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
  }
  // Visibility counts too: a control that only now appears can take the focus the model gave it
  // while it was hidden.
  if (aspects & (host::kFocus | host::kVisibility)) ApplyFocus();
}

void ControlView::ApplyFocus() {
  if (focus_.Focused() != &control_) return;
  // IsWindowVisible also checks the parents, so no focus goes to a window that cannot show it.
  if (!IsWindowVisible(window_) || !IsWindowEnabled(window_)) return;
  if (GetFocus() == window_) return;
  SetFocus(window_);
}

HBRUSH ControlView::Colours(HDC dc) {
  const COLORREF back = ColourOf(control_.background, COLOR_WINDOW);
  SetTextColor(dc, ColourOf(control_.foreground, COLOR_WINDOWTEXT));
  SetBkColor(dc, back);
  // Created on the first call and reused; the destructor deletes it.
  if (!background_) background_ = CreateSolidBrush(back);
  return background_;
}

void ControlView::FocusGained() {
  // Posts nothing when the model already has the focus here, as after ApplyFocus.
  if (focus_.Focused() == &control_) return;
  Post([this] { focus_.Set(&control_); });
}

host::Rect ControlView::PlacedRect() const {
  const host::Rect& r = control_.Bounds();
  if (control_.parent == nullptr) return r;
  // Children of the picture box sit inside its border.
  return {r.left + kPictureBorder, r.top + kPictureBorder, r.width, r.height};
}

HWND CreateControlWindow(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
                         int id, const std::wstring& text) {
  HWND window = CreateWindowExW(
      exStyle, windowClass, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // FALSE: the font is set without a redraw, since the window is still hidden and of zero size.
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  return window;
}

COLORREF ColourOf(std::uint32_t colour, int systemIndex) {
  if (colour == host::kSystemColour) return GetSysColor(systemIndex);
  // Otherwise the colour is 0xRRGGBB: 0x102030 gives red 0x10, green 0x20, blue 0x30.
  return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

int TextWidth(const std::wstring& text) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, ControlFont());
  SIZE size{};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  // The old font is put back before the screen's device context is released.
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

}  // namespace ui
