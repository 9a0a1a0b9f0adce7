// Windows path syntax, without touching the disk: splitting a path into its drive and names,
// refusing names Windows refuses, resolving "." and ".." by name, and writing the result back in
// "C:\A\B" form. Internal to the platform layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace platform {

// A path as written: an optional drive letter, whether it starts at the root, and its names in
// order ("." and ".." kept, empty names dropped, trailing spaces and dots stripped).
struct ParsedPath {
  std::optional<char> drive;  // upper case
  bool rooted = false;
  std::vector<std::string> names;
};

// An absolute location on a drive: the letter and the names below its root.
struct WindowsLocation {
  char drive = 'C';
  std::vector<std::string> names;
};

// 52 for a name with < > : " | ? * or a control character, a device name (CON, PRN, AUX, NUL,
// COM1-COM9, LPT1-LPT9, also with an extension), or one made only of spaces and dots.
Status CheckName(const std::string& name);
bool IsDeviceName(const std::string& name);
// Whether a single name is one that Windows can hold and that names itself when read back as a
// path: no separator, nothing CheckName refuses, no trailing space or dot, not "." or "..". A host
// entry whose name is not one is invisible on the machine.
bool IsMachineName(const std::string& name);
// Windows drops trailing spaces and dots from each name ("A. " is "A"); "." and ".." stay.
std::string StripTrailingSpacesAndDots(const std::string& name);

// Splits a path. 52 for a refused name or a network path ("\\server\share"), 68 for a drive
// specifier that is not a letter.
Result<ParsedPath> ParseWindowsPath(const std::string& path);

// Applies names to a base directory: "." stays, ".." goes up but never above the root.
std::vector<std::string> ApplyNames(std::vector<std::string> base,
                                    const std::vector<std::string>& names);

// "C:\A\B", or "C:\" for the root.
std::string FormatWindowsPath(const WindowsLocation& location);

// The folder part of a full path: "C:\A\B.EXE" -> "C:\A", "C:\B.EXE" -> "C:\".
std::string ParentOfWindowsPath(const std::string& path);

bool IsPathSeparator(char c);

// dir + "\" + name, without doubling a separator that dir ends in.
std::string JoinWindowsPath(const std::string& dir, const std::string& name);

}  // namespace platform
