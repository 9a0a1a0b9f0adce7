/*
 * Works out where the emulated machine's root folder lies, and builds a root that is missing.
 * DefaultMachineRoot takes FERRAVIN_MACHINE, then an absolute XDG_DATA_HOME, then the home
 * directory. EnsureMachineRoot leaves an existing folder alone; otherwise Populate fills a staging
 * folder beside the root, which is then renamed into place.
 */
#include "platform/emulated/machine_root.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include "platform/emulated/file_ops.h"
#include "platform/emulated/machine_config.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// HOME first, then the password database, and "/" last, so the default root always has an absolute
// base.
fs::path HomeDirectory() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return fs::path("/");
}

Status Populate(const fs::path& staging) {
  std::error_code ec;
  const fs::path windows = staging / "c" / "WINDOWS";
  fs::create_directories(windows / "SYSTEM", ec);
  if (!ec) fs::create_directories(windows / "Start Menu" / "Programs", ec);
  if (ec) return Status{ErrorFromErrno(ec.value())};
  return WriteFileAtomically(staging / "machine.ini", DefaultMachineIni());
}

}  // namespace

fs::path DefaultMachineRoot() {
  std::string configured = Environment("FERRAVIN_MACHINE");
  if (!configured.empty()) return configured;
  fs::path data = Environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  if (data.empty() || !data.is_absolute()) data = HomeDirectory() / ".local" / "share";
  return data / "ferravin-vorns" / "machine";
}

Status EnsureMachineRoot(const fs::path& root) {
  struct stat st;
  // stat follows links, so a link to a folder is a root; a file at the name gives path not found.
  if (stat(root.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? Status{} : Status{kPathNotFound};
  if (errno != ENOENT) return Status{ErrorFromErrno(errno)};
  // stat said ENOENT but lstat finds the name: a dangling link, which is not replaced.
  if (lstat(root.c_str(), &st) == 0) return Status{kDiskNotReady};  // a link to nowhere

  std::error_code ec;
  const fs::path parent = root.parent_path();
  fs::create_directories(parent, ec);
  if (ec) return Status{ErrorFromErrno(ec.value())};

  std::random_device entropy;
  fs::path staging =
      parent / (".machine-" + std::to_string(getpid()) + "-" + std::to_string(entropy()));
  if (mkdir(staging.c_str(), 0777) != 0) return Status{ErrorFromErrno(errno)};
  Status populated = Populate(staging);
  if (populated.ok() && rename(staging.c_str(), root.c_str()) == 0) return Status{};
  // errno is kept before remove_all can change it; it is only used when populating succeeded but
  // the rename failed.
  int err = errno;
  fs::remove_all(staging, ec);
  if (!populated.ok()) return populated;
  // Another start may have made the root in the meantime; then that one is used.
  if ((err == EEXIST || err == ENOTEMPTY) && stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return Status{};
  }
  return Status{ErrorFromErrno(err)};
}

}  // namespace platform
