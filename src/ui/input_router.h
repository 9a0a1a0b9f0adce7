// Turns the user's input on the widgets into events of the window model, each run through the
// dispatcher: typing, picking a drive, opening a directory, clicking a button, and moving the
// focus or the selection. Input that the view itself causes while it syncs is not passed on.
#pragma once

#include <QObject>
#include <functional>

#include "app/frm_main.h"
#include "ui/control_widgets.h"

namespace ui {

class InputRouter : public QObject {
 public:
  using Dispatch = std::function<void(std::function<void()>)>;

  // `syncing` is true while the view brings the widgets in line with the model.
  InputRouter(app::FrmMain& form, const ControlWidgets& widgets, Dispatch dispatch,
              const bool& syncing);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WireTextBoxes();
  void WireLists();
  void WireButtons();
  void TextEdited(host::TextBox& box, const QString& text, int start, int length);
  void SelectionMoved(host::TextBox& box, const QString& text, int start, int length);

  app::FrmMain& form_;
  const ControlWidgets& widgets_;
  Dispatch dispatch_;
  const bool& syncing_;
};

}  // namespace ui
