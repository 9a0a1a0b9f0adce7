#include "ui/win32/fonts.h"

namespace ui {
namespace {

// 8.25 points as hundredths, and the hundredths of a point in an inch.
constexpr int kDesignCentipoints = 825;
constexpr int kCentipointsPerInch = 7200;

}  // namespace

HFONT ControlFont() {
  static const HFONT font = [] {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A negative height asks for the character height, as a point size gives it.
    const int height = -MulDiv(kDesignCentipoints, dpi, kCentipointsPerInch);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  }();
  return font;
}

}  // namespace ui
