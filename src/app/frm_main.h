// The setup's one window: its controls, laid out as designed, and the seven path variables that
// every routine reads and writes. Data only: the handlers are wired to the controls from above
// (program/handlers.h). Owns the controls; borrows the host.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "host/controls.h"
#include "host/host.h"

namespace app {

enum class ScaleMode { Pixels, Twips };

inline constexpr int kTwipsPerPixel = 15;

struct FrmMain {
  explicit FrmMain(host::Host& host);
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  host::Host& host;

  // The window itself.
  ScaleMode scaleMode = ScaleMode::Pixels;
  bool keyPreview = false;
  host::FocusState focus;

  // Controls, in the order they are drawn.
  host::PictureBox picMain;
  host::FileListBox File1;
  host::TextBox txtInfo;
  host::DriveListBox Drive1;
  host::DirListBox Dir1;
  std::array<host::Label, 2> Label3;
  host::Label lblFreeSpaceRequired;
  host::Label lblFreeSpaceInstall;
  host::Label Label4;
  host::TextBox txtInstallPath;
  host::Label Label2;
  host::Label lblBar;
  host::CommandButton cmdUnin;
  std::array<host::CommandButton, 1> cmdContinue;
  host::CommandButton cmdExit;
  host::Label Label1;

  // Path variables.
  std::string TargetPath;
  std::string InstalledPath;
  std::string SystemDir;
  std::string WindowsDir;
  std::string WindowsRoot;
  std::string SetupDir;
  std::string SourceDir;

  // The payload's file names as the file list took them at start-up: the files the install
  // copies and the only names the removal deletes from the recorded folder.
  std::vector<std::string> PayloadNames;

  // The window's resize event: the start-up sequence, once the handlers are wired.
  std::function<void()> onResize;
  void Resize() {
    if (onResize) onResize();
  }

  // Every control, picMain first.
  std::vector<host::Control*> Controls();
  // The controls that can take the focus, in tab order, visible or not.
  std::vector<host::Control*> TabOrder();
};

// Fills WindowsDir, WindowsRoot and SystemDir; on a system older than 4.0 tells the user and
// ends the program.
void CheckPlatform(FrmMain& form);

}  // namespace app
