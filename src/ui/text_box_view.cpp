/*
 * Draws a text box's text and selection into a QLineEdit or QPlainTextEdit and sends the user's
 * edits and moves back to the model. Positions are converted both ways by converting a prefix of
 * the text and measuring its length, so a multi-line box's CR LF, one unit on screen, counts as
 * two model characters. Model events are posted through the dispatcher; when the model changes,
 * DrawOwn sets the widget only where it differs.
 */
#include "ui/text_box_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "ui/text_convert.h"

namespace ui {
namespace {

// Focus is included so that a box taking the focus gets the model's selection drawn again.
constexpr unsigned kTextAspects = host::kText | host::kSelection | host::kFocus;

// A selection as start and end, in the widget's units or in the model's characters.
struct Span {
  int start = 0;
  int end = 0;
  bool operator==(const Span&) const = default;
};

// The widget units that the first `characters` characters of the box's text take.
int UnitsOf(const host::TextBox& box, int characters) {
  // Clamped to 0..text size, so a selection past the end or below zero still gives a valid prefix.
  const int count = std::clamp(characters, 0, static_cast<int>(box.Text().size()));
  return static_cast<int>(
      WidgetText(box, box.Text().substr(0, static_cast<std::size_t>(count))).size());
}

Span WantedSpan(const host::TextBox& box, const QString& shown) {
  const int size = static_cast<int>(shown.size());
  // Example: multi-line text "a\r\nb" with SelStart 3, SelLength 1: prefixes "a\r\n" and "a\r\nb"
  // show as "a\n" and "a\nb", giving the span 2..3.
  return {std::min(UnitsOf(box, box.SelStart()), size),
          std::min(UnitsOf(box, box.SelStart() + box.SelLength()), size)};
}

// The user's span, from widget units to the model's characters.
Span ModelSpan(const host::TextBox& box, const QString& text, Span widget) {
  // The reverse of UnitsOf: widget prefix "a\n" converts back to "a\r\n", so widget position 2 is
  // model position 3.
  return {static_cast<int>(ModelText(box, text.left(widget.start)).size()),
          static_cast<int>(ModelText(box, text.left(widget.end)).size())};
}

Span SpanOf(const QLineEdit* edit) {
  // With no selection, the span is empty at the cursor.
  if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
  return {edit->selectionStart(),
          edit->selectionStart() + static_cast<int>(edit->selectedText().size())};
}

Span SpanOf(const QPlainTextEdit* edit) {
  const QTextCursor cursor = edit->textCursor();
  // The cursor's selectionStart and selectionEnd are ordered, whichever way the user dragged.
  return {cursor.selectionStart(), cursor.selectionEnd()};
}

}  // namespace

QString WidgetText(const host::TextBox& box, const std::string& text) {
  QString shown = ToQString(text);
  // Only a multi-line box changes line breaks; a single-line box shows the text as converted.
  if (box.multiLine) shown.replace("\r\n", "\n");
  return shown;
}

std::string ModelText(const host::TextBox& box, const QString& widgetText) {
  if (!box.multiLine) return ToCp1252(widgetText);
  // The copy keeps the widget's text unchanged; each line break becomes CR LF again.
  return ToCp1252(QString(widgetText).replace("\n", "\r\n"));
}

LineEditView::LineEditView(host::TextBox& box, QWidget* parent, host::FocusState& focus,
                           Dispatch dispatch, const char* accessibleName)
    : ControlView(box, new QLineEdit(parent), focus, std::move(dispatch)),
      box_(box),
      edit_(static_cast<QLineEdit*>(Widget())) {
  edit_->setAccessibleName(QString::fromUtf8(accessibleName));
  // No margins, so the text sits where the model's rectangle puts it.
  edit_->setTextMargins(0, 0, 0, 0);
  ApplyColours(box, edit_, QPalette::Base, QPalette::Text);

  // Only the user's edits: textEdited is not raised when the view sets the text.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The span is read after the edit, so the model gets the new text with the cursor where the
    // edit left it.
    const Span span = ModelSpan(box_, text, SpanOf(edit_));
    Post([this, text = ModelText(box_, text), span] {
      box_.Edit(text, span.start, span.end - span.start);
    });
  });
  // A box losing the focus drops its selection; that is no move of the user's, and the model
  // keeps the selection for when the focus comes back.
  auto moved = [this] {
    if (!edit_->hasFocus()) return;
    const Span span = ModelSpan(box_, edit_->text(), SpanOf(edit_));
    // A move that matches the model's selection, such as the one DrawOwn causes, posts nothing.
    if (span == Span{box_.SelStart(), box_.SelStart() + box_.SelLength()}) return;
    Post([this, span] { box_.SetSelection(span.start, span.end - span.start); });
  };
  connect(edit_, &QLineEdit::cursorPositionChanged, this, moved);
  connect(edit_, &QLineEdit::selectionChanged, this, moved);
}

void LineEditView::DrawOwn(unsigned aspects) {
  if (!(aspects & kTextAspects)) return;
  const QString text = WidgetText(box_, box_.Text());
  // The text is set only when it differs, and before the selection, since the wanted span is
  // measured in the text now shown.
  if (edit_->text() != text) edit_->setText(text);
  const Span wanted = WantedSpan(box_, text);
  if (SpanOf(edit_) == wanted) return;
  // An empty span is a bare cursor; setSelection with a length of zero is not used for it.
  if (wanted.start == wanted.end) {
    edit_->setCursorPosition(wanted.start);
    return;
  }
  // Anchored at start with the cursor at end.
  edit_->setSelection(wanted.start, wanted.end - wanted.start);
}

PlainTextView::PlainTextView(host::TextBox& box, QWidget* parent, host::FocusState& focus,
                             Dispatch dispatch, const char* accessibleName)
    : ControlView(box, new QPlainTextEdit(parent), focus, std::move(dispatch)),
      box_(box),
      edit_(static_cast<QPlainTextEdit*>(Widget())) {
  edit_->setAccessibleName(QString::fromUtf8(accessibleName));
  // No scroll bars, wrapping at the widget's width, and Tab moving the focus instead of inserting
  // a tab character.
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit_->setTabChangesFocus(true);
  edit_->document()->setDocumentMargin(1);
  ApplyColours(box, edit_, QPalette::Base, QPalette::Text);

  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = edit_->toPlainText();
    const Span span = ModelSpan(box_, text, SpanOf(edit_));
    // Posted with the text already converted to the model's form, so the event needs no widget
    // state.
    Post([this, text = ModelText(box_, text), span] {
      box_.Edit(text, span.start, span.end - span.start);
    });
  });
  auto moved = [this] {
    if (!edit_->hasFocus()) return;
    const Span span = ModelSpan(box_, edit_->toPlainText(), SpanOf(edit_));
    if (span == Span{box_.SelStart(), box_.SelStart() + box_.SelLength()}) return;
    Post([this, span] { box_.SetSelection(span.start, span.end - span.start); });
  };
  connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, moved);
  connect(edit_, &QPlainTextEdit::selectionChanged, this, moved);
}

void PlainTextView::DrawOwn(unsigned aspects) {
  if (!(aspects & kTextAspects)) return;
  const QString text = WidgetText(box_, box_.Text());
  // Set only when it differs, so an unchanged text keeps the user's cursor and scroll position.
  if (edit_->toPlainText() != text) edit_->setPlainText(text);
  const Span wanted = WantedSpan(box_, text);
  QTextCursor cursor = edit_->textCursor();
  if (Span{cursor.selectionStart(), cursor.selectionEnd()} == wanted) return;
  // The anchor goes to start, then the cursor moves to end while keeping it, selecting start..end.
  cursor.setPosition(wanted.start);
  cursor.setPosition(wanted.end, QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

}  // namespace ui
