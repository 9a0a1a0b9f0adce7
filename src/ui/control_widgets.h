// The widgets that draw the window's controls, one per control of the model, and the map
// between them. Built once for a window model; the widgets belong to the window.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_main.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace ui {

class DirListWidget;
class PictureBoxWidget;

struct ControlWidgets {
  PictureBoxWidget* picMain = nullptr;
  QPlainTextEdit* txtInfo = nullptr;
  QComboBox* Drive1 = nullptr;
  DirListWidget* Dir1 = nullptr;
  std::array<QLabel*, 2> Label3{};
  QLabel* lblFreeSpaceRequired = nullptr;
  QLabel* lblFreeSpaceInstall = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* txtInstallPath = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblBar = nullptr;
  QPushButton* cmdUnin = nullptr;
  std::array<QPushButton*, 1> cmdContinue{};
  QPushButton* cmdExit = nullptr;

  // Every drawn control with its widget, picMain first. File1 and Label1 are never shown and
  // have none.
  std::vector<std::pair<host::Control*, QWidget*>> all;

  QWidget* WidgetFor(const host::Control* control) const;
  host::Control* ControlFor(const QWidget* widget) const;
};

// The widget's object name for a control: its name, with the index for an array element
// ("Label3(0)").
std::string ObjectName(const host::Control& control);

// Creates the widgets inside the window, with their names, accessible names, fonts and fixed
// looks. Their state comes from the model at the first sync.
ControlWidgets BuildControlWidgets(app::FrmMain& form, QWidget* window);

}  // namespace ui
