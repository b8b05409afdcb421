#include "app/settings/authentication_manager.h"

#include <utility>

namespace brisel {

AuthenticationManager& AuthenticationManager::defaultAuthenticationManager() {
    static AuthenticationManager* const manager = new AuthenticationManager();
    return *manager;
}

std::string AuthenticationManager::getTgtToken() const {
    TokenSource source;
    {
        const std::lock_guard lock(mutex_);
        source = tgtTokenSource_;
    }
    // Read outside the lock: the source may ask the engine.
    return source ? source() : std::string();
}

void AuthenticationManager::setTgtTokenSource(TokenSource source) {
    const std::lock_guard lock(mutex_);
    tgtTokenSource_ = std::move(source);
}

}  // namespace brisel
