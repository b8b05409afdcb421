// The test hook of the engine clock. It lives here, in the platform
// test-support library that only test programs link, so the shipped engine
// carries none of it.

#include "engine/platform/tests/support/orv_get_current_testing.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/time/orv_get_current_internal.h"

namespace Orvane {

using TimeInternal::Trusted;
using TimeInternal::TrustedTime;
using Locked = OrvMutexLock;

void ForgetTrustedTimeForTests() {
    TrustedTime& trusted = Trusted();
    const Locked lock(trusted.mutex);
    trusted.time = Velmarsh::UTL::DateTime();
    trusted.monotonicSeconds = 0;
    trusted.set = false;
}

}  // namespace Orvane
