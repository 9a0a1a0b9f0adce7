#include "qt_application.h"

#include <QApplication>

namespace ui_testing {

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // CTest sets the platform; a run by hand gets the same.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  (void)application;
}

}  // namespace ui_testing
