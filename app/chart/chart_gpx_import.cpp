// GPX files handed to the app: copied into the chart screen's inbox, read
// into markers, routes and tracks off the main thread, checked against the
// item limits and imported after the user confirms; and the choice between
// a pending GPX file, dynamic link and shared destination.

#include "app/chart/chart_gpx_import.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/chart/chart_internal.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/gpx_sharing_link.h"
#include "app/settings/orvi_service_hub.h"
#include "app/shell/orvane_mobile_app_delegate.h"
#include "app/ui/orvi_alert_controller.h"
#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_route.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/bundle/host_app_home.h"
#include "host/net/host_url.h"
#include "host/runloop/host_global_queue.h"
#include "host/runloop/host_main_queue.h"
#include "host/store/host_settings_store.h"

namespace brisel {
namespace {

namespace fs = std::filesystem;

// Takes a GPX file from a pending URL to stored items. checkExternalLink hands the file to a
// background queue, where MoveGpxIntoInbox places it in the inbox and importGPXFromPath reads and
// sorts its contents. The result is an alert on the main queue whose buttons carry the rest of the
// work: Import goes through ImportGpxItems, and the others go straight to
// resetURLKeysAndRemoveGPXFile, where both ways end. The parsed items are shared between those
// closures, while the controller is held weakly, so a closed chart screen turns a late step into
// nothing.
constexpr std::int64_t kItemLimit = 1000;
constexpr const char* kImportError = "Import error";
constexpr const char* kCorruptedFile = "The file is corrupted or invalid. Max file size: 25MB.";

std::string L(const char* key) { return chart_internal::Localized(key); }

// The localised count phrase of `key` ("markerscount": "%d markers"); where
// the string tables have no such format, an English phrase.
std::string CountPhrase(const char* key, const char* one, const char* many, std::uint64_t count) {
    const std::string format = L(key);
    const std::size_t at = format.find('%');
    if (format != key && at != std::string::npos) {
        std::size_t end = at + 1;
        while (end < format.size() &&
               std::string_view("0123456789lu").find(format[end]) != std::string_view::npos) {
            ++end;
        }
        if (end < format.size()) ++end;  // the conversion letter
        return format.substr(0, at) + std::to_string(count) + format.substr(end);
    }
    // Only a count of 1 takes the singular, so 0 gives "0 markers".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

OrvaneMobileAppDelegate* AppDelegate() { return OrvaneMobileAppDelegate::sharedAppDelegate(); }

// A pending link that only made sense with its GPX file goes with it; any
// other link stays for the next time the chart screen comes on screen.
void ClearGpxSharingLink(OrvaneMobileAppDelegate& delegate) {
    const auto link = delegate.dynamicLinkURL();
    if (link && IsGpxSharingLink(*link)) delegate.setDynamicLinkURL(std::nullopt);
}

// The path of a file URL (or the text itself when it is a plain path).
std::string PathOfFileUrl(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. A file URL that fails to parse is returned unchanged, and the existence test in
    // checkExternalLink then decides about it.
    if (url.rfind("file://", 0) == 0) {
        const auto components = host::UrlComponents::Parse(url);
        if (components) return components->path();
    }
    return url;
}

// Holds a single import at a time: MoveGpxIntoInbox deletes the whole folder before it puts a new
// file there, so nothing else may be stored in it.
std::string InboxFolder() { return host::AppHome::Shared().root() + "/Documents/GPX/Inbox"; }

// The tracksPath parameter is joined to the home folder as plain text, so it has to bring its own
// leading slash. If it is missing or not a text, tmpGPX lies directly under the home folder.
std::string ReaderFolder() {
    const auto tracks = Quenmar::parameterValueForKey("tracksPath");
    const std::string* text = tracks ? tracks->AsString() : nullptr;
    const std::string relative = text != nullptr ? *text : "";
    return (fs::path(host::AppHome::Shared().root() + relative) / "tmpGPX").string();
}

// May be called from the background queue, since the alert and the changes to the delegate all
// happen in the posted block. Forgetting the URL keeps the next checkExternalLink from trying the
// same file again.
void ShowImportFailure() {
    // Cleared and shown on the main queue; no file is deleted.
    host::main_queue::post([] {
        auto alert = ORVIAlertController::alertWithTitle(L(kImportError), L(kCorruptedFile));
        alert->addAction(
            ORVIAlertAction::actionWithTitle(L("OK"), ORVIAlertAction::Style::Default, nullptr));
        if (OrvaneMobileAppDelegate* delegate = AppDelegate()) {
            delegate->setImportedGpxURL(std::nullopt);
            ClearGpxSharingLink(*delegate);
        }
        alert->showWithSender(std::monostate{}, nullptr, false);
    });
}

}  // namespace

// The sharing service's host is one user default, which the dynamic-link
// side reads too: both ask the same rule.
std::string SharingServiceHost() {
    return host::SettingsStore::Standard()
        .String(kSharingServiceHostKey)
        .value_or(kDefaultSharingServiceHost);
}

void SetSharingServiceHost(std::string host) {
    host::SettingsStore::Standard().SetString(kSharingServiceHostKey, host);
}

void ResetSharingServiceHostForTests() {
    // The key is removed rather than set to the default, so that SharingServiceHost falls back to
    // its built-in host.
    host::SettingsStore::Standard().Remove(kSharingServiceHostKey);
}

bool IsGpxSharingLink(std::string_view url) { return isGpxSharingLink(std::string(url)); }

// Names the kinds present with routes ahead of markers and markers ahead of tracks: 3 markers, 2
// routes and 1 track read "2 routes, 3 markers and 1 track" after the opening words. Three zero
// counts give an empty title.
std::string GpxAlertConfirmationTitle(std::uint64_t markers, std::uint64_t routes,
                                      std::uint64_t tracks) {
    const std::string I = L("You\u2019re Importing");
    const std::string A = L("and");
    const std::string m = CountPhrase("markerscount", "marker", "markers", markers);
    const std::string r = CountPhrase("routescount", "route", "routes", routes);
    const std::string t = CountPhrase("trackscount", "track", "tracks", tracks);
    const bool hm = markers > 0;
    const bool hr = routes > 0;
    const bool ht = tracks > 0;
    if (hm && hr && ht) return I + " " + r + ", " + m + " " + A + " " + t;
    if (hm && hr) return I + " " + r + " " + A + " " + m;
    if (hm && ht) return I + " " + m + " " + A + " " + t;
    if (hr && ht) return I + " " + r + " " + A + " " + t;
    if (hm) return I + " " + m;
    if (hr) return I + " " + r;
    if (ht) return I + " " + t;
    return "";
}

std::string GpxAlertConfirmationBody(std::uint64_t markers, std::uint64_t routes,
                                     std::uint64_t tracks) {
    const std::string G = L("Go to Menu");
    // Each comparison adds 1 for a kind that is present. With 3 markers alone the sum is 1 and the
    // text names the place, "Go to Menu > Markers."; with 3 markers and 2 routes it is 2 and the
    // text stays at "Go to Menu."
    const int kinds = (markers > 0) + (routes > 0) + (tracks > 0);
    if (kinds == 1) {
        const char* place = markers > 0 ? "Markers" : routes > 0 ? "Routes" : "Tracks";
        return G + " > " + L(place) + ".";
    }
    return G + ".";
}

// --- the chart screen

std::string ChartViewController::getGPXAlertConfirmationTitle(std::uint64_t markers,
                                                              std::uint64_t routes,
                                                              std::uint64_t tracks) {
    return GpxAlertConfirmationTitle(markers, routes, tracks);
}

std::string ChartViewController::getGPXAlertConfirmationBody(std::uint64_t markers,
                                                             std::uint64_t routes,
                                                             std::uint64_t tracks) {
    return GpxAlertConfirmationBody(markers, routes, tracks);
}

// Handles at most one pending item per call, in the order GPX file, dynamic link, shared
// destination. A GPX URL whose file no longer exists does not block the others; control falls
// through to the link.
void ChartViewController::checkExternalLink() {
    OrvaneMobileAppDelegate* delegate = AppDelegate();
    if (delegate == nullptr) return;
    if (const auto gpx = delegate->importedGpxURL()) {
        const std::string path = PathOfFileUrl(*gpx);
        std::error_code error;
        if (!path.empty() && fs::exists(path, error)) {
            // The queued block must not keep the chart screen alive. If the controller is gone
            // when the block runs, the file is not touched and its URL stays pending.
            std::weak_ptr<ChartViewController> weak = weakSelf_;
            host::global_queue::async(host::QueuePriority::Default, [weak, path] {
                if (const auto self = weak.lock()) self->MoveGpxIntoInbox(path);
            });
            // A dynamic link that is also pending is not handled now. Once the import is over,
            // ClearGpxSharingLink drops it if it was a GPX sharing link; otherwise a later call
            // picks it up.
            return;
        }
    }
    if (const auto link = delegate->dynamicLinkURL()) {
        handleDynamicLink(*link);
        return;
    }
    if (const auto destination = delegate->acceptDestinationURL()) {
        handleAcceptDestinationUrl(*destination);
    }
}

// Called on the background queue by checkExternalLink and goes on there into the import. The path
// must lie outside the inbox, because the inbox is emptied before the file is moved. The file
// keeps its own name.
void ChartViewController::MoveGpxIntoInbox(const std::string& path) {
    std::error_code error;
    const fs::path inbox = InboxFolder();
    // Only the file being imported is ever kept there.
    if (fs::is_directory(inbox, error)) fs::remove_all(inbox, error);
    fs::create_directories(inbox, error);
    const fs::path destination = inbox / fs::path(path).filename();
    error.clear();
    fs::rename(path, destination, error);
    if (error) {
        error.clear();
        // A rename cannot cross file systems, so the file is copied when the rename fails. The
        // source then stays where it was, as the later clean-up deletes just the inbox copy.
        fs::copy_file(path, destination, fs::copy_options::overwrite_existing, error);
        if (error) {
            ShowImportFailure();
            return;
        }
    }
    OrviServiceHub::sharedInstance().logEventWithName("GPX_import");
    importGPXFromPath(destination.string());
}

// Reads the file on the calling thread, which can take time for a large one, and posts only the
// alert to the main queue. Nothing is stored before the user presses Import.
void ChartViewController::importGPXFromPath(const std::optional<std::string>& path) {
    if (!path) {
        ShowImportFailure();
        return;
    }
    // Shared, because the alert's buttons use the list after this method has returned.
    auto items = std::make_shared<std::vector<std::shared_ptr<OrviItem>>>();
    {
        // The inner block ends the reader's life as soon as the items are read; the items are kept
        // by the shared list.
        const std::unique_ptr<OrviObjectListConverter> reader =
            OrviObjectListConverter::initWithPath(ReaderFolder());
        *items = reader->importArchiveFromGPX(*path);
    }
    auto markers = std::make_shared<std::vector<std::shared_ptr<OrviItemAppMarker>>>();
    auto routes = std::make_shared<std::vector<std::shared_ptr<OrviItemAppRoute>>>();
    auto tracks = std::make_shared<std::vector<std::shared_ptr<OrviItemAppTrack>>>();
    // The typed lists point to the same objects as the full list. An item of another type stays in
    // the full list alone, so it is neither counted nor imported, yet it keeps the file from
    // counting as empty.
    for (const auto& item : *items) {
        if (auto marker = std::dynamic_pointer_cast<OrviItemAppMarker>(item)) {
            markers->push_back(std::move(marker));
        } else if (auto route = std::dynamic_pointer_cast<OrviItemAppRoute>(item)) {
            routes->push_back(std::move(route));
        } else if (auto track = std::dynamic_pointer_cast<OrviItemAppTrack>(item)) {
            tracks->push_back(std::move(track));
        }
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    const std::string file = *path;
    // Used by the buttons that import nothing. It captures the path by value and the items by
    // shared pointer, since both locals are gone by the time a button is pressed.
    const auto cleanUp = [weak, items, file](ORVIAlertAction&) {
        if (const auto self = weak.lock()) self->resetURLKeysAndRemoveGPXFile(*items, file);
    };
    // These start values are the texts for an empty result. Exceeding the limit replaces the
    // message and keeps the title, and a file that can be imported replaces both.
    std::string title = L(kImportError);
    std::string message = L(kCorruptedFile);
    std::vector<ORVIAlertActionRef> actions;
    if (items->empty()) {
        actions.push_back(
            ORVIAlertAction::actionWithTitle(L("OK"), ORVIAlertAction::Style::Default, cleanUp));
    } else {
        const auto markerManager = Quenmar::getMarkerManagerIstance();
        const auto routeManager = Quenmar::getRouteManagerIstance();
        const auto trackManager = Quenmar::getTrackManagerIstance();
        // The sum may reach the limit but not pass it: 990 stored and 10 in the file make 1000 and
        // are accepted, while 11 make 1001 and are refused.
        const auto over = [](std::int64_t stored, std::size_t inFile) {
            return stored + static_cast<std::int64_t>(inFile) > kItemLimit;
        };
        // One kind over its limit refuses the whole file, so the user is not offered a partial
        // import. A manager that is not available counts as holding nothing.
        const bool tooMany =
            over(markerManager ? markerManager->getStandardMarkersCount() : 0, markers->size()) ||
            over(routeManager ? routeManager->getRouteCount() : 0, routes->size()) ||
            over(trackManager ? trackManager->getTrackCount() : 0, tracks->size());
        if (tooMany) {
            message = L("Maximum limit reached body error message");
            actions.push_back(ORVIAlertAction::actionWithTitle(
                L("OK"), ORVIAlertAction::Style::Default, cleanUp));
        } else {
            title = GpxAlertConfirmationTitle(markers->size(), routes->size(), tracks->size());
            message = GpxAlertConfirmationBody(markers->size(), routes->size(), tracks->size());
            actions.push_back(ORVIAlertAction::actionWithTitle(
                L("Cancel"), ORVIAlertAction::Style::Cancel, cleanUp));
            actions.push_back(ORVIAlertAction::actionWithTitle(
                L("Import"), ORVIAlertAction::Style::Default,
                [weak, items, markers, routes, tracks, file](ORVIAlertAction&) {
                    const auto self = weak.lock();
                    if (self) self->ImportGpxItems(*markers, *routes, *tracks, *items, file);
                }));
        }
    }
    // The texts and actions are copied into the block, which may run after this method has ended.
    // The alert itself is created inside it, on the main queue.
    host::main_queue::post([title, message, actions] {
        auto alert = ORVIAlertController::alertWithTitle(title, message);
        for (const auto& action : actions) alert->addAction(action);
        alert->showWithSender(std::monostate{}, nullptr, false);
    });
}

// Stores markers, then routes, then tracks, and cleans up at the end whatever the outcome. A
// missing manager skips its kind. The typed lists are separate from the full one, so clearing the
// full list at the end does not alter them.
void ChartViewController::ImportGpxItems(
    const std::vector<std::shared_ptr<OrviItemAppMarker>>& markers,
    const std::vector<std::shared_ptr<OrviItemAppRoute>>& routes,
    const std::vector<std::shared_ptr<OrviItemAppTrack>>& tracks,
    std::vector<std::shared_ptr<OrviItem>>& items, const std::string& path) {
    constexpr std::int64_t kLimitReached = -2;
    if (const auto manager = Quenmar::getMarkerManagerIstance()) {
        for (const auto& marker : markers) {
            host::Error error;
            // The count was checked before the alert was shown, but the store may have grown
            // since. The limit error ends this loop because further markers would be refused too;
            // another error loses just the one marker.
            if (!manager->addMarker(marker, false, &error) && error.code == kLimitReached) break;
        }
    }
    if (const auto manager = Quenmar::getRouteManagerIstance()) {
        const auto markerManager = Quenmar::getMarkerManagerIstance();
        for (const auto& route : routes) {
            host::Error error;
            if (manager->addRoute(route, false, &error)) {
                // Waypoints are stored once their route has been accepted, so a refused route
                // leaves none behind. Their own results are ignored, and the route stays even if a
                // waypoint is not added.
                if (markerManager) {
                    for (const auto& waypoint : route->routeWaypoints) {
                        (void)markerManager->addMarker(waypoint, nullptr);
                    }
                }
            } else if (error.code == kLimitReached) {
                break;
            }
        }
    }
    if (const auto manager = Quenmar::getTrackManagerIstance()) {
        // Unlike the loops above, this one neither asks for an error nor stops early: each track
        // is tried, and one that is refused is passed over silently.
        for (const auto& track : tracks) (void)manager->addTrackToArchive(track, false, nullptr);
    }
    resetURLKeysAndRemoveGPXFile(items, path);
}

// The common end of an import, a cancel and a refused file. It empties the shared list, deletes
// the inbox copy and forgets the pending URL, so checkExternalLink does not offer the same file
// again.
void ChartViewController::resetURLKeysAndRemoveGPXFile(
    std::vector<std::shared_ptr<OrviItem>>& items, const std::string& path) {
    items.clear();
    // With an error code the file calls do not throw, so a file that is already gone or cannot be
    // deleted does not stop the URL from being cleared below.
    std::error_code error;
    if (fs::exists(path, error)) fs::remove(path, error);
    if (OrvaneMobileAppDelegate* delegate = AppDelegate()) {
        delegate->setImportedGpxURL(std::nullopt);
        ClearGpxSharingLink(*delegate);
    }
}

}  // namespace brisel
