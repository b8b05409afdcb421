#include <gtest/gtest.h>

#include <string>

#include "app/settings/authentication_manager.h"
#include "app/settings/tests/support/settings_test_hooks.h"

namespace brisel {
namespace {

TEST(AuthenticationManager, WebSignOnTokenFollowsItsSource) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    EXPECT_EQ(&manager, &AuthenticationManager::defaultAuthenticationManager());
    for (const char* token : {"jwt-1", "", "jwt-2"}) {
        SetTgtTokenForTests(token);
        EXPECT_EQ(manager.getTgtToken(), token);
    }
    // Nobody signed in until a source is registered.
    manager.setTgtTokenSource({});
    EXPECT_EQ(manager.getTgtToken(), "");
}

}  // namespace
}  // namespace brisel
