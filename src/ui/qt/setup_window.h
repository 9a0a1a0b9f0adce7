// The setup's one window on screen: black, frameless, covering the screen, with picMain and its
// controls drawn from the window model. Observes the model's controls and draws only those that
// changed; implements the window services the logic calls, and passes every resize and every
// user input to the dispatcher. Owns the views and widgets; borrows the model and the
// dispatcher.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/window_services.h"
#include "ui/qt/control_views.h"

namespace ui {

class SetupWindow : public QWidget, public host::WindowServices, public host::ControlObserver {
  Q_OBJECT

 public:
  SetupWindow();
  ~SetupWindow() override;

  // Builds the views of the window model, observes its controls and routes their input to the
  // dispatcher. The host that the model uses must have this window as its window services.
  void Attach(app::FrmMain& form, host::Dispatcher& dispatcher);
  // Covers the screen and shows the window; its first resize event starts the setup.
  void Start();
  // Fixes the screen to the given rectangle instead of the primary screen's.
  void SetScreenGeometry(const QRect& geometry);
  // Draws the controls that changed since the last time; returns their widgets.
  std::vector<QWidget*> Sync();
  const ControlViews& Views() const { return *views_; }

  void ControlChanged(host::Control& control, unsigned aspects) override;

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
  // Runs the event through the dispatcher, then draws what changed and puts the keyboard focus
  // where the model has it.
  void Dispatch(std::function<void()> event);
  // Puts Qt's keyboard focus on the control that the model has it on, whether or not the
  // model's focus changed. Qt can move its focus without the model: a click on a control while
  // the window is not the active one gives that control Qt's focus with no focus-in event, and
  // the window hands the focus back to it when it becomes active again (once the drive list's
  // popup has closed, say). A drive picked there then sets the model's focus to the path box,
  // where the model already had it: nothing changed to draw, and the focus stayed on the list.
  void FollowModelFocus();
  // Runs the event through the dispatcher once control is back in the event loop.
  void DispatchLater(std::function<void()> event);
  QRect ScreenGeometry() const;
  void FollowScreen();

  app::FrmMain* form_ = nullptr;
  host::Dispatcher* dispatcher_ = nullptr;
  std::unique_ptr<ControlViews> views_;
  // The controls that changed since they were last drawn, with what changed.
  std::vector<std::pair<ControlView*, unsigned>> changed_;
  std::optional<QRect> fixedScreen_;
  bool exposed_ = false;  // shown since the last repaint: the whole window is painted
  bool unloading_ = false;
};

}  // namespace ui
