// The real machine's state and operations behind WindowsMachine: the current drive and the
// current directory of each drive, and the claim on the machine. Internal to the platform layer;
// its operations are spread over the machine_*.cpp files by subject.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/windows/handle.h"
#include "platform/windows/windows_machine.h"

namespace platform {

class MachineImpl final : public WindowsMachine {
 public:
  MachineImpl();

  // Drives and paths (machine_paths.cpp)
  std::vector<Drive> Drives() override;
  Status CheckDrive(char letter) override;
  char CurrentDrive() override { return currentDrive_; }
  Status ChangeDrive(char letter) override;
  Status ChangeDirectory(const std::string& path) override;
  Result<std::string> FullPath(const std::string& path) override;
  Result<std::string> ExistingDirectory(const std::string& path) override;
  Result<std::vector<std::string>> Subdirectories(const std::string& path) override;

  // Files and directories (machine_files.cpp; machine_folder.cpp for OpenFolder)
  Result<std::shared_ptr<Folder>> OpenFolder(const std::string& path) override;
  Status CopyFile(const std::string& source, const std::string& target) override;
  Status DeleteFile(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status RemoveDirectory(const std::string& path) override;
  Status SetNormalAttributes(const std::string& path) override;
  Result<FileId> Identity(const std::string& path) override;
  Status Flush(const std::vector<std::string>& paths) override;
  Result<std::optional<std::uint64_t>> FileVersion(const std::string& path) override;

  // System information (machine_system.cpp)
  bool ClaimMachine() override;
  std::string ProgramDirectory() override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::uint32_t Version() override;
  Status DiskFreeSpace(const std::string& root, FreeSpace& out) override;
  std::string ThousandSeparator() override;

  // Profile files (machine_profiles.cpp)
  std::optional<std::string> ReadProfileString(const std::string& file, const std::string& section,
                                               const std::string& key) override;
  Status WriteProfileString(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& value) override;

  // Start-menu folders and shortcuts (machine_shortcuts.cpp)
  Status CreateShellFolder(const std::string& folder) override;
  Status CreateShellLink(const std::string& folder, const std::string& caption,
                         const std::string& target, const std::string& arguments) override;

 private:
  // Where a Windows path lies: its drive and its names below the root, existing names in their
  // stored spelling, and the full path ("C:\A\B", "C:\" for the root).
  struct Location {
    char drive = 'C';
    std::vector<std::string> names;
    std::string full;
  };

  // Resolves a path against the current drive and directories; 52 for a refused name, 68 or 71
  // for the drive.
  Result<Location> Locate(const std::string& path);
  // The folder that holds a location's last name, opened; 76 when it is missing. Names the last
  // name in name.
  Result<std::shared_ptr<Folder>> OpenParent(const std::string& path, std::string& name);
  std::vector<std::string>& CurrentDirectoryOf(char letter);
  // The Start menu's program folder path below the Windows directory; 52 for a folder name that
  // would leave it.
  Result<std::string> ProgramsFolder(const std::string& folder);

  char currentDrive_ = 'C';
  std::array<std::vector<std::string>, 26> currentDirectories_;
  Handle claim_;  // the named mutex, held while this setup holds the machine
};

}  // namespace platform
