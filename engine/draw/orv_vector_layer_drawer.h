#pragma once
// The vector-chart layer of a composed map tile: a drawing entry of its own
// over the shared drawing context draws the chart of the tile's rectangle,
// which is laid over what the raster layers below left, its background
// colour counting as transparent. The layer's configuration is pushed into
// the drawing entry before every drawing, because clones share the entry
// and each may be configured differently.
//
// No lock of its own: it draws under its composer's mutex, loading and
// unloading chart tiles in the shared context, so drawings of one context
// must not overlap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/depth_shading_range.h"
#include "engine/draw/orv_chart_detail.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/mapdb/image/color.h"

namespace Orvane {
class OrvContext;
class OrvDraw;
}  // namespace Orvane

namespace Orvane::OrvDrawer {

class VectorLayerDrawer : public ILayerDrawer {
public:
    // What the layer asks of its drawing entry; a new layer has these
    // defaults. Option values (DetailOption) and modes are the drawing
    // entry's own numbers.
    struct DrawerConfiguration {
        int32_t drawingPasses = 31;  // OrvDraw::TypeOfDrawing bits: all passes
        bool maskFlag = false;
        bool clear = true;
        // Draw only the "BASIC" region subset.
        bool regionFilter = true;
        // Applied only when not empty; object colour kind 4 then becomes
        // transparent, so the raster layers show through those areas.
        std::vector<OrvChartDetail> chartDetails;
        int32_t mapBoundaryMode = 1;
        int32_t zoomType = 1;  // OrvDraw::TypeOfZoom
        float safetyDepth = 20.0f;
        float contourDepth = 255.0f;
        float contourStep = 0.0f;
        float poolWaterLevel = 0.0f;
        float shallowDepthLimit = 0.0f;
        std::vector<DepthShadingRange> depthShadingRanges;
        int32_t colouredSeabedArea = 0;
        int32_t multiDepthShadingBehaviour = 0;
        int32_t fathomweaveMode = 0;
        int32_t easyView = 0;
        int32_t invertDepthShading = 0;
        bool s57Data = false;
        int32_t depthAreas = 0;  // DepthAreaDrawingMode
    };

    // The drawing entry is made over the context with an 8-bit indexed chart
    // image; `billboardMode` and the two flags are passed on to it.
    VectorLayerDrawer(std::shared_ptr<OrvContext> context, int billboardMode, bool tileSupport,
                      bool renderingSupport);
    VectorLayerDrawer(std::shared_ptr<OrvContext> context, int billboardMode, bool tileSupport,
                      bool renderingSupport, std::string identifier);

    // A copy that shares the context and the drawing entry.
    std::unique_ptr<ILayerDrawer> Clone() const override;
    // kCoveredAll when the chart was drawn and laid over the image,
    // kCoveredNothing otherwise (the image then stays as it was). The mask
    // and the brightness are not used.
    int DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                 std::shared_ptr<const DrawerMask> mask) override;

    // Stores a copy and applies it at once.
    void Configure(const DrawerConfiguration& configuration);
    const DrawerConfiguration& GetConfiguration() const { return mConfiguration; }
    // The drawing entry, shared with the layer's clones.
    const std::shared_ptr<OrvDraw>& GetDraw() const { return mDraw; }
    // The drawing entry's object colour of that kind.
    void SetPaletteItemColor(int32_t objectKind, Velmarsh::Daz::Image::Color color);

private:
    VectorLayerDrawer(const VectorLayerDrawer&) = default;
    void ConfigurePrivate();

    std::shared_ptr<OrvContext> mContext;
    std::shared_ptr<OrvDraw> mDraw;
    DrawerConfiguration mConfiguration;
};

}  // namespace Orvane::OrvDrawer
