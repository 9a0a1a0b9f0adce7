// The removal from the press of "Uninstall": the confirmation, what is deleted and what stays,
// the one warning for a step that fails, and the end of the program on every path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "platform/forwarding_platform.h"
#include "support/setup_facts.h"
#include "support/setup_fixture.h"
#include "support/setup_session.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using testing_support::PressInstall;
using testing_support::PressUninstall;
using testing_support::SetupFixture;
using testing_support::SetupSession;
using testing_support::TempMachine;

using testing_support::facts::kLinks;
using testing_support::facts::kPayload;
using testing_support::facts::kProgramFolder;
using testing_support::facts::kPrompt;
using testing_support::facts::kRecord;
using testing_support::facts::kRemoved;
using testing_support::facts::kWarning;

namespace {

// Default install folder: PlantInstall plants here, and Swapping below compares OpenFolder's
// argument with this exact spelling. Tests also write it out in full in the README.TXT and
// FERRAVIN.EXE paths, so all of these must change together.
constexpr const char* kGame = "C:\\Ferravin Vorns";

// Lays down what an install to folder leaves: the payload, the record and the shortcuts.
void PlantInstall(TempMachine& machine, const std::string& folder = kGame,
                  const std::string& recorded = "") {
  // Each payload name is joined with one backslash, so a bare drive works too: with folder "C:"
  // the files land at "C:\\NAME", the drive's root.
  for (const auto& name : kPayload) machine.WriteFile(folder + "\\" + name, "game file");
  // The record is one [Settings] section with InstallPath. A non-empty recorded replaces the
  // folder there, so a test can put the files in one place and have the record name another, as
  // with the files in kGame and the record at "C:\\WINDOWS". An empty recorded can't plant an
  // empty InstallPath.
  machine.WriteFile(kRecord,
                    "[Settings]\r\nInstallPath=" + (recorded.empty() ? folder : recorded) + "\r\n");
  // The shortcuts always go to kProgramFolder, whatever folder the payload was planted in.
  for (const auto& link : kLinks) machine.WriteFile(std::string(kProgramFolder) + "\\" + link, "L");
}

// Every entry below the machine's root, as relative host paths.
std::set<std::string> Tree(const TempMachine& machine) {
  // A set, so the comparison ignores the order the iterator walks in.
  std::set<std::string> entries;
  // With default options the iterator doesn't descend into directory links, so a linked folder
  // such as C:\\CDROM counts as one entry and the distribution isn't listed twice.
  for (const auto& entry : fs::recursive_directory_iterator(machine.Root())) {
    // Names only, files and folders alike: two trees are equal when the same entries exist, even
    // if a file's contents changed.
    entries.insert(fs::relative(entry.path(), machine.Root()).string());
  }
  return entries;
}

// Takes the tree by value and erases each gone path from the copy; a path not in the set is left
// alone by erase.
std::set<std::string> Without(std::set<std::string> tree, const std::vector<fs::path>& gone,
                              const TempMachine& machine) {
  for (const auto& path : gone) tree.erase(fs::relative(path, machine.Root()).string());
  return tree;
}

// Templated so both SetupFixture and SetupSession work, as each has window.boxes; the texts come
// in the order the boxes were shown.
template <class Setup>
std::vector<std::string> BoxTexts(const Setup& setup) {
  std::vector<std::string> texts;
  for (const auto& box : setup.window.boxes) texts.push_back(box.text);
  return texts;
}

// Starts the setup on a planted install and presses "Uninstall" (answered Yes unless scripted).
void StartAndUninstall(SetupFixture& f) {
  // The visible "Uninstall" button is the sign that start-up read the planted record. A failed
  // ASSERT here returns only from this helper, and the calling test's own checks then report it.
  f.Start();
  ASSERT_TRUE(f.form.cmdUnin.Visible());
  PressUninstall(f);
}

TEST(Removal, AnsweringNoTouchesNothingAndEnds) {
  SetupFixture f;
  PlantInstall(f.machine);
  const auto before = Tree(f.machine);
  // The one scripted answer goes to the confirmation box, so the removal is refused.
  f.window.answers = {host::kAnswerNo};

  StartAndUninstall(f);

  EXPECT_TRUE(f.Ended());
  // Refusing still unloads the form once and ends the program.
  EXPECT_EQ(f.window.unloads, 1);
  ASSERT_EQ(f.window.boxes.size(), 1u);
  const auto& prompt = f.window.boxes[0];
  // A line feed, then a carriage return, between the two sentences.
  EXPECT_EQ(prompt.text, std::string("This will remove Ferravin Vorns from your system.") +
                             char(10) + char(13) + "Proceed ?");
  // The style is the sum of the question icon and the Yes/No buttons.
  EXPECT_EQ(prompt.flags, host::kQuestion + host::kYesNo);
  EXPECT_EQ(prompt.title, host::kApplicationTitle);
  // Equal trees mean no entry was made or deleted on the whole machine.
  EXPECT_EQ(Tree(f.machine), before);
}

// Round trip: a real install, a second session on the same machine that removes it, then a third
// that no longer finds anything to remove.
TEST(Removal, AFullInstallIsRemovedAndUninstallIsNoLongerOffered) {
  SetupFixture f;
  f.Start();
  PressInstall(f);
  ASSERT_TRUE(f.Ended());
  ASSERT_TRUE(f.machine.Exists(kProgramFolder));

  // Each new session starts after Reopen on the same TempMachine, so it sees what the previous
  // session left.
  f.machine.Reopen();
  SetupSession second(f.machine.Machine());
  second.Start();
  ASSERT_TRUE(second.form.cmdUnin.Visible());
  PressUninstall(second);

  EXPECT_TRUE(second.Ended());
  EXPECT_EQ(BoxTexts(second), (std::vector<std::string>{kPrompt, kRemoved}));
  EXPECT_EQ(second.window.boxes[1].flags, host::kOkOnly);
  EXPECT_EQ(second.window.boxes[1].title, host::kApplicationTitle);
  EXPECT_FALSE(f.machine.Exists(kGame));
  EXPECT_FALSE(f.machine.Exists(kRecord));
  EXPECT_FALSE(f.machine.Exists(kProgramFolder));
  // The program folder goes, but its parent Programs folder stays.
  EXPECT_TRUE(f.machine.Exists("C:\\WINDOWS\\Start Menu\\Programs"));
  // The removal changes neither the pointer nor the status text, nor shows the bar.
  EXPECT_TRUE(second.window.pointerChanges.empty());
  EXPECT_FALSE(second.form.lblBar.Visible());

  f.machine.Reopen();
  SetupSession third(f.machine.Machine());
  third.Start();
  EXPECT_FALSE(third.form.cmdUnin.Visible());
  // With the record gone, start-up finds no installed path.
  EXPECT_EQ(third.form.InstalledPath, "");
}

TEST(Removal, ARecordedFolderThatIsGoneWarnsDeletesNothingAndIsOfferedAgain) {
  SetupFixture f;
  PlantInstall(f.machine, "C:\\Elsewhere");
  // The recorded folder is deleted from the host, while the record and the shortcuts stay in
  // place.
  fs::remove_all(f.machine.Host("C:\\Elsewhere"));
  const auto before = Tree(f.machine);

  StartAndUninstall(f);

  EXPECT_TRUE(f.Ended());
  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kWarning}));
  EXPECT_EQ(f.window.boxes[1].flags, host::kExclamation);
  EXPECT_EQ(f.window.boxes[1].title, host::kApplicationTitle);
  // The unchanged tree shows the removal stopped at the missing folder, before the record and the
  // shortcuts.
  EXPECT_EQ(Tree(f.machine), before);

  f.machine.Reopen();
  SetupSession again(f.machine.Machine());
  again.Start();
  EXPECT_TRUE(again.form.cmdUnin.Visible());
  // The kept record is read again, so the same path is offered for removal.
  EXPECT_EQ(again.form.InstalledPath, "C:\\Elsewhere");
}

// A step that fails leaves the sequence at once: the files after it, the record and the
// shortcuts stay, and only the warning is shown.
TEST(Removal, AFileThatCannotBeDeletedStopsTheRemovalThere) {
  // Every folder the removal opens refuses to delete README.TXT.
  struct LockedFolder : platform::ForwardingFolder {
    using ForwardingFolder::ForwardingFolder;
    // Only this exact spelling is refused; every other name is passed through to the real folder.
    platform::Status DeleteFile(const std::string& name) override {
      if (name == "README.TXT") return {platform::kPermissionDenied};
      return ForwardingFolder::DeleteFile(name);
    }
  };
  // Wraps every folder that opening succeeds on; a failed open is returned unchanged.
  struct LockedReadMe : platform::ForwardingPlatform {
    using ForwardingPlatform::ForwardingPlatform;
    platform::Result<std::shared_ptr<platform::Folder>> OpenFolder(
        const std::string& path) override {
      auto opened = ForwardingPlatform::OpenFolder(path);
      if (!opened.ok()) return opened;
      return platform::Result<std::shared_ptr<platform::Folder>>::Of(
          std::make_shared<LockedFolder>(opened.value));
    }
  };
  // No fixture here: the session must run on the wrapping platform, which forwards to this
  // machine.
  TempMachine machine;
  PlantInstall(machine);
  LockedReadMe locked(machine.Machine());
  SetupSession s(locked);
  s.Start();
  PressUninstall(s);

  EXPECT_TRUE(s.Ended());
  EXPECT_EQ(BoxTexts(s), (std::vector<std::string>{kPrompt, kWarning}));
  // FERRAVIN.EXE is deleted before README.TXT. VORNEDIT.EXE, after it, is left, so the sequence
  // stops at the first failure.
  EXPECT_FALSE(machine.Exists("C:\\Ferravin Vorns\\FERRAVIN.EXE"));
  EXPECT_TRUE(machine.Exists("C:\\Ferravin Vorns\\README.TXT"));
  EXPECT_TRUE(machine.Exists("C:\\Ferravin Vorns\\VORNEDIT.EXE"));
  EXPECT_TRUE(machine.Exists(kRecord));
  for (const auto& link : kLinks)
    EXPECT_TRUE(machine.Exists(std::string(kProgramFolder) + "\\" + link));
}

// Only payload names, the record and the shortcuts are deleted; anything else keeps the game
// folder alive.
TEST(Removal, WhatTheListLeavesOutStaysAndSoDoesTheFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> others;  // files, relative to the game folder, that must stay
  };
  const Case cases[] = {
      {"a subfolder", {"SAVES\\GAME1.SAV"}},
      {"a hidden file", {".settings"}},
      {"the player's own files", {"SAVE01.SAV", "notes.txt"}},
      {"a file named like the payload but longer", {"README.TXT.BAK", "FERRAVIN.EX"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh fixture, so cases share no files; the trace names the failing case.
    SCOPED_TRACE(c.name);
    SetupFixture f;
    PlantInstall(f.machine);
    for (const auto& other : c.others)
      f.machine.WriteFile(std::string(kGame) + "\\" + other, "mine");

    StartAndUninstall(f);

    EXPECT_TRUE(f.Ended());
    EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
    for (const auto& name : kPayload)
      EXPECT_FALSE(f.machine.Exists(std::string(kGame) + "\\" + name));
    for (const auto& other : c.others) {
      // The contents are compared, so the player's files are untouched, not merely present.
      EXPECT_EQ(f.machine.Read(std::string(kGame) + "\\" + other), "mine") << other;
    }
    EXPECT_FALSE(f.machine.Exists(kRecord));
    // The shortcuts and their folder go even though the game folder stays.
    EXPECT_FALSE(f.machine.Exists(kProgramFolder));
  }
}

TEST(Removal, PayloadNamesMatchInAnyLetterCase) {
  SetupFixture f;
  PlantInstall(f.machine);
  // Host maps a machine path to its file under the machine's root; the rename gives the payload
  // file a mixed-case name on the host.
  fs::rename(f.machine.Host("C:\\Ferravin Vorns\\README.TXT"),
             f.machine.Host("C:\\Ferravin Vorns") / "ReadMe.txt");

  StartAndUninstall(f);

  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  // The renamed file is deleted, and the folder, then empty, goes too.
  EXPECT_FALSE(f.machine.Exists(kGame));
}

TEST(Removal, ARecordNamingTheWindowsDirectoryTouchesOnlyPayloadNamesThere) {
  SetupFixture f;
  // The files lie in kGame, but the record names the Windows directory.
  PlantInstall(f.machine, kGame, "C:\\WINDOWS");
  f.machine.WriteFile("C:\\WINDOWS\\WIN.INI", "[windows]\r\n");
  f.machine.WriteFile("C:\\WINDOWS\\SYSTEM.INI", "[boot]\r\n");
  f.machine.WriteFile("C:\\WINDOWS\\EXPLORER.EXE", "shell");
  f.machine.WriteFile("C:\\WINDOWS\\SYSTEM\\KERNEL32.DLL", "kernel");
  // Lower case but a payload name, so this file must be deleted; WIN.INI, SYSTEM.INI and the
  // others are not payload names.
  f.machine.WriteFile("C:\\WINDOWS\\readme.txt", "a payload name in another case");
  const auto before = Tree(f.machine);

  StartAndUninstall(f);

  EXPECT_TRUE(f.Ended());
  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  fs::path programFolder = f.machine.Host(kProgramFolder);
  // What must go: the lower-case readme, the ferravin.ini in C:\\WINDOWS, the program folder and
  // its links. The payload in kGame stays, because only the recorded folder is searched.
  std::vector<fs::path> gone{f.machine.Host("C:\\WINDOWS") / "readme.txt",
                             f.machine.Host("C:\\WINDOWS") / "ferravin.ini", programFolder};
  for (const auto& link : kLinks) gone.push_back(programFolder / link);
  // Everything else on the machine is as it was, the game folder included.
  EXPECT_EQ(Tree(f.machine), Without(before, gone, f.machine));
}

TEST(Removal, ALinkWithAPayloadNameIsDeletedAndWhatItPointsToStays) {
  SetupFixture f;
  PlantInstall(f.machine);
  f.machine.WriteFile("C:\\DOCS\\MINE.TXT", "the player's text");
  fs::path link = f.machine.Host("C:\\Ferravin Vorns\\README.TXT");
  fs::remove(link);
  // README.TXT becomes a link to a player's file outside the game folder.
  fs::create_symlink(f.machine.Host("C:\\DOCS\\MINE.TXT"), link);

  StartAndUninstall(f);

  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  // symlink_status looks at the link itself; plain exists would follow it to the target, which
  // must still be there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_EQ(f.machine.Read("C:\\DOCS\\MINE.TXT"), "the player's text");
  EXPECT_FALSE(f.machine.Exists(kGame));
}

// Any name ending in "lnk" in any case counts, dot or not: "nodotlnk" and the bare "lnk" go, while
// "Old.lnk.bak" and "Notes.txt" stay.
TEST(Removal, ShortcutsAreNamesEndingInLnkInAnyCase) {
  SetupFixture f;
  PlantInstall(f.machine);
  const std::vector<std::string> shortcuts{"Upper.LNK", "Mixed.Lnk", "nodotlnk", "lnk"};
  const std::vector<std::string> others{"Notes.txt", "Old.lnk.bak"};
  for (const auto& name : shortcuts) f.machine.WriteFile(std::string(kProgramFolder) + "\\" + name);
  for (const auto& name : others) f.machine.WriteFile(std::string(kProgramFolder) + "\\" + name);

  StartAndUninstall(f);

  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  for (const auto& name : kLinks)
    EXPECT_FALSE(f.machine.Exists(std::string(kProgramFolder) + "\\" + name));
  for (const auto& name : shortcuts) {
    EXPECT_FALSE(f.machine.Exists(std::string(kProgramFolder) + "\\" + name)) << name;
  }
  for (const auto& name : others) {
    EXPECT_TRUE(f.machine.Exists(std::string(kProgramFolder) + "\\" + name)) << name;
  }
}

TEST(Removal, OneTrailingBackslashIsDroppedFromTheRecordedPath) {
  struct Case {
    std::string recorded;
    std::string after;
  };
  // Exactly one trailing backslash is dropped: "C:\\Ferravin Vorns\\\\" becomes "C:\\Ferravin
  // Vorns\\", and a path without one stays as it is. InstalledPath shows the trimmed value.
  const Case cases[] = {
      {"C:\\Ferravin Vorns\\", "C:\\Ferravin Vorns"},
      {"C:\\Ferravin Vorns\\\\", "C:\\Ferravin Vorns\\"},
      {"C:\\Ferravin Vorns", "C:\\Ferravin Vorns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    SetupFixture f;
    PlantInstall(f.machine, kGame, c.recorded);

    StartAndUninstall(f);

    EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
    EXPECT_EQ(f.form.InstalledPath, c.after);
    // Every form, including the one still ending in a backslash, finds and deletes the payload.
    for (const auto& name : kPayload)
      EXPECT_FALSE(f.machine.Exists(std::string(kGame) + "\\" + name));
  }
}

TEST(Removal, ATrailingBackslashDoesNotKeepTheFolder) {
  SetupFixture f;
  PlantInstall(f.machine, kGame, "C:\\Ferravin Vorns\\");

  StartAndUninstall(f);

  // After the payload, the game folder itself is removed even though the record ended in a
  // backslash.
  EXPECT_FALSE(f.machine.Exists(kGame));
}

TEST(Removal, AStartMenuOutsideTheWindowsDirectoryWarnsAfterTheFilesAndRecord) {
  SetupFixture f;
  PlantInstall(f.machine);
  const std::string elsewhere = "C:\\Profiles\\Start Menu\\Programs\\Ferravin Vorns";
  // The usual program folder is taken away, so the shortcuts lie only outside the Windows
  // directory.
  fs::remove_all(f.machine.Host(kProgramFolder));
  for (const auto& link : kLinks) f.machine.WriteFile(elsewhere + "\\" + link, "L");

  StartAndUninstall(f);

  EXPECT_TRUE(f.Ended());
  // The files and the record are deleted first; the shortcut step is the one that warns, and the
  // shortcuts elsewhere stay.
  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kWarning}));
  EXPECT_FALSE(f.machine.Exists(kGame));
  EXPECT_FALSE(f.machine.Exists(kRecord));
  for (const auto& link : kLinks) EXPECT_TRUE(f.machine.Exists(elsewhere + "\\" + link));
}

// A root install records the bare drive; the removal takes it for the drive's root, whatever the
// drive's current directory (the setup's own folder after start-up).
TEST(Removal, ARecordedBareDriveIsTheDrivesRoot) {
  // The setup on drive C makes C:\\SETUP the current directory of C:, so a bare "C:" read as
  // relative would name C:\\SETUP, not the root.
  testing_support::MachineOptions options;
  options.setupDir = "C:\\SETUP";
  SetupFixture f(options);
  // The payload goes to "C:\\NAME", the root, and the record says "C:".
  PlantInstall(f.machine, "C:", "C:");
  f.machine.WriteFile("C:\\DIARY.TXT", "mine");

  StartAndUninstall(f);

  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  for (const auto& name : kPayload) EXPECT_FALSE(f.machine.Exists("C:\\" + name)) << name;
  EXPECT_FALSE(f.machine.Exists(kRecord));
  EXPECT_EQ(f.machine.Read("C:\\DIARY.TXT"), "mine");
  for (const auto& name : kPayload) {
    // The distribution under C:\\SETUP\\win32 holds the same names and must keep them.
    EXPECT_TRUE(f.machine.Exists("C:\\SETUP\\win32\\" + name)) << "the distribution stays";
  }
}

// A record that names no full path would be taken relative to the setup's own folder, and one
// naming the setup's own folders would delete the distribution: nothing is deleted, the record
// stays, and the user is warned.
TEST(Removal, ARecordThatIsNoFullPathOrTheDistributionDeletesNothing) {
  // Paths with no drive, a drive-relative "D:win32", and the default setup folder D:\\SETUP or its
  // win32 folder in other case, with a trailing backslash, or through a "." part.
  const char* records[] = {"win32",     "Ferravin Vorns",     "\\SETUP\\win32",     "D:win32",
                           "D:\\SETUP", "d:\\setup\\WIN32\\", "D:\\SETUP\\.\\win32"};
  for (const char* recorded : records) {
    SCOPED_TRACE(recorded);
    SetupFixture f;
    PlantInstall(f.machine, kGame, recorded);
    // A payload-named file beside the program, so deleting in D:\\SETUP would show in the tree.
    f.machine.WriteFile("D:\\SETUP\\FERRAVIN.EXE", "a payload name beside the program");
    const auto before = Tree(f.machine);

    StartAndUninstall(f);

    EXPECT_TRUE(f.Ended());
    EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kWarning}));
    // The unchanged tree shows that nothing was deleted, the record included.
    EXPECT_EQ(Tree(f.machine), before);
  }
}

// The distribution reached by another name (a folder link, another drive letter on the same
// folder) is still the distribution: told by identity, not by spelling.
TEST(Removal, ARecordNamingTheDistributionByAnotherNameDeletesNothing) {
  // Names for the distribution: C:\\CDROM, linked below to the setup folder, and drive E, linked
  // to drive D's host folder, in either case.
  const char* records[] = {"C:\\CDROM\\win32", "C:\\CDROM", "E:\\SETUP\\win32", "e:\\setup"};
  for (const char* recorded : records) {
    SCOPED_TRACE(recorded);
    SetupFixture f;
    PlantInstall(f.machine, kGame, recorded);
    f.machine.WriteFile("D:\\SETUP\\FERRAVIN.EXE", "a payload name beside the program");
    fs::create_directory_symlink(f.machine.SetupHostDir(), f.machine.Host("C:\\CDROM"));
    // Drive E becomes a link to the host folder of drive D, so "E:\\SETUP" is the same folder as
    // "D:\\SETUP".
    fs::create_directory_symlink(f.machine.Root() / "d", f.machine.Root() / "e");
    const auto before = Tree(f.machine);

    StartAndUninstall(f);

    EXPECT_TRUE(f.Ended());
    EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kWarning}));
    EXPECT_EQ(Tree(f.machine), before);
    for (const auto& name : kPayload) {
      // The distribution's payload still has its contents.
      EXPECT_EQ(f.machine.Read("D:\\SETUP\\win32\\" + name).empty(), false) << name;
    }
  }
}

// Counts are not 16 bits: a folder with more than 32,767 files is worked through whole.
TEST(Removal, AFolderOfMoreThan32767FilesIsWorkedThroughWhole) {
  SetupFixture f;
  PlantInstall(f.machine);
  const fs::path game = f.machine.Host(kGame);
  // 32,800 files is above 32,767, the largest signed 16-bit value, so a 16-bit count would wrap
  // before the end.
  for (int i = 0; i < 32'800; ++i) {
    std::ofstream(game / ("SAVE" + std::to_string(i) + ".SAV")) << 's';
  }

  StartAndUninstall(f);

  EXPECT_EQ(BoxTexts(f), (std::vector<std::string>{kPrompt, kRemoved}));
  for (const auto& name : kPayload)
    EXPECT_FALSE(f.machine.Exists(std::string(kGame) + "\\" + name));
  EXPECT_TRUE(f.machine.Exists(std::string(kGame) + "\\SAVE32799.SAV"));
  // The count equals the saves alone: all the payload went, and no save was deleted.
  EXPECT_EQ(std::distance(fs::directory_iterator(game), fs::directory_iterator()), 32'800);
}

// Host names that no Windows path can hold are never listed, so they are never deleted, and a
// deletion never parses "folder\name" anew: such a name cannot reach files elsewhere.
TEST(Removal, HostNamesWithBackslashesCannotReachOtherFiles) {
  // The planted names end in "lnk", so if they were listed they would match the shortcut rule.
  SetupFixture f;
  PlantInstall(f.machine);
  f.machine.WriteFile("C:\\WINDOWS\\Start Menu\\Programs\\Accessories\\Notepad.lnk", "notepad");
  f.machine.WriteFile("C:\\DOCS\\diary-backlnk", "diary");
  const fs::path links = f.machine.Host(kProgramFolder);
  for (const char* name :
       {"x\\..\\..\\Accessories\\Notepad.lnk", "x\\..\\..\\..\\..\\..\\DOCS\\diary-backlnk",
        "FERRAVIN.EXE\\..\\x.lnk"}) {
    // On the host a backslash is an ordinary character, so each name is one file directly in the
    // program folder.
    std::ofstream(links / name) << "planted";
  }

  StartAndUninstall(f);

  EXPECT_EQ(f.machine.Read("C:\\WINDOWS\\Start Menu\\Programs\\Accessories\\Notepad.lnk"),
            "notepad");
  EXPECT_EQ(f.machine.Read("C:\\DOCS\\diary-backlnk"), "diary");
  // The real shortcuts are still deleted beside the odd names.
  for (const auto& link : kLinks) {
    EXPECT_FALSE(f.machine.Exists(std::string(kProgramFolder) + "\\" + link)) << link;
  }
}

// The removal works in the folder it opened: moved away and replaced by a link to another
// folder between two deletions, the other folder keeps its files.
TEST(Removal, AFolderSwappedForALinkMeanwhileDoesNotRedirectIt) {
  // Runs the swap once, just after the first deletion in the game folder, so the later deletions
  // happen after the folder was moved.
  struct SwappingFolder : platform::ForwardingFolder {
    SwappingFolder(std::shared_ptr<platform::Folder> target, std::function<void()> swap)
        : ForwardingFolder(std::move(target)), swap_(std::move(swap)) {}
    platform::Status DeleteFile(const std::string& name) override {
      const platform::Status status = ForwardingFolder::DeleteFile(name);
      // exchange clears swap_ before the old function is called, so a second deletion can't swap
      // again.
      if (swap_) std::exchange(swap_, nullptr)();
      return status;
    }
    std::function<void()> swap_;
  };
  struct Swapping : platform::ForwardingPlatform {
    using ForwardingPlatform::ForwardingPlatform;
    std::function<void()> swap;
    platform::Result<std::shared_ptr<platform::Folder>> OpenFolder(
        const std::string& path) override {
      auto opened = ForwardingPlatform::OpenFolder(path);
      // Only an open of exactly kGame is wrapped; other folders pass through.
      if (!opened.ok() || path != kGame) return opened;
      return platform::Result<std::shared_ptr<platform::Folder>>::Of(
          std::make_shared<SwappingFolder>(opened.value, swap));
    }
  };
  TempMachine machine;
  PlantInstall(machine);
  // Payload-named files with their own contents, where the link will point.
  for (const auto& name : kPayload) machine.WriteFile("C:\\PRECIOUS\\" + name, "mine " + name);
  const fs::path game = machine.Host(kGame);
  const fs::path moved = machine.Host("C:\\MOVED");
  Swapping swapping(machine.Machine());
  // Moves the game folder to C:\\MOVED and puts a link to C:\\PRECIOUS under the old name. It
  // captures by reference, so machine, game and moved must outlive the session, as they do here.
  swapping.swap = [&] {
    fs::rename(game, moved);
    fs::create_directory_symlink(machine.Host("C:\\PRECIOUS"), game);
  };
  SetupSession s(swapping);
  s.Start();
  PressUninstall(s);

  EXPECT_TRUE(s.Ended());
  for (const auto& name : kPayload) {
    EXPECT_EQ(machine.Read("C:\\PRECIOUS\\" + name), "mine " + name) << name;
    // MOVED lost its payload: the deletions after the swap reached the folder that was opened, not
    // the link.
    EXPECT_FALSE(fs::exists(moved / name)) << "deleted in the folder that was opened: " << name;
  }
}

}  // namespace
