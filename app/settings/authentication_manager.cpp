#include "app/settings/authentication_manager.h"

#include <utility>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/quenmar.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_global_queue.h"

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
    if (source) return source();
    const auto engine = Quenmar::getAuthenticationManagerInstance();
    return engine != nullptr && engine->userLoginStatus() != 0;
}

void AuthenticationManager::setLoginSource(LoginSource source) {
    const std::lock_guard lock(mutex_);
    loginSource_ = std::move(source);
}

bool AuthenticationManager::hasAccountService() const {
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(loginSource_);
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

std::string AuthenticationManager::getAccountID() const {
    TokenSource source;
    {
        const std::lock_guard lock(mutex_);
        source = accountIDSource_;
    }
    return source ? source() : std::string();
}

void AuthenticationManager::setAccountIDSource(TokenSource source) {
    const std::lock_guard lock(mutex_);
    accountIDSource_ = std::move(source);
}

std::string AuthenticationManager::getCurrentNickname() const {
    TokenSource source;
    {
        const std::lock_guard lock(mutex_);
        source = nicknameSource_;
    }
    return source ? source() : std::string();
}

void AuthenticationManager::setNicknameSource(TokenSource source) {
    const std::lock_guard lock(mutex_);
    nicknameSource_ = std::move(source);
}

void AuthenticationManager::getLoginTokenForUrl(const std::string& url,
                                                LoginTokenCompletion completion) const {
    if (!completion) return;
    LoginTokenRequest request;
    {
        const std::lock_guard lock(mutex_);
        request = loginTokenRequest_;
    }
    if (request) {
        request(url, std::move(completion));
        return;
    }
    // Nobody signed in: no token, answered off the caller's thread as a
    // finished request would be.
    host::global_queue::async(host::QueuePriority::Default,
                              [completion = std::move(completion)] { completion(std::nullopt); });
}

void AuthenticationManager::setLoginTokenRequest(LoginTokenRequest request) {
    const std::lock_guard lock(mutex_);
    loginTokenRequest_ = std::move(request);
}

AuthenticationManager::Consents AuthenticationManager::getConsents() const {
    const std::lock_guard lock(mutex_);
    return consents_;
}

void AuthenticationManager::setConsents(const Consents& consents,
                                        std::function<void()> completion) {
    ConsentsWriter writer;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [key, value] : consents) consents_[key] = value;
        writer = consentsWriter_;
    }
    if (writer) writer(consents);
    if (completion) completion();
}

void AuthenticationManager::setConsentsWriter(ConsentsWriter writer) {
    const std::lock_guard lock(mutex_);
    consentsWriter_ = std::move(writer);
}

bool AuthenticationManager::isWeakPassword() const {
    LoginSource source;
    {
        const std::lock_guard lock(mutex_);
        source = weakPasswordSource_;
    }
    return source ? source() : false;
}

void AuthenticationManager::setWeakPasswordSource(LoginSource source) {
    const std::lock_guard lock(mutex_);
    weakPasswordSource_ = std::move(source);
}

void AuthenticationManager::logout() {
    std::function<void()> handler;
    {
        const std::lock_guard lock(mutex_);
        handler = logoutHandler_;
    }
    if (handler) handler();
}

void AuthenticationManager::setLogoutHandler(std::function<void()> handler) {
    const std::lock_guard lock(mutex_);
    logoutHandler_ = std::move(handler);
}

void AuthenticationManager::resetAccountStateForTests() {
    const std::lock_guard lock(mutex_);
    consents_.clear();
    consentsWriter_ = nullptr;
    weakPasswordSource_ = nullptr;
    logoutHandler_ = nullptr;
    consentsRefresher_ = nullptr;
    sessionConsentsAreFreshed_ = false;
}

bool AuthenticationManager::sessionConsentsAreFreshed() const {
    const std::lock_guard lock(mutex_);
    return sessionConsentsAreFreshed_;
}

void AuthenticationManager::refreshConsentsWithCompletion(ConsentsRefreshCompletion completion) {
    ConsentsRefresher refresher;
    {
        const std::lock_guard lock(mutex_);
        refresher = consentsRefresher_;
    }
    // Once refreshed, a later failure does not make the consents stale
    // again.
    auto answer = [this, completion = std::move(completion)](bool success) {
        {
            const std::lock_guard lock(mutex_);
            if (!sessionConsentsAreFreshed_) sessionConsentsAreFreshed_ = success;
        }
        if (completion) completion(success);
    };
    if (!refresher) {
        answer(false);
        return;
    }
    refresher(std::move(answer));
}

void AuthenticationManager::setConsentsRefresher(ConsentsRefresher refresher) {
    const std::lock_guard lock(mutex_);
    consentsRefresher_ = std::move(refresher);
}

void AuthenticationManager::resetConsentsRefreshForTests() {
    const std::lock_guard lock(mutex_);
    consentsRefresher_ = nullptr;
    sessionConsentsAreFreshed_ = false;
}

void AuthenticationManager::observeAuthenticationStatus() {
    {
        const std::lock_guard lock(mutex_);
        if (observingStatus_) return;
        observingStatus_ = true;
    }
    host::NotificationCenter::defaultCenter().addObserver(
        this, kStatusChangedNotification, nullptr, [this](const host::Notification& notification) {
            // A status that is not a number is none of ours.
            if (const auto status = notification.userInfo.getInt("status")) {
                authenticationStatusChanged(static_cast<int>(*status));
            }
        });
}

void AuthenticationManager::authenticationStatusChanged(int status) {
    if (status != kUserChangedStatus) return;
    std::function<void()> cleaner;
    {
        const std::lock_guard lock(mutex_);
        cleaner = userDataCleaner_;
    }
    if (cleaner) cleaner();
    host::NotificationCenter::defaultCenter().post(kUserChangedNotification, this);
}

void AuthenticationManager::setUserDataCleaner(std::function<void()> cleaner) {
    const std::lock_guard lock(mutex_);
    userDataCleaner_ = std::move(cleaner);
}

}  // namespace brisel
