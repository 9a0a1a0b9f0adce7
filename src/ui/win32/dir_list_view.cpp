/*
 * Shows a directory list model in an owner-drawn system list box and turns the user's opening of
 * an entry into a posted call to the model's Open. DrawOwn copies the model's entries into shown_
 * only when they differ and refills the box from them. DrawItem and OpenSelected read shown_ by
 * row number, so rows and entries must stay in step. Each row is painted in DrawItem when the
 * system asks for it, with its depth indent, folder icon and colours.
 */
#include "ui/win32/dir_list_view.h"

#include "ui/win32/list_icons.h"
#include "ui/win32/text_convert.h"

namespace ui {
namespace {

// The row height in pixels, set on the window at creation; it equals the 16-pixel list icon, so
// the icon fills the row.
constexpr int kItemHeight = 16;
constexpr int kIndent = 8;
constexpr int kIconGap = 4;

}  // namespace

DirListView::DirListView(host::DirListBox& dirs, HWND parent, int id, host::FocusState& focus,
                         Dispatch dispatch)
    : ControlView(dirs,
                  CreateControlWindow(L"LISTBOX",
                                      WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                                          LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                                      WS_EX_CLIENTEDGE, parent, id),
                  focus, std::move(dispatch)),
      dirs_(dirs) {
  SendMessageW(Window(), LB_SETITEMHEIGHT, 0, kItemHeight);
}

// A focus gain is reported to the base class; of the other notifications, only a double-click
// opens an entry.
void DirListView::Notified(int code) {
  if (code == LBN_SETFOCUS) {
    FocusGained();
    return;
  }
  if (code == LBN_DBLCLK) OpenSelected();
}

// Returning true for Enter means the setup window neither translates nor dispatches the key; every
// other key is left to the list box.
bool DirListView::KeyDown(WPARAM key) {
  if (key != VK_RETURN) return false;
  OpenSelected();
  return true;
}

void DirListView::OpenSelected() {
  const LRESULT row = SendMessageW(Window(), LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives -1 when nothing is selected; that row, and any row past shown_, opens
  // nothing.
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  // The path is copied, so the posted call does not depend on shown_, which a later DrawOwn may
  // replace before the call runs.
  const std::string path = shown_[static_cast<std::size_t>(row)].path;
  if (path.empty()) return;
  Post([this, path] { dirs_.Open(path); });
}

void DirListView::DrawOwn(unsigned aspects) {
  if (!(aspects & host::kEntries)) return;
  const std::vector<host::DirEntry>& entries = dirs_.Entries();
  // Unchanged entries leave the box alone, so a redraw does not clear the user's selection or
  // scroll position.
  if (entries == shown_) return;
  shown_ = entries;
  // Redrawing is switched off while the box is emptied and refilled; the box is then invalidated
  // once as a whole.
  SendMessageW(Window(), WM_SETREDRAW, FALSE, 0);
  SendMessageW(Window(), LB_RESETCONTENT, 0, 0);
  // If no entry is marked current, LB_SETCURSEL with -1 leaves no row selected.
  int current = -1;
  for (const host::DirEntry& entry : entries) {
    // The box has no LBS_SORT, so the returned row numbers follow the order of the entries.
    const LRESULT row = SendMessageW(Window(), LB_ADDSTRING, 0,
                                     reinterpret_cast<LPARAM>(ToWide(entry.caption).c_str()));
    if (entry.current) current = static_cast<int>(row);
  }
  SendMessageW(Window(), LB_SETCURSEL, static_cast<WPARAM>(current), 0);
  SendMessageW(Window(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Window(), nullptr, TRUE);
}

bool DirListView::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  // The whole row is first cleared in the model's background, so the strip left of the indent
  // never keeps an old highlight.
  HBRUSH plain = CreateSolidBrush(ColourOf(dirs_.background, COLOR_WINDOW));
  FillRect(dc, &area, plain);
  DeleteObject(plain);
  // Rows outside shown_ get only the background; for an empty box the item ID is -1, which as a
  // UINT is the largest value.
  if (item.itemID >= static_cast<UINT>(shown_.size())) return true;
  const host::DirEntry& entry = shown_[item.itemID];
  // The entry moves right by its depth; its highlight and focus frame go with it.
  area.left += entry.depth * kIndent;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (selected) FillRect(dc, &area, GetSysColorBrush(COLOR_HIGHLIGHT));
  const int height = static_cast<int>(area.bottom - area.top);
  // With a 16-pixel row and a 16-pixel icon, (16 - 16) / 2 puts the icon at the row's top.
  DrawFolderIcon(dc, area.left + 2, area.top + (height - kListIconSize) / 2, entry.open);
  RECT label = area;
  label.left += 2 + kListIconSize + kIconGap;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : ColourOf(dirs_.foreground, COLOR_WINDOWTEXT));
  const std::wstring caption = ToWide(entry.caption);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &label,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    DrawFocusRect(dc, &area);
  }
  return true;
}

}  // namespace ui
