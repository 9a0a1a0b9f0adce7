// A Platform that passes every call to another one, and a Folder that does the same; a test double
// derives from them and overrides only the calls that it changes (a double's OpenFolder wraps the
// folder it opens in its own ForwardingFolder).
#pragma once

#include <memory>
#include <utility>

#include "platform/platform.h"

namespace platform {

// Every Folder call goes to target_ unchanged, so a derived double overrides only the calls it
// alters and reaches the wrapped folder through target_ for the rest.
class ForwardingFolder : public Folder {
 public:
  // The wrapped folder is held by shared ownership, so it lives at least as long as this wrapper
  // does.
  explicit ForwardingFolder(std::shared_ptr<Folder> target) : target_(std::move(target)) {}

  const std::string& Path() const override { return target_->Path(); }
  Result<std::vector<std::string>> Files() override { return target_->Files(); }
  Status DeleteFile(const std::string& name) override { return target_->DeleteFile(name); }
  // The destination is passed on as given and may itself be a wrapper; Innermost is what strips a
  // chain of them down to the folder underneath.
  Status CopyFile(const std::string& name, Folder& target) override {
    return target_->CopyFile(name, target);
  }
  Status SetNormalAttributes(const std::string& name) override {
    return target_->SetNormalAttributes(name);
  }
  Result<FileId> Identity() override { return target_->Identity(); }

  // The folder that folder stands for through any number of wrappers.
  static Folder& Innermost(Folder& folder) {
    // Follows target_ through nested wrappers until dynamic_cast finds an object that is no
    // ForwardingFolder (or subclass of one): with A wrapping B wrapping a plain folder C, the loop
    // visits A and B and returns C. The reference stays valid only while the wrappers that own C
    // do.
    Folder* inner = &folder;
    while (auto* wrapper = dynamic_cast<ForwardingFolder*>(inner)) inner = wrapper->target_.get();
    return *inner;
  }

 protected:
  // Protected so a derived double can call the wrapped folder directly from its overrides.
  std::shared_ptr<Folder> target_;
};

// Every Platform call goes unchanged to the referenced platform; a double overrides only the calls
// it changes and keeps target_ for the others.
class ForwardingPlatform : public Platform {
 public:
  // Holds a reference, not ownership: the target platform must outlive this object.
  explicit ForwardingPlatform(Platform& target) : target_(target) {}

  std::vector<Drive> Drives() override { return target_.Drives(); }
  Status CheckDrive(char letter) override { return target_.CheckDrive(letter); }
  char CurrentDrive() override { return target_.CurrentDrive(); }
  Status ChangeDrive(char letter) override { return target_.ChangeDrive(letter); }
  Status ChangeDirectory(const std::string& path) override { return target_.ChangeDirectory(path); }
  Result<std::string> FullPath(const std::string& path) override { return target_.FullPath(path); }
  Result<std::string> ExistingDirectory(const std::string& path) override {
    return target_.ExistingDirectory(path);
  }
  Result<std::vector<std::string>> Subdirectories(const std::string& path) override {
    return target_.Subdirectories(path);
  }
  // The target's folder comes back unwrapped, so calls on it bypass this object unless a derived
  // double overrides OpenFolder and wraps the result itself.
  Result<std::shared_ptr<Folder>> OpenFolder(const std::string& path) override {
    return target_.OpenFolder(path);
  }
  Status CopyFile(const std::string& source, const std::string& target) override {
    return target_.CopyFile(source, target);
  }
  Status DeleteFile(const std::string& path) override { return target_.DeleteFile(path); }
  Status MakeDirectory(const std::string& path) override { return target_.MakeDirectory(path); }
  Status RemoveDirectory(const std::string& path) override { return target_.RemoveDirectory(path); }
  Status SetNormalAttributes(const std::string& path) override {
    return target_.SetNormalAttributes(path);
  }
  Result<FileId> Identity(const std::string& path) override { return target_.Identity(path); }
  Status Flush(const std::vector<std::string>& paths) override { return target_.Flush(paths); }
  bool ClaimMachine() override { return target_.ClaimMachine(); }
  Result<std::optional<std::uint64_t>> FileVersion(const std::string& path) override {
    return target_.FileVersion(path);
  }
  std::string ProgramDirectory() override { return target_.ProgramDirectory(); }
  std::string WindowsDirectory() override { return target_.WindowsDirectory(); }
  std::string SystemDirectory() override { return target_.SystemDirectory(); }
  std::uint32_t Version() override { return target_.Version(); }
  // out is filled only by the target; this forwarder writes nothing into it.
  Status DiskFreeSpace(const std::string& root, FreeSpace& out) override {
    return target_.DiskFreeSpace(root, out);
  }
  std::string ThousandSeparator() override { return target_.ThousandSeparator(); }
  std::optional<std::string> ReadProfileString(const std::string& file, const std::string& section,
                                               const std::string& key) override {
    return target_.ReadProfileString(file, section, key);
  }
  Status WriteProfileString(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& value) override {
    return target_.WriteProfileString(file, section, key, value);
  }
  Status CreateShellFolder(const std::string& folder) override {
    return target_.CreateShellFolder(folder);
  }
  Status CreateShellLink(const std::string& folder, const std::string& caption,
                         const std::string& target, const std::string& arguments) override {
    return target_.CreateShellLink(folder, caption, target, arguments);
  }

 protected:
  // Protected so that overrides in a derived double can still reach the real platform.
  Platform& target_;
};

}  // namespace platform
