// The setup program on Windows: opens the machine it runs on, creates the window model and its
// native view, and runs the message loop until the window is unloaded.
#include <windows.h>

#include <memory>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "platform/windows/windows_machine.h"
#include "program/handlers.h"
#include "ui/win32/setup_window.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
  std::unique_ptr<platform::WindowsMachine> machine = platform::WindowsMachine::Open();
  if (!machine) {
    // Without its machine the setup has nothing to work on.
    MessageBoxW(nullptr, L"The setup cannot read this computer's drives and folders.",
                L"Ferravin Vorns Setup for Windows 95", MB_ICONHAND | MB_OK);
    return 1;
  }

  ui::SetupWindow window;
  host::Host host(*machine, window);
  app::FrmMain form(host);
  program::ConnectHandlers(form);
  host::Dispatcher dispatcher(host);
  window.Attach(form, dispatcher);
  window.Start();
  return window.Run();
}
