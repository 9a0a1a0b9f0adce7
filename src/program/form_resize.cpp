#include <cmath>

#include "program/handlers.h"
#include "record/install_record.h"

namespace program {
namespace {

// Centres the picture box on the screen, in twips, and moves it there in pixels.
void CentrePicture(app::FrmMain& form) {
  host::ScreenSize screen = form.host.Window().Screen();
  const float screenWidth = static_cast<float>(screen.width * app::kTwipsPerPixel);
  const float screenHeight = static_cast<float>(screen.height * app::kTwipsPerPixel);
  const float boxWidth = static_cast<float>(form.picMain.Bounds().width * app::kTwipsPerPixel);
  const float boxHeight = static_cast<float>(form.picMain.Bounds().height * app::kTwipsPerPixel);
  const float left = screenWidth / 2.0f - boxWidth / 2.0f;
  const float top = screenHeight / 2.0f - boxHeight / 2.0f;
  // A half pixel goes to the nearer whole pixel, away from zero.
  form.picMain.Move(static_cast<int>(std::lround(left / app::kTwipsPerPixel)),
                    static_cast<int>(std::lround(top / app::kTwipsPerPixel)));
}

constexpr const char* kAnotherSetup =
    "Ferravin Vorns Setup is already running on this computer. Finish or close it, then start this "
    "one again.";

// Two setups never install or remove at once: the second one says why and ends before it reads
// anything, so nothing it knows can go stale under the first one's work.
void ClaimMachine(app::FrmMain& form) {
  if (form.host.ClaimMachine()) return;
  form.host.ShowMessage(kAnotherSetup, host::kExclamation + host::kOkOnly);
  form.host.EndProgram();
}

}  // namespace

void Form_Resize(app::FrmMain& form) {
  host::Host& host = form.host;
  const std::string programDirectory = host.ProgramDirectory();

  host.ChangeDirectory(programDirectory);
  host.Window().ShowWindow();
  form.scaleMode = app::ScaleMode::Twips;
  form.keyPreview = true;
  CentrePicture(form);
  form.scaleMode = app::ScaleMode::Pixels;
  form.picMain.SetVisible(true);
  host.Window().Repaint();

  app::CheckPlatform(form);
  ClaimMachine(form);

  form.SetupDir = programDirectory;
  if (form.SetupDir.empty() || form.SetupDir.back() != '\\') form.SetupDir += '\\';
  form.SourceDir = form.SetupDir + "win32";
  form.File1.SetPath(form.SourceDir);
  form.PayloadNames = form.File1.Names();
  form.Drive1.SetDrive("C:\\");
  form.Dir1.SetPath("C:\\");
  form.txtInstallPath.SetText(form.Dir1.Path() + "Ferravin Vorns");

  record::ReadInstallRecord(form);
}

}  // namespace program
