// The chart screen's links: dynamic links (a GPX file from the sharing
// service, a shared position, connection requests, a friend's live
// location, a shared item), shared destinations, and the reactions to
// sign-in changes that clear what the links left pending.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/chart/chart_account_prompts.h"
#include "app/chart/chart_internal.h"
#include "app/chart/chart_links_download.h"
#include "app/chart/chart_view_controller.h"
#include "app/chart/dynamic_link.h"
#include "app/settings/authentication_manager.h"
#include "app/settings/orvi_service_hub.h"
#include "app/shell/application_status.h"
#include "app/shell/orvi_main_view_container.h"
#include "app/social/search_user_view_controller.h"
#include "app/sync/tiles_manager.h"
#include "app/tracks/tracks_module.h"
#include "app/ui/orvi_alert_controller.h"
#include "app/ui/orvi_deep_links.h"
#include "app/ui/orvi_navigation_controller.h"
#include "app/ui/orvi_support_utilities.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "host/bundle/host_app_home.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_http_session.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_value_controls.h"
#include "host/uuid/host_uuid.h"

namespace brisel {
using chart_internal::Localized;

namespace {

// Card heights without and with a title. The spinner's top is the height minus 50 minus its own
// height: a 20-point spinner sits at 100 - 50 - 20 = 30 on the short card and at 60 on the tall
// one.
constexpr double kWaitingAlertHeightPt = 100;
constexpr double kTitledWaitingAlertHeightPt = 130;
constexpr double kIndicatorAboveBottomPt = 50;
// A live position is shown at this fixed scale, while shared and imported positions take theirs
// from zoom 2.
constexpr float kLivePositionMpu = 5.0F;

// Held in a function-local static, so it exists from the first call on. Null makes DownloadGpxLink
// fall back to the shared session.
host::HttpSession*& DownloadSessionOverride() {
    static host::HttpSession* session = nullptr;
    return session;
}
std::string& InboxOverride() {
    static std::string folder;
    return folder;
}

// A kind without an analytics mean logs nothing, so callers may pass any kind.
void LogLinkReceived(DynamicLinkKind kind) {
    if (const auto mean = DynamicLinkAnalyticsMean(kind)) {
        OrviServiceHub::sharedInstance().logEventWithName("Dlink_received", {{"mean", *mean}});
    }
}

// Copies the downloaded body into the inbox under a name of its own, made
// with O_EXCL so that no file already there is ever replaced. None when the
// body is over the limit or the copy failed (the partial copy is removed).
std::optional<std::string> CopyIntoInbox(const std::string& downloaded) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(downloaded, error);
    // The limit itself is allowed: 26,214,400 bytes pass and 26,214,401 are refused before
    // anything is created in the inbox. A missing file shows up in error, as this overload does
    // not throw.
    if (error || size > kGpxLinkMaxBytes) return std::nullopt;
    const std::string inbox = GpxLinkInboxFolder();
    std::filesystem::create_directories(inbox, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (error) return std::nullopt;
    std::ifstream in(downloaded, std::ios::binary);
    if (!in) return std::nullopt;
    // Only a name clash earns another round with a new UUID, up to eight names. Any other open
    // failure, such as a full disk, ends the copy at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char uuid[kHostUuidSize];
        char text[kHostUuidTextLength + 1];
        if (!host_uuid_generate_random(uuid)) return std::nullopt;
        host_uuid_unparse(uuid, text);
        const std::string path = inbox + "/link-" + text + ".gpx";
        // Mode 0600 lets only the owner read the file, and O_CLOEXEC keeps the descriptor out of
        // programs started by exec.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        char buffer[64 * 1024];
        bool ok = true;
        std::uintmax_t copied = 0;
        while (ok && in) {
            // The last, short read sets the fail state but still reports its bytes in gcount, so
            // they are written before the outer loop ends. A 100 KiB body is read as 65,536 and
            // then 36,864 bytes.
            in.read(buffer, sizeof buffer);
            std::streamsize got = in.gcount();
            copied += static_cast<std::uintmax_t>(got);
            const char* p = buffer;
            while (ok && got > 0) {
                // write may take only part of the block, so p and got move on by what was
                // accepted. An interrupted call is repeated with the same bytes; zero or any other
                // error stops the copy.
                const ssize_t wrote = ::write(fd, p, static_cast<std::size_t>(got));
                if (wrote < 0 && errno == EINTR) continue;
                ok = wrote > 0;
                if (ok) {
                    p += wrote;
                    got -= wrote;
                }
            }
        }
        // Reaching the end of the file also sets failbit, so only bad() tells a real read error.
        // The size is tested again on the bytes actually copied, in case the file grew after the
        // first check.
        ok = ok && !in.bad() && copied <= kGpxLinkMaxBytes;
        // close stands on the left of && so that it runs even after a failed copy. Its result
        // counts too, since a delayed write error may be reported only here.
        ok = (::close(fd) == 0) && ok;
        if (!ok) {
            std::filesystem::remove(path, error);
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

// Whether a shared position or a live position may move the map now.
bool MapMayFollowLink(StatusMask extra) {
    // The bits in extra are added to the ones that block every link. One of them being set is
    // enough to keep the map where it is, and so is a running area download.
    const StatusMask blocking = kStatusMapOptions | kStatusWind | kStatusUGCMove | extra;
    return !DefaultTilesManager().qz2DownloadEnabled() &&
           (ApplicationStatus::defaultInstance().currentStatus() & blocking) == 0;
}

}  // namespace

std::string GpxLinkInboxFolder() {
    if (!InboxOverride().empty()) return InboxOverride();
    return host::AppHome::Shared().documents() + "/GPX/Inbox";
}
void SetGpxLinkInboxFolderForTests(std::string folder) { InboxOverride() = std::move(folder); }
void SetGpxLinkDownloadSessionForTests(host::HttpSession* session) {
    DownloadSessionOverride() = session;
}

// Picks the session, builds the task with its completion and progress handlers, and starts it
// last. The copy into the inbox happens inside the completion, so done gets a path only once the
// file is fully written and closed.
void DownloadGpxLink(const std::string& link,
                     std::function<void(const std::optional<std::string>& path)> done) {
    host::HttpSession& session =
        DownloadSessionOverride() ? *DownloadSessionOverride() : host::HttpSession::Shared();
    auto completion = [done](const std::optional<host::HttpResponse>& response,
                             const std::string& file, const std::optional<host::Error>& error) {
        std::optional<std::string> path;
        // Statuses 200 to 299 are accepted; a 304 or 404 leaves path empty. done is called either
        // way, so the caller hears about failures too.
        if (!error && response && response->statusCode >= 200 && response->statusCode < 300) {
            path = CopyIntoInbox(file);
        }
        done(path);
    };
    // A body announced or received beyond the limit is not worth finishing.
    auto holder = std::make_shared<std::weak_ptr<host::HttpTask>>();
    // The progress handler is made before the task exists, so it reaches the task through a shared
    // holder filled just before Resume. The holder keeps a weak pointer; a strong one would let
    // the task own itself through its own handler.
    auto task =
        session.DownloadTask(host::HttpRequest(EncodeLinkForRequest(link)), std::move(completion),
                             [holder](std::int64_t received, std::int64_t expected) {
                                 const auto limit = static_cast<std::int64_t>(kGpxLinkMaxBytes);
                                 // Both numbers must be within the limit. A negative expected
                                 // length passes this test, and then the received count alone
                                 // decides when to cancel.
                                 if (received <= limit && expected <= limit) return;
                                 if (auto running = holder->lock()) running->Cancel();
                             });
    *holder = task;
    task->Resume();
}

// --- dynamic links

void ChartViewController::handleDynamicLink(const std::optional<std::string>& url) {
    // Classifies the link once and hands it to the branch for its kind. Branches that finish at
    // once clear the pending link themselves, while a live location keeps it until an answer, an
    // error or Cancel clears it.
    if (!url) return;
    const DynamicLinkKind kind = ClassifyDynamicLink(*url, DynamicLinkHostsFromSettings());
    const auto clearLink = [this] {
        if (pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
    };
    switch (kind) {
        case DynamicLinkKind::GpxFile:
            importGPXFromDynamiLink(*url);
            return;
        case DynamicLinkKind::SharedPosition:
            importSharedCoordinatesFromDynamicLink(*url);
            clearLink();
            return;
        case DynamicLinkKind::ConnectionRequest:
            LogLinkReceived(kind);
            openConnectionPage();
            clearLink();
            return;
        case DynamicLinkKind::ConnectionAccepted:
            LogLinkReceived(kind);
            return;
        case DynamicLinkKind::LiveLocation: {
            LogLinkReceived(kind);
            const QueryDictionary query = DeepLinkDictionary(*url);
            const auto session = query.find("sessionId");
            // Without a session id there is nothing to ask for, so no waiting alert goes up that
            // no answer would take down.
            if (session == query.end() || session->second.empty()) return;
            // The alert's handlers hold the controller weakly, so a waiting alert does not keep a
            // closed chart alive.
            std::weak_ptr<ChartViewController> weak = weakSelf_;
            auto cancel = ORVIAlertAction::actionWithTitle(
                Localized("Cancel"), ORVIAlertAction::Style::Cancel, [weak](ORVIAlertAction&) {
                    if (auto self = weak.lock()) {
                        self->removeLiveTrackSessionAlertAndCancelAction(true, nullptr);
                    }
                });
            auto alert = showWaitingAlertWithTitle("", cancel);
            {
                // The alert is stored before it is shown, because the answer, Cancel and logout
                // handlers all find it through this field. The lock covers just the assignment and
                // is released before the alert is presented.
                const std::lock_guard lock(waitingAlertsMutex_);
                liveTrackWaitingAlert_ = alert;
            }
            const std::string sessionId = session->second;
            // The request starts from the alert's callback rather than beside it, so that the
            // answer finds an alert to dismiss. The delegate is set before the request, or a quick
            // answer would have no receiver.
            alert->showWithSender({}, nullptr, true, [weak, sessionId] {
                auto self = weak.lock();
                if (!self) return;
                auto controller = SharedLiveTrackController();
                controller->setLiveTrackLastPositionDelegate(
                    std::static_pointer_cast<LiveTrackLastPositionDelegate>(self));
                controller->getPositionForDynamicWithSessionId(sessionId);
            });
            return;
        }
        case DynamicLinkKind::SharedItem: {
            // A non-zero status shows the waiting alert and retrieves the connections. Zero starts
            // no request: the user is told where shared items are found, and the delegate is
            // dropped so that no later answer is handled as this link's.
            if (ChartNetworkStatus() != 0) {
                std::weak_ptr<ChartViewController> weak = weakSelf_;
                auto cancel = ORVIAlertAction::actionWithTitle(
                    Localized("Cancel"), ORVIAlertAction::Style::Cancel, [weak](ORVIAlertAction&) {
                        if (auto self = weak.lock()) {
                            self->removeDeepLinkAlertAndCancelAction(true, nullptr);
                        }
                    });
                auto alert = showWaitingAlertWithTitle(Localized("Loading") + "...", cancel);
                {
                    const std::lock_guard lock(deepLinkAlertMutex_);
                    deepLinkForSharedItemAlert_ = alert;
                }
                alert->showWithSender({}, nullptr, true, [weak] {
                    auto self = weak.lock();
                    if (!self) return;
                    auto connections = SharedMarineConnectionsController();
                    // As with the live location, the delegate goes in before the call whose answer
                    // it receives.
                    connections->setDeepLinkDelegate(
                        std::static_pointer_cast<MarineConnectionsDeepLinkDelegate>(self));
                    connections->retrieveConnections();
                });
            } else {
                ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
                    Localized("You Received a Shared Item From a Connection"),
                    Localized("To see items shared by your connections, go to Menu > "
                              "Connections, select your friend profile, and check the "
                              "\"Shared\" tab."),
                    nullptr);
                SharedMarineConnectionsController()->setDeepLinkDelegate({});
            }
            return;
        }
        case DynamicLinkKind::Other:
            return;
    }
}

void ChartViewController::importGPXFromDynamiLink(const std::string& url) {
    LogLinkReceived(DynamicLinkKind::GpxFile);
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The download completes on the session's queue; the import shows
    // alerts, so it runs on the main queue.
    DownloadGpxLink(url, [weak](const std::optional<std::string>& path) {
        host::main_queue::post([weak, path] {
            auto self = weak.lock();
            if (!self) return;
            // An installed import handler also receives the empty path of a failed download and
            // has to deal with it. The error alert here is only for when there is no handler.
            if (self->gpxImportForLinks_) {
                self->gpxImportForLinks_(path);
            } else if (!path) {
                ORVIAlertController::presentDismissableAlertWithTitle(
                    Localized("Import error"),
                    Localized("The file is corrupted or invalid. Max file size: 25MB."), nullptr);
            }
        });
    });
}

// The position is added to the shared locations even when the map may not move, so the user does
// not lose it. A link whose fragment cannot be parsed is logged but changes nothing.
void ChartViewController::importSharedCoordinatesFromDynamicLink(const std::string& url) {
    LogLinkReceived(DynamicLinkKind::SharedPosition);
    const std::optional<SharedPositionFragment> shared = ParseSharedPositionFragment(url);
    if (!shared) return;
    if (sharedLocation_) sharedLocation_->addSharedLocationWithName(shared->title, shared->point);
    if (!MapMayFollowLink(0)) return;
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    const ::OrviMercatorPoint point = shared->point;
    // The map is moved on the main queue, and the point is copied into the closure because the
    // parsed fragment is gone by then.
    host::main_queue::post([weak, point] {
        auto self = weak.lock();
        if (!self) return;
        self->unlinkGps();
        if (auto manager = self->mapManager()) {
            manager->setBestMpuForMpu(manager->getMpuForOrvaneZoom(2));
            if (auto* map = manager->orviMapView()) map->setGeoCenter(point);
        }
    });
}

// On a pad the page goes into the main container's left panel, and nothing is shown when the
// container is of another type. Other devices present it over the chart with a return to the map.
void ChartViewController::openConnectionPage() {
    auto page = std::make_shared<SearchUserViewController>();
    if (host::Device::Current().IsPad()) {
        auto navigation = std::make_shared<OrviUINavigationController>(page);
        navigation->setReturnToMap(false);
        if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get())) {
            container->presentLeftController(navigation, true);
        }
        return;
    }
    auto navigation = std::make_shared<OrviUINavigationController>(page, true);
    navigation->setReturnToMap(true);
    present(navigation, true);
}

// --- shared destinations

void ChartViewController::handleAcceptDestinationUrl(const std::optional<std::string>& url) {
    if (!url) return;
    // Both the app's sign-in and the engine's access token are needed. When either is absent the
    // method returns before importLocationFrom, which is where the pending URL gets cleared, so
    // the URL stays pending.
    if (!AuthenticationManager::defaultAuthenticationManager().userIsCorrectlyLogged()) return;
    const auto engineAuthentication = Quenmar::getAuthenticationManagerInstance();
    if (!engineAuthentication || !engineAuthentication->accessToken()) return;
    importLocationFrom(*url);
}

void ChartViewController::importLocationFrom(const std::string& url) {
    if (sharingSheetHelper_) sharingSheetHelper_->applyWithLocationUrl(url);
    // The URL counts as handled once it was offered to the helper, and is cleared even when there
    // is no helper.
    if (pendingLinks_.clearAcceptDestinationURL) pendingLinks_.clearAcceptDestinationURL();
}

// All the work, the event log included, is posted to the main queue, so callers may be on another
// thread. If the controller is gone by then, nothing is logged or shown.
void ChartViewController::showImportedLocationAtPoint(::OrviMercatorPoint point) {
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    host::main_queue::post([weak, point] {
        auto self = weak.lock();
        if (!self) return;
        OrviServiceHub::sharedInstance().logEventWithName("adest_location_opened_success");
        if (self->sharedLocation_) {
            self->sharedLocation_->addSharedLocationWithName(Localized("Imported location"), point);
        }
        self->unlinkGps();
        if (auto manager = self->mapManager()) {
            manager->setBestMpuForMpu(manager->getMpuForOrvaneZoom(2));
            if (auto* map = manager->orviMapView()) map->setGeoCenter(point);
        }
        // This runs even without a map manager, after the scale and centre are set, so it works on
        // the final scale.
        self->centerGeoPointOnVisibleMap(point, nullptr);
    });
}

// --- waiting alerts

std::shared_ptr<ORVIAlertController> ChartViewController::showWaitingAlertWithTitle(
    const std::string& title, const std::shared_ptr<ORVIAlertAction>& action) {
    // Builds the alert without showing it; the caller stores it first and then presents it. A
    // title brings two line breaks as message and the taller card, an empty title neither.
    auto alert = ORVIAlertController::alertControllerWithTitle(title, title.empty() ? "" : "\n\n",
                                                               host::AlertControllerStyle::Alert);
    // The action first: the alert makes its buttons when its view loads.
    if (action) alert->addAction(action);
    const auto& platform = alert->weakPresentedObjectStorage();
    // With no view or card yet, the alert is returned plain, without the spinner or the set
    // height.
    if (platform && platform->view() && platform->cardView()) {
        const auto& card = platform->cardView();
        host::Rect frame = card->frame();
        frame.size.height = title.empty() ? kWaitingAlertHeightPt : kTitledWaitingAlertHeightPt;
        card->setFrame(frame);
        auto indicator = std::make_shared<host::ActivityIndicatorView>(
            host::ActivityIndicatorView::Style::Large);
        indicator->color = host::Color::rgba(0, 0, 0);
        indicator->setUserInteractionEnabled(false);
        indicator->startAnimating();
        const host::Size side = indicator->sizeThatFits({});
        // Centred across the card: on a card 270 points wide, a 20-point spinner starts at (270 -
        // 20) / 2 = 125.
        indicator->setFrame(host::Rect((frame.size.width - side.width) / 2,
                                       frame.size.height - kIndicatorAboveBottomPt - side.height,
                                       side.width, side.height));
        // It keeps its distance to the card's bottom when the card is laid out.
        indicator->setAutoresizingMask(host::AutoresizingFlexibleLeftMargin |
                                       host::AutoresizingFlexibleRightMargin |
                                       host::AutoresizingFlexibleTopMargin);
        card->addSubview(indicator);
    }
    return alert;
}

void ChartViewController::removeLiveTrackSessionAlertAndCancelAction(
    bool cancel, std::function<void()> completion) {
    // The delegate goes first, so an answer arriving during the dismissal no longer reaches this
    // controller.
    SharedLiveTrackController()->setLiveTrackLastPositionDelegate({});
    if (cancel && pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
    std::shared_ptr<ORVIAlertController> alert;
    {
        const std::lock_guard lock(waitingAlertsMutex_);
        // The pointer is copied under the lock and used outside it, so the mutex is not held while
        // the alert is dismissed.
        alert = liveTrackWaitingAlert_;
    }
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    // The completion runs before the lock is taken, and runs even if the controller has been
    // destroyed. Only the reset of the field needs the controller.
    auto finish = [weak, completion = std::move(completion)] {
        if (completion) completion();
        if (auto self = weak.lock()) {
            const std::lock_guard lock(self->waitingAlertsMutex_);
            self->liveTrackWaitingAlert_.reset();
        }
    };
    // With no visible alert there is no dismissal to wait for, so finish is called directly and
    // the completion still runs.
    if (alert && alert->isVisible()) {
        alert->dismissAnimated(true, finish);
    } else {
        finish();
    }
}

// --- live location answers

void ChartViewController::updateUserPositionForSession(const LiveTrackSession& session) {
    // While autozoom is paused the answer is ignored as a whole: the alert, the delegate and the
    // pending link stay as they are.
    if (IsLiveTrackSharingAutozoomPaused()) return;
    removeLiveTrackSessionAlertAndCancelAction(false, nullptr);
    ::OrviMercatorPoint point{};
    // A session without a last point leaves the map alone, yet its alert is removed and its link
    // cleared like any other.
    if (session.getLastPoint(point)) showUserPositionIfNeededAtPoint(point);
    if (pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
}

void ChartViewController::showUserPositionIfNeededAtPoint(::OrviMercatorPoint point) {
    // Stricter than for a shared position: an open quick info or object info also blocks the move.
    // With kStatusQuickInfo set, a shared position would still move the map but a live one would
    // not.
    if (MapMayFollowLink(kStatusQuickInfo | kStatusObjectInfo)) {
        std::weak_ptr<ChartViewController> weak = weakSelf_;
        host::main_queue::post([weak, point] {
            auto self = weak.lock();
            if (!self) return;
            if (auto manager = self->mapManager()) {
                manager->setMetersPerUnits(kLivePositionMpu);
                if (auto* map = manager->orviMapView()) map->setGeoCenter(point);
            }
            self->centerGeoPointOnVisibleMap(point, nullptr);
        });
    }
    // The link is cleared whether or not the map moved, so a blocked position is not kept for
    // later.
    if (pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
}

void ChartViewController::updateUserPositionForSessionDidFinishWithError(int errorCode) {
    // The ended alert waits for the waiting alert to be gone: nothing can be
    // presented while it is being dismissed.
    removeLiveTrackSessionAlertAndCancelAction(false, [errorCode] {
        // Other error codes take the waiting alert down without a message.
        if (errorCode != kLiveTrackSessionEnded) return;
        ORVIAlertController::presentDismissableWithOKButtonAlertWithTitle(
            Localized("Live location sharing ended"),
            Localized("The live location sharing session you are trying to view has ended."),
            nullptr);
    });
    if (pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
}

// --- sign-in changes

void ChartViewController::userLoginChanged() {
    // The pending link is dropped first, then each activity is stopped only if its own state says
    // it is running, so the method may be called with nothing to clear.
    if (pendingLinks_.clearDynamicLinkURL) pendingLinks_.clearDynamicLinkURL();
    // Nothing of the previous user stays on the chart: their replay, their
    // recording, their area download, their panels and the wind player.
    if (ApplicationStatus::defaultInstance().isStatusEnabled(kStatusPlayBack)) {
        stopPlaybackAndDismissLeftController();
    }
    const int track = TracksModule::defaultTracksModule().getUserTrackStatus();
    // Only track statuses 1 and 2 lead to a deletion; a track in another state is left alone.
    if (track == 1 || track == 2) deleteCurrentTrackAction();
    TilesManager& tiles = DefaultTilesManager();
    if (tiles.qz2DownloadEnabled()) {
        // The download is switched off before the notification is posted, so observers that ask
        // the tiles manager already see it off. They match the notification by this exact string.
        tiles.setDownload(false, true);
        removeSquareView();
        host::NotificationCenter::defaultCenter().post("CanceDownload");
    }
    if (auto* container = dynamic_cast<OrviMainViewContainer*>(getContainer().get());
        container && container->isBottomContainerViewOpen()) {
        container->dismissBottomControllerAnimated(false);
    }
    operationsClosingTCView();
    if (isWindOverlayActive) stopWind();
}

void ChartViewController::loggedOut(const host::Notification& /*notification*/) {
    // Both delegates are dropped before anything is dismissed, so late answers for the old user
    // are not delivered here.
    SharedLiveTrackController()->setLiveTrackLastPositionDelegate({});
    SharedMarineConnectionsController()->setDeepLinkDelegate({});
    std::weak_ptr<ChartViewController> weak = weakSelf_;
    auto openSignIn = [weak] {
        if (auto self = weak.lock()) self->showLoginPageWithFunctionality("userProfileKey");
    };
    std::shared_ptr<ORVIAlertController> live;
    std::shared_ptr<ORVIAlertController> shared;
    {
        // The two mutexes are taken one after the other and never together, so no lock order has
        // to be kept.
        const std::lock_guard lock(waitingAlertsMutex_);
        live = liveTrackWaitingAlert_;
    }
    {
        const std::lock_guard lock(deepLinkAlertMutex_);
        shared = deepLinkForSharedItemAlert_;
    }
    // One branch runs, and it opens the sign-in page only after what is on screen has gone. The
    // live alert comes before the shared item's, and both before the plotter link; no link manager
    // counts as idle.
    if (live && live->isVisible()) {
        removeLiveTrackSessionAlertAndCancelAction(false, openSignIn);
    } else if (shared && shared->isVisible()) {
        removeDeepLinkAlertAndCancelAction(false, openSignIn);
    } else if (!plotterLinkManager_ || plotterLinkManager_->isIdleUIStatus()) {
        if (!ORVIAlertController::hasDismissableOnLogoutAlertControllerOnScreen()) {
            openSignIn();
        } else {
            // The completion runs once per alert; the page opens once.
            auto opened = std::make_shared<bool>(false);
            // The flag is shared because the closure may be copied. With two alerts, the first
            // call sets it and opens the page, and the second returns early.
            ORVIAlertController::dismissAlertOnlogoutWithCompletion([opened, openSignIn] {
                if (*opened) return;
                *opened = true;
                openSignIn();
            });
        }
    } else {
        plotterLinkManager_->dismissCurrentControllerOnScreenWithCompletion(openSignIn);
    }
}

}  // namespace brisel
