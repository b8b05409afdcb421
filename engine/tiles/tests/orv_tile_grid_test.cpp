// The tile grid: names, keys, rows and columns, extents and area selection.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/tile_fixture.h"

using Orvane::OrvGeoPoint;
using Orvane::OrvTile;

namespace {

OrvGeoPoint At(double lat, double lon) {
    OrvGeoPoint p;
    EXPECT_TRUE(p.FromLatLon(lat, lon)) << lat << ", " << lon;
    return p;
}

TEST(TileGridTest, Names_OfTheSouthWesternCells) {
    struct Case {
        const char* name;
        unsigned row;
        unsigned column;
        unsigned long key;
    };
    const Case kCases[] = {
        {"T0857SYR", 224, 0, 9766400},
        {"T0857SZ7", 224, 1, 9766416},
        {"T0858NT5", 225, 0, 9810000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvTile::NameOfKey("T08", c.key), c.name);
        unsigned row = 0, column = 0;
        EXPECT_EQ(OrvTile::GetIndexes(c.name, row, column), "T08");
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        UNI::String path;
        ASSERT_TRUE(OrvTile::GetRelativePath(UNI::String(c.name) + ".qz2", path));
        EXPECT_EQ(path, UNI::String("T08/") + std::to_string(c.row).c_str() + "/" + c.name);
    }
    unsigned row = 0, column = 0;
    EXPECT_EQ(OrvTile::GetIndexes("T0857SYR.qz2", row, column), "T08");
    EXPECT_EQ(row, 224u);

    // The cell at -60, -180 is that first cell.
    unsigned long key = 0;
    UNI::String name;
    ASSERT_TRUE(OrvTile::FileNameByBottomLeft(At(-60.0, -180.0), OrvTile::kGridT08, key, name));
    EXPECT_EQ(name, "T0857SYR");
    EXPECT_EQ(key, 9766400u);
}

TEST(TileGridTest, GetIndexes_RefusesWhatIsNoTileName) {
    const char* const kNames[] = {"",         "T08",      "T0857SY",  "T0857sYR", "T0857S-R",
                                  "T0857S/R", "X0857SYR", "T1657SYR", "t0857SYR", "T0857S.R"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        unsigned row = 7, column = 7;
        EXPECT_TRUE(OrvTile::GetIndexes(name, row, column).empty());
        UNI::String path("kept");
        EXPECT_FALSE(OrvTile::GetRelativePath(name, path));
        EXPECT_EQ(path, "kept");
        OrvGeoPoint a, b;
        EXPECT_FALSE(OrvTile::ExtentsByFileNameApprox(name, a, b));
    }
}

// Cells across both grids, the band limits and the 180th meridian: the
// position lies in its cell, the cell's lower-left corner names the cell
// again, and its row counts the bands from -60.
TEST(TileGridTest, Cells_AcrossBothGridsTheLimitsAndTheMeridian) {
    struct Case {
        double lat;
        double lon;
    };
    const Case kCases[] = {
        {-60.0, -180.0}, {-60.0, 0.0},    {-59.95, 179.99},  {0.0, 0.0},      {37.8, -122.4},
        {-33.9, 151.2},  {82.45, 179.95}, {82.49, -179.999}, {65.3, -0.0001}, {10.00005, 20.00005}};
    for (const int grid : {OrvTile::kGridT08, OrvTile::kGridT32}) {
        const double s = grid == 0 ? OrvTile::kCellSizeT08 : OrvTile::kCellSizeT32;
        const unsigned firstRow = grid == 0 ? 224 : 56;
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << "grid " << grid << " at " << c.lat << ", " << c.lon);
            const tilefixture::Cell cell = tilefixture::CellAt(c.lat, c.lon, grid);
            const auto band = static_cast<unsigned>(std::trunc((c.lat + 60.0) / (s - 0.0001)));
            EXPECT_EQ(cell.row, firstRow + band);
            EXPECT_EQ(cell.name.substr(0, 3), grid == 0 ? "T08" : "T32");

            const OrvGeoPoint p = At(c.lat, c.lon);
            EXPECT_LE(cell.lowerLeft.x, p.x + 1.0);
            EXPECT_LE(cell.lowerLeft.y, p.y + 1.0);
            EXPECT_GE(cell.upperRight.x, p.x - 1.0);
            EXPECT_GE(cell.upperRight.y, p.y - 1.0);
            // Square in projected metres.
            EXPECT_NEAR(cell.upperRight.x - cell.lowerLeft.x, cell.upperRight.y - cell.lowerLeft.y,
                        1.0);

            unsigned long key = 0;
            UNI::String name;
            const OrvGeoPoint inset(cell.lowerLeft.x + 50.0, cell.lowerLeft.y + 50.0);
            ASSERT_TRUE(OrvTile::FileNameByBottomLeft(inset, grid, key, name));
            EXPECT_EQ(key, cell.key);
            EXPECT_EQ(name, cell.name.c_str());
            OrvGeoPoint a, b;
            ASSERT_TRUE(OrvTile::ExtentsByFileNameApprox(name, a, b));
            EXPECT_EQ(a, cell.lowerLeft);
            EXPECT_EQ(b, cell.upperRight);
        }
    }
    unsigned long key = 0;
    UNI::String name;
    EXPECT_FALSE(OrvTile::FileNameByBottomLeft(At(0, 0), 2, key, name));
    OrvGeoPoint a, b;
    EXPECT_FALSE(OrvTile::ExtentsByTileID(2, 9766400, a, b));
}

TEST(TileGridTest, Rows_OverlapTheirNeighboursByATenThousandthOfADegree) {
    OrvGeoPoint a1, b1, a2, b2;
    ASSERT_TRUE(OrvTile::ExtentsByTileID(0, 9766400, a1, b1));  // row 224
    ASSERT_TRUE(OrvTile::ExtentsByTileID(0, 9810000, a2, b2));  // row 225
    double south1 = 0, lon = 0, north1 = 0, south2 = 0;
    ASSERT_TRUE(a1.ToLatLon(south1, lon));
    ASSERT_TRUE(b1.ToLatLon(north1, lon));
    ASSERT_TRUE(a2.ToLatLon(south2, lon));
    EXPECT_NEAR(south1, -60.0, 1e-9);
    EXPECT_EQ(OrvTile::kMinTileLatMM, At(-60.0, 0.0).y);
    EXPECT_EQ(OrvTile::kMaxTileLatMM, At(82.5, 0.0).y);
    EXPECT_NEAR(north1 - south1, OrvTile::kCellSizeT08, 1e-9);
    EXPECT_NEAR(north1 - south2, 0.0001, 1e-9);
}

TEST(TileGridTest, SelectByArea_CrossesTheMeridianAndStopsAtTheLimits) {
    OrvTile::KeyMap selection;
    ASSERT_TRUE(OrvTile::SelectByArea(At(0.01, 179.9), At(0.02, -179.9), OrvTile::kCellSizeT08,
                                      selection, 0.0, false));
    const auto has = [&selection](double lat, double lon) {
        return selection.count(tilefixture::CellAt(lat, lon, 0).key) != 0;
    };
    EXPECT_TRUE(has(0.01, 179.95));
    EXPECT_TRUE(has(0.01, -179.95));
    EXPECT_FALSE(has(0.01, 0.0));
    EXPECT_FALSE(has(0.01, 179.5));
    EXPECT_LE(selection.size(), 4u);
    for (const auto& [key, slot] : selection) EXPECT_EQ(slot, -1);

    OrvTile::KeyMap none;
    EXPECT_FALSE(
        OrvTile::SelectByArea(At(-70, 0), At(-61, 1), OrvTile::kCellSizeT08, none, 0.5, false));
    EXPECT_FALSE(
        OrvTile::SelectByArea(At(82.6, 0), At(82.9, 1), OrvTile::kCellSizeT08, none, 0.5, false));
    EXPECT_TRUE(none.empty());
    // Partly beyond a limit: clipped to it.
    ASSERT_TRUE(
        OrvTile::SelectByArea(At(-70, 0), At(-59.99, 0.1), OrvTile::kCellSizeT08, none, 0, false));
    for (const auto& [key, slot] : none) EXPECT_EQ((key >> 4) / 2725, 224u);
    EXPECT_FALSE(OrvTile::SelectByArea(OrvGeoPoint(0, 1e9), OrvGeoPoint(1, 2e9),
                                       OrvTile::kCellSizeT08, none, 0.5, false));
}

TEST(TileGridTest, SelectByArea_MarginTakesTheNearerNeighbours) {
    const tilefixture::Cell cell = tilefixture::CellAt(37.8, -122.4, 0);
    const double w = cell.upperRight.x - cell.lowerLeft.x;
    const double h = cell.upperRight.y - cell.lowerLeft.y;
    const auto keyOf = [](unsigned row, unsigned column) {
        return (static_cast<unsigned long>(row) * 2725 + column) * 16;
    };

    // South-western quarter: the cell and its western neighbour.
    const OrvGeoPoint sw(cell.lowerLeft.x + w * 0.2, cell.lowerLeft.y + h * 0.2);
    OrvTile::KeyMap selection;
    ASSERT_TRUE(OrvTile::SelectByArea(sw, sw, OrvTile::kCellSizeT08, selection, 0.5, false));
    EXPECT_EQ(selection, (OrvTile::KeyMap{{keyOf(cell.row, cell.column - 1), -1},
                                          {keyOf(cell.row, cell.column), -1}}));

    // North-eastern quarter: the cell, its eastern neighbour and both above.
    const OrvGeoPoint ne(cell.lowerLeft.x + w * 0.8, cell.lowerLeft.y + h * 0.8);
    selection.clear();
    ASSERT_TRUE(OrvTile::SelectByArea(ne, ne, OrvTile::kCellSizeT08, selection, 0.5, false));
    ASSERT_EQ(selection.size(), 4u);
    EXPECT_EQ(selection.count(keyOf(cell.row, cell.column)), 1u);
    EXPECT_EQ(selection.count(keyOf(cell.row, cell.column + 1)), 1u);
    EXPECT_EQ(selection.begin()->first, keyOf(cell.row, cell.column));

    // Column 0 has no western neighbour.
    const tilefixture::Cell first = tilefixture::CellAt(0.05, -179.9999, 0);
    const OrvGeoPoint edge(first.lowerLeft.x + 10.0, first.lowerLeft.y + 10.0);
    selection.clear();
    ASSERT_TRUE(OrvTile::SelectByArea(edge, edge, OrvTile::kCellSizeT08, selection, 0.5, false));
    EXPECT_EQ(selection, (OrvTile::KeyMap{{keyOf(first.row, 0), -1}}));

    // First and last column only.
    const tilefixture::Cell east = tilefixture::CellAt(37.8, -121.0, 0);
    selection.clear();
    ASSERT_TRUE(OrvTile::SelectByArea(sw, OrvGeoPoint(east.lowerLeft.x + 10, sw.y),
                                      OrvTile::kCellSizeT08, selection, 0.0, true));
    EXPECT_EQ(selection, (OrvTile::KeyMap{{keyOf(cell.row, cell.column), -1},
                                          {keyOf(cell.row, east.column), -1}}));
}

TEST(TileGridTest, Select_NamesEveryCellOfTheGridInKeyOrder) {
    const tilefixture::Cell cell = tilefixture::CellAt(37.8, -122.4, 1);
    const OrvGeoPoint p(cell.lowerLeft.x + 100, cell.lowerLeft.y + 100);
    std::vector<UNI::String> names;
    ASSERT_TRUE(OrvTile::Select("T32", p, p, names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], cell.name.c_str());
    EXPECT_TRUE(names[0] < names[1] || names[0].size() == 8);
    EXPECT_FALSE(OrvTile::Select("T16", p, p, names));

    std::vector<UNI::String> listed;
    const OrvTile::KeyMap selection{{cell.key, -1}, {cell.key + 16, -1}};
    OrvTile::IndexesToNames("T32", selection, OrvTile::KeyMap{{cell.key, 4}}, true, listed);
    EXPECT_EQ(listed, (std::vector<UNI::String>{OrvTile::NameOfKey("T32", cell.key + 16)}));
    OrvTile::IndexesToNames("T32", selection, OrvTile::KeyMap{{cell.key, 4}}, false, listed);
    EXPECT_EQ(listed.back(), cell.name.c_str());
}

}  // namespace
