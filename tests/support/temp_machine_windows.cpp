/*
 * Gives the Windows build its test machine over the real file system. A Settings double wraps the
 * real platform: it hides drives the test did not ask for and answers the directories, version,
 * labels and separator from the parsed machine.ini text. The first construction records what C:,
 * its Windows folder and its system folder hold. Each construction and destruction then cleans
 * back to that state. Reopen rebuilds both platforms and moves the working folder to the setup
 * folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/emulated/machine_config.h"
#include "platform/forwarding_platform.h"
#include "platform/windows/windows_machine.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace testing_support {
namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// What drive C:, its Windows directory and the system folder below it held before the first
// test: the prefix's own.
struct Baseline {
  std::set<std::string> root;
  std::set<std::string> windows;
  std::set<std::string> system;
};

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty set.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

const Baseline& PrefixBaseline() {
  // This function-local static is filled once, at the first call, and kept for every later machine
  // in the run.
  static const Baseline baseline{Names("C:\\"), Names("C:\\windows"), Names("C:\\windows\\system")};
  return baseline;
}

// Removes an entry with everything in it; read-only entries too, links as links.
void RemoveAll(const fs::path& path) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Write permission is added to every entry below and then to the entry itself, so read-only
    // entries do not stop remove_all. Errors are ignored throughout.
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

void RemoveAllBut(const fs::path& folder, const std::set<std::string>& keep) {
  std::error_code ec;
  std::vector<fs::path> gone;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // Paths are gathered first and removed only after the listing ends, so the folder is not
    // changed under its iterator.
    if (!keep.contains(entry.path().filename().string())) gone.push_back(entry.path());
  }
  for (const fs::path& path : gone) RemoveAll(path);
}

}  // namespace

// The real machine with the test's drives, setup folder and settings.
class TempMachine::Settings : public platform::ForwardingPlatform {
 public:
  Settings(platform::Platform& real, const MachineOptions& options, std::string programDirectory)
      : ForwardingPlatform(real),
        config_(platform::ParseMachineConfig(options.machineIni)),
        programDirectory_(std::move(programDirectory)) {
    // Letters are stored upper-case, so 'c' and 'C' both admit drive C:.
    for (char letter : options.drives) letters_.insert(Upper(letter));
  }

  std::vector<platform::Drive> Drives() override {
    std::vector<platform::Drive> drives;
    for (const platform::Drive& drive : target_.Drives()) {
      if (letters_.contains(drive.letter))
        drives.push_back({drive.letter, config_.Label(drive.letter)});
    }
    return drives;
  }
  platform::Status CheckDrive(char letter) override {
    // A drive the test did not ask for is unavailable even when the real machine has it.
    if (!letters_.contains(Upper(letter))) return {platform::kDeviceUnavailable};
    return target_.CheckDrive(letter);
  }
  platform::Status ChangeDrive(char letter) override {
    if (!letters_.contains(Upper(letter))) return {platform::kDeviceUnavailable};
    return target_.ChangeDrive(letter);
  }
  std::string ProgramDirectory() override { return programDirectory_; }
  std::string WindowsDirectory() override { return config_.windowsDirectory; }
  std::string SystemDirectory() override { return config_.systemDirectory; }
  std::uint32_t Version() override { return config_.version; }
  std::string ThousandSeparator() override { return config_.thousandSeparator; }

 private:
  platform::MachineConfig config_;
  std::string programDirectory_;
  std::set<char> letters_;
};

TempMachine::TempMachine(const MachineOptions& options) : options_(options) {
  const char* root = std::getenv("FERRAVIN_TEST_MACHINE_ROOT");
  if (!root || !*root) {
    throw std::runtime_error(
        "FERRAVIN_TEST_MACHINE_ROOT is not set: run through scripts/build-windows.sh --test");
  }
  root_ = root;
  // The baseline is taken before anything is made, so this machine's folders never enter it.
  PrefixBaseline();
  Clean();
  if (std::find(options.drives.begin(), options.drives.end(), 'c') != options.drives.end()) {
    fs::create_directories("C:\\WINDOWS\\SYSTEM");
    fs::create_directories("C:\\WINDOWS\\Start Menu\\Programs");
  }
  // setupDir is used as a real path directly. An empty one puts the folder in cdrom below the
  // root, which Clean removes.
  setupHostDir_ = options.setupDir.empty() ? root_ / "cdrom" : fs::path(options.setupDir);
  fs::create_directories(setupHostDir_ / "win32");
  for (const auto& name : options.payload) {
    std::ofstream(setupHostDir_ / "win32" / name, std::ios::binary) << "payload " << name << "\n";
  }
  if (options.runtimeLibrary) {
    std::ofstream(setupHostDir_ / "msvbvm50.dll", std::ios::binary) << "runtime\n";
  }
  Reopen();
}

TempMachine::~TempMachine() {
  // The double goes first because it forwards to the real platform; both are released before the
  // files are cleaned.
  machine_.reset();
  real_.reset();
  Clean();
}

void TempMachine::Clean() {
  const Baseline& baseline = PrefixBaseline();
  // The Start menu below the Windows directory is the test machine's own, made by each machine.
  RemoveAll("C:\\windows\\Start Menu");
  RemoveAllBut("C:\\windows\\system", baseline.system);
  RemoveAllBut("C:\\windows", baseline.windows);
  RemoveAllBut("C:\\", baseline.root);
  // D: keeps nothing: the empty set removes every entry.
  RemoveAllBut("D:\\", {});
  RemoveAll(root_ / "cdrom");
}

platform::Platform& TempMachine::Machine() {
  return *machine_;
}

void TempMachine::Reopen() {
  machine_.reset();
  real_ = platform::WindowsMachine::Open();
  // The setup starts in its own folder, as when started from it.
  auto program = real_->FullPath(setupHostDir_.string());
  machine_ = std::make_unique<Settings>(*real_, options_,
                                        program.ok() ? program.value : setupHostDir_.string());
  if (program.ok()) {
    EXPECT_TRUE(real_->ChangeDrive(program.value[0]).ok());
    EXPECT_TRUE(real_->ChangeDirectory(program.value).ok());
  }
}

fs::path TempMachine::Host(const std::string& windowsPath) {
  auto result = machine_->FullPath(windowsPath);
  EXPECT_TRUE(result.ok()) << windowsPath;
  const std::string& full = result.value;
  // Drives C: and D: are reached below the root too, as machine\c and machine\d.
  const char drive = full.empty() ? '\0' : static_cast<char>(std::tolower(full[0]));
  // Other drives, and an empty result, come back as the full path itself.
  if (drive != 'c' && drive != 'd') return full;
  fs::path host = root_ / "machine" / std::string(1, drive);
  // Skips the three-character drive prefix, so C:\WINDOWS\SYSTEM becomes
  // root\machine\c\WINDOWS\SYSTEM.
  std::stringstream names(full.substr(3));
  std::string name;
  while (std::getline(names, name, '\\')) {
    if (!name.empty()) host /= name;
  }
  return host;
}

void TempMachine::WriteFile(const std::string& windowsPath, const std::string& content) {
  fs::path p = Host(windowsPath);
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

bool TempMachine::Exists(const std::string& windowsPath) {
  // FullPath is checked first, so an unresolvable path gives false rather than the test failure
  // Host would record.
  if (!machine_->FullPath(windowsPath).ok()) return false;
  std::error_code ec;
  return fs::exists(fs::symlink_status(Host(windowsPath), ec));
}

std::string TempMachine::Read(const std::string& windowsPath) {
  std::ifstream in(Host(windowsPath), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace testing_support
