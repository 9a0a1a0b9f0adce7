// The native Windows view over the real machine of the prefix it runs in: where the system's
// controls lie, that only what changed is drawn, the user's input on each control kind turned
// into model events, the system's message boxes and the pointer. Runs under Wine on a display
// (tests/wine/run_on_display.sh); the logic's handlers are not wired, each test sets the ones it
// watches.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "platform/windows/windows_machine.h"
#include "ui/win32/message_box.h"
#include "ui/win32/pointer.h"
#include "ui/win32/setup_window.h"

namespace {

class Win32View : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(machine, nullptr);
    window.Attach(form, dispatcher);
    window.Start();
    // picMain centred on the 1024 x 768 screen and shown, as the start-up leaves it.
    form.picMain.Move(206, 190);
    form.picMain.SetVisible(true);
    window.Sync();
    Pump();
  }

  // Lets every message posted so far run, as the message loop would.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) window.Deliver(message);
  }
  // Hands a key to the window as the message loop gets it from the system.
  void Key(HWND control, WPARAM key) {
    MSG message{control, WM_KEYDOWN, key, 1, 0, {}};
    window.Deliver(message);
    Pump();
  }
  HWND Of(host::Control& control) { return window.Views().ViewFor(&control)->Window(); }
  // A window's rectangle within picMain's window.
  RECT InPicture(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, Of(form.picMain), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  std::wstring Text(HWND control) {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    return text;
  }

  std::unique_ptr<platform::WindowsMachine> machine = platform::WindowsMachine::Open();
  ui::SetupWindow window;
  host::Host host{*machine, window};
  app::FrmMain form{host};
  host::Dispatcher dispatcher{host};
};

struct Placed {
  const char* name;
  host::Control& (*control)(app::FrmMain&);
  RECT rect;  // within picMain's window, inside its one-pixel border
  bool visible;
};

// The design's positions, one pixel further in for the picture box's border; the labels are
// sized to their text in MS Sans Serif 8 point.
const Placed kPlaced[] = {
    {"txtInfo",
     [](app::FrmMain& f) -> host::Control& { return f.txtInfo; },
     {129, 53, 322, 122},
     true},
    {"Drive1",
     [](app::FrmMain& f) -> host::Control& { return f.Drive1; },
     {131, 129, 322, 150},
     true},
    {"Dir1", [](app::FrmMain& f) -> host::Control& { return f.Dir1; }, {131, 157, 322, 253}, true},
    {"Label3(1)",
     [](app::FrmMain& f) -> host::Control& { return f.Label3[1]; },
     {347, 209, 424, 222},
     true},
    {"lblFreeSpaceRequired",
     [](app::FrmMain& f) -> host::Control& { return f.lblFreeSpaceRequired; },
     {349, 225, 358, 238},
     true},
    {"Label3(0)",
     [](app::FrmMain& f) -> host::Control& { return f.Label3[0]; },
     {347, 243, 424, 256},
     true},
    {"Label4",
     [](app::FrmMain& f) -> host::Control& { return f.Label4; },
     {131, 271, 206, 284},
     true},
    {"txtInstallPath",
     [](app::FrmMain& f) -> host::Control& { return f.txtInstallPath; },
     {131, 287, 322, 308},
     true},
    {"Label2",
     [](app::FrmMain& f) -> host::Control& { return f.Label2; },
     {347, 279, 391, 292},
     true},
    {"lblBar",
     [](app::FrmMain& f) -> host::Control& { return f.lblBar; },
     {353, 295, 354, 316},
     false},
    {"cmdUnin",
     [](app::FrmMain& f) -> host::Control& { return f.cmdUnin; },
     {129, 325, 209, 348},
     false},
    {"cmdContinue(0)",
     [](app::FrmMain& f) -> host::Control& { return f.cmdContinue[0]; },
     {241, 325, 321, 348},
     true},
    {"cmdExit",
     [](app::FrmMain& f) -> host::Control& { return f.cmdExit; },
     {495, 325, 575, 349},
     true},
};

TEST_F(Win32View, PlacesEveryControlWhereTheDesignPutsIt) {
  RECT picture;
  GetWindowRect(Of(form.picMain), &picture);
  EXPECT_EQ(picture.left, 206);
  EXPECT_EQ(picture.top, 190);
  EXPECT_EQ(picture.right - picture.left, 613);
  EXPECT_EQ(picture.bottom - picture.top, 388);
  for (const Placed& placed : kPlaced) {
    SCOPED_TRACE(placed.name);
    HWND control = Of(placed.control(form));
    const RECT rect = InPicture(control);
    EXPECT_EQ(rect.left, placed.rect.left);
    EXPECT_EQ(rect.top, placed.rect.top);
    EXPECT_EQ(rect.right, placed.rect.right);
    EXPECT_EQ(rect.bottom, placed.rect.bottom);
    EXPECT_EQ(IsWindowVisible(control) != FALSE, placed.visible);
  }
}

TEST_F(Win32View, DrawsOnlyTheControlsThatChanged) {
  form.Label2.SetCaption("Progress now:");
  std::vector<ui::ControlView*> drawn = window.Sync();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(&drawn[0]->Control(), &form.Label2);
  EXPECT_EQ(Text(Of(form.Label2)), L"Progress now:");
  // The auto-sized label follows its text.
  EXPECT_GT(InPicture(Of(form.Label2)).right - InPicture(Of(form.Label2)).left, 44);

  form.Label2.SetCaption("Progress now:");
  form.lblBar.SetWidth(1);
  EXPECT_TRUE(window.Sync().empty()) << "nothing changed, yet something was drawn";

  form.lblBar.SetWidth(41);
  form.lblBar.SetVisible(true);
  drawn = window.Sync();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(&drawn[0]->Control(), &form.lblBar);
  EXPECT_EQ(InPicture(Of(form.lblBar)).right - InPicture(Of(form.lblBar)).left, 41);
  EXPECT_TRUE(IsWindowVisible(Of(form.lblBar)));
}

struct Shown {
  const char* model;     // CP1252
  const wchar_t* shown;  // as the system holds it
};

TEST_F(Win32View, ShowsTheLogicsCodePageAsTheSystemsCharacters) {
  for (const Shown& text : {Shown{"C:\\Spiele\\K\xE4mpfer", L"C:\\Spiele\\K\u00E4mpfer"},
                            Shown{"\x80 99", L"\u20AC 99"}, Shown{"A\r\nB", L"A\r\nB"}}) {
    form.txtInfo.SetText(text.model);
    form.Label4.SetCaption(text.model);
    window.Sync();
    EXPECT_EQ(Text(Of(form.txtInfo)), text.shown);
    EXPECT_EQ(Text(Of(form.Label4)), text.shown);
  }
}

TEST_F(Win32View, TypingReachesTheModelAndRaisesItsChangeHandler) {
  int changes = 0;
  form.txtInstallPath.onChange = [&] { ++changes; };
  HWND box = Of(form.txtInstallPath);
  SetFocus(box);
  for (wchar_t c : std::wstring(L"D:\\Sp\u00E4t")) PostMessageW(box, WM_CHAR, c, 1);
  Pump();
  EXPECT_EQ(form.txtInstallPath.Text(), "D:\\Sp\xE4t");
  EXPECT_EQ(changes, 7);
  EXPECT_EQ(form.txtInstallPath.SelStart(), 7);
  EXPECT_EQ(form.txtInstallPath.SelLength(), 0);
  EXPECT_EQ(form.focus.Focused(), &form.txtInstallPath);

  // A selection the user makes reaches the model too.
  PostMessageW(box, WM_KEYDOWN, VK_HOME, 1);
  Pump();
  EXPECT_EQ(form.txtInstallPath.SelStart(), 0);
}

TEST_F(Win32View, AClickRunsTheButtonsClickOnceThroughTheDispatcher) {
  for (host::CommandButton* button : {&form.cmdContinue[0], &form.cmdExit}) {
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    SendMessageW(Of(*button), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 0) << "the click ran inside the button's own notification";
    Pump();
    EXPECT_EQ(clicks, 1) << button->Name();
  }
}

TEST_F(Win32View, TabAndShiftTabMoveTheFocusAlongTheTabOrder) {
  form.focus.Set(&form.txtInstallPath);
  window.Sync();
  // Forwards: the path box, the drive list, the directory list, txtInfo, Install, picMain,
  // Exit; Uninstall is hidden and passed over.
  const std::vector<host::Control*> forwards = {&form.Drive1,         &form.Dir1,    &form.txtInfo,
                                                &form.cmdContinue[0], &form.picMain, &form.cmdExit,
                                                &form.txtInstallPath};
  for (host::Control* next : forwards) {
    Key(GetFocus(), VK_TAB);
    EXPECT_EQ(form.focus.Focused(), next) << "expected " << next->Name();
    EXPECT_EQ(GetFocus(), Of(*next));
  }
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  Key(GetFocus(), VK_TAB);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(form.focus.Focused(), &form.cmdExit);
}

TEST_F(Win32View, TheListsPassTheUsersPickAndOpenToTheirControls) {
  std::vector<std::string> picked;
  std::vector<std::string> opened;
  form.Drive1.onPick = [&](const std::string& drive) { picked.push_back(drive); };
  form.Dir1.onOpen = [&](const std::string& path) { opened.push_back(path); };
  ASSERT_GE(form.Drive1.Entries().size(), 2u) << "the prefix has drives C: and Z:";
  form.Drive1.SetDrive("C:");
  form.Dir1.SetPath("C:\\");
  window.Sync();

  // The arrow key on the closed drive list picks the next drive.
  SetFocus(Of(form.Drive1));
  Key(Of(form.Drive1), VK_DOWN);
  EXPECT_EQ(picked, std::vector<std::string>{form.Drive1.Entries()[1]});

  // Enter and a double-click open the directory list's entry: the root, then the first folder.
  const std::vector<host::DirEntry>& entries = form.Dir1.Entries();
  ASSERT_GE(entries.size(), 2u);
  HWND dirs = Of(form.Dir1);
  SetFocus(dirs);
  Key(dirs, VK_RETURN);
  RECT row;
  SendMessageW(dirs, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  const LPARAM at = MAKELPARAM(row.left + 30, (row.top + row.bottom) / 2);
  SendMessageW(dirs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(dirs, WM_LBUTTONUP, 0, at);
  SendMessageW(dirs, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(dirs, WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(opened, (std::vector<std::string>{entries[0].path, entries[1].path}));
}

// What a timer does to the box that is up, tick by tick: close it from outside, press Escape,
// or press one of its buttons.
enum class Act { Close, Escape, Yes, No, Ok };

struct BoxCase {
  const char* name;
  int flags;
  std::vector<Act> acts;
  int answer;
};

BOOL CALLBACK FindBox(HWND window, LPARAM out) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(out) = window;
  return FALSE;
}

// The message box this thread shows, if one is up.
HWND OpenBox() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<Act> pendingActs;
std::wstring seenTitle;
std::wstring seenText;

void CALLBACK ActOnBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = OpenBox();
  if (!box || pendingActs.empty()) return;
  wchar_t text[256] = {};
  GetWindowTextW(box, text, 256);
  seenTitle = text;
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  seenText = text;
  const Act act = pendingActs.front();
  pendingActs.erase(pendingActs.begin());
  if (pendingActs.empty()) KillTimer(nullptr, timer);
  switch (act) {
    case Act::Close:
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case Act::Escape:
      // What the dialog makes of the Escape key.
      PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
      return;
    case Act::Yes:
      PostMessageW(box, WM_COMMAND, IDYES, 0);
      return;
    case Act::No:
      PostMessageW(box, WM_COMMAND, IDNO, 0);
      return;
    case Act::Ok:
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
  }
}

TEST_F(Win32View, MessageBoxesAnswerAsOnWindows) {
  const BoxCase cases[] = {
      {"Yes", host::kQuestion + host::kYesNo, {Act::Yes}, host::kAnswerYes},
      {"No", host::kQuestion + host::kYesNo, {Act::No}, host::kAnswerNo},
      {"Escape and closing leave a Yes/No box up",
       host::kQuestion + host::kYesNo,
       {Act::Escape, Act::Close, Act::Yes},
       host::kAnswerYes},
      {"OK", host::kInformation + host::kOkOnly, {Act::Ok}, host::kAnswerOk},
      {"Escape answers an OK box",
       host::kExclamation + host::kOkOnly,
       {Act::Escape},
       host::kAnswerOk},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    pendingActs = c.acts;
    seenTitle.clear();
    seenText.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, ActOnBox);
    const int answer = window.ShowMessage("Proceed ?\n\xC4nderung", c.flags,
                                          "Ferravin Vorns Setup for Windows 95");
    KillTimer(nullptr, timer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(pendingActs.empty()) << "the box went before all its acts";
    EXPECT_EQ(seenTitle, L"Ferravin Vorns Setup for Windows 95");
    EXPECT_EQ(seenText, L"Proceed ?\n\u00C4nderung");
    pendingActs.clear();
  }
}

TEST_F(Win32View, TheHourglassShowsAtOnceAndGoes) {
  window.SetPointer(host::Pointer::Hourglass);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  window.SetPointer(host::Pointer::Default);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
