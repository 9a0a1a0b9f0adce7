// The user's input on the widgets, turned into events of the window model: typing, picking a
// drive, opening a directory, the tab order and the focus after browsing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "view_fixture.h"

namespace {

using ui_testing::ViewFixture;

// Object name of the widget Qt reports as focused, or "(none)", so a failure message shows where
// the focus went.
QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString("(none)");
}

TEST(Typing, ReachesTheModelAndKeepsTheCursorWhereTheUserLeftIt) {
  ViewFixture view;
  view.Start();
  view.Activate();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  // Position 3 is just after "C:\", so Z lands there and the cursor moves on to 4.
  path->setFocus(Qt::MouseFocusReason);
  path->setCursorPosition(3);
  QTest::keyClicks(path, "Z");
  // The model's text and TargetPath follow the keystroke at once, without the box losing focus.
  EXPECT_EQ(view.form.txtInstallPath.Text(), "C:\\ZFerravin Vorns");
  EXPECT_EQ(view.form.TargetPath, "C:\\ZFerravin Vorns");
  EXPECT_EQ(path->cursorPosition(), 4);
  QTest::keyClick(path, Qt::Key_End);
  QTest::keyClicks(path, "\\");
  EXPECT_EQ(view.form.txtInstallPath.Text(), "C:\\ZFerravin Vorns\\");
  // One trailing backslash is dropped from the target.
  EXPECT_EQ(view.form.TargetPath, "C:\\ZFerravin Vorns");
}

TEST(Typing, TurnsCharactersOutsideTheCodePageIntoQuestionMarks) {
  ViewFixture view;
  view.Start();
  view.Activate();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  path->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(path, Qt::Key_End);
  // Sending the text with Key_unknown delivers the character itself, without needing a key that
  // produces it.
  QTest::sendKeyEvent(QTest::Click, path, Qt::Key_unknown, QString::fromUtf8("\u00e9"),
                      Qt::NoModifier);  // é is in the code page
  QTest::sendKeyEvent(QTest::Click, path, Qt::Key_unknown, QString::fromUtf8("\u2192"),
                      Qt::NoModifier);  // → is not
  QTest::keyClicks(path, "x");
  // The model holds the byte 0xE9 for é and a question mark for the arrow, while the widget shows
  // é and the question mark.
  EXPECT_EQ(view.form.txtInstallPath.Text(), "C:\\Ferravin Vorns\xE9?x");
  EXPECT_EQ(path->text(), QString::fromUtf8("C:\\Ferravin Vorns\u00e9?x"));
}

TEST(DrivePick, FromTheKeyboardMovesTheListsAndSuggestsAPath) {
  ViewFixture view;  // drives c: and d:, the setup at D:\SETUP
  view.Start();
  view.Activate();
  auto* drives = view.Find<QComboBox>("Drive1");
  drives->setFocus(Qt::TabFocusReason);
  // Down on the closed list moves from c:, its first entry, to d:.
  QTest::keyClick(drives, Qt::Key_Down);
  EXPECT_EQ(view.form.Drive1.Drive(), "d:");
  EXPECT_EQ(drives->currentText(), "d:");
  // The directory list goes to the setup folder on the new drive, and the suggested path is that
  // folder plus the program's name.
  EXPECT_EQ(view.form.Dir1.Path(), "D:\\SETUP");
  auto* dirs = view.Find<QListWidget>("Dir1");
  ASSERT_GE(dirs->count(), 3);
  EXPECT_EQ(dirs->item(0)->text(), "d:\\");
  EXPECT_EQ(dirs->currentItem()->text(), "SETUP");
  EXPECT_EQ(view.Find<QLineEdit>("txtInstallPath")->text(), "D:\\SETUP\\Ferravin Vorns");
  EXPECT_EQ(view.form.TargetPath, "D:\\SETUP\\Ferravin Vorns");
}

TEST(DrivePick, OfADriveThatIsNotReadyWarnsAndPutsTheListBack) {
  ViewFixture view;
  // Drive E: is a link to a folder that is missing: a CD drive without a disc.
  std::filesystem::create_directory_symlink(view.machine.Root() / "no-disc",
                                            view.machine.Root() / "machine" / "e");
  view.Start();
  view.Activate();
  auto* drives = view.Find<QComboBox>("Drive1");
  // e: is the third entry, after c: and d:, so End reaches it from c:.
  ASSERT_EQ(drives->findText("e:"), 2);
  drives->setFocus(Qt::TabFocusReason);
  ViewFixture::BoxAnswerer answerer;
  QTest::keyClick(drives, Qt::Key_End);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(answerer.boxes[0].text.contains("E:")) << answerer.boxes[0].text.toStdString();
  EXPECT_FALSE(view.Ended());
  // After the warning both the widget and the model are back on c:, and the suggestion is
  // unchanged.
  EXPECT_EQ(drives->currentText(), "c:");
  EXPECT_EQ(view.form.Drive1.Drive(), "c:");
  EXPECT_EQ(view.Find<QLineEdit>("txtInstallPath")->text(), "C:\\Ferravin Vorns");
}

enum class OpenBy { DoubleClick, Enter };

class Browsing : public ::testing::TestWithParam<OpenBy> {};

TEST_P(Browsing, OpeningADirectoryPutsTheFocusInThePathBoxWithTheWholeTextSelected) {
  ViewFixture view;
  view.Start();
  view.Activate();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  auto* dirs = view.Find<QListWidget>("Dir1");
  // The user has typed over the suggestion and gone to the directory list.
  path->setFocus(Qt::MouseFocusReason);
  path->selectAll();
  QTest::keyClicks(path, "E:\\OTHER");
  ASSERT_EQ(view.form.txtInstallPath.Text(), "E:\\OTHER");
  QListWidgetItem* windows = dirs->findItems("WINDOWS", Qt::MatchExactly).value(0);
  ASSERT_NE(windows, nullptr);
  QPoint at = dirs->visualItemRect(windows).center();
  // The single click gives the list the focus in both Qt and the model before the folder is
  // opened.
  QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(FocusName(), "Dir1");
  ASSERT_EQ(view.form.focus.Focused(), &view.form.Dir1);

  if (GetParam() == OpenBy::DoubleClick) {
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
  } else {
    // For Enter the item is made current first, so Return opens WINDOWS and not whatever entry was
    // highlighted.
    dirs->setCurrentItem(windows);
    QTest::keyClick(dirs, Qt::Key_Return);
  }

  EXPECT_EQ(view.form.Dir1.Path(), "C:\\WINDOWS");
  EXPECT_EQ(path->text(), "C:\\WINDOWS\\Ferravin Vorns");
  EXPECT_EQ(view.form.TargetPath, "C:\\WINDOWS\\Ferravin Vorns");
  // Opening a folder replaces the user's own path with the new suggestion and selects all of it,
  // so the next typing replaces it again.
  EXPECT_EQ(FocusName(), "txtInstallPath");
  EXPECT_EQ(path->selectedText(), path->text());
  EXPECT_EQ(path->selectionStart(), 0);
  // The list now stands in the opened folder.
  EXPECT_EQ(dirs->currentItem()->text(), "WINDOWS");
  // The first entry is still the drive's root.
  EXPECT_EQ(dirs->item(0)->text(), "c:\\");
}

INSTANTIATE_TEST_SUITE_P(Ways, Browsing, ::testing::Values(OpenBy::DoubleClick, OpenBy::Enter));

TEST(TabOrder, FollowsTheTabIndexAndSkipsHiddenControls) {
  ViewFixture view;
  view.Start();
  view.Activate();
  view.Find("picMain")->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(FocusName(), "picMain");
  QStringList order;
  // Seven tabs from picMain run the whole cycle back to picMain; cmdUnin is hidden here, so it
  // never appears in the order.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << FocusName();
  }
  EXPECT_EQ(order, QStringList({"cmdExit", "txtInstallPath", "Drive1", "Dir1", "txtInfo",
                                "cmdContinue(0)", "picMain"}));
  // Tabbing into the path box selects its text, as the user expects.
  view.Find("cmdExit")->setFocus(Qt::MouseFocusReason);
  // From cmdExit the next stop is txtInstallPath.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  EXPECT_EQ(path->selectedText(), path->text());
  EXPECT_EQ(view.form.focus.Focused(), &view.form.txtInstallPath);
}

TEST(TabOrder, TakesInUninstallOnceItIsShown) {
  ViewFixture view;
  // A record naming an install folder makes cmdUnin visible, and it then follows cmdExit in the
  // tab order.
  view.machine.WriteFile("C:\\WINDOWS\\ferravin.ini", "[Settings]\r\nInstallPath=C:\\OLD\r\n");
  view.Start();
  view.Activate();
  view.Find("cmdExit")->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(FocusName(), "cmdUnin");
}

TEST(Buttons, AreNeverDefaultAndExitEndsTheProgram) {
  ViewFixture view;
  view.Start();
  // Counts the window's unloaded signals while the buttons are used.
  QSignalSpy unloaded(&view.window, &ui::SetupWindow::unloaded);
  // cmdUnin is checked as well, even though it is hidden at start-up.
  for (const char* name : {"cmdUnin", "cmdContinue(0)", "cmdExit"}) {
    auto* button = view.Find<QPushButton>(name);
    EXPECT_FALSE(button->isDefault()) << name;
    EXPECT_FALSE(button->autoDefault()) << name;
  }
  ViewFixture::BoxAnswerer answerer;
  QTest::mouseClick(view.Find<QPushButton>("cmdExit"), Qt::LeftButton);
  EXPECT_TRUE(view.Ended());
  EXPECT_EQ(unloaded.count(), 1);
  EXPECT_FALSE(view.window.isVisible());
  // Exit ends the program without showing any box.
  EXPECT_TRUE(answerer.boxes.empty());
}

TEST(Buttons, InstallRunsTheInstallAndShowsTheProgressBar) {
  ViewFixture view;  // three payload files
  view.Start();
  QSignalSpy unloaded(&view.window, &ui::SetupWindow::unloaded);
  ViewFixture::BoxAnswerer answerer;
  QTest::mouseClick(view.Find<QPushButton>("cmdContinue(0)"), Qt::LeftButton);
  // The install finishes with exactly one box, the completion message.
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "Ferravin Vorns Installation Completed.");
  EXPECT_TRUE(view.machine.Exists("C:\\Ferravin Vorns\\FERRAVIN.EXE"));
  EXPECT_EQ(view.Find("txtInfo")->property("plainText").toString(), "Installing Ferravin Vorns...");
  // The bar was shown and grew by 66 pixels a file: 1 + 3 * 66.
  QWidget* bar = view.Find("lblBar");
  EXPECT_TRUE(bar->isVisibleTo(view.Find("picMain")));
  EXPECT_EQ(bar->width(), 199);
  // No override cursor remains once the install is done.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A completed install also ends the program and unloads the window exactly once.
  EXPECT_TRUE(view.Ended());
  EXPECT_EQ(unloaded.count(), 1);
}

}  // namespace
