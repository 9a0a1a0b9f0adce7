/*
 * Logs each shell-folder and shortcut call with its arguments before deciding its outcome, so
 * failed calls are recorded too. When fail is set, nothing reaches the wrapped platform.
 */
#include "support/shortcut_recorder.h"

namespace testing_support {

platform::Status ShortcutRecorder::CreateShellFolder(const std::string& folder) {
  calls.push_back({"CreateShellFolder", folder});
  if (fail) return {platform::kPermissionDenied};
  // Otherwise the wrapped platform's status is returned unchanged.
  return ForwardingPlatform::CreateShellFolder(folder);
}

platform::Status ShortcutRecorder::CreateShellLink(const std::string& folder,
                                                   const std::string& caption,
                                                   const std::string& target,
                                                   const std::string& arguments) {
  calls.push_back({"CreateShellLink", folder, caption, target, arguments});
  if (fail) return {platform::kPermissionDenied};
  return ForwardingPlatform::CreateShellLink(folder, caption, target, arguments);
}

}  // namespace testing_support
