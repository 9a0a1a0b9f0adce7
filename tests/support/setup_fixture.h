// A started setup on a temporary machine: the scripted window, the host, frmMain and the
// dispatcher, with helpers to run events as the toolkit would.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/frm_main.h"
#include "host/dispatcher.h"
#include "host/host.h"
#include "platform/forwarding_platform.h"
#include "support/scripted_window.h"
#include "support/temp_machine.h"

namespace testing_support {

// Gives each drive a chosen free-byte figure; other calls go to the machine.
class FreeSpacePlatform : public platform::ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  // Free bytes per upper-case drive letter; a drive not listed answers from the machine.
  std::map<char, std::uint64_t> freeBytes;
  // Drives whose query fails.
  std::set<char> failing;
  platform::Status DiskFreeSpace(const std::string& root, platform::FreeSpace& out) override;
};

class SetupFixture {
 public:
  explicit SetupFixture(const MachineOptions& options = {});

  // Runs an event through the dispatcher, as the toolkit does.
  void Dispatch(std::function<void()> event) { dispatcher.Dispatch(std::move(event)); }
  // Runs the start-up sequence (the first resize event).
  void Start() { Dispatch([this] { app::Form_Resize(form); }); }
  bool Ended() const { return dispatcher.Ended(); }

  TempMachine machine;
  FreeSpacePlatform platform;
  ScriptedWindow window;
  host::Host host;
  app::FrmMain form;
  host::Dispatcher dispatcher;
};

}  // namespace testing_support
