// The small pictures of the drive and directory lists, 16 x 16 pixels: open and closed folders
// and a hard disk, drawn with GDI where the list draws its item.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr int kListIconSize = 16;

void DrawFolderIcon(HDC dc, int left, int top, bool open);
void DrawDriveIcon(HDC dc, int left, int top);

}  // namespace ui
