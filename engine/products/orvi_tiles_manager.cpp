/*
 * Turns the app's chart requests into calls on the tiles module and brings the module's notices
 * back to weakly held delegates. A request method builds a download mask, gets a receipt and keeps
 * its id as manual, update or check request; later notices are matched against these ids to choose
 * the delegate. While mManualDownloadActive is set, new downloads are turned away, so the closing
 * notices have to clear it. Map, settings and remote configuration are reached through the
 * environment object, and one small table translates between the app's overlay bits and the
 * library's masks.
 */
#include "engine/products/orvi_tiles_manager.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_background_task_handler.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_remote_configuration_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/reachability.h"
#include "engine/downloads/regions_tile_coverage.h"
#include "engine/downloads/topdown_overlay.h"
#include "engine/net/mwc_remote_config_controller.h"
#include "engine/products/orvi_region_filter.h"
#include "engine/products/orvi_regions_tile_coverage.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "host/bundle/host_app_home.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace {

using Mask = Orvane::OrvTilesManager::OrvTilesDownloadMask;
using Orvane::OrvTilesManager;

constexpr char kTilesTempFolder[] = "Documents/Charts/temp";
constexpr char kMaxTilesNumberKey[] = "max_tiles_number";
constexpr char kMaxParallelRequestsKey[] = "max_parallel_requests";
constexpr char kEnableMapCaching[] = "enableMapCaching";
constexpr char kOverlayDataSizeNotification[] = "overlayDataSizeNotification";

// The whole world in Mercator metres.
const Orvane::OrvGeoRect& WorldRect() {
    // Built on the first call and then shared by reference; the language makes that first
    // construction thread-safe.
    static const Orvane::OrvGeoRect world(-20038300.0, -17779936.0, 20038300.0, 17779936.0);
    return world;
}

// Integers go to double directly: every Mercator coordinate is exact there.
Orvane::OrvGeoPoint TilesGeoPoint(const OrviMercatorPoint& p) {
    return Orvane::OrvGeoPoint(static_cast<double>(p.x), static_cast<double>(p.y));
}

// Overlay bit of the app to the library's mask bit.
struct OverlayBit {
    // A single bit, since callers combine layers with "or" and test them one at a time: 6 asks for
    // layers 2 and 4.
    std::int32_t layer;
    Mask mask;
    // Used to fetch the overlay's extension and, in getPremiumLayersInstalledForLayers, to pick
    // the tile content, so it has to fit both tables.
    unsigned index;  // in the top-down overlay table
};
// Each overlay loop below that works on layer bits runs over this table. A new overlay needs a row
// here, a slot in the contents array of getPremiumLayersInstalledForLayers and a case in the
// automatic branch of downloadTilesArea.
constexpr OverlayBit kOverlayBits[] = {
    {1, OrvTilesManager::kMaskDepthShading, 0},
    {2, OrvTilesManager::kMaskRelief, 1},
    {4, OrvTilesManager::kMaskSsm, 2},
    {8, OrvTilesManager::kMaskSatellite, 3},
};

// Translates each known bit separately and drops unknown ones: 5 gives depth shading and SSM, 16
// gives an empty mask.
Mask OverlayMask(std::int32_t layers) {
    Mask mask = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        if ((layers & bit.layer) != 0) mask |= bit.mask;
    }
    return mask;
}

// The lookup's result is ignored, so the index has to be a valid table position; callers take it
// from kOverlayBits.
UNI::String OverlayExt(unsigned index) {
    UNI::String ext;
    (void)TopdownOverlay::GetOverlayExt(index, ext);
    return ext;
}

// A missing key and a value that is not text both give an empty string, so callers can't tell the
// two apart.
std::string TextValue(const host::SettingValue::Dictionary& p, const char* key) {
    const auto found = p.find(key);
    if (found == p.end()) return {};
    const std::string* text = found->second.AsString();
    return text != nullptr ? *text : std::string();
}

// A tile limit of the remote configuration; below 1 (or unreadable) the
// key's built-in default.
std::int32_t TileLimit(const OrviTilesManagerEnvironment& env, const char* key) {
    // Zero stands for "no usable value" until a text has been parsed, and leads to the built-in
    // default below.
    std::int64_t value = 0;
    if (const std::optional<std::string> text = env.remoteValue(key)) {
        try {
            // std::stoll reads leading digits and throws when there are none or the number is too
            // large: "25abc" gives 25, while "abc" ends in the handler and counts as 0.
            value = std::stoll(*text);
        } catch (const std::exception&) {
            value = 0;
        }
    }
    // Zero and negative limits are replaced as well: a configured "-5" gives the key's default,
    // and 1 is used only if that default can't be parsed.
    if (value < 1) {
        try {
            value = std::stoll(mwc::RemoteConfigController::GetDefaultValueForKey(key));
        } catch (const std::exception&) {
            value = 1;
        }
    }
    return static_cast<std::int32_t>(value);
}

// Delivers a delegate call on the main queue. The weak pointer is copied when the notice arrives,
// so the call goes to the delegate set at that moment, even if another has been set before the
// queue gets to it.
template <class Delegate, class Call>
void QueueOn(const std::weak_ptr<Delegate>& delegate, Call call) {
    host::main_queue::post([delegate, call = std::move(call)] {
        // Locking only here means that the queue doesn't keep a delegate alive; if it has gone
        // meanwhile, the call is dropped.
        if (auto d = delegate.lock()) call(*d);
    });
}

}  // namespace

// --- environment -----------------------------------------------------------

std::int32_t OrviTilesManagerEnvironment::reachabilityStatus() const {
    // Without a reachability object the status is 2. The request methods refuse only on 0, so a
    // missing object doesn't block downloads.
    const std::shared_ptr<Reachability> reachability = Quenmar::getReachability();
    return reachability ? reachability->currentReachabilityStatus() : 2;
}

float OrviTilesManagerEnvironment::metersPerUnits() const {
    const auto map = Quenmar::getMapManagerIstance();
    // With no map manager the scale is 0, which downloadTilesArea compares with its zoom threshold
    // like any other value.
    return map ? map->metersPerUnits() : 0.0f;
}

bool OrviTilesManagerEnvironment::satelliteImageryOnLand() const {
    return Quenmar::mapSettings().satelliteImageryOnlandModeEnabled();
}

void OrviTilesManagerEnvironment::setEnableMapCaching(bool on) {
    (void)Quenmar::setParameterValue(host::SettingValue::Bool(on), kEnableMapCaching);
}

void OrviTilesManagerEnvironment::setToSoftRedraw() {
    if (const auto map = Quenmar::getMapManagerIstance()) map->setToSoftRedraw();
}

void OrviTilesManagerEnvironment::softReDrawAllTile() {
    if (const auto map = Quenmar::getMapManagerIstance()) map->softReDrawAllTile();
}

void OrviTilesManagerEnvironment::deleteDBTiles() {
    if (const auto map = Quenmar::getMapManagerIstance()) map->deleteDBTiles();
}

void OrviTilesManagerEnvironment::emptyZoomCache() {
    if (const auto map = Quenmar::getMapManagerIstance()) map->emptyZoomCache();
}

std::optional<std::string> OrviTilesManagerEnvironment::remoteValue(const std::string& key) const {
    // A missing manager looks the same as a missing key, so TileLimit falls back to the built-in
    // default in both cases.
    const auto remote = Quenmar::getRemoteConfigurationManager();
    return remote ? remote->getValueForKey(key) : std::nullopt;
}

bool OrviTilesManagerEnvironment::downloadsRestrictedByRegion() const {
    // Without a region filter nothing is restricted.
    const auto filter = Quenmar::getRegionFilterInstance();
    return filter && filter->isFeatureFiltered(OrviRegionFilter::kDownloadUpdate);
}

std::shared_ptr<vmh::IJWTsUserInterface> OrviTilesManagerEnvironment::tokens() const {
    // The engine start makes the tiles manager before the app configures the
    // sign-on, so it takes the manager's token source, which answers as the
    // sign-on controller from the moment that exists.
    const auto authentication = Quenmar::getAuthenticationManagerInstance();
    return authentication ? authentication->tokenSource() : nullptr;
}

std::shared_ptr<OrvNetwork::RegionsTileCoverage> OrviTilesManagerEnvironment::regionsTileCoverage()
    const {
    // Hands out the shared coverage object itself, so the module and the coverage questions below
    // see the same data. It is null when the facade has no coverage yet, which callers have to
    // check.
    const auto coverage = Quenmar::getRegionsTileCoverage();
    return coverage ? coverage->get() : nullptr;
}

// --- class operations ------------------------------------------------------

std::shared_ptr<OrviTilesManager> OrviTilesManager::defaultTilesManager() {
    static std::mutex mutex;
    static std::shared_ptr<OrviTilesManager> instance;
    // The lock covers both the test and the creation, so two threads asking at the same time get
    // the same manager.
    std::lock_guard lock(mutex);
    if (!instance) instance = std::make_shared<OrviTilesManager>();
    return instance;
}

// Turns a library status code into a single bit. Configuration codes use their own value as the
// bit position, download codes count up from 0x400, and any code not listed becomes 0x1.
std::int32_t OrviTilesManager::translateTalVekStatusCode(std::int32_t statusCode) {
    switch (statusCode) {
        case Orvane::eSERVERADDRESS_INVALID:
        case Orvane::eDEVICEID_INVALID:
        case Orvane::eBUNDLE_NAME_INVALID:
        case Orvane::eBUNDLEVERSION_INVALID:
        case Orvane::eAPPREGION_INVALID:
        case Orvane::eLANGUAGE_INVALID:
        case Orvane::eIOSVERSION_INVALID:
        case Orvane::eDESTFOLDER_PATH_ERROR:
        case Orvane::eAPPTOKEN_INVALID:
            // The position is the enum value itself, so these codes must stay below 10 to keep
            // clear of the download bits, since 1 << 10 is already 0x400.
            return 1 << statusCode;
        case Orvane::ePARTIAL_DOWNLOAD:
        case Orvane::eCONNECTION_PROBLEM:
        case Orvane::eTIMEOUT_PROBLEM:
        case Orvane::eFILES_NOT_FOUND:
        case Orvane::eFILES_FORBIDDEN:
            // Counted from the first code of the group: ePARTIAL_DOWNLOAD is shifted by 0 and
            // gives 0x400, a code two above it gives 0x1000. Renumbering the enum changes the bits
            // that callers see.
            return 0x400 << (statusCode - Orvane::ePARTIAL_DOWNLOAD);
        case Orvane::eUNDEFINED_ERROR:
            return 0x8000;
        default:
            return 0x1;
    }
}

// Adds autorouting and companion data as soon as one bit of 0x133f is requested. For example, 0x8
// gets both added, while 0xc00 shares no bit with 0x133f and comes back unchanged.
std::uint32_t OrviTilesManager::ConvertTilesDownloadMask(std::uint32_t mask) {
    if ((mask & 0x133f) != 0)
        mask |= OrvTilesManager::kMaskAutorouting | OrvTilesManager::kMaskCompanion;
    return mask;
}

// --- life ------------------------------------------------------------------

OrviTilesManager::OrviTilesManager(std::shared_ptr<OrviTilesManagerEnvironment> environment)
    : mEnvironment(environment ? std::move(environment)
                               : std::make_shared<OrviTilesManagerEnvironment>()),
      mTilesModule(std::make_unique<OrviTilesModule>(this, mEnvironment->tokens(), false, true)),
      mBgTask(BackgroundTaskHandler::Make()) {
    // The module's initializer already reads mEnvironment for the token source, so the environment
    // has to be declared before the module in the class. The coverage is handed over before a
    // request can be made, and may be null.
    mTilesModule->SetRegionTilesCoverage(mEnvironment->regionsTileCoverage());
}

OrviTilesManager::~OrviTilesManager() {
    // Delegates are dropped before the shutdown, so notices that the module still sends while
    // stopping find nobody to call.
    mManualDelegate.reset();
    mAutoDelegate.reset();
    mMapUpdateDelegate.reset();
    mInstallerDelegate.reset();
    if (mTilesModule) mTilesModule->Shutdown();
    // The module was given a pointer to this manager, so it is destroyed here, while the other
    // members still exist, and not left to the implicit member destruction.
    mTilesModule.reset();
}

bool OrviTilesManager::backgroundTaskHeld() const { return mBgTask && mBgTask->holdsTask(); }

// --- configuration and requests ---------------------------------------------

bool OrviTilesManager::configureTilesManagerWithRequestParameters(
    const host::SettingValue::Dictionary& p) {
    // Checks the temporary folder before it configures the module, so a folder that can't be made
    // leaves the module's configuration as it was.
    if (!mTilesModule) return false;
    const std::string appName = TextValue(p, "appName");
    const std::string appVersion = TextValue(p, "appVersion");
    const std::string language = TextValue(p, "language");
    const std::string token = TextValue(p, "applicationToken");
    const std::string server = TextValue(p, "serverUrl");
    const std::string tilesListPath = TextValue(p, "tilesListPath");
    // Read but not passed on: the library identifies the device itself.
    (void)TextValue(p, "deviceID");
    (void)TextValue(p, "osVersion");

    const std::filesystem::path temp =
        std::filesystem::path(host::AppHome::Shared().root()) / kTilesTempFolder;
    std::error_code error;
    if (!std::filesystem::is_directory(temp, error)) {
        // The error_code forms are used so that a failing file system gives false and not an
        // exception. The folder is tested again afterwards, because the absence of an error alone
        // is not taken as proof.
        std::filesystem::create_directories(temp, error);
        if (error || !std::filesystem::is_directory(temp, error)) return false;
    }

    // Both limits are read on every call, so a changed remote value takes effect at the next
    // configuration.
    const Orvane::OrvTilesManager::Pagination pagination{
        TileLimit(*mEnvironment, kMaxTilesNumberKey),
        TileLimit(*mEnvironment, kMaxParallelRequestsKey)};
    Orvane::OrvList<std::uint32_t> regions;
    if (const auto found = p.find("appRegion"); found != p.end()) {
        if (const host::SettingValue::Array* array = found->second.AsArray()) {
            for (const host::SettingValue& code : *array) {
                // A code that can't be read as an integer is passed on as 0 and not left out, so
                // the list keeps the length of the array.
                regions.push_back(static_cast<std::uint32_t>(code.ToInteger().value_or(0)));
            }
        }
    }
    Orvane::OrvTilesManager::TMGR_NetworkServers servers;
    // The app gives a single address, which fills every server slot of the library.
    servers.addresses.fill(UNI::String(server));
    return mTilesModule->Configure(appName, appVersion, language, temp.string() + "/", token,
                                   servers, regions, pagination,
                                   mEnvironment->downloadsRestrictedByRegion(),
                                   tilesListPath) == Orvane::eCONFIG_OK;
}

// Tells the delegate about a request that the module did not accept. It calls the delegate
// directly, on the requester's thread and before the request method returns, unlike the queued
// notices further down.
void OrviTilesManager::refuse(const Orvane::OrvRequestReceipt& receipt, bool manual) {
    // Stays 0 for statuses other than the two below, so a manual delegate can receive an error
    // call with an empty mask, for instance when there was nothing to do.
    std::int32_t mask = 0;
    if (receipt.statusCode == Orvane::eOUT_OF_REGIONS) mask = kErrorOutOfRegions;
    if (receipt.statusCode == Orvane::eNOT_CONFIGURED) mask = kErrorNotConfigured;
    if (manual) {
        // downloadTilesArea sets the flag before it asks the module; without this reset a refused
        // request would block the following downloads.
        mManualDownloadActive = false;
        if (auto d = mManualDelegate.lock()) d->chartManualDownloadDidReceiveError(mask);
        return;
    }
    // Nothing to download in the area is no error worth telling.
    if (receipt.statusCode == Orvane::eNOTHING_TO_DO) return;
    if (auto d = mAutoDelegate.lock()) d->chartAutoDownloadDidReceiveError(mask);
}

bool OrviTilesManager::downloadTilesArea(const OrviMercatorPoint& lowerLeft,
                                         const OrviMercatorPoint& upperRight,
                                         std::int32_t downloadType, std::int32_t overlayType) {
    // A running manual download blocks automatic requests too, so it can't lose its place as the
    // followed request.
    if (!mTilesModule || mManualDownloadActive) return false;
    if (mEnvironment->reachabilityStatus() == 0) return false;
    const Orvane::OrvGeoPoint ll = TilesGeoPoint(lowerLeft);
    const Orvane::OrvGeoPoint ur = TilesGeoPoint(upperRight);
    const bool automatic = downloadType == kDownloadTypeAutomatic;
    Mask mask = 0;
    if (automatic) {
        // Zoomed out, at or above the threshold, T32 tiles are fetched and the overlay is ignored;
        // closer in, T08 tiles are fetched together with the overlay on show.
        if (mEnvironment->metersPerUnits() >= kT08ZoomThresholdMpu) {
            mask = OrvTilesManager::kMaskT32 | OrvTilesManager::kMaskChart |
                   OrvTilesManager::kMaskUserGenerated | OrvTilesManager::kMaskS57;
        } else {
            mask = OrvTilesManager::kMaskT08 | OrvTilesManager::kMaskChart |
                   OrvTilesManager::kMaskUserGenerated | OrvTilesManager::kMaskS57;
            // Only the single overlay values count here.
            switch (overlayType) {
                case 1:
                    mask |= OrvTilesManager::kMaskDepthShading;
                    break;
                case 2:
                    mask |= OrvTilesManager::kMaskRelief;
                    break;
                case 4:
                    mask |= OrvTilesManager::kMaskSsm;
                    break;
                case 8:
                    mask |= OrvTilesManager::kMaskSatellite;
                    break;
                default:
                    break;
            }
            // Relief and SSM take the satellite tiles along when imagery on land is switched on.
            // With the setting on, overlay 2 gives relief and satellite; a combined 6 matches no
            // case above and adds nothing, whereas a manual download of 6 gets relief and SSM.
            if ((overlayType == 2 || overlayType == 4) && mEnvironment->satelliteImageryOnLand()) {
                mask |= OrvTilesManager::kMaskSatellite;
            }
        }
    } else {
        // Set before the module is asked, and taken back by refuse if the request fails. Only a
        // manual download aborts the earlier requests; an automatic one leaves them running.
        mManualDownloadActive = true;
        mTilesModule->AbortAllRequests();
        mask = OrvTilesManager::kMaskManual | OrvTilesManager::kMaskT32 |
               OrvTilesManager::kMaskT08 | OrvTilesManager::kMaskChart |
               OrvTilesManager::kMaskUserGenerated | OrvTilesManager::kMaskS57 |
               OverlayMask(overlayType);
    }
    mask = ConvertTilesDownloadMask(mask);
    const Orvane::OrvRequestReceipt receipt = mTilesModule->RequestAreaTiles(ll, ur, mask);
    if (receipt.requestId == Orvane::OrvRequestReceipt::REQID_ERR) {
        refuse(receipt, !automatic);
        return false;
    }
    // An automatic request clears the followed id, so its notices fail the comparison and go to
    // the automatic delegate.
    if (automatic) {
        mManualDownloadID = kNoRequest;
    } else {
        mManualDownloadID = receipt.requestId;
        // Begun only for an accepted request, since a refused one gets no closing notice that
        // would end the task.
        mBgTask->begin();
    }
    // An open update check is no longer followed from here on: an error that still comes for it
    // goes to the automatic delegate.
    mCheckUpdateID = kNoRequest;
    mUpdateDownloadID = kNoRequest;
    return true;
}

// Follows the request as a manual download, so progress and outcome reach the manual delegate. The
// flag is set only after acceptance, as nothing is aborted beforehand.
bool OrviTilesManager::downloadAutoroutingDataForAlreadyDownloadedTiles() {
    if (!mTilesModule || mManualDownloadActive) return false;
    if (mEnvironment->reachabilityStatus() == 0) return false;
    const Orvane::OrvRequestReceipt receipt = mTilesModule->DownloadARdata();
    if (receipt.requestId == Orvane::OrvRequestReceipt::REQID_ERR) {
        refuse(receipt, true);
        return false;
    }
    mManualDownloadActive = true;
    mManualDownloadID = receipt.requestId;
    mUpdateDownloadID = kNoRequest;
    return true;
}

// Asks whether newer tiles exist; the answer comes later through tilesModuleDiReceiveMapUpdates or
// as an error for mCheckUpdateID. It is allowed during a manual download, but then stops following
// that download's id.
bool OrviTilesManager::checkForMapUpdateFromPoint(
    const OrviMercatorPoint& point, std::int32_t type,
    std::weak_ptr<OrviTilesManagerMapUpdateDelegate> delegate) {
    if (!mTilesModule) return false;
    Orvane::OrvRequestReceipt receipt;
    // Type 4 asks for the SPSL data as a whole, so the point is not used.
    if (type == 4) {
        receipt = mTilesModule->CheckUpdatesSpsl();
    } else {
        // Types other than 2, 3 and 4 use this mask. It goes to the module as it is, without
        // ConvertTilesDownloadMask, so each value here has to be complete.
        Mask mask = 0xc08;  // chart tiles
        if (type == 3) mask = 0x1f38;
        if (type == 2) mask = 0xc10;
        receipt = mTilesModule->CheckUpdates(TilesGeoPoint(point), mask);
    }
    mCheckUpdateID = receipt.requestId;
    if (mCheckUpdateID == Orvane::OrvRequestReceipt::REQID_ERR) return false;
    // Stored only once the check is accepted; after a refusal the previous delegate stays in
    // place.
    mMapUpdateDelegate = std::move(delegate);
    mManualDownloadID = kNoRequest;
    mUpdateDownloadID = kNoRequest;
    return true;
}

// Passes the user's answer to the module and follows the resulting request as manual download and
// update at once.
bool OrviTilesManager::shouldPerformMapUpdate(
    bool perform, std::weak_ptr<OrviChartManualDownloadDelegate> delegate) {
    if (!mTilesModule || mManualDownloadActive) return false;
    const Orvane::OrvRequestReceipt receipt = mTilesModule->Update(perform);
    mManualDownloadID = receipt.requestId;
    // Equal ids mark the download as an update: with id 7 in both, the end of download 7 sends the
    // normal finish and then the update finish. An area download leaves this id at kNoRequest and
    // sends only the first.
    mUpdateDownloadID = receipt.requestId;
    if (receipt.requestId == Orvane::OrvRequestReceipt::REQID_ERR) return false;
    mManualDelegate = std::move(delegate);
    return true;
}

void OrviTilesManager::abortAllRequests() {
    // Flag and ids are left alone here; the module's abort notices clear the flag when they
    // arrive.
    if (mTilesModule) mTilesModule->AbortAllRequests();
}

void OrviTilesManager::suspend() {
    if (mTilesModule) mTilesModule->Suspend();
}

void OrviTilesManager::resume() {
    if (mTilesModule) mTilesModule->Resume();
}

// --- notices ---------------------------------------------------------------

void OrviTilesManager::tilesModuleDiReceiveStatusUpdate(std::int32_t requestId,
                                                        std::int32_t state) {
    // Whatever is not the followed request counts as automatic. Its description notices fall
    // through to the default case and are not reported.
    if (requestId != mManualDownloadID) {
        switch (state) {
            // For an automatic download, nothing to fetch counts as a normal finish, while the
            // manual branch has a call of its own for it.
            case Orvane::NOTHING_TO_DOWNLOAD:
                QueueOn(mAutoDelegate, [](auto& d) { d.chartAutoDownloadDidFinish(); });
                break;
            case Orvane::DOWNLOAD_STARTED:
                QueueOn(mAutoDelegate, [](auto& d) { d.chartAutoDownloadDidStart(); });
                break;
            case Orvane::DOWNLOAD_ENDED: {
                std::weak_ptr<OrviChartAutoDownloadDelegate> delegate = mAutoDelegate;
                // Redraw and finish share one block, so the redraw is requested before the
                // delegate hears of the end. The block holds the environment and not the manager,
                // so it can still run after the manager has gone.
                host::main_queue::post([env = mEnvironment, delegate] {
                    env->setToSoftRedraw();
                    if (auto d = delegate.lock()) d->chartAutoDownloadDidFinish();
                });
                break;
            }
            case Orvane::DOWNLOAD_ABORTED:
                QueueOn(mAutoDelegate, [](auto& d) { d.chartAutoDownloadDidAbort(); });
                break;
            default:
                break;
        }
        return;
    }
    switch (state) {
        case Orvane::DESCRIPTION_REQUEST_STARTED:
            QueueOn(mManualDelegate, [](auto& d) { d.chartManualDownloadDidStartJSONRequest(); });
            break;
        case Orvane::DESCRIPTION_REQUEST_ENDED:
            QueueOn(mManualDelegate, [](auto& d) { d.chartManualDownloadDidFinishJSONRequest(); });
            break;
        case Orvane::DESCRIPTION_REQUEST_ABORTED:
            // The request ended before a download started, so map caching was not switched off for
            // it and needs no restoring.
            mManualDownloadActive = false;
            mBgTask->end();
            QueueOn(mManualDelegate, [](auto& d) { d.chartManualDownloadDidAbort(); });
            break;
        case Orvane::NOTHING_TO_DOWNLOAD:
            // Nothing follows this notice, so the ids are released together with the flag and the
            // background task.
            mManualDownloadActive = false;
            mManualDownloadID = kNoRequest;
            mUpdateDownloadID = kNoRequest;
            mBgTask->end();
            QueueOn(mManualDelegate,
                    [](auto& d) { d.chartManualDownloadDidFinishWithNothingToDownload(); });
            break;
        case Orvane::DOWNLOAD_STARTED:
            // Caching stays off while new tiles come in. The end, abort and error notices switch
            // it on again, so a new way of ending a download has to do the same.
            mEnvironment->setEnableMapCaching(false);
            QueueOn(mManualDelegate, [](auto& d) { d.chartManualDownloadDidStart(); });
            break;
        case Orvane::DOWNLOAD_ENDED: {
            mManualDownloadActive = false;
            mEnvironment->setEnableMapCaching(true);
            mBgTask->end();
            std::weak_ptr<OrviChartManualDownloadDelegate> delegate = mManualDelegate;
            host::main_queue::post([env = mEnvironment, delegate] {
                env->setToSoftRedraw();
                if (auto d = delegate.lock()) d->chartManualDownloadDidFinish();
            });
            // This comparison must come before the ids are reset below, since afterwards both
            // would be kNoRequest and every manual download would look like an update.
            if (mUpdateDownloadID == mManualDownloadID) {
                QueueOn(mManualDelegate, [](auto& d) { d.chartUpdateDownloadDidFinish(); });
            }
            mManualDownloadID = kNoRequest;
            mUpdateDownloadID = kNoRequest;
            break;
        }
        case Orvane::DOWNLOAD_ABORTED:
            mManualDownloadActive = false;
            mEnvironment->setEnableMapCaching(true);
            mBgTask->end();
            QueueOn(mManualDelegate, [](auto& d) { d.chartManualDownloadDidAbort(); });
            break;
        default:
            break;
    }
}

void OrviTilesManager::tilesModuleStatusUpdateSyncCallback(std::int32_t /*requestId*/,
                                                           std::int32_t state) {
    // Called directly on the module's thread, with the locked pointer keeping the delegate alive
    // for the call. The request id is not looked at, so the end of an automatic request is
    // reported to the manual delegate as well.
    const auto delegate = mManualDelegate.lock();
    if (!delegate) return;
    if (state == Orvane::NOTHING_TO_DOWNLOAD || state == Orvane::DOWNLOAD_ENDED) {
        delegate->chartDownloadDidEndSyncCallback();
    } else if (state == Orvane::DESCRIPTION_REQUEST_ABORTED || state == Orvane::DOWNLOAD_ABORTED) {
        delegate->chartDownloadDidAbortSyncCallback();
    }
}

void OrviTilesManager::tilesModuleDiReceiveProgressUpdate(std::int32_t requestId,
                                                          std::uint64_t downloadedBytes,
                                                          std::uint64_t totalBytes) {
    // Progress is reported only for the followed request; automatic downloads run without it.
    if (requestId != mManualDownloadID) return;
    QueueOn(mManualDelegate, [downloadedBytes, totalBytes](auto& d) {
        // The order changes here: the module gives downloaded before total, the delegate takes
        // total first, so 300 of 1000 bytes arrive as (1000, 300).
        d.chartManualDownloadDidReceiveProgressUpdate(totalBytes, downloadedBytes);
    });
}

void OrviTilesManager::tilesModuleDiReceiveInstallUpdate(std::uint32_t t08Count,
                                                         std::uint32_t t32Count,
                                                         std::int32_t downloadType,
                                                         std::int32_t installStatus) {
    // Old tiles are dropped after every batch, not only after the last, so installed charts can
    // show up while the rest is still being installed.
    host::main_queue::post([env = mEnvironment] {
        env->deleteDBTiles();
        env->emptyZoomCache();
        env->setToSoftRedraw();
    });
    // Counts add up over the batches until one is FINISHED: (3, 1) followed by a final (2, 0) is
    // reported as 5 and 1.
    mT08Installed += t08Count;  // unsigned: wraps
    mT32Installed += t32Count;
    if (installStatus == Orvane::FINISHED) {
        // The installer delegate is called directly, before the queued calls are posted, so its
        // handler must cope with the module's thread.
        if (auto installer = mInstallerDelegate.lock()) {
            installer->chartInstallerDidReceiveInstallFinish();
        }
        // Copied because the queued call runs after the counters have been set back to 0 below.
        const std::uint32_t t08 = mT08Installed;
        const std::uint32_t t32 = mT32Installed;
        if (downloadType == Orvane::MANUAL) {
            QueueOn(mManualDelegate,
                    [t08, t32](auto& d) { d.chartManualDownloadDidInstallTiles(t08, t32); });
        } else if (downloadType == Orvane::AUTOMATIC) {
            QueueOn(mAutoDelegate,
                    [t08, t32](auto& d) { d.chartAutoDownloadDidInstallTiles(t08, t32); });
        }
        mT08Installed = 0;
        mT32Installed = 0;
    } else if (installStatus == Orvane::FINISHED_WITH_PENDING) {
        // The counters are kept here, so tiles installed so far are included when a later FINISHED
        // arrives.
        if (auto installer = mInstallerDelegate.lock()) {
            installer->chartInstallerDidReceiveInstallPending();
        }
    }
}

// Drops the cached tiles straight away on the calling thread, not through the main queue as for
// chart tiles. The last batch redraws at once; earlier ones only mark the map for a redraw.
void OrviTilesManager::tilesModuleDidReceiveInstallOverlayTilesUpdate(std::int32_t installStatus) {
    mEnvironment->deleteDBTiles();
    mEnvironment->emptyZoomCache();
    if (installStatus == Orvane::FINISHED) {
        mEnvironment->softReDrawAllTile();
    } else {
        mEnvironment->setToSoftRedraw();
    }
}

// Sends an error to one of three delegates: the followed request comes first, then the update
// check, and an id that matches neither is taken as automatic.
void OrviTilesManager::tilesModuleDiReceiveErrorUpdate(std::int32_t requestId,
                                                       std::int32_t errorsMask) {
    // Only an error of the followed request ends a manual download; an
    // automatic request's error leaves the manual one running.
    const bool followed = requestId == mManualDownloadID;
    if (followed) {
        mManualDownloadActive = false;
        mBgTask->end();
    }
    // Done for every error, also one of an automatic request that arrives while a manual download
    // has caching switched off.
    mEnvironment->setEnableMapCaching(true);
    if (followed) {
        QueueOn(mManualDelegate,
                [errorsMask](auto& d) { d.chartManualDownloadDidReceiveError(errorsMask); });
        mManualDownloadID = kNoRequest;
        return;
    }
    // A check that has been answered or replaced by a download no longer matches, so a late error
    // for it ends here.
    if (requestId != mCheckUpdateID) {
        QueueOn(mAutoDelegate,
                [errorsMask](auto& d) { d.chartAutoDownloadDidReceiveError(errorsMask); });
        return;
    }
    QueueOn(mMapUpdateDelegate,
            [errorsMask](auto& d) { d.orviTilesManagerDidReceiveMapUpdateError(errorsMask); });
    mCheckUpdateID = kNoRequest;
}

void OrviTilesManager::tilesModuleDiReceiveMapUpdates(std::uint64_t updates, std::uint64_t bytes) {
    // The check is answered, so its id is released before the delegate is told. The notice carries
    // no request id and is taken as the answer to the latest check.
    mCheckUpdateID = kNoRequest;
    QueueOn(mMapUpdateDelegate, [updates, bytes](auto& d) {
        d.orviTilesManagerDidReceiveUpdateMessage(updates, bytes);
    });
}

void OrviTilesManager::tilesOverlayCoverage(std::uint64_t downloadedBytes,
                                            std::uint64_t toDownloadBytes, std::int32_t mask) {
    // The same lock is held by getOverlayCoverageInfoForLayer, so an answer from another thread
    // waits until the question's call has returned.
    std::lock_guard lock(mCoverageMutex);
    std::int64_t layer = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        // The mask has to equal one table entry exactly; a combination of two overlays matches
        // none and is posted as layer 0.
        if (static_cast<Mask>(mask) == bit.mask) layer = bit.layer;
    }
    host::UserInfo info;
    info.setInt("kOverlayType", layer);
    info.setInt("kDownloadedBytes", static_cast<std::int64_t>(downloadedBytes));
    // The notification takes signed 64-bit values, so both byte counts have to stay within that
    // range.
    info.setInt("kToDownloadBytes", static_cast<std::int64_t>(toDownloadBytes));
    host::NotificationCenter::defaultCenter().post(kOverlayDataSizeNotification, nullptr, info);
}

// --- coverage questions ----------------------------------------------------

bool OrviTilesManager::existsTileDataInsideRegion(const std::string& regionCode) const {
    return Orvane::OrvTile::ExistsTileDataInsideRegion(UNI::String(regionCode));
}

std::int64_t OrviTilesManager::getEligibleOverlay(std::int32_t layer,
                                                  const OrviMercatorPoint& lowerLeft,
                                                  const OrviMercatorPoint& upperRight) {
    if (!mTilesModule) return 0;
    std::int64_t eligible = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        // Each overlay is asked about separately and the answer uses the app's bits: for layer 6
        // with only relief eligible the result is 2.
        if ((layer & bit.layer) != 0 &&
            mTilesModule->IsEligibleForOverlay(TilesGeoPoint(lowerLeft), TilesGeoPoint(upperRight),
                                               bit.mask)) {
            eligible |= bit.layer;
        }
    }
    return eligible;
}

void OrviTilesManager::getOverlayCoverageInfoForLayer(std::int32_t layer,
                                                      const OrviMercatorPoint& lowerLeft,
                                                      const OrviMercatorPoint& upperRight) {
    std::lock_guard lock(mCoverageMutex);
    if (mTilesModule) {
        // Returns no figures itself: they come back through tilesOverlayCoverage, which posts them
        // as a notification. Without a module nothing is asked and no notification follows.
        mTilesModule->GetCoverageInfo(TilesGeoPoint(lowerLeft), TilesGeoPoint(upperRight),
                                      OverlayMask(layer));
    }
}

std::int64_t OrviTilesManager::getTpgsInstalledInAllWorldForLayer(std::int32_t layer) {
    std::int64_t installed = 0;
    // The satellite imagery (bit 8) is not looked at here.
    for (const OverlayBit& bit : kOverlayBits) {
        // For layer 9 only bit 1 is examined, so the result can never contain 8, even with
        // satellite tiles installed.
        if (bit.layer == 8 || (layer & bit.layer) == 0) continue;
        Orvane::OrvTileOverlay overlay(OverlayExt(bit.index));
        if (overlay.AnyTpgsInstalled(WorldRect(), -100, UNI::String())) installed |= bit.layer;
    }
    return installed;
}

std::int32_t OrviTilesManager::getPremiumLayersInstalledForLayers(
    std::int32_t layer, const OrviMercatorPoint& lowerLeft, const OrviMercatorPoint& upperRight) {
    const Orvane::OrvGeoRect rect(TilesGeoPoint(lowerLeft), TilesGeoPoint(upperRight));
    // Tile contents of the overlays "rls", "ssm" and "si".
    const Orvane::TileManager::ContentType contents[] = {
        Orvane::TileManager::ContentType::Content0, Orvane::TileManager::ContentType::Content1,
        Orvane::TileManager::ContentType::Content3, Orvane::TileManager::ContentType::Content2};
    std::int32_t installed = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        if ((layer & bit.layer) == 0) continue;
        Orvane::OrvTileOverlay overlay(OverlayExt(bit.index));
        // Two sources count as installed: first the overlay's own files in the rectangle, then,
        // only if there are none, the tiles of the matching content known to the tile manager.
        if (overlay.AnyTpgsInstalled(rect, -100, UNI::String())) {
            installed |= bit.layer;
            continue;
        }
        // Layer 1 is judged by its overlay files alone, so the first slot of the contents array is
        // never read and merely keeps the others in line with the table index.
        if (bit.layer == 1) continue;
        const auto tiles = Orvane::TileManager::TileManager_Shared();
        // The shared tile manager may be missing; the layer then counts as not installed.
        if (tiles && !tiles
                          ->GetTiles(TilesGeoPoint(lowerLeft), TilesGeoPoint(upperRight),
                                     contents[bit.index], 0)
                          .empty()) {
            installed |= bit.layer;
        }
    }
    return installed;
}

std::int32_t OrviTilesManager::getLayersCoverageToShow(std::int32_t layer) {
    if (!mTilesModule) return 0;
    const auto coverage = mEnvironment->regionsTileCoverage();
    if (!coverage) return 0;
    std::int32_t shown = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        // Layer 1 has no answer in this form, which looks at whole regions of the basic subset;
        // the form with a rectangle handles it.
        if (bit.layer == 1 || (layer & bit.layer) == 0) continue;
        if (coverage->CheckRegionsWithCoverage(OverlayExt(bit.index),
                                               Orvane::OrvRegionsDataSet::kBasic)) {
            shown |= bit.layer;
        }
    }
    return shown;
}

std::int32_t OrviTilesManager::getLayersCoverageToShow(std::int32_t layer,
                                                       const OrviMercatorPoint& lowerLeft,
                                                       const OrviMercatorPoint& upperRight) {
    if (!mTilesModule) return 0;
    const Orvane::OrvGeoRect rect(TilesGeoPoint(lowerLeft), TilesGeoPoint(upperRight));
    const auto coverage = mEnvironment->regionsTileCoverage();
    std::int32_t shown = 0;
    for (const OverlayBit& bit : kOverlayBits) {
        if ((layer & bit.layer) == 0) continue;
        const UNI::String ext = OverlayExt(bit.index);
        // Layer 1 is answered by the module, the others by the regions coverage. If that is
        // missing they count as not covered, while layer 1 can still be shown.
        const bool covered = bit.layer == 1
                                 ? mTilesModule->OverlayHasCoverage(ext, rect)
                                 : coverage && coverage->CheckAllRegionsWithCoverage(ext, rect);
        if (covered) shown |= bit.layer;
    }
    return shown;
}

// Goes through the top-down table itself and not through kOverlayBits, so an overlay added to that
// table is handled here without a change. The search spans the whole world, whatever the map
// shows.
void OrviTilesManager::resetTpgsInstallDate() {
    for (const TopdownOverlay& entry : TopdownOverlay::GetOverlays()) {
        Orvane::OrvTileOverlay overlay(entry.GetExt());
        for (const Orvane::DazDescriptor& tile :
             overlay.SelectTpgs(WorldRect(), -100, UNI::String())) {
            // A date that is not before 1970 goes back to one older than any
            // edition, so that every installed file counts as outdated.
            if (tile.installationDate > 19700101) {
                overlay.UpdateDazInstallationDate(tile, 20190000, UNI::String());
            }
        }
    }
}
