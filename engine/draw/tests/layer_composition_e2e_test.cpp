// A composed map tile end to end, as the engine facade composes one: a
// cleared 32-bit image, the aerial-photo composer without a mask, a mask of
// the tile from the mask generator, then the satellite layer and the vector
// chart layer with that mask. The satellite layer falls back from its zoom
// level to a coarser one over two DAZ files written by the DAZ writer (found
// through a tile manager of the test's own) and is clipped to an installed
// T08 chart tile; the aerial-photo layer loads an installed ".ap2" package
// around the top-down drawing, which the test stands in for by painting the
// extent of the loaded package; the vector layer's image comes from the
// drawing entry, which dims the chart outside the installed chart coverage
// (so the land area is darker over the east half); the tile lies inside the
// regions the layers mask by. The tile is compared with
// a reference image that scripts/update-references draw_tests writes and
// that was checked by eye: west half the satellite pictures (the view's own
// level in the north, the coarser level in the south), south-east the
// photos, north-east nothing, the chart on top.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/chartlib/view/cq_view_extents.h"
#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_daz_ap_layer_drawer.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/draw/orv_layer_drawer.h"
#include "engine/draw/orv_vector_layer_drawer.h"
#include "engine/draw/tests/layer_fixture.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/products/tests/support/tm_tile_manager_for_tests.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/geo/geo_conversion.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "tests/support/engine_reference_image.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

namespace layer_composition_e2e {

namespace Vmh = Velmarsh::TileManager;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Conversion;

constexpr int kSide = layerfixture::kSidePx;
constexpr double kViewSideM = 2560.0;

class CatalogueTileManager : public Vmh::ITileManager {
public:
    bool IsMapIdLoaded(uint32_t) const override { return false; }
    std::weak_ptr<Vmh::Internal::Tile> GetTile(uint32_t) const override { return {}; }
    std::vector<std::weak_ptr<Vmh::ITile>> GetTiles(const BoundingBox&, const Vmh::Filter&,
                                                    uint8_t) override {
        return {tiles.begin(), tiles.end()};
    }
    std::vector<std::shared_ptr<Vmh::ITile>> tiles;
};

// The levels a DAZ layer tries after its view's own, for the coarse tile.
std::vector<uint8_t> CoarserResolutions(int level) {
    std::vector<uint8_t> out;
    for (int coarser : {level + 1, level + 2, 1, 3, -1}) {
        if (coarser != level)
            out.push_back(static_cast<uint8_t>(Orvane::OrvDrawer::GetKeldraRes(coarser)));
    }
    return out;
}

std::vector<uint8_t> ToRgba(const OrvImage& image) {
    std::vector<uint8_t> rgba(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t pixel =
                reinterpret_cast<const uint32_t*>(image.pixels)[y * image.stride + x];
            const uint32_t argb = Color::FromPixel(pixel, image.format).argb;
            uint8_t* out = &rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            out[0] = static_cast<uint8_t>(argb >> 16);
            out[1] = static_cast<uint8_t>(argb >> 8);
            out[2] = static_cast<uint8_t>(argb);
            out[3] = static_cast<uint8_t>(argb >> 24);
        }
    }
    return rgba;
}

// Compares with the reference PNG of that name, or writes it while
// scripts/update-references runs.
void CompareWithReferencePng(const OrvImage& image, const std::string& name) {
    testsupport::ExpectRgbaMatchesReference(ToRgba(image), image.width, image.height,
                                            "engine/draw/tests/references/" + name, 0, 0);
}

class LayerComposition : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(charts_.Ready());
        // The tile straddles the installed cell's east edge: its west half
        // has chart coverage, its east half none.
        const tilefixture::Cell& cell = charts_.Cell();
        const double midY = (cell.lowerLeft.y + cell.upperRight.y) / 2;
        view_ = OrvGeoRect(cell.upperRight.x - kViewSideM / 2, midY - kViewSideM / 2,
                           cell.upperRight.x + kViewSideM / 2, midY + kViewSideM / 2);
        ASSERT_LE(layerfixture::ZoomLevelOf(view_), 5);

        Vmh::ITileManager_SetForTests(tileManager_);
        dataSets_ = std::make_shared<Orvane::TileManager::DataSetManager>(tmp_.path().string());
        tiles_ = std::make_shared<Orvane::TileManager::OrvTileDataManager>(dataSets_);
        AddSatelliteTiles();
        InstallPhotoPackage();
    }
    void TearDown() override {
        OrvDraw::SetDrawTopDownForTests(nullptr);
        UNI::String overlays(overlayPath_);
        Orvane::OrvTileOverlay::RemoveDataSet(overlays);
        tiles_.reset();
        dataSets_.reset();
        Vmh::ITileManager_SetForTests(nullptr);
    }

    // The satellite pictures: at the view's own level a picture of the north
    // half in a west-east gradient; at a coarser level one of the whole tile
    // and more in a north-south gradient, which fills the south half.
    void AddSatelliteTiles() {
        Orvane::OrvChartView view(kSide, kSide, Orvane::OrvChartView::kZoomCoarse);
        ASSERT_TRUE(view.SetView(view_.lowerLeft, view_.upperRight));
        const int level = view.GetZoomLevel();
        const double midY = (view_.lowerLeft.y + view_.upperRight.y) / 2;
        AddDaz("north", OrvGeoRect(view_.lowerLeft.x, midY, view_.upperRight.x, view_.upperRight.y),
               {static_cast<uint8_t>(Orvane::OrvDrawer::GetKeldraRes(level))}, 256, 128,
               [](int x, int) { return 0xFF000000u | (uint32_t(x) << 16) | 0x6000u | 0x30u; });
        const double margin = kViewSideM / 4;
        AddDaz("region",
               OrvGeoRect(view_.lowerLeft.x - margin, view_.lowerLeft.y - margin,
                          view_.upperRight.x + margin, view_.upperRight.y + margin),
               CoarserResolutions(level), 96, 96,
               [](int, int y) { return 0xFF204000u | (uint32_t(y * 2) & 0xFFu); });
    }

    void AddDaz(const std::string& name, const OrvGeoRect& extent, std::vector<uint8_t> resolutions,
                int width, int height, const std::function<uint32_t(int, int)>& colour) {
        OrvImage picture;
        ASSERT_TRUE(picture.Set(width, height, PixelFormat::Argb8888, nullptr));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<uint32_t*>(picture.pixels)[y * picture.stride + x] =
                    Color(colour(x, y)).Pixel(picture.format);
        const std::string path = (tmp_.path() / (name + ".DAZ")).string();
        Velmarsh::Daz::Writer::DazWriter writer(UNI::String(path), {false, 64});
        Velmarsh::Daz::ContentInfo info;
        info.codec = 1;
        ASSERT_TRUE(writer.setContentInfo(info));
        ASSERT_TRUE(writer.save(picture));
        Vmh::Internal::TileTestAccess::Fields data;
        data.mapId = static_cast<uint32_t>(tileManager_->tiles.size() + 1);
        data.box = BoundingBox(Conversion::OrvaneMercatorToSemicircleLon(extent.lowerLeft.x),
                               Conversion::OrvaneMercatorToSemicircleLat(extent.lowerLeft.y),
                               Conversion::OrvaneMercatorToSemicircleLon(extent.upperRight.x),
                               Conversion::OrvaneMercatorToSemicircleLat(extent.upperRight.y));
        data.path = UNI::String(path.c_str());
        data.resolutions = std::move(resolutions);
        data.contentWord = 1U << 2;
        tileManager_->tiles.push_back(Vmh::Internal::TileTestAccess::MakeTileForTests(data));
    }

    // An ".ap2" package over the tile's south-east quarter.
    void InstallPhotoPackage() {
        UNI::String overlays(overlayPath_);
        ASSERT_TRUE(Orvane::OrvTileOverlay::AddDataSet(overlays));
        const double midX = (view_.lowerLeft.x + view_.upperRight.x) / 2;
        const double midY = (view_.lowerLeft.y + view_.upperRight.y) / 2;
        chartwriter::APIndexSpec spec;
        spec.info.extents = {static_cast<int32_t>(midX), static_cast<int32_t>(view_.lowerLeft.y),
                             static_cast<int32_t>(view_.upperRight.x), static_cast<int32_t>(midY)};
        const std::vector<uint8_t> bytes = chartwriter::WriteAerialIndex(spec);
        const std::string file = (tmp_.path() / "harbour.ap2").string();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        Orvane::OrvTileOverlay kind{UNI::String("ap2")};
        ASSERT_EQ(kind.InstallAp(UNI::String(file), 20240101, overlays),
                  Orvane::OrvTileOverlay::kInstalled);
    }

    layerfixture::ChartTileDataSet charts_;
    testsupport::TempDir tmp_;
    const std::string overlayPath_ = (tmp_.path() / "overlays").string() + "/";
    OrvGeoRect view_;
    std::shared_ptr<CatalogueTileManager> tileManager_ = std::make_shared<CatalogueTileManager>();
    std::shared_ptr<Orvane::TileManager::DataSetManager> dataSets_;
    std::shared_ptr<Orvane::TileManager::OrvTileDataManager> tiles_;
};

// The top-down drawing's stand-in: a chequer of photo colours over the
// extents of the aerial-photo packages loaded into the context.
int PaintLoadedPackages(const OrvGeoRect& rect, OrvImage& image, OrvContext& context) {
    std::vector<OrvContext::ApContextSlotT> slots;
    context.GetApContextList(nullptr, 0, 0, slots);
    if (slots.empty()) return OrvDraw::kCoverageNone;
    const double perPixelX = (rect.upperRight.x - rect.lowerLeft.x) / image.width;
    const double perPixelY = (rect.upperRight.y - rect.lowerLeft.y) / image.height;
    for (const OrvContext::ApContextSlotT& slot : slots) {
        const ViewCorners_tag& e = slot.extents;
        for (int y = 0; y < image.height; ++y) {
            const double my = rect.upperRight.y - (y + 0.5) * perPixelY;
            if (my < e.y1 || my > e.y2) continue;
            for (int x = 0; x < image.width; ++x) {
                const double mx = rect.lowerLeft.x + (x + 0.5) * perPixelX;
                if (mx < e.x1 || mx > e.x2) continue;
                const uint32_t photo = ((x / 16 + y / 16) % 2) != 0 ? 0xFFB08850u : 0xFF907040u;
                reinterpret_cast<uint32_t*>(image.pixels)[y * image.stride + x] =
                    Color(photo).Pixel(image.format);
            }
        }
    }
    return OrvDraw::kCoveragePart;
}

TEST_F(LayerComposition, SatellitePhotosAndChartInOneTile) {
    // The tile lies inside the regions that the vector layer and the mask
    // mask by (BASIC and PREMIUM): nothing of it is dimmed for its region.
    ASSERT_TRUE(charts_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kBasic));
    ASSERT_TRUE(charts_.AddRegionOverCell(Orvane::OrvRegionsDataSet::kPremium));
    auto context = std::make_shared<OrvContext>(kSide, kSide);
    bool packageLoaded = false;
    OrvDraw::SetDrawTopDownForTests([&](const OrvGeoRect& rect, OrvImage& image,
                                        std::vector<OrvDraw::Rect>&, OrvContext& ctx, int) {
        packageLoaded = Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("harbour.ap2"));
        return PaintLoadedPackages(rect, image, ctx);
    });
    // The chart: a land area across the middle and a channel along the west.
    layerfixture::FeaturePainter chart(
        {{64, 112, 200, 144, 0xFFE0C070u}, {16, 0, 40, kSide, 0xFF3050A0u}});

    Orvane::OrvDrawer::LayerDrawerComposer photos;
    ASSERT_TRUE(photos.AddLayer(Orvane::OrvDrawer::DAZ_APLayerDrawer(context, ".ap", "ap")));
    ASSERT_TRUE(photos.AddLayer(Orvane::OrvDrawer::DAZ_APLayerDrawer(context, ".ap2", "ap2")));
    Orvane::OrvDrawer::LayerDrawerComposer layers;
    Orvane::OrvDrawer::DAZLayerDrawer satellite(Orvane::OrvDrawer::DAZContentType::Satellite,
                                                tiles_, "satellite");
    satellite.SetClipCoverage(true);
    ASSERT_TRUE(layers.AddLayer(satellite));
    ASSERT_TRUE(
        layers.AddLayer(Orvane::OrvDrawer::VectorLayerDrawer(context, 0, true, true, "qz2")));
    Orvane::OrvDrawer::MaskGenerator masks(context);

    OrvImage tile;
    ASSERT_TRUE(tile.Set(kSide, kSide, PixelFormat::Argb8888, nullptr));
    tile.Fill(Color(0x00000000u));
    photos.Draw(view_, tile, nullptr);
    EXPECT_TRUE(packageLoaded);
    EXPECT_FALSE(Orvane::OrvChart::GetInstance().IsLockedFile(UNI::String("harbour.ap2")));
    const auto mask = masks.GenerateMask(view_, 0, 1, true);
    layers.Draw(view_, tile, mask);

    CompareWithReferencePng(tile, "layer_composition.png");
}

}  // namespace layer_composition_e2e
