/*
 * Draws one overlay kind over a map rectangle by loading its packages into the shared context,
 * running a coarse top-down drawing and unloading them again, then turns the coverage value into a
 * layer result.
 */
#include "engine/draw/orv_daz_ap_layer_drawer.h"

#include <vector>

#include "engine/draw/orv_draw.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/tiles/orv_tile_overlay.h"

namespace Orvane::OrvDrawer {

DAZ_APLayerDrawer::DAZ_APLayerDrawer(std::shared_ptr<OrvContext> context, std::string kind)
    : mContext(std::move(context)), mKind(std::move(kind)) {}

DAZ_APLayerDrawer::DAZ_APLayerDrawer(std::shared_ptr<OrvContext> context, std::string kind,
                                     std::string identifier)
    : ILayerDrawer(std::move(identifier)), mContext(std::move(context)), mKind(std::move(kind)) {}

std::unique_ptr<ILayerDrawer> DAZ_APLayerDrawer::Clone() const {
    return std::unique_ptr<ILayerDrawer>(new DAZ_APLayerDrawer(*this));
}

int DAZ_APLayerDrawer::DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                                std::shared_ptr<const DrawerMask> /*mask*/) {
    // A hidden layer, or one without a context, leaves both image and context untouched.
    if (!IsVisible() || !mContext) return kCoveredNothing;
    OrvTileOverlay overlay{UNI::String(mKind.c_str())};
    // The packages' view: one pixel a metre over the rectangle.
    const int width = static_cast<int>(rect.upperRight.x) - static_cast<int>(rect.lowerLeft.x) + 1;
    // Both edge rows count, hence the plus one: truncated y values of 100 and 355 give 256.
    const int height = static_cast<int>(rect.upperRight.y) - static_cast<int>(rect.lowerLeft.y) + 1;
    overlay.Load(*mContext, rect, width, height);
    std::vector<OrvDraw::Rect> holes;
    const int coverage = OrvDraw::DrawTopDown(rect, image, holes, *mContext, OrvDraw::kZoomCoarse);
    // The packages have to stay loaded until DrawTopDown has returned.
    overlay.UnLoad(*mContext);
    return ToILayerDrawerResult(coverage);
}

}  // namespace Orvane::OrvDrawer
