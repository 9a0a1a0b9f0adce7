#include "ui/qt/label_view.h"

#include <QLabel>

#include "ui/qt/text_convert.h"

namespace ui {

LabelView::LabelView(host::Label& label, QWidget* parent, host::FocusState& focus,
                     Dispatch dispatch, const char* accessibleName)
    : ControlView(label, new QLabel(parent), focus, std::move(dispatch)),
      label_(label),
      widget_(static_cast<QLabel*>(Widget())) {
  if (accessibleName) widget_->setAccessibleName(QString::fromUtf8(accessibleName));
  widget_->setTextFormat(Qt::PlainText);
  widget_->setAlignment((label.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  widget_->setMargin(0);
  widget_->setIndent(0);
  widget_->setAutoFillBackground(true);
  ApplyColours(label, widget_, QPalette::Window, QPalette::WindowText);
}

void LabelView::DrawOwn(unsigned aspects) {
  if (!(aspects & host::kText)) return;
  const QString text = ToQString(label_.Caption());
  if (widget_->text() != text) widget_->setText(text);
  // A label named for what it shows (a figure) still lets a reader read the figure: screen
  // readers take a label's name as its text, so the text goes into the description as well.
  if (!widget_->accessibleName().isEmpty() && widget_->accessibleDescription() != text) {
    widget_->setAccessibleDescription(text);
  }
  // An auto-sized label's width follows its text.
  if (label_.autoSize) {
    const QRect rect = PlacedRect();
    if (widget_->geometry() != rect) widget_->setGeometry(rect);
  }
}

QRect LabelView::PlacedRect() const {
  QRect rect = ControlView::PlacedRect();
  if (label_.autoSize) rect.setWidth(widget_->fontMetrics().horizontalAdvance(widget_->text()));
  return rect;
}

}  // namespace ui
