/*
 * Shows the account rows as a table and opens the chosen row's web page, signed in when a login
 * token can be had. The constructor fixes both addresses from the server kind, viewDidLoad turns
 * them into rows_, and the table callbacks read only that vector. A tap copies what it needs, asks
 * the authentication manager for a token and finishes on the main queue, where the page itself is
 * touched only if it still exists.
 */
#include "app/shell/profile_account_table_view_controller.h"

#include <optional>

#include "app/settings/authentication_manager.h"
#include "app/ui/orvi_control_artwork.h"
#include "app/ui/orvi_text_helpers.h"
#include "design/lumetta_palettes.h"
#include "host/device/host_application.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"

namespace brisel {

ProfileAccountTableViewController::ProfileAccountTableViewController(
    ProfileAccountServices services, host::TableView::Style style)
    : host::TableViewController(style), services_(std::move(services)) {
    if (services_.isStoreServer) {
        const std::string site = "https://" + services_.sites.production;
        manageAccountUrl_ = site + "/account/profile/";
        deleteAccountUrl_ = site + "/account/datamanagement/deletedata/";
    } else {
        // The development site's deletion page carries a fixed language segment.
        const std::string site = "https://" + services_.sites.development;
        manageAccountUrl_ = site + "/account/profile/";
        deleteAccountUrl_ = site + "/en-US/account/datamanagement/deletedata/";
    }
}

void ProfileAccountTableViewController::viewDidLoad() {
    host::TableViewController::viewDidLoad();
    // The rows are in place before the table gets its data source and reloads, so the first count
    // it asks for is already right.
    rows_ = {{LocalizedText("Manage Account"), manageAccountUrl_},
             {LocalizedText("Delete Account"), deleteAccountUrl_}};
    host::TableView& table = tableView();
    // shared_from_this needs a shared_ptr that already owns the page, so this wiring could not
    // stand in the constructor.
    auto self = std::static_pointer_cast<ProfileAccountTableViewController>(shared_from_this());
    table.setDataSource(self);
    table.setTableDelegate(self);
    table.registerCell(kReuseIdentifier, [] {
        return std::make_shared<host::TableViewCell>(host::TableViewCell::Style::Default,
                                                     kReuseIdentifier);
    });
    // Section heights stay the table's own: the host has no automatic ones.
    table.rowHeight = host::kTableViewAutomaticDimension;
    table.estimatedRowHeight = 40;
    table.separatorColor = lumetta::CommonPalette::tableview_separator_color();
    table.reloadData();
}

int ProfileAccountTableViewController::numberOfRows(host::TableView&, int) {
    return static_cast<int>(rows_.size());
}

host::TableViewCellRef ProfileAccountTableViewController::cellForRow(host::TableView& table,
                                                                     host::IndexPath path) {
    host::TableViewCellRef cell = table.dequeueReusableCell(kReuseIdentifier, path);
    // A reused cell still carries what its last row showed, so everything visible is set again on
    // each call.
    cell->setBackgroundColor(lumetta::CommonPalette::secondary_background());
    auto accessory = std::make_shared<host::ImageView>(ControlArtwork("open_in_new"));
    accessory->setTintColor(lumetta::TextPalette::tertiary_font_color());
    cell->accessoryView = accessory;
    // A negative row becomes a huge size_t, so the single comparison with the size covers both
    // ends of the range. A row outside it gets an empty title instead of a read past the vector.
    const auto row = static_cast<std::size_t>(path.row);
    cell->textLabel().setText(row < rows_.size() ? rows_[row].title : std::string());
    cell->textLabel().setTextColor(lumetta::TextPalette::primary_font_color());
    return cell;
}

void ProfileAccountTableViewController::didSelectRow(host::TableView&, host::IndexPath path) {
    const auto row = static_cast<std::size_t>(path.row);
    if (row >= rows_.size()) return;
    // The entry, server kind and hosts are copied because the token may arrive after the page is
    // gone. The address is opened even then; only the deselecting needs the page.
    const AccountInfoCell entry = rows_[row];
    std::weak_ptr<host::ViewController> weak = weak_from_this();
    const bool store = services_.isStoreServer;
    const SignOnServiceHosts signOn = services_.signOn;
    AuthenticationManager::defaultAuthenticationManager().getLoginTokenForUrl(
        entry.url, [weak, entry, path, store, signOn](std::optional<std::string> token) {
            // The answer comes on a session queue; the page works on the main queue.
            host::main_queue::post([weak, entry, path, store, signOn, token] {
                // An empty token counts as none: the plain address opens, without the sign-on
                // step.
                if (token && !token->empty()) {
                    OpenUrlForService(entry.url, *token, store, signOn);
                } else {
                    host::Application::Shared().OpenURL(entry.url);
                }
                auto self =
                    std::static_pointer_cast<ProfileAccountTableViewController>(weak.lock());
                if (self && self->viewIfLoaded()) self->tableView().deselectRow(path, true);
            });
        });
}

}  // namespace brisel
