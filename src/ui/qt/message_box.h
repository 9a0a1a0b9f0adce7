// The modal message box of the host services, drawn with QMessageBox.
#pragma once

#include <string>

class QWidget;

namespace ui {

// Shows a box modal to the whole application over `parent` and returns the button pressed:
// 1 OK, 6 Yes, 7 No. Flags: icon 16 critical, 32 question, 48 exclamation, 64 information;
// buttons 0 OK, 4 Yes and No. Text and title are CP1252. Closing a Yes/No box answers No.
int ShowMessageBox(QWidget* parent, const std::string& text, int flags, const std::string& title);

}  // namespace ui
