// A setup on its own temporary machine (see TempMachine), ready to start.
#pragma once

#include "support/setup_session.h"
#include "support/temp_machine.h"

namespace testing_support {

// Holds the machine so that it is made before the session that runs on it.
struct MachineHolder {
  explicit MachineHolder(const MachineOptions& options) : machine(options) {}
  TempMachine machine;
};

class SetupFixture : public MachineHolder, public SetupSession {
 public:
  explicit SetupFixture(const MachineOptions& options = {})
      : MachineHolder(options), SetupSession(machine.Machine()) {}
};

}  // namespace testing_support
