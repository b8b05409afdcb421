/*
 * Checks how the map grid turns a Mercator square into tiles: which tile side it takes, which
 * places it covers, also across the date line, and where their layers lie. A test sets the
 * extents, moves elements on by status in place of the drawing code, sets extents again and
 * compares what stayed current, went underneath or lost its layer. Element references taken before
 * a change are kept so that identity can be compared afterwards. The last tests cover the pool of
 * spare layers, whose reset depends on the main queue when a layer comes back from another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_tiles_grid.h"
#include "host/runloop/host_main_queue.h"

namespace {

// Puts a Mercator point on a plane of one point per 100 m, north up, and
// records the layers handed to it.
class RecordingLayout : public OrviTileLayout {
public:
    // Dividing by 100.0 keeps fractions, so {50, 50} lands on {0.5, -0.5} and no rounding blurs
    // the layout checks. The minus is there because Mercator y grows to the north and view y grows
    // downwards.
    host::Point nearViewPointForGeoPoint(OrviMercatorPoint point) override {
        return {point.x / 100.0, -point.y / 100.0};
    }
    // Nothing is ever taken out of the list, so its length counts the layers handed over, not
    // those still on screen.
    void addTile(const std::shared_ptr<MapTile>& tile) override { added.push_back(tile); }
    std::vector<std::shared_ptr<MapTile>> added;
};

// The grid reads the screen globals; each test starts from the same ones.
class TilesGridTest : public testing::Test {
protected:
    // The old values are saved before the new ones are written; TearDown puts them back, so a test
    // may change either global freely.
    void SetUp() override {
        savedRatio_ = VIEW_SQUARE_RATIO;
        savedSquare_ = CHART_SQUARE_SIDE;
        VIEW_SQUARE_RATIO = 2.0f;
        CHART_SQUARE_SIDE = 256;
    }
    void TearDown() override {
        // Work still queued has to run while the test's own screen values are in force, so the
        // queue is emptied before they are restored.
        host::main_queue::runUntilIdle();
        VIEW_SQUARE_RATIO = savedRatio_;
        CHART_SQUARE_SIDE = savedSquare_;
    }
    // Stands in for the drawing code by moving the current elements to done. It sets the status
    // alone and gives no layer a picture; a test that needs contents must add them itself.
    static void FinishAll(OrviMapTilesGrid& grid) {
        for (const auto& e : grid.currentElements()) {
            grid.setStatus(kGridDone, e);
        }
    }
    // Keeps the order of the elements, so comparing two results checks the order of the grid as
    // well as its places.
    static std::vector<OrviMercatorPoint> Centres(const std::vector<GridElementRef>& elements) {
        std::vector<OrviMercatorPoint> out;
        for (const auto& e : elements) {
            out.push_back(e->extents.center);
        }
        return out;
    }

    RecordingLayout layout_;
    OrviGridSettings settings_;

private:
    float savedRatio_ = 0;
    std::int32_t savedSquare_ = 0;
};

TEST_F(TilesGridTest, TileSideFollowsTheZoomTableInSinglePrecision) {
    struct Case {
        float side;
        std::int32_t tile;
    };
    // A level starts where the extent side reaches twice its tile side: 84 is 2 x 42, 996 is 2 x
    // 498, 8126840 is 2 x 4063420. Sides under the second level get 32, even 0, and sides past the
    // last level keep the last tile. The pair 8126839 and 8126840 lies below 2^23, where a float
    // still tells whole numbers apart.
    const Case cases[] = {
        {0.0f, 32},
        {64.0f, 32},
        {83.9f, 32},
        {84.0f, 42},
        {127.9f, 42},
        {664.0f, 332},
        {995.9f, 332},
        {996.0f, 498},
        {8126839.0f, 2708946},
        {8126840.0f, 4063420},
        {1e12f, 4063420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(OrviTileSideForExtentSide(c.side), c.tile);
    }
    // The limit is a whole number of tiles: 626196 x 32 = 20038272 and 1893 x 10582 = 20031726. A
    // side of 0 has to give 0, because no division by it is possible.
    EXPECT_EQ(OrviWorldTileLimit(0), 0);
    EXPECT_EQ(OrviWorldTileLimit(32), 20038272);
    EXPECT_EQ(OrviWorldTileLimit(10582), 20031726);
}

TEST_F(TilesGridTest, ElementTypeFromTheDisplaySettings) {
    struct Case {
        std::int64_t custom;
        std::int32_t mapMode;
        std::int32_t overlay;
        std::int32_t type;
    };
    // Custom value 1 wins over the other two settings, while 2 changes nothing. After that map
    // mode 2 gives 9 for any overlay listed here. Otherwise the type is three times the map mode
    // plus 0, 2 or 1 for overlay 0, 1 or 3, so mode 1 with overlay 3 gives 3 + 1 = 4.
    const Case cases[] = {
        {1, 2, 1, 6}, {0, 0, 0, 0}, {0, 1, 0, 3}, {0, 2, 0, 9}, {0, 0, 1, 2}, {0, 1, 1, 5},
        {0, 2, 1, 9}, {0, 0, 3, 1}, {0, 1, 3, 4}, {0, 2, 3, 9}, {2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.custom << "/" << c.mapMode << "/" << c.overlay);
        EXPECT_EQ(OrviGridElementType(c.custom, c.mapMode, c.overlay), c.type);
    }
}

TEST_F(TilesGridTest, CacheFolderAndFileNames) {
    // These types leave the index 7 and the satellite flag out of the name. Numbers without a
    // folder of their own, such as 42, fall back to the folder of type 0.
    const std::pair<std::int32_t, const char*> folders[] = {
        {0, "NOVRL"}, {1, "OVRL"}, {3, "NOVRLUGD"}, {4, "OVRLUGD"},  {6, "NOVRL"},
        {7, "NOVRL"}, {8, "DAM"},  {9, "NOVRLS57"}, {10, "OVRLS57"}, {42, "NOVRL"},
    };
    for (const auto& [type, folder] : folders) {
        EXPECT_EQ(OrviTileTypeFolder(type, 7, true), folder) << type;
    }
    // Types 2 and 5 put the index and the flag into the folder name, so tiles that differ in just
    // one of them never share a cache file.
    EXPECT_EQ(OrviTileTypeFolder(2, 3, true), "TOPDOWN3_OVRL_SAT1");
    EXPECT_EQ(OrviTileTypeFolder(5, 0, false), "TOPDOWN0_OVRLUGD_SAT0");

    // The name is built from centre x, centre y, side and folder, so everything that changes the
    // picture here also changes the file. Coordinates are written with their sign.
    GridElement element(OrviMercatorSquare{{-1200, 3400}, 332}, 2);
    element.topdownIndex = 3;
    element.satelliteEnabled = true;
    EXPECT_EQ(element.fileName(), "-1200,3400,332,TOPDOWN3_OVRL_SAT1.png");
}

TEST_F(TilesGridTest, DateLineStripColumnsByTheirFourTests) {
    // Every combination of B, D, F, H (in that bit order, B highest).
    const char* expected[16] = {
        "",  "",  "w", "w", "",  "",  "w", "w",   // B no
        "e", "e", "",  "e", "e", "e", "w", "ew",  // B yes
    };
    for (int bits = 0; bits < 16; ++bits) {
        const bool b = (bits & 8) != 0;
        const bool d = (bits & 4) != 0;
        const bool f = (bits & 2) != 0;
        const bool h = (bits & 1) != 0;
        const OrviDateLineColumns columns = OrviDateLineColumnsFor(b, d, f, h);
        // East is appended first, which is why the table writes both columns as "ew".
        std::string got;
        if (columns.east) got += "e";
        if (columns.west) got += "w";
        EXPECT_EQ(got, expected[bits]) << "B D F H = " << b << d << f << h;
    }
}

TEST_F(TilesGridTest, SquareInsideOneTileGivesOneElement) {
    VIEW_SQUARE_RATIO = 0.5f;
    OrviMapTilesGrid grid(&layout_);
    // The square runs from 8 to 24 on both axes and so stays inside the tile from 0 to 32. Its
    // side of 16 lies below the first levels of the table, which gives the smallest tile, 32.
    grid.setExtents(OrviMercatorSquare{{16, 16}, 16}, settings_);
    EXPECT_EQ(grid.currentTileSide(), 32);
    const auto elements = grid.currentElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->extents, (OrviMercatorSquare{{16, 16}, 32}));
    // A new element starts with the cache look-up; drawing comes into question later.
    EXPECT_EQ(elements[0]->status, kGridWaitingForCache);
    EXPECT_FALSE(elements[0]->isOnTheDateLine);
}

TEST_F(TilesGridTest, SquareOverATileCornerGivesFourInColumnOrder) {
    VIEW_SQUARE_RATIO = 0.5f;
    OrviMapTilesGrid grid(&layout_);
    // The square runs from 24 to 40, so it crosses the tile edges at x = 32 and y = 32 and meets
    // two columns and two rows.
    grid.setExtents(OrviMercatorSquare{{32, 32}, 16}, settings_);
    // Before the sort by distance: north-west, south-west, north-east, south-east.
    const auto raw = grid.calculateNewTilesGrid(settings_);
    // Columns run from west to east and, within a column, tiles run from north to south.
    EXPECT_EQ(Centres(raw),
              (std::vector<OrviMercatorPoint>{{16, 48}, {16, 16}, {48, 48}, {48, 16}}));
    // All four are equally far, so the sorted grid keeps that order.
    EXPECT_EQ(Centres(grid.currentElements()), Centres(raw));
    // The first tile point is the north-west corner of the first tile, not its centre. The
    // square's own corner {24, 40} moves west to 0 and north to 64.
    EXPECT_EQ(grid.getFirstTilePoint(32.0f), (OrviMercatorPoint{0, 64}));
}

TEST_F(TilesGridTest, NextColumnWrapsAtTheWorldTileLimit) {
    // The limit is 1893 tiles of 10582, and column centres lie half a tile, 5291, off the tile
    // edges.
    const std::int32_t limit = OrviWorldTileLimit(10582);
    EXPECT_EQ(OrviMapTilesGrid::nextXCoordinateForOldXCoordinate(5291, 10582.0f, limit), 15873);
    EXPECT_EQ(OrviMapTilesGrid::nextXCoordinateForOldXCoordinate(-5291, 10582.0f, limit), 5291);
    // One step east of the last regular column would be limit + 5291. Taking off the whole width,
    // 2 x limit, leaves 5291 - limit, the first regular column in the west.
    EXPECT_EQ(OrviMapTilesGrid::nextXCoordinateForOldXCoordinate(limit - 5291, 10582.0f, limit),
              5291 - limit);
}

TEST_F(TilesGridTest, SquareAcrossTheDateLineCoversBothSides) {
    OrviMapTilesGrid grid(&layout_);
    // The square reaches from x = 20027718 to 20048882, past the end of the world in the east, so
    // the rest of it has to be covered by tiles with negative x.
    const OrviMercatorSquare square{{20038300, 0}, 21164};
    grid.setExtents(square, settings_);
    ASSERT_EQ(grid.currentTileSide(), 10582);
    const auto elements = grid.currentElements();
    ASSERT_FALSE(elements.empty());
    bool east = false;
    bool west = false;
    // Holds the centres seen so far. A place reached from both sides of the meridian must not
    // become two elements, and a failed insert would show that.
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    for (const auto& e : elements) {
        EXPECT_TRUE(OrviMercatorSquareIntersectSquare(e->extents, square));
        EXPECT_TRUE(seen.insert({e->extents.center.x, e->extents.center.y}).second);
        east |= e->extents.center.x > 0;
        west |= e->extents.center.x < 0;
    }
    // The checks in the loop would also pass for a grid that stops at the meridian; these two make
    // sure that tiles from both sides were really there.
    EXPECT_TRUE(east);
    EXPECT_TRUE(west);
    // The strips beside the meridian (B, D, F and H all meet the square:
    // both strips) carry the date-line flag; the regular columns do not.
    std::set<std::int32_t> stripColumns;
    for (const auto& e : elements) {
        // The strip columns are the first ones past the limit on either side: 20031726 + 5291 =
        // 20037017, and its mirror image in the west.
        const bool strip = e->extents.center.x == 20037017 || e->extents.center.x == -20037017;
        EXPECT_EQ(e->isOnTheDateLine, strip) << e->extents.center.x;
        if (strip) stripColumns.insert(e->extents.center.x);
    }
    // Comparing the whole set proves that both strips were met, so the flag check above did not
    // run over regular columns alone.
    EXPECT_EQ(stripColumns, (std::set<std::int32_t>{20037017, -20037017}));
}

TEST_F(TilesGridTest, NarrowStripsGetOneColumnEast) {
    // At tile side 250 both strips together (100 m) are narrower than a tile.
    OrviMapTilesGrid grid(&layout_);
    // 80153 tiles of 250 end at 20038250, which leaves 50 m to the meridian on each side. One tile
    // of 250 covers both rests, so a second column would only draw the same ground again.
    grid.setExtents(OrviMercatorSquare{{-20038300, 1000}, 500}, settings_);
    ASSERT_EQ(grid.currentTileSide(), 250);
    std::vector<std::int32_t> strips;
    for (const auto& e : grid.currentElements()) {
        if (e->isOnTheDateLine) strips.push_back(e->extents.center.x);
    }
    // Without this the loop below would pass when no strip column was made at all.
    ASSERT_FALSE(strips.empty());
    for (std::int32_t x : strips) {
        // The column begins at the limit 20038250 and its centre lies 125 further on. That point
        // is beyond the meridian, so the expected value goes through the same normalising as the
        // grid's centres.
        EXPECT_EQ(x, OrviMercatorNormalizeX(20038250 + 125));
    }
}

TEST_F(TilesGridTest, ElementsAreSortedByDistanceAndLaidOutFromTheGuide) {
    OrviMapTilesGrid grid(&layout_);
    // The side is two tiles of 10582, so a tile covers exactly half the square and its layer keeps
    // the plain 256 points, a scale of 1.
    const OrviMercatorSquare square{{100000, 200000}, 2 * 10582};
    grid.setExtents(square, settings_);
    const auto elements = grid.currentElements();
    ASSERT_GE(elements.size(), 4u);
    // Every layer is new and without contents, so the order is by distance.
    for (std::size_t i = 1; i < elements.size(); ++i) {
        EXPECT_LE(elements[i - 1]->distanceFromCenter, elements[i]->distanceFromCenter);
    }
    // Each element brings one layer, and each layer is handed to the layout once.
    EXPECT_EQ(layout_.added.size(), elements.size());
    // Neighbours lie exactly one layer side apart.
    const double w = 256.0 * (10582.0 / (square.side / 2.0));
    // The guide is the element nearest to the centre. The others are expected at whole steps from
    // it, which holds even if the guide itself sits on a fraction of a point.
    const auto& guide = elements.front();
    const host::Point g = guide->tile->position();
    for (const auto& e : elements) {
        // Centres are integers; the divisor 10582.0 keeps the step count a double. Here i counts
        // columns to the east and j rows to the north, which is why j is subtracted in view
        // points.
        const double i = (e->extents.center.x - guide->extents.center.x) / 10582.0;
        const double j = (e->extents.center.y - guide->extents.center.y) / 10582.0;
        EXPECT_DOUBLE_EQ(e->tile->position().x, g.x + i * w);
        EXPECT_DOUBLE_EQ(e->tile->position().y, g.y - j * w);
        EXPECT_DOUBLE_EQ(grid.getScaleFactorForElement(e), 1.0);
        // An element whose picture has not come yet keeps its layer invisible, at the z value an
        // empty layer starts with.
        EXPECT_EQ(e->tile->zPosition(), -2);
        EXPECT_EQ(e->tile->opacity(), 0);
        EXPECT_EQ(e->tile->geoOrigin, e->extents.center);
    }
}

TEST_F(TilesGridTest, ZoomKeepsPromotesAndDropsEarlierLevels) {
    OrviMapTilesGrid grid(&layout_);
    const OrviMercatorPoint centre{1000, 1000};
    grid.setExtents(OrviMercatorSquare{centre, 664}, settings_);
    // Keeping the references lets the test recognise the same elements later, also after the grid
    // has let go of them.
    const auto first = grid.currentElements();
    FinishAll(grid);

    // The same square again keeps every element.
    grid.setExtents(OrviMercatorSquare{centre, 664}, settings_);
    // This compares the references in order, so neither a rebuilt element of equal value nor a new
    // order would pass.
    EXPECT_EQ(grid.currentElements(), first);

    // One level in: the finished tiles that meet the new square go
    // underneath, one z step lower; the others leave the screen.
    const OrviMercatorSquare closer{centre, 500};
    std::set<GridElementRef> under;
    for (const auto& e : first) {
        if (OrviMercatorSquareIntersectSquare(e->extents, closer)) under.insert(e);
    }
    // Both groups must have members, or one half of the checks below would run over nothing.
    ASSERT_FALSE(under.empty());
    ASSERT_LT(under.size(), first.size());
    grid.setExtents(closer, settings_);
    EXPECT_EQ(grid.currentTileSide(), 250);
    auto previous = grid.previousLevelElements();
    // Compared as sets because the order of the earlier level plays no part here.
    EXPECT_EQ(std::set<GridElementRef>(previous.begin(), previous.end()), under);
    for (const auto& p : previous) {
        EXPECT_EQ(p->tile->zPosition(), -3);
        // The old tile of 332 m is now measured against half the new square, 250 m, so its layer
        // grows to 1.328 times its size.
        EXPECT_NEAR(grid.getScaleFactorForElement(p), 332.0 / 250.0, 1e-9);
    }
    for (const auto& e : first) {
        if (!under.count(e)) {
            // An element that leaves the screen gives up its layer, while the element itself lives
            // on through the references held here.
            EXPECT_EQ(e->tile, nullptr);
        }
    }
    // Back out: the earlier level comes back on top without drawing; the
    // places that left are new.
    grid.setExtents(OrviMercatorSquare{centre, 664}, settings_);
    EXPECT_TRUE(grid.previousLevelElements().empty());
    auto current = grid.currentElements();
    EXPECT_EQ(current.size(), first.size());
    for (const auto& e : current) {
        if (under.count(e)) {
            // The status survives the time underneath, and so the picture is used again without a
            // look-up or a drawing.
            EXPECT_EQ(e->status, kGridDone);
            EXPECT_EQ(e->tile->zPosition(), 0);
        } else {
            EXPECT_EQ(e->status, kGridWaitingForCache);
        }
    }
    // The new places must be done too, since unfinished tiles would not go underneath at the next
    // change.
    FinishAll(grid);

    // Far out: the finished tiles go underneath first; at the next square
    // their scale (below 0.2) takes them off the screen.
    grid.setExtents(OrviMercatorSquare{centre, 2 * 3970}, settings_);
    EXPECT_FALSE(grid.previousLevelElements().empty());
    // At this square the scale is 332 / 3970, about 0.08. The first call still moves the level
    // underneath; the limit is applied to it by the following call, so the same square is set
    // twice.
    grid.setExtents(OrviMercatorSquare{centre, 2 * 3970}, settings_);
    EXPECT_TRUE(grid.previousLevelElements().empty());
    for (const auto& e : first) {
        EXPECT_EQ(e->tile, nullptr);
    }
}

// The container of a square: metres per point from the square's side, each
// centre rounded to a whole point, as the container places a layer.
class RoundingLayout : public OrviTileLayout {
public:
    host::Point nearViewPointForGeoPoint(OrviMercatorPoint point) override {
        return {std::round(point.x / metresPerPoint), std::round(-point.y / metresPerPoint)};
    }
    // The tests with this layout read positions from the elements or the grid, so the handed
    // layers need no record.
    void addTile(const std::shared_ptr<MapTile>&) override {}
    std::int32_t shownSide() override { return shown; }
    // A test must set this before it calls setExtents, because the grid asks for view points
    // during that call.
    double metresPerPoint = 1;
    std::int32_t shown = 0;  // the grid's own square
};

TEST_F(TilesGridTest, AnEarlierLevelUnderneathMeetsEdgeToEdge) {
    RoundingLayout layout;
    OrviMapTilesGrid grid(&layout);
    const OrviMercatorPoint centre{123457, 654321};
    const OrviMercatorSquare far{centre, 2 * 10582};
    // 512 points are two chart squares of 256, so one tile of 10582 m fills 256 points here.
    layout.metresPerPoint = far.side / 512.0;
    grid.setExtents(far, settings_);
    FinishAll(grid);
    // A wheel's step in: the earlier level, scaled by 1.36, stays underneath
    // until the new one is drawn.
    const OrviMercatorSquare closer{centre, 15523};
    layout.metresPerPoint = closer.side / 512.0;
    grid.setExtents(closer, settings_);
    // Without a change of level nothing would go underneath, and the checks below would have no
    // subject.
    ASSERT_LT(grid.currentTileSide(), 10582);
    const auto previous = grid.previousLevelElements();
    ASSERT_GE(previous.size(), 4u);
    // All earlier tiles come from one level, so the width of the first one serves for the rest. It
    // is 256 x 10582 / 7761.5, about 349.03 points. Rounding each centre for itself would put
    // neighbours a whole number of points apart and leave seams or overlaps; counting from the
    // guide avoids that.
    const double w = 256.0 * grid.getScaleFactorForElement(previous.front());
    EXPECT_NEAR(w, 256.0 * 10582 / (15523 / 2.0), 1e-9);
    const auto& guide = previous.front();
    const host::Point g = guide->tile->position();
    for (const auto& p : previous) {
        const double i = (p->extents.center.x - guide->extents.center.x) / 10582.0;
        const double j = (p->extents.center.y - guide->extents.center.y) / 10582.0;
        EXPECT_DOUBLE_EQ(p->tile->position().x, g.x + i * w);
        EXPECT_DOUBLE_EQ(p->tile->position().y, g.y - j * w);
    }
}

TEST_F(TilesGridTest, ASquareDrawnAheadOfTheShownOneIsPlacedInTheShownSquaresPoints) {
    RoundingLayout layout;
    OrviMapTilesGrid grid(&layout);
    const OrviMercatorPoint centre{123457, 654321};
    const OrviMercatorSquare shown{centre, 15523};
    layout.metresPerPoint = shown.side / 512.0;
    // Telling the grid which side is on screen separates the square it prepares from the square
    // its points refer to. With 0 it would use its own square for both.
    layout.shown = shown.side;
    grid.setExtents(shown, settings_);
    FinishAll(grid);
    const std::int32_t sideBefore = grid.currentTileSide();
    // Taken before the next setExtents, as the tiles must keep exactly this scale once they lie
    // underneath.
    const double before = grid.getScaleFactorForElement(grid.currentElements().front());
    // A zoom step out about to shrink the shown square: the grid takes the
    // square it ends on while the layout still shows the old one.
    const OrviMercatorSquare ahead{centre, 2 * 15523};
    grid.setExtents(ahead, settings_);
    ASSERT_GT(grid.currentTileSide(), sideBefore);
    // The shown tiles stay underneath, at the size they had.
    const auto previous = grid.previousLevelElements();
    ASSERT_FALSE(previous.empty());
    for (const auto& p : previous) {
        EXPECT_DOUBLE_EQ(grid.getScaleFactorForElement(p), before);
    }
    // The new level's tiles are sized and laid out for the shown square's
    // points: twice the side of a tile of the level below, edge to edge.
    const auto current = grid.currentElements();
    ASSERT_GE(current.size(), 4u);
    // Marking an element done must leave it with its layer, which the loop below relies on.
    for (const auto& e : current) grid.setStatus(kGridDone, e);
    const std::int32_t side = current.front()->extents.side;
    for (const auto& e : current) {
        ASSERT_TRUE(e->tile);
        // The divisor is half the shown side, 7761.5, and not half the side being prepared, 15523.
        // Measured against its own square the same tile would come out half as large and leave
        // gaps on screen.
        EXPECT_NEAR(grid.getScaleFactorForElement(e), side / (shown.side / 2.0), 1e-9);
    }
    const auto& guide = current.front();
    const host::Point g = grid.getPositionForElement(guide);
    const double w = 256.0 * side / (shown.side / 2.0);
    for (const auto& e : current) {
        const double i = (e->extents.center.x - guide->extents.center.x) / double(side);
        const double j = (e->extents.center.y - guide->extents.center.y) / double(side);
        const host::Point at = grid.getPositionForElement(e);
        EXPECT_NEAR(at.x, g.x + i * w, 1e-6);
        EXPECT_NEAR(at.y, g.y - j * w, 1e-6);
    }
}

TEST_F(TilesGridTest, FourFinishedCentralTilesEmptyTheEarlierLevel) {
    OrviMapTilesGrid grid(&layout_);
    const OrviMercatorPoint centre{50000, 50000};
    grid.setExtents(OrviMercatorSquare{centre, 2 * 1324}, settings_);
    FinishAll(grid);
    // Nothing of the new level is done at this point, so the earlier one has to stay and cover the
    // gaps.
    grid.setExtents(OrviMercatorSquare{centre, 2 * 994}, settings_);
    ASSERT_FALSE(grid.previousLevelElements().empty());
    ASSERT_GE(grid.currentElements().size(), 4u);
    FinishAll(grid);
    for (const auto& e : grid.currentElements()) {
        // A done status brings no picture with it, so each layer gets a small one before the grid
        // looks again.
        e->tile->setContents(host::Image::blank(1, 1));
    }
    // The grid decides about the earlier level inside setExtents, so the same square is set once
    // more after the tiles are finished.
    grid.setExtents(OrviMercatorSquare{centre, 2 * 994}, settings_);
    EXPECT_TRUE(grid.previousLevelElements().empty());
}

TEST_F(TilesGridTest, OtherTileTypeReplacesTheLevel) {
    struct Case {
        std::int32_t newType;
        std::uint64_t newIndex;
        bool staysUnder;
    };
    // The old level may stay visible for types 3, 2 and 5 while the index stays the same. The same
    // type 2 with another index clears it, as do the remaining types.
    const Case cases[] = {{3, 0, true},  {2, 0, true},  {5, 0, true},  {2, 1, false},
                          {1, 0, false}, {4, 0, false}, {9, 0, false}, {6, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newType << "/" << c.newIndex);
        OrviMapTilesGrid grid(&layout_);
        // The settings belong to the fixture and would otherwise carry the type of the last case
        // into this one.
        settings_ = OrviGridSettings{};
        const OrviMercatorSquare square{{0, 0}, 664};
        grid.setExtents(square, settings_);
        const auto old = grid.currentElements();
        FinishAll(grid);
        settings_.type = c.newType;
        settings_.topdownIndex = c.newIndex;
        grid.setExtents(square, settings_);
        for (const auto& e : grid.currentElements()) {
            EXPECT_EQ(e->type, c.newType);
            // Place and side are unchanged, yet no element may be taken over, since its picture
            // belongs to the old type.
            EXPECT_EQ(std::count(old.begin(), old.end(), e), 0);
        }
        // The square is the same, so the old tiles all still meet it: either the whole level goes
        // underneath or nothing does.
        EXPECT_EQ(grid.previousLevelElements().size(), c.staysUnder ? old.size() : 0u);
    }
}

TEST_F(TilesGridTest, OlderCacheVersionIsDrawnWithoutLookUp) {
    OrviMapTilesGrid grid(&layout_);
    const OrviMercatorSquare square{{0, 0}, 664};
    settings_.version = 5;
    grid.setExtents(square, settings_);
    FinishAll(grid);
    settings_.version = 6;
    grid.setExtents(square, settings_);
    for (const auto& e : grid.currentElements()) {
        // The finished tiles carry version 5. After the change to 6 a cached picture would be out
        // of date, so the look-up is left out and the element waits for drawing at once.
        EXPECT_EQ(e->status, kGridWaitingForDraw);
    }
    // A soft redraw marks everything for a fresh look-up.
    settings_.version = 5;
    grid.setSoftRedrawTiles(true);
    // Finishing first makes sure that the status checked below was set by the next setExtents and
    // is not left over from before.
    FinishAll(grid);
    grid.setExtents(square, settings_);
    for (const auto& e : grid.currentElements()) {
        EXPECT_EQ(e->status, kGridWaitingForCache);
    }
    // setExtents uses up the request, so one soft redraw does not repeat at each later move.
    EXPECT_FALSE(grid.softRedrawTiles());
}

TEST_F(TilesGridTest, ElementQueriesFollowTheStatus) {
    OrviMapTilesGrid grid(&layout_);
    EXPECT_TRUE(grid.isCompleted());  // empty
    EXPECT_EQ(grid.getElement(), nullptr);
    grid.setExtents(OrviMercatorSquare{{0, 0}, 664}, settings_);
    auto elements = grid.currentElements();
    // The steps below use the elements up to index 2.
    ASSERT_GE(elements.size(), 3u);
    EXPECT_EQ(grid.getElement(), elements[0]);
    for (const auto& e : elements) grid.setStatus(kGridWaitingForDraw, e);
    grid.setStatus(kGridWaitingForCache, elements[2]);
    // The element waiting for the cache comes first although two others stand before it and are
    // nearer to the centre.
    EXPECT_EQ(grid.getElement(), elements[2]);  // look-ups first
    grid.setStatus(kGridDrawing, elements[2]);
    // An element being drawn is no longer offered, so the choice falls on the first one that waits
    // for drawing.
    EXPECT_EQ(grid.getElement(), elements[0]);
    EXPECT_FALSE(grid.isCompleted());

    // The element now has a next layer ready and is reported for refresh, while the one in its
    // look-up, without such a layer, is not.
    elements[2]->nextTile = grid.getReusableTile();
    grid.setStatus(kGridCacheLookUp, elements[1]);
    EXPECT_EQ(grid.getElementsToRefresh(), (std::vector<GridElementRef>{elements[2]}));

    grid.invalidateLSDTilesInRegion(elements[2]->extents);
    EXPECT_EQ(elements[2]->status, kGridWaitingForCache);
    EXPECT_TRUE(grid.isElementValid(elements[0]));
    grid.clear();
    // The list held by the test keeps the element alive, so the grid can still be asked about it
    // after it has let go of it.
    EXPECT_FALSE(grid.isElementValid(elements[0]));
    EXPECT_TRUE(grid.isCompleted());
}

TEST_F(TilesGridTest, PoolKeepsAtMostFiftySpareLayers) {
    OrviMapTilesGrid grid;
    // The pool is filled when the grid is made. The first 50 requests empty it and the other 10
    // get layers made on demand.
    EXPECT_EQ(grid.spareTileCount(), 50u);
    std::vector<std::shared_ptr<MapTile>> taken;
    for (int i = 0; i < 60; ++i) {
        taken.push_back(grid.getReusableTile());
        EXPECT_FALSE(taken.back()->reusable.load());
        EXPECT_TRUE(grid.isTileInUse(taken.back()));
    }
    EXPECT_EQ(grid.spareTileCount(), 0u);
    // All 60 come back, but the pool stops at 50, so a busy moment does not leave it larger for
    // good.
    for (const auto& t : taken) grid.setReusableTile(t);
    EXPECT_EQ(grid.spareTileCount(), 50u);
    EXPECT_FALSE(grid.isTileInUse(taken.front()));
    grid.setReusableTile(nullptr);
    EXPECT_EQ(grid.spareTileCount(), 50u);
}

TEST_F(TilesGridTest, LayerGivenBackElsewhereWaitsForItsReset) {
    OrviMapTilesGrid grid;
    std::vector<std::shared_ptr<MapTile>> all;
    // Taking all 50 leaves the pool empty, so the layer given back below is the only one it could
    // hand out.
    for (int i = 0; i < 50; ++i) all.push_back(grid.getReusableTile());
    auto tile = all.back();
    tile->geoOrigin = {5, 5};
    tile->side = 332;
    tile->setContents(host::Image::blank(1, 1));
    // The layer is given back from another thread, where its reset has to wait for the main queue.
    // The join makes sure the call has ended before the checks read the layer.
    std::thread([&] { grid.setReusableTile(tile); }).join();
    EXPECT_FALSE(tile->reusable.load());
    EXPECT_EQ(tile->side, 332);
    // The only spare layer is not reset yet: the pool makes a new one.
    auto fresh = grid.getReusableTile();
    // Handing out the waiting layer would let the late reset wipe the contents of its new user.
    EXPECT_NE(fresh, tile);
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(tile->reusable.load());
    EXPECT_EQ(tile->side, 0);
    EXPECT_EQ(tile->geoOrigin, kMapTileNowhere);
    EXPECT_EQ(tile->contents(), nullptr);
    // Once reset, the layer is back in circulation and is preferred to making another.
    EXPECT_EQ(grid.getReusableTile(), tile);
}

TEST(MapTileTest, FillContentsMovesThePendingImage) {
    auto tile = MapTile::initEmpty();
    EXPECT_TRUE(tile->reusable.load());
    EXPECT_EQ(tile->zPosition(), -2);
    EXPECT_EQ(tile->geoOrigin, kMapTileNowhere);
    tile->ts_contents = host::Image::blank(2, 2);
    // A second reference is kept because fillContents empties the pending one; without it there
    // would be nothing left to compare with.
    const auto image = tile->ts_contents;
    tile->fillContents();
    EXPECT_EQ(tile->contents(), image);
    EXPECT_EQ(tile->ts_contents, nullptr);
}

}  // namespace
