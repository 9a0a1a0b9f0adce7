// picMain on screen: the background picture inside a flat one-pixel border. The controls of the
// picture box are its children, placed inside the border.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

class PictureBoxWidget : public QWidget {
 public:
  static constexpr int kBorder = 1;

  explicit PictureBoxWidget(QWidget* parent);
  // The embedded background picture.
  static const QPixmap& Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
