/*
 * Keeps whether the hourglass is on, and sets the matching system cursor at once and again
 * whenever a window asks.
 */
#include "ui/win32/pointer.h"

#include <windows.h>

namespace ui {
namespace {

bool hourglass = false;

}  // namespace

void SetProgramPointer(host::Pointer pointer) {
  hourglass = pointer == host::Pointer::Hourglass;
  SetCursor(LoadCursorW(nullptr, hourglass ? IDC_WAIT : IDC_ARROW));
}

bool ShowHourglass() {
  if (!hourglass) return false;
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  return true;
}

}  // namespace ui
