/*
 * Builds the setup window's controls with their designed rectangles, tab indices and captions,
 * then sets their colours and sizing and puts every control except picMain and File1 inside
 * picMain. Controls lists all seventeen controls in drawing order. TabOrder derives the focus
 * order from that list by dropping labels and file lists and sorting the rest by tab index.
 */
#include "app/frm_main.h"

#include <algorithm>

namespace app {
namespace {

constexpr const char* kWelcome =
    "Welcome to Ferravin Vorns.   This installer will copy the game to your hard drive.  Please "
    "enter an Installation Path below.";

}  // namespace

// focus and host are declared before every control, so both are ready when the text boxes and
// lists take them here; members are built in declaration order, not in the order of this list.
FrmMain::FrmMain(host::Host& host)
    : host(host),
      picMain(host::ControlKind::PictureBox, "picMain", -1, {28, 50, 613, 388}, 0, false),
      File1("File1", {-22, 440, 145, 249}, 5, host),
      txtInfo("txtInfo", {128, 52, 193, 69}, 13, true, focus),
      Drive1("Drive1", {130, 128, 191, 21}, 11, host),
      Dir1("Dir1", {130, 156, 191, 96}, 12, host),
      Label3{host::Label("Label3", 0, {346, 242, 77, 13}, 7, true, "Space Available"),
             host::Label("Label3", 1, {346, 208, 77, 13}, 15, true, "Space Required")},
      lblFreeSpaceRequired("lblFreeSpaceRequired", -1, {348, 224, 9, 13}, 16, true, "..."),
      lblFreeSpaceInstall("lblFreeSpaceInstall", -1, {348, 258, 9, 13}, 6, true, "..."),
      Label4("Label4", -1, {130, 270, 75, 13}, 8, true, "Installation Path"),
      txtInstallPath("txtInstallPath", {130, 286, 191, 21}, 10, false, focus),
      Label2("Label2", -1, {346, 278, 44, 13}, 2, true, "Progress:"),
      lblBar("lblBar", -1, {352, 294, 1, 21}, 3, false, ""),
      cmdUnin("cmdUnin", -1, {128, 324, 80, 23}, 9, false, "Uninstall"),
      cmdContinue{host::CommandButton("cmdContinue", 0, {240, 324, 80, 23}, 14, true, "Install")},
      cmdExit("cmdExit", -1, {494, 324, 80, 24}, 1, true, "Exit"),
      Label1("Label1", -1, {-20, 0, 83, 35}, 4, false, "Label1") {
  txtInfo.SetText(kWelcome);
  txtInfo.background = host::kWhite;
  Drive1.background = host::kWhite;
  Drive1.foreground = host::kBlack;
  Dir1.background = host::kWhite;
  Dir1.foreground = host::kBlack;
  // Label1 and lblBar keep a fixed size, while the other six labels fit their captions.
  for (host::Label* label :
       {&Label3[0], &Label3[1], &lblFreeSpaceRequired, &lblFreeSpaceInstall, &Label4, &Label2}) {
    label->autoSize = true;
  }
  for (host::Label* label : {&lblFreeSpaceRequired, &lblFreeSpaceInstall, &Label4, &Label2}) {
    label->background = host::kWhite;
  }
  Label2.foreground = host::kBlack;
  Label2.alignRight = true;
  lblBar.background = host::kBlack;
  lblBar.foreground = host::kWhite;
  txtInstallPath.background = host::kWhite;
  txtInstallPath.foreground = host::kBlack;

  // picMain cannot contain itself, and File1 is left without a parent.
  for (host::Control* control : Controls()) {
    if (control != &picMain && control != &File1) control->parent = &picMain;
  }
}

std::vector<host::Control*> FrmMain::Controls() {
  return {&picMain,
          &File1,
          &txtInfo,
          &Drive1,
          &Dir1,
          &Label3[1],
          &lblFreeSpaceRequired,
          &Label3[0],
          &lblFreeSpaceInstall,
          &Label4,
          &txtInstallPath,
          &Label2,
          &lblBar,
          &cmdUnin,
          &cmdContinue[0],
          &cmdExit,
          &Label1};
}

// The tab indices run from 0 to 16, each used once, so the unstable sort meets no ties. With
// labels and the file list dropped, the order is picMain, cmdExit, cmdUnin, txtInstallPath,
// Drive1, Dir1, txtInfo, cmdContinue.
std::vector<host::Control*> FrmMain::TabOrder() {
  std::vector<host::Control*> order;
  for (host::Control* control : Controls()) {
    switch (control->Kind()) {
      case host::ControlKind::Label:
      case host::ControlKind::FileList:
        continue;
      default:
        order.push_back(control);
    }
  }
  std::sort(order.begin(), order.end(), [](const host::Control* a, const host::Control* b) {
    return a->tabIndex < b->tabIndex;
  });
  return order;
}

}  // namespace app
