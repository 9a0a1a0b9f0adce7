/*
 * Pushes the window model's state onto the widgets. SyncForm walks ControlWidgets::all in order
 * with each widget's signals blocked, hands each control to a routine for its kind, matches
 * visibility, and moves the focus last. Every routine compares before it sets, so a sync with
 * nothing changed leaves the widgets as they are. Texts and selection offsets are converted
 * between the model's text, with CR LF line ends, and the widget's QString, with LF line ends, by
 * WidgetText in one direction and ModelText in the other.
 */
#include "ui/form_sync.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "ui/dir_list_widget.h"
#include "ui/list_icons.h"
#include "ui/picture_box_widget.h"
#include "ui/text_convert.h"

namespace ui {
namespace {

// kSystemColour stands for the given role of the application palette; any other value is taken as
// an RGB value by QColor::fromRgb.
QColor ColourOf(std::uint32_t colour, QPalette::ColorRole systemRole) {
  if (colour == host::kSystemColour) return QApplication::palette().color(systemRole);
  return QColor::fromRgb(colour);
}

// The system colours of the model: the window background is the text field colour, the window
// text the text colour.
void ApplyColours(const host::Control& control, QWidget* widget, QPalette::ColorRole background,
                  QPalette::ColorRole foreground) {
  QPalette palette = widget->palette();
  palette.setColor(background, ColourOf(control.background, QPalette::Base));
  palette.setColor(foreground, ColourOf(control.foreground, QPalette::Text));
  // The palette is set only when a role actually differs, so repeated syncs do not reset it each
  // time.
  if (palette != widget->palette()) widget->setPalette(palette);
}

QRect PlacedRect(const host::Control& control) {
  const host::Rect& r = control.rect;
  // A control without a parent is placed at its model coordinates as they stand.
  if (control.parent == nullptr) return {r.left, r.top, r.width, r.height};
  // Children of the picture box sit inside its border.
  return {r.left + PictureBoxWidget::kBorder, r.top + PictureBoxWidget::kBorder, r.width, r.height};
}

void Place(QWidget* widget, const QRect& rect) {
  if (widget->geometry() != rect) widget->setGeometry(rect);
}

void SyncLabel(const host::Label& label, QLabel* widget) {
  QString text = ToQString(label.caption);
  if (widget->text() != text) widget->setText(text);
  // A label named for what it shows (a figure) still lets a reader read the figure: screen
  // readers take a label's name as its text, so the text goes into the description as well.
  if (!widget->accessibleName().isEmpty() && widget->accessibleDescription() != text) {
    widget->setAccessibleDescription(text);
  }
  ApplyColours(label, widget, QPalette::Window, QPalette::WindowText);
  QRect rect = PlacedRect(label);
  // An auto-sized label fits its text.
  if (label.autoSize) rect.setWidth(widget->fontMetrics().horizontalAdvance(text));
  Place(widget, rect);
}

void SyncButton(const host::CommandButton& button, QPushButton* widget) {
  QString caption = ToQString(button.caption);
  if (widget->text() != caption) widget->setText(caption);
  widget->setAccessibleName(caption);
  Place(widget, PlacedRect(button));
}

// Selection as start and end in the widget's units.
struct Span {
  int start = 0;
  int end = 0;
  bool operator==(const Span&) const = default;
};

// The widget units that the first `characters` characters of the box's text take.
int UnitsOf(const host::TextBox& box, int characters) {
  // The count is clamped to 0 through the text's size, so a negative start or one past the end
  // still yields a valid prefix. For a multi-line box holding "a\r\nb", 3 characters are the
  // prefix "a\r\n", shown as "a\n", which is 2 widget units.
  int count = std::clamp(characters, 0, static_cast<int>(box.Text().size()));
  return static_cast<int>(
      WidgetText(box.Text().substr(0, static_cast<std::size_t>(count)), box.multiLine).size());
}

Span WantedSpan(const host::TextBox& box, const QString& shown) {
  // Both ends are capped at the shown text's size, so the widget is never given a position past
  // its end.
  int size = static_cast<int>(shown.size());
  return {std::min(UnitsOf(box, box.selStart), size),
          std::min(UnitsOf(box, box.selStart + box.selLength), size)};
}

void SyncLineEdit(const host::TextBox& box, QLineEdit* edit) {
  QString text = WidgetText(box);
  if (edit->text() != text) edit->setText(text);
  ApplyColours(box, edit, QPalette::Base, QPalette::Text);
  Place(edit, PlacedRect(box));
  Span wanted = WantedSpan(box, text);
  // QLineEdit reports a selection as its start and selected text; with none, the span is empty at
  // the cursor position.
  Span shown = edit->hasSelectedText()
                   ? Span{edit->selectionStart(),
                          edit->selectionStart() + static_cast<int>(edit->selectedText().size())}
                   : Span{edit->cursorPosition(), edit->cursorPosition()};
  if (shown == wanted) return;
  // An empty wanted span becomes a plain cursor move rather than a zero-length selection.
  if (wanted.start == wanted.end) {
    edit->setCursorPosition(wanted.start);
    return;
  }
  // The anchor goes to wanted.start and the cursor to wanted.end.
  edit->setSelection(wanted.start, wanted.end - wanted.start);
}

void SyncPlainTextEdit(const host::TextBox& box, QPlainTextEdit* edit) {
  QString text = WidgetText(box);
  if (edit->toPlainText() != text) edit->setPlainText(text);
  ApplyColours(box, edit, QPalette::Base, QPalette::Text);
  Place(edit, PlacedRect(box));
  Span wanted = WantedSpan(box, text);
  QTextCursor cursor = edit->textCursor();
  // The cursor is replaced only when its span differs, so an unchanged selection keeps its anchor
  // and direction.
  if (Span{cursor.selectionStart(), cursor.selectionEnd()} == wanted) return;
  cursor.setPosition(wanted.start);
  // Setting the position and then moving with KeepAnchor leaves the anchor at start and selects up
  // to end.
  cursor.setPosition(wanted.end, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

void SyncDriveList(const host::DriveListBox& drives, QComboBox* combo) {
  std::vector<std::string> entries = drives.Entries();
  // The combo is rebuilt only when its items differ in count or order from the model's entries;
  // each item stores the model's entry as item data, and both this comparison and findData below
  // match on that data, not on the displayed text.
  bool same = combo->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < combo->count(); ++i) {
    same = combo->itemData(i).toByteArray().toStdString() == entries[static_cast<std::size_t>(i)];
  }
  if (!same) {
    combo->clear();
    for (const std::string& entry : entries) {
      combo->addItem(DriveIcon(), ToQString(entry), QByteArray::fromStdString(entry));
    }
  }
  // findData gives -1 when the model's drive is not among the entries, and setting -1 leaves no
  // item current.
  int index = combo->findData(QByteArray::fromStdString(drives.Drive()));
  if (combo->currentIndex() != index) combo->setCurrentIndex(index);
  ApplyColours(drives, combo, QPalette::Base, QPalette::Text);
  QPalette palette = combo->palette();
  // The closed combo's button face and text take the field colours just applied, so it looks like
  // a text field.
  palette.setColor(QPalette::Button, palette.color(QPalette::Base));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::Text));
  if (palette != combo->palette()) combo->setPalette(palette);
  Place(combo, PlacedRect(drives));
}

void SyncDirList(const host::DirListBox& dirs, DirListWidget* list) {
  list->ShowEntries(dirs.Entries());
  ApplyColours(dirs, list, QPalette::Base, QPalette::Text);
  Place(list, PlacedRect(dirs));
}

void SyncFocus(app::FrmMain& form, const ControlWidgets& widgets) {
  QWidget* wanted = widgets.WidgetFor(form.focus.focused);
  // Null when the focused control has no widget; a hidden or disabled widget leaves the model's
  // focus unapplied until a later sync.
  if (!wanted || !wanted->isVisible() || !wanted->isEnabled()) return;
  if (wanted->window()->focusWidget() == wanted && wanted->hasFocus()) return;
  // OtherFocusReason is not one of the reasons InputRouter reports, so this move is not sent back
  // to the model as a user focus change.
  wanted->setFocus(Qt::OtherFocusReason);
}

}  // namespace

QString WidgetText(const std::string& text, bool multiLine) {
  QString shown = ToQString(text);
  // "a\r\nb" shows as "a\nb" in a multi-line box; a single-line box shows the text unchanged.
  if (multiLine) shown.replace("\r\n", "\n");
  return shown;
}

QString WidgetText(const host::TextBox& box) {
  return WidgetText(box.Text(), box.multiLine);
}

std::string ModelText(const host::TextBox& box, const QString& widgetText) {
  if (!box.multiLine) return ToCp1252(widgetText);
  // The copy is needed because replace works in place and widgetText is const; "a\nb" goes back as
  // "a\r\nb".
  return ToCp1252(QString(widgetText).replace("\n", "\r\n"));
}

void SyncForm(app::FrmMain& form, ControlWidgets& widgets) {
  for (const auto& [control, widget] : widgets.all) {
    // The blocker lasts for this pass of the loop, so text, index and selection set below raise no
    // signals for the input router.
    QSignalBlocker block(widget);
    // The named controls need their specific widget pointers; all remaining controls are told
    // apart by dynamic type, and a control that is neither a label nor a button only has its
    // visibility matched.
    if (control == &form.picMain) {
      Place(widget, PlacedRect(*control));
    } else if (control == &form.Drive1) {
      SyncDriveList(form.Drive1, widgets.Drive1);
    } else if (control == &form.Dir1) {
      SyncDirList(form.Dir1, widgets.Dir1);
    } else if (control == &form.txtInstallPath) {
      SyncLineEdit(form.txtInstallPath, widgets.txtInstallPath);
    } else if (control == &form.txtInfo) {
      SyncPlainTextEdit(form.txtInfo, widgets.txtInfo);
    } else if (auto* label = dynamic_cast<host::Label*>(control)) {
      SyncLabel(*label, static_cast<QLabel*>(widget));
    } else if (auto* button = dynamic_cast<host::CommandButton*>(control)) {
      SyncButton(*button, static_cast<QPushButton*>(widget));
    }
    // Visibility is compared relative to the parent, so a widget hidden only because its parent is
    // hidden is not toggled.
    if (widget->isVisibleTo(widget->parentWidget()) != control->visible) {
      widget->setVisible(control->visible);
    }
  }
  // Focus comes after every widget's visibility is set, since SyncFocus skips a widget that is not
  // yet visible.
  SyncFocus(form, widgets);
}

}  // namespace ui
