// The path box, the directory list and the drive list keeping TargetPath in step, driven through
// the dispatcher as the toolkit would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "destination/browsing.h"
#include "host/host.h"
#include "platform/forwarding_platform.h"
#include "support/layered_setup.h"
#include "support/setup_fixture.h"

namespace {

using testing_support::LayeredSetup;
using testing_support::MachineOptions;
using testing_support::SetupFixture;

// Each test gets a started setup with no message box yet. The helpers run every action through
// f.Dispatch, so the form's change handlers fire nested as the toolkit would fire them.
class BrowsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Start();
    ASSERT_FALSE(f.Ended());
    ASSERT_TRUE(f.window.boxes.empty());
  }
  // Setting the text inside Dispatch fires the path box's change handler, which the tests below
  // show updating TargetPath and refilling the free-space label.
  void Type(const std::string& text) {
    f.Dispatch([&] { f.form.txtInstallPath.SetText(text); });
  }
  void PickDrive(const std::string& drive) {
    f.Dispatch([&] { destination::PickDrive(f.form, drive); });
  }
  void OpenDirectory(const std::string& path) {
    f.Dispatch([&] { destination::OpenDirectory(f.form, path); });
  }
  // Creates the folder straight on the host side of the machine path, outside the dispatcher, so
  // no form handler runs.
  void MakeFolder(const std::string& path) {
    std::filesystem::create_directories(f.machine.Host(path));
  }

  SetupFixture f;
};

TEST_F(BrowsingTest, TargetPathLosesOneTrailingBackslash) {
  struct Case {
    std::string text;
    std::string targetPath;
  };
  const Case cases[] = {
      {"C:\\GAMES\\", "C:\\GAMES"},
      {"C:\\", "C:"},
      {"\\", ""},
      {"C:\\GAMES\\\\", "C:\\GAMES\\"},
      {"  C:\\GAMES  ", "  C:\\GAMES  "},
      {" C:\\GAMES\\", " C:\\GAMES"},
      {"C:\\GAMES\\ ", "C:\\GAMES\\ "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    Type("D:\\OTHER");  // so that each case is a change of the text
    // Blanking the caption first lets the check below prove that this very change rewrote it, even
    // for the empty text.
    f.form.lblFreeSpaceInstall.SetCaption("");
    Type(c.text);
    EXPECT_EQ(f.form.TargetPath, c.targetPath);
    EXPECT_EQ(f.form.txtInstallPath.Text(), c.text) << "the box keeps what was typed";
    EXPECT_FALSE(f.form.lblFreeSpaceInstall.Caption().empty()) << "every change rechecks the space";
  }
  EXPECT_FALSE(f.Ended());
}

TEST_F(BrowsingTest, OpeningADirectorySuggestsTheGameFolderBelowIt) {
  MakeFolder("C:\\GAMES");
  struct Case {
    std::string directory;
    std::string suggestion;
  };
  const Case cases[] = {
      {"C:\\GAMES", "C:\\GAMES\\Ferravin Vorns"},
      {"C:\\", "C:\\Ferravin Vorns"},  // a root gets no second backslash
      {"D:\\SETUP", "D:\\SETUP\\Ferravin Vorns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    // Typed text, focus on another control and a partial selection are set beforehand, so the
    // checks show OpenDirectory replacing the text, moving the focus and selecting the whole
    // suggestion.
    Type("typed by the user");
    f.form.focus.Set(&f.form.txtInfo);
    f.form.txtInstallPath.SetSelection(3, 2);

    OpenDirectory(c.directory);

    EXPECT_EQ(f.form.Dir1.Path(), c.directory);
    EXPECT_EQ(f.form.txtInstallPath.Text(), c.suggestion);
    EXPECT_EQ(f.form.TargetPath, c.suggestion);
    EXPECT_TRUE(f.form.txtInstallPath.HasFocus());
    EXPECT_EQ(f.form.txtInstallPath.SelStart(), 0);
    // The selection runs from 0 over the suggestion's full length, so typing replaces all of it.
    EXPECT_EQ(f.form.txtInstallPath.SelLength(), static_cast<int>(c.suggestion.size()));
  }
  EXPECT_TRUE(f.window.boxes.empty());
}

TEST_F(BrowsingTest, PickingADriveMovesTheDirectoryListAndSuggests) {
  // The lower-case form, a bare upper-case letter and a form carrying a label all leave the drive
  // list on "d:".
  for (const std::string drive : {"d:", "D", "d: [ANY LABEL]"}) {
    SCOPED_TRACE(drive);
    PickDrive("c:");
    OpenDirectory("C:\\");
    Type("typed by the user");

    PickDrive(drive);

    EXPECT_EQ(f.form.Drive1.Drive(), "d:");
    // The directory list opens the drive's current directory: the setup's folder.
    EXPECT_EQ(f.form.Dir1.Path(), "D:\\SETUP");
    EXPECT_EQ(f.form.txtInstallPath.Text(), "D:\\SETUP\\Ferravin Vorns");
    EXPECT_EQ(f.form.TargetPath, "D:\\SETUP\\Ferravin Vorns");
  }
  EXPECT_TRUE(f.window.boxes.empty());
}

// With a volume label set in the machine's INI text, the drive list shows "d: [DATA]", yet the
// directory list still reaches D:\SETUP, so the directory follows the drive letter rather than the
// whole drive text.
TEST(BrowsingLabelTest, ADriveTextWithAVolumeLabelStillMovesTheDirectoryList) {
  MachineOptions options;
  options.machineIni = "[Labels]\r\nD=DATA\r\n";
  SetupFixture f(options);
  f.Start();
  ASSERT_FALSE(f.Ended());

  f.Dispatch([&] { destination::PickDrive(f.form, "d"); });

  EXPECT_EQ(f.form.Drive1.Drive(), "d: [DATA]");
  EXPECT_EQ(f.form.Dir1.Path(), "D:\\SETUP");
  EXPECT_EQ(f.form.txtInstallPath.Text(), "D:\\SETUP\\Ferravin Vorns");
}

// Choosing the drive or directory already shown is no change, so no suggestion overwrites the
// typed X:\MINE.
TEST_F(BrowsingTest, NoSuggestionWhenTheDirectoryListStaysWhereItIs) {
  Type("X:\\MINE");
  PickDrive("c:");  // the drive shown already
  EXPECT_EQ(f.form.txtInstallPath.Text(), "X:\\MINE");
  OpenDirectory("C:\\");  // the directory shown already
  EXPECT_EQ(f.form.txtInstallPath.Text(), "X:\\MINE");

  // The directory list stands at D:'s current directory before the drive list moves there.
  OpenDirectory("D:\\SETUP");
  // The box is retyped because opening D:\SETUP just above put a suggestion in it.
  Type("X:\\MINE");
  // Only the drive list changes here; the directory list already stands at D:\SETUP, so no
  // directory change fires and TargetPath keeps the typed path.
  PickDrive("d:");
  EXPECT_EQ(f.form.Drive1.Drive(), "d:");
  EXPECT_EQ(f.form.Dir1.Path(), "D:\\SETUP");
  EXPECT_EQ(f.form.txtInstallPath.Text(), "X:\\MINE");
  EXPECT_EQ(f.form.TargetPath, "X:\\MINE");
}

// Logs each free-space query and answers it with plenty of space.
class LoggingPlatform : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Logs the root asked about and answers success with fixed figures. 8 × 512 × 100,000 gives the
  // 409,600,000 bytes the order test expects on the free-space label.
  platform::Status DiskFreeSpace(const std::string& root, platform::FreeSpace& out) override {
    log.push_back("space " + root);
    out = {8, 512, 100'000, 200'000};
    return {};
  }
  std::vector<std::string> log;
};

TEST(BrowsingOrderTest, APickedDriveRunsTheHandlersNestedInOrder) {
  LayeredSetup<LoggingPlatform> f;
  f.platform.freeBytes.clear();  // every query reaches the logging double
  f.Start();
  ASSERT_FALSE(f.Ended());
  // f.inner is the LoggingPlatform layer of the setup, so this log collects its space queries.
  std::vector<std::string>& log = f.inner.log;
  bool focusedDuringTextChange = true;
  // wrap replaces a handler with one that logs its name, runs the optional extra step, runs a copy
  // of the old handler, then logs the end, so nested calls show as nested begin and end entries.
  auto wrap = [&log](std::function<void()>& handler, const std::string& name,
                     std::function<void()> also = {}) {
    handler = [&log, name, inner = handler, also] {
      log.push_back(name);
      if (also) also();
      inner();
      log.push_back("end " + name);
    };
  };
  wrap(f.form.Drive1.onChange, "Drive1_Change");
  wrap(f.form.Dir1.onChange, "Dir1_Change");
  wrap(f.form.txtInstallPath.onChange, "txtInstallPath_Change",
       [&] { focusedDuringTextChange = f.form.txtInstallPath.HasFocus(); });
  // With no control focused, focusedDuringTextChange can turn true only if the focus reached the
  // path box before its change handler ran.
  f.form.focus.Set(nullptr);
  log.clear();

  f.Dispatch([&] { destination::PickDrive(f.form, "d:"); });

  EXPECT_EQ(log, (std::vector<std::string>{"Drive1_Change", "Dir1_Change", "txtInstallPath_Change",
                                           "space C:\\", "space D:\\", "end txtInstallPath_Change",
                                           "end Dir1_Change", "end Drive1_Change"}));
  EXPECT_FALSE(focusedDuringTextChange) << "the focus moves only after the text change has run";
  EXPECT_TRUE(f.form.txtInstallPath.HasFocus());
  EXPECT_EQ(f.form.lblFreeSpaceInstall.Caption(), "409,600,000 bytes");
}

// A drive that the drive list offers but whose directories cannot be listed.
class UnreadableDirectories : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // While failing is set, any path starting with d or D fails as not ready. Every other path, and
  // every path when failing is clear, goes to the wrapped platform.
  platform::Result<std::string> ExistingDirectory(const std::string& path) override {
    if (!path.empty() && (path[0] == 'd' || path[0] == 'D') && failing) {
      return platform::Result<std::string>::Fail(platform::kDiskNotReady);
    }
    return ForwardingPlatform::ExistingDirectory(path);
  }
  bool failing = false;
};

// A pick can fail three ways: E: points at a missing folder, Q: does not exist, and D: exists but
// its directories cannot be read. Each failure shows one message box, keeps the window loaded,
// puts both lists back on C: and leaves the host error number at 0.
TEST(PickDriveFailureTest, AnUnreadableDriveIsReportedAndTheWindowStays) {
  struct Case {
    std::string pick;
    bool failDirectoryList;  // the drive exists, but its directory list cannot be read
    std::string text;
  };
  const Case cases[] = {
      {"e:", false, "Drive E: cannot be read. Disk not ready."},
      {"q", false, "Drive Q: cannot be read. Device unavailable."},
      {"d:", true, "Drive D: cannot be read. Disk not ready."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    LayeredSetup<UnreadableDirectories> f;
    // Drive e: is a link to a folder that is missing, like a CD drive without a disc.
    std::filesystem::create_directory_symlink(f.machine.Root() / "no-disc",
                                              f.machine.Root() / "machine" / "e");
    f.Start();
    ASSERT_FALSE(f.Ended());
    f.Dispatch([&] { f.form.txtInstallPath.SetText("C:\\MINE"); });
    // failing is set only after Start, so startup reads D: normally.
    f.inner.failing = c.failDirectoryList;

    f.Dispatch([&] { destination::PickDrive(f.form, c.pick); });

    EXPECT_FALSE(f.Ended());
    EXPECT_EQ(f.window.unloads, 0);
    ASSERT_EQ(f.window.boxes.size(), 1u);
    EXPECT_EQ(f.window.boxes[0].text, c.text);
    EXPECT_EQ(f.window.boxes[0].flags, 48);
    EXPECT_EQ(f.window.boxes[0].title, host::kApplicationTitle);
    EXPECT_EQ(f.form.Drive1.Drive(), "c:") << "back on the directory list's drive";
    EXPECT_EQ(f.form.Dir1.Path(), "C:\\");
    EXPECT_EQ(f.form.txtInstallPath.Text(), "C:\\MINE");
    EXPECT_EQ(f.host.ErrorNumber(), 0);

    // The lists go on working.
    f.inner.failing = false;
    // A later good pick still moves both lists and suggests a path, and it adds no second box.
    f.Dispatch([&] { destination::PickDrive(f.form, "d:"); });
    EXPECT_EQ(f.form.Drive1.Drive(), "d:");
    EXPECT_EQ(f.form.txtInstallPath.Text(), "D:\\SETUP\\Ferravin Vorns");
    EXPECT_EQ(f.window.boxes.size(), 1u);
  }
}

// The folder is made and then removed on the host, so C:\OLD is opened after it is gone. The
// report names the folder, and the lists stay on C:\.
TEST_F(BrowsingTest, AVanishedFolderIsReportedAndTheListsStay) {
  MakeFolder("C:\\OLD");
  std::filesystem::remove(f.machine.Host("C:\\OLD"));
  Type("C:\\MINE");

  OpenDirectory("C:\\OLD");

  EXPECT_FALSE(f.Ended());
  ASSERT_EQ(f.window.boxes.size(), 1u);
  EXPECT_EQ(f.window.boxes[0].text, "The folder C:\\OLD cannot be opened. Path not found.");
  EXPECT_EQ(f.window.boxes[0].flags, 48);
  EXPECT_EQ(f.window.boxes[0].title, host::kApplicationTitle);
  EXPECT_EQ(f.form.Dir1.Path(), "C:\\");
  EXPECT_EQ(f.form.Drive1.Drive(), "c:");
  EXPECT_EQ(f.form.txtInstallPath.Text(), "C:\\MINE");
  EXPECT_EQ(f.host.ErrorNumber(), 0);
}

}  // namespace
