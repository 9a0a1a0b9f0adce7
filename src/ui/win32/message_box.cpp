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

}  // namespace

int ShowMessageBox(HWND owner, const std::string& text, int flags, const std::string& title) {
  const bool yesNo = (flags & kButtonMask) == host::kYesNo;
  const UINT style = static_cast<UINT>(flags & kIconMask) | (yesNo ? MB_YESNO : MB_OK);
  const int answer = MessageBoxW(owner, ToWide(text).c_str(), ToWide(title).c_str(), style);
  if (!yesNo) return host::kAnswerOk;
  return answer == IDYES ? host::kAnswerYes : host::kAnswerNo;
}

}  // namespace ui
