#include "install/install_sequence.h"

#include <string>

#include "host/system_functions.h"
#include "install/payload_copy.h"
#include "record/install_record.h"
#include "target/create_target_dirs.h"
#include "target/validate_target_path.h"

namespace install {
namespace {

constexpr const char* kInstallingText = "Installing Ferravin Vorns...";
constexpr const char* kNotValidPath = "Not a valid path.";
constexpr const char* kDirectoryExists = "Directory already exists, install to this directory ?";
constexpr const char* kCompleted = "Ferravin Vorns Installation Completed.";
constexpr const char* kProgramFolder = "Ferravin Vorns";

struct Shortcut {
  const char* caption;
  const char* file;
};

// Made in this order, each in the program folder, each opening a file of the target folder.
constexpr Shortcut kShortcuts[] = {
    {"Ferravin Vorns", "FERRAVIN.EXE"},
    {"Ferravin Vorns Field Editor", "VORNEDIT.EXE"},
    {"Ferravin Vorns Read Me", "README.TXT"},
};

// The path was refused: tell the user and hand the whole text of the path box back for editing.
void RefusePath(app::FrmMain& form) {
  form.host.ShowMessage(kNotValidPath, host::kExclamation + host::kOkOnly);
  form.txtInstallPath.SetFocus();
  form.txtInstallPath.selStart = 0;
  form.txtInstallPath.selLength = static_cast<int>(form.txtInstallPath.Text().size());
}

// Makes the program folder and its shortcuts. The answers are not examined: a failed shortcut
// does not stop the install.
void MakeShortcuts(app::FrmMain& form) {
  platform::Platform& platform = form.host.Platform();
  host::fCreateShellFolder(platform, kProgramFolder);
  for (const Shortcut& shortcut : kShortcuts) {
    host::fCreateShellLink(platform, kProgramFolder, shortcut.caption,
                           form.TargetPath + "\\" + shortcut.file, "");
  }
}

}  // namespace

void cmdContinue_Click(app::FrmMain& form, std::int16_t /*index*/) {
  form.txtInfo.SetText(kInstallingText);
  form.host.Window().Repaint();
  RunInstall(form);
}

void RunInstall(app::FrmMain& form) {
  host::Host& host = form.host;

  if (target::ValidateTargetPath(host, form.TargetPath) == 0) {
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
  } else if (target::CreateTargetDirs(host, form.TargetPath) == 0) {
    // CreateTargetDirs has told the user and put the default pointer back.
    return;
  }
  // Leaving continue-on-error: from here on no handler, and a failure ends the program through
  // the run-time error box.
  host.ClearError();

  host.SetPointer(host::Pointer::Hourglass);
  form.lblBar.visible = true;
  CopyPayload(form);
  CopyRuntimeLibrary(form);

  host.ChangeDirectory(form.SetupDir);
  MakeShortcuts(form);
  host.Window().BringToFront();
  record::WriteSetting(host, "Settings", "InstallPath", form.TargetPath, "ferravin.ini");

  host.SetPointer(host::Pointer::Default);
  host.ShowMessage(kCompleted, host::kInformation + host::kOkOnly);
  host.EndProgram();
}

}  // namespace install
