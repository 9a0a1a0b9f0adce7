/*
 * Puts the setup's frameless, black, full-screen window on screen and answers the window services
 * the logic calls. Attach builds the widgets and an input router that sends each user event
 * through Dispatch, which runs it on the dispatcher and then draws the widgets from the model with
 * Sync. Resizes and desktop closes go through DispatchLater, so they run only after Qt has
 * finished the current event.
 */
#include "ui/setup_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "ui/fonts.h"
#include "ui/form_sync.h"
#include "ui/identity.h"
#include "ui/input_router.h"
#include "ui/message_box.h"
#include "ui/pointer.h"

namespace ui {

SetupWindow::SetupWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("frmMain");
  setAccessibleName(kProductName);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setFont(WindowFont());
  // Connected before any Attach, so the primary screen's geometry is followed for the window's
  // whole life.
  FollowScreen();
}

SetupWindow::~SetupWindow() = default;

void SetupWindow::Attach(app::FrmMain& form, host::Dispatcher& dispatcher) {
  form_ = &form;
  dispatcher_ = &dispatcher;
  widgets_ = std::make_unique<ControlWidgets>(BuildControlWidgets(form, this));
  // The router shares the syncing_ flag, so it can tell when the widgets are being drawn from the
  // model.
  router_ = std::make_unique<InputRouter>(
      form, *widgets_, [this](std::function<void()> event) { Dispatch(std::move(event)); },
      syncing_);
  // Chains Qt's tab order along the model's, skipping controls that have no widget.
  QWidget* previous = nullptr;
  for (host::Control* control : form.TabOrder()) {
    QWidget* widget = widgets_->WidgetFor(control);
    if (!widget) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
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

void SetupWindow::Sync() {
  // Does nothing before Attach or while a sync is running, so a sync started from within drawing
  // never nests.
  if (!form_ || syncing_) return;
  syncing_ = true;
  SyncForm(*form_, *widgets_);
  syncing_ = false;
}

void SetupWindow::Dispatch(std::function<void()> event) {
  if (!dispatcher_) return;
  dispatcher_->Dispatch(std::move(event));
  // Once the dispatcher has ended, nothing is drawn again.
  if (!dispatcher_->Ended()) Sync();
}

void SetupWindow::DispatchLater(std::function<void()> event) {
  QMetaObject::invokeMethod(
      this, [this, event = std::move(event)]() mutable { Dispatch(std::move(event)); },
      Qt::QueuedConnection);
}

int SetupWindow::ShowMessage(const std::string& text, int flags, const std::string& title) {
  // Drawn first, so the message box opens over a window that shows the model as it now is.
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
}

void SetupWindow::Repaint() {
  Sync();
  repaint();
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
  // Set before close, so closeEvent accepts this close instead of turning it into an end of the
  // program.
  unloading_ = true;
  close();
  emit unloaded();
}

void SetupWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!form_) return;
  // The start-up sequence runs once the resize has been handled and the window is on screen,
  // so that its message boxes open above it.
  DispatchLater([this] { app::Form_Resize(*form_); });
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
  // Without a primary screen, the window takes a 640 by 480 rectangle at the origin.
  return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

void SetupWindow::FollowScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // A new screen resolution resizes the window, and the resize runs the start-up sequence.
  connect(screen, &QScreen::geometryChanged, this, [this] {
    // A rectangle fixed by SetScreenGeometry wins over the primary screen's.
    if (isVisible() && !fixedScreen_) setGeometry(ScreenGeometry());
  });
}

}  // namespace ui
