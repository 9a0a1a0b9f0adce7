// How the setup names a folder and a file in it. A folder that files are written to or deleted
// from is always named from its drive's root: a bare drive "X:" is that drive's root "X:\", never
// the drive's current directory, so the current folder never decides where a file lands.
#pragma once

#include <string>

namespace host {

// The folder as files are written to and deleted from it: "X:" becomes "X:\"; any other path
// stays as it is.
std::string FolderPath(const std::string& folder);

// folder + "\" + name, without doubling the backslash that a root ("C:\") ends in.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace host
