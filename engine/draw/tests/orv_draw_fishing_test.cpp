// The chart drawer's fishing logic over real community-depth tile coverage:
// with fishing data on and the community-depth layer visible, the view is
// drawn twice (community depth without fishing shading, then fishing shading
// without community depth) and the first drawing shows inside the coverage,
// the second outside it. The seam stands in for the charts: each drawing
// paints the whole frame in a colour of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chartlib/view/cq_map_select.h"
#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/orv_draw_internal.h"
#include "engine/draw/tests/one_chart_seam.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_rect.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/tiles/orv_tile.h"
#include "tests/support/temp_dir.h"

namespace draw_fishing {

namespace fs = std::filesystem;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvTile;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

constexpr unsigned kRow = 1000;  // T08, about 43.3 N
constexpr unsigned kColumn = 1200;
constexpr int kSide = 256;
constexpr uint32_t kCommunityDepthPass = 0xFF0000FFu;
constexpr uint32_t kFishingPass = 0xFFFF0000u;
constexpr uint32_t kFishingPassDimmed = 0xFFBF0000u;

class FishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = UNI::String(dir_.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder_, Orvane::DataOrigin::Installed));
        // An empty community-depth tile: its coverage is its grid cell.
        drawtest::AddEmptyT08Tile(dir_.path(), kRow, kColumn, ".ugd");
        ASSERT_TRUE(OrvTile::ExtentsByTileID(OrvTile::kGridT08, drawtest::T08Key(kRow, kColumn),
                                             cell_.lowerLeft, cell_.upperRight));

        saved_ = Orvane::DrawInternal::Seam();
        Orvane::DrawInternal::DrawSeam& seam = Orvane::DrawInternal::Seam();
        drawtest::SelectOneChart(seam, kSide);
        seam.drawLayer = [this](Orvane::OrvPltk& renderer, MapContext2_tag*, ResourceContext2_tag*,
                                bool first, Orvane::PL_DRAW_FLAGS*, bool) {
            if (first) {
                // The first pass runs with the fishing flag off.
                const uint32_t colour =
                    context_.GetFishingDataFlag() == 0 ? kCommunityDepthPass : kFishingPass;
                Orvane::Orv2DEngine* engine = renderer.GetContext();
                engine->ResetClipRect();
                engine->SetColor(colour);
                engine->FillRectangle(0, 0, kSide, kSide);
                ++drawings_;
            }
            return first ? Orvane::kPltkOk : Orvane::kPltkEndOfLayers;
        };
    }
    void TearDown() override {
        Orvane::DrawInternal::Seam() = saved_;
        OrvTile::RemoveDataSet(folder_);
    }

    // The share of the image's pixels in the colour.
    double ShareOf(uint32_t colour) {
        const Orvane::OrvImage* image = draw_.GetImage(nullptr);
        const auto packed = static_cast<uint16_t>(Color(colour).Pixel(image->format));
        int n = 0;
        for (int y = 0; y < image->height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(image->pixels) + y * image->stride;
            for (int x = 0; x < image->width; ++x) n += row[x] == packed;
        }
        return static_cast<double>(n) / (image->width * image->height);
    }

    testsupport::TempDir dir_;
    UNI::String folder_;
    OrvGeoRect cell_;
    Orvane::DrawInternal::DrawSeam saved_;
    int drawings_ = 0;
    OrvContext context_{kSide, kSide};
    OrvDraw draw_{context_, false, true, true, PixelFormat::Rgb565, 1, false};
};

TEST_F(FishingTest, CommunityDepthShowsInsideItsCoverageAndFishingShadingOutside) {
    draw_.SetFishingDataFlag(true);
    draw_.SetFathomweavesMode(1);
    // A view of 4 km across the cell's east edge: its west half is covered.
    const double x = cell_.upperRight.x;
    const double y = (cell_.lowerLeft.y + cell_.upperRight.y) / 2;
    ASSERT_GE(
        draw_.SelectMaps(OrvGeoPoint(x - 2000, y - 2000), OrvGeoPoint(x + 2000, y + 2000), false),
        0);
    ASSERT_TRUE(draw_.FathomweaveIsVisible());

    ASSERT_TRUE(draw_.DrawMaps(OrvDraw::kDrawLines, false, true));
    // Three line walks in each drawing, but the first takes its depth lines
    // from the community-depth maps, of which none is selected here.
    EXPECT_EQ(drawings_, 5);
    // Outside the coverage the fishing drawing is dimmed to three quarters,
    // as where no chart tile is installed.
    EXPECT_NEAR(ShareOf(kCommunityDepthPass), 0.5, 0.05);
    EXPECT_NEAR(ShareOf(kFishingPassDimmed), 0.5, 0.05);
    EXPECT_EQ(ShareOf(kFishingPassDimmed) + ShareOf(kCommunityDepthPass), 1.0);
    // Both flags are back as they were.
    EXPECT_TRUE(draw_.GetFishingDataFlag());
    EXPECT_TRUE(draw_.FathomweaveIsVisible());
}

TEST_F(FishingTest, ThePaletteImageOfALayerIsMergedToo) {
    OrvDraw indexed(context_, false, true, true, PixelFormat::Indexed8, 1, false);
    indexed.SetFishingDataFlag(true);
    indexed.SetFathomweavesMode(1);
    const double x = cell_.upperRight.x;
    const double y = (cell_.lowerLeft.y + cell_.upperRight.y) / 2;
    ASSERT_GE(
        indexed.SelectMaps(OrvGeoPoint(x - 2000, y - 2000), OrvGeoPoint(x + 2000, y + 2000), false),
        0);
    ASSERT_TRUE(indexed.DrawMaps(OrvDraw::kDrawLines, false, true));
    const Orvane::OrvImage* image = indexed.GetImage(nullptr);
    ASSERT_EQ(image->format, PixelFormat::Indexed8);
    int inside = 0;
    int merge = 0;
    for (int row = 0; row < image->height; ++row) {
        for (int column = 0; column < image->width; ++column) {
            const uint8_t index = image->pixels[row * image->stride + column];
            ASSERT_LT(index, image->palette.size());
            inside += image->palette[index] == Color(kCommunityDepthPass);
            merge += image->palette[index] == Color(OrvDraw::kMaskColor);
        }
    }
    EXPECT_NEAR(static_cast<double>(inside) / (kSide * kSide), 0.5, 0.05);
    EXPECT_EQ(merge, 0);
}

TEST_F(FishingTest, WithoutFishingDataOneDrawingCoversTheView) {
    draw_.SetFathomweavesMode(1);
    const double x = cell_.upperRight.x;
    const double y = (cell_.lowerLeft.y + cell_.upperRight.y) / 2;
    ASSERT_GE(
        draw_.SelectMaps(OrvGeoPoint(x - 2000, y - 2000), OrvGeoPoint(x + 2000, y + 2000), false),
        0);
    context_.SetFishingDataFlag(0);
    ASSERT_TRUE(draw_.DrawMaps(OrvDraw::kDrawLines, false, true));
    EXPECT_EQ(drawings_, 2);  // the depth lines would come from community-depth maps
    // No chart tile is installed anywhere in view: all of it is dimmed.
    EXPECT_EQ(ShareOf(0xFF0000BFu), 1.0);
}

}  // namespace draw_fishing
