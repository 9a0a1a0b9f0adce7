// The install record: "ferravin.ini" in the Windows directory, section "Settings", key
// "InstallPath". The one place that names the file, its section and its key: start-up reads it,
// the install writes it and the removal deletes it through the functions below.
#pragma once

#include <cstdint>
#include <string>

#include "app/frm_main.h"

namespace record {

// Without a directory, so that the profile functions use the Windows directory.
inline constexpr const char* kRecordFile = "ferravin.ini";
inline constexpr const char* kSection = "Settings";
inline constexpr const char* kKey = "InstallPath";

// Fills InstalledPath from the record and shows "Uninstall" when it names a folder.
void ReadInstallRecord(app::FrmMain& form);
// Records the install folder; nonzero on success, 0 on failure.
std::int16_t WriteInstallRecord(host::Host& host, const std::string& installPath);
// Deletes the record from the Windows directory; throws HostError when it cannot.
void DeleteInstallRecord(app::FrmMain& form);
// Writes one key; nonzero on success, 0 on failure.
std::int16_t WriteSetting(host::Host& host, const std::string& section, const std::string& key,
                          const std::string& value, const std::string& file);

}  // namespace record
