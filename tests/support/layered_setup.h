// A setup like SetupFixture with a test's own platform double between the machine and the
// free-space double: machine <- Double <- FreeSpacePlatform <- host. Calls that the free-space
// double does not answer itself (drives without a figure) reach the test's double.
#pragma once

#include "support/setup_fixture.h"

namespace testing_support {

template <class Double>
struct DoubleHolder : MachineHolder {
  explicit DoubleHolder(const MachineOptions& options)
      : MachineHolder(options), inner(machine.Machine()) {}
  Double inner;
};

template <class Double>
class LayeredSetup : public DoubleHolder<Double>, public SetupSession {
 public:
  explicit LayeredSetup(const MachineOptions& options = {})
      : DoubleHolder<Double>(options), SetupSession(this->inner) {}
};

}  // namespace testing_support
