// The real Qt view over a temporary machine, on an offscreen screen of a chosen size: the window,
// the host, frmMain and the dispatcher wired as main() wires them, with helpers to find the
// widgets and to answer the message boxes that come up.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program/session.h"
#include "qt_application.h"
#include "support/setup_fixture.h"
#include "ui/qt/setup_window.h"

// Readable QStrings in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace ui_testing {

// Makes the QApplication before anything else of the fixture exists.
struct QtApplicationGuard {
  QtApplicationGuard() { EnsureQtApplication(); }
};

struct SeenBox {
  QString text;
  QString title;
  int icon = 0;         // QMessageBox::Icon
  QStringList buttons;  // button texts, in order
};

class ViewFixture {
 public:
  explicit ViewFixture(QSize screen = {1024, 768},
                       const testing_support::MachineOptions& options = {});
  ~ViewFixture();

  // Shows the window as main() does and lets its first resize event run the start-up.
  void Start();
  // Lets the events posted so far (such as a resize's start-up sequence) run.
  void Settle();
  // Makes the window the active one, so that keyboard focus can move in it.
  void Activate();
  bool Ended() const { return dispatcher.Ended(); }

  template <class Widget = QWidget>
  Widget* Find(const char* objectName) {
    return window.findChild<Widget*>(QString::fromUtf8(objectName));
  }
  // The widget's rectangle within picMain's widget.
  QRect InPicture(const QWidget* widget) const;

  // While it lives, every message box that opens is recorded in `boxes` and closed by `answer`
  // (given the box, it presses a button or a key).
  class BoxAnswerer;

  QtApplicationGuard app;
  testing_support::TempMachine machine;
  testing_support::FreeSpacePlatform platform;
  ui::SetupWindow window;
  program::Session session;
  host::Host& host = session.host;
  app::FrmMain& form = session.form;
  host::Dispatcher& dispatcher = session.dispatcher;
  QSize screen;
};

// Answers the message boxes that open while it lives: records each, then presses the button
// with the given text, or Escape when the text is empty.
class ViewFixture::BoxAnswerer {
 public:
  explicit BoxAnswerer(std::vector<QString> presses = {});
  ~BoxAnswerer();
  std::vector<SeenBox> boxes;

 private:
  std::vector<QString> presses_;
  class QTimer* timer_;
};

}  // namespace ui_testing
