/*
 * Builds an application-modal QMessageBox from the host's flag word. The icon bits choose the
 * icon, the button bits choose between an OK box and a Yes/No box, and the button pressed comes
 * back as the host's answer code.
 */
#include "ui/qt/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "host/window_services.h"
#include "ui/qt/fonts.h"
#include "ui/qt/text_convert.h"

namespace ui {
namespace {

constexpr int kIconMask = 0x70;
constexpr int kButtonMask = 0x07;

// Example: flags 36 gives 36 & 0x70 = 32, a question icon, and 36 & 0x07 = 4, Yes and No. An icon
// value not listed shows no icon.
QMessageBox::Icon IconFor(int flags) {
  switch (flags & kIconMask) {
    case host::kCritical:
      return QMessageBox::Critical;
    case host::kQuestion:
      return QMessageBox::Question;
    case host::kExclamation:
      return QMessageBox::Warning;
    case host::kInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// A box whose question must be answered: as on Windows, a box of Yes and No without Cancel
// ignores Escape and cannot be closed from outside; only a button answers it.
class AnswerBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool answerRequired = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (answerRequired && event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Closing is refused until a button has been clicked, so the box cannot end without an answer.
    if (answerRequired && clickedButton() == nullptr) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }
};

}  // namespace

int ShowMessageBox(QWidget* parent, const std::string& text, int flags, const std::string& title) {
  AnswerBox box(parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.setFont(ControlFont());
  box.setWindowTitle(ToQString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  box.setIcon(IconFor(flags));
  if ((flags & kButtonMask) == host::kYesNo) {
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    box.addButton(QMessageBox::No);
    box.setDefaultButton(yes);
    box.answerRequired = true;
    box.exec();
    // Any outcome other than the Yes button counts as No.
    return box.clickedButton() == yes ? host::kAnswerYes : host::kAnswerNo;
  }
  // Every button value other than Yes/No gets a single OK, which Escape and closing also press, so
  // this path always returns OK.
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  return host::kAnswerOk;
}

}  // namespace ui
