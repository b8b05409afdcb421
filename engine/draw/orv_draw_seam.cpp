// The chart drawer's seam bound to the real code: the drawing context's map
// directories and the chart library's map selection and set-up, the
// renderer's layer drawing, the chart registry's map invalidation and the
// chart-detail manager's layer sets.

#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_detail_mgr.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/portrayal/orv_pltk.h"

namespace Orvane::DrawInternal {

namespace {

// Fetches the map directories of one chart file type that meet the view corners, then lets the
// chart library choose among them. On entry count holds the room in out; on return it holds the
// number of records chosen. False means no directory list could be had, and count is then 0.
bool SelectMapsOfType(OrvContext& context, int fileType, const ViewExtents2_tag& view,
                      int zoomLevel, MapSelect_tag* out, int* count) {
    MapDirectory2_tag* directories = nullptr;
    int directoryCount = 0;
    // The null test also catches a lookup that reports success but hands over no list, so the
    // library is not given a null directory array.
    if (!context.GetMapDirectoryList(fileType, &view.corners, 0, zoomLevel, &directories,
                                     &directoryCount, false) ||
        directories == nullptr) {
        *count = 0;
        return false;
    }
    // Nothing selected leaves the count at 0, which is no failure.
    cq_SelectMaps(context.GetMapContext(), directories, directoryCount, &view, out, count);
    return true;
}

// Readies one selected map for drawing and fills transform with its map-to-view conversion.
// Returns the registry's chart id, where 0 is valid, or -1 when the map must be skipped; after -1
// the transform must not be used.
int SetupMap(OrvContext& context, int fileType, const MapSelect_tag& record,
             const ViewExtents2_tag& view, MapToView_tag& transform) {
    const int chartId = OrvChart::GetInstance().GetChartId(record.chartId);
    if (chartId < 0) return -1;
    MapDirectory2_tag* directory = context.GetMapDirectory(chartId, fileType);
    MapContext2_tag* map = context.GetMapContext();
    if (directory == nullptr || map == nullptr) return -1;
    // The screen size goes into the shared map context before the set-up call, which receives that
    // same context, and the transform is built from the context afterwards. Keep the three steps
    // in this order.
    map->screenWidth = view.screenWidth;
    map->screenHeight = view.screenHeight;
    // A status whose top four bits are clear counts as failure. The two codes named below have a
    // top digit of 1, so 0x10008101 & 0xF0000000 gives 0x10000000 and passes that test; they must
    // therefore be compared one by one.
    const uint32_t status = cq_SetupView(map, directory, &view, record.mapIndex);
    // A map outside the view or without size is not drawn.
    if (status == 0x10008101u || status == 0x10008102u || (status & 0xF0000000u) == 0) return -1;
    if (ch2_MapToViewInit(&transform, map, &view) != CH2_OK) return -1;
    return chartId;
}

uint32_t DrawLayer(OrvPltk& renderer, MapContext2_tag* map, ResourceContext2_tag* resources,
                   bool first, PL_DRAW_FLAGS* flags, bool dredged) {
    return renderer.DrawLayer(map, resources, first, flags, dredged);
}

// The caller passes the registry key found in a selection record, not the chart id, so it is
// translated first, as in SetupMap.
void InvalidateMap(OrvContext& context, int chartKey, int fileType, int mapIndex) {
    OrvChart& registry = OrvChart::GetInstance();
    registry.InvalidateMap(context, registry.GetChartId(chartKey), fileType, mapIndex);
}

// Maps each pass filter to one call on the manager. There is no default, so a value without a case
// leaves the layer set as it is.
void Filter(OrvChartDetailMgr& manager, PassFilter filter) {
    switch (filter) {
        case PassFilter::kLandAreas:
            manager.DrawOnlyLandAreaLayers();
            break;
        case PassFilter::kDepthAreas:
            manager.DrawOnlyDepthAreaLayers();
            break;
        case PassFilter::kAreas:
            manager.DrawOnlyAreaLayers();
            break;
        case PassFilter::kDepthLines:
            manager.DrawOnlyDepthLineLayers();
            break;
        case PassFilter::kLines:
            manager.DrawOnlyLineLayers();
            break;
        case PassFilter::kLastSpatial:
            manager.DrawOnlyLastSpatialLayers();
            break;
        case PassFilter::kOutdoorLines:
            manager.DrawOnlyActiveOutdoorLineLayers();
            break;
        case PassFilter::kNormalPoints:
            // The two normal-point filters share this call and differ in its flag alone, true
            // being the variant without soundings; the active-point filters below work the same
            // way.
            manager.DrawOnlyActiveNormalPointLayers(false);
            break;
        case PassFilter::kNormalPointsNoSoundings:
            manager.DrawOnlyActiveNormalPointLayers(true);
            break;
        case PassFilter::kSpotSoundings:
            manager.DrawOnlySpotSoundingsLayers();
            break;
        case PassFilter::kActivePoints:
            manager.DrawOnlyActivePointLayers(false);
            break;
        case PassFilter::kActivePointsNoSoundings:
            manager.DrawOnlyActivePointLayers(true);
            break;
        case PassFilter::kAuxPoints:
            manager.DrawOnlyActiveAuxPointLayers();
            break;
        case PassFilter::kRestore:
            manager.RestoreDrawActiveLayers();
            break;
        case PassFilter::kBillboards:
            manager.EnableLayersForBillboards(OrvChartDetailMgr::kBillboardsNavaids);
            break;
        case PassFilter::kRestoreBillboards:
            manager.RestoreLayersForBillboards();
            break;
    }
}

}  // namespace

DrawSeam DefaultSeam() {
    // The functions are matched to the fields of DrawSeam by position, so a reordered or added
    // field needs the same change here.
    return DrawSeam{SelectMapsOfType, SetupMap, DrawLayer, InvalidateMap, Filter};
}

// Hands out the one shared seam, built from the defaults on the first call. The reference is
// writable: replacing a function through it changes what later callers such as SelectMapsPrivate
// run.
DrawSeam& Seam() {
    static DrawSeam seam = DefaultSeam();
    return seam;
}

// One shared function object that starts default-constructed; assigning through the reference
// changes it for later callers.
DrawTopDownFunction& TopDown() {
    static DrawTopDownFunction function;
    return function;
}

}  // namespace Orvane::DrawInternal
