#pragma once
// The aerial-photo layer of a composed map tile: the packages of one overlay
// kind (".ap", ".ap2" ...) that overlap the tile are loaded into the shared
// drawing context, drawn by the drawing entry's top-down drawing and unloaded
// again. Drawings of one context must not overlap.

#include <memory>
#include <string>

#include "engine/draw/orv_layer_drawer.h"

namespace Orvane {
class OrvContext;
}

namespace Orvane::OrvDrawer {

class DAZ_APLayerDrawer : public ILayerDrawer {
public:
    // `kind` is the overlay files' extension with its dot (".ap", ".ap2" ...).
    DAZ_APLayerDrawer(std::shared_ptr<OrvContext> context, std::string kind);
    DAZ_APLayerDrawer(std::shared_ptr<OrvContext> context, std::string kind,
                      std::string identifier);

    std::unique_ptr<ILayerDrawer> Clone() const override;
    // The drawing's coverage as a layer result; the mask, clippability and
    // brightness are not used.
    int DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                 std::shared_ptr<const DrawerMask> mask) override;

    const std::string& GetKind() const { return mKind; }

private:
    DAZ_APLayerDrawer(const DAZ_APLayerDrawer&) = default;

    std::shared_ptr<OrvContext> mContext;
    std::string mKind;
};

}  // namespace Orvane::OrvDrawer
