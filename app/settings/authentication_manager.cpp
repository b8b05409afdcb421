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

bool AuthenticationManager::userIsCorrectlyLogged() const {
    LoginSource source;
    {
        const std::lock_guard lock(mutex_);
        source = loginSource_;
    }
    return source ? source() : false;
}

void AuthenticationManager::setLoginSource(LoginSource source) {
    const std::lock_guard lock(mutex_);
    loginSource_ = std::move(source);
}

std::string AuthenticationManager::getEmail() const {
    TokenSource source;
    {
        const std::lock_guard lock(mutex_);
        source = emailSource_;
    }
    return source ? source() : std::string();
}

void AuthenticationManager::setEmailSource(TokenSource source) {
    const std::lock_guard lock(mutex_);
    emailSource_ = std::move(source);
}

}  // namespace brisel
