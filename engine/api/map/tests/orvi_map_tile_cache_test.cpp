/*
 * Runs OrviMapTileCache over a temporary directory and looks at the files it leaves. A drawn tile
 * goes in through saveContentOfTile, is written by the saving queue under generation, folder and
 * side, and comes back through createCacheImageForElement, whose image mapTileForElement puts into
 * a tile. Writing is asynchronous, so tests call waitUntilIdle before they inspect the disk. Other
 * tests damage files, let a generation go stale or move the map, and expect no image or no file.
 * The fixture holds the cache, the versions it reported and the global view ratio.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_tiles_grid.h"
#include "engine/api/map/orvi_tile_cache_operation.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// An upper limit for waitUntilIdle, whose result is checked at each use, so that running out of
// time shows up as a failure.
constexpr auto kWait = std::chrono::seconds(30);

// The directory is declared before the cache and so is destroyed after it. TearDown drains the
// writes and the main queue while both still exist, and only then puts back the global ratio.
class TileCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The ratio is a global shared with other tests in the process, so it is saved here and
        // restored in TearDown. At 2, a map extent of 2 * 10582 goes with tiles of side 10582.
        savedRatio_ = VIEW_SQUARE_RATIO;
        VIEW_SQUARE_RATIO = 2.0f;
    }
    void TearDown() override {
        // A test that makes no cache leaves this pointer null.
        if (cache_) {
            EXPECT_TRUE(cache_->waitUntilIdle(kWait));
        }
        host::main_queue::runUntilIdle();
        VIEW_SQUARE_RATIO = savedRatio_;
    }
    // Version 0 makes the cache start a generation of its own, while another number is kept as
    // given. The callback records each version the cache asks to have stored, so the length of
    // stored_ counts the new generations.
    std::shared_ptr<OrviMapTileCache> Make(std::uint64_t version) {
        cache_ = OrviMapTileCache::create(dir_.path().string(), version, true,
                                          [this](std::uint64_t v) { stored_.push_back(v); });
        return cache_;
    }
    // A drawn tile of the element, its pending image a 4 x 4 square of colour.
    static std::shared_ptr<MapTile> Drawn(const GridElement& e, std::uint64_t version,
                                          std::uint8_t red) {
        // Place, side, type, index and satellite flag are copied from the element, so that the
        // file written for the tile is the one later looked up for that element.
        auto tile = MapTile::initEmpty();
        tile->geoOrigin = e.extents.center;
        tile->side = static_cast<float>(e.extents.side);
        tile->type = e.type;
        tile->topdownIndex = e.topdownIndex;
        tile->satelliteEnabled = e.satelliteEnabled;
        tile->version = version;
        // 64 bytes, four for each of 16 pixels, all starting at 255. The loop then sets bytes 0,
        // 4, 8 and so on, so red 200 gives opaque pixels of 200, 255, 255.
        std::vector<std::uint8_t> rgba(4 * 4 * 4, 255);
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
        tile->ts_contents = host::Image::fromRGBA(4, 4, std::move(rgba));
        return tile;
    }
    // The first function supplies a new empty tile on each call and the second receives tiles
    // given back; both record what passes through them.
    OrviMapTileCache::TilePool Pool() {
        return {[this] {
                    taken_.push_back(MapTile::initEmpty());
                    return taken_.back();
                },
                [this](const std::shared_ptr<MapTile>& t) { returned_.push_back(t); }};
    }

    testsupport::TempDir dir_;
    std::shared_ptr<OrviMapTileCache> cache_;
    std::vector<std::uint64_t> stored_;
    std::vector<std::shared_ptr<MapTile>> taken_;
    std::vector<std::shared_ptr<MapTile>> returned_;

private:
    float savedRatio_ = 0;
};

TEST_F(TileCacheTest, FirstStartMakesAGenerationAndRemovesOthers) {
    fs::create_directories(dir_.path() / "12345" / "NOVRL");
    std::ofstream(dir_.path() / "stray.txt") << "x";
    auto cache = Make(0);
    ASSERT_TRUE(cache->waitUntilIdle(kWait));
    ASSERT_EQ(stored_.size(), 1u);
    EXPECT_EQ(stored_[0], cache->getDBVersion());
    EXPECT_EQ(cache->getDBVersionString(), std::to_string(stored_[0]));
    EXPECT_FALSE(fs::exists(dir_.path() / "12345"));
    EXPECT_FALSE(fs::exists(dir_.path() / "stray.txt"));
}

// Starting with version 7 stores nothing. Each of the three calls must then store a strictly
// larger version, however quickly they follow one another, since equal versions would share one
// folder.
TEST_F(TileCacheTest, TwoGenerationsInOneMillisecondDiffer) {
    auto cache = Make(7);
    EXPECT_TRUE(stored_.empty());
    cache->updateDBVersion();
    cache->updateDBVersion();
    cache->deleteDBTiles();
    ASSERT_EQ(stored_.size(), 3u);
    EXPECT_LT(stored_[0], stored_[1]);
    EXPECT_LT(stored_[1], stored_[2]);
    // Switching caching off starts a generation; on does not.
    cache->setEnableMapCaching(false);
    EXPECT_FALSE(cache->enableMapCaching());
    EXPECT_EQ(stored_.size(), 4u);
    cache->setEnableMapCaching(true);
    EXPECT_EQ(stored_.size(), 4u);
}

// Each case has its own folder, so a file from an earlier case cannot satisfy a later one. Type 2
// with index 3 and satellite on is written under TOPDOWN3_OVRL_SAT1, and that folder name is
// repeated in the file name.
TEST_F(TileCacheTest, WrittenTileIsReadBackFromItsFolder) {
    auto cache = Make(1000);
    struct Case {
        std::int32_t type;
        std::uint64_t index;
        bool satellite;
        const char* folder;
    };
    const Case cases[] = {
        {0, 0, false, "NOVRL"},
        {2, 3, true, "TOPDOWN3_OVRL_SAT1"},
        {9, 0, false, "NOVRLS57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        GridElement e(OrviMercatorSquare{{-5291, 15873}, 10582}, c.type);
        e.topdownIndex = c.index;
        e.satelliteEnabled = c.satellite;
        // Nothing is there before the write, so the image read further down must come from this
        // save.
        EXPECT_EQ(cache->createCacheImageForElement(e, 1000), nullptr);
        ASSERT_TRUE(cache->saveContentOfTile(*Drawn(e, 1000, 200)));
        ASSERT_TRUE(cache->waitUntilIdle(kWait));
        const fs::path file = dir_.path() / "1000" / c.folder / "10582" /
                              (std::string("-5291,15873,10582,") + c.folder + ".png");
        EXPECT_TRUE(fs::exists(file));
        const host::ImageRef image = cache->createCacheImageForElement(e, 1000);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pixelWidth(), 4);
        EXPECT_NEAR(image->pixelAt(1, 1).red, 200 / 255.0, 1e-9);

        auto tile = cache->mapTileForElement(e, image, 1000, Pool());
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->geoOrigin, e.extents.center);
        EXPECT_EQ(tile->side, 10582.0f);
        EXPECT_EQ(tile->type, c.type);
        EXPECT_EQ(tile->version, 1000u);
        // The tile holds the very image passed in, not a copy of it.
        EXPECT_EQ(tile->ts_contents, image);
        // Another version reads nothing.
        EXPECT_EQ(cache->createCacheImageForElement(e, 999), nullptr);
    }
    // Without an image no tile is made.
    EXPECT_EQ(cache->mapTileForElement(GridElement({{0, 0}, 32}, 0), nullptr, 1000, Pool()),
              nullptr);
    // No temporaries left beside the tiles.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
        EXPECT_EQ(entry.path().extension() != ".tmp", true) << entry.path();
    }
}

// A tile as the drawer leaves it (premultiplied words, some pixels
// translucent) goes to its file in straight colours and comes back in the
// layout it is drawn from, so that a shown tile is held once.
TEST_F(TileCacheTest, DrawnTileKeepsItsColoursThroughTheFile) {
    auto cache = Make(1000);
    GridElement e(OrviMercatorSquare{{-5291, 15873}, 10582}, 0);
    OrviBitmap32 bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    // Opaque orange, half-transparent red (premultiplied 200 at alpha 128 is
    // 100), fully transparent, opaque blue.
    bitmap.pixels = {0xFFFF8000u, 0x80640000u, 0x00000000u, 0xFF0000FFu};
    const host::ImageRef drawn = OrviImageFromBitmap(bitmap);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    // Equal addresses show that the premultiplied pixels are the image's own storage and not a
    // second, converted buffer.
    EXPECT_EQ(drawn->premultipliedPixels().get(), &drawn->pixels());
    auto tile = Drawn(e, 1000, 0);
    // Replaces the plain square that Drawn made, so its red value of 0 plays no part.
    tile->ts_contents = drawn;
    ASSERT_TRUE(cache->saveContentOfTile(*tile));
    ASSERT_TRUE(cache->waitUntilIdle(kWait));

    const host::ImageRef read = cache->createCacheImageForElement(e, 1000);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pixelLayout(), host::ImagePixelLayout::PremultipliedARGB32);
    EXPECT_EQ(read->premultipliedPixels().get(), &read->pixels());
    // Expected colours are straight, not premultiplied, and the bitmap is read row by row: its
    // third word is the pixel at 0,1.
    const struct {
        int x, y;
        host::Color color;
    } kPixels[] = {{0, 0, host::Color::rgba8(255, 128, 0, 255)},
                   {1, 0, host::Color::rgba8(200, 0, 0, 128)},
                   {0, 1, host::Color::rgba8(0, 0, 0, 0)},
                   {1, 1, host::Color::rgba8(0, 0, 255, 255)}};
    for (const auto& p : kPixels) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        for (const host::ImageRef& image : {drawn, read}) {
            const host::Color c = image->pixelAt(p.x, p.y);
            EXPECT_EQ(c.alpha8(), p.color.alpha8());
            // With alpha 0 the premultiplied colour is zero whatever it was before, so there is no
            // colour left to compare.
            if (p.color.alpha8() == 0) continue;
            // One step is allowed for rounding: 200 at alpha 128 is stored as 100, and 100 * 255 /
            // 128 gives back about 199.
            EXPECT_NEAR(c.red8(), p.color.red8(), 1);
            EXPECT_NEAR(c.green8(), p.color.green8(), 1);
            EXPECT_NEAR(c.blue8(), p.color.blue8(), 1);
        }
    }
}

TEST_F(TileCacheTest, FileThatIsNotAPngIsDrawnAgain) {
    auto cache = Make(1000);
    GridElement e(OrviMercatorSquare{{0, 0}, 332}, 0);
    // The files are placed exactly where the cache looks for this element, so a null result comes
    // from their content and not from a wrong path.
    const fs::path folder = dir_.path() / "1000" / "NOVRL" / "332";
    fs::create_directories(folder);
    std::ofstream(folder / e.fileName(), std::ios::binary) << "\xFF\xD8\xFFnot a tile";
    EXPECT_EQ(cache->createCacheImageForElement(e, 1000), nullptr);
    // This one begins with a full PNG signature, so checking the first bytes is not enough: the
    // decoder has to fail on what follows.
    std::ofstream(folder / e.fileName(), std::ios::binary | std::ios::trunc)
        << "\x89PNG\r\n\x1a\n truncated";
    EXPECT_EQ(cache->createCacheImageForElement(e, 1000), nullptr);
}

// Tile files are not synced: what a power loss can leave of one (nothing, a
// part, its length with the data never written) reads as no tile, and the
// tile is drawn again.
TEST_F(TileCacheTest, TileFileCutShortByAPowerLossIsDrawnAgain) {
    auto cache = Make(1000);
    GridElement e(OrviMercatorSquare{{0, 0}, 332}, 0);
    ASSERT_TRUE(cache->saveContentOfTile(*Drawn(e, 1000, 200)));
    ASSERT_TRUE(cache->waitUntilIdle(kWait));
    // The intact file must be readable first, or the null results below would prove nothing about
    // the cuts.
    ASSERT_NE(cache->createCacheImageForElement(e, 1000), nullptr);
    const fs::path file = dir_.path() / "1000" / "NOVRL" / "332" / e.fileName();
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Ensures that the cuts remove real data. A PNG needs 8 bytes of signature, 25 of header
    // chunk, at least 12 of data chunk and 12 of end chunk, 57 in all.
    ASSERT_GT(whole.size(), 60u);
    std::string zeroed = whole;
    // Keeps the file length and the 8 signature bytes and clears the rest, so neither the size nor
    // the signature gives the damage away.
    std::fill(zeroed.begin() + 8, zeroed.end(), '\0');
    // The end chunk takes 12 bytes: length, type and checksum of 4 each, with no data. Dropping it
    // leaves the image data complete, yet the file must still be refused.
    const struct {
        const char* what;
        std::string bytes;
    } kCuts[] = {
        {"empty", ""},
        {"the signature alone", whole.substr(0, 8)},
        {"half", whole.substr(0, whole.size() / 2)},
        {"without its end chunk", whole.substr(0, whole.size() - 12)},
        {"its length in zeros after the signature", zeroed},
    };
    for (const auto& cut : kCuts) {
        SCOPED_TRACE(cut.what);
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the cache reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << cut.bytes;
        EXPECT_EQ(cache->createCacheImageForElement(e, 1000), nullptr);
    }
}

// Types 6 and 7 are not cached at all, while the chart tile is dropped because its version 999 is
// not the cache's 1000.
TEST_F(TileCacheTest, WeatherTilesAndStaleWritesLeaveNoFile) {
    auto cache = Make(1000);
    GridElement weather(OrviMercatorSquare{{0, 0}, 332}, 6);
    GridElement wind(OrviMercatorSquare{{0, 0}, 332}, 7);
    GridElement chart(OrviMercatorSquare{{0, 0}, 332}, 0);
    cache->saveContentOfTile(*Drawn(weather, 1000, 1));
    cache->saveContentOfTile(*Drawn(wind, 1000, 1));
    // Drawn for a generation that is gone by the time it would be written.
    cache->saveContentOfTile(*Drawn(chart, 999, 1));
    ASSERT_TRUE(cache->waitUntilIdle(kWait));
    // Even the folder of the current generation is missing, because folders appear only when a
    // tile is really written.
    EXPECT_FALSE(fs::exists(dir_.path() / "1000"));
    EXPECT_FALSE(fs::exists(dir_.path() / "999"));

    OrviTileCacheOperation op(*Drawn(weather, 1000, 1), cache);
    EXPECT_EQ(op.tileContents, nullptr);
}

// After one matching call, each further call changes a single argument, so each condition is shown
// to refuse the write by itself.
TEST_F(TileCacheTest, WriteValidityFollowsTheMap) {
    GridElement e(OrviMercatorSquare{{5291, 5291}, 10582}, 2);
    e.topdownIndex = 4;
    // Built without a cache, as the check only compares the tile's own values with the arguments.
    OrviTileCacheOperation op(*Drawn(e, 77, 1), {});
    // The extent covers -10582 to 10582 on both axes, and the tile covers 0 to 10582, so it lies
    // inside. Halved by the view ratio, the side gives 10582, the tile's own side; 2 * 7938 would
    // give 7938 and so another level.
    const OrviMercatorSquare here{{0, 0}, 2 * 10582};
    EXPECT_TRUE(op.validateForExtent(here, 2, 4, 77));
    EXPECT_FALSE(op.validateForExtent(here, 2, 4, 78));
    EXPECT_FALSE(op.validateForExtent(here, 0, 4, 77));
    EXPECT_FALSE(op.validateForExtent(here, 2, 5, 77));
    // Same place, another zoom level.
    EXPECT_FALSE(op.validateForExtent(OrviMercatorSquare{{0, 0}, 2 * 7938}, 2, 4, 77));
    // Far away.
    EXPECT_FALSE(op.validateForExtent(OrviMercatorSquare{{900000, 0}, 2 * 10582}, 2, 4, 77));
}

TEST_F(TileCacheTest, FarPanCancelsQueuedWrites) {
    auto cache = Make(1000);
    cache->savingQueue().setSuspended(true);  // hold the writes in the queue
    // Centres at x 5291, 15873 and 26455: three tiles in a row, which begin at 0 on both axes and
    // run east.
    for (int i = 0; i < 3; ++i) {
        GridElement e(OrviMercatorSquare{{5291 + i * 10582, 5291}, 10582}, 0);
        cache->saveContentOfTile(*Drawn(e, 1000, 9));
    }
    GridElement near(OrviMercatorSquare{{-5291, -5291}, 10582}, 0);
    cache->saveContentOfTile(*Drawn(near, 1000, 9));
    // The map moves to the south-west: only the tile there is still wanted.
    cache->refreshSavingQueueForExtents(OrviMercatorSquare{{-15000, -15000}, 2 * 10582}, 0, 0);
    // The refresh also lets the queue run again; without that the remaining write would never
    // happen.
    EXPECT_FALSE(cache->savingQueue().isSuspended());
    ASSERT_TRUE(cache->waitUntilIdle(kWait));
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
        if (entry.is_regular_file()) written.push_back(entry.path().filename().string());
    }
    // The whole list is compared, so a cancelled tile that still reached the disk would fail the
    // test.
    EXPECT_EQ(written, (std::vector<std::string>{"-5291,-5291,10582,NOVRL.png"}));
}

// Builds paths from a description alone, with no cache involved. Type 9, for example, gives
// /55/NOVRLS57/332/10,-20,332,NOVRLS57.png below the cache directory. Type 2 maps to NOVRL here,
// although the cache writes such a tile under a TOPDOWN folder when it has an index.
TEST(TileDescriptionTest, TopDownTypesAreLookedForUnderTheChartFolder) {
    quenmar_test::Home();
    TileDescription d;
    d.x = 10;
    d.y = -20;
    d.geoTiles = 332;
    d.version = 55;
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "NOVRL"}, {1, "OVRL"},  {2, "NOVRL"}, {3, "NOVRLUGD"}, {4, "OVRLUGD"},  {5, "NOVRL"},
        {6, "NOVRL"}, {7, "NOVRL"}, {8, "DAM"},   {9, "NOVRLS57"}, {10, "OVRLS57"}, {11, "NOVRL"},
    };
    for (const auto& [type, folder] : cases) {
        d.mapType = type;
        EXPECT_EQ(d.filePath(), TileDescription::cacheDirectoryPath() + "/55/" + folder +
                                    "/332/10,-20,332," + folder + ".png")
            << type;
    }
    EXPECT_TRUE(TileDescription::cacheDirectoryPath().ends_with("/TileCache"));
}

}  // namespace
