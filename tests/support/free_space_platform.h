// A platform double that gives each drive a chosen free-byte figure; other calls go through.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/forwarding_platform.h"

namespace testing_support {

class FreeSpacePlatform : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Free bytes per upper-case drive letter; a drive not listed answers from the platform below.
  std::map<char, std::uint64_t> freeBytes;
  // Drives whose query fails.
  std::set<char> failing;
  platform::Status DiskFreeSpace(const std::string& root, platform::FreeSpace& out) override;
};

}  // namespace testing_support
