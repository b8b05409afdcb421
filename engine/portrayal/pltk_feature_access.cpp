#include "engine/portrayal/pltk_feature_access.h"

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_layer.h"
#include "engine/chartlib/reader/ch2_vector.h"

namespace Orvane {

namespace {

constexpr PltkFeatureAccess kFeatureLibrary{ch2_GetFeature, ch2_GetVectorNoScale,
                                            ch2_IsDepthLayerFiltered};

PltkFeatureAccess& CurrentFeatureTable() {
    static PltkFeatureAccess table = kFeatureLibrary;
    return table;
}

}  // namespace

const PltkFeatureAccess& PltkDefaultFeatureAccess() { return kFeatureLibrary; }

const PltkFeatureAccess& PltkFeatures() { return CurrentFeatureTable(); }

PltkFeatureAccess PltkSetFeatureAccess(const PltkFeatureAccess* table) {
    const PltkFeatureAccess before = CurrentFeatureTable();
    CurrentFeatureTable() = table != nullptr ? *table : kFeatureLibrary;
    return before;
}

}  // namespace Orvane
