#include "app/settings/tests/support/settings_test_hooks.h"

#include "app/settings/authentication_manager.h"

#include <mutex>

#include "host/runloop/host_global_queue.h"

namespace brisel {

void SetTgtTokenForTests(const std::string& token) {
    AuthenticationManager::defaultAuthenticationManager().setTgtTokenSource(
        token.empty() ? AuthenticationManager::TokenSource()
                      : AuthenticationManager::TokenSource([token] { return token; }));
}

void SetSignedInUserForTests(bool signedIn, const std::string& email) {
    AuthenticationManager& manager = AuthenticationManager::defaultAuthenticationManager();
    if (!signedIn) {
        manager.setLoginSource({});
        manager.setEmailSource({});
        return;
    }
    manager.setLoginSource([] { return true; });
    manager.setEmailSource([email] { return email; });
}

void SetLoginTokenForTests(std::optional<std::string> token,
                           std::shared_ptr<std::vector<std::string>> asked) {
    auto lock = std::make_shared<std::mutex>();
    AuthenticationManager::defaultAuthenticationManager().setLoginTokenRequest(
        [token, asked, lock](const std::string& url,
                             AuthenticationManager::LoginTokenCompletion completion) {
            if (asked) {
                const std::lock_guard guard(*lock);
                asked->push_back(url);
            }
            host::global_queue::async(host::QueuePriority::Default,
                                      [token, completion] { completion(token); });
        });
}

void ClearLoginTokenForTests() {
    AuthenticationManager::defaultAuthenticationManager().setLoginTokenRequest({});
}

}  // namespace brisel
