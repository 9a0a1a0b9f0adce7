// Start-menu program folders and shortcuts of the emulated machine, below the Windows
// directory's "Start Menu\Programs".
#include <sys/stat.h>

#include <cerrno>

#include "platform/emulated/file_ops.h"
#include "platform/emulated/machine_impl.h"
#include "platform/emulated/shell_link.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// The names of a program folder ("Games\Ferravin"); "." and ".." would leave the Start menu.
Result<std::vector<std::string>> FolderNames(const std::string& folder) {
  using R = Result<std::vector<std::string>>;
  std::vector<std::string> names;
  std::string name;
  // The loop runs one step past the end, so the last name is flushed at i == size. Empty names
  // from doubled or trailing separators are skipped, so "\Games\\Ferravin\" gives {"Games",
  // "Ferravin"}.
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if (i < folder.size() && !IsPathSeparator(folder[i])) {
      name += folder[i];
      continue;
    }
    if (name.empty()) continue;
    // A single bad name fails the whole folder rather than being dropped.
    if (name == "." || name == ".." || !CheckName(name).ok()) return R::Fail(kBadFileName);
    names.push_back(name);
    name.clear();
  }
  return R::Of(std::move(names));
}

bool IsDirectory(const std::filesystem::path& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Result<std::string> MachineImpl::ProgramsFolder(const std::string& folder) {
  auto names = FolderNames(folder);
  if (!names.ok()) return Result<std::string>::Fail(names.error);
  // For example, "Games\Ferravin" with C:\WINDOWS gives "C:\WINDOWS\Start
  // Menu\Programs\Games\Ferravin".
  std::string path = JoinWindowsPath(config_.windowsDirectory, "Start Menu\\Programs");
  for (const auto& name : names.value) path = JoinWindowsPath(path, name);
  return Result<std::string>::Of(path);
}

Status MachineImpl::CreateShellFolder(const std::string& folder) {
  auto names = FolderNames(folder);
  if (!names.ok()) return Status{names.error};
  auto windows = Locate(config_.windowsDirectory);
  if (!windows.ok()) return Status{windows.error};
  // Only the folders below the Windows directory are made; a missing Windows directory is an
  // error.
  if (!IsDirectory(windows.value.host)) return Status{kPathNotFound};

  std::vector<std::string> steps = {"Start Menu", "Programs"};
  steps.insert(steps.end(), names.value.begin(), names.value.end());
  std::string path = config_.windowsDirectory;
  for (const auto& step : steps) {
    path = JoinWindowsPath(path, step);
    // Each step is located afresh, so a folder that exists in another letter case keeps its stored
    // spelling and the next step goes below it.
    auto location = Locate(path);
    if (!location.ok()) return Status{location.error};
    if (IsDirectory(location.value.host)) continue;
    // EEXIST is accepted when another process made the folder meanwhile; the check that follows
    // still refuses a file or other non-folder at that name.
    if (mkdir(location.value.host.c_str(), 0777) != 0 && errno != EEXIST) {
      return Status{ErrorFromErrno(errno)};
    }
    if (!IsDirectory(location.value.host)) return Status{kPathFileAccess};
  }
  return Status{};
}

Status MachineImpl::CreateShellLink(const std::string& folder, const std::string& caption,
                                    const std::string& target, const std::string& arguments) {
  // The caption becomes one file name, so any separator is refused and the link cannot land in a
  // subfolder.
  if (caption == "." || caption == ".." || !CheckName(caption).ok() ||
      caption.find_first_of("\\/") != std::string::npos) {
    return Status{kBadFileName};
  }
  auto folderPath = ProgramsFolder(folder);
  if (!folderPath.ok()) return Status{folderPath.error};
  auto folderLocation = Locate(folderPath.value);
  if (!folderLocation.ok()) return Status{folderLocation.error};
  if (!IsDirectory(folderLocation.value.host)) return Status{kPathNotFound};

  auto link = Locate(JoinWindowsPath(folderPath.value, caption + ".lnk"));
  if (!link.ok()) return Status{link.error};
  struct stat st;
  // lstat does not follow links, so only a real folder at the link's name is refused. A file or
  // link there is replaced by the atomic write.
  if (lstat(link.value.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return Status{kPathFileAccess};
  }

  // The target as the machine spells it, when it can; else as given.
  auto full = FullPath(target);
  ShellLinkFields fields;
  fields.targetPath = full.ok() ? full.value : target;
  fields.name = caption;
  // The shortcut starts in the folder that holds its target.
  fields.workingDirectory = ParentOfWindowsPath(fields.targetPath);
  fields.arguments = arguments;
  auto bytes = BuildShellLink(fields);
  if (!bytes.ok()) return Status{bytes.error};
  return WriteFileAtomically(link.value.host, bytes.value);
}

}  // namespace platform
