#pragma once

#include <atomic>
#include <memory>

// The handle of one piece of scheduled work (a delayed perform, a delayed
// submission to a queue): it cancels the work while it has not started yet.

namespace host {

class PerformToken {
public:
    enum class State { Pending, Started, Cancelled };

    // A token that refers to nothing: cancel() does nothing.
    PerformToken() = default;

    // Cancels the work when it has not started; true when this call stopped it.
    bool cancel() const;
    bool isPending() const;
    bool isCancelled() const;
    bool isValid() const { return state_ != nullptr; }

    // For the schedulers: a fresh pending token, and the one-way transition
    // a scheduler makes before running the work (false: it was cancelled).
    static PerformToken makePending();
    bool tryStart() const;

private:
    std::shared_ptr<std::atomic<State>> state_;
};

}  // namespace host
