/*
 * Wires the real Qt window to a temporary machine and a session, and drives it by hand for the
 * tests. Members are built in declaration order, so the QtApplicationGuard makes the QApplication
 * before any widget exists, and the session is attached to the window last. Start and Settle pump
 * the Qt queues in place of a running event loop. BoxAnswerer closes the modal boxes from a
 * zero-interval timer that fires inside their event loops.
 */
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ui/qt/picture_box_widget.h"

namespace ui_testing {

ViewFixture::ViewFixture(QSize screenSize, const testing_support::MachineOptions& options)
    : machine(options), platform(machine.Machine()), session(platform, window), screen(screenSize) {
  // Plenty of space: no shortfall warning comes up unless a test asks for one.
  platform.freeBytes['C'] = 100'000'000;
  platform.freeBytes['D'] = 100'000'000;
  // The screen geometry is set before Attach, so the window has its screen size before the form is
  // wired to it.
  window.SetScreenGeometry(QRect(QPoint(0, 0), screen));
  window.Attach(form, dispatcher);
}

ViewFixture::~ViewFixture() {
  // Pops every override, including those a test pushed itself, so no hourglass carries over into
  // the next test.
  window.hide();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ViewFixture::Start() {
  window.Start();
  Settle();
}

void ViewFixture::Settle() {
  // Events posted while posted events run (a resize during the start-up) run too.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void ViewFixture::Activate() {
  window.activateWindow();
  // ADD_FAILURE records the failure but lets the test go on.
  if (!QTest::qWaitForWindowActive(&window)) ADD_FAILURE() << "the window did not become active";
}

QRect ViewFixture::InPicture(const QWidget* widget) const {
  const QWidget* picture = window.findChild<ui::PictureBoxWidget*>("picMain");
  // The widget's origin is mapped up to picMain, and the size is kept as it is.
  return QRect(widget->mapTo(picture, QPoint(0, 0)), widget->size());
}

ViewFixture::BoxAnswerer::BoxAnswerer(std::vector<QString> presses)
    : presses_(std::move(presses)), timer_(new QTimer) {
  timer_->setInterval(0);
  QObject::connect(timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Each tick handles the box only while it is visible, and records one SeenBox and uses one
    // press per tick.
    if (!box || !box->isVisible()) return;
    SeenBox seen{box->text(), box->windowTitle(), box->icon(), {}};
    // The '&' is stripped from each button text, so a mnemonic text such as "&Yes" compares equal
    // to "Yes".
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text().remove('&');
    boxes.push_back(seen);
    // Once the presses run out, every further box gets Escape.
    QString press = presses_.empty() ? QString() : presses_.front();
    if (!presses_.empty()) presses_.erase(presses_.begin());
    if (press.isEmpty()) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    for (QAbstractButton* button : box->buttons()) {
      if (button->text().remove('&') == press) {
        button->click();
        return;
      }
    }
    ADD_FAILURE() << "no button " << press.toStdString();
    // An unknown press still rejects the box, so ShowMessage returns instead of hanging.
    box->reject();
  });
  timer_->start();
}

ViewFixture::BoxAnswerer::~BoxAnswerer() {
  // Deleting the timer stops its ticks before the object's members go, since the lambda uses this.
  delete timer_;
}

}  // namespace ui_testing
