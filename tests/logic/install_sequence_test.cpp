// The install sequence from the press of "Install": validation, the existing-folder question or
// folder creation, the copies, shortcuts, record, completion box and end, and the three early
// stops that return to the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/host.h"
#include "support/setup_facts.h"
#include "support/setup_session.h"
#include "support/shortcut_recorder.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using testing_support::PressInstall;
using testing_support::TypeTargetPath;

using testing_support::facts::kCompleted;
using testing_support::facts::kCreateFailed;
using testing_support::facts::kExists;
using testing_support::facts::kInstalling;
using testing_support::facts::kLibrary;
using testing_support::facts::kPayload;
using testing_support::facts::kProgramFolder;
using testing_support::facts::kRecord;

namespace {

// A started setup on a fresh machine whose shortcut calls are recorded.
struct Installer {
  // The fields are built in declaration order, so machine exists before shortcuts wraps it, and
  // shortcuts before setup uses it. Reordering the fields would build them from unconstructed
  // objects. The setup is started here, so every test begins at the open window.
  Installer() : shortcuts(machine.Machine()), setup(shortcuts) { setup.Start(); }

  std::string Record() {
    // "-" marks a missing record or key, so it cannot be mistaken for an empty recorded value.
    return machine.Machine().ReadProfileString(kRecord, "Settings", "InstallPath").value_or("-");
  }
  bool HasPayload(const std::string& folder) {
    for (const auto& name : kPayload) {
      // Each payload file must hold exactly "payload NAME\n". Any other content fails the whole
      // check.
      if (machine.Read(folder + "\\" + name) != "payload " + name + "\n") return false;
    }
    return true;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : setup.window.boxes) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string> LinkTargets() const {
    std::vector<std::string> targets;
    for (const auto& call : shortcuts.calls) {
      // Only CreateShellLink calls contribute, and their fourth element is the link's target. Of
      // the four calls a default install records, three are links.
      if (call[0] == "CreateShellLink") targets.push_back(call[3]);
    }
    return targets;
  }
  // Nothing of an install has been made: no payload, library, record or shortcuts.
  void ExpectNothingInstalled() {
    EXPECT_FALSE(machine.Exists(kRecord));
    EXPECT_FALSE(machine.Exists(kLibrary));
    EXPECT_FALSE(machine.Exists(kProgramFolder));
    EXPECT_TRUE(shortcuts.calls.empty());
    // A hidden progress bar shows that the copy stage was never reached.
    EXPECT_FALSE(setup.form.lblBar.Visible());
  }

  testing_support::TempMachine machine;
  testing_support::ShortcutRecorder shortcuts;
  testing_support::SetupSession setup;
};

// The default folder C:\Ferravin Vorns does not exist yet. It is made without a question, filled,
// recorded and linked, and then the window is unloaded once.
TEST(InstallSequence, TheDefaultPathRunsEveryStepToTheEnd) {
  Installer in;
  PressInstall(in.setup);

  ASSERT_TRUE(in.setup.Ended());
  EXPECT_EQ(in.setup.window.unloads, 1);
  EXPECT_EQ(in.setup.form.txtInfo.Text(), kInstalling);
  EXPECT_TRUE(in.setup.form.lblBar.Visible());
  EXPECT_TRUE(in.HasPayload("C:\\Ferravin Vorns"));
  EXPECT_EQ(in.machine.Read(kLibrary), "runtime\n");
  EXPECT_EQ(in.Record(), "C:\\Ferravin Vorns");
  EXPECT_EQ(in.shortcuts.calls.size(), 4u);
  // The window is raised once during a full install.
  EXPECT_EQ(in.setup.window.raises, 1);

  // The folder was missing, so no question: only the completion box, untitled, with the
  // default pointer back.
  ASSERT_EQ(in.BoxTexts(), std::vector<std::string>{kCompleted});
  const auto& box = in.setup.window.boxes[0];
  EXPECT_EQ(box.flags, host::kInformation);
  EXPECT_EQ(box.title, host::kApplicationTitle);
  EXPECT_EQ(box.pointer, host::Pointer::Default);
  // Folder creation's hourglass, then the copy's.
  EXPECT_EQ(in.setup.window.pointerChanges,
            (std::vector<host::Pointer>{host::Pointer::Hourglass, host::Pointer::Default,
                                        host::Pointer::Hourglass, host::Pointer::Default}));
}

// A path with a wildcard and blanks around it is refused with an exclamation box. The whole typed
// text, blanks included, goes back to the text box selected, and nothing is created.
TEST(InstallSequence, ARefusedPathHandsTheWholeTextBackForEditing) {
  Installer in;
  const std::string typed = "  C:\\GA*ES  ";
  TypeTargetPath(in.setup, typed);
  // The press of the button takes the focus and the selection is elsewhere.
  in.setup.form.focus.Set(&in.setup.form.cmdContinue[0]);
  in.setup.form.txtInstallPath.SetSelection(4, 0);
  const auto driveEntriesBefore =
      std::distance(fs::directory_iterator(in.machine.Host("C:\\")), fs::directory_iterator());
  PressInstall(in.setup);

  EXPECT_FALSE(in.setup.Ended());
  ASSERT_EQ(in.BoxTexts(), std::vector<std::string>{"Not a valid path."});
  EXPECT_EQ(in.setup.window.boxes[0].flags, host::kExclamation);
  EXPECT_EQ(in.setup.window.boxes[0].title, host::kApplicationTitle);
  const auto& box = in.setup.form.txtInstallPath;
  EXPECT_TRUE(box.HasFocus());
  EXPECT_EQ(box.Text(), typed);
  EXPECT_EQ(box.SelStart(), 0);
  // The selection covers all 12 characters of the typed text: two blanks, eight path characters
  // and two blanks.
  EXPECT_EQ(box.SelLength(), static_cast<int>(typed.size()));
  EXPECT_EQ(in.setup.form.txtInfo.Text(), kInstalling);
  EXPECT_EQ(
      std::distance(fs::directory_iterator(in.machine.Host("C:\\")), fs::directory_iterator()),
      driveEntriesBefore);
  in.ExpectNothingInstalled();
}

TEST(InstallSequence, AnExistingFolderAnsweredNoReturnsAndIsAskedAboutAgain) {
  Installer in;
  in.machine.WriteFile("C:\\Ferravin Vorns\\SAVE01.SAV", "saved game");
  // Answers are used in order, one per question box. One No is queued for each of the two presses.
  in.setup.window.answers = {host::kAnswerNo, host::kAnswerNo};

  PressInstall(in.setup);

  EXPECT_FALSE(in.setup.Ended());
  ASSERT_EQ(in.BoxTexts(), std::vector<std::string>{kExists});
  // The question box's flags are the question and Yes/No flags added together.
  EXPECT_EQ(in.setup.window.boxes[0].flags, host::kQuestion + host::kYesNo);
  EXPECT_EQ(in.setup.window.boxes[0].title, host::kApplicationTitle);
  EXPECT_EQ(in.setup.window.pointer, host::Pointer::Default);
  EXPECT_EQ(in.setup.form.txtInfo.Text(), kInstalling);
  EXPECT_FALSE(in.machine.Exists("C:\\Ferravin Vorns\\FERRAVIN.EXE"));
  in.ExpectNothingInstalled();

  // The No leaves no memory behind: the next press asks the same question again.
  PressInstall(in.setup);

  EXPECT_FALSE(in.setup.Ended());
  EXPECT_EQ(in.BoxTexts(), (std::vector<std::string>{kExists, kExists}));
  in.ExpectNothingInstalled();
}

// No answer is queued, so the question is answered Yes. The existing folder is installed into and
// its saved game is left as it was.
TEST(InstallSequence, AnExistingFolderAnsweredYesIsInstalledIntoWithoutBeingMade) {
  Installer in;
  in.machine.WriteFile("C:\\Ferravin Vorns\\SAVE01.SAV", "saved game");

  PressInstall(in.setup);

  ASSERT_TRUE(in.setup.Ended());
  EXPECT_EQ(in.BoxTexts(), (std::vector<std::string>{kExists, kCompleted}));
  EXPECT_TRUE(in.HasPayload("C:\\Ferravin Vorns"));
  EXPECT_EQ(in.machine.Read("C:\\Ferravin Vorns\\SAVE01.SAV"), "saved game");
  EXPECT_EQ(in.Record(), "C:\\Ferravin Vorns");
  // Only the copy's hourglass: folder creation never ran.
  EXPECT_EQ(in.setup.window.pointerChanges,
            (std::vector<host::Pointer>{host::Pointer::Hourglass, host::Pointer::Default}));
}

// Every missing level of a three-deep path on D: is made, and no question is asked because the
// folder did not exist.
TEST(InstallSequence, MissingLevelsAreAllMadeWithoutAQuestion) {
  Installer in;
  TypeTargetPath(in.setup, "D:\\GAMES\\ROLE PLAY\\Ferravin Vorns");

  PressInstall(in.setup);

  ASSERT_TRUE(in.setup.Ended());
  EXPECT_EQ(in.BoxTexts(), std::vector<std::string>{kCompleted});
  EXPECT_TRUE(in.HasPayload("D:\\GAMES\\ROLE PLAY\\Ferravin Vorns"));
  EXPECT_EQ(in.Record(), "D:\\GAMES\\ROLE PLAY\\Ferravin Vorns");
  // Folder creation left D: in the target folder; the shortcuts were made from the setup's own.
  auto current = in.machine.Machine().ExistingDirectory("D:");
  ASSERT_TRUE(current.ok());
  // After the install, D:'s current directory is the setup folder again.
  EXPECT_EQ(current.value, "D:\\SETUP");
}

// A plain file named C:\GAMES blocks the folder from being made. The box is titled "SETUP" rather
// than the application title, and the blocking file is left untouched.
TEST(InstallSequence, AFolderThatCannotBeMadeReturnsToTheWindow) {
  Installer in;
  in.machine.WriteFile("C:\\GAMES", "a plain file where a folder is needed");
  TypeTargetPath(in.setup, "C:\\GAMES\\Ferravin Vorns");

  PressInstall(in.setup);

  EXPECT_FALSE(in.setup.Ended());
  ASSERT_EQ(in.BoxTexts(), std::vector<std::string>{kCreateFailed});
  EXPECT_EQ(in.setup.window.boxes[0].title, "SETUP");
  EXPECT_EQ(in.setup.window.boxes[0].flags, host::kExclamation);
  EXPECT_EQ(in.setup.window.pointer, host::Pointer::Default);
  EXPECT_EQ(in.setup.form.txtInfo.Text(), kInstalling);
  EXPECT_EQ(in.machine.Read("C:\\GAMES"), "a plain file where a folder is needed");
  in.ExpectNothingInstalled();
}

// How a typed path comes out in the record and the shortcut targets.
TEST(InstallSequence, TheValidatedPathIsTheOneInstalledToRecordedAndLinked) {
  struct Case {
    const char* typed;
    const char* existing;  // a folder there before the install, or nullptr
    bool asked;            // the existing-folder question comes
    const char* installed;
  };
  // "C:\" loses its trailing backslash to become "C:", and since the root exists the question is
  // asked. "c:games" gains a backslash after the colon, keeps its letter case and is not asked
  // about. Blanks and doubled trailing backslashes are stripped from "C:\GAMES".
  const Case cases[] = {
      {"C:\\", nullptr, true, "C:"},
      {"c:games", nullptr, false, "c:\\games"},
      {"   C:\\GAMES\\\\   ", "C:\\GAMES", true, "C:\\GAMES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Installer in;
    // Writing a file inside the folder is what makes the folder exist before the install.
    if (c.existing) in.machine.WriteFile(std::string(c.existing) + "\\OLD.TXT");
    TypeTargetPath(in.setup, c.typed);

    PressInstall(in.setup);

    ASSERT_TRUE(in.setup.Ended());
    std::vector<std::string> boxes{kCompleted};
    // When the question comes, it comes before the completion box.
    if (c.asked) boxes.insert(boxes.begin(), kExists);
    EXPECT_EQ(in.BoxTexts(), boxes);
    const std::string installed = c.installed;
    EXPECT_TRUE(in.HasPayload(installed));
    EXPECT_EQ(in.Record(), installed);
    EXPECT_EQ(in.LinkTargets(),
              (std::vector<std::string>{installed + "\\FERRAVIN.EXE", installed + "\\VORNEDIT.EXE",
                                        installed + "\\README.TXT"}));
    // TargetPath holds the validated form, which is what the install, the record and the links
    // use.
    EXPECT_EQ(in.setup.form.TargetPath, installed);
    // The box keeps what was typed.
    EXPECT_EQ(in.setup.form.txtInstallPath.Text(), c.typed);
  }
}

// A drive letter with no drive behind it is refused like any invalid path, before anything is
// made.
TEST(InstallSequence, ADriveThatIsNotThereIsARefusedPath) {
  Installer in;
  TypeTargetPath(in.setup, "Q:\\GAMES");

  PressInstall(in.setup);

  EXPECT_FALSE(in.setup.Ended());
  EXPECT_EQ(in.BoxTexts(), std::vector<std::string>{"Not a valid path."});
  in.ExpectNothingInstalled();
}

// Without its record the install cannot be removed by the setup, and without its shortcuts the
// user cannot find it: either is said before the install is reported complete.
TEST(InstallSequence, WhatCouldNotBeMadeIsSaidBeforeTheCompletion) {
  constexpr const char* kNoShortcuts =
      "The Ferravin Vorns shortcuts could not be added to the Start menu.";
  constexpr const char* kNoRecord =
      "The installation could not be recorded, so this program will not be able to remove it.";
  struct Case {
    bool blockRecord;
    bool failShortcuts;
    std::vector<std::string> boxes;
  };
  // Both failures share one box, the shortcuts text first, joined by a single space, and the
  // completion box still follows in every case.
  const Case cases[] = {
      {true, false, {kNoRecord, kCompleted}},
      {false, true, {kNoShortcuts, kCompleted}},
      {true, true, {std::string(kNoShortcuts) + " " + kNoRecord, kCompleted}},
      {false, false, {kCompleted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blockRecord << c.failShortcuts);
    testing_support::TempMachine machine;
    // A folder standing where the record goes: the profile write cannot replace it.
    if (c.blockRecord) fs::create_directories(machine.Host(kRecord));
    testing_support::ShortcutRecorder shortcuts(machine.Machine());
    // With fail set, the recorder makes the shortcut calls fail.
    shortcuts.fail = c.failShortcuts;
    testing_support::SetupSession setup(shortcuts);
    setup.Start();
    PressInstall(setup);

    ASSERT_TRUE(setup.Ended());
    std::vector<std::string> texts;
    for (const auto& box : setup.window.boxes) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    // The first box is an exclamation when a warning came first, and information when only the
    // completion box appears.
    EXPECT_EQ(setup.window.boxes.front().flags,
              c.boxes.size() > 1 ? host::kExclamation : host::kInformation);
    EXPECT_EQ(setup.window.boxes.front().pointer, host::Pointer::Default);
  }
}

// Counts are not 16 bits: a payload of more than 32,767 files is copied whole.
TEST(InstallSequence, APayloadOfMoreThan32767FilesIsCopiedWhole) {
  testing_support::MachineOptions options;
  // The default payload is cleared so that only the generated files are copied.
  options.payload.clear();
  testing_support::TempMachine machine(options);
  const fs::path payload = machine.SetupHostDir() / "win32";
  // 32,800 empty files exceed 32,767, the largest signed 16-bit value. Each temporary stream
  // creates its file and closes it at once.
  for (int i = 0; i < 32'800; ++i) std::ofstream(payload / ("F" + std::to_string(i) + ".DAT"));
  testing_support::SetupSession setup(machine.Machine());
  setup.Start();
  PressInstall(setup);

  ASSERT_TRUE(setup.Ended());
  EXPECT_EQ(setup.window.boxes.back().text, kCompleted);
  const fs::path target = machine.Host("C:\\Ferravin Vorns");
  // All 32,800 files must arrive, which shows the count did not wrap.
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 32'800);
}

}  // namespace
