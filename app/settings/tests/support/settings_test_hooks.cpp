#include "app/settings/tests/support/settings_test_hooks.h"

#include "app/settings/authentication_manager.h"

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

}  // namespace brisel
