/*
 * Builds the emulated machine in a fresh temporary folder. There, machine/ holds one folder per
 * drive letter and an optional machine.ini. The setup folder goes either under a drive or into a
 * cdrom folder outside every drive. The path helpers translate Windows paths through the open
 * machine.
 */
#include "support/temp_machine.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

fs::path MakeTempRoot() {
  std::string pattern = (fs::temp_directory_path() / "ferravin-test-XXXXXX").string();
  // mkdtemp fills in the trailing XXXXXX in place, so the pattern string becomes the new folder's
  // path.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// "D:\SETUP" -> root/d/SETUP
fs::path WindowsToHostUnder(const fs::path& root, const std::string& windowsPath) {
  fs::path p = root / std::string(1, static_cast<char>(std::tolower(windowsPath[0])));
  std::string rest = windowsPath.substr(2);
  std::stringstream parts(rest);
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (!part.empty()) p /= part;
  }
  return p;
}

}  // namespace

TempMachine::TempMachine(const MachineOptions& options) : root_(MakeTempRoot()) {
  fs::path machineRoot = root_ / "machine";
  for (char d : options.drives) fs::create_directories(machineRoot / std::string(1, d));
  // Only a lower-case 'c' in drives gets the Windows and Start Menu folders.
  if (std::find(options.drives.begin(), options.drives.end(), 'c') != options.drives.end()) {
    fs::create_directories(machineRoot / "c" / "WINDOWS" / "SYSTEM");
    fs::create_directories(machineRoot / "c" / "WINDOWS" / "Start Menu" / "Programs");
  }
  if (!options.machineIni.empty()) {
    std::ofstream(machineRoot / "machine.ini") << options.machineIni;
  }
  setupHostDir_ = options.setupDir.empty() ? root_ / "cdrom"
                                           : WindowsToHostUnder(machineRoot, options.setupDir);
  fs::create_directories(setupHostDir_ / "win32");
  for (const auto& name : options.payload) {
    std::ofstream(setupHostDir_ / "win32" / name) << "payload " << name << "\n";
  }
  if (options.runtimeLibrary) std::ofstream(setupHostDir_ / "msvbvm50.dll") << "runtime\n";
  Reopen();
}

TempMachine::~TempMachine() {
  machine_.reset();
  std::error_code ec;
  // Read-only folders left by a test would stop the removal.
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_symlink()) {
      // Links are skipped because permissions follows them and would change their targets.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(root_, ec);
}

void TempMachine::Reopen() {
  // The old machine is dropped before a new one opens over the same folder.
  machine_.reset();
  machine_ = platform::EmulatedMachine::Open(root_ / "machine", setupHostDir_);
}

fs::path TempMachine::Host(const std::string& windowsPath) {
  auto result = machine_->HostPath(windowsPath);
  EXPECT_TRUE(result.ok()) << windowsPath;
  return result.value;
}

void TempMachine::WriteFile(const std::string& windowsPath, const std::string& content) {
  fs::path p = Host(windowsPath);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

bool TempMachine::Exists(const std::string& windowsPath) {
  auto result = machine_->HostPath(windowsPath);
  std::error_code ec;
  // symlink_status makes a dangling link count as existing. A path the machine cannot map counts
  // as absent, without the test failure that Host would record.
  return result.ok() && fs::exists(fs::symlink_status(result.value, ec));
}

std::string TempMachine::Read(const std::string& windowsPath) {
  std::ifstream in(Host(windowsPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
