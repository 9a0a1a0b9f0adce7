// One setup program over a machine and a view: the host, the window frmMain with every handler
// wired to its control, and the dispatcher that every event goes through. main(), the tests and
// the benchmarks all build the program through it. Owns the three; borrows the machine and the
// view's window services, which must outlive it.
#pragma once

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "host/window_services.h"

namespace program {

struct Session {
  Session(platform::Platform& machine, host::WindowServices& window);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  host::Host host;
  app::FrmMain form;
  host::Dispatcher dispatcher;
};

}  // namespace program
