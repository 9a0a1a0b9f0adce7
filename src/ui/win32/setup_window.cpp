/*
 * Runs the program's full-screen popup window: it owns the control views, draws the controls the
 * model changed, queues events for the dispatcher and keeps the keyboard focus in step with the
 * model. Attach must come before Start, so the views exist when the first resize is dispatched.
 * Control changes collect in changed_ and are drawn by Sync after each dispatched event and before
 * a message box. Events from the windows are posted as kDispatchLater and run one at a time, with
 * the others waiting in later_.
 */
#include "ui/win32/setup_window.h"

#include "host/host.h"
#include "ui/win32/message_box.h"
#include "ui/win32/pointer.h"
#include "ui/win32/resources.h"
#include "ui/win32/text_convert.h"

namespace ui {
namespace {

constexpr const wchar_t* kClassName = L"FerravinVornsSetup";
// Posted to the window for an event that waits in the window's queue of later events.
constexpr UINT kDispatchLater = WM_APP + 1;
// The height of a row of the owner-drawn lists, until each list sets its own.
constexpr UINT kRowHeight = 16;

// The procedure is captured only on the first call, since the class is registered once per
// process.
void RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(FERRAVIN_ICON));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Wherever picMain does not cover the window, the black class brush shows.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

// Only keyboard and mouse messages count; after these, a view's AfterInput runs.
bool IsUserInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

SetupWindow::SetupWindow() {
  RegisterWindowClass(&SetupWindow::Procedure);
  const host::ScreenSize screen = Screen();
  // A popup window has no frame, no title bar and no control box.
  window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, ToWide(host::kApplicationTitle).c_str(),
                            WS_POPUP | WS_CLIPCHILDREN, 0, 0, screen.width, screen.height, nullptr,
                            nullptr, GetModuleHandleW(nullptr), this);
}

SetupWindow::~SetupWindow() {
  // Whatever the windows report while they go is no user input.
  unloaded_ = true;
  if (window_) DestroyWindow(window_);
}

void SetupWindow::Attach(app::FrmMain& form, host::Dispatcher& dispatcher) {
  form_ = &form;
  dispatcher_ = &dispatcher;
  // Views hand their events to DispatchLater, so each event runs from the message loop rather than
  // inside the window procedure that reported it.
  views_ = std::make_unique<ControlViews>(
      form, window_, *this,
      [this](std::function<void()> event) { DispatchLater(std::move(event)); });
  // The first drawing shows every aspect of every control; later ones only what changed.
  for (const auto& view : views_->All()) {
    // The window becomes every control's observer, so later model changes arrive in
    // ControlChanged.
    view->Control().SetObserver(this);
    changed_.emplace_back(view.get(), host::kEverything);
  }
  // Draws every control once, before the window is shown.
  Sync();
}

void SetupWindow::Start() {
  const host::ScreenSize screen = Screen();
  SetWindowPos(window_, HWND_TOP, 0, 0, screen.width, screen.height, SWP_SHOWWINDOW);
  // WM_SIZE from SetWindowPos may already have queued a Resize; Resized's size check keeps it to
  // one.
  Resized();
}

int SetupWindow::Run() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
  // After Unload the exit code is 0; otherwise it is the quit message's wParam.
  return unloaded_ ? 0 : static_cast<int>(message.wParam);
}

void SetupWindow::Deliver(const MSG& message) {
  // Keys taken for focus moves or by a view are neither translated nor dispatched, so no WM_CHAR
  // follows them.
  if (TakeKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  AfterInput(message);
}

std::vector<ControlView*> SetupWindow::Sync() {
  std::vector<ControlView*> drawn;
  // drawing_ is saved and restored, so a nested Sync leaves it set for the outer one; while it is
  // set, notifications caused by the drawing are not taken for user actions.
  const bool wasDrawing = drawing_;
  drawing_ = true;
  // A control changed by the drawing of another is drawn in the same pass.
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    // The loop uses an index and a copy because drawing may append to changed_ through
    // ControlChanged, and the append can reallocate the vector under a range-for or a reference.
    auto [view, aspects] = changed_[i];
    view->Draw(aspects);
    drawn.push_back(view);
  }
  changed_.clear();
  drawing_ = wasDrawing;
  return drawn;
}

void SetupWindow::ControlChanged(host::Control& control, unsigned aspects) {
  // A control that is already pending gets the new aspects merged in, so it is drawn once; text
  // and then entries, for example, give one Draw with both bits.
  for (auto& [view, pending] : changed_) {
    if (&view->Control() != &control) continue;
    pending |= aspects;
    return;
  }
  // Changes that come before Attach, or from a control without a view, are dropped.
  if (ControlView* view = views_ ? views_->ViewFor(&control) : nullptr) {
    changed_.emplace_back(view, aspects);
  }
}

int SetupWindow::ShowMessage(const std::string& text, int flags, const std::string& title) {
  // Pending changes are drawn first, so the box appears over the window's current state.
  Sync();
  return ShowMessageBox(window_, text, flags, title);
}

void SetupWindow::SetPointer(host::Pointer pointer) {
  SetProgramPointer(pointer);
}

void SetupWindow::ShowWindow() {
  if (IsWindowVisible(window_)) return;
  const host::ScreenSize screen = Screen();
  SetWindowPos(window_, HWND_TOP, 0, 0, screen.width, screen.height, SWP_SHOWWINDOW);
  // exposed_ makes the next Repaint redraw the whole window instead of only the changed controls.
  exposed_ = true;
}

void SetupWindow::Repaint() {
  const std::vector<ControlView*> drawn = Sync();
  if (exposed_) {
    exposed_ = false;
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return;
  }
  // Only what changed is painted, and what it uncovered.
  for (ControlView* view : drawn) {
    if (IsWindowVisible(view->Window())) {
      RedrawWindow(view->Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  }
  // RDW_UPDATENOW paints the invalidated parts at once instead of waiting for WM_PAINT from the
  // message loop, which does not run during the copy.
  RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void SetupWindow::BringToFront() {
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
}

host::ScreenSize SetupWindow::Screen() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void SetupWindow::Unload() {
  unloaded_ = true;
  ::ShowWindow(window_, SW_HIDE);
  // WM_QUIT ends Run's loop, and unloaded_ makes its result 0.
  PostQuitMessage(0);
}

bool SetupWindow::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Once unloaded, the model may be gone before the windows: the system draws them alone.
  if (!views_ || unloaded_) return false;
  switch (message) {
    case WM_COMMAND: {
      ControlView* view = views_->ViewFor(reinterpret_cast<HWND>(lParam));
      if (!view) return false;
      // Notifications raised while Sync draws come from the views' own updates, not from the user,
      // and are ignored.
      if (!drawing_) view->Notified(HIWORD(wParam));
      result = 0;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      ControlView* view = views_->ViewFor(item->hwndItem);
      if (!view || !view->DrawItem(*item)) return false;
      result = TRUE;
      return true;
    }
    case WM_MEASUREITEM:
      // Only the owner-drawn lists send this, at creation; each list then sets its own height.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight;
      result = TRUE;
      return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
      ControlView* view = views_->ViewFor(reinterpret_cast<HWND>(lParam));
      if (!view) return false;
      // The value returned is used as the brush for the control's background, as WM_CTLCOLOR*
      // messages require.
      result = reinterpret_cast<LRESULT>(view->Colours(reinterpret_cast<HDC>(wParam)));
      return true;
    }
    default:
      return false;
  }
}

void SetupWindow::PictureFocused() {
  if (drawing_ || unloaded_ || !views_) return;
  // picMain's view is the front of the list.
  views_->All().front()->FocusGained();
}

LRESULT CALLBACK SetupWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE arrives before CreateWindowExW returns, so window_ is set here for the messages
  // sent during creation.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* created = static_cast<SetupWindow*>(create->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<SetupWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE find no pointer and get the default handling.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT SetupWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kDispatchLater:
      // An event that came while another ran waits for it; the end of that one posts again.
      if (dispatching_ || later_.empty()) return 0;
      {
        std::function<void()> event = std::move(later_.front());
        later_.pop_front();
        Dispatch(std::move(event));
      }
      return 0;
    case WM_SIZE:
      Resized();
      return 0;
    case WM_DISPLAYCHANGE:
      // A new screen resolution resizes the window, and the resize runs the start-up sequence.
      SetWindowPos(window_, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    case WM_CLOSE:
      if (!form_ || unloaded_) break;
      // Closed from outside (the desktop): the program ends as "Exit" would end it.
      DispatchLater([this] { form_->host.EndProgram(); });
      return 0;
    case WM_SETCURSOR:
      if (ShowHourglass()) return TRUE;
      break;
    case WM_ACTIVATE: {
      // The default handling runs first, so the model's focus replaces wherever the system put the
      // focus on activation.
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE) FollowModelFocus();
      return result;
    }
    case WM_SETFOCUS:
      FollowModelFocus();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

bool SetupWindow::TakeKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !views_ || unloaded_) return false;
  // Keys for other windows, such as a message box, are left to the system.
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  if (message.wParam == VK_TAB) {
    // Ctrl+Tab and Alt+Tab are not focus moves.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    MoveFocus(GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  ControlView* view = views_->ViewFor(message.hwnd);
  return view && view->KeyDown(message.wParam);
}

void SetupWindow::AfterInput(const MSG& message) {
  if (!views_ || unloaded_ || !IsUserInput(message.message)) return;
  if (ControlView* view = views_->ViewFor(message.hwnd)) view->AfterInput();
}

void SetupWindow::MoveFocus(bool back) {
  const std::vector<host::Control*> order = form_->TabOrder();
  const int count = static_cast<int>(order.size());
  if (count == 0) return;
  int at = -1;
  if (ControlView* focused = views_->ViewFor(GetFocus())) {
    for (int i = 0; i < count; ++i) {
      if (order[static_cast<std::size_t>(i)] == &focused->Control()) at = i;
    }
  }
  // With no focused control in the order, the search starts at an end: forward, the first
  // candidate is index 0; back, it is count - 1.
  if (at < 0) at = back ? 0 : count - 1;
  for (int step = 1; step <= count; ++step) {
    // The double modulo keeps a backward step in range: with count 5 and at 0, (0 - 1) % 5 is -1
    // in C++, and (-1 + 5) % 5 gives 4.
    const int next = ((at + (back ? -step : step)) % count + count) % count;
    ControlView* view = views_->ViewFor(order[static_cast<std::size_t>(next)]);
    // Controls that are hidden, disabled or without a view are skipped; if none qualifies after
    // count steps, the focus stays where it is.
    if (!view || !IsWindowVisible(view->Window()) || !IsWindowEnabled(view->Window())) continue;
    // The control's own focus notification tells the model.
    SetFocus(view->Window());
    return;
  }
}

void SetupWindow::Resized() {
  if (!form_ || unloaded_) return;
  RECT client{};
  GetClientRect(window_, &client);
  const SIZE size{client.right - client.left, client.bottom - client.top};
  // The same size twice, as after both Start and WM_SIZE, queues only one Resize.
  if (size.cx == resizedTo_.cx && size.cy == resizedTo_.cy) return;
  resizedTo_ = size;
  DispatchLater([this] { form_->Resize(); });
}

void SetupWindow::Dispatch(std::function<void()> event) {
  if (!dispatcher_) return;
  // While dispatching_ is set, a kDispatchLater message that arrives, for example from a message
  // box's own loop, leaves its event waiting; this method posts again afterwards.
  dispatching_ = true;
  dispatcher_->Dispatch(std::move(event));
  dispatching_ = false;
  // If the event ended the program, nothing more is drawn or focused.
  if (dispatcher_->Ended()) return;
  Sync();
  FollowModelFocus();
  // Each posted message runs one event, so the queue keeps posting until it is empty.
  if (!later_.empty()) PostMessageW(window_, kDispatchLater, 0, 0);
}

void SetupWindow::DispatchLater(std::function<void()> event) {
  // After Unload, no new events are queued.
  if (unloaded_) return;
  later_.push_back(std::move(event));
  PostMessageW(window_, kDispatchLater, 0, 0);
}

void SetupWindow::FollowModelFocus() {
  if (!views_ || !form_ || unloaded_) return;
  // The focus moves only inside the active window: setting it would otherwise pull the window
  // over the one the user works in.
  if (GetActiveWindow() != window_) return;
  if (ControlView* view = views_->ViewFor(form_->focus.Focused())) view->ApplyFocus();
}

}  // namespace ui
