/*
 * Paints the picture box: black over the whole widget, the base colour inside the border, and the
 * embedded bitmap, decoded once, drawn at the border's inner corner.
 */
#include "ui/qt/picture_box_widget.h"

#include <QImage>
#include <QPainter>

#include "ui/artwork_data.h"

namespace ui {

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : QWidget(parent) {
  // The paint covers every pixel, so Qt need not clear the widget first. Strong focus lets it take
  // the focus by tab and by click.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

const QPixmap& PictureBoxWidget::Picture() {
  static const QPixmap picture = [] {
    std::span<const unsigned char> file = BackgroundBitmap();
    return QPixmap::fromImage(QImage::fromData(file.data(), static_cast<int>(file.size()), "BMP"));
  }();
  return picture;
}

void PictureBoxWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The flat border: a plain line in the window frame colour, which is black.
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder),
                   palette().color(QPalette::Base));
  painter.drawPixmap(kBorder, kBorder, Picture());
}

}  // namespace ui
