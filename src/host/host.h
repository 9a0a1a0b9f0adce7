// The host services the setup logic calls by name: message boxes, file and directory
// operations, the error number, the pointer and the end of the program; and what the window's
// controls and start-up read from the machine. The logic's one way down to the machine. Owns
// the error number; borrows the platform and the window services.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_error.h"
#include "host/window_services.h"

namespace platform {
class Platform;
class Folder;
}  // namespace platform

namespace host {

inline constexpr const char* kApplicationTitle = "Ferravin Vorns Setup for Windows 95";

struct DriveInfo {
  char letter = 'C';  // upper case
  std::string label;  // volume label, empty when none
};

// A folder opened once (Host::OpenFolder): the files named in it are listed, copied and deleted
// relative to it, so a folder moved away and replaced by a link meanwhile cannot redirect the
// work. Empty until opened.
class OpenedFolder {
 public:
  // The path it was opened by.
  const std::string& Path() const { return path_; }

 private:
  friend class Host;
  std::shared_ptr<platform::Folder> folder_;
  std::string path_;
};

class Host {
 public:
  Host(platform::Platform& platform, WindowServices& window)
      : platform_(platform), window_(window) {}

  WindowServices& Window() { return window_; }

  // A modal box; an untitled box carries the application title.
  int ShowMessage(const std::string& text, int flags,
                  const std::optional<std::string>& title = std::nullopt);

  // Each of these throws HostError when it cannot do its work.
  void CopyFile(const std::string& source, const std::string& target);
  void DeleteFile(const std::string& path);
  void MakeDirectory(const std::string& path);
  void ChangeDirectory(const std::string& path);
  // Makes the drive of the first letter current.
  void ChangeDrive(const std::string& text);
  void SetNormalAttributes(const std::string& path);

  // The same, for files named in folders opened once. A failure names the file whose operation
  // failed: for a copy, the source when it is the source that cannot be read. A bare drive "X:"
  // opens that drive's root (host::FolderPath), never its current directory.
  OpenedFolder OpenFolder(const std::string& path);
  std::vector<std::string> Files(OpenedFolder& folder);
  void CopyFile(OpenedFolder& source, const std::string& name, OpenedFolder& target);
  void DeleteFile(OpenedFolder& folder, const std::string& name);
  void SetNormalAttributes(OpenedFolder& folder, const std::string& name);
  // Whether the opened folder is the folder that path names, told by identity: whatever drive
  // letter, link or spelling reaches it. Folders that cannot be told apart count as the same; a
  // path that names nothing is not the folder.
  bool IsSameFolder(OpenedFolder& folder, const std::string& path);

  // Makes what was written to the file systems of these folders durable (each one once; a bare
  // drive is its root, as for OpenFolder); throws
  // HostError when the system could not store it.
  void Flush(const std::vector<std::string>& paths);
  // Whether a file is there: a regular file, not a folder.
  bool FileExists(const std::string& path);
  // Claims the machine for this setup alone while it runs; false when another setup holds it.
  bool ClaimMachine();

  int ErrorNumber() const { return error_; }
  void ClearError() { error_ = 0; }

  // Continue-on-error mode for one step: a HostError is stored as the error number and the
  // routine goes on. Anything else (the end of the program) passes.
  template <class Step>
  void Continue(Step&& step) {
    try {
      step();
    } catch (const HostError& e) {
      error_ = e.number;
    }
  }

  void SetPointer(Pointer pointer) { window_.SetPointer(pointer); }
  // Ends the program: nothing after it runs.
  [[noreturn]] void EndProgram() { throw ProgramEnd{}; }

  // The directory of the setup program's own file, without a trailing backslash except at a
  // drive's root.
  std::string ProgramDirectory();
  // The thousands separator of the machine's number settings.
  std::string ThousandSeparator();

  // The full form of a path ("C:\\GAMES\\NEW", existing names in their stored case); empty when
  // the path or its drive is refused.
  std::string FullPath(const std::string& path);

  // What the drive, directory and file lists read.
  std::vector<DriveInfo> Drives();
  // Throws HostError 68 (no such drive) or 71 (not ready).
  void CheckDrive(char letter);
  char CurrentDrive();
  // The current directory of a drive ("C:\GAMES"); empty when the drive cannot be read.
  std::string CurrentDirectoryOf(char letter);
  // The full form of an existing directory; throws HostError (76, 68, 71) naming subject.
  std::string ExistingDirectory(const std::string& path, const std::string& subject);
  // The subdirectories of a directory, without hidden ones; none when it cannot be read.
  std::vector<std::string> Subdirectories(const std::string& path);

 private:
  // The machine, for the host layer's own functions (host/machine_access.h).
  friend platform::Platform& MachineOf(Host& host);

  platform::Platform& platform_;
  WindowServices& window_;
  int error_ = 0;
};

}  // namespace host
