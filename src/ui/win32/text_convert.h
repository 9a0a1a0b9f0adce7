// The Win32 view's edge of the code page: the logic's CP1252 strings to and from the system's
// UTF-16 strings. The view calls the system's wide functions, so the window shows the logic's
// texts alike whatever the system's ANSI code page is.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

std::wstring ToWide(const std::string& cp1252);
// A character outside CP1252 becomes '?'.
std::string ToCp1252(const std::wstring& text);
// The text of a window (a control's caption or contents), as the system holds it.
std::wstring TextOf(HWND window);

}  // namespace ui
