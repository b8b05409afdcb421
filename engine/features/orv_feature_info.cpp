#include "engine/features/orv_feature_info.h"

#include "engine/features/orv_feature_url.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

namespace Orvane {

bool OrvFeatureInfo::GetIcon(OrvImage& image, Velmarsh::Daz::Image::PixelFormat format,
                             FeatureInfoIconMode mode, int ratio) const {
    if (mLegend == nullptr || mLegend->kind == kLegendNothing) {
        image.Clear();
        return false;
    }
    OrvPltk renderer(0, 0, Velmarsh::Daz::Image::PixelFormat::Argb8888, true, ratio);
    OrvGlobalSettings& settings = OrvGlobalSettings::GetInstance();
    renderer.SetDisplayMode(settings.GetDisplayMode());
    renderer.SetDepthUnit(settings.GetDepthUnit());
    renderer.SetPresentation(settings.GetPresentation());
    return renderer.DrawIcon(mLegend.get(), image, format,
                             mode == kFeatureIconDetailed && mIconFlag);
}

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
