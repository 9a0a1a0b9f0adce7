/*
 * Wraps base in the free-space double and gives C: and D: 100,000,000 free bytes each.
 */
#include "support/setup_session.h"

namespace testing_support {

SetupSession::SetupSession(platform::Platform& base) : platform(base), session(platform, window) {
  platform.freeBytes['C'] = 100'000'000;
  platform.freeBytes['D'] = 100'000'000;
}

}  // namespace testing_support
