// Where the view puts picMain and its controls, and what they show, after the start-up.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <set>

#include "ui/artwork_data.h"
#include "ui/qt/picture_box_widget.h"
#include "view_fixture.h"

namespace {

using ui_testing::ViewFixture;

// One screen size, with the left and top where picMain's 613 by 388 widget should land when
// centred on it.
struct Placement {
  QSize screen;
  std::set<int> lefts;  // a half pixel may go either way
  int top;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.screen.width() << "x" << p.screen.height();
}

class PictureBoxPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PictureBoxPlacement, CentresPicMainOnTheScreen) {
  const Placement& p = GetParam();
  ViewFixture view(p.screen);
  view.Start();
  // If the start-up ended the program, nothing below it is meaningful.
  ASSERT_FALSE(view.Ended()) << "the start-up ended the program";
  // The window covers the whole screen, with picMain placed inside it.
  EXPECT_EQ(view.window.geometry(), QRect(QPoint(0, 0), p.screen));
  auto* picture = view.Find<ui::PictureBoxWidget>("picMain");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isVisible());
  // 613 by 388 is the 611 by 386 picture plus a one-pixel border on each side.
  EXPECT_EQ(picture->size(), QSize(613, 388));
  EXPECT_TRUE(p.lefts.count(picture->x())) << picture->x();
  EXPECT_EQ(picture->y(), p.top);
  // The widget follows the model's position.
  EXPECT_EQ(picture->pos(),
            QPoint(view.form.picMain.Bounds().left, view.form.picMain.Bounds().top));
}

// Centring gives (screen - box) / 2: 1024 wide gives 205.5, so 205 or 206, and 768 high gives 190;
// 603 by 300 gives -5 and -44, so the box overhangs the screen on every side.
INSTANTIATE_TEST_SUITE_P(
    Screens, PictureBoxPlacement,
    ::testing::Values(Placement{{1024, 768}, {205, 206}, 190},  // black margin all round
                      Placement{{613, 388}, {0}, 0},            // exactly the box's size
                      Placement{{603, 300}, {-5}, -44},         // smaller: cut off
                      Placement{{800, 600}, {93, 94}, 106}));

struct Expected {
  const char* name;
  QRect rect;  // within picMain's widget, inside its one-pixel border
  bool visible;
  // When set, the width follows the text, so only the left, top and height are fixed by the
  // design.
  bool autoSized;
};

// The design's positions, one pixel further in for the picture box's border.
const Expected kControls[] = {
    {"txtInfo", {129, 53, 193, 69}, true, false},
    {"Drive1", {131, 129, 191, 21}, true, false},
    {"Dir1", {131, 157, 191, 96}, true, false},
    {"Label3(1)", {347, 209, 77, 13}, true, true},
    {"lblFreeSpaceRequired", {349, 225, 9, 13}, true, true},
    {"Label3(0)", {347, 243, 77, 13}, true, true},
    {"lblFreeSpaceInstall", {349, 259, 9, 13}, true, true},
    {"Label4", {131, 271, 75, 13}, true, true},
    {"txtInstallPath", {131, 287, 191, 21}, true, false},
    {"Label2", {347, 279, 44, 13}, true, true},
    {"lblBar", {353, 295, 1, 21}, false, false},
    {"cmdUnin", {129, 325, 80, 23}, false, false},
    {"cmdContinue(0)", {241, 325, 80, 23}, true, false},
    {"cmdExit", {495, 325, 80, 24}, true, false},
};

TEST(ControlsAfterStartUp, SitWhereDesignedAndShowWhatTheModelHolds) {
  ViewFixture view;
  view.Start();
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    QWidget* widget = view.Find(e.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->isVisible(), e.visible);
    QRect r = view.InPicture(widget);
    EXPECT_EQ(r.topLeft(), e.rect.topLeft());
    EXPECT_EQ(r.height(), e.rect.height());
    // Fixed-size controls must also match the design width; auto-sized labels are checked against
    // their text instead.
    if (!e.autoSized) {
      EXPECT_EQ(r.width(), e.rect.width());
      continue;
    }
    // An auto-sized label is as wide as its text.
    auto* label = qobject_cast<QLabel*>(widget);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(r.width(), 0);
    // horizontalAdvance is the width of the label's current text in its own font, so a change of
    // text or font changes the expected width too.
    EXPECT_EQ(r.width(), label->fontMetrics().horizontalAdvance(label->text()));
  }
  // Controls that are never shown have no widget at all.
  EXPECT_EQ(view.Find("File1"), nullptr);
  EXPECT_EQ(view.Find("Label1"), nullptr);

  EXPECT_EQ(view.Find<QLineEdit>("txtInstallPath")->text(), "C:\\Ferravin Vorns");
  EXPECT_EQ(view.Find<QComboBox>("Drive1")->currentText(), "c:");
  auto* dirs = view.Find<QListWidget>("Dir1");
  ASSERT_NE(dirs->currentItem(), nullptr);
  // The directory list starts at the root of c:, with WINDOWS as its last entry.
  EXPECT_EQ(dirs->currentItem()->text(), "c:\\");
  EXPECT_EQ(dirs->item(dirs->count() - 1)->text(), "WINDOWS");
  EXPECT_TRUE(view.Find<QPlainTextEdit>("txtInfo")->toPlainText().startsWith(
      "Welcome to Ferravin Vorns.   This installer"));
  // The space check has filled the figures.
  EXPECT_NE(view.Find<QLabel>("lblFreeSpaceRequired")->text(), "...");
  EXPECT_NE(view.Find<QLabel>("lblFreeSpaceInstall")->text(), "...");
  EXPECT_EQ(view.Find<QPushButton>("cmdContinue(0)")->text(), "Install");
  EXPECT_EQ(view.Find<QPushButton>("cmdExit")->text(), "Exit");
}

TEST(ControlsAfterStartUp, StandOnTheWhiteOfThePicture) {
  ViewFixture view;
  view.Start();
  std::span<const unsigned char> bmp = ui::BackgroundBitmap();
  QImage picture = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP");
  ASSERT_FALSE(picture.isNull());
  // With the progress bar at its full 201 pixels as well.
  view.form.lblBar.SetVisible(true);
  view.form.lblBar.SetWidth(201);
  view.window.Sync();
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    QWidget* widget = view.Find(e.name);
    // Hidden controls such as cmdUnin are skipped here.
    if (!widget->isVisible()) continue;
    // Shifting by the border turns picMain coordinates into picture pixel coordinates; every pixel
    // of each visible control, right and bottom edges included, must be white.
    QRect r = view.InPicture(widget).translated(-ui::PictureBoxWidget::kBorder,
                                                -ui::PictureBoxWidget::kBorder);
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
      }
    }
  }
}

TEST(ControlsAfterStartUp, UninstallShowsWhenTheRecordNamesAFolder) {
  testing_support::MachineOptions options;
  ViewFixture view({1024, 768}, options);
  view.machine.WriteFile("C:\\WINDOWS\\ferravin.ini",
                         "[Settings]\r\nInstallPath=C:\\GAMES\\FERRAVIN\r\n");
  view.Start();
  QWidget* uninstall = view.Find("cmdUnin");
  ASSERT_NE(uninstall, nullptr);
  EXPECT_TRUE(uninstall->isVisible());
  EXPECT_EQ(view.InPicture(uninstall), QRect(129, 325, 80, 23));
}

TEST(ControlsAfterStartUp, CarryFontsColoursAndAccessibleNames) {
  ViewFixture view;
  view.Start();
  // The window's font is bold while no control's font is.
  EXPECT_TRUE(view.window.font().bold());
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    QFont font = view.Find(e.name)->font();
    EXPECT_FALSE(font.bold());
    // Accepts either 11 pixels or 8.25 points, whichever way the size was given.
    EXPECT_TRUE(font.pixelSize() == 11 || font.pointSizeF() == 8.25);
  }
  EXPECT_EQ(view.window.palette().color(QPalette::Window), QColor(Qt::black));
  auto* bar = view.Find<QLabel>("lblBar");
  // The bar paints its own black background, while the figure and caption labels sit on white.
  EXPECT_TRUE(bar->autoFillBackground());
  EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
  for (const char* white : {"lblFreeSpaceRequired", "lblFreeSpaceInstall", "Label4", "Label2"}) {
    EXPECT_EQ(view.Find(white)->palette().color(QPalette::Window), QColor(Qt::white)) << white;
  }
  EXPECT_EQ(view.Find("txtInstallPath")->palette().color(QPalette::Base), QColor(Qt::white));

  const std::pair<const char*, const char*> names[] = {
      {"txtInstallPath", "Installation Path"},
      {"Drive1", "Drive"},
      {"Dir1", "Directory"},
      {"txtInfo", "Welcome"},
      {"lblFreeSpaceRequired", "Space Required"},
      {"lblFreeSpaceInstall", "Space Available"},
      {"lblBar", "Progress"},
      {"cmdContinue(0)", "Install"},
      {"cmdExit", "Exit"},
      {"cmdUnin", "Uninstall"},
  };
  for (const auto& [object, accessible] : names) {
    // Each listed control carries this accessible name, whether or not it is visible.
    EXPECT_EQ(view.Find(object)->accessibleName(), accessible) << object;
  }
  // Readers take a label's name as its text: the figures travel in the description.
  for (const char* figure : {"lblFreeSpaceRequired", "lblFreeSpaceInstall"}) {
    auto* label = view.Find<QLabel>(figure);
    EXPECT_EQ(label->accessibleDescription(), label->text()) << figure;
  }
}

}  // namespace
