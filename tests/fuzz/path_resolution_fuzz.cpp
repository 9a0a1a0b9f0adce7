// libFuzzer target for path resolution on the emulated machine: for any path, FullPath and
// HostPath succeed or fail together; a result is "X:\..." on a ready drive, its host path lies
// inside that drive's host folder (compared lexically, after normalising, without following
// links), and resolving the result again gives the same full path and host path.
// Input: a path, or a current directory to change to, a line feed, and the path.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Require;

// Whether path, normalised, is folder or lies below it, without a ".." that climbs out.
bool LiesInside(const fs::path& path, const fs::path& folder) {
  const fs::path normal = path.lexically_normal();
  auto p = normal.begin();
  for (const auto& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // the empty last part of a folder ending in a separator
    if (p == normal.end() || *p != part) return false;
    ++p;
  }
  for (; p != normal.end(); ++p) {
    if (*p == "..") return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::TemporaryMachine m;
  platform::EmulatedMachine& machine = *m.machine;
  const std::string given(reinterpret_cast<const char*>(data), size);

  // Every run starts from the same current drive and directories.
  Require(machine.ChangeDirectory("C:\\").ok() && machine.ChangeDirectory("D:\\SETUP").ok() &&
              machine.ChangeDrive('D').ok(),
          "the machine's start state cannot be restored", given);
  std::string path = given;
  if (std::size_t feed = given.find('\n'); feed != std::string::npos) {
    (void)machine.ChangeDirectory(given.substr(0, feed));
    path = given.substr(feed + 1);
  }

  const auto full = machine.FullPath(path);
  const auto host = machine.HostPath(path);
  Require(full.error == host.error, "FullPath and HostPath disagree", given);
  if (!full.ok()) return 0;

  const std::string& f = full.value;
  Require(f.size() >= 3 && f[1] == ':' && f[2] == '\\', "a full path not of X:\\ form", given);
  Require(f[0] == 'C' || f[0] == 'D', "a full path on a drive that is not ready", given);
  Require(f.size() == 3 || f.back() != '\\', "a full path ending in a backslash", given);
  Require(host.value.is_absolute(), "a relative host path", given);
  Require(LiesInside(host.value, m.DriveFolder(f[0])), "a host path outside its drive", given);

  const auto again = machine.FullPath(f);
  Require(again.ok() && again.value == f, "the full path resolves to another", given);
  const auto hostAgain = machine.HostPath(f);
  Require(hostAgain.ok() && hostAgain.value == host.value, "the full path's host path differs",
          given);
  return 0;
}
