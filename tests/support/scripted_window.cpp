/*
 * Records each box with the pointer shown while it opens, then answers from the script or with the
 * default; SetPointer keeps that pointer current.
 */
#include "support/scripted_window.h"

namespace testing_support {

int ScriptedWindow::ShowMessage(const std::string& text, int flags, const std::string& title) {
  boxes.push_back({text, flags, title, pointer});
  if (!answers.empty()) {
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return (flags & host::kYesNo) ? host::kAnswerYes : host::kAnswerOk;
}

void ScriptedWindow::SetPointer(host::Pointer p) {
  pointer = p;
  pointerChanges.push_back(p);
}

}  // namespace testing_support
