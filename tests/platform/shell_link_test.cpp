/*
 * Checks the bytes that BuildShellLink produces and the machine calls that put them on the host
 * disk. The format tests read the built string back with little-endian helpers. They follow the
 * offsets stored in the link info to each field, then walk the counted strings to the terminal
 * block. The fixture tests call CreateShellFolder before CreateShellLink, because a link needs its
 * program folder under WINDOWS\Start Menu\Programs on drive C. The last test hands a written file
 * to the external lnkinfo reader when it is installed.
 */
#include "platform/emulated/shell_link.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdint>

#include "machine_fixture.h"

namespace {

using platform::BuildShellLink;
using platform::ShellLinkFields;
using platform_test::HostExists;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
namespace fs = std::filesystem;

// Reads a little-endian 32-bit value: the loop starts at the highest byte and shifts each lower
// one in, so bytes 4C 00 00 00 give 0x4C. bytes.at throws if the value runs past the end, and
// gtest reports that as a failure instead of reading beyond the string.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

// Little-endian 16-bit read, low byte first: bytes 03 00 give 3, the count of a three-byte string.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

// A zero-terminated string at an offset.
std::string CString(const std::string& bytes, std::size_t at) {
  // c_str stops at the first zero byte, and the std::string's own terminator stops a string that
  // runs to the end of the data.
  return std::string(bytes.c_str() + at);
}

TEST(ShellLink, FollowsTheBinaryFormat) {
  ShellLinkFields fields{"C:\\Ferravin Vorns\\FERRAVIN.EXE", "Ferravin Vorns", "C:\\Ferravin Vorns",
                         "/edit caf\xE9"};
  auto built = BuildShellLink(fields);
  ASSERT_TRUE(built.ok());
  const std::string& b = built.value;

  // Header: size, class identifier, flags, attributes, show command.
  EXPECT_EQ(U32(b, 0), 0x4Cu);
  EXPECT_EQ(b.substr(4, 16),
            std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
  // Bits are tested one at a time, so other bits the builder may set do not affect the test.
  const std::uint32_t flags = U32(b, 0x14);
  EXPECT_EQ(flags & 0x01u, 0u);    // no target ID list
  EXPECT_NE(flags & 0x02u, 0u);    // link info
  EXPECT_NE(flags & 0x04u, 0u);    // name
  EXPECT_NE(flags & 0x10u, 0u);    // working directory
  EXPECT_NE(flags & 0x20u, 0u);    // arguments
  EXPECT_EQ(flags & 0x80u, 0u);    // ANSI strings
  EXPECT_EQ(U32(b, 0x18), 0x80u);  // FILE_ATTRIBUTE_NORMAL
  EXPECT_EQ(U32(b, 0x3C), 1u);     // SW_SHOWNORMAL

  // Link info: the volume is a fixed drive, the local base path is the target.
  const std::size_t info = 0x4C;
  const std::uint32_t infoSize = U32(b, info);
  EXPECT_EQ(U32(b, info + 4), 0x1Cu);
  EXPECT_EQ(U32(b, info + 8), 1u);  // VolumeIDAndLocalBasePath
  // The volume ID offset is relative to the start of the link info, and the label offset read
  // below is relative to the volume ID.
  const std::size_t volume = info + U32(b, info + 12);
  EXPECT_EQ(U32(b, volume + 4), 3u);  // DRIVE_FIXED
  EXPECT_EQ(CString(b, volume + U32(b, volume + 12)), "");
  EXPECT_EQ(CString(b, info + U32(b, info + 16)), fields.targetPath);
  EXPECT_EQ(U32(b, info + 20), 0u);
  EXPECT_EQ(CString(b, info + U32(b, info + 24)), "");
  // The common path suffix, a single zero byte, is the last thing in the link info, so infoSize
  // covers no padding after it.
  EXPECT_EQ(info + U32(b, info + 24) + 1, info + infoSize);

  // String data, each a 16-bit count and that many bytes, then the terminal block.
  std::size_t at = info + infoSize;
  // Flag 0x80 is clear, so each count is a byte count of ANSI text with no terminator. The next
  // count follows the last byte directly, in the order name, working directory, arguments.
  for (const std::string& expected : {fields.name, fields.workingDirectory, fields.arguments}) {
    const std::uint16_t count = U16(b, at);
    EXPECT_EQ(b.substr(at + 2, count), expected);
    at += 2 + count;
  }
  // Exactly four bytes remain after the last string, and they must be zero.
  EXPECT_EQ(b.size(), at + 4);
  EXPECT_EQ(U32(b, at), 0u);
}

TEST(ShellLink, EmptyArgumentsAreLeftOut) {
  auto built = BuildShellLink({"C:\\A.EXE", "A", "C:\\", ""});
  ASSERT_TRUE(built.ok());
  // An empty argument string clears the arguments flag instead of writing a zero count.
  EXPECT_EQ(U32(built.value, 0x14) & 0x20u, 0u);
  // Name and working directory, then the terminal block straight after.
  EXPECT_EQ(built.value.substr(built.value.size() - 4), std::string(4, '\0'));
  // The last seven bytes are "C:\" and then the terminal block, so the working directory is the
  // last string written.
  EXPECT_EQ(built.value.substr(built.value.size() - 4 - 3), "C:\\" + std::string(4, '\0'));
}

TEST(ShellLink, RefusesStringsTooLongForTheirCount) {
  // 70000 bytes do not fit a 16-bit count and are refused with 52, "Bad file name or number".
  // 65535 is the largest length that fits.
  EXPECT_EQ(BuildShellLink({"C:\\A.EXE", std::string(70000, 'n'), "C:\\", ""}).error, 52);
  EXPECT_TRUE(BuildShellLink({"C:\\A.EXE", std::string(65535, 'n'), "C:\\", ""}).ok());
}

class Shortcuts : public MachineTest {
 protected:
  fs::path Programs() { return DriveHost('c') / "WINDOWS" / "Start Menu" / "Programs"; }
};

TEST_F(Shortcuts, CreateShellFolderMakesTheProgramFolder) {
  // Removing Start Menu makes CreateShellFolder create the intermediate folders itself.
  fs::remove_all(DriveHost('c') / "WINDOWS" / "Start Menu");
  ASSERT_TRUE(M().CreateShellFolder("Ferravin Vorns").ok());
  EXPECT_TRUE(fs::is_directory(Programs() / "Ferravin Vorns"));
  // A name that differs only in case matches the existing folder, so no second folder appears.
  EXPECT_TRUE(M().CreateShellFolder("FERRAVIN VORNS").ok());  // exists: success
  EXPECT_EQ(platform_test::HostNames(Programs()), std::vector<std::string>{"Ferravin Vorns"});

  // Names that climb out of Programs or hold a forbidden character are refused with 52 before
  // anything is created.
  EXPECT_EQ(M().CreateShellFolder("..\\..\\Escaped").error, 52);
  EXPECT_EQ(M().CreateShellFolder("A|B").error, 52);
  EXPECT_FALSE(HostExists(DriveHost('c') / "WINDOWS" / "Escaped"));
  fs::remove_all(DriveHost('c') / "WINDOWS");
  // With the WINDOWS folder gone, the call fails instead of recreating it.
  EXPECT_NE(M().CreateShellFolder("Ferravin Vorns").error, 0);  // no Windows directory
}

TEST_F(Shortcuts, CreateShellLinkWritesTheLinkFileAtomically) {
  fs::create_directories(DriveHost('c') / "Ferravin Vorns");
  platform_test::WriteHostFile(DriveHost('c') / "Ferravin Vorns" / "FERRAVIN.EXE", "game");
  ASSERT_TRUE(M().CreateShellFolder("Ferravin Vorns").ok());
  // A link planted where the shortcut goes is replaced, not written through.
  platform_test::WriteHostFile(Tmp() / "precious", "kept");
  fs::create_symlink(Tmp() / "precious", Programs() / "Ferravin Vorns" / "Ferravin Vorns.lnk");

  // The target is given in lower case, and the check below expects the stored spelling of existing
  // names instead.
  ASSERT_TRUE(M().CreateShellLink("Ferravin Vorns", "Ferravin Vorns",
                                  "c:\\ferravin vorns\\ferravin.exe", "")
                  .ok());
  fs::path link = Programs() / "Ferravin Vorns" / "Ferravin Vorns.lnk";
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadHostFile(Tmp() / "precious"), "kept");
  std::string bytes = ReadHostFile(link);
  // The target in the machine's own spelling of the existing names.
  EXPECT_NE(bytes.find(std::string("C:\\Ferravin Vorns\\FERRAVIN.EXE\0", 31)), std::string::npos);

  // Written again: one file, the new content.
  ASSERT_TRUE(M().CreateShellLink("Ferravin Vorns", "Ferravin Vorns", "C:\\NEW.EXE", "").ok());
  EXPECT_NE(ReadHostFile(link).find("C:\\NEW.EXE"), std::string::npos);
  // A single entry shows that no temporary file is left behind by the replacement.
  EXPECT_EQ(platform_test::HostNames(Programs() / "Ferravin Vorns"),
            std::vector<std::string>{"Ferravin Vorns.lnk"});
}

TEST_F(Shortcuts, CreateShellLinkFailsWithoutItsFolderOrWithABadCaption) {
  // A missing program folder gives 76, "Path not found", and the folder is not created.
  EXPECT_EQ(M().CreateShellLink("Missing", "Game", "C:\\GAME.EXE", "").error, 76);
  EXPECT_FALSE(HostExists(Programs() / "Missing"));
  ASSERT_TRUE(M().CreateShellFolder("Ferravin Vorns").ok());
  for (const char* caption : {"a\\b", "a/b", "a?", "CON", "..", ""}) {
    EXPECT_EQ(M().CreateShellLink("Ferravin Vorns", caption, "C:\\GAME.EXE", "").error, 52)
        << caption;
  }
  // None of the refused captions left a file behind.
  EXPECT_TRUE(fs::is_empty(Programs() / "Ferravin Vorns"));
}

// lnkinfo, an independent reader of the format, sees what was written.
TEST_F(Shortcuts, LnkinfoReadsTheShortcut) {
  if (access("/usr/bin/lnkinfo", X_OK) != 0) GTEST_SKIP() << "lnkinfo (liblnk-utils) missing";
  ASSERT_TRUE(M().CreateShellFolder("Ferravin Vorns").ok());
  ASSERT_TRUE(
      M().CreateShellLink("Ferravin Vorns", "Read Me", "C:\\Ferravin Vorns\\README.TXT", "/p")
          .ok());
  fs::path link = Programs() / "Ferravin Vorns" / "Read Me.lnk";
  // The quotes keep the path, which holds spaces, as one argument. Stderr is merged so that
  // lnkinfo's complaints show in failure messages.
  std::string command = "/usr/bin/lnkinfo '" + link.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose gives lnkinfo's exit status, so a nonzero value means it could not read the file.
  ASSERT_EQ(pclose(pipe), 0) << output;
  // Each value is anchored between ": " and a newline, so a longer value that merely contains it
  // does not match.
  EXPECT_NE(output.find(": C:\\Ferravin Vorns\\README.TXT\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Fixed"), std::string::npos) << output;
  EXPECT_NE(output.find(": Read Me\n"), std::string::npos) << output;
  EXPECT_NE(output.find(": C:\\Ferravin Vorns\n"), std::string::npos) << output;
  EXPECT_NE(output.find(": /p\n"), std::string::npos) << output;
}

}  // namespace
