/*
 * Paints the three 16-pixel list icons on transparent pixmaps. Each public function builds its
 * icon in a function-local static on the first call and returns copies of it afterwards. Both
 * folders share a shaded back and tab and differ only in their front.
 */
#include "ui/qt/list_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

constexpr int kSize = 16;
const QColor kOutline(0x6B, 0x55, 0x10);
const QColor kFolder(0xF3, 0xD2, 0x6A);
const QColor kFolderShade(0xD9, 0xAE, 0x3C);

QPixmap Blank() {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QIcon PaintFolder(bool open) {
  QPixmap pixmap = Blank();
  QPainter p(&pixmap);
  // With antialiasing off, the outlines stay on whole pixels at this small size.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(kOutline);
  // The tab and the back of the folder.
  p.setBrush(kFolderShade);
  p.drawPolygon(QPolygon({{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}}));
  if (!open) {
    p.setBrush(kFolder);
    p.drawRect(1, 5, 12, 8);
    return QIcon(pixmap);
  }
  // The front flap, folded down and forwards.
  p.setBrush(kFolder);
  // The open front is wider at its top edge than at its bottom, so it reads as a flap tipped
  // forwards.
  p.drawPolygon(QPolygon({{3, 7}, {15, 7}, {13, 13}, {1, 13}}));
  return QIcon(pixmap);
}

}  // namespace

QIcon OpenFolderIcon() {
  static const QIcon icon = PaintFolder(true);
  return icon;
}

QIcon ClosedFolderIcon() {
  static const QIcon icon = PaintFolder(false);
  return icon;
}

QIcon DriveIcon() {
  static const QIcon icon = [] {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    p.drawRect(1, 5, 13, 6);
    p.fillRect(2, 9, 11, 1, QColor(0x90, 0x90, 0x90));
    p.fillRect(11, 7, 2, 1, QColor(0x20, 0xB0, 0x30));
    return QIcon(pixmap);
  }();
  return icon;
}

}  // namespace ui
