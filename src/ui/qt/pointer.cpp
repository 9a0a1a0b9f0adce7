/*
 * Sets or clears the application-wide override pointer for the host's request.
 */
#include "ui/qt/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void SetApplicationPointer(host::Pointer pointer) {
  if (pointer == host::Pointer::Hourglass) {
    // Changing the existing override, rather than pushing another, keeps repeated hourglass
    // requests from piling up. The default case pops every override, including any set elsewhere.
    if (QGuiApplication::overrideCursor()) {
      QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
      return;
    }
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return;
  }
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace ui
