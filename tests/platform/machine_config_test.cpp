/*
 * Checks the parsing of the machine's settings text. A major.minor version string becomes a word
 * with the major in the low byte and the minor in the high byte. Each key that is missing, empty
 * or malformed falls back to its own default without spoiling the others.
 */
#include "platform/emulated/machine_config.h"

#include <gtest/gtest.h>

namespace {

using platform::ParseMachineConfig;
using platform::ParseVersion;

TEST(ParseVersion, GivesTheVersionWordOfMajorDotMinor) {
  const struct {
    const char* text;
    // For "3.51", 3 goes in the low byte and 51 (0x33) in the high byte, giving 0x3303.
    std::uint32_t word;
  } cases[] = {
      {"4.0", 0x0004},
      {"4.10", 0x0A04},
      {"3.51", 0x3303},
      {"3.10", 0x0A03},
      {"5.0", 0x0005},
      {"6.2", 0x0206},
      {"4.1", 0x0104},
      {"255.255", 0xFFFF},
      // Anything else is the default, 4.0.
      {"", 0x0004},
      {"4", 0x0004},
      {"3", 0x0004},
      {"four", 0x0004},
      {"3.", 0x0004},
      {".51", 0x0004},
      {"3.51.1", 0x0004},
      {"-3.1", 0x0004},
      {"256.0", 0x0004},
      {"3.1000", 0x0004},
      {" 3.51", 0x0004},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVersion(c.text), c.word) << '"' << c.text << '"';
}

TEST(ParseMachineConfig, FallsBackToTheDefaultsKeyByKey) {
  auto defaults = ParseMachineConfig("");
  EXPECT_EQ(defaults.windowsDirectory, "C:\\WINDOWS");
  EXPECT_EQ(defaults.systemDirectory, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(defaults.version, 0x0004u);
  EXPECT_EQ(defaults.thousandSeparator, ",");
  EXPECT_EQ(defaults.Label('C'), "");

  auto some = ParseMachineConfig(
      "[Windows]\r\nVersion=3.51\r\nWindowsDirectory=\r\n[Labels]\r\nC=MAIN DISK\r\n"
      "[Intl]\r\nsThousand=\" \"\r\n");
  EXPECT_EQ(some.version, 0x3303u);
  EXPECT_EQ(some.windowsDirectory, "C:\\WINDOWS");  // an empty value is no setting
  EXPECT_EQ(some.systemDirectory, "C:\\WINDOWS\\SYSTEM");
  // The quotes around the value are taken off, leaving a single space.
  EXPECT_EQ(some.thousandSeparator, " ");
  EXPECT_EQ(some.Label('C'), "MAIN DISK");
  EXPECT_EQ(some.Label('D'), "");

  // Bare \n line ends are read as well as \r\n.
  EXPECT_EQ(ParseMachineConfig("[Windows]\nVersion=garbage\n").version, 0x0004u);
}

TEST(ParseMachineConfig, TheDefaultFileHoldsTheDefaults) {
  auto config = ParseMachineConfig(platform::DefaultMachineIni());
  EXPECT_EQ(config.windowsDirectory, "C:\\WINDOWS");
  EXPECT_EQ(config.systemDirectory, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(config.version, 0x0004u);
  EXPECT_EQ(config.thousandSeparator, ",");
  // The first \n comes right after a \r, so the default file ends at least its first line with
  // \r\n.
  EXPECT_EQ(platform::DefaultMachineIni().find("\n"),
            platform::DefaultMachineIni().find("\r\n") + 1);
}

}  // namespace
