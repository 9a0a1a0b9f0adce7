// The one interface to everything the operating system does for the setup: drives, paths, files,
// free space, profile files, system information and shortcuts. The emulated machine implements
// it; tests wrap it with ForwardingPlatform to change single calls.
//
// Every path is a Windows path in the machine's 8-bit code page (CP1252 bytes): drive letter,
// colon, backslashes; relative paths resolve against the current drive and its current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

struct Drive {
  char letter = 'C';  // upper case
  std::string label;  // volume label, empty when none
};

// What a free-space query fills, as 32-bit counts.
struct FreeSpace {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Drives, in letter order, ready or not.
  virtual std::vector<Drive> Drives() = 0;
  // 0 when the drive exists and is ready, else 68 (no such drive) or 71 (not ready).
  virtual Status CheckDrive(char letter) = 0;
  // The current drive, upper case.
  virtual char CurrentDrive() = 0;
  // Makes the drive current; fails with 68 or 71 and leaves the current drive.
  virtual Status ChangeDrive(char letter) = 0;
  // Makes the directory the current directory of the drive that it names (else of the current
  // drive); the current drive stays. 76 when it does not exist.
  virtual Status ChangeDirectory(const std::string& path) = 0;
  // The absolute form of a path, "C:\GAMES\NEW", with existing names in their stored case and
  // the drive letter upper case; the root is "C:\". Fails with 52 for a refused name, 68 or 71
  // for the drive. The path itself need not exist.
  virtual Result<std::string> FullPath(const std::string& path) = 0;
  // The absolute form of an existing directory; 76 when it is not one.
  virtual Result<std::string> ExistingDirectory(const std::string& path) = 0;
  // Names of the subdirectories of a directory, without hidden ones, case-insensitive order.
  virtual Result<std::vector<std::string>> Subdirectories(const std::string& path) = 0;
  // Names of the files of a directory: files only, no hidden ones, case-insensitive order.
  virtual Result<std::vector<std::string>> Files(const std::string& path) = 0;

  // Copies one file, replacing the target; never writes through a link planted at the target.
  virtual Status CopyFile(const std::string& source, const std::string& target) = 0;
  // Deletes one file (a link itself, never what it points to). 53 when missing.
  virtual Status DeleteFile(const std::string& path) = 0;
  // Creates one directory; 75 when the name exists already, 76 when the parent is missing.
  virtual Status MakeDirectory(const std::string& path) = 0;
  // Removes one empty directory.
  virtual Status RemoveDirectory(const std::string& path) = 0;
  // Clears read-only, hidden, system and archive.
  virtual Status SetNormalAttributes(const std::string& path) = 0;
  // The file version of a program or library from its version resource (dwFileVersionMS in the
  // high 32 bits, dwFileVersionLS in the low ones); nothing when the file has none (not a PE
  // image, no version resource). 53 when the file is missing, 75 when it is no regular file.
  virtual Result<std::optional<std::uint64_t>> FileVersion(const std::string& path) = 0;

  // The folder that holds the setup program, without a trailing backslash except at a root.
  virtual std::string ProgramDirectory() = 0;
  // The Windows and system directories as configured ("C:\WINDOWS", "C:\WINDOWS\SYSTEM").
  virtual std::string WindowsDirectory() = 0;
  virtual std::string SystemDirectory() = 0;
  // The version word: low byte major, next byte minor.
  virtual std::uint32_t Version() = 0;
  // Free-space counts of the drive that the root names ("C:\").
  virtual Status DiskFreeSpace(const std::string& root, FreeSpace& out) = 0;
  // The thousands separator of the machine's number settings.
  virtual std::string ThousandSeparator() = 0;

  // Profile (INI) files, by full path. Reading gives nothing when the file, the section or the
  // key is missing.
  virtual std::optional<std::string> ReadProfileString(const std::string& file,
                                                       const std::string& section,
                                                       const std::string& key) = 0;
  virtual Status WriteProfileString(const std::string& file, const std::string& section,
                                    const std::string& key, const std::string& value) = 0;

  // Start-menu program folders and shortcuts, under the Windows directory's
  // "Start Menu\Programs". A shortcut is "<caption>.lnk" in the folder.
  virtual Status CreateShellFolder(const std::string& folder) = 0;
  virtual Status CreateShellLink(const std::string& folder, const std::string& caption,
                                 const std::string& target, const std::string& arguments) = 0;
};

}  // namespace platform
