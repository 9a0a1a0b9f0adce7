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

// Fontconfig, under Qt's font database, keeps a little memory that it never frees; the leak
// checker of the sanitizer build is told to leave the system library's own allocations alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
