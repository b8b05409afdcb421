/*
 * Checks which page the application opens with: the logo page for a signed-in user, the pre-login
 * page otherwise. StartingPage is given a function that answers whether the user is signed in, and
 * loadMainView asks it and picks the page, from the launch flow or the screen registry if they
 * supply one. The registry is shared by the whole process, so the fixture replaces its two entries
 * after each test.
 */
#include "app/shell/starting_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/logo_view_controller.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/window/host_screen_registry.h"

namespace brisel {
namespace {

class StartingPageTest : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    void TearDown() override {
        // Nothing registered stays behind: an empty builder answers no page.
        host::ScreenRegistry::shared().registerController(kLoginStoryboard, kPreLoginPageIdentifier,
                                                          [] { return nullptr; });
        host::ScreenRegistry::shared().registerController(kMainStoryboard, kLogoPageIdentifier,
                                                          [] { return nullptr; });
        host::main_queue::runUntilIdle();
    }
};

TEST_F(StartingPageTest, TheTwoChoices) {
    struct Case {
        bool signedIn;
        bool logoPage;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        // Counts the calls, to show that one load asks the question exactly once.
        int asked = 0;
        const StartingPage starting([&] {
            ++asked;
            return c.signedIn;
        });
        const std::shared_ptr<host::ViewController> page = starting.loadMainView();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(asked, 1);
        // A failed pointer cast gives null, so in each case one of the two is set and the other is
        // null.
        auto* logo = dynamic_cast<LogoViewController*>(page.get());
        auto* preLogin = dynamic_cast<PreLoginViewController*>(page.get());
        EXPECT_EQ(logo != nullptr, c.logoPage);
        EXPECT_EQ(preLogin != nullptr, !c.logoPage);
        // The signed-out user's page already waits for the set-up.
        if (preLogin != nullptr) {
            EXPECT_TRUE(preLogin->isWaitingForApplicationDidEndSetup());
        }
    }
}

TEST_F(StartingPageTest, WithoutAnAnswerTheUserIsSignedOut) {
    // An empty function must not be called; the page falls back to the signed-out choice.
    const StartingPage starting({});
    EXPECT_NE(dynamic_cast<PreLoginViewController*>(starting.loadMainView().get()), nullptr);
}

TEST_F(StartingPageTest, RegisteredPagesAreTakenFromTheirStoryboards) {
    // A plain controller, not a LogoViewController, so a page built by default could not be
    // mistaken for it.
    auto logo = std::make_shared<host::ViewController>();
    auto preLogin = std::make_shared<PreLoginViewController>();
    host::ScreenRegistry& screens = host::ScreenRegistry::shared();
    screens.registerController(kMainStoryboard, kLogoPageIdentifier, [logo] { return logo; });
    screens.registerController(kLoginStoryboard, kPreLoginPageIdentifier,
                               [preLogin] { return preLogin; });
    EXPECT_EQ(StartingPage([] { return true; }).loadMainView(), logo);
    // Loading the signed-in page leaves the other page untouched. The wait begins when the
    // pre-login page is itself loaded, even though the registry supplied an existing object.
    EXPECT_FALSE(preLogin->isWaitingForApplicationDidEndSetup());
    EXPECT_EQ(StartingPage([] { return false; }).loadMainView(), preLogin);
    EXPECT_TRUE(preLogin->isWaitingForApplicationDidEndSetup());

    // The launch flow's own logo page comes before the registered one.
    auto flowLogo = LogoViewController::Create({});
    EXPECT_EQ(StartingPage([] { return true; }, [flowLogo] { return flowLogo; }).loadMainView(),
              flowLogo);
}

TEST_F(StartingPageTest, OneNameForTheEndOfSetUp) {
    EXPECT_EQ(StartingPageConstants::notificationForApplicationDidEndSetup(),
              "notifyApplicationDidEndSetup");
    // Wrapped in std::string so that the text is compared and not an address. The constants and
    // the function must agree, or a sender and a listener using different ones would miss each
    // other.
    EXPECT_EQ(StartingPageConstants::notificationForApplicationDidEndSetup(),
              std::string(StartingPageConstants::kNotifyApplicationDidEndSetup));
    EXPECT_EQ(std::string(kNotifyApplicationDidEndSetup),
              StartingPageConstants::notificationForApplicationDidEndSetup());
}

}  // namespace
}  // namespace brisel
