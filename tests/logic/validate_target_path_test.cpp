// Validation of target paths on a machine with drives C: and D:, a drive E: that is not ready
// and no drive Q:.
#include "destination/validate_target_path.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <random>
#include <string>

#include "host/host.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using testing_support::ScriptedWindow;
using testing_support::TempMachine;

class ValidateTargetPathTest : public ::testing::Test {
 protected:
  ValidateTargetPathTest() {
    // A drive whose folder is missing, like a CD drive without a disc.
    std::filesystem::create_directory_symlink(machine.Root() / "no-disc",
                                              machine.Root() / "machine" / "e");
  }

  char CurrentDrive() { return machine.Machine().CurrentDrive(); }
  void MakeCurrent(char drive) { ASSERT_TRUE(machine.Machine().ChangeDrive(drive).ok()); }

  TempMachine machine;
  ScriptedWindow window;
  host::Host host{machine.Machine(), window};
};

struct Row {
  std::string given;
  std::int16_t answer;
  std::string after;
};

TEST_F(ValidateTargetPathTest, NormalisesOrRefusesEachPathAndSetsTheDrive) {
  const Row rows[] = {
      {"C:\\GAMES\\Ferravin Vorns", -1, "C:\\GAMES\\Ferravin Vorns"},
      {"  C:\\GAMES\\Ferravin Vorns  ", -1, "C:\\GAMES\\Ferravin Vorns"},
      {"c:\\games", -1, "c:\\games"},
      {"C:GAMES", -1, "C:\\GAMES"},
      {"C:GAMES\\", -1, "C:\\GAMES"},
      {"C:\\GAMES\\\\\\", -1, "C:\\GAMES"},
      {"C:\\GAMES\\\\NEW", -1, "C:\\GAMES\\\\NEW"},
      {"C:\\", -1, "C:"},
      {"C:\\\\", -1, "C:"},
      {"C:", -1, "C:"},
      {"C:/GAMES", -1, "C:\\/GAMES"},
      {"D:\\A\\B", -1, "D:\\A\\B"},
      {"C:\\GA*ES", 0, "C:\\GA*ES"},
      {"  C:\\GAMES?  ", 0, "C:\\GAMES?"},
      {"GAMES\\NEW", 0, "GAMES\\NEW"},
      {"\\\\SERVER\\SHARE", 0, "\\\\SERVER\\SHARE"},
      {"D", 0, "D"},
      {"", 0, ""},
      {"   ", 0, ""},
      {"Q:GAMES\\", 0, "Q:\\GAMES"},
      {"1:\\GAMES", 0, "1:\\GAMES"},
      // A drive that is not ready is refused like a missing one.
      {"E:\\GAMES", 0, "E:\\GAMES"},
      // Only the space character is trimmed.
      {"\tC:\\GAMES", 0, "\tC:\\GAMES"},
      {"C:\\GAMES\t", -1, "C:\\GAMES\t"},
      // Spaces laid bare by removing trailing backslashes go too: no result ends in a space.
      {"C:\\GAMES \\", -1, "C:\\GAMES"},
      {"C: \\", -1, "C:"},
      {"C:\\GAMES\\ \\ ", -1, "C:\\GAMES"},
  };
  for (const Row& row : rows) {
    for (char before : {'C', 'D'}) {
      SCOPED_TRACE("path [" + row.given + "], current drive " + before);
      MakeCurrent(before);
      std::string path = row.given;
      EXPECT_EQ(destination::ValidateTargetPath(host, path), row.answer);
      EXPECT_EQ(path, row.after);
      const char expectedDrive =
          row.answer ? static_cast<char>(std::toupper(static_cast<unsigned char>(row.after[0])))
                     : before;
      EXPECT_EQ(CurrentDrive(), expectedDrive);
    }
  }
  EXPECT_TRUE(window.boxes.empty()) << "validation shows no message of its own";
}

TEST_F(ValidateTargetPathTest, ALaterSuccessIsNotSpoiledByAnEarlierFailure) {
  std::string refused = "Q:\\GAMES";
  ASSERT_EQ(destination::ValidateTargetPath(host, refused), 0);
  ASSERT_NE(host.ErrorNumber(), 0);
  std::string usable = "D:\\GAMES";
  EXPECT_EQ(destination::ValidateTargetPath(host, usable), -1);
  EXPECT_EQ(CurrentDrive(), 'D');
}

// A path made of the characters that matter to validation, often behind a drive prefix that
// names a ready drive, a drive that is not ready, no drive or no letter at all.
std::string GeneratePath(std::mt19937& random) {
  static const std::string kPrefixes[] = {"C:", "c:", "D:", "d:", "E:", "Q:", "q:", "1:", ":"};
  static const std::string kAlphabet = "AbZ:\\/ \\  *?";
  std::string path;
  const std::uint32_t leading = random() % 3;
  path.append(leading, ' ');
  if (random() % 4 != 0) path += kPrefixes[random() % std::size(kPrefixes)];
  const std::uint32_t length = random() % 10;
  for (std::uint32_t i = 0; i < length; ++i) path += kAlphabet[random() % kAlphabet.size()];
  return path;
}

TEST_F(ValidateTargetPathTest, ValidatingItsOwnResultChangesNothing) {
  std::mt19937 random(20240611u);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string given = GeneratePath(random);
    std::string once = given;
    const std::int16_t first = destination::ValidateTargetPath(host, once);
    std::string twice = once;
    const std::int16_t second = destination::ValidateTargetPath(host, twice);
    ASSERT_EQ(first, second) << "given [" << given << "], first result [" << once << "]";
    ASSERT_EQ(once, twice) << "given [" << given << "]";
    if (!first) continue;
    ++accepted;
    // The one form of an accepted path.
    ASSERT_GE(once.size(), 2u) << given;
    ASSERT_EQ(once[1], ':') << given;
    ASSERT_NE(once.front(), ' ') << given;
    ASSERT_NE(once.back(), ' ') << given;
    ASSERT_NE(once.back(), '\\') << given;
    if (once.size() > 2) {
      ASSERT_EQ(once[2], '\\') << given;
    }
    ASSERT_EQ(CurrentDrive(), std::toupper(static_cast<unsigned char>(once[0]))) << given;
  }
  // The generator must reach both answers often enough to say something.
  EXPECT_GT(accepted, 1000);
  EXPECT_LT(accepted, 19000);
}

}  // namespace
