#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/settings/authentication_manager.h"
#include "app/settings/tests/support/settings_test_hooks.h"
#include "tests/support/eventually.h"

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

// The answer of a login-token request, waited for (it comes on another thread).
struct Answer {
    std::atomic<bool> done{false};
    std::optional<std::string> token;
    std::thread::id thread;
};

void WaitFor(const Answer& answer) {
    ASSERT_TRUE(testsupport::Eventually([&] { return answer.done.load(); }));
}

TEST(AuthenticationManager, LoginTokenIsNoneUntilARequestIsRegistered) {
    auto& manager = AuthenticationManager::defaultAuthenticationManager();
    ClearLoginTokenForTests();
    auto answer = std::make_shared<Answer>();
    answer->token = "stale";
    manager.getLoginTokenForUrl("https://www.example.invalid/account/profile/",
                                [answer](std::optional<std::string> token) {
                                    answer->token = std::move(token);
                                    answer->thread = std::this_thread::get_id();
                                    answer->done = true;
                                });
    WaitFor(*answer);
    EXPECT_EQ(answer->token, std::nullopt);
    EXPECT_NE(answer->thread, std::this_thread::get_id());

    auto asked = std::make_shared<std::vector<std::string>>();
    SetLoginTokenForTests("lt-1", asked);
    auto signedIn = std::make_shared<Answer>();
    manager.getLoginTokenForUrl("https://a.invalid/p", [signedIn](std::optional<std::string> t) {
        signedIn->token = std::move(t);
        signedIn->done = true;
    });
    WaitFor(*signedIn);
    EXPECT_EQ(signedIn->token, "lt-1");
    EXPECT_EQ(*asked, (std::vector<std::string>{"https://a.invalid/p"}));
    ClearLoginTokenForTests();
}

}  // namespace
}  // namespace brisel
