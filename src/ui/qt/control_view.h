// The base of the view's adapters: one adapter per control of the window model, which draws the
// control on its widget and turns the user's input on that widget into model events, each run
// through the dispatcher. Draws only what it is told changed. Owned by the window; the widget
// belongs to the Qt widget tree.
#pragma once

#include <QObject>
#include <QRect>
#include <functional>
#include <string>

#include "host/controls.h"

class QWidget;

namespace ui {

class ControlView : public QObject {
 public:
  using Dispatch = std::function<void(std::function<void()>)>;

  ControlView(host::Control& control, QWidget* widget, host::FocusState& focus, Dispatch dispatch);

  host::Control& Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // Brings the widget in line with the aspects of the control that changed. Raises no input.
  void Draw(unsigned aspects);
  // Gives the widget the keyboard focus when the model's focus is on its control and the widget
  // can take it; leaves it alone otherwise. Raises no input.
  void ApplyFocus();

 protected:
  // The kind's own aspects (texts, selections, entries); the base places, shows and focuses.
  virtual void DrawOwn(unsigned /*aspects*/) {}
  // Where the widget goes: the control's rectangle, inside picMain's border for its children.
  virtual QRect PlacedRect() const;
  // Runs a model event through the dispatcher.
  void Post(std::function<void()> event) const { dispatch_(std::move(event)); }
  host::FocusState& Focus() const { return focus_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the event is the user taking the focus to this control: a focus event of the user's,
  // or a click on a control that takes the focus by click.
  bool ReachedByUser(QObject* watched, QEvent* event) const;

  host::Control& control_;
  QWidget* widget_;
  QWidget* viewport_ = nullptr;  // where a scrolling widget takes its clicks
  host::FocusState& focus_;
  Dispatch dispatch_;
};

// The widget's object name for a control: its name, with the index for an array element
// ("Label3(0)").
std::string ObjectName(const host::Control& control);

// Sets the widget's background and text colours from the control's, where the given palette
// roles take them; the system colours are the palette's own.
void ApplyColours(const host::Control& control, QWidget* widget, int backgroundRole,
                  int foregroundRole);

}  // namespace ui
