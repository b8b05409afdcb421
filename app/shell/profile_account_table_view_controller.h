#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/orvi_common_utilities.h"
#include "host/controller/host_table_view_controller.h"

// The account page of the user profile: two rows, "Manage Account" and
// "Delete Account", each opening the account provider's page for that task
// in the browser, signed in through a login token when one comes.
namespace brisel {

// The account provider's web sites by server kind; settings of the page.
struct AccountSiteHosts {
    std::string production = "account.production.invalid";
    std::string development = "account.development.invalid";
};

struct ProfileAccountServices {
    bool isStoreServer = false;  // the production server (the build's server kind)
    AccountSiteHosts sites;
    SignOnServiceHosts signOn;
};

// One row: the title shown and the address opened.
struct AccountInfoCell {
    std::string title;
    std::string url;
};

class ProfileAccountTableViewController : public host::TableViewController,
                                          public host::TableViewDataSource,
                                          public host::TableViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "AccountIdentifier";

    // The addresses are chosen by the server kind now, once.
    explicit ProfileAccountTableViewController(
        ProfileAccountServices services = {},
        host::TableView::Style style = host::TableView::Style::Grouped);

    void viewDidLoad() override;
    int numberOfRows(host::TableView& table, int section) override;
    host::TableViewCellRef cellForRow(host::TableView& table, host::IndexPath path) override;
    // Asks for a login token, then on the main queue opens the signed page
    // (or the plain address without a token) and deselects the row. A second
    // tap while a request runs asks and opens again.
    void didSelectRow(host::TableView& table, host::IndexPath path) override;

    const std::vector<AccountInfoCell>& dataSource() const { return rows_; }
    const std::string& manageAccountUrl() const { return manageAccountUrl_; }
    const std::string& deleteAccountUrl() const { return deleteAccountUrl_; }

private:
    ProfileAccountServices services_;
    std::vector<AccountInfoCell> rows_;
    std::string manageAccountUrl_;
    std::string deleteAccountUrl_;
};

}  // namespace brisel
