// A started setup like SetupFixture, with a test's own platform double between the machine and
// the free-space double: machine <- Double <- FreeSpacePlatform <- host. Calls that the
// free-space double does not answer itself (drives without a figure) reach the test's double.
#pragma once

#include <functional>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "support/scripted_window.h"
#include "support/setup_fixture.h"
#include "support/temp_machine.h"

namespace testing_support {

template <class Double>
class LayeredSetup {
 public:
  explicit LayeredSetup(const MachineOptions& options = {})
      : machine(options),
        inner(machine.Machine()),
        platform(inner),
        host(platform, window),
        form(host),
        dispatcher(host) {
    platform.freeBytes['C'] = 100'000'000;
    platform.freeBytes['D'] = 100'000'000;
  }

  void Dispatch(std::function<void()> event) { dispatcher.Dispatch(std::move(event)); }
  void Start() {
    Dispatch([this] { app::Form_Resize(form); });
  }
  bool Ended() const { return dispatcher.Ended(); }

  TempMachine machine;
  Double inner;
  FreeSpacePlatform platform;
  ScriptedWindow window;
  host::Host host;
  app::FrmMain form;
  host::Dispatcher dispatcher;
};

}  // namespace testing_support
