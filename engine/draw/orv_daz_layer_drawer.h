#pragma once
// The raster layer of a composed map tile that comes from the tile manager's
// DAZ files (satellite pictures, the "rls" and "ssm" imagery): DAZ tiles of
// the view's zoom level first and coarser levels in the gaps they leave,
// optionally cut to the installed T08 chart coverage and to the mask.
//
// Nothing is kept between drawings: files are opened, read and closed per
// tile and per drawing. A layer draws under its composer's mutex; DAZ pixels
// are decoded under the image files' process-wide lock, so layers of
// different contexts may draw at the same time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/orv_layer_drawer.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/mapdb/image/rect.h"

namespace Orvane::TileManager {
class OrvTileDataManager;
}

namespace Orvane::OrvDrawer {

// The facade's DAZ layers: 0 "rls", 1 "ssm", 2 "satellite".
enum class DAZContentType : int { Rls = 0, Ssm = 1, Satellite = 2 };

// The DAZ resolution number of a zoom level: 27 - level.
int GetKeldraRes(int level);
// The point with x brought into the central world copy.
OrvGeoPoint InsideCMM(const OrvGeoPoint& point);
// The parts of every rectangle of `rects` that lie outside `cut` (up to four
// bands each: above, below, left and right of the overlap; the whole
// rectangle when they do not meet).
std::vector<Velmarsh::Daz::Image::Rect> addRectOutOfIntersection(
    const std::vector<Velmarsh::Daz::Image::Rect>& rects, const Velmarsh::Daz::Image::Rect& cut);

class DAZLayerDrawer : public ILayerDrawer {
public:
    DAZLayerDrawer(DAZContentType content,
                   std::shared_ptr<TileManager::OrvTileDataManager> manager);
    DAZLayerDrawer(DAZContentType content, std::shared_ptr<TileManager::OrvTileDataManager> manager,
                   std::string identifier);

    std::unique_ptr<ILayerDrawer> Clone() const override;
    // kCoveredAll, kCoveredPart or kCoveredNothing (also hidden, or after a
    // read error, which leaves the image untouched). Pixels of the layer
    // reach the image only where they are (nearly) opaque: alpha 254 or 255.
    int DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                 std::shared_ptr<const DrawerMask> mask) override;

    // Cut the layer to the installed T08 chart coverage.
    void SetClipCoverage(bool clip) { mClipCoverage = clip; }
    bool GetClipCoverage() const { return mClipCoverage; }
    DAZContentType GetContent() const { return mContent; }

private:
    DAZLayerDrawer(const DAZLayerDrawer&) = default;

    DAZContentType mContent;
    std::shared_ptr<TileManager::OrvTileDataManager> mManager;
    bool mClipCoverage = false;
};

}  // namespace Orvane::OrvDrawer
