/*
 * FolderPath gives a bare drive its root backslash; JoinPath adds a separator unless the folder
 * already ends in one.
 */
#include "host/paths.h"

namespace host {

std::string FolderPath(const std::string& folder) {
  if (folder.size() == 2 && folder[1] == ':') return folder + "\\";
  return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

}  // namespace host
