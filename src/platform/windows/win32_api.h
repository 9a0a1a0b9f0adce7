// The Windows API for the real machine: <windows.h> without the macros that would rename the
// platform's own operations (CopyFile, DeleteFile, RemoveDirectory and WriteProfileString are the
// interface's names; the system's functions are called by their ANSI names, CopyFileA and so on).
// Internal to the platform layer.
#pragma once

#include <windows.h>

#undef CopyFile
#undef DeleteFile
#undef RemoveDirectory
#undef WriteProfileString
