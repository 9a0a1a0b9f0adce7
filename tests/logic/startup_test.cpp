// The start-up sequence and Exit, driven through the dispatcher on temporary machines.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/setup_fixture.h"

namespace {

using testing_support::MachineOptions;
using testing_support::SetupFixture;

// Default options, with only the folder the program lies in changed.
MachineOptions SetupAt(const std::string& dir) {
  MachineOptions options;
  options.setupDir = dir;
  return options;
}

TEST(StartupTest, SetupAndPayloadDirectoriesFromWhereTheProgramLies) {
  struct Case {
    std::string setupDir;  // empty: outside every drive
    std::string wantSetup;
    std::string wantSource;
  };
  const Case cases[] = {
      {"D:\\SETUP", "D:\\SETUP\\", "D:\\SETUP\\win32"},
      {"D:\\", "D:\\", "D:\\win32"},
      {"", "E:\\", "E:\\win32"},  // a setup CD: the first free letter after C: and D:
  };
  for (const Case& c : cases) {
    SetupFixture f(SetupAt(c.setupDir));
    f.Start();
    ASSERT_FALSE(f.Ended()) << c.setupDir;
    EXPECT_EQ(f.form.SetupDir, c.wantSetup);
    EXPECT_EQ(f.form.SourceDir, c.wantSource);
    EXPECT_EQ(f.form.File1.ListCount(), 3);
  }
}

TEST(StartupTest, DefaultsAfterStart) {
  SetupFixture f;
  f.Start();
  ASSERT_FALSE(f.Ended());
  EXPECT_TRUE(f.window.boxes.empty());
  EXPECT_EQ(f.window.shows, 1);
  EXPECT_TRUE(f.form.keyPreview);
  EXPECT_EQ(f.form.scaleMode, app::ScaleMode::Pixels);
  EXPECT_TRUE(f.form.picMain.Visible());
  EXPECT_EQ(f.form.Drive1.Drive(), "c:");
  EXPECT_EQ(f.form.Dir1.Path(), "C:\\");
  EXPECT_EQ(f.form.txtInstallPath.Text(), "C:\\Ferravin Vorns");
  EXPECT_EQ(f.form.TargetPath, "C:\\Ferravin Vorns");
  // Sizes are shown in bytes with thousands separators.
  EXPECT_EQ(f.form.lblFreeSpaceRequired.Caption(), "16,500,000 bytes");
  EXPECT_EQ(f.form.lblFreeSpaceInstall.Caption(), "100,000,000 bytes");
  EXPECT_TRUE(f.form.txtInstallPath.HasFocus());
  EXPECT_FALSE(f.form.cmdUnin.Visible());
  EXPECT_EQ(f.form.InstalledPath, "");
  // The program's folder is the current directory of its drive.
  EXPECT_EQ(f.machine.Machine().FullPath("D:").value, "D:\\SETUP");
}

TEST(StartupTest, PictureCentredOnTheScreen) {
  struct Case {
    int width, height, left, top;
  };
  // The left edge is (screen width - 613) / 2, with halves rounded away from zero: 205.5 gives
  // 206, and (600-613)/2 = -6.5 gives -7. The top is (300-388)/2 = -44.
  const Case cases[] = {
      {1024, 768, 206, 190},  // 205.5 pixels goes to 206
      {613, 388, 0, 0},
      {600, 300, -7, -44},
  };
  for (const Case& c : cases) {
    SetupFixture f;
    f.window.screen = {c.width, c.height};
    f.Start();
    EXPECT_EQ(f.form.picMain.Bounds().left, c.left) << c.width;
    EXPECT_EQ(f.form.picMain.Bounds().top, c.top) << c.width;
    EXPECT_EQ(f.form.picMain.Bounds().width, 613);
    EXPECT_EQ(f.form.picMain.Bounds().height, 388);
  }
}

TEST(StartupTest, MissingPayloadFolderEndsBeforeListsAndPathAreSet) {
  SetupFixture f;
  // Taking away the payload folder makes start-up fail with run-time error 76.
  std::filesystem::remove_all(f.machine.SetupHostDir() / "win32");
  f.Start();
  EXPECT_TRUE(f.Ended());
  ASSERT_EQ(f.window.boxes.size(), 1u);
  EXPECT_EQ(f.window.boxes[0].text.rfind("Run-time error '76':\n\nPath not found", 0), 0u)
      << f.window.boxes[0].text;
  EXPECT_EQ(f.form.txtInstallPath.Text(), "");
  EXPECT_EQ(f.form.TargetPath, "");
  // Dir1 was set before the failure; the install path fields were not.
  EXPECT_EQ(f.form.Dir1.Path(), "D:\\SETUP") << "the list still shows where the program started";
}

TEST(StartupTest, NoDriveCEndsThroughTheRunTimeErrorBox) {
  MachineOptions options;
  // Only drive D exists, and Windows lives there, so start-up ends through error 68.
  options.drives = {'d'};
  options.machineIni =
      "[Windows]\r\nWindowsDirectory=D:\\WINDOWS\r\nSystemDirectory=D:\\WINDOWS\\SYSTEM\r\n";
  SetupFixture f(options);
  f.Start();
  EXPECT_TRUE(f.Ended());
  ASSERT_FALSE(f.window.boxes.empty());
  EXPECT_EQ(f.window.boxes.back().text.rfind("Run-time error '68':", 0), 0u);
}

TEST(StartupTest, SecondResizePutsTheDefaultPathBack) {
  SetupFixture f;
  f.Start();
  // Typing sets TargetPath at once, through the text's change handler.
  f.Dispatch([&] { f.form.txtInstallPath.SetText("D:\\MINE"); });
  EXPECT_EQ(f.form.TargetPath, "D:\\MINE");
  // A second Start writes the default path over what was typed.
  f.Start();
  EXPECT_EQ(f.form.txtInstallPath.Text(), "C:\\Ferravin Vorns");
  EXPECT_EQ(f.form.TargetPath, "C:\\Ferravin Vorns");
  EXPECT_FALSE(f.Ended());
}

TEST(StartupTest, ExitEndsWithNoBox) {
  SetupFixture f;
  f.Start();
  f.Dispatch([&] { f.form.cmdExit.Click(); });
  EXPECT_TRUE(f.Ended());
  EXPECT_TRUE(f.window.boxes.empty());
  EXPECT_EQ(f.window.unloads, 1);
  // Exit writes no record.
  EXPECT_FALSE(f.machine.Exists("C:\\WINDOWS\\ferravin.ini"));
}

TEST(StartupTest, TabOrderOfTheFocusableControls) {
  SetupFixture f;
  std::vector<std::string> names;
  // The order in which the form's focusable controls take focus.
  for (host::Control* control : f.form.TabOrder()) names.push_back(control->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"picMain", "cmdExit", "cmdUnin", "txtInstallPath",
                                             "Drive1", "Dir1", "txtInfo", "cmdContinue"}));
}

}  // namespace
