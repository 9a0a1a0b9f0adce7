// An install to a drive's root typed as "C:\": the bare drive it is validated to names the root
// itself, whatever folder of that drive is current when the user presses Install (the setup's own
// after start-up, a folder the user declined, the folder where a failed creation stopped). The
// payload lands in the root and nowhere else, and a later removal takes only the game's names from
// the root.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/setup_facts.h"
#include "support/setup_session.h"
#include "support/shortcut_recorder.h"
#include "support/temp_machine.h"
#include "support/tree_snapshot.h"

namespace fs = std::filesystem;
using testing_support::PressInstall;
using testing_support::PressUninstall;
using testing_support::TempMachine;
using testing_support::TreeSnapshot;
using testing_support::TypeTargetPath;

using testing_support::facts::kCompleted;
using testing_support::facts::kCreateFailed;
using testing_support::facts::kExists;
using testing_support::facts::kLibrary;
using testing_support::facts::kLinks;
using testing_support::facts::kPayload;
using testing_support::facts::kProgramFolder;
using testing_support::facts::kPrompt;
using testing_support::facts::kRecord;
using testing_support::facts::kRemoved;

namespace {

struct UserFile {
  const char* path;
  const char* bytes;
};

// The user's files on drive C:. Those beside the setup and in C:\GAMES share names with the
// game's files, so that an install into either folder overwrites them and a removal from it
// deletes them.
const UserFile kUserFiles[] = {
    {"C:\\SETUP\\README.TXT", "the user's notes on this setup"},
    {"C:\\SETUP\\NOTES.TXT", "more notes beside the setup"},
    {"C:\\GAMES\\FERRAVIN.EXE", "the user's own older copy of the game"},
    {"C:\\GAMES\\README.TXT", "the user's read-me of the games folder"},
    {"C:\\GAMES\\SAVE01.SAV", "saved game 1"},
    {"C:\\GAMES\\BLOCKED", "a plain file where a folder is asked for"},
    {"C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n"},
};

// What the user tries before typing C:\, and the box that brings.
struct Scenario {
  const char* name;
  const char* earlier;  // typed and installed to first; nullptr: C:\ is the first target
  int answer;           // the answer to the earlier target's box
  const char* box;      // the earlier target's box
};

const Scenario kScenarios[] = {
    // Start-up made the setup's folder, C:\SETUP, current on C:.
    {"root typed first", nullptr, 0, nullptr},
    // Finding C:\GAMES there entered it.
    {"root after declining an existing folder", "C:\\GAMES", host::kAnswerNo, kExists},
    // Creation entered C:\GAMES and stopped at the plain file BLOCKED.
    {"root after a creation stopped at a plain file", "C:\\GAMES\\BLOCKED\\SUB", host::kAnswerOk,
     kCreateFailed},
    // Creation made and entered C:\GAMES\NEW and stopped at a device name.
    {"root after a creation stopped in a folder it made", "C:\\GAMES\\NEW\\CON", host::kAnswerOk,
     kCreateFailed},
};

std::string Rel(TempMachine& machine, const std::string& windowsPath) {
  return fs::relative(machine.Host(windowsPath), machine.Root()).generic_string();
}

// Every entry that differs between two snapshots of the machine, as "created f machine/c/...".
std::set<std::string> ChangesBetween(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::set<std::string> changes;
  for (const auto& change : testing_support::Changes(before, after)) {
    changes.insert(testing_support::Describe(change));
  }
  return changes;
}

// What a root install adds and nothing else: the game's files in C:\, the run-time library, the
// record, the program folder and its shortcuts.
std::set<std::string> RootInstall(TempMachine& machine) {
  std::set<std::string> made;
  for (const auto& name : kPayload) made.insert("created f " + Rel(machine, "C:\\" + name));
  made.insert("created f " + Rel(machine, kLibrary));
  made.insert("created f " + Rel(machine, kRecord));
  made.insert("created d " + Rel(machine, kProgramFolder));
  for (const auto& link : kLinks) {
    made.insert("created f " + Rel(machine, std::string(kProgramFolder) + "\\" + link));
  }
  return made;
}

template <class Setup>
std::vector<std::string> BoxTexts(const Setup& setup) {
  std::vector<std::string> texts;
  for (const auto& box : setup.window.boxes) texts.push_back(box.text);
  return texts;
}

TEST(DriveRootTarget, TheRootIsInstalledToAndRemovedFromWhateverFolderOfTheDriveIsCurrent) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    testing_support::MachineOptions options;
    options.setupDir = "C:\\SETUP";
    TempMachine machine(options);
    for (const UserFile& file : kUserFiles) machine.WriteFile(file.path, file.bytes);
    machine.Reopen();

    testing_support::ShortcutRecorder shortcuts(machine.Machine());
    testing_support::SetupSession setup(shortcuts);
    setup.Start();
    std::vector<std::string> boxes;
    if (scenario.earlier) {
      TypeTargetPath(setup, scenario.earlier);
      setup.window.answers = {scenario.answer};
      PressInstall(setup);
      ASSERT_FALSE(setup.Ended());
      boxes.push_back(scenario.box);
      ASSERT_EQ(BoxTexts(setup), boxes);
    }
    const TreeSnapshot beforeInstall = testing_support::TakeSnapshot(machine.Root());

    TypeTargetPath(setup, "C:\\");
    setup.window.answers = {host::kAnswerYes};
    PressInstall(setup);

    ASSERT_TRUE(setup.Ended());
    boxes.insert(boxes.end(), {kExists, kCompleted});
    EXPECT_EQ(BoxTexts(setup), boxes);
    // The game's files in the root, and nothing written or changed anywhere else: not beside the
    // setup, not in the declined folder, not where the creation stopped.
    for (const auto& name : kPayload) {
      EXPECT_EQ(machine.Read("C:\\" + name), "payload " + name + "\n") << name;
    }
    EXPECT_EQ(ChangesBetween(beforeInstall, testing_support::TakeSnapshot(machine.Root())),
              RootInstall(machine));
    EXPECT_EQ(machine.Machine().ReadProfileString(kRecord, "Settings", "InstallPath").value_or("-"),
              "C:");
    std::vector<std::string> targets;
    for (const auto& call : shortcuts.calls) {
      if (call[0] == "CreateShellLink") targets.push_back(call[3]);
    }
    EXPECT_EQ(targets,
              (std::vector<std::string>{"C:\\FERRAVIN.EXE", "C:\\VORNEDIT.EXE", "C:\\README.TXT"}));

    // A new start of the setup removes the game: the root loses the game's names only, and the
    // machine is as it was before the install but for the run-time library, which stays.
    machine.Reopen();
    testing_support::SetupSession removal(machine.Machine());
    removal.Start();
    ASSERT_TRUE(removal.form.cmdUnin.Visible());
    PressUninstall(removal);

    ASSERT_TRUE(removal.Ended());
    EXPECT_EQ(BoxTexts(removal), (std::vector<std::string>{kPrompt, kRemoved}));
    EXPECT_EQ(ChangesBetween(beforeInstall, testing_support::TakeSnapshot(machine.Root())),
              std::set<std::string>{"created f " + Rel(machine, kLibrary)});
    for (const UserFile& file : kUserFiles) EXPECT_EQ(machine.Read(file.path), file.bytes);
  }
}

}  // namespace
