// Who the program says it is: product name, version and icon, for the application object and
// the window. The same facts are embedded in the program file as its version record.
#pragma once

#include <QIcon>

class QApplication;

namespace ui {

inline constexpr const char* kProductName = "Ferravin Vorns Setup for Windows 95";
inline constexpr const char* kVersion = "1.00";

// The embedded icon, 32 x 32 with 16 colours.
QIcon WindowIcon();
// Names the application (its display name follows), gives its version and window icon.
void ApplyIdentity(QApplication& application);
// The version record embedded in the program file, as "key=value" lines.
const char* VersionRecord();

}  // namespace ui
