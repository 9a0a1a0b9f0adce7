// The emulated machine's state and operations behind EmulatedMachine: the root, the settings of
// machine.ini, the program folder's drive, and the current drive and directories. Internal to
// the platform layer; its operations are spread over the machine_*.cpp files by subject.
#pragma once

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/emulated/emulated_machine.h"
#include "platform/emulated/file_descriptor.h"
#include "platform/emulated/machine_config.h"
#include "platform/emulated/stored_names.h"

namespace platform {

class MachineImpl final : public EmulatedMachine {
 public:
  MachineImpl(std::filesystem::path root, MachineConfig config);
  // Places the program folder on a drive (its own when it lies outside every drive) and makes
  // it current. False when no letter is free for it.
  bool PlaceProgramFolder(const std::filesystem::path& programDir);

  // Drives and paths (emulated_machine.cpp)
  std::vector<Drive> Drives() override;
  Status CheckDrive(char letter) override;
  char CurrentDrive() override { return currentDrive_; }
  Status ChangeDrive(char letter) override;
  Status ChangeDirectory(const std::string& path) override;
  Result<std::string> FullPath(const std::string& path) override;
  Result<std::string> ExistingDirectory(const std::string& path) override;
  Result<std::filesystem::path> HostPath(const std::string& windowsPath) override;

  // Files and directories (machine_files.cpp)
  Result<std::vector<std::string>> Subdirectories(const std::string& path) override;
  Result<std::shared_ptr<Folder>> OpenFolder(
      const std::string& path) override;  // machine_folder.cpp
  Status CopyFile(const std::string& source, const std::string& target) override;
  Status DeleteFile(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status RemoveDirectory(const std::string& path) override;
  Status SetNormalAttributes(const std::string& path) override;
  Result<std::optional<std::uint64_t>> FileVersion(const std::string& path) override;
  Result<FileId> Identity(const std::string& path) override;
  Status Flush(const std::vector<std::string>& paths) override;
  bool ClaimMachine() override;  // machine_system.cpp

  // System information (machine_system.cpp)
  std::string ProgramDirectory() override;
  std::string WindowsDirectory() override { return config_.windowsDirectory; }
  std::string SystemDirectory() override { return config_.systemDirectory; }
  std::uint32_t Version() override { return config_.version; }
  Status DiskFreeSpace(const std::string& root, FreeSpace& out) override;
  std::string ThousandSeparator() override { return config_.thousandSeparator; }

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
  // Where a Windows path lies: its drive, its names below the root (the stored spelling for
  // those that exist, the given one for the rest), the host path, whether the last name exists
  // (a root always does), and the host path's own status (lstat) when locating read it.
  struct Location {
    char drive = 'C';
    std::vector<std::string> names;
    std::filesystem::path host;
    bool exists = true;
    std::optional<struct stat> status;
  };

  // Resolves a path against the current drive and directories. 52, 68 or 71 on failure.
  Result<Location> Locate(const std::string& path);
  // The location of a path whose folders all exist as named (the common case), found with one
  // lstat, or a stat more when the last name is not there as named; nothing when the path needs
  // the full resolution, name by name from the drive.
  std::optional<Location> LocateAsNamed(const Location& asked);
  // The location's own status, as locating read it or read now; errno on failure, else 0.
  static int StatusOf(const Location& location, struct stat& status);
  // The status of an entry that must exist: 0, or our error number (53 for a missing entry in an
  // existing folder, 76 when the folder is missing too).
  static int ExistingStatus(const Location& location, struct stat& status);
  // The host folder of a drive letter (upper case), without looking at the disk.
  std::filesystem::path DrivePath(char letter) const;
  // The root's entry for a drive letter (upper case): "<root>/c", or "dosdevices/c:" in a Wine
  // prefix.
  std::filesystem::path DriveEntry(char letter) const;
  // The volume label of a drive, empty when none (or the drive is not ready, in a prefix).
  std::string Label(char letter);
  // In a prefix whose system folder lies elsewhere on the host, replaces the system folder's
  // last name among the location's names by the host folder's name; gives the index of that
  // name and its Windows spelling, nothing when the location is not in the system folder.
  std::optional<std::pair<std::size_t, std::string>> RedirectSystemFolder(Location& location) const;
  // The host folder of a ready drive, and its status in status when given; 68 for no such
  // drive, 71 when not ready.
  Result<std::filesystem::path> DriveFolder(char letter, struct stat* status = nullptr);
  bool HasDriveEntry(char letter) const;
  std::vector<std::string>& CurrentDirectoryOf(char letter);
  // The names of "Start Menu\Programs\<folder>" below the Windows directory; 52 for a folder
  // name that would leave it.
  Result<std::string> ProgramsFolder(const std::string& folder);

  std::filesystem::path root_;
  MachineConfig config_;
  std::filesystem::path programHost_;
  char programDrive_ = 'C';
  std::vector<std::string> programNames_;
  std::optional<char> distributionDrive_;  // the program folder's own drive, when it has one
  char currentDrive_ = 'C';
  std::array<std::vector<std::string>, 26> currentDirectories_;
  StoredNames storedNames_;
  FileDescriptor claim_;  // the machine's root, locked while this setup holds the machine
};

// The error for a missing host path: whenParentExists when its folder is there, else 76.
int MissingError(const std::filesystem::path& host, int whenParentExists);

}  // namespace platform
