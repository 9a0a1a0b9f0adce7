// The modal message box of the host services: the system's own (MessageBoxW), so that the system
// gives the icon, the buttons, the default button and the keys.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Shows a box modal to the owner and returns the button pressed: 1 OK, 6 Yes, 7 No. The flags
// are the system's own values: icon 16 critical, 32 question, 48 exclamation, 64 information;
// buttons 0 OK, 4 Yes and No (a Yes/No box cannot be closed by Escape or from its frame). Text
// and title are CP1252.
int ShowMessageBox(HWND owner, const std::string& text, int flags, const std::string& title);

}  // namespace ui
