#include "ui/win32/text_box_view.h"

#include <algorithm>

#include "ui/win32/text_convert.h"

namespace ui {
namespace {

constexpr unsigned kTextAspects = host::kText | host::kSelection | host::kFocus;

DWORD EditStyle(const host::TextBox& box) {
  // A multi-line box wraps its words and has no scroll bars; a single-line one scrolls sideways.
  if (box.multiLine) return WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  return WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
}

// The window units that the first `characters` characters of the model's text take.
int UnitsOf(const host::TextBox& box, int characters) {
  const int count = std::clamp(characters, 0, static_cast<int>(box.Text().size()));
  return static_cast<int>(ToWide(box.Text().substr(0, static_cast<std::size_t>(count))).size());
}

}  // namespace

TextBoxView::TextBoxView(host::TextBox& box, HWND parent, int id, host::FocusState& focus,
                         Dispatch dispatch)
    : ControlView(box, CreateControlWindow(L"EDIT", EditStyle(box), WS_EX_CLIENTEDGE, parent, id),
                  focus, std::move(dispatch)),
      box_(box) {
  // The text starts at the sunken border, as the design's boxes show it.
  SendMessageW(Window(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
}

void TextBoxView::Notified(int code) {
  if (code == EN_SETFOCUS) {
    FocusGained();
    return;
  }
  if (code != EN_CHANGE) return;
  const std::wstring text = TextOf(Window());
  const Span span = ModelSpan(text, WindowSpan());
  Post([this, text = ToCp1252(text), span] { box_.Edit(text, span.start, span.end - span.start); });
}

void TextBoxView::AfterInput() {
  // A box without the focus keeps the model's selection for when the focus comes back.
  if (GetFocus() != Window()) return;
  const Span span = ModelSpan(TextOf(Window()), WindowSpan());
  if (span == Span{box_.SelStart(), box_.SelStart() + box_.SelLength()}) return;
  Post([this, span] { box_.SetSelection(span.start, span.end - span.start); });
}

void TextBoxView::DrawOwn(unsigned aspects) {
  if (!(aspects & kTextAspects)) return;
  const std::wstring text = ToWide(box_.Text());
  if (TextOf(Window()) != text) SetWindowTextW(Window(), text.c_str());
  const int size = static_cast<int>(text.size());
  const Span wanted{std::min(UnitsOf(box_, box_.SelStart()), size),
                    std::min(UnitsOf(box_, box_.SelStart() + box_.SelLength()), size)};
  if (WindowSpan() != wanted) SendMessageW(Window(), EM_SETSEL, wanted.start, wanted.end);
}

TextBoxView::Span TextBoxView::WindowSpan() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(Window(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

TextBoxView::Span TextBoxView::ModelSpan(const std::wstring& text, Span span) const {
  const auto prefix = [&text](int units) {
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(units, 0)), text.size());
    return static_cast<int>(ToCp1252(text.substr(0, count)).size());
  };
  return {prefix(span.start), prefix(span.end)};
}

}  // namespace ui
