#pragma once
// The route checker: lays a corridor along every leg of a route (or takes a
// region), searches the charts under it for objects of the requested
// collision categories that endanger a boat of the given draught, and
// returns each with its feature information, its category and its leg.
//
// It owns a chart context of its own, so a check never disturbs the charts of
// a map view. One check runs at a time, on the owner's thread; Abort may be
// called from any thread and takes effect before the next leg or tile area.
// Chart registration takes the chart registry's lock, tile loading the tiles'
// data lock; the checker holds no lock of its own.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/chartregistry/orv_data_origin.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/uni/uni_string.h"

struct MapContext2_tag;
struct MapSelect_tag;
struct ac_search_hit_tag;

namespace Orvane {

class OrvChartView;
class OrvContext;
class OrvFeatureInfo;
class OrvTile;

class OrvAntiCollisionSystem {
public:
    enum orv_ac_category_type_tag : int32_t {
        AC_LAND = 0,
        AC_DEPTHS = 1,
        AC_RESTRICTED_ENTRY = 2,
        AC_SPEED_LIMIT = 3,
        AC_SEAMARKS = 4,
        AC_SUBMERGED_OBSTRUCTIONS = 5,
        AC_OVERHEAD_OBSTRUCTIONS = 6,
        AC_ROCKS = 7,
        AC_SEABED = 8,
        AC_WATER_LINES = 9,
        AC_TRAFFIC_SEPARATION = 10,
        // The combined set of automatic routing.
        AC_AUTOROUTING = 11,
        AC_NRZ_LIMITED_ENTRY = 12,
    };
    static constexpr int kCategoryCount = 13;

    // Filled by each caller; no defaults.
    struct SafetyValues {
        // Metres of water the boat needs: an object with a depth test is a
        // hazard when draft >= its charted value.
        double draft;
        // Metres of vertical clearance; no filter set of the checker tests
        // clearance, so it has no effect.
        double height;
        // Metres: half-width of each leg's corridor and its extension beyond
        // both ends.
        double margin;
        // Carried, not read; callers set it equal to margin.
        double margin2;
    };

    struct OrvAntiCollisionFeature {
        // Owned by whoever holds the result list; the list never deletes it.
        OrvFeatureInfo* info = nullptr;
        orv_ac_category_type_tag category = AC_LAND;
        // The leg from route point legIndex to the next; 0 for regions.
        uint32_t legIndex = 0;
    };
    using FeatureList = OrvList<OrvAntiCollisionFeature>;

    // Statuses of the route checks.
    static constexpr int32_t kCheckFailed = 0;
    static constexpr int32_t kCheckCompleted = 1;
    static constexpr int32_t kCheckAborted = 2;

    static constexpr int kResultCapacity = 150;
    static constexpr int kMapSelectionCapacity = 100;
    // Reported when no map was searched.
    static constexpr uint32_t kNoMapLevel = 15;
    static constexpr uint32_t kNoMapZoom = 0;

    // ownTiles: every check loads the chart tiles around the searched area
    // into the checker's context first and unloads them after; otherwise
    // only the charts already added are searched.
    explicit OrvAntiCollisionSystem(bool ownTiles);
    // Releases the charts still registered, then the context.
    ~OrvAntiCollisionSystem();
    OrvAntiCollisionSystem(const OrvAntiCollisionSystem&) = delete;
    OrvAntiCollisionSystem& operator=(const OrvAntiCollisionSystem&) = delete;

    // True at once for a file already added; false when the registry refuses
    // it (nothing then changes).
    bool AddChart(const UNI::String& file, DataOrigin origin);
    // Nothing for a file not added.
    void ReleaseChart(const UNI::String& file);
    void Abort(bool abort) { mAbort.store(abort ? 1 : 0); }

    // 1 completed, 2 aborted (or tiles could not be loaded), 0 failed (a
    // point outside the chart range, a failed search). `found` is cleared
    // first and then holds the features of the legs completed, each with its
    // leg; their feature information belongs to the caller. `level` and
    // `zoom` report the map that covered the check best (15 and 0 when no
    // map was searched); `corridor` holds the last leg's corridor.
    int32_t CheckRouteCollision(const std::vector<OrvGeoPoint>& route,
                                std::vector<orv_ac_category_type_tag> categories,
                                const SafetyValues& values, FeatureList& found, uint32_t& level,
                                uint32_t& zoom, std::vector<std::vector<OrvGeoPoint>>& corridor,
                                bool removeDuplicates, float duplicateDistance);
    // The objects that meet the polygon, all on leg 0; false when the check
    // failed or was aborted.
    bool CheckRegion(const std::vector<OrvGeoPoint>& polygon,
                     std::vector<orv_ac_category_type_tag> categories, SafetyValues values,
                     FeatureList& found, uint32_t& level, uint32_t& zoom);
    // One search of the polygon (its first four points, closed) over the
    // charts of the context; appends to `found` without clearing it and only
    // raises `zoom`. 1 or 0.
    int32_t CollisionCheck(const std::vector<OrvGeoPoint>& polygon,
                           const std::vector<orv_ac_category_type_tag>& categories,
                           const SafetyValues& values, FeatureList& found, uint32_t& level,
                           uint32_t& zoom);
    // Loads the chart tiles that meet the polygon; false when aborted.
    bool LoadTilesInPolygon(const std::vector<OrvGeoPoint>& polygon, OrvTile& tile);
    // `from`, the points every at most 5 nautical miles between, `to`.
    static void SplitIntoEquiDistanceLegs(const OrvGeoPoint& from, const OrvGeoPoint& to,
                                          std::vector<OrvGeoPoint>& points);
    // Drops from `current` what an earlier leg (`previous`) already reported
    // within `distance` metres, every second traffic-separation feature and
    // the radar features 109 and 111, releasing their feature information.
    static void RemoveDuplicatedCollisions(FeatureList& current, FeatureList previous,
                                           float distance);

private:
    // Unloads every tile the loader added to the context.
    void UnloadTiles(OrvTile& tile);
    // Turns the search's result records into features (slaves attached to
    // their master's URL).
    void CollectResults(int count, int chartKey, const std::vector<OrvGeoPoint>& polygon,
                        const OrvGeoPoint& centre, class OrvAntiCollisionContext& categories,
                        FeatureList& found, bool& pendingMaster,
                        std::vector<UNI::String>& pendingSlaves);

    std::unique_ptr<OrvContext> mContext;
    std::map<UNI::String, int32_t> mCharts;
    bool mOwnTiles;
    std::atomic<int32_t> mAbort{0};
    std::unique_ptr<ac_search_hit_tag[]> mResults;
    std::unique_ptr<MapSelect_tag[]> mMapSelection;
};

// Sets the context's map context up for the selected map and the view;
// false when the map's chart or directory is unknown or the map lies outside
// the view.
bool SetupMapContext(OrvContext& context, const OrvChartView& view, const MapSelect_tag& selection,
                     MapContext2_tag& mapContext);

}  // namespace Orvane
