// The DAZ layer: tiles of the view's level first and coarser levels in the
// gaps, tiles chosen by their resolution lists, the near-opaque copy rule,
// the mask's cut, the installed chart coverage's cut, a hidden layer, and a
// view across the date line; with DAZ
// files written by the DAZ writer and a tile manager of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_daz_layer_drawer.h"
#include "engine/draw/orv_drawer_mask.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/mapdb/daz/daz_writer.h"
#include "engine/mapdb/image/rect.h"
#include "engine/products/tests/support/tm_tile_manager_for_tests.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_tile_manager.h"
#include "engine/storage/geo/geo_conversion.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tile_data_manager.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "engine/tiles/tm_data_set_manager.h"
#include "tests/support/temp_dir.h"

namespace daz_layer_test {

namespace Vmh = Velmarsh::TileManager;
using Orvane::OrvGeoRect;
using Orvane::OrvImage;
using Orvane::OrvDrawer::DAZContentType;
using Orvane::OrvDrawer::DAZLayerDrawer;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Image::Rect;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Conversion;

constexpr int kSidePx = 256;
constexpr uint32_t kRed = 0xFFC83232u;
constexpr uint32_t kBlue = 0xFF3264C8u;
constexpr uint32_t kGrey = 0xFF808080u;  // what the target held before

// Lists its tiles in order for any box, remembering the boxes asked.
class ListingTileManager : public Vmh::ITileManager {
public:
    bool IsMapIdLoaded(uint32_t) const override { return false; }
    std::weak_ptr<Vmh::Internal::Tile> GetTile(uint32_t) const override { return {}; }
    std::vector<std::weak_ptr<Vmh::ITile>> GetTiles(const BoundingBox& box, const Vmh::Filter&,
                                                    uint8_t) override {
        std::lock_guard<std::mutex> guard(mutex);
        boxes.push_back(box);
        return {tiles.begin(), tiles.end()};
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<Vmh::ITile>> tiles;
    std::vector<BoundingBox> boxes;
};

BoundingBox BoxOf(const OrvGeoRect& r) {
    return BoundingBox(Conversion::OrvaneMercatorToSemicircleLon(r.lowerLeft.x),
                       Conversion::OrvaneMercatorToSemicircleLat(r.lowerLeft.y),
                       Conversion::OrvaneMercatorToSemicircleLon(r.upperRight.x),
                       Conversion::OrvaneMercatorToSemicircleLat(r.upperRight.y));
}

// The side in metres of a square view of kSidePx pixels at that zoom level
// (of the layer's coarse zoom type); 0 when there is none.
double SideForLevel(int level) {
    for (double side = 64.0; side < 4.0e7; side *= 2.0) {
        Orvane::OrvChartView view(kSidePx, kSidePx, Orvane::OrvChartView::kZoomCoarse);
        if (!view.SetView(Orvane::OrvGeoPoint(1000000, 5000000),
                          Orvane::OrvGeoPoint(1000000 + side, 5000000 + side)))
            continue;
        if (view.GetZoomLevel() == level) return side;
    }
    return 0.0;
}

class DazLayer : public ::testing::Test {
protected:
    void SetUp() override {
        Vmh::ITileManager_SetForTests(tileManager_);
        dataSets_ = std::make_shared<Orvane::TileManager::DataSetManager>(tmp_.path().string());
        manager_ = std::make_shared<Orvane::TileManager::OrvTileDataManager>(dataSets_);
        target_.Set(kSidePx, kSidePx, PixelFormat::Argb8888, nullptr);
        target_.Fill(Color(kGrey));
    }
    void TearDown() override {
        manager_.reset();
        dataSets_.reset();
        Vmh::ITileManager_SetForTests(nullptr);
    }

    // A DAZ file of `width` x `height` pixels coloured by `colour`(x, y),
    // catalogued for the content "satellite" over `extent` at `resolutions`.
    void AddTile(const std::string& name, const OrvGeoRect& extent,
                 std::vector<uint8_t> resolutions, int width, int height,
                 const std::function<uint32_t(int, int)>& colour) {
        OrvImage picture;
        ASSERT_TRUE(picture.Set(width, height, PixelFormat::Argb8888, nullptr));
        auto* pixels = reinterpret_cast<uint32_t*>(picture.pixels);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * picture.stride + x] = Color(colour(x, y)).Pixel(picture.format);
        const std::string path = (tmp_.path() / (name + ".DAZ")).string();
        Velmarsh::Daz::Writer::DazWriter writer(UNI::String(path), {false, 64});
        Velmarsh::Daz::ContentInfo info;
        info.codec = 1;  // lossless, so colours compare exactly
        ASSERT_TRUE(writer.setContentInfo(info));
        ASSERT_TRUE(writer.save(picture));

        Vmh::Internal::TileTestAccess::Fields data;
        data.mapId = static_cast<uint32_t>(tileManager_->tiles.size() + 1);
        data.box = BoxOf(extent);
        data.path = UNI::String(path.c_str());
        data.resolutions = std::move(resolutions);
        data.contentWord = 1U << 2;
        tileManager_->tiles.push_back(Vmh::Internal::TileTestAccess::MakeTileForTests(data));
    }

    uint32_t At(int x, int y) const {
        return Color::FromPixel(
                   reinterpret_cast<const uint32_t*>(target_.pixels)[y * target_.stride + x],
                   target_.format)
            .argb;
    }

    testsupport::TempDir tmp_;
    std::shared_ptr<ListingTileManager> tileManager_ = std::make_shared<ListingTileManager>();
    std::shared_ptr<Orvane::TileManager::DataSetManager> dataSets_;
    std::shared_ptr<Orvane::TileManager::OrvTileDataManager> manager_;
    OrvImage target_;
};

TEST(DazLayerRules, ResolutionCentralCopyAndRectanglesOutside) {
    EXPECT_EQ(Orvane::OrvDrawer::GetKeldraRes(1), 26);
    EXPECT_EQ(Orvane::OrvDrawer::GetKeldraRes(-2), 29);
    struct PointCase {
        double x, expected;
    };
    const PointCase kPoints[] = {
        {20038300, 20038300}, {20038301, -20038299}, {-20038301, 20038299}, {5, 5}};
    for (const PointCase& c : kPoints) {
        EXPECT_EQ(Orvane::OrvDrawer::InsideCMM(Orvane::OrvGeoPoint(c.x, 0)).x, c.expected) << c.x;
    }
    struct CutCase {
        const char* what;
        Rect cut;
        std::vector<Rect> expected;
    };
    const Rect whole(0, 0, 10, 10);
    const CutCase kCuts[] = {
        {"apart", Rect(20, 20, 5, 5), {whole}},
        {"all", Rect(-1, -1, 12, 12), {}},
        {"middle",
         Rect(2, 3, 4, 5),
         {Rect(0, 0, 10, 3), Rect(0, 8, 10, 2), Rect(0, 3, 2, 5), Rect(6, 3, 4, 5)}},
        {"left half", Rect(0, 0, 5, 10), {Rect(5, 0, 5, 10)}},
    };
    for (const CutCase& c : kCuts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Orvane::OrvDrawer::addRectOutOfIntersection({whole}, c.cut), c.expected);
    }
}

// At zoom level 1 the level's tile (resolution 26) paints the left half and
// the coarser one (24) the gap on the right; the coarse tile is listed after
// the fine one but holds only resolution 24, so level 1 does not use it.
TEST_F(DazLayer, FinerLevelFirstCoarserLevelInTheGaps) {
    const double side = SideForLevel(1);
    ASSERT_GT(side, 0.0);
    const OrvGeoRect view(1000000, 5000000, 1000000 + side, 5000000 + side);
    const OrvGeoRect leftHalf(1000000, 5000000 - side, 1000000 + side / 2, 5000000 + 2 * side);
    const OrvGeoRect around(1000000 - side, 5000000 - side, 1000000 + 2 * side, 5000000 + 2 * side);
    AddTile("fine", leftHalf, {26}, 128, 512, [](int, int) { return kRed; });
    AddTile("coarse", around, {24}, 96, 96, [](int, int) { return kBlue; });

    DAZLayerDrawer layer(DAZContentType::Satellite, manager_, "satellite");
    EXPECT_EQ(layer.DrawMaps(view, target_, nullptr), Orvane::OrvDrawer::kCoveredAll);
    for (int y : {0, 128, 255}) {
        EXPECT_EQ(At(2, y), kRed) << y;
        EXPECT_EQ(At(125, y), kRed) << y;
        EXPECT_EQ(At(131, y), kBlue) << y;
        EXPECT_EQ(At(253, y), kBlue) << y;
    }
}

TEST_F(DazLayer, NothingAtTheLevelsLeavesTheTargetAndAnswersNothingCovered) {
    const double side = SideForLevel(3);
    ASSERT_GT(side, 0.0);
    const OrvGeoRect view(1000000, 5000000, 1000000 + side, 5000000 + side);
    AddTile("finer", view, {25, 27}, 64, 64, [](int, int) { return kRed; });
    DAZLayerDrawer layer(DAZContentType::Satellite, manager_);
    EXPECT_EQ(layer.DrawMaps(view, target_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    EXPECT_EQ(At(100, 100), kGrey);

    // Hidden: nothing is asked or drawn, even where a tile would be.
    AddTile("level", view, {24}, 64, 64, [](int, int) { return kRed; });
    layer.SetVisible(false);
    tileManager_->boxes.clear();
    EXPECT_EQ(layer.DrawMaps(view, target_, nullptr), Orvane::OrvDrawer::kCoveredNothing);
    EXPECT_TRUE(tileManager_->boxes.empty());
    EXPECT_EQ(At(100, 100), kGrey);
    layer.SetVisible(true);
    EXPECT_EQ(layer.DrawMaps(view, target_, nullptr), Orvane::OrvDrawer::kCoveredAll);
    EXPECT_EQ(At(100, 100), kRed);
}

// Only (nearly) opaque layer pixels reach the target: alpha 254 replaces the
// target's pixel whole, alpha 253 leaves it.
TEST_F(DazLayer, OnlyPixelsOfAlpha254OrMoreReachTheTarget) {
    const double side = SideForLevel(5);
    ASSERT_GT(side, 0.0);
    const OrvGeoRect view(1000000, 5000000, 1000000 + side, 5000000 + side);
    AddTile("alpha", view, {22}, 256, 256,
            [](int x, int) { return x < 128 ? 0xFDC83232u : 0xFEC83232u; });
    DAZLayerDrawer layer(DAZContentType::Satellite, manager_);
    layer.DrawMaps(view, target_, nullptr);
    EXPECT_EQ(At(60, 60), kGrey);
    EXPECT_EQ(At(200, 60) >> 24, 0xFEu);
    EXPECT_NE(At(200, 60) & 0xFFFFFFu, kGrey & 0xFFFFFFu);
}

// A clippable layer keeps its pixels only where the mask shows the inside
// colour; the rest of the target stays as it was.
TEST_F(DazLayer, ClippableLayerIsCutByTheMask) {
    const double side = SideForLevel(5);
    ASSERT_GT(side, 0.0);
    const OrvGeoRect view(1000000, 5000000, 1000000 + side, 5000000 + side);
    AddTile("photo", view, {22}, 256, 256, [](int, int) { return kRed; });
    auto mask = std::make_shared<Orvane::OrvDrawer::DrawerMask>();
    ASSERT_TRUE(mask->maskImage.Set(kSidePx, kSidePx, PixelFormat::Indexed8, nullptr));
    mask->maskImage.palette = {Color(0xFF0000FFu), Color(0xFF00FF00u)};
    mask->insideColor = 0xFF00FF00u;
    for (int y = 0; y < kSidePx; ++y)
        for (int x = 0; x < kSidePx; ++x)
            mask->maskImage.pixels[y * mask->maskImage.stride + x] = y < 100 ? 1 : 0;

    DAZLayerDrawer layer(DAZContentType::Satellite, manager_);
    layer.SetClippable(true);
    layer.DrawMaps(view, target_, mask);
    EXPECT_EQ(At(50, 50), kRed);
    EXPECT_EQ(At(50, 150), kGrey);
}

// With clip coverage on, the layer shows only over installed T08 chart
// tiles; elsewhere the target keeps its pixels.
TEST_F(DazLayer, ClipCoverageKeepsTheLayerOverInstalledChartTiles) {
    testsupport::TempDir set;
    testsupport::TempDir scratch;
    UNI::String folder(set.path().string());
    ASSERT_TRUE(Orvane::OrvTile::AddDataSet(folder, Orvane::DataOrigin::Installed));
    struct Forget {
        UNI::String folder;
        ~Forget() {
            Orvane::OrvTile::RemoveDataSet(folder);
            Orvane::OrvChart::GetInstance().ClearForTests();
        }
    } forget{folder};
    ASSERT_TRUE(Orvane::OrvTile::InstallCoverageDB(folder));
    const tilefixture::Cell cell = tilefixture::CellAt(37.8, -122.4, 0);
    ASSERT_EQ(
        Orvane::OrvTile::SingleInstall(
            UNI::String(tilefixture::WriteTile(scratch.path(), cell).string()), 7, nullptr, folder),
        0);
    ASSERT_TRUE(Orvane::OrvTile::FlushCoverageDB(UNI::String(), folder));

    // A square view whose left half lies in the cell and whose right half
    // lies east of it, where nothing is installed.
    const double h = (cell.upperRight.y - cell.lowerLeft.y) / 4;
    const double midY = (cell.lowerLeft.y + cell.upperRight.y) / 2;
    const OrvGeoRect view(cell.upperRight.x - h, midY - h, cell.upperRight.x + h, midY + h);
    Orvane::OrvChartView chartView(kSidePx, kSidePx, Orvane::OrvChartView::kZoomCoarse);
    ASSERT_TRUE(chartView.SetView(view.lowerLeft, view.upperRight));
    const int resolution = Orvane::OrvDrawer::GetKeldraRes(chartView.GetZoomLevel());
    ASSERT_GE(resolution, 0);
    AddTile("photo", view, {static_cast<uint8_t>(resolution)}, 256, 256,
            [](int, int) { return kRed; });

    DAZLayerDrawer layer(DAZContentType::Satellite, manager_);
    layer.SetClipCoverage(true);
    layer.DrawMaps(view, target_, nullptr);
    EXPECT_EQ(At(20, 128), kRed);
    EXPECT_EQ(At(235, 128), kGrey);
}

// A view across the date line asks the tile manager with both corners in
// the central world copy.
TEST_F(DazLayer, ViewAcrossTheDateLineAsksInTheCentralCopy) {
    const double side = SideForLevel(3);
    ASSERT_GT(side, 0.0);
    const OrvGeoRect view(20038300 - side / 2, 5000000, 20038300 + side / 2, 5000000 + side);
    DAZLayerDrawer layer(DAZContentType::Satellite, manager_);
    layer.DrawMaps(view, target_, nullptr);
    ASSERT_FALSE(tileManager_->boxes.empty());
    const BoundingBox& asked = tileManager_->boxes.front();
    EXPECT_GT(asked.west, 0);
    EXPECT_LT(asked.east, 0);
}

}  // namespace daz_layer_test
