/*
 * Carries out the Host's services on the platform and turns each failed platform status into a
 * HostError naming the file, folder or drive concerned. Path-based operations pass the path
 * through; operations on an OpenedFolder work through the platform folder it holds and name the
 * file as folder plus name. The machine queries behind the drive, directory and file lists either
 * throw through Check or give back an empty result, as each one's header states.
 */
#include "host/host.h"

#include "host/machine_access.h"
#include "host/paths.h"
#include "platform/platform.h"

namespace host {

// The logic's error numbers are the machine's.
static_assert(int{kBadFileName} == int{platform::kBadFileName});
static_assert(int{kFileNotFound} == int{platform::kFileNotFound});
static_assert(int{kDeviceIoError} == int{platform::kDeviceIoError});
static_assert(int{kDiskFull} == int{platform::kDiskFull});
static_assert(int{kDeviceUnavailable} == int{platform::kDeviceUnavailable});
static_assert(int{kPermissionDenied} == int{platform::kPermissionDenied});
static_assert(int{kDiskNotReady} == int{platform::kDiskNotReady});
static_assert(int{kPathFileAccess} == int{platform::kPathFileAccess});
static_assert(int{kPathNotFound} == int{platform::kPathNotFound});

std::string ErrorDescription(int number) {
  return platform::ErrorDescription(number);
}

// The platform's error number is thrown unchanged; the static_asserts above keep it equal to the
// run-time number the logic tests.
void Check(platform::Status status, const std::string& subject) {
  if (status.ok()) return;
  throw HostError{status.error, subject};
}

int Host::ShowMessage(const std::string& text, int flags, const std::optional<std::string>& title) {
  return window_.ShowMessage(text, flags, title.value_or(kApplicationTitle));
}

void Host::CopyFile(const std::string& source, const std::string& target) {
  const platform::Status status = platform_.CopyFile(source, target);
  // The platform marks with atSource whether the source side failed; the error names that file,
  // else the target.
  Check(status, status.atSource ? source : target);
}

void Host::DeleteFile(const std::string& path) {
  Check(platform_.DeleteFile(path), path);
}

void Host::MakeDirectory(const std::string& path) {
  Check(platform_.MakeDirectory(path), path);
}

void Host::ChangeDirectory(const std::string& path) {
  Check(platform_.ChangeDirectory(path), path);
}

void Host::ChangeDrive(const std::string& text) {
  // Empty text has no letter, so it fails as no such drive (68). Otherwise only the first letter
  // counts: "d: [DATA]" changes to drive d and names "d:" on failure.
  if (text.empty()) throw HostError{kDeviceUnavailable, text};
  Check(platform_.ChangeDrive(text[0]), text.substr(0, 1) + ":");
}

void Host::SetNormalAttributes(const std::string& path) {
  Check(platform_.SetNormalAttributes(path), path);
}

namespace {

// The subject for errors on an opened folder's file: folder "C:\" and "A.TXT" give "C:\A.TXT",
// with no doubled backslash.
std::string InFolder(const OpenedFolder& folder, const std::string& name) {
  return JoinPath(folder.Path(), name);
}

}  // namespace

OpenedFolder Host::OpenFolder(const std::string& folderPath) {
  // "D:" becomes "D:\" here, so the folder opened and the error subject are both the drive's root.
  const std::string path = FolderPath(folderPath);
  auto opened = platform_.OpenFolder(path);
  Check({opened.error}, path);
  OpenedFolder folder;
  folder.folder_ = std::move(opened.value);
  folder.path_ = path;
  return folder;
}

std::vector<std::string> Host::Files(OpenedFolder& folder) {
  // An OpenedFolder never opened, or replaced by an empty one, holds no platform folder; it fails
  // as path not found (76).
  if (!folder.folder_) throw HostError{kPathNotFound, folder.Path()};
  auto files = folder.folder_->Files();
  Check({files.error}, folder.Path());
  return std::move(files.value);
}

void Host::CopyFile(OpenedFolder& source, const std::string& name, OpenedFolder& target) {
  if (!source.folder_) throw HostError{kPathNotFound, InFolder(source, name)};
  if (!target.folder_) throw HostError{kPathNotFound, InFolder(target, name)};
  const platform::Status status = source.folder_->CopyFile(name, *target.folder_);
  Check(status, status.atSource ? InFolder(source, name) : InFolder(target, name));
}

void Host::DeleteFile(OpenedFolder& folder, const std::string& name) {
  if (!folder.folder_) throw HostError{kPathNotFound, InFolder(folder, name)};
  Check(folder.folder_->DeleteFile(name), InFolder(folder, name));
}

void Host::SetNormalAttributes(OpenedFolder& folder, const std::string& name) {
  if (!folder.folder_) throw HostError{kPathNotFound, InFolder(folder, name)};
  Check(folder.folder_->SetNormalAttributes(name), InFolder(folder, name));
}

// The cases in order: an unopened folder is not the same; a path that names nothing (53 or 76) is
// not the same; any other failure to read the path's identity, or the opened folder's, counts as
// the same; otherwise the two identities are compared.
bool Host::IsSameFolder(OpenedFolder& folder, const std::string& path) {
  if (!folder.folder_) return false;
  auto named = platform_.Identity(path);
  if (named.error == platform::kFileNotFound || named.error == platform::kPathNotFound)
    return false;
  if (!named.ok()) return true;
  auto opened = folder.folder_->Identity();
  return !opened.ok() || opened.value == named.value;
}

void Host::Flush(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  folders.reserve(paths.size());
  for (const std::string& path : paths) folders.push_back(FolderPath(path));
  // Every path goes through FolderPath first, so "E:" flushes "E:\". A failure names the first
  // folder, or nothing when no paths were given.
  Check(platform_.Flush(folders), folders.empty() ? std::string() : folders.front());
}

bool Host::FileExists(const std::string& path) {
  // The version query reads only a regular file, and says so when there is none.
  return platform_.FileVersion(path).ok();
}

bool Host::ClaimMachine() {
  return platform_.ClaimMachine();
}

std::string Host::ProgramDirectory() {
  return platform_.ProgramDirectory();
}

std::string Host::ThousandSeparator() {
  return platform_.ThousandSeparator();
}

std::string Host::FullPath(const std::string& path) {
  auto full = platform_.FullPath(path);
  // A refused path or drive yields an empty string instead of a HostError.
  return full.ok() ? full.value : std::string();
}

std::vector<DriveInfo> Host::Drives() {
  std::vector<DriveInfo> drives;
  for (const platform::Drive& drive : platform_.Drives()) {
    drives.push_back({drive.letter, drive.label});
  }
  return drives;
}

void Host::CheckDrive(char letter) {
  // The subject is the letter and a colon: 'D' gives "D:".
  Check(platform_.CheckDrive(letter), std::string{letter, ':'});
}

char Host::CurrentDrive() {
  return platform_.CurrentDrive();
}

std::string Host::CurrentDirectoryOf(char letter) {
  // The bare "X:" is asked for, the form the directory list takes as the drive's current
  // directory; any failure gives an empty string.
  auto directory = platform_.ExistingDirectory(std::string{letter, ':'});
  return directory.ok() ? directory.value : std::string();
}

std::string Host::ExistingDirectory(const std::string& path, const std::string& subject) {
  auto directory = platform_.ExistingDirectory(path);
  Check({directory.error}, subject);
  return directory.value;
}

std::vector<std::string> Host::Subdirectories(const std::string& path) {
  // The platform's error is not checked; only the value it returns is used.
  return platform_.Subdirectories(path).value;
}

}  // namespace host
