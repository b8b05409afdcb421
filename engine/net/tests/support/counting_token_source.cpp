/*
 * Keeps one token and validity flag per client and counts authorisation failures in total and by
 * client. One mutex guards the maps and the hook; the total is a separate atomic, so it is read
 * without that lock.
 */
#include "engine/net/tests/support/counting_token_source.h"

#include "engine/account/vmh_auth_network_session.h"

namespace nettest {

void CountingTokenSource::SetToken(vmh::eJWTClientId client, const UNI::String& token, bool valid) {
    std::lock_guard lock(mutex_);
    tokens_[client] = {token, valid};
}

void CountingTokenSource::OnSignal(std::function<void(vmh::eJWTClientId)> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

bool CountingTokenSource::GetJWT(vmh::eJWTClientId client, UNI::String& token, bool& valid) {
    std::lock_guard lock(mutex_);
    const auto it = tokens_.find(client);
    // An unknown client gets an emptied token and a false flag, so nothing left in the caller's
    // variables passes for an answer.
    if (it == tokens_.end()) {
        token.clear();
        valid = false;
        return false;
    }
    token = it->second.first;
    valid = it->second.second;
    return true;
}

std::unique_ptr<vmh::IJWTsUserInterface::IAuthNetworkSession>
CountingTokenSource::CreateAuthNetworkSession() {
    if (!manager_) return nullptr;
    return std::make_unique<vmh::AuthNetworkSession>(manager_, this);
}

void CountingTokenSource::SignalNotAuthorized(vmh::eJWTClientId client) {
    std::function<void(vmh::eJWTClientId)> hook;
    {
        std::lock_guard lock(mutex_);
        ++byClient_[client];
        // The hook is copied and run after unlocking, so it may call SetToken or SignalsFor
        // without deadlock.
        hook = hook_;
    }
    ++signals_;
    if (hook) hook(client);
}

int CountingTokenSource::SignalsFor(vmh::eJWTClientId client) const {
    std::lock_guard lock(mutex_);
    const auto it = byClient_.find(client);
    return it == byClient_.end() ? 0 : it->second;
}

}  // namespace nettest
