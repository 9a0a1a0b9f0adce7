// The one interface to everything the operating system does for the setup: drives, paths, files,
// free space, profile files, system information and shortcuts. The emulated machine implements
// it on Linux (emulated/), the real machine on Windows (windows/); tests wrap it with
// ForwardingPlatform to change single calls.
//
// Every path is a Windows path in the machine's 8-bit code page (CP1252 bytes; on Windows the
// system's own code page): drive letter, colon, backslashes; relative paths resolve against the
// current drive and its current directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

struct Drive {
  char letter = 'C';  // upper case
  std::string label;  // volume label, empty when none
};

// What names one file or folder on the machine whatever path reaches it (another drive letter, a
// link, another spelling): its device and its file number.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileId&) const = default;
};

// What a free-space query fills, as 32-bit counts.
struct FreeSpace {
  std::uint32_t sectorsPerCluster = 0;
  std::uint32_t bytesPerSector = 0;
  std::uint32_t freeClusters = 0;
  std::uint32_t totalClusters = 0;
};

// A folder opened once, by the path it had at that moment: its entries are listed, deleted,
// copied and changed relative to the opened folder itself, so a folder moved away and replaced by
// a link (or by another folder) meanwhile cannot redirect the work: it happens in the moved
// folder, or fails.
//
// An entry is named by one name, never by a path. The name matches the folder's own entries in
// any letter case, as the machine resolves names: of several entries that differ only in case,
// the first in byte order of the host names, whatever the spelling given. A name that Windows
// cannot hold as it stands fails with 52 (bad file name) and touches nothing: one holding "\" or
// "/", "." or "..", one of < > : " | ? * or a control character, a device name (CON, AUX, ...), a
// trailing space or dot, or the empty name. Every name that Files lists passes. An entry that is a
// symbolic link is deleted as the link and never changed through; it is read through when it is
// the source of a copy, as Platform::CopyFile reads it.
//
// Error numbers are those of the Platform calls of the same names.
class Folder {
 public:
  virtual ~Folder() = default;
  // The full Windows path that the folder was opened by, in its stored spelling ("C:\GAMES\FV",
  // "C:\" for a root).
  virtual const std::string& Path() const = 0;
  // The names of its files: files and links to files, no hidden
  // ones, no names that Windows cannot hold, each entry once, in case-insensitive order.
  virtual Result<std::vector<std::string>> Files() = 0;
  // Deletes one entry that is no folder; a link itself, never what it points to. 53 when no entry
  // matches or it is a folder, 70 when it is read-only.
  virtual Status DeleteFile(const std::string& name) = 0;
  // Copies entry name to the entry of the same name in target (matched there in any case, else
  // made with the name as given), replacing it whole only once the copy is complete, with the
  // source's bytes, holes, permissions and times; a link planted at the target's name is
  // replaced, never written through. target: a folder opened by the same platform (ForwardingFolder
  // wrappers are looked through). 53 when the source is missing, 75 when it is no regular file or
  // the target is a folder, 70 when the target is read-only.
  virtual Status CopyFile(const std::string& name, Folder& target) = 0;
  // Clears the read-only attribute of one entry, as Platform::SetNormalAttributes; a link is left
  // as it is. 53 when no entry matches.
  virtual Status SetNormalAttributes(const std::string& name) = 0;
  // What the opened folder itself is, whatever its path has become since.
  virtual Result<FileId> Identity() = 0;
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
  // A listing leaves out every host entry whose name Windows cannot hold (one holding \ / : * ? "
  // < > | or a control character, a device name, a name ending in a space or dot), and of entries
  // whose names differ only in letter case it shows only the one that every spelling reaches (the
  // first in byte order of the host names): each listed name, joined to the folder's path,
  // reaches the very entry listed.
  // Names of the subdirectories of a directory, without hidden ones, case-insensitive order.
  virtual Result<std::vector<std::string>> Subdirectories(const std::string& path) = 0;

  // Opens an existing folder for work on its entries and to list its files (see Folder). Drive
  // links and folder links on the path are followed now, once; later changes to the path do not
  // move the opened folder. 76 when the path is no folder; 52, 68 or 71 as for FullPath.
  virtual Result<std::shared_ptr<Folder>> OpenFolder(const std::string& path) = 0;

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
  // What the path names, links on it followed; 53 or 76 when it is missing.
  virtual Result<FileId> Identity(const std::string& path) = 0;
  // Makes everything written so far to the file systems that hold these paths durable, each file
  // system once (its data, its names and the folders made on it), so that it survives a power
  // cut. 57 when the system reports that something written could not be stored.
  virtual Status Flush(const std::vector<std::string>& paths) = 0;

  // Claims the machine for this setup alone for as long as the program runs: false when another
  // setup holds it. A setup that ends, however it ends, lets go. A second claim by the same
  // setup succeeds.
  virtual bool ClaimMachine() = 0;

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
