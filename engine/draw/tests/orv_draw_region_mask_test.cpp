// The chart drawer's region masking: a drawing asked to mask by region keeps
// the chart inside the regions of the chosen region subset and dims it
// outside them, as where no chart tile is installed. The seam stands in for
// the charts (each drawing paints the whole frame in one colour); an empty
// installed chart tile makes the view's cell count as covered, so that only
// the region mask can dim it.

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
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/fixture_files.h"
#include "tests/support/temp_dir.h"

namespace draw_region_mask {

namespace fs = std::filesystem;
using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvRegionsDataSet;
using Orvane::OrvTile;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

constexpr unsigned kRow = 1000;  // T08, about 43.3 N
constexpr unsigned kColumn = 1200;
constexpr int kSide = 256;
constexpr double kHalfViewM = 2000;
constexpr uint32_t kChart = 0xFFFF0000u;
constexpr uint32_t kChartDimmed = 0xFFBF0000u;

class RegionMaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = UNI::String(dir_.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder_, Orvane::DataOrigin::Installed));
        drawtest::AddEmptyT08Tile(dir_.path(), kRow, kColumn, ".qz2");
        OrvGeoRect cell;
        ASSERT_TRUE(OrvTile::ExtentsByTileID(OrvTile::kGridT08, drawtest::T08Key(kRow, kColumn),
                                             cell.lowerLeft, cell.upperRight));
        centre_ = OrvGeoPoint((cell.lowerLeft.x + cell.upperRight.x) / 2,
                              (cell.lowerLeft.y + cell.upperRight.y) / 2);

        saved_ = Orvane::DrawInternal::Seam();
        Orvane::DrawInternal::DrawSeam& seam = Orvane::DrawInternal::Seam();
        drawtest::SelectOneChart(seam, kSide);
        seam.drawLayer = [](Orvane::OrvPltk& renderer, MapContext2_tag*, ResourceContext2_tag*,
                            bool first, Orvane::PL_DRAW_FLAGS*, bool) {
            if (first) {
                Orvane::Orv2DEngine* engine = renderer.GetContext();
                engine->ResetClipRect();
                engine->SetColor(kChart);
                engine->FillRectangle(0, 0, kSide, kSide);
            }
            return first ? Orvane::kPltkOk : Orvane::kPltkEndOfLayers;
        };
    }
    void TearDown() override {
        Orvane::DrawInternal::Seam() = saved_;
        OrvRegionsDataSet::UninstallAllRegions();
        OrvTile::RemoveDataSet(folder_);
    }

    // A BASIC region over the box of map metres about the view's centre.
    void Region(const std::string& code, double west, double south, double east, double north) {
        double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
        ASSERT_TRUE(OrvGeoPoint(centre_.x + west, centre_.y + south).ToLatLon(lat0, lon0));
        ASSERT_TRUE(OrvGeoPoint(centre_.x + east, centre_.y + north).ToLatLon(lat1, lon1));
        regionkml::KmlSpec spec;
        spec.code = code;
        spec.rings = {regionkml::Square(lon0, lat0, lon1, lat1)};
        const fs::path path = dir_.path() / (code + ".erpd");
        testsupport::WriteFileText(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
        ASSERT_TRUE(OrvRegionsDataSet::AddRegionToSet(loaded, OrvRegionsDataSet::kBasic));
    }

    void Draw(bool region) {
        ASSERT_GE(
            draw_.SelectMaps(OrvGeoPoint(centre_.x - kHalfViewM, centre_.y - kHalfViewM),
                             OrvGeoPoint(centre_.x + kHalfViewM, centre_.y + kHalfViewM), false),
            0);
        ASSERT_TRUE(draw_.DrawMaps(OrvDraw::kDrawAreas, false, true, region));
    }

    // The share of the pixels of one half of the drawing (or all of it) in
    // the colour.
    enum class Part { kWest, kEast, kAll };
    double ShareOf(uint32_t colour, Part part) {
        const Orvane::OrvImage* image = draw_.GetImage(nullptr);
        const auto packed = static_cast<uint16_t>(Color(colour).Pixel(image->format));
        const int x0 = part == Part::kEast ? image->width / 2 : 0;
        const int x1 = part == Part::kWest ? image->width / 2 : image->width;
        int n = 0;
        for (int y = 0; y < image->height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(image->pixels) + y * image->stride;
            for (int x = x0; x < x1; ++x) n += row[x] == packed;
        }
        return static_cast<double>(n) / ((x1 - x0) * image->height);
    }

    testsupport::TempDir dir_;
    UNI::String folder_;
    OrvGeoPoint centre_;
    Orvane::DrawInternal::DrawSeam saved_;
    OrvContext context_{kSide, kSide};
    OrvDraw draw_{context_, false, true, true, PixelFormat::Rgb565, 1, false};
};

TEST_F(RegionMaskTest, TheChartIsDimmedOutsideTheRegionsOfTheChosenSubset) {
    // A region over the view's east half and beyond.
    Region("EAST", 0, -3 * kHalfViewM, 3 * kHalfViewM, 3 * kHalfViewM);
    ASSERT_TRUE(draw_.SetRegionFilterSubSet(OrvRegionsDataSet::kBasic));
    Draw(true);
    EXPECT_GT(ShareOf(kChart, Part::kEast), 0.97);
    EXPECT_GT(ShareOf(kChartDimmed, Part::kWest), 0.97);
    EXPECT_EQ(ShareOf(kChart, Part::kAll) + ShareOf(kChartDimmed, Part::kAll), 1.0);
}

TEST_F(RegionMaskTest, WhatIsDimmedFollowsTheViewTheSubsetAndTheSwitches) {
    struct Case {
        const char* name;
        bool chooseSubset;
        int subset;
        bool region;
        int boundaryMode;
        bool regionOverView;  // else the region lies far away
        double dimmed;        // share of the drawing
    };
    const Case cases[] = {
        {"no subset chosen", false, 0, true, 1, false, 0.0},
        {"masking not asked for", true, OrvRegionsDataSet::kBasic, false, 1, false, 0.0},
        {"the view inside a region", true, OrvRegionsDataSet::kBasic, true, 1, true, 0.0},
        {"the view outside every region", true, OrvRegionsDataSet::kBasic, true, 1, false, 1.0},
        {"the region in another subset", true, OrvRegionsDataSet::kPremium, true, 1, true, 1.0},
        {"coverage shading off", true, OrvRegionsDataSet::kBasic, true, 0x41, false, 0.0},
    };
    Region("AROUND", -3 * kHalfViewM, -3 * kHalfViewM, 3 * kHalfViewM, 3 * kHalfViewM);
    Region("FAR", 100000, 100000, 110000, 110000);
    // In this order: once chosen, a subset stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvRegionsDataSet::RemoveRegionFromSet(UNI::String("AROUND"), OrvRegionsDataSet::kBasic);
        if (c.regionOverView)
            OrvRegionsDataSet::AddRegionToSet(UNI::String("AROUND"), OrvRegionsDataSet::kBasic);
        draw_.SetMapBoundaryMode(c.boundaryMode);
        if (c.chooseSubset) ASSERT_TRUE(draw_.SetRegionFilterSubSet(c.subset));
        Draw(c.region);
        EXPECT_EQ(ShareOf(kChartDimmed, Part::kAll), c.dimmed);
        EXPECT_EQ(ShareOf(kChart, Part::kAll), 1.0 - c.dimmed);
    }
}

}  // namespace draw_region_mask
