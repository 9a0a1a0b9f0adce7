// libFuzzer target for machine.ini: any text loads into settings that keep what the loading
// promises. The Windows and system directories are never empty: each is the file's value or,
// when the key is missing or empty, the default. The version word is the default 4.0 unless
// [Windows] Version is "major.minor" with major and minor each 0..255, and then it reads back
// as that text; it never has bits above 16. The thousands separator is the file's value when the
// key is there (even an empty one), else ",". No setting or label holds a line break. The
// directories are taken as written: nothing checks that they are "X:\..." paths.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/emulated/machine_config.h"
#include "platform/profile_file.h"

namespace {

using fuzz::Require;

bool HasLineFeed(const std::string& text) {
  return text.find('\n') != std::string::npos;
}

std::string Formatted(std::uint32_t version) {
  return std::to_string(version & 0xFF) + "." + std::to_string((version >> 8) & 0xFF);
}

// Drops leading zeros ("04" is 4), keeping one digit.
std::string WithoutLeadingZeros(const std::string& digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : digits.substr(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::MachineConfig config = platform::ParseMachineConfig(text);
  const platform::MachineConfig defaults;

  Require(config.iniText == text, "the file text not kept for the labels", text);
  const auto windows = platform::ReadProfileValue(text, "Windows", "WindowsDirectory");
  Require(!config.windowsDirectory.empty(), "an empty Windows directory", text);
  Require(config.windowsDirectory ==
              (windows && !windows->empty() ? *windows : defaults.windowsDirectory),
          "the Windows directory neither the file's nor the default", text);
  const auto system = platform::ReadProfileValue(text, "Windows", "SystemDirectory");
  Require(!config.systemDirectory.empty(), "an empty system directory", text);
  Require(
      config.systemDirectory == (system && !system->empty() ? *system : defaults.systemDirectory),
      "the system directory neither the file's nor the default", text);

  Require(config.version >> 16 == 0, "a version word above 16 bits", text);
  const auto version = platform::ReadProfileValue(text, "Windows", "Version");
  if (config.version != platform::kDefaultVersion) {
    Require(version.has_value(), "a version other than the default from no value", text);
    const std::size_t dot = version->find('.');
    Require(dot != std::string::npos, "a version without a dot", text);
    Require(WithoutLeadingZeros(version->substr(0, dot)) + "." +
                    WithoutLeadingZeros(version->substr(dot + 1)) ==
                Formatted(config.version),
            "the version word does not read back as the file's version", text);
  }

  const auto separator = platform::ReadProfileValue(text, "Intl", "sThousand");
  Require(config.thousandSeparator == separator.value_or(","),
          "the separator neither the file's nor the default", text);

  Require(!HasLineFeed(config.windowsDirectory) && !HasLineFeed(config.systemDirectory) &&
              !HasLineFeed(config.thousandSeparator),
          "a setting with a line break", text);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    Require(!HasLineFeed(config.Label(letter)), "a label with a line break", text);
  }
  return 0;
}
