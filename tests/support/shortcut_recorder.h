// A platform double for the shortcut library: records every program-folder and shortcut call in
// order, with its texts, and passes it on to the machine, or fails it when told to.
#pragma once

#include <string>
#include <vector>

#include "platform/forwarding_platform.h"

namespace testing_support {

class ShortcutRecorder : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;

  // One call: its name ("CreateShellFolder", "CreateShellLink") followed by its arguments.
  using Call = std::vector<std::string>;
  std::vector<Call> calls;
  // Fail every call (permission denied) without making anything.
  bool fail = false;

  platform::Status CreateShellFolder(const std::string& folder) override;
  platform::Status CreateShellLink(const std::string& folder, const std::string& caption,
                                   const std::string& target,
                                   const std::string& arguments) override;
};

}  // namespace testing_support
