// Making the target folders level by level on real folders of a temporary machine.
#include "destination/create_target_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/forwarding_platform.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace {

using host::Pointer;
using testing_support::ScriptedWindow;
using testing_support::TempMachine;

// The single text every failure of CreateTargetDirs shows, whichever step failed.
constexpr const char* kFailureText =
    "Error While Attempting to Create Directories on Destination Drive.";

// Records the directory operations in order and fails MakeDirectory for chosen names.
class RecordingPlatform : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;

  // Each override logs its call before passing it on, so the log order is the order in which the
  // code under test issued the calls.
  platform::Status ChangeDrive(char letter) override {
    calls.push_back(std::string("drive ") + letter);
    return ForwardingPlatform::ChangeDrive(letter);
  }
  platform::Status ChangeDirectory(const std::string& path) override {
    calls.push_back("cd [" + path + "]");
    return ForwardingPlatform::ChangeDirectory(path);
  }
  platform::Status MakeDirectory(const std::string& path) override {
    calls.push_back("md [" + path + "]");
    // A name found in failMakeDirectory fails with its stored error number and is not passed on,
    // so no folder is made.
    if (auto it = failMakeDirectory.find(path); it != failMakeDirectory.end()) {
      return {it->second};
    }
    return ForwardingPlatform::MakeDirectory(path);
  }

  std::vector<std::string> calls;
  // Keyed by the exact name passed, so "B" fails only a level named B.
  std::map<std::string, int> failMakeDirectory;  // name -> error number
};

class CreateTargetDirsTest : public ::testing::Test {
 protected:
  platform::Platform& Machine() { return machine.Machine(); }
  // A path counts as a folder only if ExistingDirectory succeeds for it.
  bool IsDirectory(const std::string& path) { return Machine().ExistingDirectory(path).ok(); }
  // The current directory of a drive.
  std::string CurrentDirectory(char drive) {
    // Asking for the bare drive, such as "C:", yields that drive's current directory as a full
    // path.
    return Machine().ExistingDirectory(std::string{drive, ':'}).value;
  }
  void ExpectPointerDuringAndAfter() {
    // The pointer becomes the hourglass once and returns to default once, and every box is shown
    // while the hourglass is up.
    EXPECT_EQ(window.pointerChanges, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
    for (const auto& box : window.boxes) EXPECT_EQ(box.pointer, Pointer::Hourglass);
  }
  void ExpectOneFailureBox() {
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, kFailureText);
    // 48 is the exclamation-icon flag of a Windows message box with an OK button.
    EXPECT_EQ(window.boxes[0].flags, 48);
    EXPECT_EQ(window.boxes[0].title, "SETUP");
  }

  TempMachine machine;
  // Members are built in declaration order, so platform is built from machine, and host needs both
  // platform and window before it.
  RecordingPlatform platform{machine.Machine()};
  ScriptedWindow window;
  host::Host host{platform, window};
};

TEST_F(CreateTargetDirsTest, WorkedExampleMakesAndEntersEachLevel) {
  // The temporary machine starts on drive D, so the switch to C shows in the log.
  ASSERT_EQ(Machine().CurrentDrive(), 'D');
  std::string path = "C:\\GAMES\\Ferravin Vorns";

  // -1 means success and 0 failure, as the tests below check.
  EXPECT_EQ(destination::CreateTargetDirs(host, path), -1);

  EXPECT_EQ(path, "C:\\GAMES\\Ferravin Vorns") << "the caller's text is not changed";
  // The drive is changed first, then its root is entered. Each level is then made and entered in
  // turn by its bare name, relative to the level before.
  EXPECT_EQ(platform.calls,
            (std::vector<std::string>{"drive C", "cd [\\]", "md [GAMES]", "cd [GAMES]",
                                      "md [Ferravin Vorns]", "cd [Ferravin Vorns]"}));
  EXPECT_TRUE(
      std::filesystem::is_directory(machine.Root() / "machine" / "c" / "GAMES" / "Ferravin Vorns"));
  EXPECT_EQ(Machine().CurrentDrive(), 'C');
  EXPECT_EQ(CurrentDirectory('C'), "C:\\GAMES\\Ferravin Vorns");
  EXPECT_TRUE(window.boxes.empty());
  ExpectPointerDuringAndAfter();
}

struct SuccessCase {
  std::string name;
  std::vector<std::string> existing;  // folders there before
  std::string path;
  std::vector<std::string> made;  // names handed to MakeDirectory, in order
  char drive;
  std::string currentDirectory;
};

TEST_F(CreateTargetDirsTest, SucceedsAndEndsInTheTargetFolder) {
  // In "every level there" both names are still handed to MakeDirectory, so an existing folder is
  // no failure. "trailing backslash" makes only GAMES, with no empty last level. "another case"
  // enters the existing Games under its stored spelling.
  const SuccessCase cases[] = {
      {"bare drive", {}, "C:", {}, 'C', "C:\\"},
      {"every level there",
       {"C:\\GAMES\\Ferravin Vorns"},
       "C:\\GAMES\\Ferravin Vorns",
       {"GAMES", "Ferravin Vorns"},
       'C',
       "C:\\GAMES\\Ferravin Vorns"},
      {"trailing backslash", {}, "C:\\GAMES\\", {"GAMES"}, 'C', "C:\\GAMES"},
      {"existing level in another case",
       {"C:\\Games"},
       "C:\\GAMES\\NEW",
       {"GAMES", "NEW"},
       'C',
       "C:\\Games\\NEW"},
      {"other drive", {}, "D:\\A\\B\\C", {"A", "B", "C"}, 'D', "D:\\A\\B\\C"},
  };
  for (const SuccessCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempMachine fresh;
    RecordingPlatform recording(fresh.Machine());
    ScriptedWindow boxes;
    host::Host freshHost(recording, boxes);
    for (const std::string& folder : c.existing) {
      std::filesystem::create_directories(fresh.Host(folder));
    }
    // Start elsewhere, so that the drive and directory changes show.
    ASSERT_TRUE(fresh.Machine().ChangeDrive(c.drive == 'C' ? 'D' : 'C').ok());

    EXPECT_EQ(destination::CreateTargetDirs(freshHost, c.path), -1);

    std::vector<std::string> made;
    for (const std::string& call : recording.calls) {
      // Strips "md [" (4 characters) and the closing "]" (1), leaving the name. For example "md
      // [GAMES]" has 10 characters, and substr(4, 5) gives "GAMES".
      if (call.rfind("md ", 0) == 0) made.push_back(call.substr(4, call.size() - 5));
    }
    EXPECT_EQ(made, c.made);
    EXPECT_EQ(fresh.Machine().CurrentDrive(), c.drive);
    EXPECT_EQ(fresh.Machine().ExistingDirectory(std::string{c.drive, ':'}).value,
              c.currentDirectory);
    EXPECT_TRUE(fresh.Machine().ExistingDirectory(c.path).ok());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(boxes.pointerChanges, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
  }
}

TEST_F(CreateTargetDirsTest, FailureOnTheSecondOfThreeLevelsLeavesTheFirst) {
  // Fails only the middle level, after A has been made and entered.
  platform.failMakeDirectory["B"] = platform::kPermissionDenied;

  EXPECT_EQ(destination::CreateTargetDirs(host, "C:\\A\\B\\C"), 0);

  ExpectOneFailureBox();
  ExpectPointerDuringAndAfter();
  EXPECT_TRUE(IsDirectory("C:\\A"));
  EXPECT_FALSE(IsDirectory("C:\\A\\B"));
  EXPECT_EQ(Machine().CurrentDrive(), 'C');
  // The failure leaves C:\A current, and nothing made before it is undone.
  EXPECT_EQ(CurrentDirectory('C'), "C:\\A") << "the last level entered";
  EXPECT_EQ(platform.calls.back(), "md [B]") << "nothing is tried after the failure";
}

struct FailureCase {
  std::string name;
  std::string path;
  std::vector<std::string> remaining;  // levels made before the failure, still there
  std::string currentDirectory;        // of drive C afterwards
};

TEST_F(CreateTargetDirsTest, ShowsTheMessageWhenALevelCannotBeMadeOrEntered) {
  // Each case fails at one level: a plain file FILE, an empty name between two backslashes, a
  // character not allowed in names, or a device name with or without an extension. remaining lists
  // the levels made first, and currentDirectory the last one entered.
  const FailureCase cases[] = {
      {"plain file where a level should be", "C:\\FILE\\NEW", {}, "C:\\"},
      {"two backslashes in a row", "C:\\GAMES\\\\NEW", {"C:\\GAMES"}, "C:\\GAMES"},
      {"less-than sign", "C:\\GAMES\\A<B", {"C:\\GAMES"}, "C:\\GAMES"},
      {"bar", "C:\\A|B\\NEW", {}, "C:\\"},
      {"quote", "C:\\GAMES\\\"Q\"", {"C:\\GAMES"}, "C:\\GAMES"},
      {"device name", "C:\\GAMES\\CON", {"C:\\GAMES"}, "C:\\GAMES"},
      {"device name with extension", "C:\\LPT1.TXT\\NEW", {}, "C:\\"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempMachine fresh;
    // The plain file that the first case meets where a folder is asked for.
    fresh.WriteFile("C:\\FILE", "not a folder");
    ScriptedWindow boxes;
    host::Host freshHost(fresh.Machine(), boxes);

    EXPECT_EQ(destination::CreateTargetDirs(freshHost, c.path), 0);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, kFailureText);
    EXPECT_EQ(boxes.boxes[0].flags, 48);
    EXPECT_EQ(boxes.boxes[0].title, "SETUP");
    EXPECT_EQ(boxes.boxes[0].pointer, Pointer::Hourglass);
    EXPECT_EQ(boxes.pointerChanges, (std::vector<Pointer>{Pointer::Hourglass, Pointer::Default}));
    for (const std::string& level : c.remaining)
      EXPECT_TRUE(fresh.Machine().ExistingDirectory(level).ok()) << level;
    EXPECT_EQ(fresh.Machine().CurrentDrive(), 'C');
    EXPECT_EQ(fresh.Machine().ExistingDirectory("C:").value, c.currentDirectory);
  }
}

TEST_F(CreateTargetDirsTest, EmptyLevelNameIsHandedOnLikeAnyOther) {
  // The empty name between the two backslashes is passed to MakeDirectory as "". That call fails,
  // and nothing after it is tried.
  EXPECT_EQ(destination::CreateTargetDirs(host, "C:\\GAMES\\\\NEW"), 0);
  EXPECT_EQ(platform.calls,
            (std::vector<std::string>{"drive C", "cd [\\]", "md [GAMES]", "cd [GAMES]", "md []"}));
}

TEST_F(CreateTargetDirsTest, ADriveThatCannotBeMadeCurrentLeavesEverythingAsItWas) {
  // Drive E's folder links to a target that does not exist, like a drive with no disc; Q has no
  // folder at all, and "1" is no drive letter.
  std::filesystem::create_directory_symlink(machine.Root() / "no-disc",
                                            machine.Root() / "machine" / "e");
  // A current folder other than the root, so it can be seen to stay.
  ASSERT_TRUE(Machine().ChangeDirectory("D:\\SETUP").ok());
  for (const std::string path : {"Q:\\GAMES", "E:\\GAMES", "1:\\GAMES"}) {
    SCOPED_TRACE(path);
    window.boxes.clear();
    window.pointerChanges.clear();

    EXPECT_EQ(destination::CreateTargetDirs(host, path), 0);

    ExpectOneFailureBox();
    ExpectPointerDuringAndAfter();
    // The drive and its folder are as they were, so the failure comes before any change is made.
    EXPECT_EQ(Machine().CurrentDrive(), 'D');
    EXPECT_EQ(CurrentDirectory('D'), "D:\\SETUP");
  }
}

TEST_F(CreateTargetDirsTest, AnErrorLeftByAnEarlierStepDoesNotFailTheFirstLevel) {
  // A drive whose root cannot be entered: the failed root change is not tested, and its error
  // number is cleared before the first level.
  struct RootRefusing : RecordingPlatform {
    using RecordingPlatform::RecordingPlatform;
    platform::Status ChangeDirectory(const std::string& path) override {
      // Refuses only the root "\", so the drive change and the levels still succeed.
      if (path == "\\") return {platform::kPathNotFound};
      return RecordingPlatform::ChangeDirectory(path);
    }
  } refusing(machine.Machine());
  host::Host refusingHost(refusing, window);
  ASSERT_TRUE(Machine().ChangeDrive('C').ok());
  ASSERT_TRUE(Machine().ChangeDirectory("C:\\").ok());

  EXPECT_EQ(destination::CreateTargetDirs(refusingHost, "C:\\GAMES"), -1);
  EXPECT_TRUE(window.boxes.empty());
  EXPECT_EQ(CurrentDirectory('C'), "C:\\GAMES");
}

}  // namespace
