// The facade's chart and tile installation: chart changes go to every
// drawing context as context actions, tile changes straight to the tile
// store.

#include <filesystem>

#include "engine/api/map/orvi_context_action.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/quenmar_internal.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/products/orvi_products_services.h"
#include "engine/tiles/orv_dam_manager.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "host/bundle/host_app_home.h"

namespace {

using InstallParameters = std::vector<OrviContextAction::Parameter>;

// Reads the atomic flag without taking the facade lock, so these operations do not wait for a
// parameter change in progress.
bool InstallStarted() { return quenmar_internal::Instance().isStarted.load(); }

UNI::String InstallText(const std::string& text) { return UNI::String(text.c_str()); }

// Queues one action with the facade's context manager; false before the start.
bool InstallQueue(std::int32_t type, std::optional<InstallParameters> parameters, bool synch) {
    // Leaving out the parameters selects the action's constructor that takes only a type; the
    // remove-all operations use this. A false answer means nothing was queued, while true says
    // only that the action was queued, not that a drawing context has carried it out.
    quenmar_internal::Facade& f = quenmar_internal::Instance();
    if (!f.isStarted.load()) return false;
    // The facade's own reference is preferred; when it is null the shared default manager takes
    // the action, so a started facade can queue in either case.
    std::shared_ptr<OrviContextManager> manager = f.managers.orviContextManager;
    if (!manager) manager = OrviContextManager::defaultManager();
    auto action = parameters ? std::make_shared<OrviContextAction>(type, std::move(*parameters))
                             : std::make_shared<OrviContextAction>(type);
    // The flag has to be set before the action is queued, because from then on the manager may
    // already be delivering it.
    action->setSynch(synch);
    manager->enqueueAction(action);
    return true;
}

// An absent parameter and one that holds something other than text both come back as an empty
// string, so callers cannot tell the two apart.
std::string InstallTextParameter(std::string_view key) {
    const auto value = Quenmar::parameterValueForKey(key);
    if (!value) return {};
    const std::string* text = value->AsString();
    return text ? *text : std::string();
}

}  // namespace

bool Quenmar::addPlani(const std::string& plani) {
    return InstallQueue(OrviContextAction::kAddPlani, InstallParameters{plani}, false);
}

bool Quenmar::addBasemap(const std::string& basemap) {
    return InstallQueue(OrviContextAction::kAddBasemap, InstallParameters{basemap}, false);
}

// The threadSafe flag is used twice: it travels to the contexts as the third parameter and also
// decides whether the action is marked synch.
bool Quenmar::addChart(const std::string& chart, const std::string& name, bool threadSafe) {
    return InstallQueue(OrviContextAction::kAddChart, InstallParameters{chart, name, threadSafe},
                        threadSafe);
}

// Queued with synch set, unlike removeAllBasemaps, which queues its action without it.
bool Quenmar::removeBasemapWithName(const std::string& name) {
    return InstallQueue(OrviContextAction::kRemoveBasemap, InstallParameters{name}, true);
}

bool Quenmar::removeAllBasemaps() {
    return InstallQueue(OrviContextAction::kRemoveAllBasemaps, std::nullopt, false);
}

bool Quenmar::removeAllCharts() {
    return InstallQueue(OrviContextAction::kRemoveAllCharts, std::nullopt, true);
}

bool Quenmar::removeChartsWithName(const std::string& name) {
    return InstallQueue(OrviContextAction::kRemoveCharts, InstallParameters{name}, true);
}

// Results below 3 pass through unchanged and anything higher is folded into 1: a store result of 2
// stays 2, while 5 is returned as 1. Callers therefore cannot tell a folded result from a plain 1
// or from a call made before the start.
std::int32_t Quenmar::installSingleTile(const std::string& path) {
    if (!InstallStarted()) return 1;
    const int result =
        Orvane::OrvTile::SingleInstall(InstallText(path), 0, nullptr, UNI::String(""));
    return result < 3 ? result : 1;
}

bool Quenmar::installTiles(const std::string& folder) {
    if (!InstallStarted()) return false;
    // The store is given the folder with a slash appended, so "/a/b" goes in as "/a/b/".
    return Orvane::OrvTile::Install(InstallText(folder + "/"), false, UNI::String(""),
                                    UNI::String(""));
}

bool Quenmar::uninstallTilesInArea(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                   std::int32_t toY, std::int32_t type) {
    if (!InstallStarted()) return false;
    // The contexts are told to unload before the type is examined and before the store removes
    // anything. An unknown type such as 7 therefore still unloads the area's tiles, although the
    // answer is false.
    OrviContextManager::defaultManager()->forceUnloadTilesForAllContextInArea(fromX, fromY, toX,
                                                                              toY, type);
    const char* grid = nullptr;
    switch (type) {
        case 0:
            grid = "T08";
            break;
        case 1:
            grid = "T32";
            break;
        case 2:
            grid = "";
            break;
        default:
            // Nothing was uninstalled: say so.
            return false;
    }
    // The store's own answer: a failed uninstall is not reported as done.
    return Orvane::OrvTile::Uninstall(UNI::String(grid), Orvane::OrvGeoPoint(toX, toY),
                                      Orvane::OrvGeoPoint(fromX, fromY), UNI::String(""));
}

bool Quenmar::loadDamData() {
    if (!InstallStarted()) return false;
    return Orvane::OrvDamManager::LoadEmbeddedData() != 0;
}

bool Quenmar::restoreTileCoverageWithPath(const std::string& path) {
    // The check is the reverse of the neighbouring ones: once the engine has started, the call is
    // refused and the coverage database is left alone.
    if (InstallStarted()) return false;
    return Orvane::OrvTile::RestoreCoverageDB(InstallText(path));
}

// Has no started check, and the flush result is dropped, so a caller learns nothing about a
// failure.
void Quenmar::checkAndRecoveryCoverage() {
    (void)Orvane::OrvTile::FlushCoverageDB(
        UNI::String(""), Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath());
}

std::int32_t Quenmar::checkCoverage(std::int32_t fromX, std::int32_t fromY, std::int32_t toX,
                                    std::int32_t toY, bool t32) {
    if (!InstallStarted()) return 1;
    // Map mode 2 changes both the first and the last argument of the check to 2; every other mode
    // passes 0 and 3.
    const std::int32_t mapMode = mapSettings().mapMode();
    const Orvane::OrvGeoPoint from(fromX, fromY);
    const Orvane::OrvGeoPoint to(toX, toY);
    int mask = 0;
    const bool ok =
        Orvane::OrvTile::Check(mapMode == 2 ? 2 : 0, UNI::String(t32 ? "T32" : "T08"),
                               Orvane::OrvGeoRect(from, to), mask, mapMode == 2 ? 2 : 3);
    // Without a shared tile manager this stays false, and the answer rests on the check's result
    // and mask alone.
    bool missing = false;
    if (const auto tiles = Orvane::TileManager::TileManager_Shared()) {
        missing = tiles->CheckIfMissingTiles(from, to);
    }
    // Bit 0x2, a failed check or missing tiles each force 1 and outrank the covered bit 0x1, which
    // in turn outranks the partial bit 0x4. With a successful check and no missing tiles, mask 0x5
    // gives 0, 0x4 gives 2, 0x3 gives 1, and 0 falls through to 1.
    const int l = ((mask & 0x2) != 0 || !ok || missing) ? 1 : 0;
    if ((mask & 0x1) != 0 || l == 1) return l;
    if ((mask & 0x4) != 0) return 2;
    return 1;
}

bool Quenmar::isTilesDataPresent() {
    // Works before the start too, since it needs only the parameter and the home folder. A value
    // with a ".." component is refused by the join and reported as no data.
    const auto folder = quenmar_internal::JoinUnderHome(host::AppHome::Shared().root(),
                                                        InstallTextParameter("embeddedDataPath"));
    if (!folder) return false;
    return Orvane::OrvTile::GetDatasetStatus(InstallText(*folder)) == 3;
}

bool Quenmar::hasSPSLCoverageWith(std::int32_t x, std::int32_t y) {
    // The reference is null before the start or when no creation hook is registered, and the
    // answer is then false.
    const auto coverage = getRegionsTileCoverage();
    (void)x;
    (void)y;
    // Whether the "spsl" overlay covers every region the user may download.
    return coverage && coverage->hasSPSLCoverage(false);
}
