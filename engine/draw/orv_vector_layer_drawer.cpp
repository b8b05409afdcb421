/*
 * Draws the chart of a rectangle through a drawing entry and lays it over the caller's image by
 * key-colour blending. A drawing loads the rectangle's tiles into the shared context, pushes the
 * whole stored configuration into the entry, selects and draws the maps, blends the result and
 * unloads the tiles. Clones point to the same context and entry but hold their own configuration,
 * so the layer that configured the entry last decides its state until the next push.
 */
#include "engine/draw/orv_vector_layer_drawer.h"

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_draw.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane::OrvDrawer {

namespace {

using Velmarsh::Daz::Image::Color;

// The raster layers beneath show through areas of this object kind.
constexpr int32_t kSeeThroughObjectKind = 4;
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

std::shared_ptr<OrvDraw> MakeDraw(OrvContext& context, int billboardMode, bool tileSupport,
                                  bool renderingSupport) {
    return std::make_shared<OrvDraw>(context, static_cast<OrvDraw::BillboardMode>(billboardMode),
                                     tileSupport, renderingSupport,
                                     Velmarsh::Daz::Image::PixelFormat::Indexed8, 1, false);
}

}  // namespace

// The entry is built from *mContext, not from the parameter, which has been moved from by then.
// This works because the class declares mContext before mDraw. The context must not be null.
VectorLayerDrawer::VectorLayerDrawer(std::shared_ptr<OrvContext> context, int billboardMode,
                                     bool tileSupport, bool renderingSupport)
    : mContext(std::move(context)),
      mDraw(MakeDraw(*mContext, billboardMode, tileSupport, renderingSupport)) {}

VectorLayerDrawer::VectorLayerDrawer(std::shared_ptr<OrvContext> context, int billboardMode,
                                     bool tileSupport, bool renderingSupport,
                                     std::string identifier)
    : ILayerDrawer(std::move(identifier)),
      mContext(std::move(context)),
      mDraw(MakeDraw(*mContext, billboardMode, tileSupport, renderingSupport)) {}

std::unique_ptr<ILayerDrawer> VectorLayerDrawer::Clone() const {
    // std::make_unique cannot reach the private copy constructor, so the copy is made with new
    // inside the class.
    return std::unique_ptr<ILayerDrawer>(new VectorLayerDrawer(*this));
}

void VectorLayerDrawer::Configure(const DrawerConfiguration& configuration) {
    mConfiguration = configuration;
    ConfigurePrivate();
}

void VectorLayerDrawer::SetPaletteItemColor(int32_t objectKind, Color color) {
    mDraw->SetPltkPalette(kPltkPaletteObject, {PltkPaletteItem{1, objectKind, color}});
}

void VectorLayerDrawer::ConfigurePrivate() {
    const DrawerConfiguration& c = mConfiguration;
    OrvDraw& draw = *mDraw;
    draw.SetSafetyDepth(c.safetyDepth);
    draw.SetContoursDepth(c.contourDepth, c.contourStep);
    draw.SetPoolWaterLevel(c.poolWaterLevel);
    draw.SetShallowDepthLimit(c.shallowDepthLimit);
    draw.SetMultiDepthShadingRanges(c.depthShadingRanges);
    draw.SetColouredSeabedArea(c.colouredSeabedArea);
    draw.MultiDepthShadingBehaviour(c.multiDepthShadingBehaviour);
    draw.SetS57DataFlag(c.s57Data);
    draw.SetFathomweavesMode(c.fathomweaveMode);
    draw.SetEasyViewMode(c.easyView);
    draw.InvertDepthShading(c.invertDepthShading);
    draw.SetDrawDepthAreas(c.depthAreas);
    draw.SetMapBoundaryMode(c.mapBoundaryMode);
    draw.SetZoomMode(static_cast<OrvDraw::TypeOfZoom>(c.zoomType));
    if (c.regionFilter) draw.SetRegionFilterSubSet(OrvRegionsDataSet::kBasic);
    if (!c.chartDetails.empty()) {
        // The configuration is const here, so the entry is handed a local copy of the list.
        std::vector<OrvChartDetail> details = c.chartDetails;
        draw.SetChartDetails(details);
        SetPaletteItemColor(kSeeThroughObjectKind, Color(kTransparentWhite));
    }
}

int VectorLayerDrawer::DrawMaps(const OrvGeoRect& rect, OrvImage& image,
                                std::shared_ptr<const DrawerMask> /*mask*/) {
    // A hidden layer returns before any tile is loaded, so no unloading is due.
    if (!IsVisible()) return kCoveredNothing;
    OrvTile tiles(mContext->GetWidth(), mContext->GetHeight(), false);
    tiles.Load(mContext.get(), rect.lowerLeft, rect.upperRight, true, false);
    // Re-applied every time: clones share the drawing entry.
    ConfigurePrivate();
    int result = kCoveredNothing;
    if (mDraw->SelectMaps(rect.lowerLeft, rect.upperRight, false) >= 0) {
        mDraw->BackgroundOpacity(0.0f);
        // The opacity of 0 is set before the colour is read and the chart drawn. The key has its
        // alpha byte cleared to match: 0xFFD4EAF7 would become 0x00D4EAF7.
        const Color background(mDraw->GetBackGroundColor().argb & 0x00FFFFFFu);
        if (mDraw->DrawMaps(mConfiguration.drawingPasses, mConfiguration.maskFlag,
                            mConfiguration.clear, mConfiguration.regionFilter)) {
            const OrvImage* chart = mDraw->GetImage(nullptr);
            // Selecting, drawing, fetching the image and blending must all succeed before the
            // layer reports coverage.
            if (chart != nullptr &&
                image.Blend(*chart, Velmarsh::Daz::Image::Image::BlendingMode::KeyColor,
                            &background))
                result = kCoveredAll;
        }
    }
    // Pairs with Load above. The steps in between have no early return, so a failed selection or
    // drawing also gets here.
    tiles.UnLoad(mContext.get(), UNI::String());
    return result;
}

}  // namespace Orvane::OrvDrawer
