/*
 * Keeps the state of a piece of work in one atomic shared by all copies of its token. cancel() and
 * tryStart() both exchange it from Pending, so exactly one of them can win.
 */
#include "host/runloop/host_perform_token.h"

namespace host {

PerformToken PerformToken::makePending() {
    PerformToken token;
    token.state_ = std::make_shared<std::atomic<State>>(State::Pending);
    return token;
}

bool PerformToken::cancel() const {
    if (!state_) {
        return false;
    }
    State expected = State::Pending;
    return state_->compare_exchange_strong(expected, State::Cancelled);
}

bool PerformToken::tryStart() const {
    if (!state_) {
        // Work without a token cannot be cancelled, so it may start.
        return true;
    }
    State expected = State::Pending;
    return state_->compare_exchange_strong(expected, State::Started);
}

bool PerformToken::isPending() const { return state_ && state_->load() == State::Pending; }

bool PerformToken::isCancelled() const { return state_ && state_->load() == State::Cancelled; }

}  // namespace host
