// The small pictures of the drive and directory lists: open and closed folders and a hard disk,
// painted once at run time.
#pragma once

#include <QIcon>

namespace ui {

QIcon OpenFolderIcon();
QIcon ClosedFolderIcon();
QIcon DriveIcon();

}  // namespace ui
