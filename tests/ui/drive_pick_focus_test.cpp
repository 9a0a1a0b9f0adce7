// Where the keyboard focus is after the user picks another drive: in the path box, with the
// whole suggested path selected, however the pick was made and whether or not the setup window
// was the active one when the user reached for the drive list.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>

#include "view_fixture.h"

namespace {

using ui_testing::ViewFixture;

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->objectName() : QString("(none)");
}

// Keys as a user types them: to whichever widget holds the keyboard focus.
void Type(const char* text) {
  QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}
void Press(Qt::Key key) {
  QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

bool PopupOpen(const QComboBox* drives) {
  return drives->view()->isVisible();
}

// The popup's window takes the keyboard as it opens, as on a real display.
void OpenPopupByMouse(ViewFixture& view, QComboBox* drives) {
  QTest::mouseMove(drives);
  QTest::mouseClick(drives, Qt::LeftButton);
  view.Settle();
}
void OpenPopupByKeyboard(ViewFixture& view) {
  Press(Qt::Key_F4);
  view.Settle();
}

// Moves the mouse onto the entry of the open popup and clicks it.
void ClickEntry(QComboBox* drives, int row) {
  QAbstractItemView* list = drives->view();
  const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
  // A release too soon after the popup opened under a mouse that has not moved does not pick;
  // a user's mouse travels to the entry first.
  QTest::mouseMove(list->viewport(), at);
  // The entry under the mouse is highlighted once the move has arrived (on a real display it
  // comes back from the server).
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentIndex().row() == row; }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Highlights the entry of the open popup with the arrow keys and takes it with Enter.
void EnterEntry(QComboBox* drives, int row) {
  while (drives->view()->currentIndex().row() < row) Press(Qt::Key_Down);
  Press(Qt::Key_Return);
}

// The ways of picking the drive of the given row; the list shows the row before it.
void ClickListThenEntry(ViewFixture& view, QComboBox* drives, int row) {
  OpenPopupByMouse(view, drives);
  ASSERT_TRUE(PopupOpen(drives));
  ClickEntry(drives, row);
}
void ArrowOnClosedList(ViewFixture& /*view*/, QComboBox* /*drives*/, int /*row*/) {
  Press(Qt::Key_Down);
}
void F4ThenEnter(ViewFixture& view, QComboBox* drives, int row) {
  OpenPopupByKeyboard(view);
  ASSERT_TRUE(PopupOpen(drives));
  EnterEntry(drives, row);
}
void ClickListThenEnter(ViewFixture& view, QComboBox* drives, int row) {
  OpenPopupByMouse(view, drives);
  ASSERT_TRUE(PopupOpen(drives));
  EnterEntry(drives, row);
}

enum class Reach {
  Click,         // the window is active; the user goes on with the mouse
  Tab,           // the window is active; the user tabs from the path box into the list
  ClickInactive  // another window is active when the user clicks the list (a display without
                 // a window manager gives the setup window the keyboard only later); the setup
                 // window becomes the active one again once the popup has closed
};

struct PickCase {
  const char* name;
  Reach reach;
  void (*pick)(ViewFixture& view, QComboBox* drives, int row);
};

void PrintTo(const PickCase& pick, std::ostream* os) {
  *os << pick.name;
}

class FocusAfterDrivePick : public ::testing::TestWithParam<PickCase> {};

TEST_P(FocusAfterDrivePick, IsInThePathBoxWithTheWholeSuggestionSelected) {
  const PickCase& pick = GetParam();
  ViewFixture view;  // drives c: and d:, the setup at D:\SETUP
  view.Start();
  view.Activate();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  auto* drives = view.Find<QComboBox>("Drive1");
  // The user has typed a path of their own, leaving the cursor at its end with nothing selected.
  QTest::mouseClick(path, Qt::LeftButton);
  path->selectAll();
  Type("E:\\OTHER");
  ASSERT_EQ(view.form.txtInstallPath.Text(), "E:\\OTHER");
  ASSERT_FALSE(path->hasSelectedText());

  std::unique_ptr<QWidget> other;
  if (pick.reach == Reach::Tab) {
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), QString("Drive1"));
  }
  if (pick.reach == Reach::ClickInactive) {
    other = std::make_unique<QWidget>();
    other->setObjectName("other");
    other->setGeometry(900, 700, 100, 50);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
  }
  ASSERT_EQ(drives->currentText(), "c:");
  pick.pick(view, drives, 1);
  ASSERT_FALSE(HasFatalFailure());
  view.Settle();
  ASSERT_FALSE(PopupOpen(drives));
  if (other) {
    other->hide();
    view.Activate();
    view.Settle();
  }

  EXPECT_EQ(view.form.Drive1.Drive(), "d:");
  EXPECT_EQ(drives->currentText(), "d:");
  ASSERT_EQ(path->text(), "D:\\SETUP\\Ferravin Vorns");
  EXPECT_EQ(view.form.focus.Focused(), &view.form.txtInstallPath);
  EXPECT_EQ(view.form.txtInstallPath.SelStart(), 0);
  EXPECT_EQ(view.form.txtInstallPath.SelLength(),
            static_cast<int>(view.form.txtInstallPath.Text().size()));
  ASSERT_EQ(FocusName(), QString("txtInstallPath"));
  EXPECT_EQ(path->selectionStart(), 0);
  EXPECT_EQ(path->selectedText(), path->text());

  // The next keys typed, wherever the focus is, replace the whole suggestion.
  Type("Games");
  EXPECT_EQ(path->text(), "Games");
  EXPECT_EQ(view.form.txtInstallPath.Text(), "Games");
  EXPECT_EQ(view.form.TargetPath, "Games");
  EXPECT_EQ(view.form.Drive1.Drive(), "d:");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FocusAfterDrivePick,
    ::testing::Values(PickCase{"ClickListThenEntry", Reach::Click, ClickListThenEntry},
                      PickCase{"ClickListThenEntryWhileInactive", Reach::ClickInactive,
                               ClickListThenEntry},
                      PickCase{"ClickListThenEnter", Reach::Click, ClickListThenEnter},
                      PickCase{"ArrowOnClosedList", Reach::Tab, ArrowOnClosedList},
                      PickCase{"F4ThenEnter", Reach::Tab, F4ThenEnter}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A click into the path box while another window is active (a display without a window
// manager, just after a message box closed): no focus event comes, yet the model learns where
// the user went, and the keys typed once the window is active again go into the box.
TEST(ClickFocus, AClickWhileTheWindowIsInactiveMovesTheModelsFocus) {
  ViewFixture view;
  view.Start();
  view.Activate();
  auto* path = view.Find<QLineEdit>("txtInstallPath");
  // The user has tabbed on to the drive list.
  QTest::mouseClick(path, Qt::LeftButton);
  Press(Qt::Key_Tab);
  view.Settle();
  ASSERT_EQ(FocusName(), QString("Drive1"));
  ASSERT_EQ(view.form.focus.Focused(), &view.form.Drive1);

  QWidget other;
  other.setGeometry(900, 700, 100, 50);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  QTest::mouseClick(path, Qt::LeftButton);
  view.Settle();
  other.hide();
  view.Activate();
  view.Settle();

  EXPECT_EQ(view.form.focus.Focused(), &view.form.txtInstallPath);
  ASSERT_EQ(FocusName(), QString("txtInstallPath"));
  path->selectAll();
  Type("E:\\GAMES");
  EXPECT_EQ(view.form.txtInstallPath.Text(), "E:\\GAMES");
}

}  // namespace
