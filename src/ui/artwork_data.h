// The background picture and the icon that make_artwork paints at build time, embedded in the
// program as the bytes of a Windows bitmap and of an icon file.
#pragma once

#include <span>

namespace ui {

// picMain's picture: 611 x 386 pixels, 8 bits per pixel, 255 colours, uncompressed.
std::span<const unsigned char> BackgroundBitmap();
// The window's icon: 32 x 32 pixels, 16 colours.
std::span<const unsigned char> WindowIconFile();

}  // namespace ui
