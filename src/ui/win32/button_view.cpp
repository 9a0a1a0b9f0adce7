#include "ui/win32/button_view.h"

#include "ui/win32/text_convert.h"

namespace ui {

ButtonView::ButtonView(host::CommandButton& button, HWND parent, int id, host::FocusState& focus,
                       Dispatch dispatch)
    // The caption never changes: it is drawn once. BS_NOTIFY tells when the button takes the
    // focus; a plain push button is no default button, so Enter and Escape mean nothing to it.
    : ControlView(button,
                  CreateControlWindow(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0, parent,
                                      id, ToWide(button.Caption())),
                  focus, std::move(dispatch)),
      button_(button) {}

void ButtonView::Notified(int code) {
  if (code == BN_SETFOCUS) {
    FocusGained();
    return;
  }
  if (code == BN_CLICKED) Post([this] { button_.Click(); });
}

}  // namespace ui
