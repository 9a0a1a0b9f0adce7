#include "ui/qt/text_box_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

#include "ui/qt/text_convert.h"

namespace ui {
namespace {

constexpr unsigned kTextAspects = host::kText | host::kSelection | host::kFocus;

// A selection as start and end, in the widget's units or in the model's characters.
struct Span {
  int start = 0;
  int end = 0;
  bool operator==(const Span&) const = default;
};

// The widget units that the first `characters` characters of the box's text take.
int UnitsOf(const host::TextBox& box, int characters) {
  const int count = std::clamp(characters, 0, static_cast<int>(box.Text().size()));
  return static_cast<int>(
      WidgetText(box, box.Text().substr(0, static_cast<std::size_t>(count))).size());
}

// The model's selection in the units of the text shown.
Span WantedSpan(const host::TextBox& box, const QString& shown) {
  const int size = static_cast<int>(shown.size());
  return {std::min(UnitsOf(box, box.SelStart()), size),
          std::min(UnitsOf(box, box.SelStart() + box.SelLength()), size)};
}

// The user's span, from widget units to the model's characters.
Span ModelSpan(const host::TextBox& box, const QString& text, Span widget) {
  return {static_cast<int>(ModelText(box, text.left(widget.start)).size()),
          static_cast<int>(ModelText(box, text.left(widget.end)).size())};
}

// What differs between the two widgets, one overload each.
QString TextOf(const QLineEdit* edit) {
  return edit->text();
}
QString TextOf(const QPlainTextEdit* edit) {
  return edit->toPlainText();
}

void SetTextOf(QLineEdit* edit, const QString& text) {
  edit->setText(text);
}
void SetTextOf(QPlainTextEdit* edit, const QString& text) {
  edit->setPlainText(text);
}

Span SpanOf(const QLineEdit* edit) {
  if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
  return {edit->selectionStart(),
          edit->selectionStart() + static_cast<int>(edit->selectedText().size())};
}
Span SpanOf(const QPlainTextEdit* edit) {
  const QTextCursor cursor = edit->textCursor();
  return {cursor.selectionStart(), cursor.selectionEnd()};
}

void SetSpanOf(QLineEdit* edit, Span span) {
  if (span.start == span.end) {
    edit->setCursorPosition(span.start);
    return;
  }
  edit->setSelection(span.start, span.end - span.start);
}
void SetSpanOf(QPlainTextEdit* edit, Span span) {
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(span.start);
  cursor.setPosition(span.end, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

void Prepare(QLineEdit* edit) {
  edit->setTextMargins(0, 0, 0, 0);
}
void Prepare(QPlainTextEdit* edit) {
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setTabChangesFocus(true);
  edit->document()->setDocumentMargin(1);
}

// Only the user's edits: the view sets texts with the widget's signals blocked, and a line
// edit's textEdited is never raised by setText.
template <class F>
void OnEdited(QLineEdit* edit, QObject* context, F edited) {
  QObject::connect(edit, &QLineEdit::textEdited, context, edited);
}
template <class F>
void OnEdited(QPlainTextEdit* edit, QObject* context, F edited) {
  QObject::connect(edit, &QPlainTextEdit::textChanged, context, edited);
}

}  // namespace

QString WidgetText(const host::TextBox& box, const std::string& text) {
  QString shown = ToQString(text);
  if (box.multiLine) shown.replace("\r\n", "\n");
  return shown;
}

std::string ModelText(const host::TextBox& box, const QString& widgetText) {
  if (!box.multiLine) return ToCp1252(widgetText);
  return ToCp1252(QString(widgetText).replace("\n", "\r\n"));
}

template <class Edit>
TextBoxView<Edit>::TextBoxView(host::TextBox& box, QWidget* parent, host::FocusState& focus,
                               Dispatch dispatch, const char* accessibleName)
    : ControlView(box, new Edit(parent), focus, std::move(dispatch)),
      box_(box),
      edit_(static_cast<Edit*>(Widget())) {
  edit_->setAccessibleName(QString::fromUtf8(accessibleName));
  Prepare(edit_);
  ApplyColours(box, edit_, QPalette::Base, QPalette::Text);
  OnEdited(edit_, this, [this] { Edited(); });
  QObject::connect(edit_, &Edit::cursorPositionChanged, this, [this] { Moved(); });
  QObject::connect(edit_, &Edit::selectionChanged, this, [this] { Moved(); });
}

template <class Edit>
void TextBoxView<Edit>::Edited() {
  const QString text = TextOf(edit_);
  const Span span = ModelSpan(box_, text, SpanOf(edit_));
  Post([this, text = ModelText(box_, text), span] {
    box_.Edit(text, span.start, span.end - span.start);
  });
}

template <class Edit>
void TextBoxView<Edit>::Moved() {
  // A box losing the focus drops its selection; that is no move of the user's, and the model
  // keeps the selection for when the focus comes back.
  if (!edit_->hasFocus()) return;
  const Span span = ModelSpan(box_, TextOf(edit_), SpanOf(edit_));
  if (span == Span{box_.SelStart(), box_.SelStart() + box_.SelLength()}) return;
  Post([this, span] { box_.SetSelection(span.start, span.end - span.start); });
}

template <class Edit>
void TextBoxView<Edit>::DrawOwn(unsigned aspects) {
  if (!(aspects & kTextAspects)) return;
  const QString text = WidgetText(box_, box_.Text());
  if (TextOf(edit_) != text) SetTextOf(edit_, text);
  const Span wanted = WantedSpan(box_, text);
  if (SpanOf(edit_) != wanted) SetSpanOf(edit_, wanted);
}

template class TextBoxView<QLineEdit>;
template class TextBoxView<QPlainTextEdit>;

}  // namespace ui
