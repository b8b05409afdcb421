/*
 * Drives the account page, whose two rows open the manage and delete addresses outside the app.
 * The server kind picks the account site and the sign-on host. A tap asks for a login token for
 * the row's address, then opens a sign-on address carrying the token, or the plain address when
 * there is none. The answer arrives later through the main queue, so tests wait for the host
 * application's list of opened addresses to grow. That list and the token hook are shared state,
 * cleared after each test.
 */
#include "app/shell/profile_account_table_view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/settings/tests/support/settings_test_hooks.h"
#include "design/lumetta_palettes.h"
#include "host/device/host_application.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "tests/support/generous_wait.h"

namespace brisel {
namespace {

class AccountPage : public ::testing::Test {
protected:
    // Filled by the token hook with the address each request was made for. It is shared because
    // the hook holds it as well as the test.
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    void SetUp() override { host::Application::Shared().Reset(); }
    // The hook goes first, then the queue is drained, and the application is reset last. An answer
    // still queued after the reset would add its address to the next test's list.
    void TearDown() override {
        ClearLoginTokenForTests();
        host::main_queue::runUntilIdle();
        host::Application::Shared().Reset();
    }

    static std::shared_ptr<ProfileAccountTableViewController> Make(bool store) {
        ProfileAccountServices services;
        services.isStoreServer = store;
        services.sites = {"www.account.invalid", "dev.account.invalid"};
        services.signOn = {"sso.prod.invalid", "sso.test.invalid"};
        auto page = std::make_shared<ProfileAccountTableViewController>(services);
        page->loadViewIfNeeded();
        return page;
    }

    // The answers hop to the main queue from a background thread.
    static void WaitForOpened(std::size_t count) {
        // The count covers everything opened since the last reset, so a test that has already seen
        // one address waits for two.
        ASSERT_TRUE(host::main_queue::runUntil(
            [count] { return host::Application::Shared().OpenedURLs().size() >= count; },
            testsupport::kGenerousWait));
    }
};

TEST_F(AccountPage, AddressesFollowTheServerKind) {
    auto production = Make(true);
    EXPECT_EQ(production->manageAccountUrl(), "https://www.account.invalid/account/profile/");
    EXPECT_EQ(production->deleteAccountUrl(),
              "https://www.account.invalid/account/datamanagement/deletedata/");
    auto other = Make(false);
    EXPECT_EQ(other->manageAccountUrl(), "https://dev.account.invalid/account/profile/");
    EXPECT_EQ(other->deleteAccountUrl(),
              "https://dev.account.invalid/en-US/account/datamanagement/deletedata/");
}

TEST_F(AccountPage, TwoRowsManageThenDeleteEachOpeningOutside) {
    auto page = Make(true);
    host::TableView& table = page->tableView();
    ASSERT_EQ(table.numberOfRows(0), 2);
    ASSERT_EQ(page->dataSource().size(), 2u);
    EXPECT_EQ(page->dataSource()[0].title, "Manage Account");
    EXPECT_EQ(page->dataSource()[1].title, "Delete Account");
    EXPECT_EQ(table.separatorColor, lumetta::CommonPalette::tableview_separator_color());
    for (int row = 0; row < 2; ++row) {
        // The cell is requested from the page directly, so it needs no layout or scrolling to
        // exist.
        host::TableViewCellRef cell = page->cellForRow(table, {0, row});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), "AccountIdentifier");
        EXPECT_EQ(cell->textLabel().text(), page->dataSource()[row].title);
        EXPECT_EQ(cell->textLabel().textColor(), lumetta::TextPalette::primary_font_color());
        auto accessory = std::dynamic_pointer_cast<host::ImageView>(cell->accessoryView);
        ASSERT_NE(accessory, nullptr);
        ASSERT_NE(accessory->image(), nullptr);
        EXPECT_EQ(accessory->tintColor(), lumetta::TextPalette::tertiary_font_color());
    }
}

TEST_F(AccountPage, ASignedInTapOpensTheSignOnPageWithTheToken) {
    // The ampersand is there to test escaping. Left as it is, it would end the logintoken
    // parameter after "lt"; escaped, the token reads lt%261 in the address.
    SetLoginTokenForTests("lt&1", asked);
    auto page = Make(true);
    page->tableView().tapRow({0, 1});
    WaitForOpened(1);
    // The token is requested for the row's own address, the same one that becomes the service.
    EXPECT_EQ(*asked, (std::vector<std::string>{page->deleteAccountUrl()}));
    const std::string opened = host::Application::Shared().OpenedURLs().front();
    EXPECT_EQ(opened, LoginUrlForService(page->deleteAccountUrl(), "lt&1", true,
                                         {"sso.prod.invalid", "sso.test.invalid"}));
    EXPECT_EQ(opened.rfind("https://sso.prod.invalid/sso/login?logintoken=lt%261&service=", 0), 0u);
    // The tap leaves no row highlighted.
    EXPECT_FALSE(page->tableView().indexPathForSelectedRow().has_value());
}

TEST_F(AccountPage, WithoutATokenThePlainAddressOpens) {
    // A request is registered but answers without a token, unlike the second half of the test,
    // where there is no request to ask.
    SetLoginTokenForTests(std::nullopt, asked);
    auto page = Make(false);
    page->tableView().tapRow({0, 0});
    WaitForOpened(1);
    EXPECT_EQ(host::Application::Shared().OpenedURLs(),
              (std::vector<std::string>{page->manageAccountUrl()}));
    // Nobody signed in at all (no request registered): the same.
    ClearLoginTokenForTests();
    page->tableView().tapRow({0, 1});
    // The first address is still in the list, so the second tap is done when there are two.
    WaitForOpened(2);
    EXPECT_EQ(host::Application::Shared().OpenedURLs().back(), page->deleteAccountUrl());
}

TEST_F(AccountPage, TappingARowTwiceOpensThePageTwice) {
    SetLoginTokenForTests("lt", asked);
    auto page = Make(false);
    page->tableView().tapRow({0, 0});
    page->tableView().tapRow({0, 0});
    WaitForOpened(2);
    // Each tap makes its own token request; the second neither joins the first nor reuses its
    // answer.
    EXPECT_EQ(asked->size(), 2u);
    const std::vector<std::string> opened = host::Application::Shared().OpenedURLs();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(opened[0].rfind("https://sso.test.invalid/sso/login?", 0), 0u);
}

}  // namespace
}  // namespace brisel
