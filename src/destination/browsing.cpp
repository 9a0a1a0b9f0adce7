#include "destination/browsing.h"

#include <cctype>

#include "host/host_error.h"
#include "host/paths.h"
#include "space/refresh_space_info.h"

namespace destination {
namespace {

// The folder suggested under a browsed directory.
constexpr const char* kSuggestedFolder = "Ferravin Vorns";

bool EndsWithBackslash(const std::string& text) {
  return !text.empty() && text.back() == '\\';
}

// "E:" for a drive text such as "e: [DATA]".
std::string DriveName(const std::string& driveText) {
  if (driveText.empty()) return ":";
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(driveText[0])))) +
         ":";
}

}  // namespace

void txtInstallPath_Change(app::FrmMain& form) {
  form.TargetPath = form.txtInstallPath.Text();
  // Only one trailing backslash goes: a second one stays.
  if (EndsWithBackslash(form.TargetPath)) form.TargetPath.pop_back();
  space::RefreshSpaceInfo(form);
}

void Dir1_Change(app::FrmMain& form) {
  const std::string text = host::JoinPath(form.Dir1.Path(), kSuggestedFolder);
  // Raises txtInstallPath_Change, which runs to its end before the focus moves.
  form.txtInstallPath.SetText(text);
  form.txtInstallPath.SetFocus();
  form.txtInstallPath.SetSelection(0, static_cast<int>(form.txtInstallPath.Text().size()));
}

void Drive1_Change(app::FrmMain& form) {
  // Letter, colon and, when the drive text carries a label, the space after them.
  form.Dir1.SetPath(form.Drive1.Drive().substr(0, 3));
}

void PickDrive(app::FrmMain& form, const std::string& driveText) {
  host::Host& host = form.host;
  host.ClearError();
  host.Continue([&] { form.Drive1.SetDrive(driveText); });
  const int number = host.ErrorNumber();
  if (number == 0) return;
  host.ShowMessage(
      "Drive " + DriveName(driveText) + " cannot be read. " + host::ErrorDescription(number) + ".",
      host::kExclamation);
  // The directory list never left its drive; the drive list follows it back there.
  form.Drive1.Restore(form.Dir1.Path());
  host.ClearError();
}

void OpenDirectory(app::FrmMain& form, const std::string& path) {
  host::Host& host = form.host;
  host.ClearError();
  host.Continue([&] { form.Dir1.SetPath(path); });
  const int number = host.ErrorNumber();
  if (number == 0) return;
  host.ShowMessage(
      "The folder " + path + " cannot be opened. " + host::ErrorDescription(number) + ".",
      host::kExclamation);
  host.ClearError();
}

}  // namespace destination
