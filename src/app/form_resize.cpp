// The start-up sequence: runs in full on every resize event of the window.
#include <cmath>

#include "app/frm_main.h"
#include "record/install_record.h"

namespace app {
namespace {

// Centres the picture box on the screen, in twips, and moves it there in pixels.
void CentrePicture(FrmMain& form) {
  host::ScreenSize screen = form.host.Window().Screen();
  const float screenWidth = static_cast<float>(screen.width * kTwipsPerPixel);
  const float screenHeight = static_cast<float>(screen.height * kTwipsPerPixel);
  const float boxWidth = static_cast<float>(form.picMain.rect.width * kTwipsPerPixel);
  const float boxHeight = static_cast<float>(form.picMain.rect.height * kTwipsPerPixel);
  const float left = screenWidth / 2.0f - boxWidth / 2.0f;
  const float top = screenHeight / 2.0f - boxHeight / 2.0f;
  // A half pixel goes to the nearer whole pixel, away from zero.
  form.picMain.Move(static_cast<int>(std::lround(left / kTwipsPerPixel)),
                    static_cast<int>(std::lround(top / kTwipsPerPixel)));
}

}  // namespace

void Form_Resize(FrmMain& form) {
  host::Host& host = form.host;
  const std::string programDirectory = host.Platform().ProgramDirectory();

  host.ChangeDirectory(programDirectory);
  host.Window().ShowWindow();
  form.shown = true;
  form.scaleMode = ScaleMode::Twips;
  form.keyPreview = true;
  CentrePicture(form);
  form.scaleMode = ScaleMode::Pixels;
  form.picMain.visible = true;
  host.Window().Repaint();

  CheckPlatform(form);

  form.SetupDir = programDirectory;
  if (form.SetupDir.empty() || form.SetupDir.back() != '\\') form.SetupDir += '\\';
  form.SourceDir = form.SetupDir + "win32";
  form.File1.SetPath(form.SourceDir);
  form.Drive1.SetDrive("C:\\");
  form.Dir1.SetPath("C:\\");
  form.txtInstallPath.SetText(form.Dir1.Path() + "Ferravin Vorns");

  record::ReadInstallRecord(form);
}

}  // namespace app
