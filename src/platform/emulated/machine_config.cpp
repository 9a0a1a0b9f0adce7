/*
 * Parses machine.ini text into MachineConfig, keeping each default where a key is absent, and
 * supplies the default ini text.
 */
#include "platform/emulated/machine_config.h"

#include "platform/profile_file.h"

namespace platform {
namespace {

// 0..255 in decimal digits, or -1.
int ParseByte(const std::string& digits) {
  // At most three digits, so the value stays under 1000 before the 255 check; "256" and "" both
  // give -1.
  if (digits.empty() || digits.size() > 3) return -1;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= 255 ? value : -1;
}

std::string ValueOr(const std::string& text, const char* section, const char* key,
                    const std::string& fallback) {
  auto value = ReadProfileValue(text, section, key);
  // A key that is present with an empty value also keeps the fallback.
  if (!value || value->empty()) return fallback;
  return *value;
}

}  // namespace

std::uint32_t ParseVersion(const std::string& text) {
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) return kDefaultVersion;
  int major = ParseByte(text.substr(0, dot));
  // Everything after the first dot must be one byte, so "4.0.1" fails and gives the default.
  int minor = ParseByte(text.substr(dot + 1));
  if (major < 0 || minor < 0) return kDefaultVersion;
  // The minor number goes in the high byte: "4.10" gives (10 << 8) | 4 = 0x0A04.
  return (static_cast<std::uint32_t>(minor) << 8) | static_cast<std::uint32_t>(major);
}

std::string MachineConfig::Label(char letter) const {
  return ReadProfileValue(iniText, "Labels", std::string(1, letter)).value_or(std::string());
}

MachineConfig ParseMachineConfig(const std::string& iniText) {
  MachineConfig config;
  config.iniText = iniText;
  config.windowsDirectory =
      ValueOr(iniText, "Windows", "WindowsDirectory", config.windowsDirectory);
  config.systemDirectory = ValueOr(iniText, "Windows", "SystemDirectory", config.systemDirectory);
  if (auto version = ReadProfileValue(iniText, "Windows", "Version")) {
    config.version = ParseVersion(*version);
  }
  // Unlike the directories, a present but empty sThousand is taken as it is, giving no separator.
  if (auto separator = ReadProfileValue(iniText, "Intl", "sThousand")) {
    config.thousandSeparator = *separator;
  }
  return config;
}

std::string DefaultMachineIni() {
  return "[Windows]\r\n"
         "Version=4.0\r\n"
         "WindowsDirectory=C:\\WINDOWS\r\n"
         "SystemDirectory=C:\\WINDOWS\\SYSTEM\r\n"
         "[Labels]\r\n"
         "C=\r\n"
         "[Intl]\r\n"
         "sThousand=,\r\n";
}

}  // namespace platform
