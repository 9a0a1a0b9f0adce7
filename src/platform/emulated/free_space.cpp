/*
 * Reads a host folder's available and total bytes with statvfs.
 */
#include "platform/emulated/free_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

namespace platform {
namespace {

// a times b, or the largest 64-bit value when the product would overflow; a zero a gives 0.
std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

}  // namespace

Result<HostSpace> HostFreeSpace(const std::filesystem::path& folder) {
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) {
    int err = errno;
    return Result<HostSpace>::Fail(err == ENOENT ? kDiskNotReady : ErrorFromErrno(err));
  }
  // Block counts are in fragment units; a zero fragment size falls back to the block size.
  std::uint64_t fragment = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  return Result<HostSpace>::Of(HostSpace{SaturatingProduct(fs.f_bavail, fragment),
                                         SaturatingProduct(fs.f_blocks, fragment)});
}

}  // namespace platform
