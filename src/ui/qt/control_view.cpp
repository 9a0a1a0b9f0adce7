/*
 * Base of the per-control views: the constructor names, fonts and hides the widget and makes the
 * view an event filter on it and, for a scroll area, on its viewport. Draw takes a bitmask of
 * aspects, lets the subclass draw its own part through DrawOwn, then applies geometry, visibility
 * and focus as the mask asks, all with the widget's signals blocked. A focus that the user gives
 * the widget, by a focus event with a user reason or by a press on a control that takes focus by
 * click, is posted as a change to the shared FocusState.
 */
#include "ui/qt/control_view.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QWidget>

#include "ui/qt/fonts.h"
#include "ui/qt/picture_box_widget.h"

namespace ui {
namespace {

bool ByUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

QColor ColourOf(std::uint32_t colour, QPalette::ColorRole systemRole) {
  if (colour == host::kSystemColour) return QApplication::palette().color(systemRole);
  return QColor::fromRgb(colour);
}

}  // namespace

ControlView::ControlView(host::Control& control, QWidget* widget, host::FocusState& focus,
                         Dispatch dispatch)
    : control_(control), widget_(widget), focus_(focus), dispatch_(std::move(dispatch)) {
  widget_->setObjectName(QString::fromStdString(ObjectName(control)));
  widget_->setFont(ControlFont());
  widget_->hide();
  widget_->installEventFilter(this);
  // A list or a multi-line box takes its clicks in its viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget_)) {
    viewport_ = area->viewport();
    viewport_->installEventFilter(this);
  }
}

void ControlView::Draw(unsigned aspects) {
  // The blocker covers DrawOwn as well, so nothing the subclass sets raises signals either.
  QSignalBlocker block(widget_);
  DrawOwn(aspects);
  if (aspects & host::kGeometry) {
    const QRect rect = PlacedRect();
    if (widget_->geometry() != rect) widget_->setGeometry(rect);
  }
  if ((aspects & host::kVisibility) &&
      widget_->isVisibleTo(widget_->parentWidget()) != control_.Visible()) {
    widget_->setVisible(control_.Visible());
  }
  // Focus is reapplied on a visibility change too, because ApplyFocus skips hidden widgets; a
  // control that has just become visible can only now take the focus.
  if (aspects & (host::kFocus | host::kVisibility)) ApplyFocus();
}

void ControlView::ApplyFocus() {
  // Only the view of the model's focused control acts; every other view returns here.
  if (focus_.Focused() != &control_) return;
  if (!widget_->isVisible() || !widget_->isEnabled()) return;
  if (widget_->window()->focusWidget() == widget_ && widget_->hasFocus()) return;
  // OtherFocusReason is not among the reasons ByUser accepts, so this move does not come back
  // through eventFilter as a user change.
  widget_->setFocus(Qt::OtherFocusReason);
}

QRect ControlView::PlacedRect() const {
  const host::Rect& r = control_.Bounds();
  if (control_.parent == nullptr) return {r.left, r.top, r.width, r.height};
  // Children of the picture box sit inside its border.
  return {r.left + PictureBoxWidget::kBorder, r.top + PictureBoxWidget::kBorder, r.width, r.height};
}

bool ControlView::eventFilter(QObject* watched, QEvent* event) {
  if (!ReachedByUser(watched, event)) return false;
  // No post when the model already has this control focused.
  if (focus_.Focused() == &control_) return false;
  Post([this] { focus_.Set(&control_); });
  return false;
}

bool ControlView::ReachedByUser(QObject* watched, QEvent* event) const {
  if (watched == widget_ && event->type() == QEvent::FocusIn) {
    return ByUser(static_cast<QFocusEvent*>(event)->reason());
  }
  // A click takes the focus to a control that takes it by click, also while the window is not
  // the active one (no window manager has activated it yet): then no focus event comes, and the
  // model must learn it from the click.
  if (event->type() != QEvent::MouseButtonPress) return false;
  // Presses on any object other than the widget or its viewport are ignored.
  if (watched != widget_ && !(viewport_ && watched == viewport_)) return false;
  // A press counts only when the widget takes focus by click and is enabled, matching when Qt
  // would focus it.
  return (widget_->focusPolicy() & Qt::ClickFocus) != 0 && widget_->isEnabled();
}

std::string ObjectName(const host::Control& control) {
  // A negative index marks a lone control, which keeps its bare name; an array element gets its
  // index in parentheses, as in "Label3(0)".
  if (control.Index() < 0) return control.Name();
  return control.Name() + "(" + std::to_string(control.Index()) + ")";
}

void ApplyColours(const host::Control& control, QWidget* widget, int backgroundRole,
                  int foregroundRole) {
  QPalette palette = widget->palette();
  palette.setColor(static_cast<QPalette::ColorRole>(backgroundRole),
                   ColourOf(control.background, QPalette::Base));
  palette.setColor(static_cast<QPalette::ColorRole>(foregroundRole),
                   ColourOf(control.foreground, QPalette::Text));
  // The palette is set only when a role changed, so repeated draws leave it alone.
  if (palette != widget->palette()) widget->setPalette(palette);
}

}  // namespace ui
