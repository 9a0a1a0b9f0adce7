#include "install/install_sequence.h"

#include <string>

#include "destination/create_target_dirs.h"
#include "destination/validate_target_path.h"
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

// What the user must know before the install is reported complete: shortcuts that are missing,
// or a record that could not be written (without it, this setup cannot remove the game).
void ReportWhatIsMissing(host::Host& host, bool shortcutsMade, bool recorded) {
  std::string text;
  if (!shortcutsMade) text = kShortcutsMissing;
  if (!recorded) text += (text.empty() ? "" : " ") + std::string(kNotRecorded);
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

  // Continue on error while probing: entering the folder tells whether it exists.
  host.ClearError();
  host.Continue([&] { host.ChangeDirectory(form.TargetPath); });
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

  host.ChangeDirectory(form.SetupDir);
  const bool shortcutsMade = MakeShortcuts(form);
  host.Window().BringToFront();
  const bool recorded = record::WriteSetting(host, record::kSection, record::kKey, form.TargetPath,
                                             record::kRecordFile) != 0;

  host.SetPointer(host::Pointer::Default);
  ReportWhatIsMissing(host, shortcutsMade, recorded);
  host.ShowMessage(kCompleted, host::kInformation + host::kOkOnly);
  host.EndProgram();
}

}  // namespace install
