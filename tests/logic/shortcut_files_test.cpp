// The Start-menu program folder and its three shortcuts: the calls the install makes, the files
// that come of them (read back by an independent .lnk reader where one is installed), and an
// install that goes on when the shortcut library fails.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/setup_facts.h"
#include "support/setup_session.h"
#include "support/shortcut_recorder.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using testing_support::PressInstall;
using testing_support::ShortcutRecorder;

using testing_support::facts::kProgramFolder;

namespace {

// Path of the .lnk reader; the reader test is skipped when this file is absent.
constexpr const char* kLnkinfo = "/usr/bin/lnkinfo";

struct Shortcut {
  std::string caption;
  std::string file;
};
// Captions and target files, in the order the install creates the links; the install folder is
// prefixed in each test.
const std::vector<Shortcut> kShortcuts{{"Ferravin Vorns", "FERRAVIN.EXE"},
                                       {"Ferravin Vorns Field Editor", "VORNEDIT.EXE"},
                                       {"Ferravin Vorns Read Me", "README.TXT"}};

struct Installer {
  // Members initialise in declaration order: the recorder wraps machine.Machine(), and the session
  // runs on the recorder, so reordering the fields would hand over unbuilt objects.
  Installer() : shortcuts(machine.Machine()), setup(shortcuts) { setup.Start(); }
  testing_support::TempMachine machine;
  ShortcutRecorder shortcuts;
  testing_support::SetupSession setup;
};

// Output and exit status of a command line.
struct Output {
  std::string text;
  // Stays -1 when popen fails.
  int status = -1;
};
Output RunCommand(const std::string& command) {
  Output out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.text.append(buffer.data(), n);
  // pclose gives the wait status, not the plain exit code; 0 still means the command exited with
  // 0.
  out.status = pclose(pipe);
  return out;
}

std::string Quoted(const fs::path& path) {
  // Single quotes keep paths with spaces, such as "Start Menu", one shell argument.
  return "'" + path.string() + "'";
}

TEST(Shortcuts, TheFolderAndThreeLinksAreMadeInOrderWithTheirTexts) {
  Installer in;
  PressInstall(in.setup);

  ASSERT_TRUE(in.setup.Ended());
  // One folder call, then one link call per shortcut in kShortcuts order, each with an empty last
  // argument.
  std::vector<ShortcutRecorder::Call> expected{{"CreateShellFolder", "Ferravin Vorns"}};
  for (const auto& s : kShortcuts) {
    expected.push_back(
        {"CreateShellLink", "Ferravin Vorns", s.caption, "C:\\Ferravin Vorns\\" + s.file, ""});
  }
  EXPECT_EQ(in.shortcuts.calls, expected);
  // They lie where the removal looks for them.
  for (const auto& s : kShortcuts) {
    EXPECT_TRUE(in.machine.Exists(std::string(kProgramFolder) + "\\" + s.caption + ".lnk"))
        << s.caption;
  }
}

TEST(Shortcuts, AnIndependentReaderFindsTheTargetsWeWrote) {
  if (!fs::exists(kLnkinfo)) GTEST_SKIP() << "lnkinfo (Debian liblnk-utils) is not installed";
  Installer in;
  testing_support::TypeTargetPath(in.setup, "C:\\GAMES\\Ferravin Vorns");
  PressInstall(in.setup);
  ASSERT_TRUE(in.setup.Ended());

  for (const auto& s : kShortcuts) {
    SCOPED_TRACE(s.caption);
    fs::path link = in.machine.Host(std::string(kProgramFolder) + "\\" + s.caption + ".lnk");
    Output out = RunCommand(std::string(kLnkinfo) + " " + Quoted(link) + " 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    // The target must appear in the reader's output under the typed install folder.
    EXPECT_NE(out.text.find("C:\\GAMES\\Ferravin Vorns\\" + s.file), std::string::npos) << out.text;
  }
}

TEST(Shortcuts, ALibraryThatFailsEveryCallDoesNotStopTheInstall) {
  Installer in;
  in.shortcuts.fail = true;
  PressInstall(in.setup);

  ASSERT_TRUE(in.setup.Ended());
  // A failing folder call doesn't stop the three link calls: four in all.
  EXPECT_EQ(in.shortcuts.calls.size(), 4u);
  // The user hears that the shortcuts are missing before the install is reported complete.
  ASSERT_EQ(in.setup.window.boxes.size(), 2u);
  EXPECT_EQ(in.setup.window.boxes[0].text,
            "The Ferravin Vorns shortcuts could not be added to the Start menu.");
  EXPECT_EQ(in.setup.window.boxes[0].flags, host::kExclamation);
  EXPECT_EQ(in.setup.window.boxes.back().text, "Ferravin Vorns Installation Completed.");
  // No shortcut folder is left, yet the payload, the library and the record are all in place.
  EXPECT_FALSE(in.machine.Exists(kProgramFolder));
  EXPECT_TRUE(in.machine.Exists("C:\\Ferravin Vorns\\FERRAVIN.EXE"));
  EXPECT_TRUE(in.machine.Exists("C:\\WINDOWS\\SYSTEM\\msvbvm50.dll"));
  EXPECT_EQ(in.machine.Machine()
                .ReadProfileString("C:\\WINDOWS\\ferravin.ini", "Settings", "InstallPath")
                .value_or("-"),
            "C:\\Ferravin Vorns");
}

}  // namespace
