#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

// A gate that one thread opens and others wait at, e.g. to hold a worker
// inside a call until the test has looked at it. Waiting is bounded by
// kGenerousWait, so a gate that never opens fails the test instead of hanging
// it.
class Gate {
public:
    void Open();
    // Closes the gate again for a further round.
    void Close();
    bool IsOpen() const;
    // True once the gate is open; false when the generous wait ran out first.
    bool Wait() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool open_ = false;
};

}  // namespace testsupport
