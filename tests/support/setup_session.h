// A start of the setup over a platform the test chooses, on a machine the test already holds: for
// a second start of the program (after TempMachine::Reopen) and for platform doubles. Also the
// user's actions that the install and removal tests share.
#pragma once

#include <functional>
#include <string>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "platform/platform.h"
#include "support/scripted_window.h"
#include "support/setup_fixture.h"

namespace testing_support {

class SetupSession {
 public:
  // base: the machine, or a double wrapping it. Free space is plentiful, as in SetupFixture.
  explicit SetupSession(platform::Platform& base);

  void Dispatch(std::function<void()> event) { dispatcher.Dispatch(std::move(event)); }
  void Start() {
    Dispatch([this] { app::Form_Resize(form); });
  }
  bool Ended() const { return dispatcher.Ended(); }

  FreeSpacePlatform platform;
  ScriptedWindow window;
  host::Host host;
  app::FrmMain form;
  host::Dispatcher dispatcher;
};

// The user types a whole new text into the target path box.
template <class Setup>
void TypeTargetPath(Setup& setup, const std::string& text) {
  setup.Dispatch([&setup, text] { setup.form.txtInstallPath.SetText(text); });
}

template <class Setup>
void PressInstall(Setup& setup) {
  setup.Dispatch([&setup] { setup.form.cmdContinue[0].Click(); });
}

template <class Setup>
void PressUninstall(Setup& setup) {
  setup.Dispatch([&setup] { setup.form.cmdUnin.Click(); });
}

}  // namespace testing_support
