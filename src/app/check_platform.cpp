// The Windows and system directories, the Windows drive's root, and the version gate.
#include <charconv>
#include <string>

#include "app/code_module.h"
#include "app/frm_main.h"
#include "host/system_functions.h"
#include "host/text.h"

namespace app {
namespace {

constexpr double kLowestVersion = 4.0;

// The version as major.minor, read as a decimal number whatever the locale.
double VersionNumber(std::uint32_t versionWord) {
  const std::uint32_t word = versionWord & 0xFFFFu;
  const std::string text = std::to_string(word % 256) + "." + std::to_string(word / 256);
  double number = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

void CheckPlatform(FrmMain& form) {
  host::Host& host = form.host;
  form.WindowsDir = host::UpperCase(QueryWindowsDir(host));
  form.WindowsRoot = form.WindowsDir.substr(0, 1) + ":\\";
  form.SystemDir = host::UpperCase(QuerySystemDir(host));

  if (VersionNumber(host::GetVersion(host)) >= kLowestVersion) return;
  host.ShowMessage("Ferravin Vorns requires Windows 95 or higher. Please run SETUP16.EXE.",
                   host::kOkOnly);
  host.EndProgram();
}

}  // namespace app
