/*
 * Builds the control font: the design family at its point size where the system has it, otherwise
 * a list of sans-serif fallbacks at a fixed pixel size. The window font is the same font in bold.
 */
#include "ui/qt/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {
namespace {

constexpr const char* kDesignFamily = "MS Sans Serif";
constexpr double kDesignPoints = 8.25;
// 8.25 points at 96 dots per inch.
constexpr int kDesignPixels = 11;

}  // namespace

QFont ControlFont() {
  if (QFontDatabase::families().contains(kDesignFamily)) {
    QFont font(kDesignFamily);
    font.setPointSizeF(kDesignPoints);
    font.setWeight(QFont::Normal);
    return font;
  }
  QFont font;
  font.setFamilies(
      {"Microsoft Sans Serif", "Arial", "Liberation Sans", "Nimbus Sans", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  // A pixel size, not points, keeps the fallback at the design's height whatever the screen's dots
  // per inch.
  font.setPixelSize(kDesignPixels);
  font.setWeight(QFont::Normal);
  return font;
}

QFont WindowFont() {
  QFont font = ControlFont();
  font.setBold(true);
  return font;
}

}  // namespace ui
