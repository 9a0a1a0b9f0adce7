/*
 * Creates one Qt widget for each drawn control of the window model and records every control and
 * widget pair in ControlWidgets::all, in creation order, so picMain comes first and the rest
 * follow in the order built here. Make gives each widget its object name, an optional accessible
 * name, the control font and a hidden start; MakeLabel and MakeButton add fixed looks on top.
 * WidgetFor and ControlFor search that one list in either direction.
 */
#include "ui/control_widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/dir_list_widget.h"
#include "ui/fonts.h"
#include "ui/picture_box_widget.h"

namespace ui {
namespace {

// The widget starts hidden and stays so until a sync applies the model's visibility; registering
// it in all is what lets syncs and input routing find it later.
template <class Widget>
Widget* Make(ControlWidgets& widgets, host::Control& control, QWidget* parent,
             const char* accessibleName = nullptr) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromStdString(ObjectName(control)));
  if (accessibleName) widget->setAccessibleName(QString::fromUtf8(accessibleName));
  widget->setFont(ControlFont());
  widget->hide();
  widgets.all.emplace_back(&control, widget);
  return widget;
}

QLabel* MakeLabel(ControlWidgets& widgets, host::Label& label, QWidget* parent,
                  const char* accessibleName = nullptr) {
  QLabel* widget = Make<QLabel>(widgets, label, parent, accessibleName);
  widget->setTextFormat(Qt::PlainText);
  // Horizontal alignment follows the model's alignRight flag, vertical is always top; plain text
  // format keeps a caption from being read as rich text.
  widget->setAlignment((label.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
  widget->setMargin(0);
  widget->setIndent(0);
  widget->setAutoFillBackground(true);
  return widget;
}

QPushButton* MakeButton(ControlWidgets& widgets, host::CommandButton& button, QWidget* parent) {
  QPushButton* widget = Make<QPushButton>(widgets, button, parent);
  // No button is a default button: Enter and Escape mean nothing to the window.
  widget->setAutoDefault(false);
  widget->setDefault(false);
  return widget;
}

}  // namespace

// Array elements carry an index of zero or more; a negative index marks a lone control, which
// keeps its bare name.
std::string ObjectName(const host::Control& control) {
  if (control.Index() < 0) return control.Name();
  return control.Name() + "(" + std::to_string(control.Index()) + ")";
}

// Linear search over all; a control that has no widget gives null, so callers must check.
QWidget* ControlWidgets::WidgetFor(const host::Control* control) const {
  for (const auto& [c, w] : all) {
    if (c == control) return w;
  }
  return nullptr;
}

// The reverse lookup over the same list; a widget not built here gives null.
host::Control* ControlWidgets::ControlFor(const QWidget* widget) const {
  for (const auto& [c, w] : all) {
    if (w == widget) return c;
  }
  return nullptr;
}

ControlWidgets BuildControlWidgets(app::FrmMain& form, QWidget* window) {
  ControlWidgets w;
  w.picMain = Make<PictureBoxWidget>(w, form.picMain, window, "Ferravin Vorns");
  // Every widget after this one is a child of the picture box rather than the window, so its
  // geometry is relative to the picture box.
  QWidget* picture = w.picMain;

  w.txtInfo = Make<QPlainTextEdit>(w, form.txtInfo, picture, "Welcome");
  w.txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w.txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  w.txtInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  w.txtInfo->setTabChangesFocus(true);
  w.txtInfo->document()->setDocumentMargin(1);

  w.Drive1 = Make<QComboBox>(w, form.Drive1, picture, "Drive");
  w.Drive1->setEditable(false);
  w.Drive1->setIconSize({16, 16});
  // The drop-down width is fitted to its entries once, on first show; later changes to the entries
  // do not resize it.
  w.Drive1->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);

  w.Dir1 = Make<DirListWidget>(w, form.Dir1, picture, "Directory");

  w.Label3[1] = MakeLabel(w, form.Label3[1], picture);
  w.lblFreeSpaceRequired = MakeLabel(w, form.lblFreeSpaceRequired, picture, "Space Required");
  w.Label3[0] = MakeLabel(w, form.Label3[0], picture);
  w.lblFreeSpaceInstall = MakeLabel(w, form.lblFreeSpaceInstall, picture, "Space Available");
  // The path box comes before its caption, so that a reader looking for the control named
  // "Installation Path" meets the box first; the caption is its buddy.
  w.txtInstallPath = Make<QLineEdit>(w, form.txtInstallPath, picture, "Installation Path");
  w.txtInstallPath->setTextMargins(0, 0, 0, 0);
  w.Label4 = MakeLabel(w, form.Label4, picture);
  // The buddy link lets the caption pass the focus to the path box.
  w.Label4->setBuddy(w.txtInstallPath);

  w.Label2 = MakeLabel(w, form.Label2, picture);
  w.lblBar = MakeLabel(w, form.lblBar, picture, "Progress");

  w.cmdUnin = MakeButton(w, form.cmdUnin, picture);
  w.cmdContinue[0] = MakeButton(w, form.cmdContinue[0], picture);
  w.cmdExit = MakeButton(w, form.cmdExit, picture);
  return w;
}

}  // namespace ui
