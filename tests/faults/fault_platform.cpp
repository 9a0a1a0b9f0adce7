/*
 * Each override of FaultPlatform reports itself to Fails with its name, one argument for the log
 * and how it can fail. When Fails answers true, the override returns the configured error or an
 * empty value without calling the wrapped platform; otherwise it forwards the call unchanged.
 * OpenFolder wraps each folder it opens in a FaultFolder whose calls go through the same Fails, so
 * platform and folder calls share one count and one log. The count is simply the log's length, so
 * the n-th logged call (counting from 1) is the chosen one. A FaultFolder holds a reference to its
 * FaultPlatform, so the platform must outlive every folder it handed out.
 */
#include "faults/fault_platform.h"

namespace faults {

using platform::Result;
using platform::Status;

// The log is appended before any decision, so its size is this call's 1-based number: with failAt_
// 3 the third logged call fails. A failAt_ of 0 never matches, because the size is at least 1
// here.
bool FaultPlatform::Fails(const char* name, const std::string& argument, FailureForm form) {
  calls_.push_back({name, argument, form});
  // Past kCallLimit every call that can fail does fail, but injected_ stays unchanged, so Injected
  // still speaks only of the chosen call.
  if (RanAway()) return form != FailureForm::kNone;
  // A kNone call that lands on the chosen number uses that number up but passes through and leaves
  // injected_ false, so no failure is injected in that run.
  if (calls_.size() != failAt_ || form == FailureForm::kNone) return false;
  injected_ = true;
  return true;
}

std::vector<platform::Drive> FaultPlatform::Drives() {
  if (Fails("Drives", "", FailureForm::kValue)) return {};
  return ForwardingPlatform::Drives();
}

Status FaultPlatform::CheckDrive(char letter) {
  if (Fails("CheckDrive", std::string(1, letter), FailureForm::kError)) return Error();
  return ForwardingPlatform::CheckDrive(letter);
}

char FaultPlatform::CurrentDrive() {
  // The answer is ignored; the call is logged only so that it takes its place in the numbering.
  Fails("CurrentDrive", "", FailureForm::kNone);
  return ForwardingPlatform::CurrentDrive();
}

Status FaultPlatform::ChangeDrive(char letter) {
  if (Fails("ChangeDrive", std::string(1, letter), FailureForm::kError)) return Error();
  return ForwardingPlatform::ChangeDrive(letter);
}

Status FaultPlatform::ChangeDirectory(const std::string& path) {
  if (Fails("ChangeDirectory", path, FailureForm::kError)) return Error();
  return ForwardingPlatform::ChangeDirectory(path);
}

Result<std::string> FaultPlatform::FullPath(const std::string& path) {
  if (Fails("FullPath", path, FailureForm::kError)) return ErrorResult<std::string>();
  return ForwardingPlatform::FullPath(path);
}

Result<std::string> FaultPlatform::ExistingDirectory(const std::string& path) {
  if (Fails("ExistingDirectory", path, FailureForm::kError)) return ErrorResult<std::string>();
  return ForwardingPlatform::ExistingDirectory(path);
}

Result<std::vector<std::string>> FaultPlatform::Subdirectories(const std::string& path) {
  if (Fails("Subdirectories", path, FailureForm::kError)) {
    return ErrorResult<std::vector<std::string>>();
  }
  return ForwardingPlatform::Subdirectories(path);
}

Result<std::shared_ptr<platform::Folder>> FaultPlatform::OpenFolder(const std::string& path) {
  if (Fails("OpenFolder", path, FailureForm::kError)) {
    return ErrorResult<std::shared_ptr<platform::Folder>>();
  }
  // Only a successful open is wrapped; an error from the platform below is returned as it came,
  // with no folder to wrap.
  auto folder = ForwardingPlatform::OpenFolder(path);
  if (!folder.ok()) return folder;
  // The new folder keeps a reference to this platform, so its calls keep adding to this log and
  // count.
  return Result<std::shared_ptr<platform::Folder>>::Of(
      std::make_shared<FaultFolder>(std::move(folder.value), *this));
}

Status FaultPlatform::CopyFile(const std::string& source, const std::string& target) {
  // Only the target is logged, so the report names the file that would have been written.
  if (Fails("CopyFile", target, FailureForm::kError)) return Error();
  return ForwardingPlatform::CopyFile(source, target);
}

Status FaultPlatform::DeleteFile(const std::string& path) {
  if (Fails("DeleteFile", path, FailureForm::kError)) return Error();
  return ForwardingPlatform::DeleteFile(path);
}

Status FaultPlatform::MakeDirectory(const std::string& path) {
  if (Fails("MakeDirectory", path, FailureForm::kError)) return Error();
  return ForwardingPlatform::MakeDirectory(path);
}

Status FaultPlatform::RemoveDirectory(const std::string& path) {
  if (Fails("RemoveDirectory", path, FailureForm::kError)) return Error();
  return ForwardingPlatform::RemoveDirectory(path);
}

Status FaultPlatform::SetNormalAttributes(const std::string& path) {
  if (Fails("SetNormalAttributes", path, FailureForm::kError)) return Error();
  return ForwardingPlatform::SetNormalAttributes(path);
}

platform::Result<platform::FileId> FaultPlatform::Identity(const std::string& path) {
  if (Fails("Identity", path, FailureForm::kError)) return ErrorResult<platform::FileId>();
  return ForwardingPlatform::Identity(path);
}

Status FaultPlatform::Flush(const std::vector<std::string>& paths) {
  // An empty list logs an empty argument; otherwise only the first path is recorded, whatever the
  // list's length.
  if (Fails("Flush", paths.empty() ? std::string() : paths.front(), FailureForm::kError)) {
    return Error();
  }
  return ForwardingPlatform::Flush(paths);
}

bool FaultPlatform::ClaimMachine() {
  // Failing, it answers as when another setup holds the machine.
  if (Fails("ClaimMachine", "", FailureForm::kValue)) return false;
  return ForwardingPlatform::ClaimMachine();
}

std::string FaultPlatform::ProgramDirectory() {
  // Counted but never failed, like CurrentDrive.
  Fails("ProgramDirectory", "", FailureForm::kNone);
  return ForwardingPlatform::ProgramDirectory();
}

std::string FaultPlatform::WindowsDirectory() {
  if (Fails("WindowsDirectory", "", FailureForm::kValue)) return {};
  return ForwardingPlatform::WindowsDirectory();
}

std::string FaultPlatform::SystemDirectory() {
  if (Fails("SystemDirectory", "", FailureForm::kValue)) return {};
  return ForwardingPlatform::SystemDirectory();
}

std::uint32_t FaultPlatform::Version() {
  Fails("Version", "", FailureForm::kNone);
  return ForwardingPlatform::Version();
}

Status FaultPlatform::DiskFreeSpace(const std::string& root, platform::FreeSpace& out) {
  if (Fails("DiskFreeSpace", root, FailureForm::kError)) return Error();
  return ForwardingPlatform::DiskFreeSpace(root, out);
}

std::string FaultPlatform::ThousandSeparator() {
  if (Fails("ThousandSeparator", "", FailureForm::kValue)) return {};
  return ForwardingPlatform::ThousandSeparator();
}

std::optional<std::string> FaultPlatform::ReadProfileString(const std::string& file,
                                                            const std::string& section,
                                                            const std::string& key) {
  // Only the file is logged, not the section or key, and a failure gives std::nullopt.
  if (Fails("ReadProfileString", file, FailureForm::kValue)) return std::nullopt;
  return ForwardingPlatform::ReadProfileString(file, section, key);
}

Status FaultPlatform::WriteProfileString(const std::string& file, const std::string& section,
                                         const std::string& key, const std::string& value) {
  if (Fails("WriteProfileString", file, FailureForm::kError)) return Error();
  return ForwardingPlatform::WriteProfileString(file, section, key, value);
}

Status FaultPlatform::CreateShellFolder(const std::string& folder) {
  if (Fails("CreateShellFolder", folder, FailureForm::kError)) return Error();
  return ForwardingPlatform::CreateShellFolder(folder);
}

Status FaultPlatform::CreateShellLink(const std::string& folder, const std::string& caption,
                                      const std::string& target, const std::string& arguments) {
  // The caption, not the folder, is what the log records for a link.
  if (Fails("CreateShellLink", caption, FailureForm::kError)) return Error();
  return ForwardingPlatform::CreateShellLink(folder, caption, target, arguments);
}

// Joins the folder's path and an entry name for the log, adding one backslash unless the path
// already ends in one.
std::string FaultFolder::Entry(const std::string& name) const {
  const std::string& folder = Path();
  // For example, "C:\\" with "A.TXT" gives "C:\\A.TXT", and "C:\\GAMES" gives "C:\\GAMES\\A.TXT";
  // an empty path gives "\\A.TXT".
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

Result<std::vector<std::string>> FaultFolder::Files() {
  // Calls that take no entry name log the folder's own path.
  if (faults_.Fails("Folder::Files", Path(), FailureForm::kError)) {
    return faults_.ErrorResult<std::vector<std::string>>();
  }
  return ForwardingFolder::Files();
}

Status FaultFolder::DeleteFile(const std::string& name) {
  // The log gets the joined full path so the report shows which file was meant, while the
  // forwarded call still receives the bare name.
  if (faults_.Fails("Folder::DeleteFile", Entry(name), FailureForm::kError)) return faults_.Error();
  return ForwardingFolder::DeleteFile(name);
}

Status FaultFolder::CopyFile(const std::string& name, platform::Folder& target) {
  // Only the source entry is logged; the target folder does not appear in the record.
  if (faults_.Fails("Folder::CopyFile", Entry(name), FailureForm::kError)) return faults_.Error();
  return ForwardingFolder::CopyFile(name, target);
}

Status FaultFolder::SetNormalAttributes(const std::string& name) {
  if (faults_.Fails("Folder::SetNormalAttributes", Entry(name), FailureForm::kError)) {
    return faults_.Error();
  }
  return ForwardingFolder::SetNormalAttributes(name);
}

platform::Result<platform::FileId> FaultFolder::Identity() {
  // The failure goes through the platform's own Error helpers (via friendship), so folder calls
  // fail with the same error number as platform calls.
  if (faults_.Fails("Folder::Identity", Path(), FailureForm::kError)) {
    return faults_.ErrorResult<platform::FileId>();
  }
  return ForwardingFolder::Identity();
}

}  // namespace faults
