// Coverage queries: the rectangles, polygons and image of a view's installed
// tiles and the area status of a rectangle against a region subset.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/draw/orv_chart_view.h"
#include "engine/mapdb/image/image.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/region_kml.h"
#include "engine/tiles/tests/tile_fixture.h"
#include "tests/support/temp_dir.h"

using Orvane::DataOrigin;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;
using Orvane::OrvRegionsDataSet;
using Orvane::OrvTile;

namespace coverage_queries_test {

namespace fs = std::filesystem;

constexpr unsigned kRow = 1000;  // T08, about 43.3 N

// Builds the tile key from a grid position, for example row 1000 and column 1200 give (2725000 +
// 1200) * 16 = 43619200. Columns have to stay below 2725, or the key would run into the next row.
// The row is widened before the multiplication, so the product is not formed in the narrower type.
unsigned long Key(unsigned row, unsigned column) {
    return (static_cast<unsigned long>(row) * 2725 + column) * 16;
}

OrvGeoRect CellRect(unsigned row, unsigned column, int grid = OrvTile::kGridT08) {
    OrvGeoRect r;
    OrvTile::ExtentsByTileID(grid, Key(row, column), r.lowerLeft, r.upperRight);
    return r;
}

// A square view (in metres) around the centre, as wide as given.
OrvGeoRect SquareView(const OrvGeoPoint& centre, double widthM) {
    return OrvGeoRect(centre.x - widthM / 2, centre.y - widthM / 2, centre.x + widthM / 2,
                      centre.y + widthM / 2);
}

// The midpoint is taken in projected metres, which is not the middle latitude of the rectangle.
OrvGeoPoint Middle(const OrvGeoRect& r) {
    return OrvGeoPoint((r.lowerLeft.x + r.upperRight.x) / 2, (r.lowerLeft.y + r.upperRight.y) / 2);
}

// Asks a chart view which zoom it picks for the area in a square window. The tests use it to prove
// that a view lies on the intended side of zoom five, so the size passed here must be the size
// given to the loader.
int ZoomOf(const OrvGeoRect& view, int sizePx) {
    Orvane::OrvChartView chartView(sizePx, sizePx, Orvane::OrvChartView::kZoomNormal);
    chartView.SetView(view.lowerLeft, view.upperRight);
    return chartView.GetZoomLevel();
}

class CoverageQueriesTest : public testing::Test {
protected:
    void SetUp() override {
        OrvRegionsDataSet::UninstallAllRegions();
        folder = UNI::String(dir.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, DataOrigin::Installed));
    }
    void TearDown() override {
        // The registered data sets are static state, so the folder is taken out again before its
        // temporary directory goes away with the fixture.
        OrvTile::RemoveDataSet(folder);
        OrvRegionsDataSet::UninstallAllRegions();
    }
    // An empty tile file: coverage rebuilds read names only.
    void Touch(unsigned row, unsigned column, const char* extension = ".qz2") {
        // Tiles lie in a folder named after their row, below the folder of their grid.
        const fs::path rowFolder = dir / "T08" / std::to_string(row);
        fs::create_directories(rowFolder);
        std::ofstream(rowFolder / (OrvTile::NameOfKey("T08", Key(row, column)).cString() +
                                   std::string(extension)))
            .close();
    }
    // A region whose one polygon spans the given metre rectangle, in STANDARD.
    void RegionOver(const OrvGeoRect& r) {
        double s = 0, w = 0, n = 0, e = 0;
        ASSERT_TRUE(r.lowerLeft.ToLatLon(s, w));
        ASSERT_TRUE(r.upperRight.ToLatLon(n, e));
        regionkml::KmlSpec spec;
        spec.code = "G";
        // ToLatLon gives latitude before longitude, while the square is described as west, south,
        // east, north, so the order changes here.
        spec.rings = {regionkml::Square(w, s, e, n)};
        const fs::path file = regions.path() / "G.erpd";
        regionkml::WriteFile(file, regionkml::Kml(spec));
        UNI::String code;
        ASSERT_TRUE(OrvRegionsDataSet::LoadRegion(UNI::String(file.string()), code));
        // Loading and membership are separate steps. The status queries below test against the
        // STANDARD subset, so the region has to be put into it.
        ASSERT_TRUE(OrvRegionsDataSet::AddRegionToSet(code, OrvRegionsDataSet::kStandard));
    }
    // The area from cell `first` to cell `last` of the row, 100 m inside it.
    static OrvGeoRect Area(unsigned first, unsigned last) {
        const OrvGeoRect a = CellRect(kRow, first);
        const OrvGeoRect b = CellRect(kRow, last);
        // The inset keeps the edges off the borders shared with neighbouring cells, so the area
        // meets the named cells and not the ones beside them.
        return OrvGeoRect(a.lowerLeft.x + 100, a.lowerLeft.y + 100, b.upperRight.x - 100,
                          b.upperRight.y - 100);
    }

    testsupport::TempDir dir;
    // The region file is kept apart from the tile folder, so the data set under test holds nothing
    // but tiles.
    testsupport::TempDir regions;
    UNI::String folder;
};

TEST_F(CoverageQueriesTest, ARunOfCellsIsOneRectangleOfItsGridExtentsAboveZoomFive) {
    for (unsigned column = 1200; column <= 1203; ++column) Touch(kRow, column);
    // Columns 1204 and 1205 stay empty, so this tile starts a second run and the query has two
    // rectangles to report.
    Touch(kRow, 1206);
    const OrvGeoRect view = SquareView(CellRect(kRow, 1203).lowerLeft, 120000);
    ASSERT_GT(ZoomOf(view, 512), 5);
    OrvTile loader(512, 512, false);
    std::vector<OrvGeoRect> rects;
    ASSERT_TRUE(loader.GetCoverageRectsList("T08", view.lowerLeft, view.upperRight, rects));
    ASSERT_EQ(rects.size(), 2u);
    // A rectangle covers its whole run of cells. It is built from the grid's corners, which is why
    // files without content are enough at this zoom.
    EXPECT_EQ(rects[0].lowerLeft, CellRect(kRow, 1200).lowerLeft);
    EXPECT_EQ(rects[0].upperRight, CellRect(kRow, 1203).upperRight);
    EXPECT_EQ(rects[1], CellRect(kRow, 1206));

    OrvGeoPoint ll, ur;
    // Extents hands out the same rectangles one at a time: true starts at the first, false moves
    // on to the next, and the call after the last returns false. The calls therefore depend on
    // their order.
    ASSERT_TRUE(loader.Extents("T08", true, ll, ur));
    EXPECT_EQ(ll, rects[0].lowerLeft);
    ASSERT_TRUE(loader.Extents("T08", false, ll, ur));
    EXPECT_EQ(ur, rects[1].upperRight);
    EXPECT_FALSE(loader.Extents("T08", false, ll, ur));

    std::vector<std::vector<OrvGeoPoint>> polygons;
    ASSERT_TRUE(loader.GetCoveragePolygonsList("T08", view.lowerLeft, view.upperRight, polygons));
    ASSERT_EQ(polygons.size(), 2u);
    const OrvGeoRect& r = rects[1];
    // The outline is closed and runs clockwise from the upper left corner, so a rectangle's four
    // corners make five points, the last equal to the first.
    EXPECT_EQ(polygons[1], (std::vector<OrvGeoPoint>{{r.lowerLeft.x, r.upperRight.y},
                                                     r.upperRight,
                                                     {r.upperRight.x, r.lowerLeft.y},
                                                     r.lowerLeft,
                                                     {r.lowerLeft.x, r.upperRight.y}}));
}

TEST_F(CoverageQueriesTest, AtZoomFiveAndBelowCornersComeFromTheTileHeaders) {
    // The two longitudes are chosen to fall into neighbouring cells of one row. The assertions
    // below confirm it, because a gap would give two rectangles.
    const auto first = tilefixture::CellAt(43.4, 40.05, OrvTile::kGridT08);
    const auto second = tilefixture::CellAt(43.4, 40.05 + 0.19, OrvTile::kGridT08);
    ASSERT_EQ(first.row, second.row);
    ASSERT_EQ(first.column + 1, second.column);
    // Real chart files are needed here: at this zoom the corners are read from the headers, which
    // an empty file does not have.
    tilefixture::WriteTile(dir.path(), first);
    tilefixture::WriteTile(dir.path(), second);
    // Centred on the border between the two cells, so that a view of only 4 km still meets both
    // tiles.
    const OrvGeoRect view = SquareView(
        OrvGeoPoint(first.upperRight.x, (first.lowerLeft.y + first.upperRight.y) / 2), 4000);
    ASSERT_LE(ZoomOf(view, 256), 5);
    OrvTile loader(256, 256, false);
    std::vector<OrvGeoRect> rects;
    ASSERT_TRUE(loader.GetCoverageRectsList("T08", view.lowerLeft, view.upperRight, rects));
    ASSERT_EQ(rects.size(), 1u);
    // The chart writer stores whole metres: the header's corners, not the grid's.
    EXPECT_EQ(rects[0].lowerLeft,
              OrvGeoPoint(std::trunc(first.lowerLeft.x), std::trunc(first.lowerLeft.y)));
    EXPECT_EQ(rects[0].upperRight,
              OrvGeoPoint(std::trunc(second.upperRight.x), std::trunc(second.upperRight.y)));
}

TEST_F(CoverageQueriesTest, RefusedViewsAndKinds) {
    OrvTile loader(256, 256, false);
    OrvGeoPoint ll, ur;
    EXPECT_FALSE(loader.Extents("T08", true, ll, ur));
    // One entry is put in beforehand. The size check after the refusals shows that they leave the
    // caller's vector alone, and the final query shows that a success replaces its content.
    std::vector<OrvGeoRect> rects = {OrvGeoRect()};
    OrvGeoPoint south, farSouth;
    south.FromLatLon(-65, 10);
    farSouth.FromLatLon(-70, 9);
    // The corners are in proper order, lower left at 70 S 9 E and upper right at 65 S 10 E, so the
    // refusal is not due to a reversed view.
    EXPECT_FALSE(loader.GetCoverageRectsList("T08", farSouth, south, rects));
    EXPECT_FALSE(loader.GetCoverageRectsList("", farSouth, south, rects));
    const OrvGeoRect view = SquareView(CellRect(kRow, 1203).lowerLeft, 60000);
    EXPECT_FALSE(loader.GetCoverageRectsList("X", view.lowerLeft, view.upperRight, rects));
    EXPECT_EQ(rects.size(), 1u);
    // A view reaching beyond 82.5 N is clamped to it.
    fs::create_directories(dir / "T08");
    OrvGeoPoint north, farNorth;
    north.FromLatLon(80, 10);
    farNorth.FromLatLon(82.9, 12);
    EXPECT_TRUE(loader.GetCoverageRectsList("T08", north, farNorth, rects));
    EXPECT_TRUE(rects.empty());
}

TEST_F(CoverageQueriesTest, CoverageImageIsBlackOnlyWhereTilesAreInstalled) {
    for (unsigned column = 1200; column <= 1203; ++column) Touch(kRow, column);
    OrvTile loader(256, 256, false);
    // Each case states whether covered and free pixels must occur. The 8 km view stays within the
    // run, the 60 km view is centred on the run's end corner and so shows both, and the last one
    // lies 40 rows away from the installed tiles.
    struct Case {
        const char* what;
        OrvGeoRect view;
        bool anyCovered;
        bool anyFree;
    };
    const Case cases[] = {
        {"over the run", SquareView(Middle(CellRect(kRow, 1201)), 8000), true, false},
        {"beside the run", SquareView(CellRect(kRow, 1203).upperRight, 60000), true, true},
        {"far away", SquareView(CellRect(kRow + 40, 1300).upperRight, 60000), false, true},
    };
    for (const Case& c : cases) {
        Velmarsh::Daz::Image::Image image;
        ASSERT_TRUE(loader.DrawCoverageImage("T08", c.view, image, 2)) << c.what;
        // The last argument scales the loader's size: 256 pixels times 2 gives 512.
        ASSERT_EQ(image.width, 512) << c.what;
        ASSERT_EQ(image.height, 512) << c.what;
        ASSERT_EQ(image.palette.size(), 2u);
        EXPECT_EQ(image.palette[1].argb, 0xFF000000u);
        bool covered = false, free = false;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // One byte per pixel holds a palette index. Rows are addressed through the stride,
                // because it may be larger than the width.
                const uint8_t v = image.pixels[y * image.stride + x];
                covered |= v == 1;
                free |= v == 0;
            }
        }
        EXPECT_EQ(covered, c.anyCovered) << c.what;
        EXPECT_EQ(free, c.anyFree) << c.what;
    }
    Velmarsh::Daz::Image::Image untouched;
    EXPECT_FALSE(loader.DrawCoverageImage("", cases[0].view, untouched, 2));
    // A view without any extent is refused, and the image passed in keeps its width of 0.
    EXPECT_FALSE(loader.DrawCoverageImage("T08", OrvGeoRect(5, 5, 5, 5), untouched, 2));
    EXPECT_EQ(untouched.width, 0);
}

TEST_F(CoverageQueriesTest, IsCoverageEmpty) {
    EXPECT_TRUE(OrvTile::IsCoverageEmpty("T08"));
    // The kind follows from the extension and not from the folder: a .ugd file below T08 counts
    // for UGD08 and leaves the T08 coverage empty.
    Touch(kRow, 1200, ".ugd");
    EXPECT_TRUE(OrvTile::IsCoverageEmpty("T08"));
    EXPECT_FALSE(OrvTile::IsCoverageEmpty("UGD08"));
    EXPECT_TRUE(OrvTile::IsCoverageEmpty("S57T08"));  // never examined
}

TEST_F(CoverageQueriesTest, AreaStatus) {
    // Cells 1210..1212 and 1215..1220 installed; a region over the middle of
    // 1211 to the middle of 1216, reaching past the row north and south.
    for (unsigned column : {1210u, 1211u, 1212u, 1215u, 1216u, 1217u, 1218u, 1219u, 1220u}) {
        Touch(kRow, column);
    }
    const OrvGeoRect a = CellRect(kRow, 1211);
    const OrvGeoRect b = CellRect(kRow, 1216);
    // The 5000 m to the north and south take those edges out of play, so that the region's west
    // and east edges alone decide the cases.
    RegionOver(OrvGeoRect((a.lowerLeft.x + a.upperRight.x) / 2, a.lowerLeft.y - 5000,
                          (b.lowerLeft.x + b.upperRight.x) / 2, a.upperRight.y + 5000));
    // The mask adds up bits: 1 for installed tiles, 2 for missing cells inside the subset's
    // regions, 4 for missing cells outside them. For cells 1210 to 1220, columns 1213 and 1214 are
    // missing and the region covers them, which gives 1 | 2 = 3. With the empty subset no region
    // covers that gap, so the same area gives 1 | 4 = 5.
    struct Case {
        const char* what;
        OrvGeoRect area;
        int subset;
        int mask;
    };
    const Case cases[] = {
        // The gap is 1212..1215 with its end cells, wholly inside the region.
        {"gap inside the region", Area(1210, 1220), OrvRegionsDataSet::kStandard, 1 | 2},
        {"all installed", Area(1215, 1220), OrvRegionsDataSet::kStandard, 1},
        {"nothing installed, outside", Area(1230, 1235), OrvRegionsDataSet::kStandard, 4},
        {"gap crossing the region's edge", Area(1205, 1212), OrvRegionsDataSet::kStandard, 1 | 4},
        {"empty subset", Area(1210, 1220), OrvRegionsDataSet::kEmpty, 1 | 4},
        {"installed at the ends only", Area(1212, 1215), OrvRegionsDataSet::kStandard, 1 | 2},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that succeeds without setting the mask is
        // noticed.
        int mask = -1;
        ASSERT_TRUE(OrvTile::Check(Orvane::kTileChartData, "T08", c.area, mask, c.subset))
            << c.what;
        EXPECT_EQ(mask, c.mask) << c.what;
    }
    int mask = -1;
    // The refused calls share one mask, which must still be -1 at the end: a refusal does not
    // touch the output.
    EXPECT_FALSE(OrvTile::Check(Orvane::kTileChartData, "T16", Area(1210, 1220), mask, 2));
    EXPECT_FALSE(OrvTile::Check(Orvane::kTileCommunityDepth, "T08", Area(1210, 1220), mask, 2));
    testsupport::TempDir other;
    UNI::String second(other.path().string());
    // With a second installed data set registered, the same query that succeeded above is refused.
    // The set is removed again because the registry outlives this test.
    ASSERT_TRUE(OrvTile::AddDataSet(second, DataOrigin::Installed));
    EXPECT_FALSE(OrvTile::Check(Orvane::kTileChartData, "T08", Area(1210, 1220), mask, 2));
    OrvTile::RemoveDataSet(second);
    EXPECT_EQ(mask, -1);
}

TEST_F(CoverageQueriesTest, MissingExtentBitsFollowTheRegionTest) {
    RegionOver(OrvGeoRect(
        CellRect(kRow, 1300).lowerLeft.x - 5000, CellRect(kRow, 1300).lowerLeft.y - 5000,
        CellRect(kRow, 1305).upperRight.x + 5000, CellRect(kRow, 1305).upperRight.y + 5000));
    // The region spans columns 1300 to 1305 and 5000 m around them. Columns 1301 to 1304 lie
    // inside and give 2, columns 1303 to 1310 cross the east edge and give 2 | 4 = 6, and 1400 to
    // 1401 lie outside and give 4.
    EXPECT_EQ(OrvTile::CheckMissingExtent(OrvTile::kGridT08, OrvRegionsDataSet::kStandard, kRow,
                                          1301, 1304),
              2);
    EXPECT_EQ(OrvTile::CheckMissingExtent(OrvTile::kGridT08, OrvRegionsDataSet::kStandard, kRow,
                                          1303, 1310),
              6);
    EXPECT_EQ(OrvTile::CheckMissingExtent(OrvTile::kGridT08, OrvRegionsDataSet::kStandard, kRow,
                                          1400, 1401),
              4);
}

}  // namespace coverage_queries_test
