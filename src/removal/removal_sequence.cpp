#include "removal/removal_sequence.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/system_functions.h"
#include "host/text.h"
#include "install/shortcut_set.h"
#include "record/install_record.h"

namespace removal {
namespace {

constexpr const char* kRemoved = "Ferravin Vorns has been removed.";
constexpr const char* kNotRemoved =
    "Some components could not be removed. You will need to remove these manually.";

// The confirmation: a line feed, then a carriage return, between the two sentences.
std::string Prompt() {
  return std::string("This will remove Ferravin Vorns from your system.") + "\n" + "\r" +
         "Proceed ?";
}

// A shortcut is any name whose last three characters are LNK in some letter case; the dot
// before them is not required.
bool IsShortcut(const std::string& name) {
  if (name.size() < 3) return false;
  return host::UpperCase(name.substr(name.size() - 3)) == "LNK";
}

// The payload's names in upper case, so that a name on disk matches in any letter case.
std::vector<std::string> UpperNames(const std::vector<std::string>& names) {
  std::vector<std::string> upper;
  upper.reserve(names.size());
  for (const std::string& name : names) upper.push_back(host::UpperCase(name));
  return upper;
}

bool IsPayloadName(const std::vector<std::string>& payload, const std::string& name) {
  return std::find(payload.begin(), payload.end(), host::UpperCase(name)) != payload.end();
}

void DeleteFolderFiles(app::FrmMain& form, const std::string& folder,
                       const std::vector<std::string>& payload) {
  form.File1.SetPath(folder);
  const std::int16_t count = form.File1.ListCount();
  for (std::int16_t index = 0; index < count; ++index) {
    form.File1.listIndex = index;
    const std::string name = form.File1.FileName();
    // Only the files the install puts there: the user's own files (saved games, notes) stay.
    if (!IsPayloadName(payload, name)) continue;
    form.host.DeleteFile(folder + "\\" + name);
  }
}

void DeleteShortcuts(app::FrmMain& form, const std::string& folder) {
  form.File1.SetPath(folder);
  const std::int16_t count = form.File1.ListCount();
  for (std::int16_t index = 0; index < count; ++index) {
    form.File1.listIndex = index;
    const std::string name = form.File1.FileName();
    if (!IsShortcut(name)) continue;
    form.host.DeleteFile(folder + "\\" + name);
  }
}

}  // namespace

void cmdUnin_Click(app::FrmMain& form) {
  host::Host& host = form.host;
  if (host.ShowMessage(Prompt(), host::kQuestion + host::kYesNo) != host::kAnswerYes) {
    host.EndProgram();
  }
  RunRemoval(form);
  host.ShowMessage(kRemoved, host::kOkOnly);
  host.EndProgram();
}

void RunRemoval(app::FrmMain& form) {
  host::Host& host = form.host;
  // The payload's names, as start-up took them from the payload folder: the only names the
  // removal deletes from the recorded folder.
  const std::vector<std::string> payload = UpperNames(form.PayloadNames);

  // One handler for the whole routine: the first failing step ends the removal with a warning.
  try {
    DeleteFolderFiles(form, form.InstalledPath, payload);
    host.DeleteFile(form.WindowsDir + record::kRecordFile);

    if (!form.InstalledPath.empty() && form.InstalledPath.back() == '\\') {
      form.InstalledPath.pop_back();
    }
    // A folder that still holds anything stays, without a word.
    host::RemoveDirectoryA(host, form.InstalledPath);

    const std::string programFolder = install::ProgramFolderPath(form.WindowsDir);
    DeleteShortcuts(form, programFolder);
    host::RemoveDirectoryA(host, programFolder);
  } catch (const host::HostError&) {
    host.ShowMessage(kNotRemoved, host::kExclamation + host::kOkOnly);
    host.EndProgram();
  }
}

}  // namespace removal
