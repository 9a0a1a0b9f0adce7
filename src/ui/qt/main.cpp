// The setup program: opens the emulated machine, builds the program over it and its view, and
// runs the event loop until the window is unloaded.
#include <QApplication>
#include <QMessageBox>
#include <filesystem>
#include <memory>

#include "platform/emulated/emulated_machine.h"
#include "program/session.h"
#include "ui/qt/classic_look.h"
#include "ui/qt/identity.h"
#include "ui/qt/setup_window.h"

int main(int /*argc*/, char** argv) {
  // The setup takes no command line: the toolkit sees the program's name alone.
  int toolkitArgc = 1;
  QApplication application(toolkitArgc, argv);
  ui::ApplyIdentity(application);
  ui::ApplyClassicLook(application);
  // The program ends only when its window is unloaded, never because a box closed.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::filesystem::path root = platform::EmulatedMachine::DefaultRoot();
  std::unique_ptr<platform::EmulatedMachine> machine = platform::EmulatedMachine::Open(
      root, std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
  if (!machine) {
    // Without its machine the setup has nothing to work on; say where it looked.
    QMessageBox::critical(nullptr, ui::kProductName,
                          QString("The machine folder %1 cannot be opened.")
                              .arg(QString::fromStdString(root.string())));
    return 1;
  }

  ui::SetupWindow window;
  program::Session session(*machine, window);
  window.Attach(session.form, session.dispatcher);
  QObject::connect(
      &window, &ui::SetupWindow::unloaded, &application, [] { QCoreApplication::exit(0); },
      Qt::QueuedConnection);
  window.Start();
  return QApplication::exec();
}
