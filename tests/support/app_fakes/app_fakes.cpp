/*
 * Implements the fakes that tests put in place of the app's services and engine objects, and
 * AppFakes, which installs them. Typically a faked call writes its name and arguments to a log,
 * then answers from a field the test has set or goes on to the real base class. Building AppFakes
 * fills the app-side slots, registerEngineHooks sets the engine's creation hooks, and the
 * destructor clears the app-side slots. The marker and media managers keep copies of items behind
 * a mutex and post change notifications after releasing it.
 */
#include "tests/support/app_fakes/app_fakes.h"

#include "engine/api/map/orvi_mercator.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_hooks.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace app_fakes {

void CallLog::add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}
// Returns a copy, so a test can walk through the entries while another thread adds more.
std::vector<std::string> CallLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
std::vector<std::string> CallLog::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // calls() takes the lock itself, so this method must not hold it. Searching backwards from
    // position 0 matches only at the start: "setSync" finds "setSyncRoute 1" but not "x
    // setSyncRoute 1".
    for (const auto& call : calls()) {
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
}
void CallLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// The text follows std::to_string, so a test that compares a logged point should build its
// expected text the same way.
std::string PointText(const NMercatorPoint& point) {
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// --- GPS

void FakeGpsService::startGpsWithTime(int seconds) {
    log.add("startGpsWithTime(" + std::to_string(seconds) + ")");
    gpsOn = true;
}
void FakeGpsService::startCompass() {
    log.add("startCompass");
    // The request is logged even when nothing changes. With no heading, or a compass already on,
    // there is no notification, so observers hear one per real change.
    if (!hasHeading || compassOn) return;
    compassOn = true;
    host::NotificationCenter::defaultCenter().post(brisel::kCompassBecomeActiveNotification);
}
void FakeGpsService::stopCompass() {
    log.add("stopCompass");
    if (!hasHeading || !compassOn) return;
    // Changed before the post, so an observer that reads the flag sees the new state.
    compassOn = false;
    host::NotificationCenter::defaultCenter().post(brisel::kCompassBecomeInactiveNotification);
}
void FakeGpsService::startFakeGPS() {
    log.add("startFakeGPS");
    fakeOn = true;
}
void FakeGpsService::stopFakeGPS() {
    log.add("stopFakeGPS");
    fakeOn = false;
}
void FakeGpsService::postFix(double latitude, double longitude, double speedMps, double courseDeg) {
    host::Location l;
    l.coordinate = {latitude, longitude};
    l.speedMps = speedMps;
    l.courseDeg = courseDeg;
    // The location and fix are stored before the notification goes out, because observers may read
    // them back from the service while handling it.
    location = l;
    fix = 1;
    host::NotificationCenter::defaultCenter().post(brisel::kGpsUpdateNotification);
}

// --- routes

bool FakeRouteOverlay::quickInfoCheckAtPoint(const NMercatorPoint& point) {
    // The point is only logged; the answer is whatever the test put in onLeg.
    log.add("quickInfoCheckAtPoint(" + PointText(point) + ")");
    return onLeg;
}
void FakeRouteOverlay::startNewRouteToGeoPoint(const NMercatorPoint& point) {
    log.add("startNewRouteToGeoPoint(" + PointText(point) + ")");
}
void FakeRouteOverlay::editCurrentRouteAndAddWaypointAtPosition(const NMercatorPoint& point) {
    log.add("editCurrentRouteAndAddWaypointAtPosition(" + PointText(point) + ")");
}
void FakeRouteOverlay::pauseNavigation(bool pause) {
    log.add(std::string("pauseNavigation(") + (pause ? "1" : "0") + ")");
}
void FakeRouteOverlay::newCurrentRouteWithAutorouting(bool autorouting) {
    log.add(std::string("newCurrentRouteWithAutorouting(") + (autorouting ? "1" : "0") + ")");
}
void FakeRouteOverlay::editCurrentRouteWithAutorouting(bool autorouting) {
    log.add(std::string("editCurrentRouteWithAutorouting(") + (autorouting ? "1" : "0") + ")");
}

// --- quick info

FakeQuickInfoManager::~FakeQuickInfoManager() { join(); }

// Waits for the threads started so far. They are swapped out under the lock and joined outside it,
// because a completion still running may ask for another item and need the same lock. A thread
// added meanwhile is left for the next join().
void FakeQuickInfoManager::join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(threadsMutex_);
        threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
}

void FakeQuickInfoManager::getRealTimeInfoBoxItem(const NMercatorPoint& point,
                                                  Completion completion) {
    log.add("getRealTimeInfoBoxItem(" + PointText(point) + ")");
    // Counted before the completion is looked at, so a request without one still shows.
    ++realTimeRequests;
    if (!completion) return;
    // Copied on the calling thread, so the other thread doesn't read the field while a test
    // changes it.
    auto item = answer;
    if (!answerOnOtherThread) {
        // Runs before this method returns, so the caller must be ready for its answer during the
        // call.
        completion(item);
        return;
    }
    // Guards the list against a join() on another thread. The new thread owns its completion and
    // item, and has to be joined before its std::thread is destroyed.
    std::lock_guard lock(threadsMutex_);
    threads_.emplace_back([completion = std::move(completion), item] { completion(item); });
}

std::optional<std::vector<std::shared_ptr<OrviItem>>>
FakeQuickInfoManager::getQuickItemListAtGeoPoint(const NMercatorPoint& point) {
    log.add("getQuickItemListAtGeoPoint(" + PointText(point) + ")");
    return list;
}

std::shared_ptr<host::ViewController> FakeQuickInfoScreens::viewcontrollerForOrviItem(
    const std::shared_ptr<OrviItem>& item, ::OrviMercatorPoint) {
    // A null item is logged as "none", so its name is read only when there is one.
    log.add("viewcontrollerForOrviItem(" + (item ? item->itemName : std::string("none")) + ")");
    return details;
}

std::shared_ptr<host::ViewController> FakeQuickInfoScreens::quickInfoViewController(
    const std::optional<std::vector<std::shared_ptr<OrviItem>>>& objects, ::OrviMercatorPoint) {
    // No list and an empty list both log as 0.
    log.add("quickInfoViewController(" + std::to_string(objects ? objects->size() : 0) + ")");
    // A fresh controller and not the shared details one, so detailScreenKind reports None for it.
    return std::make_shared<host::ViewController>();
}

brisel::QuickInfoDetailScreen FakeQuickInfoScreens::detailScreenKind(
    const host::ViewController& screen) {
    // Compared by address: only the very controller held in details has the kind the test chose.
    return &screen == details.get() ? detailsKind : brisel::QuickInfoDetailScreen::None;
}

// This and the four methods below return the same details controller, so the log entry is what
// tells a test which screen was asked for.
std::shared_ptr<host::ViewController> FakeQuickInfoScreens::markerInfoForSharedLocation(
    const std::shared_ptr<OrviItem>&) {
    log.add("markerInfoForSharedLocation");
    return details;
}
std::shared_ptr<host::ViewController> FakeQuickInfoScreens::markerInfo(
    const std::shared_ptr<OrviItem>&) {
    log.add("markerInfo");
    return details;
}
std::shared_ptr<host::ViewController> FakeQuickInfoScreens::communityDetails(
    const std::shared_ptr<OrviItem>&) {
    log.add("communityDetails");
    return details;
}
std::shared_ptr<host::ViewController> FakeQuickInfoScreens::objectInfo(
    const std::shared_ptr<OrviItem>&) {
    log.add("objectInfo");
    return details;
}
std::shared_ptr<host::ViewController> FakeQuickInfoScreens::aisDetails(
    const std::shared_ptr<OrviItem>&) {
    log.add("aisDetails");
    return details;
}

bool FakeContainerFloatingViewController::isContainerOnScreen() const {
    // A test can force the panel to count as on screen; with onScreen false the real state
    // decides.
    return onScreen || ContainerFloatingViewController::isContainerOnScreen();
}

void FakeContainerFloatingViewController::loadInViewController(
    const std::shared_ptr<host::ViewController>& screen, int type, bool shouldReturnOnMap) {
    log.add("loadInViewController(" + std::to_string(type) + ", " +
            (shouldReturnOnMap ? "YES" : "NO") + ")");
    // The real loading still happens, so the panel's own state changes as it does in the app.
    ContainerFloatingViewController::loadInViewController(screen, type, shouldReturnOnMap);
}

// --- others

void FakeTilesManager::checkForMapUpdateIsAutomaticType(bool automatic) {
    log.add(std::string("checkForMapUpdateIsAutomaticType(") + (automatic ? "1" : "0") + ")");
}
void FakeTilesManager::setDownload(bool mode, bool uiUpdate) {
    log.add(std::string("setDownload(") + (mode ? "1" : "0") + "," + (uiUpdate ? "1" : "0") + ")");
    // Kept in a field of the fake for tests to read, and set before the base runs.
    areaDownload = mode;
    TilesManager::setDownload(mode, uiUpdate);
}
void FakeConsolesController::newOperation(int transaction) {
    // The base runs first here, so the entry appears only once the operation has been taken in.
    ConsolesController::newOperation(transaction);
    log.add("newOperation(" + std::to_string(transaction) + ")");
}
void FakeDepthCorrection::setGPSPosition(const ::OrviMercatorPoint& p) {
    // Logged only; the base class is not called.
    log.add("setGPSPosition(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
}
void FakeNearbySearcher::setGPSPosition(const ::OrviMercatorPoint& p) {
    log.add("setGPSPosition(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
}

// --- installation

void FakeUDSManager::setSyncMarker(bool on) {
    // The three sync setters store through the base before they log, so a test can check the
    // setting as well as the call.
    UDSManager::setSyncMarker(on);
    log.add(std::string("setSyncMarker ") + (on ? "1" : "0"));
}
void FakeUDSManager::setSyncRoute(bool on) {
    UDSManager::setSyncRoute(on);
    log.add(std::string("setSyncRoute ") + (on ? "1" : "0"));
}
void FakeUDSManager::setSyncTrack(bool on) {
    UDSManager::setSyncTrack(on);
    log.add(std::string("setSyncTrack ") + (on ? "1" : "0"));
}
void FakeUDSManager::startupWithRecovery(bool recovery) {
    // Only recorded: the base's startup is not run.
    log.add(std::string("startupWithRecovery ") + (recovery ? "1" : "0"));
}

void FakeSpeedLimitObserver::startNotifier() {
    // The real notifier is started too, and the entry follows once that call has returned.
    OrviSpeedLimitObserver::startNotifier();
    log.add("startNotifier");
}
void FakeSpeedLimitObserver::stopNotifier() {
    OrviSpeedLimitObserver::stopNotifier();
    log.add("stopNotifier");
}

std::string FakeUserProfile::getOldPicturePath(const std::string& accountID) const {
    log.add("getOldPicturePath " + accountID);
    // The same path for any account; the account asked for is in the log.
    return oldPicturePath;
}
void FakeUserProfile::refreshVisibilityConsentWithCompletion(std::function<void()> completion) {
    log.add("refreshVisibilityConsentWithCompletion");
    // Called at once, inside the request, so there is no pending state to wait for.
    if (completion) completion();
}

void FakeLiveDepthSurvey::setIsDemoMode(bool demo) {
    log.add(std::string("setIsDemoMode ") + (demo ? "1" : "0"));
}

void FakeRouteManager::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // Writes just the route count, read once from the atomic, under the key "routes".
    encoder.EncodeInteger("routes", static_cast<std::int64_t>(routes.load()));
}

// Puts the fakes into the app's process-wide slots. The factories capture their fake by value, so
// they don't depend on this object; the banner factory captures `this`, and the tracks module is
// passed as a raw pointer, so both must be cleared before this object goes.
AppFakes::AppFakes() {
    brisel::SetGpsServiceForTests(gps);
    brisel::SetRouteOverlayFactoryForTests([r = route] { return r; });
    brisel::SetWarningOverlayFactoryForTests([w = warning] { return w; });
    brisel::SetQuickInfoManagerForTests(quickInfo);
    brisel::SetQuickInfoScreensForTests(screens);
    brisel::SetContainerFloatingViewControllerForTests(floatingPanel);
    brisel::SetTilesManagerForTests(tiles);
    brisel::SetConsolesControllerFactoryForTests([c = consoles] { return c; });
    brisel::SetUDSManagerFactoryForTests([u = uds] { return u; });
    brisel::SetTracksModuleForTests(tracks.get());
    // Makes a new fake for each call, on the settings store it is given, and banner holds the
    // latest. The interval is copied at that moment, so a test must set bannerFirstTimeInterval
    // before the app asks for the manager.
    brisel::SetBannerManagerFactoryForTests([this](host::SettingsStore& defaults) {
        banner = std::make_shared<FakeBannerManager>(defaults);
        banner->firstTimeInterval = bannerFirstTimeInterval;
        return banner;
    });
    auto& authentication = brisel::AuthenticationManager::defaultAuthenticationManager();
    // Reset first, so a refresh state left by an earlier test is gone before the fake refresher is
    // put in.
    authentication.resetConsentsRefreshForTests();
    authentication.setConsentsRefresher(
        [c = consentsRefresh](FakeConsentsRefresh::Completion done) {
            c->refresh(std::move(done));
        });
}

void FakeConsentsRefresh::refresh(Completion done) {
    log.add("refreshConsentsWithCompletion");
    if (hold) {
        // With hold set, the completion waits for answer(). There is room for one: a second
        // refresh before the answer replaces the first completion.
        held_ = std::move(done);
        return;
    }
    if (done) done(succeed);
}

bool FakeConsentsRefresh::answer(bool success) {
    // False tells the test that no completion was waiting.
    if (!held_) return false;
    Completion done = std::move(held_);
    // Emptied before the call, since a moved-from std::function has no specified content. The
    // completion may then start another held refresh without its callback being wiped afterwards.
    held_ = nullptr;
    done(success);
    return true;
}

// Makes the engine create the fakes in place of its own objects. Each hook but one hands out the
// same instance on every call, so a test can look at the object the engine uses; call this before
// the engine creates them.
void AppFakes::registerEngineHooks() {
    QuenmarHooks::setCreationHook<OrviRoutesTracksMarkersEntryPoint>(
        QuenmarHooks::Hook<OrviRoutesTracksMarkersEntryPoint>([u = userData] { return u; }));
    QuenmarHooks::setCreationHook<OrviDepthCorrection>(
        QuenmarHooks::Hook<OrviDepthCorrection>([d = depthCorrection] { return d; }));
    QuenmarHooks::setCreationHook<OrviNearbySearcher>(
        QuenmarHooks::Hook<OrviNearbySearcher>([n = nearby] { return n; }));
    QuenmarHooks::setCreationHook<OrviSpeedLimitObserver>(
        QuenmarHooks::Hook<OrviSpeedLimitObserver>([o = speedLimit] { return o; }));
    // The exception: a new connections object each time, built around the shared profile and
    // images. The bool is ignored.
    QuenmarHooks::setCreationHook<OrviConnectionsController, bool>(
        QuenmarHooks::Hook<OrviConnectionsController, bool>([p = profile, i = marineImages](bool) {
            return std::make_shared<FakeConnections>(p, i);
        }));
    QuenmarHooks::setCreationHook<OrviTilesManager>(
        QuenmarHooks::Hook<OrviTilesManager>([t = engineTiles] { return t; }));
    QuenmarHooks::setCreationHook<OrviTileUninstallManager>(
        QuenmarHooks::Hook<OrviTileUninstallManager>([u = uninstall] { return u; }));
    QuenmarHooks::setCreationHook<OrviRegionsFiller>(
        QuenmarHooks::Hook<OrviRegionsFiller>([r = regions] { return r; }));
    QuenmarHooks::setCreationHook<Reachability, std::string, std::vector<std::string>>(
        QuenmarHooks::Hook<Reachability, std::string, std::vector<std::string>>(
            [r = reachability](const std::string&, const std::vector<std::string>&) { return r; }));
}

// --- tiles and regions

std::int64_t FakeEngineTilesManager::getTpgsInstalledInAllWorldForLayer(std::int32_t layer) {
    log.add("getTpgsInstalledInAllWorldForLayer " + std::to_string(layer));
    // The layer doesn't affect the answer; it is only in the log.
    return installedMask;
}

std::int64_t FakeEngineTilesManager::getEligibleOverlay(std::int32_t layer,
                                                        const ::OrviMercatorPoint& lowerLeft,
                                                        const ::OrviMercatorPoint& upperRight) {
    log.add("getEligibleOverlay " + std::to_string(layer) + " " + std::to_string(lowerLeft.x) +
            "," + std::to_string(lowerLeft.y) + " " + std::to_string(upperRight.x) + "," +
            std::to_string(upperRight.y));
    return eligibleMask;
}

namespace {
// Posts the remaining results one per turn of the main queue.
void AnswerInTurn(std::shared_ptr<std::vector<std::int32_t>> results, std::size_t next,
                  OrviTileUninstallManager::Completion completion) {
    // Ends the chain. An empty list stops here at once, so its completion is not called at all.
    // With two results, the first task delivers the first and then posts the task for the second.
    if (next >= results->size()) return;
    host::main_queue::post([results, next, completion] {
        completion((*results)[next]);
        AnswerInTurn(results, next + 1, completion);
    });
}
}  // namespace

void FakeTileUninstallManager::UninstallByArea(const ::OrviMercatorPoint& lowerLeft,
                                               const ::OrviMercatorPoint& upperRight, float heading,
                                               Completion completion) {
    // The heading is cut to a whole number for the log, so 12.9 is written as 12.
    log.add("UninstallByArea " + std::to_string(lowerLeft.x) + "," + std::to_string(lowerLeft.y) +
            " " + std::to_string(upperRight.x) + "," + std::to_string(upperRight.y) + " " +
            std::to_string(static_cast<int>(heading)));
    if (!completion) return;
    // The results are copied, so a test may change the field while the earlier answers are still
    // being delivered.
    AnswerInTurn(std::make_shared<std::vector<std::int32_t>>(results), 0, std::move(completion));
}

void FakeRegionsFiller::ShowVisibleRegions(const OrviRegionFilter::VisibleRegionsMap& regions) {
    // Passes the regions straight to the engine's filter, and does nothing while there is no
    // filter instance.
    if (const auto filter = Quenmar::getRegionFilterInstance()) filter->regionDidChange(regions);
}

AppFakes::~AppFakes() {
    // First of all, so that completions still running on other threads finish while the fakes are
    // installed.
    quickInfo->join();
    brisel::SetGpsServiceForTests(nullptr);
    brisel::SetRouteOverlayFactoryForTests({});
    brisel::SetWarningOverlayFactoryForTests({});
    brisel::SetQuickInfoManagerForTests(nullptr);
    brisel::SetQuickInfoScreensForTests(nullptr);
    brisel::SetContainerFloatingViewControllerForTests(nullptr);
    brisel::SetTilesManagerForTests(nullptr);
    brisel::SetConsolesControllerFactoryForTests({});
    brisel::SetUDSManagerFactoryForTests({});
    brisel::SetBannerManagerFactoryForTests({});
    // The constructor doesn't set this one; clearing it removes a manager that a test put in
    // itself.
    brisel::SetBMHLCDownloadManagerForTests(nullptr);
    brisel::SetTracksModuleForTests(nullptr);
    brisel::AuthenticationManager::defaultAuthenticationManager().resetConsentsRefreshForTests();
}

// This and most calls below log and then run the real module, so the track and its status change
// as they do in the app.
bool FakeTracksModule::newUserTrack() {
    log.add("newUserTrack");
    return TracksModule::newUserTrack();
}
void FakeTracksModule::startTracking() {
    log.add("startTracking");
    TracksModule::startTracking();
}
void FakeTracksModule::pauseTracking() {
    log.add("pauseTracking");
    TracksModule::pauseTracking();
}
void FakeTracksModule::stopTracking() {
    log.add("stopTracking");
    TracksModule::stopTracking();
}
bool FakeTracksModule::saveUserTrack() {
    log.add("saveUserTrack");
    // A failed save leaves the track loaded and its status as it was.
    if (!saveSucceeds) return false;
    // Named through the base class, so unloading after a save adds no unloadUserTrackAndDelete
    // entry to the log. The files are kept.
    TracksModule::unloadUserTrackAndDelete(false);
    return true;
}
void FakeTracksModule::unloadUserTrackAndDelete(bool deleteFiles) {
    log.add(std::string("unloadUserTrackAndDelete(") + (deleteFiles ? "YES" : "NO") + ")");
    TracksModule::unloadUserTrackAndDelete(deleteFiles);
}
void FakeTracksModule::startPlaybackTrack(const std::shared_ptr<OrviItemAppTrack>& track) {
    log.add("startPlaybackTrack");
    TracksModule::startPlaybackTrack(track);
}
void FakeTracksModule::stopPlaybackTrack() {
    log.add("stopPlaybackTrack");
    TracksModule::stopPlaybackTrack();
}
void FakeTracksModule::loadUserTrackForTests(const std::shared_ptr<OrviItemAppTrack>& track,
                                             int status) {
    // Puts a track and status straight in, without a log entry or the steps of a recording.
    setUserTrack(track);
    setUserTrackStatus(status);
}

void FakeRouteOverlay::addWayPointFromSearchWithItem(const std::shared_ptr<OrviItem>& item) {
    log.add("addWayPointFromSearchWithItem " + (item ? item->itemName : std::string("none")));
}

// --- user data

namespace {
// Sends a change notification with the item's uuid under the given key. Callers must have released
// their mutex, because an observer may read the manager back at once.
void PostUserData(const char* name, const char* key, const std::string& uuid) {
    host::UserInfo info;
    info.setString(key, uuid);
    host::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}
}  // namespace

void FakeMarkerManager::clear() {
    {
        std::lock_guard lock(mutex_);
        markers_.clear();
    }
    // Outside the lock, which covers only the fake's own list.
    OrviMarkerManager::clear();  // the engine's own adds too
}

std::vector<std::shared_ptr<OrviItemAppMarker>> FakeMarkerManager::getSimpleMarkersList() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<OrviItemAppMarker>> list;
    for (const auto& marker : markers_) {
        if (marker->markerType == OrviItemAppMarker::kStandardMarkerType) {
            // Copied, so a caller that edits a marker doesn't change the stored one; other marker
            // types are left out.
            list.push_back(std::make_shared<OrviItemAppMarker>(*marker));
        }
    }
    return list;
}

std::shared_ptr<OrviItemAppMarker> FakeMarkerManager::getMarkerWithUUID(const std::string& uuid) {
    log.add("getMarkerWithUUID " + uuid);
    std::lock_guard lock(mutex_);
    for (const auto& marker : markers_) {
        // The first match wins, and it is a copy as well.
        if (marker->uuid == uuid) return std::make_shared<OrviItemAppMarker>(*marker);
    }
    return nullptr;
}

// Adds a marker without a notification, for data that should already be there. A uuid stored twice
// is not merged.
void FakeMarkerManager::store(const OrviItemAppMarker& marker) {
    std::lock_guard lock(mutex_);
    markers_.push_back(std::make_shared<OrviItemAppMarker>(marker));
}

void FakeMarkerManager::add(const OrviItemAppMarker& marker) {
    store(marker);
    PostUserData(kMarkerManagerDidChangeDBNotification, kAddedMarkerUUIDKey, marker.uuid);
}

// Replaces the stored object instead of editing it. The notification goes out even when no marker
// has the uuid, and attachments chooses whether it is announced as disassociated or as changed.
void FakeMarkerManager::change(const OrviItemAppMarker& marker, bool attachments) {
    {
        std::lock_guard lock(mutex_);
        for (auto& stored : markers_) {
            if (stored->uuid == marker.uuid) stored = std::make_shared<OrviItemAppMarker>(marker);
        }
    }
    PostUserData(kMarkerManagerDidChangeDBNotification,
                 attachments ? kDisassociatedMarkerUUIDKey : kChangedMarkerUUIDKey, marker.uuid);
}

void FakeMarkerManager::remove(const std::string& uuid) {
    {
        std::lock_guard lock(mutex_);
        // Removes every marker with the uuid; the deletion is announced even if there was none.
        std::erase_if(markers_, [&](const auto& m) { return m->uuid == uuid; });
    }
    PostUserData(kMarkerManagerDidChangeDBNotification, kDeletedMarkerUUIDKey, uuid);
}

void FakeMediaManager::clear() {
    std::lock_guard lock(mutex_);
    media_.clear();
}

std::vector<std::shared_ptr<OrviItemMediaPhoto>> FakeMediaManager::getPhotoList() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<OrviItemMediaPhoto>> list;
    for (const auto& item : media_) {
        // Cast after copying, so the list is picked by the copy's own type and holds no pointer
        // into the store.
        if (auto photo = std::dynamic_pointer_cast<OrviItemMediaPhoto>(item->copy())) {
            list.push_back(std::move(photo));
        }
    }
    return list;
}

std::vector<std::shared_ptr<OrviItemMediaVideo>> FakeMediaManager::getVideoList() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<OrviItemMediaVideo>> list;
    for (const auto& item : media_) {
        if (auto video = std::dynamic_pointer_cast<OrviItemMediaVideo>(item->copy())) {
            list.push_back(std::move(video));
        }
    }
    return list;
}

std::shared_ptr<OrviItem> FakeMediaManager::getMediaWithUUID(const std::string& uuid) {
    std::lock_guard lock(mutex_);
    for (const auto& item : media_) {
        // A copy again; an unknown uuid gives null.
        if (item->uuid == uuid) return item->copy();
    }
    return nullptr;
}

void FakeMediaManager::store(const OrviItem& media) {
    std::lock_guard lock(mutex_);
    // Uses copy() because the parameter is only known as an OrviItem here, and copying it by
    // constructor would cut off the photo or video part.
    media_.push_back(media.copy());
}

void FakeMediaManager::add(const OrviItem& media) {
    store(media);
    PostUserData(kMediaDBDidChangeNotification, kAddedMediaUUIDKey, media.uuid);
}

void FakeMediaManager::change(const OrviItem& media) {
    {
        std::lock_guard lock(mutex_);
        for (auto& stored : media_) {
            // Every stored item with the uuid gets its own copy.
            if (stored->uuid == media.uuid) stored = media.copy();
        }
    }
    PostUserData(kMediaDBDidChangeNotification, kChangedMediaUUIDKey, media.uuid);
}

void FakeMediaManager::remove(const std::string& uuid) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(media_, [&](const auto& m) { return m->uuid == uuid; });
    }
    // Posted after the block above has released the mutex, as for markers.
    PostUserData(kMediaDBDidChangeNotification, kDeletedMediaUUIDKey, uuid);
}

// Counts the drawings, so a test can tell a cached icon from a new one. The date is ignored, and a
// size of 44.8 is cut to 44.
host::ImageRef FakeStationDetail::drawStationIconForDate(double /*unixSeconds*/) {
    ++drawings;
    return host::Image::filled(static_cast<int>(iconSize.width), static_cast<int>(iconSize.height),
                               colour);
}

}  // namespace app_fakes
