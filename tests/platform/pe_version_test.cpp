/*
 * Checks PeFileVersion, which takes the bytes of an image as a string and returns an optional
 * 64-bit version, built by FileVersion from four 16-bit fields. Good images come from BuildPeImage
 * in both image kinds. Bad images come from builder options, from single 32-bit fields overwritten
 * through Put32 in a copy of one good image, from every truncation, and from seeded random byte
 * changes. The last test reads versions of files on the machine through M().FileVersion, which
 * gives either a value or an error code.
 */
#include "platform/pe_version.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "machine_fixture.h"
#include "support/pe_image.h"

namespace {

using platform::PeFileVersion;
using testing_support::BuildPeImage;
using testing_support::FileVersion;
using testing_support::kPeHeaderOffset;
using testing_support::kResourceFileOffset;
using testing_support::kVersionInfoOffset;
using testing_support::PeImageOptions;

// Writes value little-endian at offset at: 0x12345678 becomes the bytes 78 56 34 12. The caller
// keeps at + 4 within the image.
void Put32(std::string& image, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(PeFileVersion, ReadsTheFixedFileVersionOfBothImageKinds) {
  // The cases cover all fields zero, all fields at their 16-bit maximum, and a last field with
  // only its top bit set, so each field's whole range must come through.
  const std::uint64_t versions[] = {FileVersion(5, 1, 4, 1), FileVersion(0, 0, 0, 0),
                                    FileVersion(65535, 65535, 65535, 65535),
                                    FileVersion(1, 0, 0, 0x8000)};
  for (bool pe32Plus : {false, true}) {
    for (std::uint64_t version : versions) {
      PeImageOptions options;
      options.pe32Plus = pe32Plus;
      EXPECT_EQ(PeFileVersion(BuildPeImage(version, options)), version)
          << std::hex << version << (pe32Plus ? " PE32+" : " PE32");
    }
  }
}

TEST(PeFileVersion, GivesNothingForFilesWithoutAWellFormedVersionResource) {
  const std::string good = BuildPeImage(FileVersion(1, 2, 3, 4));
  struct Case {
    const char* what;
    std::string image;
  };
  // Cases with no PE structure at all: nothing, plain text, the two leading bytes alone, and a
  // good image whose PE signature is overwritten with "XX".
  std::vector<Case> cases = {
      {"empty", ""},
      {"text stand-in", "This is a stand-in for the run-time library.\n"},
      {"MZ alone", "MZ"},
      {"no PE signature",
       good.substr(0, kPeHeaderOffset) + "XX" + good.substr(kPeHeaderOffset + 2)},
  };
  PeImageOptions icon;
  icon.versionResource = false;
  cases.push_back({"icon resource only", BuildPeImage(FileVersion(1, 2, 3, 4), icon)});
  PeImageOptions badSignature;
  badSignature.fixedInfoSignature = 0x12345678;
  cases.push_back({"fixed info signature", BuildPeImage(FileVersion(1, 2, 3, 4), badSignature)});
  // Single fields pointing anywhere: past the end, into themselves, or at huge counts.
  const std::size_t opt = kPeHeaderOffset + 24;
  const std::size_t section = opt + 224;
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  };
  // Each entry names one 32-bit field and a value that sends it past the end, back into the
  // resource tree, or to the wrong kind of entry. Every one must give no version rather than a
  // wrong one.
  const Damage damages[] = {
      {"PE header offset past the end", 0x3C, 0xFFFFFFF0u},
      {"PE header offset at the file's end", 0x3C, 0},
      {"section count beyond the format", kPeHeaderOffset + 6, 0xFFFF},
      {"optional header size too small", kPeHeaderOffset + 20, 0x0010},
      {"optional header magic", opt, 0x107},
      {"two data directories", opt + 92, 2},
      {"no resource directory", opt + 96 + 16, 0},
      {"section data past the end", section + 20, 0xFFFFFF00u},
      {"resource root entries past the end", kResourceFileOffset + 0x0C, 0xFFFFFFFFu},
      {"type entry loops to the root", kResourceFileOffset + 0x14, 0x80000000u},
      {"type entry names data, not a folder", kResourceFileOffset + 0x14, 0x18},
      {"language entry names a folder", kResourceFileOffset + 0x30 + 0x14, 0x80000000u | 0x30},
      {"version data RVA past the section", kResourceFileOffset + 0x48, 0x7FFFFFF0u},
      {"version data size too small", kResourceFileOffset + 0x4C, 16},
      {"version info key", kVersionInfoOffset + 6, 0x00580058},
      {"version info value too short", kVersionInfoOffset, 0x00100000 | 92},
  };
  for (const Damage& d : damages) {
    // Each damage starts from a fresh copy of good, so each case carries exactly one change.
    std::string image = good;
    Put32(image, d.at, d.value);
    cases.push_back({d.what, image});
  }
  for (const Case& c : cases) EXPECT_EQ(PeFileVersion(c.image), std::nullopt) << c.what;
}

TEST(PeFileVersion, SurvivesEveryTruncationAndRandomDamage) {
  const std::uint64_t version = FileVersion(6, 0, 98, 33);
  const std::string good = BuildPeImage(version);
  // Every strict prefix, from zero bytes up to one byte short, must give no version, so no prefix
  // may pass as complete.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_EQ(PeFileVersion(good.substr(0, size)), std::nullopt) << size;
  }
  // A linear congruential generator with a fixed seed, so the 20000 rounds make the same damage on
  // every run. Bits 8 and up pick the position modulo the size, and the top 8 bits give the new
  // byte. The result is ignored, because only reads inside the bytes are checked here.
  std::uint32_t state = 2024;
  for (int round = 0; round < 20000; ++round) {
    std::string image = good;
    for (int flips = 0; flips < 4; ++flips) {
      state = state * 1103515245u + 12345u;
      image[(state >> 8) % image.size()] = static_cast<char>(state >> 24);
    }
    (void)PeFileVersion(image);  // must not read outside the bytes (checked under ASan)
  }
}

class FileVersionTest : public platform_test::MachineTest {};

// A file that is no PE image is a success with no version. Each way the path can fail maps to its
// own error constant.
TEST_F(FileVersionTest, ReadsFilesOnTheMachine) {
  platform_test::WriteHostFile(DriveHost('C') / "LIB.DLL", BuildPeImage(FileVersion(5, 0, 0, 1)));
  platform_test::WriteHostFile(DriveHost('C') / "README.TXT", "text");
  std::filesystem::create_directories(DriveHost('C') / "FOLDER");
  // A FIFO must fail like a folder, with kPathFileAccess, and the call must return at once rather
  // than wait for a writer.
  ASSERT_EQ(mkfifo((DriveHost('C') / "PIPE").c_str(), 0600), 0);

  auto version = M().FileVersion("c:\\lib.dll");
  ASSERT_TRUE(version.ok());
  EXPECT_EQ(version.value, FileVersion(5, 0, 0, 1));
  auto text = M().FileVersion("C:\\README.TXT");
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value, std::nullopt);

  struct Case {
    const char* path;
    int error;
  };
  const Case failures[] = {
      {"C:\\MISSING.DLL", platform::kFileNotFound},
      {"C:\\NOWHERE\\LIB.DLL", platform::kPathNotFound},
      {"C:\\FOLDER", platform::kPathFileAccess},
      {"C:\\PIPE", platform::kPathFileAccess},  // never waited on
      {"C:\\BAD|NAME.DLL", platform::kBadFileName},
      {"Q:\\LIB.DLL", platform::kDeviceUnavailable},
  };
  for (const Case& c : failures) EXPECT_EQ(M().FileVersion(c.path).error, c.error) << c.path;
}

}  // namespace
