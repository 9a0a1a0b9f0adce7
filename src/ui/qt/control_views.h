// The view's adapters for every drawn control of the window, in drawing order (picMain first),
// and the map between controls and widgets. Built once for a window model; the widgets belong
// to the window. File1 and Label1 are never shown and have none.
#pragma once

#include <memory>
#include <vector>

#include "app/frm_main.h"
#include "ui/qt/control_view.h"

namespace ui {

class ControlViews {
 public:
  ControlViews(app::FrmMain& form, QWidget* window, ControlView::Dispatch dispatch);

  const std::vector<std::unique_ptr<ControlView>>& All() const { return views_; }
  ControlView* ViewFor(const host::Control* control) const;
  QWidget* WidgetFor(const host::Control* control) const;

 private:
  template <class View, class... Args>
  View* Add(Args&&... args);

  std::vector<std::unique_ptr<ControlView>> views_;
};

}  // namespace ui
