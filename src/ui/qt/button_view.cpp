#include "ui/qt/button_view.h"

#include <QPushButton>

#include "ui/qt/text_convert.h"

namespace ui {

ButtonView::ButtonView(host::CommandButton& button, QWidget* parent, host::FocusState& focus,
                       Dispatch dispatch)
    : ControlView(button, new QPushButton(parent), focus, std::move(dispatch)) {
  auto* widget = static_cast<QPushButton*>(Widget());
  // The caption never changes: it is drawn once.
  widget->setText(ToQString(button.Caption()));
  widget->setAccessibleName(widget->text());
  // No button is a default button: Enter and Escape mean nothing to the window.
  widget->setAutoDefault(false);
  widget->setDefault(false);
  connect(widget, &QPushButton::clicked, this,
          [this, &button] { Post([&button] { button.Click(); }); });
}

}  // namespace ui
