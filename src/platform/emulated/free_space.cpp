#include "platform/emulated/free_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>

namespace platform {
namespace {

constexpr std::uint64_t kMaxClusters = 0xFFFFFFFFu;

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

std::uint32_t Clusters(std::uint64_t bytes, std::uint64_t clusterBytes) {
  std::uint64_t clusters = bytes / clusterBytes;
  return static_cast<std::uint32_t>(clusters > kMaxClusters ? kMaxClusters : clusters);
}

}  // namespace

FreeSpace FreeSpaceFromBytes(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  std::uint32_t sectors = 1;
  while (sectors < kMaxSectorsPerCluster &&
         freeBytes / (std::uint64_t{sectors} * kBytesPerSector) > kMaxClusters) {
    sectors *= 2;
  }
  std::uint64_t clusterBytes = std::uint64_t{sectors} * kBytesPerSector;
  return FreeSpace{sectors, kBytesPerSector, Clusters(freeBytes, clusterBytes),
                   Clusters(totalBytes, clusterBytes)};
}

Result<HostSpace> HostFreeSpace(const std::filesystem::path& folder) {
  struct statvfs fs;
  if (statvfs(folder.c_str(), &fs) != 0) {
    int err = errno;
    return Result<HostSpace>::Fail(err == ENOENT ? kDiskNotReady : ErrorFromErrno(err));
  }
  std::uint64_t fragment = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  return Result<HostSpace>::Of(HostSpace{SaturatingProduct(fs.f_bavail, fragment),
                                         SaturatingProduct(fs.f_blocks, fragment)});
}

}  // namespace platform
