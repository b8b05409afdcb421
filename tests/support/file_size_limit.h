#pragma once

#include <cstdint>
#include <functional>

namespace testsupport {

// What a write past the limit does to the child.
enum class AtLimit {
    FailTheWrite,   // SIGXFSZ ignored: the write fails with EFBIG, as on a full disk
    KillTheWriter,  // SIGXFSZ as by default: the child dies mid-write
};

struct ChildOutcome {
    bool exited = false;  // ran to the end of body
    bool answer = false;  // body's result, when it exited
    int signal = 0;       // the signal that ended it, when it did not exit
};

// Runs body in a forked child whose files cannot grow beyond limitBytes.
// body must not use the test framework's assertions: only its result comes
// back.
ChildOutcome RunWithFileSizeLimit(std::uint64_t limitBytes, const std::function<bool()>& body,
                                  AtLimit atLimit = AtLimit::FailTheWrite);

}  // namespace testsupport
