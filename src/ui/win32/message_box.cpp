#include "ui/win32/message_box.h"

#include "host/window_services.h"
#include "ui/win32/text_convert.h"

namespace ui {
namespace {

constexpr int kIconMask = 0x70;
constexpr int kButtonMask = 0x07;

// The logic's flags and answers are the system's own.
static_assert(host::kCritical == MB_ICONHAND && host::kQuestion == MB_ICONQUESTION &&
              host::kExclamation == MB_ICONEXCLAMATION && host::kInformation == MB_ICONASTERISK);
static_assert(host::kOkOnly == MB_OK && host::kYesNo == MB_YESNO);
static_assert(host::kAnswerOk == IDOK && host::kAnswerYes == IDYES && host::kAnswerNo == IDNO);

// A box of Yes and No must be answered by one of them. Windows ignores Escape and closing from
// outside for such a box; not every implementation of the system does (Wine answers Escape with
// Cancel), so while the box is up its dialog leaves both unanswered.
HHOOK hook = nullptr;
WNDPROC boxProcedure = nullptr;

LRESULT CALLBACK AnswerOnlyByButton(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) return 0;
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return 0;
  if (message == WM_CLOSE) return 0;
  return CallWindowProcW(boxProcedure, box, message, wParam, lParam);
}

// Takes the box's dialog as the system activates it.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && !boxProcedure) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t name[16] = {};
    GetClassNameW(box, name, 16);
    if (lstrcmpW(name, L"#32770") == 0) {
      boxProcedure = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswerOnlyByButton)));
    }
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, int flags, const std::string& title) {
  const bool yesNo = (flags & kButtonMask) == host::kYesNo;
  const UINT style = static_cast<UINT>(flags & kIconMask) | (yesNo ? MB_YESNO : MB_OK);
  if (yesNo) {
    boxProcedure = nullptr;
    hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
  }
  const int answer = MessageBoxW(owner, ToWide(text).c_str(), ToWide(title).c_str(), style);
  if (hook) {
    UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
  if (!yesNo) return host::kAnswerOk;
  return answer == IDYES ? host::kAnswerYes : host::kAnswerNo;
}

}  // namespace ui
