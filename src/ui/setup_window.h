// The setup's one window on screen: black, frameless, covering the screen, with picMain and its
// controls drawn from the window model. Implements the window services the logic calls, and
// passes every resize and every user input to the dispatcher. Owns the widgets; borrows the
// model and the dispatcher.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/window_services.h"
#include "ui/control_widgets.h"

namespace ui {

class InputRouter;

class SetupWindow : public QWidget, public host::WindowServices {
  Q_OBJECT

 public:
  SetupWindow();
  ~SetupWindow() override;

  // Builds the widgets of the window model and routes their input to the dispatcher. The
  // host that the model uses must have this window as its window services.
  void Attach(app::FrmMain& form, host::Dispatcher& dispatcher);
  // Covers the screen and shows the window; its first resize event starts the setup.
  void Start();
  // Fixes the screen to the given rectangle instead of the primary screen's.
  void SetScreenGeometry(const QRect& geometry);
  // Brings every widget in line with the window model.
  void Sync();
  const ControlWidgets& Widgets() const { return *widgets_; }

  int ShowMessage(const std::string& text, int flags, const std::string& title) override;
  void SetPointer(host::Pointer pointer) override;
  void ShowWindow() override;
  void Repaint() override;
  void BringToFront() override;
  host::ScreenSize Screen() override;
  void Unload() override;

 signals:
  // The window has been unloaded: the program's event loop should end.
  void unloaded();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Dispatch(std::function<void()> event);
  // Runs the event through the dispatcher once control is back in the event loop.
  void DispatchLater(std::function<void()> event);
  QRect ScreenGeometry() const;
  void FollowScreen();

  app::FrmMain* form_ = nullptr;
  host::Dispatcher* dispatcher_ = nullptr;
  std::unique_ptr<ControlWidgets> widgets_;
  std::unique_ptr<InputRouter> router_;
  std::optional<QRect> fixedScreen_;
  bool syncing_ = false;
  bool unloading_ = false;
};

}  // namespace ui
