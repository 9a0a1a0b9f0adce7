#include "ui/win32/drive_list_view.h"

#include "ui/win32/list_icons.h"
#include "ui/win32/text_convert.h"

namespace ui {
namespace {

constexpr int kItemHeight = 16;
// How many drives the open list shows before it scrolls.
constexpr int kDroppedRows = 8;
constexpr int kIconGap = 4;

}  // namespace

DriveListView::DriveListView(host::DriveListBox& drives, HWND parent, int id,
                             host::FocusState& focus, Dispatch dispatch)
    : ControlView(drives,
                  CreateControlWindow(L"COMBOBOX",
                                      WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                                          CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                      0, parent, id),
                  focus, std::move(dispatch)),
      drives_(drives) {
  SendMessageW(Window(), CB_SETITEMHEIGHT, 0, kItemHeight);
  // The closed list is as high as the design has it: its selection field is what the border
  // leaves of that height.
  const int wanted = drives.Bounds().height;
  SendMessageW(Window(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - 6);
  RECT closed{};
  GetWindowRect(Window(), &closed);
  const int border = static_cast<int>(closed.bottom - closed.top) - (wanted - 6);
  if (border > 0 && border != 6) {
    SendMessageW(Window(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - border);
  }
}

void DriveListView::Notified(int code) {
  switch (code) {
    case CBN_SETFOCUS:
      FocusGained();
      return;
    case CBN_DROPDOWN:
      // Opening the list begins a new choice.
      picked_.clear();
      return;
    case CBN_SELENDOK:
      // The user chose an entry, by the pointer or a key: that is a pick even when the entry is
      // the one shown.
      Pick(SelectedEntry());
      return;
    case CBN_SELCHANGE:
      // While the list is open, moving through it is no pick yet; with the list closed, the
      // arrow keys pick the drive they move to.
      if (SendMessageW(Window(), CB_GETDROPPEDSTATE, 0, 0)) return;
      Pick(SelectedEntry());
      return;
    default:
      return;
  }
}

void DriveListView::Pick(const std::string& entry) {
  // One choice of the user's raises both notifications, in an order that depends on the system
  // and on how the entry was chosen: the entry is picked once until the list is drawn again.
  if (entry.empty() || entry == picked_) return;
  picked_ = entry;
  Post([this, entry] { drives_.Pick(entry); });
}

std::string DriveListView::SelectedEntry() const {
  const LRESULT index = SendMessageW(Window(), CB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= shown_.size()) return {};
  return shown_[static_cast<std::size_t>(index)];
}

void DriveListView::DrawOwn(unsigned aspects) {
  if (!(aspects & host::kEntries)) return;
  picked_.clear();
  const std::vector<std::string>& entries = drives_.Entries();
  if (entries != shown_) {
    shown_ = entries;
    SendMessageW(Window(), CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
      SendMessageW(Window(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(entry).c_str()));
    }
  }
  int index = -1;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    if (shown_[i] == drives_.Drive()) index = static_cast<int>(i);
  }
  if (SendMessageW(Window(), CB_GETCURSEL, 0, 0) != index) {
    SendMessageW(Window(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

host::Rect DriveListView::PlacedRect() const {
  // The height a drop-down list is given holds its open list too.
  host::Rect rect = ControlView::PlacedRect();
  rect.height += kDroppedRows * kItemHeight + 2;
  return rect;
}

bool DriveListView::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& area = item.rcItem;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const COLORREF back =
      selected ? GetSysColor(COLOR_HIGHLIGHT) : ColourOf(drives_.background, COLOR_WINDOW);
  const COLORREF text =
      selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColourOf(drives_.foreground, COLOR_WINDOWTEXT);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  if (item.itemID == static_cast<UINT>(-1) || item.itemID >= static_cast<UINT>(shown_.size())) {
    return true;
  }
  const int height = static_cast<int>(area.bottom - area.top);
  DrawDriveIcon(dc, area.left + 2, area.top + (height - kListIconSize) / 2);
  RECT label = area;
  label.left += 2 + kListIconSize + kIconGap;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  const std::wstring caption = ToWide(shown_[item.itemID]);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &label,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    DrawFocusRect(dc, &area);
  }
  return true;
}

}  // namespace ui
