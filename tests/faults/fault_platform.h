// A platform double for fault campaigns: counts every platform call, and every call on a folder
// that it opened, logs its name and first argument, and makes one chosen call fail without doing
// its work. A call that returns a Status
// or Result fails with the chosen error number; a call that returns a plain value fails by
// returning what the system gives when it cannot answer (no drives, no directory, no value). The
// calls that cannot fail on any system (the current drive, the program's folder, the version)
// are counted and passed on. Owns its log; borrows the platform below.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"

namespace faults {

// How a call reports failure.
enum class FailureForm {
  kError,  // a Status or Result: fails with any error number
  kValue,  // a plain value: fails by giving its empty form
  kNone,   // cannot fail
};

struct CallRecord {
  std::string name;      // "CopyFile"
  std::string argument;  // the first argument, for the report
  FailureForm form = FailureForm::kError;
};

class FaultPlatform : public platform::ForwardingPlatform {
 public:
  // Makes the n-th call (1-based) fail with error (ignored for kValue calls); n = 0 fails none.
  FaultPlatform(platform::Platform& target, std::size_t n, int error)
      : ForwardingPlatform(target), failAt_(n), error_(error) {}

  const std::vector<CallRecord>& Calls() const { return calls_; }
  // Whether the chosen call came and was failed.
  bool Injected() const { return injected_; }
  // More calls than any finished sequence makes: every later call fails, so that a loop that
  // retries for ever still ends, and the test reports it.
  bool RanAway() const { return calls_.size() > kCallLimit; }

  std::vector<platform::Drive> Drives() override;
  platform::Status CheckDrive(char letter) override;
  char CurrentDrive() override;
  platform::Status ChangeDrive(char letter) override;
  platform::Status ChangeDirectory(const std::string& path) override;
  platform::Result<std::string> FullPath(const std::string& path) override;
  platform::Result<std::string> ExistingDirectory(const std::string& path) override;
  platform::Result<std::vector<std::string>> Subdirectories(const std::string& path) override;
  // The folder comes wrapped, so that its calls are counted and failed as the platform's.
  platform::Result<std::shared_ptr<platform::Folder>> OpenFolder(const std::string& path) override;
  platform::Status CopyFile(const std::string& source, const std::string& target) override;
  platform::Status DeleteFile(const std::string& path) override;
  platform::Status MakeDirectory(const std::string& path) override;
  platform::Status RemoveDirectory(const std::string& path) override;
  platform::Status SetNormalAttributes(const std::string& path) override;
  platform::Result<platform::FileId> Identity(const std::string& path) override;
  platform::Status Flush(const std::vector<std::string>& paths) override;
  bool ClaimMachine() override;
  std::string ProgramDirectory() override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::uint32_t Version() override;
  platform::Status DiskFreeSpace(const std::string& root, platform::FreeSpace& out) override;
  std::string ThousandSeparator() override;
  std::optional<std::string> ReadProfileString(const std::string& file, const std::string& section,
                                               const std::string& key) override;
  platform::Status WriteProfileString(const std::string& file, const std::string& section,
                                      const std::string& key, const std::string& value) override;
  platform::Status CreateShellFolder(const std::string& folder) override;
  platform::Status CreateShellLink(const std::string& folder, const std::string& caption,
                                   const std::string& target,
                                   const std::string& arguments) override;

 private:
  friend class FaultFolder;
  static constexpr std::size_t kCallLimit = 100'000;

  // Logs the call; true when this call is to fail.
  bool Fails(const char* name, const std::string& argument, FailureForm form);
  platform::Status Error() const { return {error_}; }
  template <class T>
  platform::Result<T> ErrorResult() const {
    return platform::Result<T>::Fail(error_);
  }

  std::vector<CallRecord> calls_;
  const std::size_t failAt_;
  const int error_;
  bool injected_ = false;
};

// A folder opened through FaultPlatform: each call is one call of the platform's count.
class FaultFolder : public platform::ForwardingFolder {
 public:
  FaultFolder(std::shared_ptr<platform::Folder> target, FaultPlatform& faults)
      : ForwardingFolder(std::move(target)), faults_(faults) {}

  platform::Result<std::vector<std::string>> Files() override;
  platform::Status DeleteFile(const std::string& name) override;
  platform::Status CopyFile(const std::string& name, platform::Folder& target) override;
  platform::Status SetNormalAttributes(const std::string& name) override;
  platform::Result<platform::FileId> Identity() override;

 private:
  std::string Entry(const std::string& name) const;
  FaultPlatform& faults_;
};

}  // namespace faults
