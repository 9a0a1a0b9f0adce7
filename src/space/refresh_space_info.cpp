#include "space/refresh_space_info.h"

#include <limits>

#include "host/system_functions.h"
#include "host/text.h"

namespace space {
namespace {

constexpr std::int64_t kRequiredBytes = 16'500'000;
// The split case: what the Windows drive and another target drive must each hold.
constexpr std::int64_t kWindowsDriveBytes = 1'300'000;
constexpr std::int64_t kOtherDriveBytes = 15'200'000;

constexpr const char* kShortText = "There is not enough disk space on drive ";
constexpr const char* kSingleDriveEstimate = ":   An estimated";
constexpr const char* kSplitEstimate = ":  An estimated";
constexpr const char* kNeededText = " additional bytes are needed.";

// The counts arrive in signed 32-bit places but are the system's unsigned counts; their product
// is taken in 64 bits, so that a large drive is never short. Beyond 64 bits it saturates.
std::int64_t FreeBytes(std::int32_t sectorsPerCluster, std::int32_t freeClusters,
                       std::int32_t bytesPerSector) {
  auto count = [](std::int32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
  };
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t bytes = 0;
  if (__builtin_mul_overflow(count(sectorsPerCluster), count(freeClusters), &bytes) ||
      __builtin_mul_overflow(bytes, count(bytesPerSector), &bytes) || bytes > kMost) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(bytes);
}

void Warn(host::Host& host, const std::string& root, const char* estimate, std::int64_t shortfall) {
  // The shortfall keeps the blank where a negative number's sign would stand.
  host.ShowMessage(kShortText + root + estimate + " " + std::to_string(shortfall) + kNeededText,
                   host::kCritical);
}

}  // namespace

void RefreshSpaceInfo(app::FrmMain& form) {
  host::Host& host = form.host;

  // A system directory outside the Windows directory gives way to the Windows directory.
  if (form.SystemDir.find(form.WindowsDir) == std::string::npos) form.SystemDir = form.WindowsDir;

  const std::string targetRoot =
      (form.TargetPath.empty() ? std::string()
                               : std::string(1, host::UpperChar(form.TargetPath[0]))) +
      ":\\";

  // Both queries share the counts: a failed query leaves what the one before left.
  std::int32_t sectorsPerCluster = 0;
  std::int32_t bytesPerSector = 0;
  std::int32_t freeClusters = 0;
  std::int32_t totalClusters = 0;
  host::GetDiskFreeSpaceA(host, form.WindowsRoot, sectorsPerCluster, bytesPerSector, freeClusters,
                          totalClusters);
  const std::int64_t windowsFree = FreeBytes(sectorsPerCluster, freeClusters, bytesPerSector);
  host::GetDiskFreeSpaceA(host, targetRoot, sectorsPerCluster, bytesPerSector, freeClusters,
                          totalClusters);
  const std::int64_t targetFree = FreeBytes(sectorsPerCluster, freeClusters, bytesPerSector);

  const std::string separator = host.ThousandSeparator();
  form.lblFreeSpaceInstall.SetCaption(FormatFigure(targetFree, separator) + " bytes");
  form.lblFreeSpaceRequired.SetCaption(FormatFigure(kRequiredBytes, separator) + " bytes");

  if (targetRoot == form.WindowsRoot) {
    if (targetFree < kRequiredBytes) {
      Warn(host, targetRoot, kSingleDriveEstimate, kRequiredBytes - targetFree);
    }
    return;
  }
  if (windowsFree < kWindowsDriveBytes) {
    Warn(host, form.WindowsRoot, kSplitEstimate, kWindowsDriveBytes - windowsFree);
  }
  if (targetFree < kOtherDriveBytes) {
    Warn(host, targetRoot, kSplitEstimate, kOtherDriveBytes - targetFree);
  }
}

}  // namespace space
