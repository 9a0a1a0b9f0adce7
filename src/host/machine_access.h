// The machine behind a Host, for the host layer's own functions (the system functions); the
// logic goes through the Host's services. It includes the platform's interface, which only the
// host layer sees, so no layer above can include it.
#pragma once

#include <string>

#include "host/host.h"
#include "platform/platform.h"

namespace host {

inline platform::Platform& MachineOf(Host& host) {
  return host.platform_;
}

// Throws HostError for a failed platform status, naming the subject.
void Check(platform::Status status, const std::string& subject = {});

}  // namespace host
