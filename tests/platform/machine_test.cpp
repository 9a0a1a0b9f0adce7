/*
 * Checks how an EmulatedMachine opens on a host root and what it then shows: the layout and
 * machine.ini written on first start, settings read from machine.ini, and drives as lettered host
 * folders or links. It also covers where the program folder lands, how the default root follows
 * the environment, and that only one process at a time can claim a machine. Most tests use the
 * MachineTest fixture. Tests that need a root of their own open machines on separate TempDirs, and
 * the claim test forks children to act as other setups.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "machine_fixture.h"
#include "platform/emulated/emulated_machine.h"

namespace {

using platform::EmulatedMachine;
using platform_test::HostExists;
using platform_test::MachineTest;
using platform_test::ReadHostFile;
using platform_test::TempDir;
using platform_test::WriteHostFile;
namespace fs = std::filesystem;

TEST_F(MachineTest, FirstStartLaysOutTheRoot) {
  EXPECT_TRUE(fs::is_directory(Root() / "c" / "WINDOWS" / "SYSTEM"));
  EXPECT_TRUE(fs::is_directory(Root() / "c" / "WINDOWS" / "Start Menu" / "Programs"));
  // The written file uses \r\n line ends, names every key with its default, and gives C: an empty
  // label.
  EXPECT_EQ(ReadHostFile(Root() / "machine.ini"),
            "[Windows]\r\nVersion=4.0\r\nWindowsDirectory=C:\\WINDOWS\r\n"
            "SystemDirectory=C:\\WINDOWS\\SYSTEM\r\n[Labels]\r\nC=\r\n[Intl]\r\nsThousand=,\r\n");
  // Nothing but the root itself is left beside it.
  EXPECT_EQ(platform_test::HostNames(Tmp()), (std::vector<std::string>{"dist", "machine"}));

  EXPECT_EQ(M().WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(M().SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(M().Version(), 0x0004u);
  EXPECT_EQ(M().ThousandSeparator(), ",");
  // Error 0 marks a ready drive.
  EXPECT_EQ(M().CheckDrive('C').error, 0);
}

TEST_F(MachineTest, AnExistingRootIsLeftAsItIs) {
  TempDir other;
  fs::create_directories(other.path() / "c");
  // A root that already has a drive folder is taken as set up, so nothing is added to it.
  auto machine = EmulatedMachine::Open(other.path(), programDir_);
  ASSERT_NE(machine, nullptr);
  EXPECT_FALSE(HostExists(other.path() / "machine.ini"));
  EXPECT_FALSE(HostExists(other.path() / "c" / "WINDOWS"));
  EXPECT_EQ(machine->WindowsDirectory(), "C:\\WINDOWS");  // defaults without machine.ini
}

TEST_F(MachineTest, ReadsMachineIni) {
  // Section and key names match without regard to case, spaces around = are allowed, and quotes
  // around a value are taken off.
  WriteHostFile(Root() / "machine.ini",
                "[windows]\nversion = 4.10\nWindowsDirectory=d:\\win95\n"
                "SystemDirectory=D:\\WIN95\\SYSTEM\n[Labels]\nc=SYSTEM\nD=\"GAME CD\"\n"
                "[Intl]\nsThousand=.\n");
  Reopen();
  EXPECT_EQ(M().Version(), 0x0A04u);
  EXPECT_EQ(M().WindowsDirectory(), "d:\\win95");  // as configured, case and all
  EXPECT_EQ(M().SystemDirectory(), "D:\\WIN95\\SYSTEM");
  EXPECT_EQ(M().ThousandSeparator(), ".");
  auto drives = M().Drives();
  ASSERT_EQ(drives.size(), 2u);  // C: and the program folder's D:
  // Drives come in letter order, and the program folder's D: takes its label from [Labels] like
  // any other drive.
  EXPECT_EQ(drives[0].letter, 'C');
  EXPECT_EQ(drives[0].label, "SYSTEM");
  EXPECT_EQ(drives[1].letter, 'D');
  EXPECT_EQ(drives[1].label, "GAME CD");
}

// A machine.ini that is no regular file (a FIFO, or a link to one) is never waited on: the
// machine opens with the defaults.
TEST_F(MachineTest, AMachineIniThatIsNoFileGivesTheDefaults) {
  // A FIFO outside the root, for the link case to point at.
  ASSERT_EQ(mkfifo((Tmp() / "fifo").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo((Root() / "machine.ini").c_str(), 0600), 0); }},
      {"link to a fifo", [&] { fs::create_symlink(Tmp() / "fifo", Root() / "machine.ini"); }},
  };
  for (const auto& c : cases) {
    // The previous case's entry is removed first; remove does not follow a link, so the FIFO in
    // Tmp() survives.
    fs::remove(Root() / "machine.ini");
    c.plant();
    // Opening a FIFO for reading blocks until a writer appears, so the open runs in a child under
    // a 10-second alarm; a hang shows as -1 and does not stall the run.
    const int result = platform_test::RunInChildWithAlarm(
        [&] {
          auto machine = platform::EmulatedMachine::Open(Root(), programDir_);
          // 1 and 2 tell a failed open apart from wrong settings.
          if (!machine) return 1;
          return machine->Version() == 0x0004u && machine->WindowsDirectory() == "C:\\WINDOWS" &&
                         machine->ThousandSeparator() == ","
                     ? 0
                     : 2;
        },
        10);
    EXPECT_EQ(result, 0) << c.what;
  }
}

TEST_F(MachineTest, DrivesAreFoldersOrLinksNamedByLetter) {
  fs::create_directories(Tmp() / "cdrom");
  fs::create_directory(Root() / "e");
  fs::create_directory_symlink(Tmp() / "cdrom", Root() / "f");
  fs::create_directory_symlink(Tmp() / "no disc", Root() / "g");  // link to a missing folder
  WriteHostFile(Root() / "h", "a file is no drive");
  // A folder whose name is longer than one letter is no drive.
  fs::create_directory(Root() / "Machine-notes");
  Reopen();  // D: stays the program folder's: E:-G: are taken only after it

  // G:, a link whose target is missing, gets a code of its own; a plain file, an unused letter or
  // a character that is no letter gets the other code.
  const struct {
    char letter;
    int error;
  } cases[] = {{'C', 0},  {'c', 0},  {'D', 0},  {'E', 0},  {'f', 0}, {'G', 71},
               {'H', 68}, {'I', 68}, {'Z', 68}, {'1', 68}, {':', 68}};
  for (const auto& c : cases) EXPECT_EQ(M().CheckDrive(c.letter).error, c.error) << c.letter;

  std::string letters;
  for (const auto& drive : M().Drives()) letters += drive.letter;
  // H:, a file, is not listed, but G: is listed even though it is not ready.
  EXPECT_EQ(letters, "CDEFG");
}

TEST_F(MachineTest, ChangeDriveFailsAndKeepsTheCurrentDrive) {
  fs::create_directory_symlink(Tmp() / "no disc", Root() / "e");
  // The program folder lies outside the root here, so it is D: and the starting drive.
  EXPECT_EQ(M().CurrentDrive(), 'D');
  EXPECT_EQ(M().ChangeDrive('E').error, 71);
  EXPECT_EQ(M().ChangeDrive('Q').error, 68);
  EXPECT_EQ(M().ChangeDrive('?').error, 68);
  EXPECT_EQ(M().CurrentDrive(), 'D');
  // The letter is taken in either case.
  EXPECT_TRUE(M().ChangeDrive('c').ok());
  EXPECT_EQ(M().CurrentDrive(), 'C');
  // The disc arrives: the drive becomes ready.
  fs::create_directory(Tmp() / "no disc");
  // Readiness is checked at each call, not fixed when the machine opened.
  EXPECT_TRUE(M().ChangeDrive('e').ok());
}

TEST_F(MachineTest, ProgramFolderOutsideEveryDriveIsItsOwnDrive) {
  EXPECT_EQ(M().ProgramDirectory(), "D:\\");
  EXPECT_EQ(M().CurrentDrive(), 'D');
  EXPECT_EQ(M().FullPath("win32").value, "D:\\win32");
  // canonical, because the machine maps the program folder by its real host path with links
  // resolved.
  EXPECT_EQ(Host("D:\\win32"), fs::canonical(programDir_) / "win32");

  // The first letter from D: that the root does not use; nothing is written for it.
  fs::create_directory(Root() / "d");
  fs::create_directory(Root() / "e");
  // The root now uses D: and E:, so the program folder takes the next free letter, F:.
  Reopen();
  EXPECT_EQ(M().ProgramDirectory(), "F:\\");
  EXPECT_FALSE(HostExists(Root() / "f"));
  // Even so, F: can be opened and listed like any other drive.
  EXPECT_TRUE(platform_test::ListFiles(M(), "F:\\").ok());
}

TEST_F(MachineTest, ProgramFolderInsideADriveKeepsItsPath) {
  fs::path setup = Root() / "c" / "Setup Files" / "Disk1";
  fs::create_directories(setup);
  // A program folder below a drive folder is named by its path on that drive, and that drive
  // becomes the current one.
  Reopen(setup);
  EXPECT_EQ(M().ProgramDirectory(), "C:\\Setup Files\\Disk1");
  EXPECT_EQ(M().CurrentDrive(), 'C');
  EXPECT_EQ(M().FullPath("win32").value, "C:\\Setup Files\\Disk1\\win32");
  std::string letters;
  for (const auto& drive : M().Drives()) letters += drive.letter;
  EXPECT_EQ(letters, "C");  // no extra drive

  // The drive folder itself gives the drive's root, with a trailing backslash.
  Reopen(Root() / "c");
  EXPECT_EQ(M().ProgramDirectory(), "C:\\");
}

TEST_F(MachineTest, ProgramFolderIsFoundThroughLinks) {
  // E: is a link to a CD folder elsewhere; the program folder is given by its real path.
  fs::create_directories(Tmp() / "cd" / "SETUP");
  fs::create_directory_symlink(Tmp() / "cd", Root() / "e");
  Reopen(Tmp() / "cd" / "SETUP");
  // The link E: is matched against the program folder's real path, so a folder reached through a
  // link still maps to that link's letter.
  EXPECT_EQ(M().ProgramDirectory(), "E:\\SETUP");

  // The root itself reached through a link, the program folder given by the real path.
  TempDir other;
  // The root is given through a link and the program folder by its real path, so the two meet only
  // once both are resolved.
  fs::create_directory_symlink(Root(), other.path() / "linked-root");
  fs::create_directories(Root() / "c" / "Dist");
  auto machine = EmulatedMachine::Open(other.path() / "linked-root", Root() / "c" / "Dist");
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->ProgramDirectory(), "C:\\Dist");
}

TEST_F(MachineTest, ProgramDirectoryUsesTheStoredNames) {
  // The host name holds é as two UTF-8 bytes; the machine shows it as the single byte 0xE9.
  fs::path setup = Root() / "c" / "Caf\xC3\xA9 Setup";
  fs::create_directories(setup);
  // The trailing /. does not appear in the result.
  Reopen(setup / ".");
  EXPECT_EQ(M().ProgramDirectory(), "C:\\Caf\xE9 Setup");
}

TEST(MachineRoot, DefaultRootFollowsTheEnvironment) {
  // Saved so the test can put the variables back; an unset variable is saved as empty.
  std::string savedMachine = getenv("FERRAVIN_MACHINE") ? getenv("FERRAVIN_MACHINE") : "";
  std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";

  // The order checked is FERRAVIN_MACHINE as given, then XDG_DATA_HOME/ferravin-vorns/machine,
  // then HOME/.local/share/ferravin-vorns/machine.
  setenv("FERRAVIN_MACHINE", "/srv/machines/one", 1);
  EXPECT_EQ(EmulatedMachine::DefaultRoot(), fs::path("/srv/machines/one"));
  unsetenv("FERRAVIN_MACHINE");
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(EmulatedMachine::DefaultRoot(), fs::path("/data/home/ferravin-vorns/machine"));
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(EmulatedMachine::DefaultRoot(),
            fs::path("/home/player/.local/share/ferravin-vorns/machine"));

  const auto restore = [](const char* name, const std::string& value) {
    // An empty saved value is unset, so a variable that was set but empty comes back unset.
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  };
  restore("FERRAVIN_MACHINE", savedMachine);
  restore("XDG_DATA_HOME", savedData);
  restore("HOME", savedHome);
}

TEST(MachineRoot, MissingParentFoldersAreMade) {
  TempDir tmp;
  fs::path root = tmp.path() / "a" / "b" / "machine";
  // All three missing levels are made, and the first start lays out machine.ini in the new root.
  auto machine = EmulatedMachine::Open(root, tmp.path());
  ASSERT_NE(machine, nullptr);
  EXPECT_TRUE(fs::is_regular_file(root / "machine.ini"));
  // Nothing but the root is left in its parent.
  EXPECT_EQ(platform_test::HostNames(root.parent_path()), std::vector<std::string>{"machine"});
}

TEST(MachineRoot, ARootThatCannotBeMadeGivesNoMachine) {
  TempDir tmp;
  WriteHostFile(tmp.path() / "file", "x");
  // A path below a regular file cannot be made, and a regular file cannot be a root, so neither
  // open gives a machine.
  EXPECT_EQ(EmulatedMachine::Open(tmp.path() / "file" / "machine", tmp.path()), nullptr);
  EXPECT_EQ(EmulatedMachine::Open(tmp.path() / "file", tmp.path()), nullptr);
}

}  // namespace

namespace {

// A second setup on the same machine, in another process, as the claim sees it: 1 when it could
// claim the machine, 0 when not.
int ClaimInAnotherProcess(const fs::path& root, const fs::path& programDir) {
  // The child opens a machine of its own, so the claim is tested across processes, as a second
  // setup would meet it.
  const pid_t child = fork();
  if (child == 0) {
    auto machine = EmulatedMachine::Open(root, programDir);
    // _exit skips the atexit handlers and gtest state copied from the parent.
    _exit(machine && machine->ClaimMachine() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // -1 when the child died by a signal instead of exiting.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(MachineTest, OneSetupAtATimeHoldsTheMachineAndAnEndedOneLetsGo) {
  ASSERT_TRUE(M().ClaimMachine());
  EXPECT_TRUE(M().ClaimMachine()) << "a second claim by the same setup";
  EXPECT_EQ(ClaimInAnotherProcess(Root(), programDir_), 0);
  // The same machine reached through a link to its root is the same machine.
  TempDir elsewhere;
  fs::create_directory_symlink(Root(), elsewhere.path() / "machine");
  EXPECT_EQ(ClaimInAnotherProcess(elsewhere.path() / "machine", programDir_), 0);
  // Another machine is free.
  TempDir other;
  // A root that no one claims.
  EXPECT_EQ(ClaimInAnotherProcess(other.path(), programDir_), 1);

  // A setup that was killed while it held the machine blocks nobody.
  Reopen();  // this setup ends: its claim goes with it
  // The pipe makes the parent wait until the holder has claimed, so the checks that follow cannot
  // run ahead of the claim.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    auto machine = EmulatedMachine::Open(Root(), programDir_);
    const char held = machine && machine->ClaimMachine() ? 1 : 0;
    if (write(ready[1], &held, 1) != 1) _exit(1);
    // The holder keeps its claim while it sleeps until killed.
    pause();
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  EXPECT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 1);
  EXPECT_FALSE(M().ClaimMachine()) << "the other setup holds the machine";
  // SIGKILL gives the holder no chance to let go, so the claim has to end with the process itself.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // Once the holder is killed and reaped, this setup can claim the machine.
  EXPECT_TRUE(M().ClaimMachine());
}
