/*
 * Shows the drive control's entries in a non-editable drop-down, and each item carries its drive
 * text as data. A pick by the user becomes a call to the control's Pick, run through the
 * dispatcher. Drawing compares the items with the model's entries, rebuilds the list only when
 * they differ, then selects the model's drive.
 */
#include "ui/qt/drive_list_view.h"

#include <QComboBox>

#include "ui/qt/list_icons.h"
#include "ui/qt/text_convert.h"

namespace ui {

DriveListView::DriveListView(host::DriveListBox& drives, QWidget* parent, host::FocusState& focus,
                             Dispatch dispatch)
    : ControlView(drives, new QComboBox(parent), focus, std::move(dispatch)),
      drives_(drives),
      combo_(static_cast<QComboBox*>(Widget())) {
  combo_->setAccessibleName("Drive");
  combo_->setEditable(false);
  combo_->setIconSize({16, 16});
  combo_->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  ApplyColours(drives, combo_, QPalette::Base, QPalette::Text);
  // The base and text colours are copied into the button roles, so a style that paints the closed
  // box with those roles still uses the control's colours.
  QPalette palette = combo_->palette();
  palette.setColor(QPalette::Button, palette.color(QPalette::Base));
  palette.setColor(QPalette::ButtonText, palette.color(QPalette::Text));
  combo_->setPalette(palette);

  // activated fires only for a pick by the user, so the setCurrentIndex in DrawOwn never posts a
  // Pick back.
  connect(combo_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    // The data holds the raw drive text rather than the displayed string, so Pick receives the
    // model's bytes unchanged.
    const std::string driveText = combo_->itemData(index).toByteArray().toStdString();
    Post([this, driveText] { drives_.Pick(driveText); });
  });
}

void DriveListView::DrawOwn(unsigned aspects) {
  if (!(aspects & host::kEntries)) return;
  const std::vector<std::string>& entries = drives_.Entries();
  bool same = combo_->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < combo_->count(); ++i) {
    same = combo_->itemData(i).toByteArray().toStdString() == entries[static_cast<std::size_t>(i)];
  }
  if (!same) {
    combo_->clear();
    for (const std::string& entry : entries) {
      combo_->addItem(DriveIcon(), ToQString(entry), QByteArray::fromStdString(entry));
    }
  }
  // A drive that is not among the entries gives -1, which leaves the box with no current item.
  const int index = combo_->findData(QByteArray::fromStdString(drives_.Drive()));
  if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
}

}  // namespace ui
