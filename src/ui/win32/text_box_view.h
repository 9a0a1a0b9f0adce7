// A text box on screen: a system EDIT control, single-line or multi-line (which holds line breaks
// as CR LF, as the model does). The user's typing and selecting reach the model through the
// dispatcher; the model's text and selection are drawn back.
#pragma once

#include "ui/win32/control_view.h"

namespace ui {

class TextBoxView : public ControlView {
 public:
  TextBoxView(host::TextBox& box, HWND parent, int id, host::FocusState& focus, Dispatch dispatch);

  void Notified(int code) override;
  // The user may have moved the cursor or the selection: the model follows.
  void AfterInput() override;

 protected:
  void DrawOwn(unsigned aspects) override;

 private:
  // A selection as start and end, in the window's characters or in the model's.
  struct Span {
    int start = 0;
    int end = 0;
    bool operator==(const Span&) const = default;
  };
  Span WindowSpan() const;
  // The window's span in the model's characters, for the window's text.
  Span ModelSpan(const std::wstring& text, Span span) const;

  host::TextBox& box_;
};

}  // namespace ui
