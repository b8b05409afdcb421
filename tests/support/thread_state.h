#pragma once

#include <sys/types.h>

namespace testsupport {

// The kernel's id of the calling thread.
pid_t CurrentThreadId();

// True while the thread `tid` of this process sleeps in the kernel (state S
// or D): where a thread held at a lock, a condition or a timed wait ends up.
// Lets a test hold a thread at a wait it must not pass, and tell that from a
// thread that went straight through, without a clock.
bool ThreadIsAsleep(pid_t tid);

}  // namespace testsupport
