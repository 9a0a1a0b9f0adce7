// Dir1 on screen: the directory list's entries as open and closed folders, indented by depth.
// Opening an entry (double-click or Enter) is reported, never acted on here.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "host/controls.h"

namespace ui {

class DirListWidget : public QListWidget {
  Q_OBJECT

 public:
  explicit DirListWidget(QWidget* parent);

  // Shows the entries, unless they are the ones shown already; the current directory becomes
  // the current row. Returns whether the list changed.
  bool ShowEntries(const std::vector<host::DirEntry>& entries);
  // The full path (CP1252) of a row.
  std::string PathOf(int row) const;

 signals:
  void entryOpened(int row);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<host::DirEntry> shown_;
};

}  // namespace ui
