/*
 * Searches the loaded charts for hazards along a route or inside a region and returns them as a
 * list of features. A route check turns each leg into a four-cornered corridor, loads the tiles
 * under it when the object manages its own, cuts it into short pieces where the view is detailed,
 * and runs one search per piece; a region check runs a single search. Each search selects the maps
 * under the area, fills a fixed hit buffer map by map, and turns the hits into features that the
 * result list holds by raw pointer. The map context, hit buffer and map selection belong to the
 * object and are reused by each search without locking, so one object can run only one check at a
 * time.
 */
#include "engine/routes/collision/orv_anti_collision_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/search/ac_hazard_search.h"
#include "engine/chartlib/search/ac_polygon.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_xf2_object.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/geo/orv_talvek_convert.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/portrayal/orv_lucidor.h"
#include "engine/routes/collision/orv_anti_collision_context.h"
#include "engine/routes/collision/orv_anti_collision_seam.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using System = OrvAntiCollisionSystem;

constexpr uint32_t kLoadFlags = 1;
// Corridor pieces of at most this many nautical miles keep each search's box
// small.
constexpr float kPieceLengthNm = 5.0f;
// At level 5 exactly the two uses differ: CheckRouteCollision already splits the leg, while
// LoadTilesInPolygon still loads one square for it.
constexpr int kSplitZoomLevel = 5;
constexpr double kTileCellM = 16000.0;
// Map selection takes maps down to four levels more detailed than the view.
constexpr int kOverZoomSteps = -4;
constexpr int32_t kHalfWorldM = 20038300;
// cq_SetupView's answers for a map that is not set up for the view.
constexpr uint32_t kMapOutsideView = 0x10008101u;
constexpr uint32_t kMapWithoutSize = 0x10008102u;
// Feature categories of radar features, which a route check never reports.
constexpr int32_t kRadarLine = 109;
constexpr int32_t kRadarRange = 111;

// Rounds toward zero, so -3.7 becomes -3. The value must fit 32 bits, as the cast is undefined
// otherwise.
int32_t Truncated(double v) { return static_cast<int32_t>(std::trunc(v)); }

// Whole-metre bounds of a point list. With no points the minimum stays above the maximum and
// Side() is negative, so callers rule out an empty list first.
struct Box {
    int32_t minX = kHalfWorldM;
    int32_t minY = kHalfWorldM;
    int32_t maxX = -kHalfWorldM;
    int32_t maxY = -kHalfWorldM;

    explicit Box(const std::vector<OrvGeoPoint>& points) {
        for (const OrvGeoPoint& p : points) {
            minX = std::min(minX, Truncated(p.x));
            minY = std::min(minY, Truncated(p.y));
            maxX = std::max(maxX, Truncated(p.x));
            maxY = std::max(maxY, Truncated(p.y));
        }
    }
    // The square from the lower-left corner that holds the box.
    int64_t Side() const {
        // Both end metres count, so a single point gives side 1 and the square is never empty. For
        // x 100 to 400 and y 0 to 50 the side is max(301, 51) = 301. The subtraction is done in 64
        // bits so that extreme coordinates cannot overflow it.
        return std::max(static_cast<int64_t>(maxX) - minX + 1,
                        static_cast<int64_t>(maxY) - minY + 1);
    }
    OrvGeoPoint LowerLeft() const { return OrvGeoPoint(minX, minY); }
    OrvGeoPoint SquareUpperRight() const {
        return OrvGeoPoint(static_cast<double>(minX + Side()), static_cast<double>(minY + Side()));
    }
};

// List entries hold raw pointers and copying a list copies only those, so call this on just one of
// several lists that share entries.
void ReleaseFeatures(System::FeatureList& list) {
    for (System::OrvAntiCollisionFeature& f : list) delete f.info;
    list.clear();
}

// The corridor of one leg, or false when a point lies outside the chart
// range (or the geodesy fails).
bool LegCorridor(const OrvGeoPoint& from, const OrvGeoPoint& to, float margin,
                 std::vector<OrvGeoPoint>& out) {
    ac_route_leg_tag leg{};
    leg.start = CH2_Point{Truncated(from.x), Truncated(from.y)};
    leg.end = CH2_Point{Truncated(to.x), Truncated(to.y)};
    leg.widthM = margin;
    CH2_Point corners[4]{};
    ac_polygon_tag polygon{corners, 0};
    uint32_t status = ac_GetRouteRefArea(&leg, &polygon);
    // Anything but four corners counts as a failure even when the status is no error, since the
    // search and the piece outlines rely on four. `out` is left as it was on failure.
    if (OrvTalvekConvert::isPelmontError(status) || polygon.count != 4) return false;
    out.clear();
    for (const CH2_Point& c : corners) out.emplace_back(c.x, c.y);
    return true;
}

// A chart view of the context's size over the square that holds the points.
int ZoomLevelOver(const OrvContext& context, const Box& box) {
    OrvChartView view(context.GetWidth(), context.GetHeight(), OrvChartView::kZoomNormal);
    view.SetView(box.LowerLeft(), box.SquareUpperRight());
    return view.GetZoomLevel();
}

bool SegmentsCross(const OrvGeoPoint& a1, const OrvGeoPoint& a2, const OrvGeoPoint& b1,
                   const OrvGeoPoint& b2) {
    OrvGeoPoint crossing;
    return OrvGeoRect::LineIntersectsLine(a1, a2, b1, b2, &crossing);
}

// Whether a found object meets the polygon (closed or open): a point
// object inside it, a line or area with a vertex inside it, an edge
// crossing it, or an area outline around it.
bool MeetsPolygon(const OrvFeatureInfo& info, const std::vector<OrvGeoPoint>& polygon) {
    if (info.LayerGroup() == OrvFeatureInfo::LAYER_GROUP_POINTS)
        return OrvGeoPoint(info.GetGeoPositionX(), info.GetGeoPositionY()).IsInsidePolygon(polygon);
    OrvXF2Object object;
    std::vector<std::vector<OrvGeoPoint>> parts;
    OrvGeoRect bounds;
    if (!object.Initialize(UNI::String(info.GetUrl())) || !object.GetSpatialData(parts, bounds))
        return false;
    const size_t n = polygon.size();
    for (const std::vector<OrvGeoPoint>& part : parts) {
        for (size_t i = 0; i < part.size(); ++i) {
            if (part[i].IsInsidePolygon(polygon)) return true;
            // The modulo adds the edge from the last polygon vertex to the first: with five
            // vertices, edge 4 joins vertex 4 to vertex 0. A polygon that already repeats its
            // first point only gains an edge of no length.
            if (i + 1 < part.size())
                for (size_t e = 0; e < n; ++e)
                    if (SegmentsCross(part[i], part[i + 1], polygon[e], polygon[(e + 1) % n]))
                        return true;
        }
        // Reached when no vertex of the part lies inside and no edge crosses. The polygon is then
        // either wholly within this outline or wholly outside it, so testing one of its vertices
        // decides for all of them.
        if (info.LayerGroup() == OrvFeatureInfo::LAYER_GROUP_AREAS && n > 0 &&
            polygon[0].IsInsidePolygon(part))
            return true;
    }
    return false;
}

// Where a line or area object is reported: the first crossing of the
// polygon's edges with its geometry; else the last vertex looked at when it
// lies inside the polygon; else the polygon's centre. Zero (the object's own
// first coordinate) for a one-point polygon that lies inside.
OrvGeoPoint LineOrAreaPosition(const UNI::String& url, const std::vector<OrvGeoPoint>& polygon,
                               const OrvGeoPoint& centre) {
    OrvXF2Object object;
    std::vector<std::vector<OrvGeoPoint>> parts;
    OrvGeoRect bounds;
    // If the object cannot be opened, `parts` stays empty, the loops below do nothing and the
    // polygon's centre is returned.
    if (object.Initialize(url)) object.GetSpatialData(parts, bounds);
    if (polygon.size() == 1) return polygon[0].IsInsidePolygon(polygon) ? OrvGeoPoint() : centre;
    const OrvGeoPoint* last = nullptr;
    // Polygon edges form the outer loop, so a crossing on an earlier polygon edge wins over one
    // that comes earlier along the object. Edges join list neighbours only; the closing edge is
    // covered when the first point is repeated at the end, as route pieces do.
    for (size_t e = 0; e + 1 < polygon.size(); ++e) {
        for (const std::vector<OrvGeoPoint>& part : parts) {
            for (size_t i = 0; i + 1 < part.size(); ++i) {
                // Points at the start of the segment in hand, so after a part of three vertices it
                // is the second one, not the third. `parts` must not change while this pointer is
                // in use.
                last = &part[i];
                OrvGeoPoint crossing;
                if (OrvGeoRect::LineIntersectsLine(polygon[e], polygon[e + 1], part[i], part[i + 1],
                                                   &crossing))
                    return crossing;
            }
        }
    }
    if (last != nullptr && last->IsInsidePolygon(polygon)) return *last;
    return centre;
}

}  // namespace

CollisionInternal::SearchFunction& CollisionInternal::Search() {
    // Initialised on the first call and returned by reference, so assigning to the result replaces
    // the search for every later call in the process.
    static SearchFunction search = &ac_SearchXF2Objects;
    return search;
}

// Points the shared map context at one selected map. False means the map has nothing for this view
// or its chart is not registered, and CollisionCheck then goes on to the next map instead of
// failing.
bool SetupMapContext(OrvContext& context, const OrvChartView& view, const MapSelect_tag& selection,
                     MapContext2_tag& mapContext) {
    // selection.chartId is the slot that AddChart returned, the same value mCharts stores; the
    // registry turns it into the id the directory lookup takes.
    const int chartId = OrvChart::GetInstance().GetChartId(selection.chartId);
    if (chartId < 0) return false;
    MapDirectory2_tag* directory = context.GetMapDirectory(chartId, 0);
    const ViewExtents2_tag* extents = view.GetViewExtents();
    if (directory == nullptr || extents == nullptr) return false;
    int width = 0;
    int height = 0;
    view.GetScreenSize(width, height);
    mapContext.screenWidth = width;
    mapContext.screenHeight = height;
    const uint32_t status = cq_SetupView(&mapContext, directory, extents, selection.mapIndex);
    return status != kMapOutsideView && status != kMapWithoutSize;
}

OrvAntiCollisionSystem::OrvAntiCollisionSystem(bool ownTiles)
    : mContext(std::make_unique<OrvContext>()),
      mOwnTiles(ownTiles),
      mResults(std::make_unique<ac_search_hit_tag[]>(kResultCapacity)),
      mMapSelection(std::make_unique<MapSelect_tag[]>(kMapSelectionCapacity)) {}

// Slots are given back in the body because mContext, which ReleaseChart needs, is destroyed only
// after the body has run.
OrvAntiCollisionSystem::~OrvAntiCollisionSystem() {
    for (const auto& [file, slot] : mCharts) OrvChart::GetInstance().ReleaseChart(*mContext, slot);
}

bool OrvAntiCollisionSystem::AddChart(const UNI::String& file, DataOrigin origin) {
    // Adding a file twice keeps the first slot and ignores the new origin. No second registration
    // is made, so one ReleaseChart undoes any number of adds.
    if (mCharts.count(file) != 0) return true;
    const int slot = OrvChart::GetInstance().AddChart(*mContext, file, kLoadFlags, origin, false);
    if (slot < 0) return false;
    mCharts[file] = slot;
    return true;
}

// A file that was never added, or whose slot was given up after a read failure in CollisionCheck,
// is ignored, so no slot is released twice.
void OrvAntiCollisionSystem::ReleaseChart(const UNI::String& file) {
    const auto found = mCharts.find(file);
    if (found == mCharts.end()) return;
    OrvChart::GetInstance().ReleaseChart(*mContext, found->second);
    mCharts.erase(found);
}

void OrvAntiCollisionSystem::UnloadTiles(OrvTile& tile) {
    tile.UnLoad(mContext.get(), UNI::String());
}

// Checks leg by leg; a route of fewer than two points completes with nothing found. On an abort or
// a failure `found` still holds the features of the legs finished before it, and the caller must
// free them.
int32_t OrvAntiCollisionSystem::CheckRouteCollision(
    const std::vector<OrvGeoPoint>& route, std::vector<orv_ac_category_type_tag> categories,
    const SafetyValues& values, FeatureList& found, uint32_t& level, uint32_t& zoom,
    std::vector<std::vector<OrvGeoPoint>>& corridor, bool removeDuplicates,
    float duplicateDistance) {
    // Drops the entries without deleting their info objects; those left from an earlier call
    // remain the caller's to free.
    found.clear();
    level = kNoMapLevel;
    zoom = kNoMapZoom;
    OrvTile tile(mContext->GetWidth(), mContext->GetHeight(), false);
    const float margin = static_cast<float>(values.margin);
    // Tiles stay loaded from leg to leg and go at the end of the check. An abort unloads them even
    // when the object does not manage its own.
    const auto finish = [&](int32_t result) {
        if (mOwnTiles || result == kCheckAborted) UnloadTiles(tile);
        return result;
    };

    for (size_t j = 0; j + 1 < route.size(); ++j) {
        // The flag is read here and before each tile area, not inside a search, so an abort during
        // a search takes effect at the next leg.
        if (mAbort.load() != 0) return finish(kCheckAborted);
        std::vector<OrvGeoPoint> legCorridor;
        if (!LegCorridor(route[j], route[j + 1], margin, legCorridor)) {
            UnloadTiles(tile);
            return kCheckFailed;
        }
        corridor.assign(1, legCorridor);
        const int z = ZoomLevelOver(*mContext, Box(legCorridor));
        if (mOwnTiles && !LoadTilesInPolygon(legCorridor, tile)) return finish(kCheckAborted);

        std::vector<std::vector<OrvGeoPoint>> pieces;
        // A wide view is searched with the leg's corridor as one piece; from level 5 on, each
        // short piece gets its own box and its own map selection.
        if (z < kSplitZoomLevel) {
            pieces.push_back(legCorridor);
        } else {
            std::vector<OrvGeoPoint> points;
            // The ends are truncated as LegCorridor truncates them, so the pieces start and end on
            // the same whole metres as the leg's corridor.
            SplitIntoEquiDistanceLegs(
                OrvGeoPoint(Truncated(route[j].x), Truncated(route[j].y)),
                OrvGeoPoint(Truncated(route[j + 1].x), Truncated(route[j + 1].y)), points);
            for (size_t k = 0; k + 1 < points.size(); ++k) {
                std::vector<OrvGeoPoint> piece;
                if (!LegCorridor(points[k], points[k + 1], margin, piece)) {
                    UnloadTiles(tile);
                    return kCheckFailed;
                }
                pieces.push_back(std::move(piece));
            }
        }

        FeatureList legFound;
        for (std::vector<OrvGeoPoint>& piece : pieces) {
            // Closes the outline, giving five points. CollisionCheck hands only the first four to
            // the search, while LineOrAreaPosition needs the fifth to test the closing edge.
            piece.push_back(piece.front());
            FeatureList pieceFound;
            // Seeded with the values so far: CollisionCheck only replaces them for a map of equal
            // or higher level, so a piece without maps hands them back unchanged.
            uint32_t pieceLevel = level;
            uint32_t pieceZoom = zoom;
            const int32_t result =
                CollisionCheck(piece, categories, values, pieceFound, pieceLevel, pieceZoom);
            if (result != kCheckCompleted) {
                // Features of the unfinished leg are not yet in `found`, so nobody else would free
                // them.
                ReleaseFeatures(pieceFound);
                ReleaseFeatures(legFound);
                return finish(result);
            }
            if (pieceZoom >= zoom) {
                level = pieceLevel;
                zoom = pieceZoom;
            }
            for (OrvAntiCollisionFeature& f : pieceFound) {
                // CollectResults knows nothing of legs and stores 0; the real index is set here.
                f.legIndex = static_cast<uint32_t>(j);
                legFound.push_back(f);
            }
        }
        // Compares with the earlier legs in `found` and within the leg itself, where neighbouring
        // pieces can report the same object twice. It has to run before the leg is appended, or
        // each feature would match itself.
        if (removeDuplicates) RemoveDuplicatedCollisions(legFound, found, duplicateDistance);
        for (const OrvAntiCollisionFeature& f : legFound) found.push_back(f);
    }
    return finish(kCheckCompleted);
}

// One search over the region, with no removal of duplicates and legIndex left at 0. False stands
// for both an abort and a failure; `found` can then hold features collected before a failed
// search, which the caller must free.
bool OrvAntiCollisionSystem::CheckRegion(const std::vector<OrvGeoPoint>& polygon,
                                         std::vector<orv_ac_category_type_tag> categories,
                                         SafetyValues values, FeatureList& found, uint32_t& level,
                                         uint32_t& zoom) {
    found.clear();
    level = kNoMapLevel;
    zoom = kNoMapZoom;
    OrvTile tile(mContext->GetWidth(), mContext->GetHeight(), false);
    if (mOwnTiles && !LoadTilesInPolygon(polygon, tile)) {
        UnloadTiles(tile);
        return false;
    }
    // The search takes four corners: a polygon of more points is searched by
    // its bounding rectangle, and only the objects that meet the polygon
    // itself are kept.
    const bool wider = polygon.size() > 4;
    // For six points spanning x 0 to 900 and y 0 to 400, the search gets (0,0), (900,0),
    // (900,400), (0,400). A quadrilateral that repeats its first point counts five and takes this
    // way too.
    std::vector<OrvGeoPoint> searched = polygon;
    if (wider) {
        const Box box(polygon);
        searched = {OrvGeoPoint(box.minX, box.minY), OrvGeoPoint(box.maxX, box.minY),
                    OrvGeoPoint(box.maxX, box.maxY), OrvGeoPoint(box.minX, box.maxY)};
    }
    const int32_t result = CollisionCheck(searched, categories, values, found, level, zoom);
    if (result == kCheckCompleted && wider) {
        for (auto it = found.begin(); it != found.end();) {
            if (it->info != nullptr && MeetsPolygon(*it->info, polygon)) {
                ++it;
            } else {
                // Erasing the entry does not free the info it points to, so it is deleted first.
                delete it->info;
                it = found.erase(it);
            }
        }
    }
    if (mOwnTiles) UnloadTiles(tile);
    return result == kCheckCompleted;
}

// Runs one search over up to four corners and appends to `found`. On failure the features
// collected so far stay in `found` for the caller to free or hand on.
int32_t OrvAntiCollisionSystem::CollisionCheck(
    const std::vector<OrvGeoPoint>& polygon,
    const std::vector<orv_ac_category_type_tag>& categories, const SafetyValues& values,
    FeatureList& found, uint32_t& level, uint32_t& zoom) {
    if (polygon.empty()) return kCheckFailed;
    const Box box(polygon);
    CH2_Point corners[4]{};
    const int cornerCount = static_cast<int>(std::min<size_t>(polygon.size(), 4));
    for (int i = 0; i < cornerCount; ++i)
        corners[i] = CH2_Point{Truncated(polygon[i].x), Truncated(polygon[i].y)};
    const ac_polygon_tag searchPolygon{corners, cornerCount};
    const float centreX = (static_cast<float>(box.minX) + static_cast<float>(box.maxX)) * 0.5f;
    const float centreY = (static_cast<float>(box.minY) + static_cast<float>(box.maxY)) * 0.5f;
    const OrvGeoPoint centre(centreX, centreY);

    const ViewCorners_tag boxCorners{box.minX, box.minY, box.maxX, box.maxY};
    MapDirectory2_tag* directories = nullptr;
    int directoryCount = 0;
    // No map directory under the box is a failure, so an area without charts is not mistaken for
    // one without hazards.
    if (!mContext->GetMapDirectoryList(0, &boxCorners, 0, 0, &directories, &directoryCount,
                                       false) ||
        directories == nullptr || directoryCount <= 0)
        return kCheckFailed;

    OrvAntiCollisionContext context;
    // One slot per requested value is the most that can be written. Values outside 0 to 12 take
    // none, so the count comes from Requested(): three values with one out of range give two
    // records. The records live in `context`, which must outlast every search below.
    std::vector<ac_search_category_tag*> records(categories.size());
    context.GetAntiCollisionContext(categories, records.data());
    const int recordCount = static_cast<int>(context.Requested().size());

    // The library's own type takes draft and height only; for a route the margin is already in the
    // width of the corridor.
    const ::SafetyValues safety{values.draft, values.height};
    // Carries the position of a search from one call to the next, and writes hits into the
    // object's shared buffer.
    ac_search_result_tag state{};
    state.collect = 1;
    state.started = 1;
    state.count = 0;
    state.capacity = kResultCapacity;
    state.hits = mResults.get();

    OrvChartView view(mContext->GetWidth(), mContext->GetHeight(), OrvChartView::kZoomNormal);
    if (!view.SetView(box.LowerLeft(), box.SquareUpperRight())) return kCheckFailed;
    view.SetZoomSteps(kOverZoomSteps - view.GetZoomSteps());
    MapContext2_tag* mapContext = mContext->GetMapContext();
    const ViewExtents2_tag* extents = view.GetViewExtents();
    if (mapContext == nullptr || extents == nullptr) return kCheckFailed;
    // A copy, so the extra zoom steps affect map selection only; SetupMapContext still reads the
    // view's own extents.
    ViewExtents2_tag selectionView = *extents;
    cq_SetOverZoomSteps(&selectionView, kOverZoomSteps);
    int selected = kMapSelectionCapacity;
    cq_SelectMaps(mapContext, directories, directoryCount, &selectionView, mMapSelection.get(),
                  &selected);
    // Directories exist but no map was selected: the check completes with nothing found, and level
    // and zoom keep the values passed in.
    if (selected <= 0) return kCheckCompleted;

    // Declared outside the loops so that a master object ending one full buffer can still take the
    // slaves that open the next.
    bool pendingMaster = false;
    std::vector<UNI::String> pendingSlaves;
    for (int m = 0; m < selected; ++m) {
        const MapSelect_tag& selection = mMapSelection[m];
        int chartId = -1;
        try {
            // Each map overwrites the same map context, so everything read from it must be used
            // before the next turn of the loop.
            if (!SetupMapContext(*mContext, view, selection, *mapContext)) continue;
            // The header's first level value is reported as the level, its
            // second as the zoom.
            if (mapContext->map.mapLevel >= zoom) {
                zoom = mapContext->map.mapLevel;
                level = mapContext->map.upperLevel;
            }
            chartId = OrvChart::GetInstance().GetChartId(selection.chartId);
            if (chartId < 0) continue;
            // A resumed search belongs to the map it began in: every map is
            // searched from its first object.
            state.started = 1;
            for (;;) {
                int foundCount = 0;
                uint32_t status =
                    CollisionInternal::Search()(mapContext, recordCount, records.data(), &safety,
                                                &searchPolygon, &state, &foundCount);
                // Ends the whole check, not just this map, so a partly searched area is never
                // returned as completed.
                if (OrvTalvekConvert::isPelmontError(status)) return kCheckFailed;
                if (foundCount == 0) break;
                CollectResults(state.count, selection.chartId, polygon, centre, context, found,
                               pendingMaster, pendingSlaves);
                // Cleared only after CollectResults has read the hits, and on both ways out, so
                // that the next call or the next map fills the buffer from its start.
                state.count = 0;
                // A full buffer: the same map again, after the last object.
                if (status != AC_MORE_HAZARDS) break;
                // Zero makes the next call resume where the last one stopped; leaving it at 1
                // would find the same first hits again and never end.
                state.started = 0;
            }
        } catch (const OrvGenericException<eInternalErrorType>&) {
            // The chart cannot be read: its slot is given up here, and
            // forgotten so that it is not released a second time.
            if (chartId >= 0) {
                OrvChart::GetInstance().ReleaseChart(*mContext, selection.chartId);
                // mCharts is keyed by file name, so the slot is looked up by value. The loop must
                // stop after the erase, which invalidates the iterator.
                for (auto it = mCharts.begin(); it != mCharts.end(); ++it) {
                    if (it->second == selection.chartId) {
                        mCharts.erase(it);
                        break;
                    }
                }
            }
            return kCheckFailed;
        }
    }
    return kCheckCompleted;
}

// Turns the hits in the shared buffer into features, in buffer order. Slave objects that follow a
// master get no entry of their own; their URLs are attached to the master's info.
void OrvAntiCollisionSystem::CollectResults(int count, int chartKey,
                                            const std::vector<OrvGeoPoint>& polygon,
                                            const OrvGeoPoint& centre,
                                            OrvAntiCollisionContext& categories, FeatureList& found,
                                            bool& pendingMaster,
                                            std::vector<UNI::String>& pendingSlaves) {
    const MapContext2_tag* mapContext = mContext->GetMapContext();
    // Taken from the context as it stands, so this must run before another map is set up.
    const int32_t mapId = mapContext->map.mapIndex;
    const UNI::String fileName = OrvChart::GetInstance().GetFileName(chartKey);
    // Slaves are never pushed, so the last entry of `found` is still the object that came before
    // them.
    const auto attachSlaves = [&] {
        if (!pendingSlaves.empty() && !found.empty() && found.back().info != nullptr)
            OrvXF2Object::AddSlavesToUrl(pendingSlaves, *found.back().info);
        pendingSlaves.clear();
        pendingMaster = false;
    };
    // An object the category table has nothing to say about keeps the
    // category of the one before it.
    orv_ac_category_type_tag category = AC_AUTOROUTING;
    for (int i = 0; i < std::min(count, kResultCapacity); ++i) {
        const ac_search_hit_tag& hit = mResults[i];
        const uint8_t cls = hit.feature.cls;
        const uint8_t layerCode = hit.layer.layerCode;
        // A slave with no master pending is not skipped; it is reported as an object of its own.
        if (OrvLucidor::isSlaveObject(cls) && pendingMaster) {
            pendingSlaves.push_back(OrvXF2URL(UNI::String(), cls, layerCode, mapId,
                                              hit.feature.layerOffset, hit.feature.featureOffset,
                                              hit.feature.elementOffset)
                                        .Serialize());
            continue;
        }
        // Must come before the new entry is pushed, or the slaves would go to that one, and before
        // the next test, because attaching clears pendingMaster and would lose the flag of a new
        // master.
        if (!pendingSlaves.empty()) attachSlaves();
        if (OrvLucidor::isMasterObject(cls) && hit.feature.headerBit14 == 1) pendingMaster = true;

        // Ownership passes to the entry pushed below; whoever drops that entry must delete the
        // info.
        auto* info = new OrvFeatureInfo();
        const UNI::String url = OrvXF2URL(fileName, cls, layerCode, mapId, hit.feature.layerOffset,
                                          hit.feature.featureOffset, hit.feature.elementOffset)
                                    .Serialize();
        const OrvGeoPoint position = ch2_GetLayerTypeFromLayerCode(layerCode) == 0
                                         ? OrvGeoPoint()
                                         : LineOrAreaPosition(url, polygon, centre);
        OrvXF2Object::LoadBaseInfo(*mContext, chartKey, url, *info, position);
        categories.GetACCategory(layerCode, cls, category);
        found.push_back(OrvAntiCollisionFeature{info, category, 0});
    }
    if (!pendingSlaves.empty()) attachSlaves();
}

// Loads the charts under the polygon and returns false only on an abort. Tiles loaded up to then
// stay loaded, and the caller unloads them.
bool OrvAntiCollisionSystem::LoadTilesInPolygon(const std::vector<OrvGeoPoint>& polygon,
                                                OrvTile& tile) {
    if (polygon.empty()) return true;
    const Box box(polygon);
    const int z = ZoomLevelOver(*mContext, box);
    const double side = static_cast<double>(box.Side());
    std::vector<OrvGeoRect> areas;
    if (z <= kSplitZoomLevel) {
        areas.emplace_back(box.LowerLeft(), box.SquareUpperRight());
    } else {
        // Cells cover the whole square, and those not needed are dropped below. A box 40000 m wide
        // and 20000 m high has side 40001, giving 3 by 3 cells; the row starting 32000 m up lies
        // outside the bounds and is skipped.
        const int cells = static_cast<int>(std::ceil(side / kTileCellM));
        if (cells <= 0) return true;
        const OrvGeoRect bounds(box.minX, box.minY, box.maxX, box.maxY);
        for (int row = 0; row < cells; ++row) {
            for (int column = 0; column < cells; ++column) {
                const float x =
                    static_cast<float>(box.minX) + static_cast<float>(column * kTileCellM);
                const float y = static_cast<float>(box.minY) + static_cast<float>(row * kTileCellM);
                const OrvGeoRect cell(x, y, x + kTileCellM, y + kTileCellM);
                if (!cell.Intersect(bounds)) continue;
                // A slanting corridor fills little of its box, so cells that meet the box but not
                // the polygon are left out.
                if (cell.IntersectPolygon(polygon) == kOrvGeoDisjoint) continue;
                areas.push_back(cell);
            }
        }
    }
    for (const OrvGeoRect& area : areas) {
        if (mAbort.load() != 0) return false;
        // Both grids the area's zoom level takes, not the finer one only: a
        // check must see every chart under its corridor.
        tile.Load(mContext.get(), area.lowerLeft, area.upperRight, false, false);
    }
    return true;
}

// Appends the start, the points between and the end to `points`, which must come in empty.
// Neighbouring entries are the ends of one piece.
void OrvAntiCollisionSystem::SplitIntoEquiDistanceLegs(const OrvGeoPoint& from,
                                                       const OrvGeoPoint& to,
                                                       std::vector<OrvGeoPoint>& points) {
    float distanceNm = 0.0f;
    float bearing = 0.0f;
    from.DistanceTo(to, distanceNm, DistanceUnit::NauticalMiles);
    from.BearingTo(to, bearing);
    points.push_back(from);
    // For 12 nautical miles, ceil(12 / 5) = 3 pieces of 4 miles, with points added at 4 and 8.
    // Exactly 5 miles gives 1 and equal ends give 0; both leave the leg whole.
    const float n = std::ceil(distanceNm / kPieceLengthNm);
    if (n > 1.0f) {
        const float step = OrvGeoPoint::ConvertNMToTrueMeters(distanceNm / n);
        for (int k = 1; k < static_cast<int>(n); ++k) {
            OrvGeoPoint at;
            // Each point is measured from the start, not from the one before, so errors do not add
            // up. A point that cannot be computed is left out, which makes the piece longer but
            // leaves no gap.
            if (from.Target(step * static_cast<float>(k), bearing, at)) points.push_back(at);
        }
    }
    points.push_back(to);
}

// `previous` is a copy that grows with each kept feature, so repeats within `current` are caught
// too while the caller's list stays as it is. The copy shares its info pointers with that list, so
// only infos from `current` may be deleted here.
void OrvAntiCollisionSystem::RemoveDuplicatedCollisions(FeatureList& current, FeatureList previous,
                                                        float distance) {
    FeatureList kept;
    bool seenSeparation = false;
    for (OrvAntiCollisionFeature& f : current) {
        const int32_t id = f.info != nullptr ? f.info->GetCategoryID() : 0;
        if (id == kRadarLine || id == kRadarRange) {
            delete f.info;
            continue;
        }
        const bool isSeparation = f.category == AC_TRAFFIC_SEPARATION;
        // After the first traffic separation feature of the call, later ones are dropped wherever
        // they lie, so a leg reports at most one.
        bool duplicate = seenSeparation && isSeparation;
        if (!duplicate && f.info != nullptr) {
            const OrvGeoPoint at(f.info->GetGeoPositionX(), f.info->GetGeoPositionY());
            const bool point = f.info->LayerGroup() == OrvFeatureInfo::LAYER_GROUP_POINTS;
            for (const OrvAntiCollisionFeature& p : previous) {
                if (p.info == nullptr || p.info->GetCategoryID() != id) continue;
                const OrvGeoPoint other(p.info->GetGeoPositionX(), p.info->GetGeoPositionY());
                // Points must match exactly, and `distance` plays no part. Lines and areas may be
                // reported at different crossings, so the same URL or a nearby position is enough.
                if (point) {
                    duplicate = at == other;
                } else {
                    // A square, not a circle: with distance 50 around (1000, 2000), a feature at
                    // (1040, 1960) is a duplicate although it is about 57 away.
                    const OrvGeoRect near(other.x - distance, other.y - distance,
                                          other.x + distance, other.y + distance);
                    duplicate = f.info->GetUrl() == p.info->GetUrl() || near.Contains(at);
                }
                // Without this the next entry of the same category would overwrite the match.
                if (duplicate) break;
            }
        }
        if (duplicate) {
            delete f.info;
        } else {
            previous.push_back(f);
            kept.push_back(f);
        }
        // Set even when the feature itself was dropped as a duplicate of an earlier leg, so such a
        // leg may report no separation feature at all.
        seenSeparation = seenSeparation || isSeparation;
    }
    // Dropped entries have had their info deleted, so the old list must not be read again; the
    // kept ones stay in their order.
    current = std::move(kept);
}

}  // namespace Orvane
