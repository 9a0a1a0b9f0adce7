// The control model: change handlers nested in assignments, the drive, directory and file lists
// over a temporary machine.
#include "host/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/host_error.h"
#include "support/temp_machine.h"

namespace {

using testing_support::MachineOptions;
using testing_support::TempMachine;

int ErrorOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const host::HostError& e) {
    return e.number;
  }
  return 0;
}

TEST(TextBoxTest, ChangeHandlerRunsOnlyForADifferentText) {
  host::FocusState focus;
  host::TextBox box("txt", {}, 0, false, focus);
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.SetText("abc");
  box.SetText("abc");
  box.SetText("");
  EXPECT_EQ(changes, 2);
  box.SetFocus();
  EXPECT_TRUE(box.HasFocus());
}

TEST(DriveListTest, DriveTextsLabelsAndFailures) {
  MachineOptions options;
  options.machineIni = "[Labels]\r\nC=HARDDISK\r\n";
  TempMachine machine(options);
  std::filesystem::create_directory_symlink(machine.Root() / "nowhere",
                                            machine.Root() / "machine" / "e");
  machine.Reopen();

  host::DriveListBox drives("Drive1", {}, 0, machine.Machine());
  EXPECT_EQ(drives.Entries(), (std::vector<std::string>{"c: [HARDDISK]", "d:", "e:"}));
  int changes = 0;
  drives.onChange = [&] { ++changes; };
  drives.SetDrive("C:\\");
  EXPECT_EQ(drives.Drive(), "c: [HARDDISK]");
  drives.SetDrive("c: [HARDDISK]");
  EXPECT_EQ(changes, 1);

  EXPECT_EQ(ErrorOf([&] { drives.SetDrive("q:"); }), 68);
  EXPECT_EQ(ErrorOf([&] { drives.SetDrive("e:"); }), 71);
  EXPECT_EQ(drives.Drive(), "c: [HARDDISK]") << "a failed pick keeps the drive";
}

TEST(DirListTest, EntriesShowAncestorsPathAndSubfolders) {
  TempMachine machine;
  machine.WriteFile("C:\\GAMES\\OLD\\x.txt");
  machine.WriteFile("C:\\GAMES\\NEW\\beta\\x.txt");
  machine.WriteFile("C:\\GAMES\\NEW\\Alpha\\x.txt");
  host::DirListBox dirs("Dir1", {}, 0, machine.Machine());
  int changes = 0;
  dirs.onChange = [&] { ++changes; };

  dirs.SetPath("c:\\games\\new");
  EXPECT_EQ(dirs.Path(), "C:\\GAMES\\NEW");
  std::vector<std::string> lines;
  for (const host::DirEntry& e : dirs.Entries()) {
    lines.push_back(std::string(static_cast<std::size_t>(e.depth), ' ') + (e.open ? "+" : "-") +
                    e.caption + (e.current ? "*" : "") + " " + e.path);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "+c:\\ C:\\", " +GAMES C:\\GAMES", "  +NEW* C:\\GAMES\\NEW",
                       "   -Alpha C:\\GAMES\\NEW\\Alpha", "   -beta C:\\GAMES\\NEW\\beta"}));

  dirs.SetPath("C:\\GAMES\\NEW");
  EXPECT_EQ(changes, 1) << "the same path raises no change";
  EXPECT_EQ(ErrorOf([&] { dirs.SetPath("C:\\MISSING"); }), 76);
  EXPECT_EQ(dirs.Path(), "C:\\GAMES\\NEW");

  // A drive given alone, with or without the drive list's trailing space, is its current
  // directory.
  ASSERT_TRUE(machine.Machine().ChangeDirectory("D:\\SETUP").ok());
  dirs.SetPath("d: ");
  EXPECT_EQ(dirs.Path(), "D:\\SETUP");
}

TEST(FileListTest, TakesFilesOnceWithoutHiddenOnesOrFolders) {
  TempMachine machine;
  machine.WriteFile("C:\\PAY\\b.txt");
  machine.WriteFile("C:\\PAY\\A.TXT");
  machine.WriteFile("C:\\PAY\\.hidden");
  machine.WriteFile("C:\\PAY\\SUB\\inner.txt");
  host::FileListBox files("File1", {}, 0, machine.Machine());
  files.SetPath("C:\\PAY");
  ASSERT_EQ(files.ListCount(), 2);
  files.listIndex = 1;
  EXPECT_EQ(files.FileName(), "b.txt");
  files.listIndex = 0;
  EXPECT_EQ(files.FileName(), "A.TXT");

  machine.WriteFile("C:\\PAY\\c.txt");
  EXPECT_EQ(files.ListCount(), 2) << "later changes on disk leave the list as taken";
  EXPECT_EQ(ErrorOf([&] { files.SetPath("C:\\NOPE"); }), 76);
}

}  // namespace
