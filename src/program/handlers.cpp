/*
 * Holds the Exit handler and the wiring that binds each event of frmMain's controls to its
 * subsystem's handler. Every lambda captures the form by reference, so the form must outlive any
 * event its controls fire.
 */
#include "program/handlers.h"

#include "destination/browsing.h"
#include "install/install_sequence.h"
#include "removal/removal_sequence.h"

namespace program {

void cmdExit_Click(app::FrmMain& form) {
  form.host.EndProgram();
}

void ConnectHandlers(app::FrmMain& form) {
  form.onResize = [&form] { Form_Resize(form); };
  form.Drive1.onChange = [&form] { destination::Drive1_Change(form); };
  form.Drive1.onPick = [&form](const std::string& driveText) {
    destination::PickDrive(form, driveText);
  };
  form.Dir1.onChange = [&form] { destination::Dir1_Change(form); };
  form.Dir1.onOpen = [&form](const std::string& path) { destination::OpenDirectory(form, path); };
  form.txtInstallPath.onChange = [&form] { destination::txtInstallPath_Change(form); };
  // The Continue button passes its own index to the install handler.
  form.cmdContinue[0].onClick = [&form] {
    install::cmdContinue_Click(form, form.cmdContinue[0].Index());
  };
  form.cmdUnin.onClick = [&form] { removal::cmdUnin_Click(form); };
  form.cmdExit.onClick = [&form] { cmdExit_Click(form); };
}

}  // namespace program
