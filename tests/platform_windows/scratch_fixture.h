// The real machine's tests run against a scratch folder of their own in the system's temporary
// folder, made afresh for each test and removed after it, with the machine opened anew. Helpers
// read and make files there through the system's own functions, never through the machine under
// test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows/win32_api.h"

namespace platform_windows_test {

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::Platform& M() { return *machine_; }
  // Opens the machine afresh, as a new start of the program would.
  std::unique_ptr<platform::Platform> OpenMachine();

  // The Windows path of a name in the scratch folder ("" for the folder itself).
  std::string At(const std::string& relative = "") const;
  char Drive() const { return scratch_[0]; }

  void Write(const std::string& relative, const std::string& content);
  std::string Read(const std::string& relative);
  void MakeFolder(const std::string& relative);
  DWORD Attributes(const std::string& relative);
  bool Exists(const std::string& relative) {
    return Attributes(relative) != INVALID_FILE_ATTRIBUTES;
  }
  // Every name in a folder of the scratch folder, hidden ones included, in the order listed.
  std::vector<std::string> RawNames(const std::string& relative = "");
  // The file index and volume of a file, as the system tells them.
  std::uint64_t FileIndex(const std::string& relative);

  // Makes relative a symbolic link to target (both in the scratch folder): the system's own link
  // where it allows one, else (under Wine, whose links are the host's) a host link. False when
  // neither can be made; the test then skips.
  bool MakeLink(const std::string& relative, const std::string& target, bool folder);

 private:
  std::string scratch_;
  std::unique_ptr<platform::Platform> machine_;
};

// A drive letter that names no drive.
char MissingDrive();

}  // namespace platform_windows_test
