// The community-markers layer: the points of interest of the community
// manager inside the view, northernmost first, grouped where their icons
// overlap (from range 0.5 on) and handed to the drawer as one punctual-data
// record a group, whose first part carries the icon (the group icon for a
// group) and whose further parts carry the other members invisibly, so quick
// info and feature details reach every member. Shown below range 2 only.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/community/poi/orv_harborlore_community.h"
#include "engine/community/poi/orv_hlc_manager.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_clusterize.h"
#include "engine/draw/orv_draw_clusters.h"
#include "engine/draw/orv_draw_layers.h"
#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane {

namespace {

constexpr uint32_t kEngineOk = 0x80000000u;
constexpr float kMaxRange = 2.0f;
constexpr float kClusterRange = 0.5f;
// The items carry the low byte of the constant that the record holds whole as its category.
constexpr uint8_t kMarkerKind = kPunctualCommunityCluster & 0xFF;
constexpr int kHidden = 255;
const char* const kDatabaseName = "HLCdBName";

// Frees the markers the manager handed out, however the caller leaves.
struct MarkerList {
    // The list owns its pointers. A copy of the struct would delete them twice, so it stays a
    // local whose vector is passed by reference.
    std::vector<IHLCMarker*> markers;
    ~MarkerList() {
        for (IHLCMarker* marker : markers) delete marker;
    }
};

// Positions come from the community service: only finite degrees that give
// map metres inside the world count.
bool MarkerMetres(const IHLCMarker& marker, int32_t& x, int32_t& y) {
    double lon = 0.0;
    double lat = 0.0;
    OrvGeoPoint metres;
    // The limits are written as negated comparisons so that a NaN fails them too. 2.0e9 lies below
    // the int32_t maximum of 2147483647, which keeps the casts below defined.
    if (!marker.GetPositionInDegrees(lon, lat) || !std::isfinite(lon) || !std::isfinite(lat) ||
        !metres.FromLatLon(lat, lon) || !(std::fabs(metres.x) < 2.0e9) ||
        !(std::fabs(metres.y) < 2.0e9))
        return false;
    x = static_cast<int32_t>(metres.x);
    y = static_cast<int32_t>(metres.y);
    return true;
}

// The sort key; a latitude that is not a number sorts last, so the order
// stays a strict one whatever the service sends.
double LatitudeOf(const IHLCMarker* marker) {
    double lon = 0.0;
    double lat = 0.0;
    marker->GetPositionInDegrees(lon, lat);
    return std::isnan(lat) ? -std::numeric_limits<double>::infinity() : lat;
}

void SortNorthFirst(std::vector<IHLCMarker*>& markers) {
    // Both callers sort before DoClusters, so the grouping sees the markers from north to south.
    // Markers of equal latitude may come in either order, as std::sort is not stable.
    std::sort(markers.begin(), markers.end(), [](const IHLCMarker* a, const IHLCMarker* b) {
        return LatitudeOf(a) > LatitudeOf(b);
    });
}

// Tells two failures apart: engineMissing is set when there is no engine at all, and stays false
// when the engine is there but has no information on the icon set. DoClusters goes on in the first
// case and gives up in the second.
bool IconSetInfo(OrvPltk& renderer, Gr2D_RawImages& info, bool& engineMissing) {
    Orv2DEngine* engine = renderer.GetContext();
    engineMissing = engine == nullptr;
    return engine != nullptr && engine->GetBitmapInfo(OrvDrawHLC::kIconSet, info) == kEngineOk;
}

// The caller owns the returned object. The unique_ptr frees it when the base info cannot be
// loaded, and null then means that the marker has nothing to show.
OrvFeatureInfo* MakeInfo(const IHLCMarker& marker, const UNI::String& database) {
    const OrvHLCurl url(database, OrvDrawHLC::kCategory, marker.GetType(), marker.GetUniqueID());
    auto info = std::make_unique<OrvFeatureInfo>();
    if (!OrvHLCObject::LoadBaseInfo(marker, url.Serialize(), *info)) return nullptr;
    return info.release();
}

}  // namespace

OrvDrawHLC::OrvDrawHLC(OrvChartView& view, OrvPltk& renderer, bool tileSupport)
    : mView(view), mRenderer(renderer), mTileSupport(tileSupport) {}

bool OrvDrawHLC::Query(double lon0, double lat0, double lon1, double lat1, int maximum,
                       std::vector<IHLCMarker*>& out) const {
    IHLCManager* manager = HarborloreCommunity::GetManager();
    if (manager == nullptr) return false;
    IHLCManager::HlSearchFilter filter;
    filter.kind = IHLCManager::kSearchMapMarkers;
    // The box takes longitude before latitude, lower left corner first. Narrowing to float costs
    // little: near 180 degrees neighbouring floats lie about 0.000015 degrees apart, some 1.7
    // metres on the equator.
    filter.box[0] = static_cast<float>(lon0);
    filter.box[1] = static_cast<float>(lat0);
    filter.box[2] = static_cast<float>(lon1);
    filter.box[3] = static_cast<float>(lat1);
    filter.maximum = maximum;
    filter.reserved = 0;
    const bool found = manager->GetMarkers(filter, out);
    // The search asked for at most `maximum`; a manager that gives more is
    // cut so the caller's array is never overrun.
    if (maximum >= 0 && out.size() > static_cast<std::size_t>(maximum)) {
        // The vector holds raw pointers, so resize alone would leak the surplus. With a maximum of
        // 50 and 53 markers returned, entries 50 to 52 are deleted before the cut. A negative
        // maximum skips the cut.
        for (std::size_t i = static_cast<std::size_t>(maximum); i < out.size(); ++i) delete out[i];
        out.resize(static_cast<std::size_t>(maximum));
    }
    return found;
}

// The groups borrow the pointers in markers and must not outlive the list that owns them. Below
// the cluster range each marker becomes a group of its own, so the callers can treat both cases
// alike.
void OrvDrawHLC::DoClusters(std::vector<IHLCMarker*>& markers,
                            std::vector<std::vector<IHLCMarker*>>& clusters) {
    if (mView.GetOrvaneRange() >= kClusterRange) {
        ClusterContext_t context;
        bool engineMissing = false;
        // Leaves clusters empty, so the callers show and report nothing when the icon set cannot
        // be read.
        if (!IconSetInfo(mRenderer, context.icons, engineMissing) && !engineMissing) return;
        context.view = &mView;
        context.renderer = &mRenderer;
        Clusterize(
            markers, clusters,
            [](IHLCMarker* marker, ClusterContext_t* c) { return getProperty(marker, c); },
            &context);
        return;
    }
    for (IHLCMarker* marker : markers) clusters.push_back({marker});
}

bool OrvDrawHLC::RetrievePunctualData(SPunctualData* out, int& count) {
    const int capacity = count;
    // Cleared before the first return, so the caller cannot mistake its own capacity for a number
    // of records. False means that the range hides the layer; a view without markers gives true
    // with a count of 0.
    count = 0;
    if (mView.GetOrvaneRange() >= kMaxRange) return false;
    QZ_MeterPoint lowerLeft{};
    QZ_MeterPoint upperRight{};
    if (out == nullptr || capacity <= 0 || !mView.GetExtents(lowerLeft, upperRight)) return true;
    // A marker just outside a tile can have an icon that reaches into it, so the search box grows
    // by the larger icon side. Without icon information the box stays as it is.
    if (mTileSupport) {
        int width = 0;
        int height = 0;
        mView.GetScreenSize(width, height);
        Gr2D_RawImages icons{};
        bool engineMissing = false;
        if (IconSetInfo(mRenderer, icons, engineMissing))
            OrvChartView::Enlarge(lowerLeft, upperRight, width, height,
                                  std::max(icons.width, icons.height));
    }
    double lat0 = 0.0;
    double lon0 = 0.0;
    double lat1 = 0.0;
    double lon1 = 0.0;
    // ToLatLon gives latitude first while Query takes longitude first; as the arguments are all
    // doubles, a swap would compile unnoticed.
    OrvGeoPoint(lowerLeft.x, lowerLeft.y).ToLatLon(lat0, lon0);
    OrvGeoPoint(upperRight.x, upperRight.y).ToLatLon(lat1, lon1);
    MarkerList found;
    // The capacity limits the markers searched for, before they are sorted and grouped: 50 markers
    // that form 20 groups fill 20 records.
    if (!Query(lon0, lat0, lon1, lat1, capacity, found.markers) || found.markers.empty())
        return true;
    SortNorthFirst(found.markers);
    std::vector<std::vector<IHLCMarker*>> groups;
    DoClusters(found.markers, groups);

    for (const auto& group : groups) {
        if (count == capacity) break;
        SPunctualData& slot = out[count];
        // The caller's array may hold older records, and a slot is used again when its group
        // yielded no item, so the fields are reset here.
        slot.category = kCategory;
        slot.x = 0;
        slot.y = 0;
        slot.fileName = UNI::String(kDatabaseName);
        slot.mapId = 0;
        slot.aux = 0;
        slot.value = 0.0f;
        slot.items.clear();
        for (IHLCMarker* marker : group) {
            int32_t x = 0;
            int32_t y = 0;
            if (!MarkerMetres(*marker, x, y)) continue;
            SPunctualItem item;
            item.kind = kMarkerKind;
            item.featureOffset = marker->GetUniqueID();
            item.iconTable = kIconSet;
            item.icon = marker->GetIconIndex();
            // The first member with a usable position, not simply the first member, places the
            // record and carries the visible icon. In a group of three whose first position is
            // bad, the second gets the group icon and the third is hidden. The group size still
            // counts the skipped one.
            if (slot.items.empty()) {
                slot.x = x;
                slot.y = y;
                if (group.size() > 1) item.icon = kGroupIcon;
            } else {
                item.iconTable = kHidden;
                item.icon = kHidden;
            }
            slot.items.push_back(item);
        }
        if (!slot.items.empty()) ++count;
    }
    return true;
}

void OrvDrawHLC::QuickInfo(int x, int y, int radius, unsigned maximum, OrvFeatureInfoList& list) {
    if (maximum == 0 || mView.GetOrvaneRange() >= kMaxRange) return;
    Gr2D_RawImages icons{};
    bool engineMissing = false;
    if (!IconSetInfo(mRenderer, icons, engineMissing)) icons.width = icons.height = 0;
    const float scale = mView.GetScale();
    // Icon pixels times scale give metres. The box grows left and down so that a touch on an icon
    // reaching right and up of its position still hits. With radius 50, scale 10 and a 32-pixel
    // icon, left is x - 370.
    const int32_t left = x - radius - static_cast<int32_t>(scale * static_cast<float>(icons.width));
    const int32_t bottom =
        y - radius - static_cast<int32_t>(scale * static_cast<float>(icons.height));
    const OrvGeoRect hit(OrvGeoPoint(left, bottom), OrvGeoPoint(x + radius, y + radius));

    QZ_MeterPoint lowerLeft{left, bottom};
    QZ_MeterPoint upperRight{x + radius, y + radius};
    // Enlarge needs the box in pixels as well: 420 metres at scale 10 are 42 pixels. A scale of 0
    // gives 0 instead of a division by zero. The search box exceeds the hit box, so neighbours
    // just outside it still take part in the grouping.
    int widthPx = scale > 0.0f ? static_cast<int>((upperRight.x - lowerLeft.x) / scale) : 0;
    int heightPx = scale > 0.0f ? static_cast<int>((upperRight.y - lowerLeft.y) / scale) : 0;
    OrvChartView::Enlarge(lowerLeft, upperRight, widthPx, heightPx,
                          std::max(icons.width, icons.height));
    double lat0 = 0.0;
    double lon0 = 0.0;
    double lat1 = 0.0;
    double lon1 = 0.0;
    OrvGeoPoint(lowerLeft.x, lowerLeft.y).ToLatLon(lat0, lon0);
    OrvGeoPoint(upperRight.x, upperRight.y).ToLatLon(lat1, lon1);
    MarkerList found;
    // A larger value would turn negative in the cast, and Query does not cut the result for a
    // negative maximum.
    const int cap = maximum > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(maximum);
    if (!Query(lon0, lat0, lon1, lat1, cap, found.markers) || found.markers.empty()) return;
    SortNorthFirst(found.markers);
    std::vector<std::vector<IHLCMarker*>> groups;
    DoClusters(found.markers, groups);
    const UNI::String database(kDatabaseName);
    for (const auto& group : groups) {
        int32_t gx = 0;
        int32_t gy = 0;
        // The group's first marker decides the hit for the whole group; its other members are
        // reported even when they lie outside the hit box.
        if (group.empty() || !MarkerMetres(*group.front(), gx, gy)) continue;
        if (!hit.Contains(OrvGeoPoint(gx, gy))) continue;
        for (IHLCMarker* marker : group) {
            // Adding at the front reverses the walk, so later, more southerly groups end up ahead.
            // The list receives the raw pointer that MakeInfo released.
            if (OrvFeatureInfo* info = MakeInfo(*marker, database)) list.push_front(info);
        }
    }
}

bool OrvDrawHLC::GetPunctualDataInfo(const SPunctualData& data, OrvFeatureInfoList& list) {
    IHLCManager* manager = HarborloreCommunity::GetManager();
    if (manager == nullptr) return true;
    // Walks the hidden items too, which is how the other members of a group are reached. Each
    // marker is fetched again by the unique id stored in featureOffset, and fileName brings back
    // the database name that RetrievePunctualData wrote.
    for (const SPunctualItem& item : data.items) {
        // GetMarker hands over ownership, so the marker is freed at the end of each turn; one that
        // no longer exists is skipped.
        std::unique_ptr<IHLCMarker> marker(manager->GetMarker(item.featureOffset));
        if (!marker) continue;
        if (OrvFeatureInfo* info = MakeInfo(*marker, data.fileName)) list.push_back(info);
    }
    return true;
}

}  // namespace Orvane
