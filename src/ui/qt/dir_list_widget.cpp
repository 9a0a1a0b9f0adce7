/*
 * A single-selection, non-editable list that draws directory entries as folder icons, each shifted
 * right by its depth. It keeps a copy of the entries last shown, so that an unchanged list is not
 * rebuilt and a row can be mapped back to its path. Double-click and Enter only emit entryOpened
 * with the row; the owner decides what opening does.
 */
#include "ui/qt/dir_list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "ui/qt/list_icons.h"
#include "ui/qt/text_convert.h"

namespace ui {
namespace {

constexpr int kIndent = 8;
constexpr int kRowHeight = 16;
constexpr int kDepthRole = Qt::UserRole + 1;

// Draws each entry moved right by its depth, as a tree would.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    // Example: an entry of depth 2 is drawn 16 pixels further right, while the row itself keeps
    // its full width.
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Every row is 16 pixels high whatever the font, and the width grows by the same indent so
    // that deeper entries are not cut short.
    return {size.width() + index.data(kDepthRole).toInt() * kIndent, kRowHeight};
  }
};

}  // namespace

DirListWidget::DirListWidget(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  setIconSize({16, 16});
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideRight);
}

bool DirListWidget::ShowEntries(const std::vector<host::DirEntry>& entries) {
  // Skipping an equal list keeps the user's scroll position and selection untouched when nothing
  // changed.
  if (entries == shown_) return false;
  shown_ = entries;
  clear();
  int currentRow = -1;
  for (const host::DirEntry& entry : entries) {
    auto* item = new QListWidgetItem(entry.open ? OpenFolderIcon() : ClosedFolderIcon(),
                                     ToQString(entry.caption), this);
    item->setData(kDepthRole, entry.depth);
    item->setToolTip(ToQString(entry.path));
    // The item's constructor has already appended it, so count() - 1 is its row. For example, if
    // the second of three entries is current, row 1 becomes current; when several entries are
    // current, the last one wins.
    if (entry.current) currentRow = count() - 1;
  }
  if (currentRow >= 0) {
    setCurrentRow(currentRow);
    scrollToItem(item(currentRow));
  }
  return true;
}

std::string DirListWidget::PathOf(int row) const {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return {};
  return shown_[static_cast<std::size_t>(row)].path;
}

void DirListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base handler runs first so the row under the pointer gets selected. Only a left
  // double-click that lands on an item reports anything.
  QListWidget::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  QListWidgetItem* hit = itemAt(event->position().toPoint());
  if (!hit) return;
  emit entryOpened(row(hit));
}

void DirListWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
    QListWidget::keyPressEvent(event);
    return;
  }
  // Enter is consumed here and not passed on; with no current row, nothing is reported.
  event->accept();
  if (currentRow() >= 0) emit entryOpened(currentRow());
}

}  // namespace ui
