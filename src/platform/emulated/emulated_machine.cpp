/*
 * Maps the emulated Windows machine's drive letters and paths onto host folders. Open takes a Wine
 * prefix or the program's own machine root, builds a MachineImpl from its config, and then
 * PlaceProgramFolder sets the current drive and directory that later relative paths start from.
 * Locate is the hub: it parses a Windows path against the per-drive current directories and swaps
 * in the host name of a redirected system folder. It then tries the names as spelled and otherwise
 * resolves them through storedNames_. HostPath, FullPath, ExistingDirectory and ChangeDirectory
 * all build on it. Whether a drive is present and ready comes from lstat and stat of its entry.
 */
#include "platform/emulated/emulated_machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/codepage.h"
#include "platform/emulated/file_ops.h"
#include "platform/emulated/host_names.h"
#include "platform/emulated/machine_impl.h"
#include "platform/emulated/machine_root.h"
#include "platform/emulated/upper_name_index.h"
#include "platform/emulated/wine_prefix.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// This is the byte limit handed to ReadHostFile for machine.ini, one MiB (1 << 20).
constexpr std::size_t kMaxMachineIni = std::size_t{1} << 20;

// Only ASCII letters qualify, so an accented letter is never a drive letter.
bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// This is ASCII-only upper case, so a drive letter comes out as 'A'..'Z' for comparison and for
// indexing the current directories.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// This is the byte limit for reading a Wine drive's .windows-label file.
constexpr std::size_t kMaxDriveLabelFile = 256;

// The absolute, link-free form of a folder, as far as it exists.
fs::path CanonicalFolder(const fs::path& folder) {
  // weakly_canonical resolves links in the part that exists and keeps the rest. When either call
  // fails, the lexically normalised absolute path is used instead.
  std::error_code ec;
  fs::path result = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) result = fs::absolute(folder, ec).lexically_normal();
  // A trailing separator leaves an empty filename ("/games/"), so it is dropped; the root "/" has
  // no relative path and is kept.
  if (!result.has_filename() && result.has_relative_path()) result = result.parent_path();
  return result;
}

// The machine names that lead from folder down to inside, when inside lies in folder.
std::optional<std::vector<std::string>> NamesBelow(const fs::path& folder, const fs::path& inside) {
  // std::mismatch walks both paths element by element, and folder must be a full prefix of inside.
  // For example, folder /m/c and inside /m/c/GAMES/FV give {"GAMES","FV"}, while inside equal to
  // folder gives an empty list.
  auto [f, i] = std::mismatch(folder.begin(), folder.end(), inside.begin(), inside.end());
  if (f != folder.end()) return std::nullopt;
  std::vector<std::string> names;
  for (; i != inside.end(); ++i) {
    // Empty elements are skipped.
    if (i->empty()) continue;
    auto name = Utf8ToCp1252Exact(i->string());
    // A name that a Windows path cannot spell makes the folder unreachable from that drive.
    if (!name || !IsMachineName(*name)) return std::nullopt;
    names.push_back(*name);
  }
  return names;
}

}  // namespace

std::unique_ptr<EmulatedMachine> EmulatedMachine::Open(const fs::path& root,
                                                       const fs::path& programDir) {
  std::error_code ec;
  // A relative root is taken against the process's working directory. A failure here, in the
  // machine root or in placing the program folder gives nullptr.
  fs::path absoluteRoot = fs::absolute(root, ec);
  if (ec) return nullptr;
  std::unique_ptr<MachineImpl> machine;
  // A Wine prefix is taken as it is: nothing is made or written at start.
  if (IsWinePrefix(absoluteRoot)) {
    machine = std::make_unique<MachineImpl>(absoluteRoot, ReadWinePrefixConfig(absoluteRoot));
  } else {
    if (!EnsureMachineRoot(absoluteRoot).ok()) return nullptr;
    // When machine.ini cannot be read, the config is parsed from empty text.
    auto ini = ReadHostFile(absoluteRoot / "machine.ini", kMaxMachineIni);
    machine =
        std::make_unique<MachineImpl>(absoluteRoot, ParseMachineConfig(ini.ok() ? ini.value : ""));
  }
  if (!machine->PlaceProgramFolder(programDir)) return nullptr;
  return machine;
}

fs::path EmulatedMachine::DefaultRoot() {
  return DefaultMachineRoot();
}

MachineImpl::MachineImpl(fs::path root, MachineConfig config)
    : root_(std::move(root)), config_(std::move(config)) {}

// The innermost drive that contains the program folder wins, by path depth. When no drive contains
// it, the first free letter in the order D..Z, A, B becomes the distribution drive, whose root is
// the program folder itself. Either way that drive becomes current, with the program folder's
// names as its current directory.
bool MachineImpl::PlaceProgramFolder(const fs::path& programDir) {
  programHost_ = CanonicalFolder(programDir);
  std::size_t bestDepth = 0;
  bool inside = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!HasDriveEntry(letter)) continue;
    std::error_code ec;
    // canonical follows the drive's link so that its folder compares with programHost_'s canonical
    // form. A dangling link fails, and that drive is skipped.
    fs::path folder = fs::canonical(DriveEntry(letter), ec);
    if (ec) continue;  // not ready
    auto names = NamesBelow(folder, programHost_);
    // Depth counts path elements: /m/c has 3 ("/", "m", "c") and /m/c/cd has 4, so a drive linked
    // inside C: beats C:. On equal depth the earlier letter is kept.
    std::size_t depth = static_cast<std::size_t>(std::distance(folder.begin(), folder.end()));
    // When drives nest, the innermost one names the folder (a CD drive linked into C:).
    if (!names || (inside && depth <= bestDepth)) continue;
    inside = true;
    bestDepth = depth;
    programDrive_ = letter;
    programNames_ = *names;
  }
  if (!inside) {
    const std::string order = "DEFGHIJKLMNOPQRSTUVWXYZAB";
    auto free = std::find_if(order.begin(), order.end(),
                             [this](char letter) { return !HasDriveEntry(letter); });
    // When all 26 letters are taken, the program folder cannot be placed.
    if (free == order.end()) return false;
    distributionDrive_ = *free;
    programDrive_ = *free;
    // The distribution drive's root is the program folder, so no names lead below it.
    programNames_.clear();
  }
  currentDrive_ = programDrive_;
  CurrentDirectoryOf(programDrive_) = programNames_;
  return true;
}

bool MachineImpl::HasDriveEntry(char letter) const {
  struct stat st;
  // lstat, not stat, is used, so an entry that is a link counts even when its target is missing;
  // DriveFolder reports that case as not ready.
  if (lstat(DriveEntry(letter).c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

std::vector<std::string>& MachineImpl::CurrentDirectoryOf(char letter) {
  // The index is letter - 'A', so the letter must already be an upper-case 'A'..'Z'.
  return currentDirectories_[static_cast<std::size_t>(letter - 'A')];
}

Result<fs::path> MachineImpl::DriveFolder(char letter, struct stat* status) {
  using R = Result<fs::path>;
  // A letter that is not a letter, or a drive with no entry, is "device unavailable". An entry
  // whose folder is absent is "disk not ready".
  if (!IsDriveLetter(letter)) return R::Fail(kDeviceUnavailable);
  letter = Upper(letter);
  fs::path folder = programHost_;
  struct stat st;
  bool known = false;  // st is the folder's status
  // The distribution drive has no entry; its folder is programHost_, which is checked through stat
  // below.
  if (distributionDrive_ != letter) {
    folder = DriveEntry(letter);
    if (lstat(folder.c_str(), &st) != 0) return R::Fail(kDeviceUnavailable);
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) return R::Fail(kDeviceUnavailable);
    // A plain directory's lstat result is already its status, but a link still needs stat on its
    // target.
    known = S_ISDIR(st.st_mode);
  }
  // A link is followed to see whether its folder is there; a folder is ready as it is.
  if (!known) {
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return R::Fail(kDiskNotReady);
  }
  // st holds the folder's own status on both paths, and Locate hands it on to the name lookup.
  if (status) *status = st;
  return R::Of(folder);
}

std::vector<Drive> MachineImpl::Drives() {
  std::vector<Drive> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // The distribution drive is listed even though it has no entry, and a drive whose link dangles
    // is listed too.
    if (distributionDrive_ != letter && !HasDriveEntry(letter)) continue;
    drives.push_back(Drive{letter, Label(letter)});
  }
  return drives;
}

Status MachineImpl::CheckDrive(char letter) {
  return Status{DriveFolder(letter).error};
}

Status MachineImpl::ChangeDrive(char letter) {
  if (auto folder = DriveFolder(letter); !folder.ok()) return Status{folder.error};
  // The drive is checked before the switch, so a failed change leaves the current drive as it was.
  currentDrive_ = Upper(letter);
  return Status{};
}

Result<MachineImpl::Location> MachineImpl::Locate(const std::string& path) {
  using R = Result<Location>;
  auto parsed = ParseWindowsPath(path);
  if (!parsed.ok()) return R::Fail(parsed.error);
  Location location;
  // A path without a drive uses the current drive. One that is not rooted ("GAMES\\FV" or
  // "C:GAMES") starts from that drive's current directory.
  location.drive = parsed.value.drive.value_or(currentDrive_);
  std::vector<std::string> base;
  if (!parsed.value.rooted) base = CurrentDirectoryOf(location.drive);
  location.names = ApplyNames(std::move(base), parsed.value.names);
  // The names to look up on the host; the location keeps the Windows spelling of the system
  // folder where that folder is redirected.
  const auto redirected = RedirectSystemFolder(location);
  // The Windows name of the system folder is put back in place of its host name, so callers see
  // Windows names only.
  auto windowsSpelling = [&](Location found) {
    if (redirected) found.names[redirected->first] = redirected->second;
    return found;
  };
  // The names are tried as spelled first. Otherwise the whole chain is resolved through
  // storedNames_ from the drive folder, using the status that DriveFolder filled in.
  if (auto located = LocateAsNamed(location)) return R::Of(windowsSpelling(std::move(*located)));

  struct stat driveStatus;
  auto folder = DriveFolder(location.drive, &driveStatus);
  if (!folder.ok()) return R::Fail(folder.error);
  auto resolved = storedNames_.Resolve(folder.value, &driveStatus, location.names);
  if (!resolved.ok()) return R::Fail(resolved.error);
  location.host = std::move(resolved.value.host);
  location.exists = resolved.value.exists;
  return R::Of(windowsSpelling(std::move(location)));
}

std::optional<MachineImpl::Location> MachineImpl::LocateAsNamed(const Location& asked) {
  // A drive root (no names) or any name that cannot be taken as spelled gives nothing, and Locate
  // then resolves the whole chain.
  if (asked.names.empty()) return std::nullopt;
  // A name that exists as given is its own stored spelling only when no other spelling of it
  // comes before it (which would be the one stored): the folders must all be such names, and a
  // last name that is not one is looked up in its folder.
  fs::path folder = DrivePath(asked.drive);
  // Every folder name must be its own stored spelling and have a host name; these folders are not
  // checked for existence here.
  for (std::size_t i = 0; i + 1 < asked.names.size(); ++i) {
    if (!SpelledFirstOfItsCases(asked.names[i])) return std::nullopt;
    auto hostName = HostName(asked.names[i]);
    if (!hostName.ok()) return std::nullopt;
    folder /= hostName.value;
  }
  auto lastHostName = HostName(asked.names.back());
  if (!lastHostName.ok()) return std::nullopt;
  Location location = asked;
  struct stat st;
  if (SpelledFirstOfItsCases(asked.names.back())) {
    fs::path host = folder / lastHostName.value;
    if (lstat(host.c_str(), &st) == 0) {
      // Every name exists as given and is its own stored spelling, and the drive is ready.
      location.host = std::move(host);
      location.status = st;
      return location;
    }
    // Any error other than a missing entry, permission denied for example, falls back to full
    // resolution.
    if (errno != ENOENT) return std::nullopt;
  }
  // When the folder exists as named, only the last name needs looking up in it.
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::vector<std::string> last{asked.names.back()};
  auto resolved = storedNames_.Resolve(folder, &st, last);
  if (!resolved.ok()) return std::nullopt;
  location.names.back() = std::move(last.front());
  location.host = std::move(resolved.value.host);
  location.exists = resolved.value.exists;
  return location;
}

// The status recorded by LocateAsNamed is reused; otherwise lstat runs. The result is 0, or the
// errno of a failed lstat.
int MachineImpl::StatusOf(const Location& location, struct stat& status) {
  if (location.status) {
    status = *location.status;
    return 0;
  }
  return lstat(location.host.c_str(), &status) == 0 ? 0 : errno;
}

fs::path MachineImpl::DrivePath(char letter) const {
  if (distributionDrive_ == letter) return programHost_;
  return DriveEntry(letter);
}

fs::path MachineImpl::DriveEntry(char letter) const {
  // Entries are lower-case letters: root/c for C:, or root/dosdevices/c: in a Wine prefix.
  const std::string name(1, static_cast<char>(letter - 'A' + 'a'));
  if (config_.winePrefix) return root_ / "dosdevices" / (name + ":");
  return root_ / name;
}

std::string MachineImpl::Label(char letter) {
  // A Wine drive's label comes from .windows-label in its folder; an unready drive or an
  // unreadable file gives an empty label.
  if (!config_.winePrefix) return config_.Label(letter);
  auto folder = DriveFolder(letter);
  if (!folder.ok()) return std::string();
  auto text = ReadHostFile(folder.value / ".windows-label", kMaxDriveLabelFile);
  return text.ok() ? WineDriveLabel(text.value) : std::string();
}

std::optional<std::pair<std::size_t, std::string>> MachineImpl::RedirectSystemFolder(
    Location& location) const {
  // Redirection happens only when a host name is configured and the path lies at or below the
  // system directory on its drive, compared ignoring case. With C:\\WINDOWS\\SYSTEM,
  // C:\\windows\\system\\x.dll has names[1] replaced, and (1, "SYSTEM") is returned to be written
  // back afterwards.
  if (config_.systemHostName.empty()) return std::nullopt;
  auto system = ParseWindowsPath(config_.systemDirectory);
  if (!system.ok() || !system.value.drive || *system.value.drive != location.drive) {
    return std::nullopt;
  }
  const auto& systemNames = system.value.names;
  // A system directory that is a drive root is never redirected.
  if (systemNames.empty() || location.names.size() < systemNames.size()) return std::nullopt;
  for (std::size_t i = 0; i < systemNames.size(); ++i) {
    if (!EqualsIgnoringCase(location.names[i], systemNames[i])) return std::nullopt;
  }
  const std::size_t index = systemNames.size() - 1;
  location.names[index] = config_.systemHostName;
  return std::make_pair(index, systemNames[index]);
}

Result<fs::path> MachineImpl::HostPath(const std::string& windowsPath) {
  auto location = Locate(windowsPath);
  if (!location.ok()) return Result<fs::path>::Fail(location.error);
  return Result<fs::path>::Of(location.value.host);
}

Result<std::string> MachineImpl::FullPath(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Result<std::string>::Fail(location.error);
  // The full path is given as located, whether or not it exists.
  return Result<std::string>::Of(FormatWindowsPath({location.value.drive, location.value.names}));
}

Result<std::string> MachineImpl::ExistingDirectory(const std::string& path) {
  auto location = Locate(path);
  if (!location.ok()) return Result<std::string>::Fail(location.error);
  struct stat st;
  // stat follows links, so a link to a folder counts as a directory.
  if (stat(location.value.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return Result<std::string>::Fail(kPathNotFound);
  }
  return Result<std::string>::Of(FormatWindowsPath({location.value.drive, location.value.names}));
}

Status MachineImpl::ChangeDirectory(const std::string& path) {
  // An empty path is refused outright rather than parsed.
  if (path.empty()) return Status{kPathNotFound};
  auto location = Locate(path);
  if (!location.ok()) return Status{location.error};
  struct stat st;
  if (stat(location.value.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return Status{kPathNotFound};
  }
  // Only that drive's current directory changes and the current drive stays, so changing to D:\\X
  // while on C: takes effect when D: is next used.
  CurrentDirectoryOf(location.value.drive) = location.value.names;
  return Status{};
}

// For a missing host entry this gives whenParentExists when its parent folder is there, and "path
// not found" otherwise. For example, a missing file in an existing folder gets the caller's code,
// while a missing folder on the way gets "path not found".
int MissingError(const fs::path& host, int whenParentExists) {
  struct stat st;
  if (stat(host.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return whenParentExists;
  return kPathNotFound;
}

}  // namespace platform
