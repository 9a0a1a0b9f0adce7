// Folders of the real machine opened once: a handle of the folder, held for as long as the Folder
// lives, and every entry reached through the folder's present path and checked to lie in it.
// Internal to the platform layer.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/windows/handle.h"

namespace platform {

class WindowsFolder final : public Folder {
 public:
  WindowsFolder(std::string path, Handle handle)
      : path_(std::move(path)), handle_(std::move(handle)) {}

  const std::string& Path() const override { return path_; }
  Result<std::vector<std::string>> Files() override;
  Status DeleteFile(const std::string& name) override;
  Status CopyFile(const std::string& name, Folder& target) override;
  Status SetNormalAttributes(const std::string& name) override;
  Result<FileId> Identity() override;

  HANDLE handle() const { return handle_.get(); }
  // Copies entry name of this folder to entry targetName of target.
  Status CopyTo(const std::string& name, WindowsFolder& target, const std::string& targetName);

 private:
  std::string path_;
  Handle handle_;
};

// Opens a folder by its full path, following every link on it, the last name's included.
Result<std::shared_ptr<WindowsFolder>> OpenWindowsFolder(const std::string& full);

}  // namespace platform
