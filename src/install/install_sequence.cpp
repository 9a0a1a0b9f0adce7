#include "install/install_sequence.h"

#include <string>

#include "destination/create_target_dirs.h"
#include "destination/validate_target_path.h"
#include "host/paths.h"
#include "host/system_functions.h"
#include "install/payload_copy.h"
#include "install/shortcut_set.h"
#include "record/install_record.h"

namespace install {
namespace {

constexpr const char* kInstallingText = "Installing Ferravin Vorns...";
constexpr const char* kNotValidPath = "Not a valid path.";
constexpr const char* kDirectoryExists = "Directory already exists, install to this directory ?";
constexpr const char* kCompleted = "Ferravin Vorns Installation Completed.";
constexpr const char* kLibraryMissing =
    "The run-time library msvbvm50.dll could not be copied to the Windows system folder.";
constexpr const char* kShortcutsMissing =
    "The Ferravin Vorns shortcuts could not be added to the Start menu.";
constexpr const char* kNotRecorded =
    "The installation could not be recorded, so this program will not be able to remove it.";
// The path was refused: tell the user and hand the whole text of the path box back for editing.
void RefusePath(app::FrmMain& form) {
  form.host.ShowMessage(kNotValidPath, host::kExclamation + host::kOkOnly);
  form.txtInstallPath.SetFocus();
  form.txtInstallPath.SetSelection(0, static_cast<int>(form.txtInstallPath.Text().size()));
}

// Makes the program folder and its shortcuts; false when any of them could not be made. A
// failed shortcut does not stop the install.
bool MakeShortcuts(app::FrmMain& form) {
  bool made = host::fCreateShellFolder(form.host, kProgramFolder) != 0;
  for (const Shortcut& shortcut : kShortcuts) {
    made &= host::fCreateShellLink(form.host, kProgramFolder, shortcut.caption,
                                   form.TargetPath + "\\" + shortcut.file, "") != 0;
  }
  return made;
}

// What the install could not put in place, in the order of its steps.
struct Missing {
  bool library = false;
  bool shortcuts = false;
  bool record = false;
};

// What the user must know before the install is reported complete: a run-time library that is
// not in the system folder, shortcuts that are missing, or a record that could not be written
// (without it, this setup cannot remove the game).
void ReportWhatIsMissing(host::Host& host, const Missing& missing) {
  std::string text;
  auto add = [&text](const char* sentence) {
    if (!text.empty()) text += ' ';
    text += sentence;
  };
  if (missing.library) add(kLibraryMissing);
  if (missing.shortcuts) add(kShortcutsMissing);
  if (missing.record) add(kNotRecorded);
  if (text.empty()) return;
  host.ShowMessage(text, host::kExclamation + host::kOkOnly);
}

}  // namespace

void cmdContinue_Click(app::FrmMain& form, std::int16_t /*index*/) {
  form.txtInfo.SetText(kInstallingText);
  form.host.Window().Repaint();
  RunInstall(form);
}

void RunInstall(app::FrmMain& form) {
  host::Host& host = form.host;

  if (destination::ValidateTargetPath(host, form.TargetPath) == 0) {
    RefusePath(form);
    return;
  }

  // Continue on error while probing: entering the folder tells whether it exists. A bare drive is
  // its root, as everywhere the target is used.
  host.ClearError();
  host.Continue([&] { host.ChangeDirectory(host::FolderPath(form.TargetPath)); });
  if (host.ErrorNumber() == 0) {
    if (host.ShowMessage(kDirectoryExists, host::kQuestion + host::kYesNo) == host::kAnswerNo) {
      return;
    }
  } else if (destination::CreateTargetDirs(host, form.TargetPath) == 0) {
    // CreateTargetDirs has told the user and put the default pointer back.
    return;
  }
  // Leaving continue-on-error: from here on no handler, and a failure ends the program through
  // the run-time error box.
  host.ClearError();

  host.SetPointer(host::Pointer::Hourglass);
  form.lblBar.SetVisible(true);
  CopyPayload(form);
  CopyRuntimeLibrary(form);
  Missing missing;
  // An equal or newer library that stays in place is no loss; only its absence is.
  missing.library = !host.FileExists(form.SystemDir + kRuntimeLibrary);

  host.ChangeDirectory(form.SetupDir);
  missing.shortcuts = !MakeShortcuts(form);
  host.Window().BringToFront();
  // Everything the install wrote is on the disk before the record says the game is installed.
  host.Flush({form.TargetPath, form.SystemDir, ProgramFolderPath(form.WindowsDir)});
  missing.record = record::WriteInstallRecord(host, form.TargetPath) == 0;

  host.SetPointer(host::Pointer::Default);
  ReportWhatIsMissing(host, missing);
  host.ShowMessage(kCompleted, host::kInformation + host::kOkOnly);
  host.EndProgram();
}

}  // namespace install
