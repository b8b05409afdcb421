#pragma once
// The chart drawer's seam in front of the chart library, the chart registry
// and the chart-detail manager: map selection of one file type, the set-up of
// one map, the drawing of one layer, the invalidation of a failing map and
// the narrowing of the layer set for one pass all go through one replaceable
// table. Production uses the table bound to the real code; tests install one
// that records the passes or fails on purpose. Call order and statuses are
// the real ones. Also the aerial-photo drawing that tests may install while
// DrawTopDown is a shell.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/draw/orv_draw.h"

struct MapContext2_tag;
struct MapToView_tag;
struct MapSelect_tag;
struct ResourceContext2_tag;
struct ViewExtents2_tag;

namespace Orvane {

struct PL_DRAW_FLAGS;

namespace DrawInternal {

// The layer sets a pass narrows the drawing to (OrvChartDetailMgr).
enum class PassFilter : int {
    kLandAreas,
    kDepthAreas,
    kAreas,
    kDepthLines,
    kLines,
    kLastSpatial,
    kOutdoorLines,
    kNormalPoints,             // DrawOnlyActiveNormalPointLayers(false)
    kNormalPointsNoSoundings,  // DrawOnlyActiveNormalPointLayers(true)
    kSpotSoundings,
    kActivePoints,             // DrawOnlyActivePointLayers(false)
    kActivePointsNoSoundings,  // DrawOnlyActivePointLayers(true)
    kAuxPoints,
    kRestore,            // RestoreDrawActiveLayers
    kBillboards,         // EnableLayersForBillboards(2)
    kRestoreBillboards,  // RestoreLayersForBillboards
};

struct DrawSeam {
    // Lists the map directories of the type for the view and lets the chart
    // library choose into `out` (capacity *count on entry, chosen on return).
    // False when no directory list can be built.
    std::function<bool(OrvContext& context, int fileType, const ViewExtents2_tag& view,
                       int zoomLevel, MapSelect_tag* out, int* count)>
        selectMaps;
    // Sets the chart library up for the selected map (map context, view) and
    // fills the map-to-view transform; the context's chart id of the
    // record, or -1.
    std::function<int(OrvContext& context, int fileType, const MapSelect_tag& record,
                      const ViewExtents2_tag& view, MapToView_tag& transform)>
        setupMap;
    std::function<uint32_t(OrvPltk& renderer, MapContext2_tag* map, ResourceContext2_tag* resources,
                           bool first, PL_DRAW_FLAGS* flags, bool dredged)>
        drawLayer;
    std::function<void(OrvContext& context, int chartKey, int fileType, int mapIndex)>
        invalidateMap;
    std::function<void(OrvChartDetailMgr& manager, PassFilter filter)> filter;
};

// The table bound to the real code.
DrawSeam DefaultSeam();
// The table in use (not locked: install before drawing starts or in a test).
DrawSeam& Seam();

using DrawTopDownFunction = OrvDraw::DrawTopDownForTests;
// Empty in production.
DrawTopDownFunction& TopDown();

}  // namespace DrawInternal
}  // namespace Orvane
