/*
 * Connects widget signals and a focus-in event filter to the window model, wrapping every change
 * in a closure handed to dispatch_, so the model is changed only where the dispatcher runs it.
 * Each handler returns at once while syncing_ is true, the flag the view holds during a sync.
 * Cursor and selection positions are turned back from widget units into model character offsets
 * through ModelText before they are dispatched.
 */
#include "ui/input_router.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "target/browsing.h"
#include "ui/dir_list_widget.h"
#include "ui/form_sync.h"

namespace ui {
namespace {

// Where the user left the cursor or selection, in the widget's units.
struct Selection {
  int start = 0;
  int length = 0;
};

Selection SelectionOf(const QLineEdit* edit) {
  // Without a selection the start is the cursor position and the length is 0.
  if (!edit->hasSelectedText()) return {edit->cursorPosition(), 0};
  return {edit->selectionStart(), static_cast<int>(edit->selectedText().size())};
}

Selection SelectionOf(const QPlainTextEdit* edit) {
  QTextCursor cursor = edit->textCursor();
  return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

// OtherFocusReason, which the sync uses, and the window-activation reasons are absent here, so
// focus moves the program itself makes are not reported.
bool ByUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
         reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace

InputRouter::InputRouter(app::FrmMain& form, const ControlWidgets& widgets, Dispatch dispatch,
                         const bool& syncing)
    : form_(form), widgets_(widgets), dispatch_(std::move(dispatch)), syncing_(syncing) {
  WireTextBoxes();
  WireLists();
  WireButtons();
  // Every widget in all gets the filter, so a user focus move onto any of them reaches
  // eventFilter.
  for (const auto& [control, widget] : widgets_.all) widget->installEventFilter(this);
}

void InputRouter::WireTextBoxes() {
  QLineEdit* path = widgets_.txtInstallPath;
  // Only the user's edits: textEdited is not raised when the view sets the text.
  connect(path, &QLineEdit::textEdited, this, [this, path](const QString& text) {
    if (syncing_) return;
    Selection s = SelectionOf(path);
    TextEdited(form_.txtInstallPath, text, s.start, s.length);
  });
  // A box losing the focus drops its selection; that is no move of the user's, and the model
  // keeps the selection for when the focus comes back.
  auto pathSelection = [this, path] {
    if (syncing_ || !path->hasFocus()) return;
    Selection s = SelectionOf(path);
    SelectionMoved(form_.txtInstallPath, path->text(), s.start, s.length);
  };
  connect(path, &QLineEdit::cursorPositionChanged, this, pathSelection);
  connect(path, &QLineEdit::selectionChanged, this, pathSelection);

  QPlainTextEdit* info = widgets_.txtInfo;
  // textChanged also fires for programmatic changes, unlike textEdited above, so here only the
  // syncing_ guard keeps the sync's own setPlainText from being passed on.
  connect(info, &QPlainTextEdit::textChanged, this, [this, info] {
    if (syncing_) return;
    Selection s = SelectionOf(info);
    TextEdited(form_.txtInfo, info->toPlainText(), s.start, s.length);
  });
  auto infoSelection = [this, info] {
    if (syncing_ || !info->hasFocus()) return;
    Selection s = SelectionOf(info);
    SelectionMoved(form_.txtInfo, info->toPlainText(), s.start, s.length);
  };
  connect(info, &QPlainTextEdit::cursorPositionChanged, this, infoSelection);
  connect(info, &QPlainTextEdit::selectionChanged, this, infoSelection);
}

void InputRouter::WireLists() {
  QComboBox* drives = widgets_.Drive1;
  // activated fires only for a user's pick, not for setCurrentIndex; a negative index carries no
  // item and is ignored.
  connect(drives, &QComboBox::activated, this, [this, drives](int index) {
    if (syncing_ || index < 0) return;
    // The item data holds the model's drive entry, so the model gets its own string rather than
    // the displayed caption.
    std::string driveText = drives->itemData(index).toByteArray().toStdString();
    dispatch_([this, driveText] { target::PickDrive(form_, driveText); });
  });
  DirListWidget* dirs = widgets_.Dir1;
  connect(dirs, &DirListWidget::entryOpened, this, [this, dirs](int row) {
    if (syncing_) return;
    std::string path = dirs->PathOf(row);
    // A row with no path dispatches nothing.
    if (path.empty()) return;
    dispatch_([this, path] { target::OpenDirectory(form_, path); });
  });
}

void InputRouter::WireButtons() {
  for (const auto& [control, widget] : widgets_.all) {
    auto* button = dynamic_cast<host::CommandButton*>(control);
    if (!button) continue;
    // Each connection captures its own model button, so one loop covers every button in all.
    connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [this, button] {
      if (syncing_) return;
      dispatch_([button] { button->Click(); });
    });
  }
}

void InputRouter::TextEdited(host::TextBox& box, const QString& text, int start, int length) {
  std::string modelText = ModelText(box, text);
  // Model offsets are the lengths of the converted prefixes. In a multi-line box, widget text
  // "a\nb" with the cursor at 2 gives the prefix "a\n", which becomes "a\r\n", so first is 3.
  int first = static_cast<int>(ModelText(box, text.left(start)).size());
  int last = static_cast<int>(ModelText(box, text.left(start + length)).size());
  // The text and offsets are computed now, from the widget's state when the signal came, and
  // copied into the closure; only the box is captured by reference.
  dispatch_([&box, modelText, first, last] {
    box.selStart = first;
    box.selLength = last - first;
    box.SetText(modelText);
  });
}

void InputRouter::SelectionMoved(host::TextBox& box, const QString& text, int start, int length) {
  int first = static_cast<int>(ModelText(box, text.left(start)).size());
  int last = static_cast<int>(ModelText(box, text.left(start + length)).size());
  // No dispatch when the model already holds the same span in model units.
  if (box.selStart == first && box.selLength == last - first) return;
  dispatch_([&box, first, last] {
    box.selStart = first;
    box.selLength = last - first;
  });
}

bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
  // The filter never consumes an event: every path returns false, so the widget still handles it.
  if (event->type() != QEvent::FocusIn || syncing_) return false;
  if (!ByUser(static_cast<QFocusEvent*>(event)->reason())) return false;
  host::Control* control = widgets_.ControlFor(static_cast<QWidget*>(watched));
  // Widgets without a control, or a control that is already focused in the model, dispatch
  // nothing.
  if (!control || form_.focus.focused == control) return false;
  dispatch_([this, control] { form_.focus.focused = control; });
  return false;
}

}  // namespace ui
