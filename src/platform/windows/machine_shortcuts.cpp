// Start-menu program folders and shortcuts of the real machine, below the Windows directory's
// "Start Menu\Programs". A shortcut is made by the shell itself (IShellLinkA, saved through
// IPersistFile) under a temporary name in its folder, flushed, and then named "<caption>.lnk"
// (replacement.h), so that a shortcut there already is replaced whole or not at all.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/codepage.h"
#include "platform/windows/machine_impl.h"
#include "platform/windows/replacement.h"
#include "platform/windows/system_files.h"
#include "platform/windows/windows_error.h"
#include "platform/windows/windows_folder.h"
#include "platform/windows_path.h"

namespace platform {
namespace {

// The names of a program folder ("Games\Ferravin"); "." and ".." would leave the Start menu.
Result<std::vector<std::string>> FolderNames(const std::string& folder) {
  using R = Result<std::vector<std::string>>;
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if (i < folder.size() && !IsPathSeparator(folder[i])) {
      name += folder[i];
      continue;
    }
    if (name.empty()) continue;
    if (!IsMachineName(name)) return R::Fail(kBadFileName);
    names.push_back(name);
    name.clear();
  }
  return R::Of(std::move(names));
}

// COM on this thread for as long as it lives: started here, or already started by the program.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  // A thread that runs COM in the other model already can still make shell links.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// One reference to a COM object, released with it.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface* operator->() const { return p_; }
  Interface** out() { return &p_; }
  void** outVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  Interface* p_ = nullptr;
};

// The shell writes the shortcut to path.
Status SaveShellLink(const std::string& path, const std::string& target,
                     const std::string& workingDirectory, const std::string& arguments,
                     const std::string& description) {
  ComApartment com;
  if (!com.usable()) return Status{kDeviceIoError};
  ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.outVoid()))) {
    return Status{kDeviceIoError};
  }
  if (FAILED(link->SetPath(target.c_str())) ||
      FAILED(link->SetWorkingDirectory(workingDirectory.c_str())) ||
      FAILED(link->SetArguments(arguments.c_str())) ||
      FAILED(link->SetDescription(description.c_str()))) {
    return Status{kDeviceIoError};
  }
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.outVoid()))) return Status{kDeviceIoError};
  const HRESULT saved = file->Save(Wide(path).c_str(), TRUE);
  if (FAILED(saved)) {
    return Status{HRESULT_FACILITY(saved) == FACILITY_WIN32 ? ErrorFromWin32(HRESULT_CODE(saved))
                                                            : kDeviceIoError};
  }
  return Status{};
}

}  // namespace

Result<std::string> MachineImpl::ProgramsFolder(const std::string& folder) {
  auto names = FolderNames(folder);
  if (!names.ok()) return Result<std::string>::Fail(names.error);
  std::string path = JoinWindowsPath(WindowsDirectory(), "Start Menu\\Programs");
  for (const auto& name : names.value) path = JoinWindowsPath(path, name);
  return Result<std::string>::Of(path);
}

Status MachineImpl::CreateShellFolder(const std::string& folder) {
  auto names = FolderNames(folder);
  if (!names.ok()) return Status{names.error};
  auto windows = ExistingDirectory(WindowsDirectory());
  if (!windows.ok()) return Status{kPathNotFound};

  std::vector<std::string> steps = {"Start Menu", "Programs"};
  steps.insert(steps.end(), names.value.begin(), names.value.end());
  std::string path = windows.value;
  for (const auto& step : steps) {
    path = JoinWindowsPath(path, step);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Status{kPathFileAccess};
      continue;
    }
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return Status{LastError()};
    }
  }
  return Status{};
}

Status MachineImpl::CreateShellLink(const std::string& folder, const std::string& caption,
                                    const std::string& target, const std::string& arguments) {
  if (!IsMachineName(caption)) return Status{kBadFileName};
  auto folderPath = ProgramsFolder(folder);
  if (!folderPath.ok()) return Status{folderPath.error};
  auto located = Locate(folderPath.value);
  if (!located.ok()) return Status{located.error};
  auto opened = OpenWindowsFolder(located.value.full);
  if (!opened.ok()) return Status{opened.error};
  WindowsFolder& programs = *opened.value;

  auto base = FinalPath(programs.handle());
  if (!base) return Status{LastError()};
  const std::string name = caption + ".lnk";
  const std::string stored = StoredName(JoinWindowsPath(*base, name)).value_or(name);
  if (!EqualsIgnoringCase(stored, name)) return Status{kPermissionDenied};  // an 8.3 alias
  if (const int error = ReplaceableError(JoinWindowsPath(*base, stored)); error != kOk) {
    return Status{error};
  }

  // The target as the machine spells it, when it can; else as given.
  auto full = FullPath(target);
  const std::string targetPath = full.ok() ? full.value : target;
  // Hidden only once the shell has written it: the shell makes the file anew.
  TemporaryFile link(programs.handle(), false);
  if (link.error() != kOk) return Status{link.error()};
  link.Close();
  if (Status saved = SaveShellLink(link.path(), targetPath, ParentOfWindowsPath(targetPath),
                                   arguments, caption);
      !saved.ok()) {
    return saved;
  }
  if (Status reopened = link.Reopen(); !reopened.ok()) return reopened;
  if (Status hidden = link.Hide(); !hidden.ok()) return hidden;
  return link.Commit(stored);
}

}  // namespace platform
