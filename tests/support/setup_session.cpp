#include "support/setup_session.h"

#include "program/handlers.h"

namespace testing_support {

SetupSession::SetupSession(platform::Platform& base)
    : platform(base), host(platform, window), form(host), dispatcher(host) {
  program::ConnectHandlers(form);
  platform.freeBytes['C'] = 100'000'000;
  platform.freeBytes['D'] = 100'000'000;
}

}  // namespace testing_support
