// The settings of an emulated machine, read from machine.ini in its root (every key is optional
// and falls back to a default) or from a Wine prefix. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t kDefaultVersion = 0x0004;  // 4.0

struct MachineConfig {
  std::string windowsDirectory = "C:\\WINDOWS";
  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM";
  std::uint32_t version = kDefaultVersion;
  std::string thousandSeparator = ",";
  std::string iniText;  // for the volume labels, looked up per drive
  // A Wine prefix: drives are the entries "dosdevices/<letter>:", and a drive's label is the
  // ".windows-label" file at its root.
  bool winePrefix = false;
  // When not empty, the host folder that the system directory's last name stands for
  // ("syswow64" in a 64-bit prefix, where 32-bit programs find their system folder there).
  std::string systemHostName;

  // The volume label of a drive from [Labels], empty when none.
  std::string Label(char letter) const;
};

// Settings from the text of machine.ini (empty text: all defaults).
MachineConfig ParseMachineConfig(const std::string& iniText);

// "major.minor" (4.0, 4.10, 3.51) to the version word (minor << 8) | major; the default 4.0 for
// anything else.
std::uint32_t ParseVersion(const std::string& text);

// The machine.ini written on first start, CR LF lines.
std::string DefaultMachineIni();

}  // namespace platform
