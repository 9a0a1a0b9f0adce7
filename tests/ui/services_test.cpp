// The window services as the view provides them: message boxes, the pointer, repainting,
// resize events, closing and unloading, and the program's identity.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <map>

#include "ui/qt/identity.h"
#include "ui/qt/picture_box_widget.h"
#include "view_fixture.h"

namespace {

using ui_testing::ViewFixture;

struct BoxCase {
  int flags;
  QMessageBox::Icon icon;
  QStringList buttons;
  QString press;  // empty: Escape
  int answer;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << "flags " << c.flags << " pressing "
      << (c.press.isEmpty() ? "Escape" : c.press.toStdString());
}

class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxes, ShowTheIconAndButtonsOfTheFlagsAndAnswerThePress) {
  const BoxCase& c = GetParam();
  ViewFixture view;
  view.Start();
  // The answerer has to exist before ShowMessage is called, because ShowMessage blocks inside the
  // box's own event loop and only the answerer's timer can close the box.
  ViewFixture::BoxAnswerer answerer({c.press});
  int answer = view.window.ShowMessage("Disk \xE9tat:\n\nline two", c.flags, "A title");
  EXPECT_EQ(answer, c.answer);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  const ui_testing::SeenBox& box = answerer.boxes[0];
  EXPECT_EQ(box.icon, c.icon);
  EXPECT_EQ(box.buttons, c.buttons);
  EXPECT_EQ(box.text, QString::fromUtf8("Disk \u00e9tat:\n\nline two"));
  EXPECT_EQ(box.title, "A title");
}

// Flags add up: 32 + 4 asks for the Question icon with Yes and No, and 48 + 4 asks for Warning
// with Yes and No. Yes answers 6 and No answers 7. Every OK box answers 1, even the flags-48 box
// that is left by Escape.
INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxes,
    ::testing::Values(BoxCase{0, QMessageBox::NoIcon, {"OK"}, "OK", 1},
                      BoxCase{16, QMessageBox::Critical, {"OK"}, "OK", 1},
                      BoxCase{48, QMessageBox::Warning, {"OK"}, "", 1},
                      BoxCase{64, QMessageBox::Information, {"OK"}, "OK", 1},
                      BoxCase{32 + 4, QMessageBox::Question, {"Yes", "No"}, "Yes", 6},
                      BoxCase{32 + 4, QMessageBox::Question, {"Yes", "No"}, "No", 7},
                      BoxCase{48 + 4, QMessageBox::Warning, {"Yes", "No"}, "No", 7}));

// As on Windows, a box of Yes and No has no cancel: Escape and closing it from outside leave it
// open until a button answers it.
TEST(MessageBoxes, OfYesAndNoIgnoreEscapeAndClosing) {
  ViewFixture view;
  view.Start();
  // closeTried makes the outside close happen only once. The three presses then send Escape,
  // Escape and Yes, so the count of three seen boxes shows the box survived both the close and two
  // Escapes.
  bool closeTried = false;
  QTimer closer;
  closer.setInterval(0);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || closeTried) return;
    closeTried = true;
    box->close();
  });
  closer.start();
  ViewFixture::BoxAnswerer answerer({"", "", "Yes"});
  const int answer = view.window.ShowMessage("Proceed ?", 32 + 4, "A title");
  EXPECT_TRUE(closeTried);
  EXPECT_EQ(answer, 6);
  EXPECT_EQ(answerer.boxes.size(), 3u) << "the box stayed open after Escape twice";
}

TEST(MessageBoxes, AreModalToTheApplicationAndSeeTheModelFirst) {
  ViewFixture view;
  view.Start();
  // A change made by the logic shows before the box opens.
  view.form.txtInfo.SetText("Installing Ferravin Vorns...");
  // The probe reads txtInfo while the box is open. If ShowMessage did not bring the model onto the
  // widgets first, the widget would still show its older text.
  QString shownWhileOpen;
  Qt::WindowModality modality = Qt::NonModal;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    modality = box->windowModality();
    shownWhileOpen = view.Find<QPlainTextEdit>("txtInfo")->toPlainText();
    box->accept();
  });
  probe.start();
  view.window.ShowMessage("text", 64, "title");
  EXPECT_EQ(modality, Qt::ApplicationModal);
  EXPECT_EQ(shownWhileOpen, "Installing Ferravin Vorns...");
}

TEST(Pointer, HourglassOverridesAndDefaultRestoresEverything) {
  ViewFixture view;
  // The second Hourglass and the foreign IBeam override add to the override stack; Default must
  // pop all of them, leaving no override at all.
  view.window.SetPointer(host::Pointer::Hourglass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  view.window.SetPointer(host::Pointer::Hourglass);
  QApplication::setOverrideCursor(Qt::IBeamCursor);  // someone else's override
  view.window.SetPointer(host::Pointer::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Repaint, BringsTheModelOntoTheWidgetsAtOnce) {
  ViewFixture view;
  view.Start();
  // These calls change only the model; no widget changes until Repaint runs.
  view.form.lblBar.SetVisible(true);
  view.form.lblBar.SetWidth(41);
  view.form.lblFreeSpaceRequired.SetCaption("1,234");
  view.window.Repaint();
  QWidget* bar = view.Find("lblBar");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->width(), 41);
  EXPECT_EQ(view.Find<QLabel>("lblFreeSpaceRequired")->text(), "1,234");
}

// Counts the paint events of every widget of the window.
class PaintCounter : public QObject {
 public:
  // Filters go only on the children that exist at construction, so widgets made later are not
  // counted.
  explicit PaintCounter(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) widget->installEventFilter(this);
  }
  std::map<QString, int> painted;  // object name -> paint events

 protected:
  // Only named widgets are counted. Returning false lets every paint event still reach its widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !watched->objectName().isEmpty()) {
      ++painted[watched->objectName()];
    }
    return false;
  }
};

TEST(Repaint, PaintsOnlyTheControlsThatChanged) {
  ViewFixture view;
  view.Start();
  PaintCounter counter(&view.window);

  // After Start, a Repaint with no model change must send no paint event at all.
  view.window.Repaint();
  EXPECT_TRUE(counter.painted.empty()) << "an update that changes nothing paints nothing";

  view.form.lblBar.SetVisible(true);
  view.window.Repaint();
  // The bar's current width plus 66. The final check of 67 is met when the bar starts at width 1.
  view.form.lblBar.SetWidth(view.form.lblBar.Bounds().width + 66);
  view.window.Repaint();
  // Two paint events: one for showing the bar, one for widening it.
  EXPECT_EQ(counter.painted["lblBar"], 2);
  for (const char* name :
       {"txtInfo", "Drive1", "Dir1", "txtInstallPath", "cmdContinue(0)", "lblFreeSpaceInstall"}) {
    EXPECT_EQ(counter.painted[name], 0) << name;
  }
  EXPECT_EQ(view.Find("lblBar")->width(), 67);
}

TEST(ResizeEvents, RunTheStartUpAgainAndPutTheDefaultPathBack) {
  ViewFixture view;
  view.Start();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  path->selectAll();
  // keyClicks replaces the selected text, and the typed path must reach the model's TargetPath at
  // once.
  QTest::keyClicks(path, "E:\\MINE");
  ASSERT_EQ(view.form.TargetPath, "E:\\MINE");
  // A new screen resolution: the window follows it and the resize runs the start-up again.
  view.window.SetScreenGeometry(QRect(0, 0, 800, 600));
  // Settle lets the resize posted by the new geometry, and the start-up it runs, finish before the
  // checks.
  view.Settle();
  EXPECT_EQ(view.window.size(), QSize(800, 600));
  EXPECT_EQ(path->text(), "C:\\Ferravin Vorns");
  EXPECT_EQ(view.form.TargetPath, "C:\\Ferravin Vorns");
  EXPECT_EQ(view.Find("picMain")->y(), 106);
}

TEST(Closing, FromOutsideEndsTheProgramAsExitDoes) {
  ViewFixture view;
  view.Start();
  // The spy counts the unloaded signals: a close from outside must emit exactly one and end the
  // dispatcher as well.
  QSignalSpy unloaded(&view.window, &ui::SetupWindow::unloaded);
  view.window.close();
  view.Settle();
  EXPECT_TRUE(view.Ended());
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_FALSE(view.window.isVisible());
}

TEST(Identity, NamesTheProductItsVersionAndIcon) {
  // This needs only the QApplication, not a fixture. ApplyIdentity changes application-wide values
  // that stay set for the tests that follow in the same process.
  ui_testing::EnsureQtApplication();
  ui::ApplyIdentity(*qApp);
  EXPECT_EQ(QApplication::applicationName(), "Ferravin Vorns Setup for Windows 95");
  EXPECT_EQ(QApplication::applicationDisplayName(), "Ferravin Vorns Setup for Windows 95");
  EXPECT_EQ(QApplication::applicationVersion(), "1.00");
  ASSERT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_EQ(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
  std::string record = ui::VersionRecord();
  // Each match includes its trailing newline, so a field such as "FileVersion=1.001" does not
  // count as a match.
  EXPECT_NE(record.find("ProductName=Ferravin Vorns Setup for Windows 95\n"), std::string::npos);
  EXPECT_NE(record.find("FileVersion=1.00\n"), std::string::npos);
}

}  // namespace
