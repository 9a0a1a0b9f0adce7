#include "ui/qt/setup_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "ui/qt/fonts.h"
#include "ui/qt/identity.h"
#include "ui/qt/message_box.h"
#include "ui/qt/pointer.h"

namespace ui {

SetupWindow::SetupWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("frmMain");
  setAccessibleName(kProductName);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFont(WindowFont());
  FollowScreen();
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::Attach(app::FrmMain& form, host::Dispatcher& dispatcher) {
  form_ = &form;
  dispatcher_ = &dispatcher;
  views_ = std::make_unique<ControlViews>(
      form, this, [this](std::function<void()> event) { Dispatch(std::move(event)); });
  QWidget* previous = nullptr;
  for (host::Control* control : form.TabOrder()) {
    QWidget* widget = views_->WidgetFor(control);
    if (!widget) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  // The first drawing shows every aspect of every control; later ones only what changed.
  for (const auto& view : views_->All()) {
    view->Control().SetObserver(this);
    changed_.emplace_back(view.get(), host::kEverything);
  }
  Sync();
}

void SetupWindow::Start() {
  setGeometry(ScreenGeometry());
  show();
}

void SetupWindow::SetScreenGeometry(const QRect& geometry) {
  fixedScreen_ = geometry;
  if (isVisible()) setGeometry(geometry);
}

void SetupWindow::ControlChanged(host::Control& control, unsigned aspects) {
  for (auto& [view, pending] : changed_) {
    if (&view->Control() != &control) continue;
    pending |= aspects;
    return;
  }
  if (ControlView* view = views_ ? views_->ViewFor(&control) : nullptr) {
    changed_.emplace_back(view, aspects);
  }
}

std::vector<QWidget*> SetupWindow::Sync() {
  std::vector<QWidget*> drawn;
  // Drawing raises no input, so nothing can be added while the list is worked through; a
  // control changed by the drawing of another is drawn in the same pass.
  for (std::size_t i = 0; i < changed_.size(); ++i) {
    auto [view, aspects] = changed_[i];
    view->Draw(aspects);
    drawn.push_back(view->Widget());
  }
  changed_.clear();
  return drawn;
}

void SetupWindow::Dispatch(std::function<void()> event) {
  if (!dispatcher_) return;
  dispatcher_->Dispatch(std::move(event));
  if (dispatcher_->Ended()) return;
  Sync();
  FollowModelFocus();
}

void SetupWindow::FollowModelFocus() {
  if (ControlView* view = views_->ViewFor(form_->focus.Focused())) view->ApplyFocus();
}

void SetupWindow::DispatchLater(std::function<void()> event) {
  QMetaObject::invokeMethod(
      this, [this, event = std::move(event)]() mutable { Dispatch(std::move(event)); },
      Qt::QueuedConnection);
}

int SetupWindow::ShowMessage(const std::string& text, int flags, const std::string& title) {
  Sync();
  return ShowMessageBox(this, text, flags, title);
}

void SetupWindow::SetPointer(host::Pointer pointer) {
  SetApplicationPointer(pointer);
}

void SetupWindow::ShowWindow() {
  if (isVisible()) return;
  setGeometry(ScreenGeometry());
  show();
  exposed_ = true;
}

void SetupWindow::Repaint() {
  const std::vector<QWidget*> drawn = Sync();
  if (exposed_) {
    exposed_ = false;
    repaint();
    return;
  }
  // Only what changed is painted: an update that changes nothing costs nothing.
  for (QWidget* widget : drawn) {
    if (widget->isVisible()) widget->repaint();
  }
}

void SetupWindow::BringToFront() {
  raise();
  activateWindow();
}

host::ScreenSize SetupWindow::Screen() {
  QRect screen = ScreenGeometry();
  return {screen.width(), screen.height()};
}

void SetupWindow::Unload() {
  unloading_ = true;
  close();
  emit unloaded();
}

void SetupWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!form_) return;
  // The start-up sequence runs once the resize has been handled and the window is on screen,
  // so that its message boxes open above it.
  DispatchLater([this] { form_->Resize(); });
}

void SetupWindow::closeEvent(QCloseEvent* event) {
  if (unloading_ || !form_) {
    event->accept();
    return;
  }
  // Closed from outside (the desktop): the program ends as "Exit" would end it.
  event->ignore();
  DispatchLater([this] { form_->host.EndProgram(); });
}

QRect SetupWindow::ScreenGeometry() const {
  if (fixedScreen_) return *fixedScreen_;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

void SetupWindow::FollowScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // A new screen resolution resizes the window, and the resize runs the start-up sequence.
  connect(screen, &QScreen::geometryChanged, this, [this] {
    if (isVisible() && !fixedScreen_) setGeometry(ScreenGeometry());
  });
}

}  // namespace ui
