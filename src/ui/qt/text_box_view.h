// A text box on screen: a QLineEdit for a single-line box, a QPlainTextEdit for a multi-line one
// (which shows line breaks where the model holds CR LF). The user's typing and selecting reach
// the model through the dispatcher; the model's text and selection are drawn back.
#pragma once

#include <QString>
#include <string>

#include "ui/qt/control_view.h"

namespace ui {

// The box's text as its widget shows it, and back.
QString WidgetText(const host::TextBox& box, const std::string& text);
std::string ModelText(const host::TextBox& box, const QString& widgetText);

// Edit is QLineEdit or QPlainTextEdit.
template <class Edit>
class TextBoxView : public ControlView {
 public:
  TextBoxView(host::TextBox& box, QWidget* parent, host::FocusState& focus, Dispatch dispatch,
              const char* accessibleName);

 protected:
  void DrawOwn(unsigned aspects) override;

 private:
  // The user typed or moved the cursor: the model follows.
  void Edited();
  void Moved();

  host::TextBox& box_;
  Edit* edit_;
};

}  // namespace ui
