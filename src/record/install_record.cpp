#include "record/install_record.h"

#include <limits>

#include "host/paths.h"
#include "host/system_functions.h"

namespace record {

void ReadInstallRecord(app::FrmMain& form) {
  // The whole value: a recorded path cut short would point the removal at another folder.
  form.InstalledPath = host::GetPrivateProfileValue(form.host, kSection, kKey, "", kRecordFile);
  // An empty record leaves the button as it is: once shown, it stays shown.
  if (!form.InstalledPath.empty()) form.cmdUnin.SetVisible(true);
}

std::int16_t WriteInstallRecord(host::Host& host, const std::string& installPath) {
  return WriteSetting(host, kSection, kKey, installPath, kRecordFile);
}

void DeleteInstallRecord(app::FrmMain& form) {
  form.host.DeleteFile(host::JoinPath(form.WindowsDir, kRecordFile));
}

std::int16_t WriteSetting(host::Host& host, const std::string& section, const std::string& key,
                          const std::string& value, const std::string& file) {
  const std::int32_t result = host::WritePrivateProfileStringA(host, section, key, value, file);
  if (result == 0) return 0;
  // Nonzero stays nonzero in 16 bits.
  if (result < std::numeric_limits<std::int16_t>::min() ||
      result > std::numeric_limits<std::int16_t>::max()) {
    return 1;
  }
  return static_cast<std::int16_t>(result);
}

}  // namespace record
