// A setup over a platform the test chooses: the free-space double, the scripted window, the
// host, frmMain and the dispatcher, with helpers to run events as the toolkit would. Free space
// is plentiful on C: and D: unless a test says otherwise. Also the user's actions that tests
// share.
#pragma once

#include <functional>
#include <string>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "platform/platform.h"
#include "program/session.h"
#include "support/free_space_platform.h"
#include "support/scripted_window.h"

namespace testing_support {

class SetupSession {
 public:
  // base: the machine, or a double wrapping it.
  explicit SetupSession(platform::Platform& base);

  // Runs an event through the dispatcher, as the toolkit does.
  void Dispatch(std::function<void()> event) { dispatcher.Dispatch(std::move(event)); }
  // Runs the start-up sequence (a resize event).
  void Start() {
    Dispatch([this] { form.Resize(); });
  }
  bool Ended() const { return dispatcher.Ended(); }

  FreeSpacePlatform platform;
  ScriptedWindow window;
  program::Session session;
  host::Host& host = session.host;
  app::FrmMain& form = session.form;
  host::Dispatcher& dispatcher = session.dispatcher;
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
