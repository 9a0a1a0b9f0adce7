#include "removal/removal_sequence.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/paths.h"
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

// The payload's names in upper case, so that a name on disk matches in any letter case; a set,
// so that a folder of many files is matched in one pass.
using NameSet = std::unordered_set<std::string>;

NameSet UpperNames(const std::vector<std::string>& names) {
  NameSet upper;
  upper.reserve(names.size());
  for (const std::string& name : names) upper.insert(host::UpperCase(name));
  return upper;
}

bool IsPayloadName(const NameSet& payload, const std::string& name) {
  return payload.contains(host::UpperCase(name));
}

// The folder that the record names, as the removal lists it and deletes from: a full path
// ("C:\\GAMES"), or a bare drive ("C:"), which stands for that drive's root. A record that names
// no full path would be taken relative to the current directory, which is the setup's own: such a
// record is refused, and nothing is deleted.
std::string RecordedFolder(app::FrmMain& form) {
  const std::string& path = form.InstalledPath;
  if (!host::IsFullPath(path)) throw host::HostError{host::kPathNotFound, path};
  return host::FolderPath(path);
}

// The setup's own folder and its payload folder are never emptied, whatever name the record gives
// them (another drive letter, a link, another spelling): the folder as opened is compared with
// them by identity.
void RefuseDistribution(app::FrmMain& form, host::OpenedFolder& folder) {
  if (form.host.IsSameFolder(folder, form.SetupDir) ||
      form.host.IsSameFolder(folder, form.SourceDir)) {
    throw host::HostError{host::kPathFileAccess, folder.Path()};
  }
}

// Works through the names the file list took when its path was set, by index, and deletes each
// one that chosen picks: the entry that was listed, in the folder as it was opened, never a path
// parsed anew.
template <class Chosen>
void DeleteListedFiles(app::FrmMain& form, Chosen chosen) {
  const std::int32_t count = form.File1.ListCount();
  for (std::int32_t index = 0; index < count; ++index) {
    form.File1.listIndex = index;
    const std::string name = form.File1.FileName();
    if (!chosen(name)) continue;
    form.host.DeleteFile(form.File1.Folder(), name);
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
  const NameSet payload = UpperNames(form.PayloadNames);

  // One handler for the whole routine: the first failing step ends the removal with a warning.
  try {
    // The record and the shortcuts lie in the Windows directory; one that could not be told at
    // start-up would put them in whatever folder is current: nothing is deleted then.
    if (!host::IsFullPath(form.WindowsDir)) {
      throw host::HostError{host::kPathNotFound, form.WindowsDir};
    }
    const std::string folder = RecordedFolder(form);
    form.File1.SetPath(folder);
    RefuseDistribution(form, form.File1.Folder());
    // Only the files the install puts there: the user's own files (saved games, notes) stay.
    DeleteListedFiles(form, [&](const std::string& name) { return IsPayloadName(payload, name); });
    record::DeleteInstallRecord(form);

    if (!form.InstalledPath.empty() && form.InstalledPath.back() == '\\') {
      form.InstalledPath.pop_back();
    }
    // A folder that still holds anything stays, without a word; a drive's root always stays. The
    // file list lets go of it first: a folder held open is not removed.
    form.File1.Close();
    host::RemoveDirectoryA(host, host::FolderPath(form.InstalledPath));

    const std::string programFolder = install::ProgramFolderPath(form.WindowsDir);
    form.File1.SetPath(programFolder);
    DeleteListedFiles(form, IsShortcut);
    form.File1.Close();
    host::RemoveDirectoryA(host, programFolder);
    // The game is reported removed only once the deletions are on the disk.
    host.Flush({folder, form.WindowsDir});
  } catch (const host::HostError&) {
    host.ShowMessage(kNotRemoved, host::kExclamation + host::kOkOnly);
    host.EndProgram();
  }
}

}  // namespace removal
