/*
 * Finds the chart features around a position and copies them into the caller's array, taking
 * points, then lines, then areas as the flags ask. lcr_quick_search narrows the map's view to a
 * square around the position, and LcrSearch then walks the library's hits for one geometry,
 * dropping those the renderer filters out. A full array ends the search early. LcrQuickRestore
 * undoes the temporary view and visibility changes on every return. The cursor and search record
 * in the quick context are overwritten on each step, so one context serves one search at a time.
 */
#include "engine/portrayal/lcr_quick_search.h"

#include <cstdint>
#include <cstring>

#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/portrayal/lucidor_ruler.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_chart_access.h"
#include "engine/portrayal/pltk_obj_descr.h"

namespace Orvane {

namespace {

// Point hits whose class maps to this layer are skipped; lines and areas are not tested against
// it.
constexpr int kLcrMetaLayer = 76;
constexpr int kLcrPurposeLayer = 78;  // areas of the navigation-purpose class
constexpr int kLcrAnnotationLayer = 16;
// Used as the class filter for an annotations-only search; the value has to fit the filter's 8-bit
// class field.
constexpr int kLcrAnnoteClass = 220;

// Puts back on every exit what the search changes for its own sake: the
// view, the annotation class's visibility and layer 78.
class LcrQuickRestore {
public:
    // Copies the view at construction, so the object has to exist before the search changes the
    // view. The map and renderer are only pointed to and must outlive it.
    LcrQuickRestore(MapContext2_tag* map, OrvPltk* renderer)
        : m_map(map), m_renderer(renderer), m_view(map->view) {}
    // A step already undone by RestoreAnnotations or RestorePurposeLayer is skipped, because those
    // calls reset its marker. The view is put back only here.
    ~LcrQuickRestore() {
        if (m_annotation) {
            m_renderer->restoreFeatureVisibility(kLcrANNOTA);
        }
        if (m_purposeLayer == 1) {
            ch2_SetLayerOn(m_map, kLcrPurposeLayer);
        } else if (m_purposeLayer == 0) {
            ch2_SetLayerOff(m_map, kLcrPurposeLayer);
        }
        m_map->view = m_view;
    }
    LcrQuickRestore(const LcrQuickRestore&) = delete;
    LcrQuickRestore& operator=(const LcrQuickRestore&) = delete;

    // Shows annotations at every scale while points are searched.
    void ShowAnnotations() {
        m_renderer->setLocalFeatureVisibility(kLcrANNOTA, 0, -1.0f, -1.0f);
        m_annotation = true;
    }
    void RestoreAnnotations() {
        if (m_annotation) {
            m_renderer->restoreFeatureVisibility(kLcrANNOTA);
            m_annotation = false;
        }
    }
    // Switches layer 78 to `on`, to be switched back to its state now.
    void SetPurposeLayer(bool on) {
        // If the layer was on, switching it off records 1 and the restore turns it on again; a
        // later switch to on then finds nothing to do and records nothing. If it was off, the
        // switch to on records 0 and the restore turns it off.
        const int was = ch2_IsLayerOn(m_map, kLcrPurposeLayer);
        if (was == (on ? 1 : 0)) {
            return;
        }
        // Only the first change since the last restore is recorded, so a second switch cannot
        // replace the original state with one the search made.
        if (m_purposeLayer < 0) {
            m_purposeLayer = was;
        }
        if (on) {
            ch2_SetLayerOn(m_map, kLcrPurposeLayer);
        } else {
            ch2_SetLayerOff(m_map, kLcrPurposeLayer);
        }
    }
    void RestorePurposeLayer() {
        if (m_purposeLayer == 1) {
            ch2_SetLayerOn(m_map, kLcrPurposeLayer);
        } else if (m_purposeLayer == 0) {
            ch2_SetLayerOff(m_map, kLcrPurposeLayer);
        }
        m_purposeLayer = -1;
    }

private:
    MapContext2_tag* m_map;
    OrvPltk* m_renderer;
    MapView2_tag m_view;
    bool m_annotation = false;
    int m_purposeLayer = -1;  // the state to put back, -1 for none
};

enum class LcrGeometry { Points, Lines, Areas };

// `count` is the caller's own counter, so records found before an error remain counted. A capacity
// of 0 is full from the start.
struct LcrResults {
    featureinfo2_tag* records;
    int capacity;
    int* count;

    bool Full() const { return *count >= capacity; }
    void Append(const featurecontext2_tag& feature) {
        static_assert(sizeof(featureinfo2_tag) <= sizeof(featurecontext2_tag),
                      "a record is the leading part of a cursor");
        // Copies the leading bytes of the cursor without checking for room, so callers test Full
        // first. The assertion compares sizes only; the fields also have to lie in the same order
        // in both types.
        std::memcpy(&records[*count], &feature, sizeof(featureinfo2_tag));
        ++*count;
    }
};

// Sets the search record for the next library call: any class, any
// identifier, the search point.
void LcrAim(NearestList_tag& search, int cls, int32_t x, int32_t y) {
    // The filter's flags are left alone here; lcr_quick_search sets them before each pass.
    search.filter.cls = static_cast<uint8_t>(cls);
    search.filter.uniqueId = 0;
    search.pointY = y;
    search.pointX = x;
}

// `first` is 1 to start a walk and 0 to go on from the hit in quick->feature.
uint32_t LcrFind(LcrGeometry geometry, MapContext2_tag* map, int layer,
                 LCR_QUICKINFO_CONTEXT* quick, int first) {
    switch (geometry) {
        case LcrGeometry::Points:
            return ch2_FindPoint(map, layer, &quick->feature, &quick->search, first, 1, 0);
        case LcrGeometry::Lines:
            return ch2_FindLine(map, layer, &quick->feature, &quick->search, first, 1, 0, 1);
        case LcrGeometry::Areas:
            break;
    }
    return ch2_FindArea(map, layer, &quick->feature, &quick->search, first, 1, 0, 0);
}

// Walks one geometry's hits under the cache lock and keeps those the user's
// settings show until the array is full; the library's error, or OK.
// `cls` 0 keeps every class.
uint32_t LcrSearch(LcrGeometry geometry, MapContext2_tag* map, LCR_QUICKINFO_CONTEXT* quick,
                   int32_t x, int32_t y, int cls, LcrResults& out) {
    OrvPltk& renderer = *quick->renderer;
    PltkCacheLock lock;
    uint32_t status = kLcrQuickOk;
    // A skipped hit still passes through `first = 0`, so the walk goes on instead of starting
    // again.
    for (int first = 1;; first = 0) {
        LcrAim(quick->search, cls, x, y);
        status = LcrFind(geometry, map, 0, quick, first);
        if (status != kLcrQuickOk) {
            break;
        }
        featurecontext2_tag& hit = quick->feature;
        const int layer = lcr_GetLayerCodeFromS57Code(hit.cls);
        if (geometry == LcrGeometry::Points && layer == kLcrMetaLayer) {
            continue;
        }
        if (geometry == LcrGeometry::Lines && renderer.IsDepthFeatureFiltered(map, &hit)) {
            continue;
        }
        // The renderer reads the feature's layer from the chart by its id.
        if (!renderer.ProcessUserChartDetail(map, &hit, map->map.chartId)) {
            continue;
        }
        // The first test prevents a write when the capacity is 0. The second stops as soon as the
        // last place is taken: with capacity 2, no third hit is asked for.
        if (!out.Full()) {
            out.Append(hit);
        }
        if (out.Full()) {
            break;
        }
    }
    // The walk also ends with a status other than OK when the hits run out; that becomes OK here,
    // so only real errors reach the caller.
    return ch2_IsError(status) ? status : kLcrQuickOk;
}

}  // namespace

uint32_t lcr_quick_search(const PltkChartCtx& ctx, LCR_QUICKINFO_CONTEXT* quick, int32_t x,
                          int32_t y, int32_t radius, uint32_t flags, featureinfo2_tag* results,
                          int* count) {
    if (count == nullptr) {
        return kLcrQuickBadArgs;
    }
    // On entry *count is the capacity of `results`, a negative one counting as 0; from here on it
    // is the number found. It is cleared before the remaining checks, so their early returns
    // report 0.
    const int capacity = *count < 0 ? 0 : *count;
    *count = 0;
    MapContext2_tag* map = ctx.map;
    if (map == nullptr || map->map.mapIndex == 0xFFFF || map->map.chartId == 0xFFFF) {
        return kLcrQuickNothing;
    }
    if (quick == nullptr || quick->renderer == nullptr || (results == nullptr && capacity > 0)) {
        return kLcrQuickBadArgs;
    }
    LcrResults out{results, capacity, count};
    LcrQuickRestore restore(map, quick->renderer);
    quick->renderer->SwitchOffLayer(map);

    // The selection square, in map metres and in fine map units.
    const int64_t r = radius < 0 ? 0 : radius;
    // The sums are made in 64 bits and then limited: x = 2147483000 with radius 1000 gives
    // 2147484000, which becomes 2147483647 instead of wrapping to a negative corner.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    map->view.corners = {clamp(x - r), clamp(y - r), clamp(x + r), clamp(y + r)};
    CH2_Point corner1{map->view.corners.x1, map->view.corners.y1};
    CH2_Point corner2{map->view.corners.x2, map->view.corners.y2};
    CH2_Point fine1{}, fine2{};
    uint32_t status = ch2_MeterToPixel(map, &corner1, &fine1);
    if (ch2_IsError(status)) {
        return status;
    }
    status = ch2_MeterToPixel(map, &corner2, &fine2);
    if (ch2_IsError(status)) {
        return status;
    }
    map->view.innerX1 = fine1.x;
    map->view.innerY1 = fine1.y;
    map->view.innerX2 = fine2.x;
    map->view.innerY2 = fine2.y;
    quick->search.filter.flags = 0;

    if ((flags & kLcrQuickPoints) != 0) {
        // Keeps bits 0 and 1 and moves bits 4 and 5 down to 2 and 3: 0x31 gives 1 | 12 = 13.
        quick->search.filter.flags = (flags & 3u) | ((flags >> 2) & 12u);
        // With the annotation layer switched off, the annotations' visibility is left as it is.
        if (ch2_IsLayerOn(map, kLcrAnnotationLayer) != 0) {
            restore.ShowAnnotations();
        }
        const int cls = (flags & kLcrQuickAnnotationsOnly) != 0 ? kLcrAnnoteClass : 0;
        status = LcrSearch(LcrGeometry::Points, map, quick, x, y, cls, out);
        restore.RestoreAnnotations();
        if (ch2_IsError(status)) {
            return status;
        }
    }
    // A capacity of 0 counts as full, so such a call ends here with OK and a count of 0.
    if (out.Full()) {
        return kLcrQuickOk;
    }
    if ((flags & kLcrQuickLines) != 0) {
        // For lines, bits 4, 6 and 8 move to bits 2, 3 and 4: 0x150 gives 4 | 8 | 16 = 28.
        quick->search.filter.flags =
            ((flags >> 2) & 4u) | ((flags >> 3) & 8u) | ((flags >> 4) & 16u);
        status = LcrSearch(LcrGeometry::Lines, map, quick, x, y, 0, out);
        if (ch2_IsError(status)) {
            return status;
        }
        if (out.Full()) {
            return kLcrQuickOk;
        }
    }
    if ((flags & kLcrQuickAreas) != 0) {
        // For areas, bits 4 and 7 move to bits 2 and 3: 0x90 gives 4 | 8 = 12.
        quick->search.filter.flags = ((flags >> 2) & 4u) | ((flags >> 4) & 8u);
        // Layer 78 is off during the general pass, as its area is looked up separately below.
        restore.SetPurposeLayer(false);
        status = LcrSearch(LcrGeometry::Areas, map, quick, x, y, 0, out);
        restore.RestorePurposeLayer();
        if (ch2_IsError(status)) {
            return status;
        }
        if (out.Full()) {
            return kLcrQuickOk;
        }
        // The navigation-purpose area under the point, once, whatever the
        // user's settings.
        restore.SetPurposeLayer(true);
        {
            PltkCacheLock lock;
            LcrAim(quick->search, kLcrMNVPR, x, y);
            status = LcrFind(LcrGeometry::Areas, map, kLcrPurposeLayer, quick, 1);
        }
        restore.RestorePurposeLayer();
        // Any other status, an error included, adds no record, and the result then depends only on
        // what was found before.
        if (status == kLcrQuickOk && !out.Full()) {
            out.Append(quick->feature);
        }
    }
    return *count > 0 ? kLcrQuickOk : kLcrQuickNothing;
}

}  // namespace Orvane
