#include "ui/win32/label_view.h"

#include "ui/win32/text_convert.h"

namespace ui {

LabelView::LabelView(host::Label& label, HWND parent, int id, host::FocusState& focus,
                     Dispatch dispatch)
    // SS_NOPREFIX: an ampersand in a caption is shown, not taken for a mnemonic.
    : ControlView(
          label,
          CreateControlWindow(L"STATIC", (label.alignRight ? SS_RIGHT : SS_LEFT) | SS_NOPREFIX, 0,
                              parent, id),
          focus, std::move(dispatch)),
      label_(label) {}

void LabelView::DrawOwn(unsigned aspects) {
  if (!(aspects & host::kText)) return;
  const std::wstring text = ToWide(label_.Caption());
  if (TextOf(Window()) != text) SetWindowTextW(Window(), text.c_str());
  // An auto-sized label's width follows its text.
  if (label_.autoSize) {
    const host::Rect rect = PlacedRect();
    MoveWindow(Window(), rect.left, rect.top, rect.width, rect.height, TRUE);
  }
}

host::Rect LabelView::PlacedRect() const {
  host::Rect rect = ControlView::PlacedRect();
  if (label_.autoSize) rect.width = TextWidth(ToWide(label_.Caption()));
  return rect;
}

}  // namespace ui
