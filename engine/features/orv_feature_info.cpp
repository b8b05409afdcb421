#include "engine/features/orv_feature_info.h"

#include "engine/features/orv_feature_url.h"

namespace Orvane {

int OrvFeatureInfo::LayerGroup() const {
    if (mCategoryId > 257) return kLayerGroupPoints;
    if (mUrl.empty()) return kLayerGroupPoints;
    const int code = OrvFeatureURL(UNI::String(mUrl)).GetCodeID() & 0xFF;
    switch (code & 3) {
        case 1:
            return kLayerGroupLines;
        case 2:
        case 3:
            return kLayerGroupAreas;
        default:
            return kLayerGroupPoints;
    }
}

}  // namespace Orvane
