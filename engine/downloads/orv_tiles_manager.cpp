/*
 * Passes tile requests on to an exchangeable engine and hands out request identifiers. The
 * constructor asks the registered factory for an engine and falls back to one that refuses
 * everything; the operations then forward to it. Configure is the exception that does work of its
 * own: it checks the input and packs it into one structure. Shutdown stops and destroys the
 * engine, after which the forwarding calls answer as if nothing had been configured. The
 * identifier pool has its own mutex and does not depend on the engine.
 */
#include "engine/downloads/orv_tiles_manager.h"

#include <utility>

#include "engine/downloads/orv_factory_slot.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {
namespace {

// Nothing to download with: every request is refused as not configured.
class PlainTilesEngine final : public OrvTilesManager::Engine {
public:
    DWNLMGR_STATUS_CODE Configure(const OrvTilesManager::Configuration&) override {
        return eNOT_CONFIGURED;
    }
    OrvRequestReceipt RequestAreaTiles(const OrvGeoPoint&, const OrvGeoPoint&,
                                       OrvTilesManager::OrvTilesDownloadMask) override {
        return {};
    }
    OrvRequestReceipt CheckUpdates(const OrvGeoPoint&,
                                   OrvTilesManager::OrvTilesDownloadMask) override {
        return {};
    }
    OrvRequestReceipt CheckUpdatesSpsl() override { return {}; }
    OrvRequestReceipt Update(bool) override { return {}; }
    OrvRequestReceipt DownloadARdata() override { return {}; }
    void GetCoverageInfo(const OrvGeoPoint&, const OrvGeoPoint&,
                         OrvTilesManager::OrvTilesDownloadMask) override {}
    bool OverlayHasCoverage(const UNI::String&, const OrvGeoRect&) override { return false; }
    void SetRegionTilesCoverage(std::shared_ptr<OrvNetwork::RegionsTileCoverage>) override {}
    void AbortAllRequests() override {}
    void Suspend() override {}
    void Resume() override {}
    void Shutdown() override {}
};

// The slot is made on the first call, so a factory can be set while other static objects are still
// being constructed.
OrvFactorySlot<OrvTilesManager::EngineFactory>& TilesFactory() {
    static OrvFactorySlot<OrvTilesManager::EngineFactory> slot;
    return slot;
}

}  // namespace

void OrvTilesManager::SetEngineFactory(EngineFactory factory) {
    TilesFactory().Set(std::move(factory));
}

OrvTilesManager::OrvTilesManager(std::shared_ptr<vmh::IJWTsUserInterface> tokens,
                                 bool keepPartialFiles, bool installThroughInstaller) {
    const Setup setup{std::move(tokens), keepPartialFiles, installThroughInstaller};
    // The engine gets a reference to a manager whose subclass part is not constructed yet: a
    // notice sent from inside the factory would reach the empty base versions. The identifier pool
    // is already usable here.
    mEngine = TilesFactory().Make(*this, setup);
    // When Make gives no engine the plain one steps in, so mEngine is set from construction until
    // Shutdown.
    if (!mEngine) mEngine = std::make_unique<PlainTilesEngine>();
}

// By now the subclass part is gone and virtual calls end in this class. When the subclass has
// already called Shutdown, this call finds no engine and returns.
OrvTilesManager::~OrvTilesManager() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvTilesManager::Configure(
    const UNI::String& appName, const UNI::String& appVersion, const UNI::String& language,
    const UNI::String& tempFolder, const UNI::String& appToken, const TMGR_NetworkServers& servers,
    const OrvList<std::uint32_t>& regions, const Pagination& pagination, bool regionRestricted,
    const UNI::String& tilesListPath) {
    // Checked before the engine is asked, so a manager with the plain engine gives these two
    // answers as well. With neither regions nor a token, the region error wins.
    if (regions.empty()) return eAPPREGION_INVALID;
    if (appToken.empty()) return eAPPTOKEN_INVALID;
    Configuration c;
    c.appName = appName;
    c.appVersion = appVersion;
    c.language = language;
    c.tempFolder = tempFolder;
    c.appToken = appToken;
    c.servers = servers;
    for (std::uint32_t region : regions) c.regions.push_back(region);
    c.pagination = pagination;
    c.regionRestricted = regionRestricted;
    c.tilesListPath = tilesListPath;
    // After Shutdown there is no engine, and the answer equals the plain engine's. The forwarding
    // operations below follow the same pattern with an empty receipt, false or no effect.
    return mEngine ? mEngine->Configure(c) : eNOT_CONFIGURED;
}

OrvRequestReceipt OrvTilesManager::RequestAreaTiles(const OrvGeoPoint& lowerLeft,
                                                    const OrvGeoPoint& upperRight,
                                                    OrvTilesDownloadMask mask) {
    return mEngine ? mEngine->RequestAreaTiles(lowerLeft, upperRight, mask) : OrvRequestReceipt{};
}

OrvRequestReceipt OrvTilesManager::CheckUpdates(const OrvGeoPoint& point,
                                                OrvTilesDownloadMask mask) {
    return mEngine ? mEngine->CheckUpdates(point, mask) : OrvRequestReceipt{};
}

OrvRequestReceipt OrvTilesManager::CheckUpdatesSpsl() {
    return mEngine ? mEngine->CheckUpdatesSpsl() : OrvRequestReceipt{};
}

OrvRequestReceipt OrvTilesManager::Update(bool perform) {
    return mEngine ? mEngine->Update(perform) : OrvRequestReceipt{};
}

OrvRequestReceipt OrvTilesManager::DownloadARdata() {
    return mEngine ? mEngine->DownloadARdata() : OrvRequestReceipt{};
}

void OrvTilesManager::GetCoverageInfo(const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
                                      OrvTilesDownloadMask mask) {
    if (mEngine) mEngine->GetCoverageInfo(lowerLeft, upperRight, mask);
}

bool OrvTilesManager::IsEligibleForOverlay(const OrvGeoPoint& lowerLeft,
                                           const OrvGeoPoint& upperRight,
                                           OrvTilesDownloadMask /*mask*/) const {
    OrvRegionsDataSet regions;
    // The answer comes from region data alone, so it does not depend on the engine and can be had
    // after Shutdown too. If the subset cannot be selected, the rectangle counts as not eligible.
    if (!regions.SetRegionSubSet(OrvRegionsDataSet::kPremium)) return false;
    // 2 intersecting, 4 inside: either way the rectangle meets the subset.
    return regions.CheckRect(OrvGeoRect(lowerLeft, upperRight), UNI::String()) >= 2;
}

bool OrvTilesManager::OverlayHasCoverage(const UNI::String& extension, const OrvGeoRect& rect) {
    return mEngine && mEngine->OverlayHasCoverage(extension, rect);
}

void OrvTilesManager::SetRegionTilesCoverage(
    std::shared_ptr<OrvNetwork::RegionsTileCoverage> coverage) {
    if (mEngine) mEngine->SetRegionTilesCoverage(std::move(coverage));
}

void OrvTilesManager::AbortAllRequests() {
    if (mEngine) mEngine->AbortAllRequests();
}

void OrvTilesManager::Suspend() {
    if (mEngine) mEngine->Suspend();
}

void OrvTilesManager::Resume() {
    if (mEngine) mEngine->Resume();
}

void OrvTilesManager::Shutdown() {
    if (!mEngine) return;
    // The engine stops its threads while mEngine still points to it and is destroyed afterwards.
    // No lock guards the pointer, so other operations must not run at the same time as this one.
    mEngine->Shutdown();
    mEngine.reset();
}

std::int32_t OrvTilesManager::GetRequestIdentifier() {
    std::lock_guard lock(mIdentifiersMutex);
    return static_cast<std::int32_t>(mIdentifiers.New());
}

void OrvTilesManager::ReleaseRequestIdentifier(std::int32_t identifier) {
    // A negative value is no identifier from the pool. Cast to unsigned, -1 would become
    // 4294967295, so it is dropped before the pool sees it.
    if (identifier < 0) return;
    std::lock_guard lock(mIdentifiersMutex);
    mIdentifiers.Free(static_cast<unsigned int>(identifier));
}

// The module reports end in these empty bodies unless a subclass overrides them; the public
// notices such as StatusUpdate are not called from here.
void OrvTilesManager::StatusUpdatePrivate(std::int32_t, std::int32_t, DWNLMGR_REQUEST_STATUS) {}

void OrvTilesManager::ErrorUpdatePrivate(std::int32_t, std::int32_t,
                                         const std::vector<DWNLMGR_STATUS_CODE>&) {}

void OrvTilesManager::ProgressUpdatePrivate(std::int32_t, std::int32_t, std::uint64_t,
                                            std::uint64_t) {}

void OrvTilesManager::UpdatesInfoReceivedPrivate(std::int32_t, std::int32_t, std::uint64_t,
                                                 std::uint64_t) {}

void OrvTilesManager::NotifyOverlayCoverageInfoPrivate(std::uint64_t, std::uint64_t, std::int32_t) {
}

}  // namespace Orvane
