/*
 * Keeps one process-wide table of chart reader functions and lets it be replaced. A constant table
 * binds the library readers and the pixel helper below; a mutable copy seeded from it is what
 * PltkFeatures returns by reference, so installing another table redirects callers that go through
 * that reference.
 */
#include "engine/portrayal/pltk_feature_access.h"

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/portrayal/pltk_types.h"

namespace Orvane {

namespace {

bool FeaturePixel(const PltkWindowInfo& window, const featurecontext2_tag* feature, int32_t& x,
                  int32_t& y) {
    // x and y are written only on success, so a caller must not use them after false.
    if (window.chartView == nullptr || feature == nullptr) return false;
    const ViewExtents2_tag* view = window.chartView->GetViewExtents();
    if (view == nullptr) return false;
    const CH2_Point metres{feature->x, feature->y};
    CH2_Point pixel{};
    cq_Meter2ViewPixel(view, &metres, &pixel);
    x = pixel.x;
    y = pixel.y;
    return true;
}

constexpr PltkFeatureAccess kFeatureLibrary{ch2_GetFeature, ch2_GetVectorNoScale,
                                            ch2_IsDepthLayerFiltered, FeaturePixel,
                                            GetAnnoteAttributesFromAteDsp};

// A function-local static is seeded on first use, so callers running during static initialisation
// still get a filled table.
PltkFeatureAccess& CurrentFeatureTable() {
    static PltkFeatureAccess table = kFeatureLibrary;
    return table;
}

}  // namespace

const PltkFeatureAccess& PltkDefaultFeatureAccess() { return kFeatureLibrary; }

const PltkFeatureAccess& PltkFeatures() { return CurrentFeatureTable(); }

PltkFeatureAccess PltkSetFeatureAccess(const PltkFeatureAccess* table) {
    // This must be a copy taken before the assignment, because a reference would show the new
    // table.
    const PltkFeatureAccess before = CurrentFeatureTable();
    CurrentFeatureTable() = table != nullptr ? *table : kFeatureLibrary;
    return before;
}

}  // namespace Orvane
