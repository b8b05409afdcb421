/*
 * Drives the drawing thread with a fake map manager, a layout without a screen and a drawer that
 * counts its calls and can be held at a gate. In a pass an extent is set while the thread is
 * suspended, then resume has each element looked up in the cache or drawn on one of two lent
 * contexts; swap-in and reports follow on the main queue. That queue moves only when a test runs
 * it, so tests use RunUntil to let reports in and Eventually to wait while the main thread stays
 * out of the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/tests/watched_image.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"

namespace {

// The map manager's side: two tile contexts and a text context, a cache
// version, an optional tile cache, and counts of the reports.
class FakeManager : public OrviDrawingThreadDelegate {
public:
    // Two tile contexts set the limit on drawings at one time. The text context is kept apart so
    // that tests can check that it is never lent for tiles.
    FakeManager() {
        for (int i = 0; i < 2; ++i) {
            tiles.push_back(
                std::make_shared<OrviContext>(256, 256, std::weak_ptr<OrviContextOwner>{}, false));
        }
        text = std::make_shared<OrviContext>(512, 512, std::weak_ptr<OrviContextOwner>{}, false);
    }
    std::vector<std::shared_ptr<OrviContext>> getTileDrawingContextArray() override {
        return tiles;
    }
    std::shared_ptr<OrviContext> getTextDrawingContext() override { return text; }
    void drawDidFinish() override { ++finished; }
    void drawDidAbort() override { ++aborted; }
    std::uint64_t getDBVersion() override { return version.load(); }
    std::shared_ptr<OrviMapTileCache> tileCache() override { return cache; }
    OrviGridSettings gridSettings() override {
        // The grid gets the same version as getDBVersion returns, so raising the one field makes
        // both see a new database.
        OrviGridSettings s;
        s.version = version.load();
        return s;
    }
    void deleteDBTiles() override { afterInstall.push_back("deleteDBTiles"); }
    void emptyZoomCache() override { afterInstall.push_back("emptyZoomCache"); }
    void softReDrawAllTile() override { afterInstall.push_back("softReDrawAllTile"); }

    std::vector<std::shared_ptr<OrviContext>> tiles;
    std::shared_ptr<OrviContext> text;
    std::shared_ptr<OrviMapTileCache> cache;
    std::atomic<std::uint64_t> version{100};
    // Plain integers suffice because the reports arrive through the main queue, on the same thread
    // that reads the counts.
    int finished = 0;
    int aborted = 0;
    std::vector<std::string> afterInstall;
};

class NoLayout : public OrviTileLayout {
public:
    // A fixed scale of 100 mercator units to a point, with y flipped because it grows downwards in
    // the view.
    host::Point nearViewPointForGeoPoint(OrviMercatorPoint p) override {
        return {p.x / 100.0, -p.y / 100.0};
    }
    void addTile(const std::shared_ptr<MapTile>& tile) override { added.insert(tile.get()); }
    // Raw pointers used only for identity: the set does not keep a tile alive, so look up only
    // tiles that something else still holds.
    std::set<const MapTile*> added;
};

class DrawingThreadTest : public testing::Test {
protected:
    void SetUp() override {
        // The ratio is a global that other tests share, so it is saved here and put back in the
        // tear-down. It is set before the thread is created so that no grid is built with another
        // value.
        savedRatio_ = VIEW_SQUARE_RATIO;
        VIEW_SQUARE_RATIO = 2.0f;
        thread_ = OrviDrawingThread::create(&manager_, &layout_);
        // The drawer's stand-in: a 2 x 2 tile, counted, held while the gate
        // is closed.
        gate_.Open();
        thread_->setTileDrawFunction(
            [this](OrviContext& context, const GridElement&,
                   const std::function<bool()>& cancelled) -> host::ImageRef {
                {
                    // The lock covers only the set and is released before the gate; held any
                    // longer, it would keep the second drawing from reaching the gate.
                    std::lock_guard lock(mutex_);
                    drawnOn_.insert(&context);
                }
                ++draws_;
                ++running_;
                // There are only two contexts, so a third drawing at once would mean that one of
                // them was lent twice.
                EXPECT_LE(running_.load(), 2);
                gate_.Wait();
                --running_;
                // Asked only after the gate, so an abort made while the drawing is held is seen
                // here and no image is returned.
                if (cancelled()) return nullptr;
                return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
            });
    }
    void TearDown() override {
        // The order matters. A drawing still held by a failed test must get through the gate
        // before the thread can end, the thread goes before the wait for the cache so that it adds
        // no more work, and the main queue is emptied last, while the manager and layout still
        // exist.
        gate_.Open();
        thread_.reset();
        if (manager_.cache) {
            EXPECT_TRUE(manager_.cache->waitUntilIdle(testsupport::kGenerousWait));
        }
        host::main_queue::runUntilIdle();
        VIEW_SQUARE_RATIO = savedRatio_;
    }
    // Runs the main queue while it waits and returns false when the time is up, so callers must
    // check the result.
    bool RunUntil(const std::function<bool()>& condition) {
        return host::main_queue::runUntil(condition, testsupport::kGenerousWait);
    }
    // Runs the main loop and the drawing thread until both are idle, for
    // reports that must not come.
    void Settle() {
        // Work passes back and forth between the main queue, the drawing thread and the draw
        // queue, so a single look could find all three idle between two hand-overs. Repeated
        // rounds let such chains run out.
        for (int i = 0; i < 20; ++i) {
            host::main_queue::runUntilIdle();
            std::atomic<bool> drained{false};
            thread_->performOnThread([&](OrviDrawingThread&) { drained = true; });
            ASSERT_TRUE(testsupport::Eventually(
                [&] { return drained.load() && thread_->tilesDrawQueue().operationCount() == 0; }));
        }
        host::main_queue::runUntilIdle();
    }
    // After one pass: one finish and no abort, every element of the grid drawn
    // once and done with a tile that has contents.
    std::vector<GridElementRef> ExpectOnePassDrawingEveryElementOnce() {
        EXPECT_EQ(manager_.finished, 1);
        EXPECT_EQ(manager_.aborted, 0);
        const auto elements = thread_->tilesGrid().currentElements();
        EXPECT_FALSE(elements.empty());
        // The draw counter is never reset, so this holds only when the test has made a single
        // pass.
        EXPECT_EQ(draws_.load(), static_cast<int>(elements.size()));
        for (const auto& e : elements) {
            EXPECT_EQ(e->status, kGridDone);
            EXPECT_TRUE(e->tile != nullptr && e->tile->contents() != nullptr);
        }
        return elements;
    }
    void Pass(const OrviMercatorSquare& square) {
        // Waits for one finish more than before, so a test can call this repeatedly. A pass that
        // ends in an abort does not count and runs into the time limit.
        const int before = manager_.finished;
        thread_->suspendForSetNewExtent(square, 0, 0);
        thread_->resume();
        ASSERT_TRUE(RunUntil([&] { return manager_.finished > before; }));
    }

    FakeManager manager_;
    NoLayout layout_;
    std::shared_ptr<OrviDrawingThread> thread_;
    testsupport::Gate gate_;
    std::atomic<int> draws_{0};
    std::atomic<int> running_{0};
    std::mutex mutex_;
    std::set<const OrviContext*> drawnOn_;

private:
    float savedRatio_ = 0;
};

TEST_F(DrawingThreadTest, EmptyGridFinishesAtOnce) {
    // With no extent set the grid has no elements and counts as completed, so resume has nothing
    // to draw but must still report. Settle then gives a second, unwanted report the chance to
    // show.
    EXPECT_TRUE(thread_->tilesGrid().isCompleted());
    thread_->resume();
    ASSERT_TRUE(RunUntil([&] { return manager_.finished == 1; }));
    Settle();
    EXPECT_EQ(manager_.finished, 1);
    EXPECT_EQ(manager_.aborted, 0);
    EXPECT_EQ(draws_.load(), 0);
}

TEST_F(DrawingThreadTest, PassDrawsEveryElementAndReportsOnce) {
    Pass(OrviMercatorSquare{{100000, 100000}, 2 * 10582});
    Settle();
    const auto elements = ExpectOnePassDrawingEveryElementOnce();
    ASSERT_FALSE(elements.empty());
    for (const auto& e : elements) {
        ASSERT_NE(e->tile, nullptr);
        EXPECT_EQ(e->tile->opacity(), 1);
        // The tile carries the version the manager gave during the pass, here its initial 100; a
        // later pass compares against it to find stale tiles.
        EXPECT_EQ(e->tile->version, 100u);
        EXPECT_EQ(e->nextTile, nullptr);
        EXPECT_TRUE(layout_.added.count(e->tile.get()));
    }
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    // Only the map manager's tile contexts drew.
    for (const OrviContext* c : drawnOn_) {
        EXPECT_TRUE(c == manager_.tiles[0].get() || c == manager_.tiles[1].get());
    }
    // A count left above zero would keep a later tiles install waiting.
    EXPECT_EQ(thread_->criticalSectionCounter(), 0);
}

TEST_F(DrawingThreadTest, AFreedContextTakesTheNextTileBeforeTheSwapIn) {
    // The main thread does not run until every tile is drawn: each context
    // goes on to the next element as soon as it is free.
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{100000, 100000}, 2 * 10582}, 0, 0);
    const auto count = static_cast<int>(thread_->tilesGrid().currentElements().size());
    // With more elements than contexts, some context must take a second tile. If that waited for
    // the swap-in, the count would stop at two, since the main queue is not running.
    ASSERT_GT(count, 2);
    thread_->resume();
    // Eventually is used and not RunUntil because it must not run the main queue; that is also why
    // no finish has been counted yet.
    ASSERT_TRUE(testsupport::Eventually([&] { return draws_.load() == count; }));
    EXPECT_EQ(manager_.finished, 0);
    ASSERT_TRUE(RunUntil([&] { return manager_.finished == 1; }));
    Settle();
    ExpectOnePassDrawingEveryElementOnce();
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
}

TEST_F(DrawingThreadTest, AContextDrawsTileAfterTileOnItsOwnThread) {
    // The drawing thread is held once the pass has started: each context
    // goes on from one tile to the next by itself, on the thread it started
    // on, without a trip through the drawing thread or the queue.
    std::map<const OrviContext*, std::set<std::thread::id>> threads;
    // Replaces the fixture's drawer with one that does not wait at the gate, because here the gate
    // holds the drawing thread instead.
    thread_->setTileDrawFunction([&](OrviContext& context, const GridElement&,
                                     const std::function<bool()>&) -> host::ImageRef {
        {
            std::lock_guard lock(mutex_);
            threads[&context].insert(std::this_thread::get_id());
        }
        ++draws_;
        return host::Image::filled(2, 2, host::Color::rgba(0, 0, 1));
    });
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{100000, 100000}, 2 * 10582}, 0, 0);
    const auto count = static_cast<int>(thread_->tilesGrid().currentElements().size());
    ASSERT_GT(count, 4);
    gate_.Close();  // opened again by the tear-down should a check fail
    thread_->resume();
    // Queued behind the work that resume gave the drawing thread, so the pass has begun by the
    // time this blocks it. All further tiles must then be drawn without its help.
    thread_->performOnThread([this](OrviDrawingThread&) { (void)gate_.Wait(); });
    ASSERT_TRUE(testsupport::Eventually([&] { return draws_.load() == count; }));
    gate_.Open();
    ASSERT_TRUE(RunUntil([&] { return manager_.finished == 1; }));
    Settle();
    ExpectOnePassDrawingEveryElementOnce();
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    std::lock_guard lock(mutex_);
    for (const auto& [context, ids] : threads) {
        // One thread id for each context shows that it stayed on the thread it started on, however
        // many tiles it drew.
        EXPECT_EQ(ids.size(), 1u);
    }
}

TEST_F(DrawingThreadTest, ASwapInLetsTheReplacedImageGoOffTheMainThread) {
    // A soft redraw draws every element again over its shown layer: each
    // first image is replaced on the main thread and let go elsewhere.
    const auto firstFrees = std::make_shared<testsupport::ImageFrees>();
    const auto secondFrees = std::make_shared<testsupport::ImageFrees>();
    // The drawer takes whichever counter is current, so switching it between the passes tells the
    // first pass's images from those of the second.
    std::shared_ptr<testsupport::ImageFrees> frees = firstFrees;
    thread_->setTileDrawFunction(
        [&](OrviContext&, const GridElement&, const std::function<bool()>&) -> host::ImageRef {
            ++draws_;
            std::lock_guard lock(mutex_);
            return testsupport::WatchedImage(frees);
        });
    const OrviMercatorSquare square{{100000, 100000}, 2 * 10582};
    Pass(square);
    Settle();
    const int count = draws_.load();
    ASSERT_GT(count, 0);
    {
        std::lock_guard lock(mutex_);
        frees = secondFrees;
    }
    // Without this the second pass over the same square would find its elements done and draw
    // nothing.
    thread_->setSoftRedrawTiles(true);
    Pass(square);
    Settle();
    ASSERT_EQ(draws_.load(), 2 * count);
    // The images are let go on other threads, possibly after the pass has reported, so the total
    // has to be waited for.
    ASSERT_TRUE(testsupport::Eventually([&] { return firstFrees->total() == count; }));
    EXPECT_EQ(firstFrees->onMainThread.load(), 0);
    EXPECT_EQ(secondFrees->total(), 0);  // on screen
}

TEST_F(DrawingThreadTest, SecondPassReadsEveryTileFromTheCache) {
    testsupport::TempDir dir;
    manager_.cache = OrviMapTileCache::create(dir.path().string(), 100, true, nullptr);
    const OrviMercatorSquare square{{-300000, 200000}, 2 * 10582};
    Pass(square);
    const int drawn = draws_.load();
    ASSERT_GT(drawn, 0);
    // Wait for the cache to finish storing; otherwise a look-up in the second pass could miss a
    // tile that is still on its way in, and it would be drawn again.
    ASSERT_TRUE(manager_.cache->waitUntilIdle(testsupport::kGenerousWait));
    // A fresh screen: every element looks its tile up and finds it.
    thread_->suspendAndClearMap();
    Settle();
    Pass(square);
    Settle();
    EXPECT_EQ(draws_.load(), drawn);
    for (const auto& e : thread_->tilesGrid().currentElements()) {
        EXPECT_EQ(e->status, kGridDone);
        ASSERT_NE(e->tile->contents(), nullptr);
        // The width of 2 is that of the drawer's picture, so what came back is the stored tile and
        // not some placeholder.
        EXPECT_EQ(e->tile->contents()->pixelWidth(), 2);
    }
}

// Where no chart covers a tile the drawer draws nothing: each element ends
// with a clear tile kept out of the cache, and the pass finishes, drawing
// every element once; the next pass over the same square draws them again.
// The clear tiles share one picture, which drawing does not copy.
TEST_F(DrawingThreadTest, TilesThatDrawNothingEndClearAndThePassFinishes) {
    testsupport::TempDir dir;
    manager_.cache = OrviMapTileCache::create(dir.path().string(), 100, true, nullptr);
    thread_->setTileDrawFunction(
        [this](OrviContext&, const GridElement&, const std::function<bool()>&) -> host::ImageRef {
            ++draws_;
            return nullptr;
        });
    const OrviMercatorSquare square{{100000, 100000}, 2 * 10582};
    Pass(square);
    Settle();
    const auto elements = ExpectOnePassDrawingEveryElementOnce();
    ASSERT_FALSE(elements.empty());
    for (const auto& e : elements) {
        ASSERT_TRUE(e->tile != nullptr && e->tile->contents() != nullptr);
        const host::ImageRef& contents = e->tile->contents();
        EXPECT_TRUE(contents->pixelAt(0, 0).isClear());
        // Comparing addresses, not values, shows that the tiles share one pixel buffer; the next
        // check shows that the premultiplied form is that same buffer too.
        EXPECT_EQ(&contents->pixels(), &elements.front()->tile->contents()->pixels());
        EXPECT_EQ(contents->premultipliedPixels().get(), &contents->pixels());
    }
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    ASSERT_TRUE(manager_.cache->waitUntilIdle(testsupport::kGenerousWait));
    thread_->suspendAndClearMap();
    Settle();
    Pass(square);
    Settle();
    // Had the clear tiles been stored, the second pass would have found them and the count would
    // have stayed at one draw for each element.
    EXPECT_EQ(draws_.load(), 2 * static_cast<int>(elements.size()));
}

TEST_F(DrawingThreadTest, OperationsAbortedBeforeStartReportOnceAndLendNoContextTwice) {
    testsupport::TempDir dir;
    manager_.cache = OrviMapTileCache::create(dir.path().string(), 100, true, nullptr);
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{0, 0}, 2 * 10582}, 0, 0);
    // Every look-up is queued but none starts.
    manager_.version = 100;
    // A suspended queue still accepts operations but starts none, which makes it certain that the
    // abort below comes before any of them runs.
    thread_->tilesDrawQueue().setSuspended(true);
    thread_->resume();
    // Every element has its look-up queued.
    const std::size_t count = thread_->tilesGrid().currentElements().size();
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return thread_->tilesDrawQueue().operationCount() == count; }));
    thread_->abort();
    thread_->tilesDrawQueue().setSuspended(false);
    // Many operations were cancelled, yet they must add up to a single report.
    ASSERT_TRUE(RunUntil([&] { return manager_.aborted == 1; }));
    Settle();
    EXPECT_EQ(manager_.aborted, 1);
    EXPECT_EQ(manager_.finished, 0);
    EXPECT_EQ(draws_.load(), 0);
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    for (const auto& e : thread_->tilesGrid().currentElements()) {
        // Aborted elements go back to waiting, so a later pass can pick them up again.
        EXPECT_EQ(e->status, kGridWaitingForDraw);
    }
}

TEST_F(DrawingThreadTest, WithTheCacheOffElementsGoStraightToDrawing) {
    testsupport::TempDir dir;
    for (const bool withCache : {false, true}) {
        SCOPED_TRACE(withCache ? "cache off" : "no cache");
        // The third argument switches the cache on or off, so this covers both a cache that is
        // present but off and no cache at all.
        manager_.cache = withCache
                             ? OrviMapTileCache::create(dir.path().string(), 100, false, nullptr)
                             : nullptr;
        // Needed for the second round: the elements finished in the first would otherwise leave
        // nothing to draw for the same square.
        thread_->suspendAndClearMap();
        Settle();
        thread_->suspendForSetNewExtent(OrviMercatorSquare{{0, 0}, 2 * 10582}, 0, 0);
        ASSERT_GT(thread_->tilesGrid().currentElements().size(), 2u);
        thread_->tilesDrawQueue().setSuspended(true);
        thread_->resume();
        std::atomic<bool> drained{false};
        // Runs behind the work that resume queued on the drawing thread, so the operation count is
        // settled once the flag is set.
        thread_->performOnThread([&](OrviDrawingThread&) { drained = true; });
        ASSERT_TRUE(testsupport::Eventually([&] { return drained.load(); }));
        // One drawing a context, and no look-ups.
        EXPECT_EQ(thread_->tilesDrawQueue().operationCount(), 2u);
        thread_->tilesDrawQueue().setSuspended(false);
        ASSERT_TRUE(RunUntil([&] { return thread_->tilesGrid().isCompleted(); }));
        Settle();
    }
}

TEST_F(DrawingThreadTest, AbortWhileDrawingStopsAndReportsOnce) {
    gate_.Close();
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{0, 0}, 2 * 10582}, 0, 0);
    thread_->resume();
    // Both drawings are now held at the gate, so both contexts are lent and the abort is sure to
    // strike in the middle of drawing.
    ASSERT_TRUE(testsupport::Eventually([&] { return running_.load() == 2; }));
    EXPECT_EQ(thread_->getFreeContextCount(), 0);
    thread_->abort();
    gate_.Open();
    ASSERT_TRUE(RunUntil([&] { return manager_.aborted == 1; }));
    Settle();
    EXPECT_EQ(manager_.aborted, 1);
    EXPECT_EQ(manager_.finished, 0);
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    // The next pass draws what the abort left.
    Pass(OrviMercatorSquare{{0, 0}, 2 * 10582});
    EXPECT_TRUE(thread_->tilesGrid().isCompleted());
    EXPECT_EQ(manager_.aborted, 1);
}

TEST_F(DrawingThreadTest, ContextGivenBackTwiceIsLentOnce) {
    auto context = thread_->getContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(thread_->getFreeContextCount(), 1);
    // Giving back a context that is already free, one that is not a tile context, or null must
    // leave the free list as it is. A duplicate there would let two drawings share one context.
    thread_->releaseContext(context);
    thread_->releaseContext(context);
    thread_->releaseContext(manager_.text);
    thread_->releaseContext(nullptr);
    EXPECT_EQ(thread_->getFreeContextCount(), 2);
    auto a = thread_->getContext();
    auto b = thread_->getContext();
    EXPECT_NE(a, b);
    EXPECT_EQ(thread_->getContext(), nullptr);
}

TEST_F(DrawingThreadTest, StaleVersionDrawsAgainWithoutLookUp) {
    const OrviMercatorSquare square{{0, 0}, 2 * 10582};
    Pass(square);
    const int drawn = draws_.load();
    // A new database version makes the finished tiles stale, so the same square is drawn in full
    // again without being cleared first.
    manager_.version = 101;
    Pass(square);
    EXPECT_EQ(draws_.load(), 2 * drawn);
    for (const auto& e : thread_->tilesGrid().currentElements()) {
        EXPECT_EQ(e->tile->version, 101u);
    }
}

TEST_F(DrawingThreadTest, DisabledThreadPutsNothingOnScreen) {
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{0, 0}, 2 * 10582}, 0, 0);
    thread_->setDisabled(true);
    thread_->resume();
    Settle();
    EXPECT_EQ(draws_.load(), 0);
    // Resuming while disabled also drops the grid that the extent had built, so an extent has to
    // be set again after enabling, as Pass does.
    EXPECT_TRUE(thread_->tilesGrid().currentElements().empty());
    thread_->setDisabled(false);
    Pass(OrviMercatorSquare{{0, 0}, 2 * 10582});
    EXPECT_GT(draws_.load(), 0);
}

TEST_F(DrawingThreadTest, InstallWaitsForTheDrawingBetweenLoadAndUnload) {
    // Stands for a drawing that has chart tiles loaded. The install is flagged as pending at once,
    // but the forced unload waits until the matching finish call brings the counter back to zero.
    thread_->drawTileWillStartCriticalSection();
    thread_->disableForTilesInstall(true);
    EXPECT_TRUE(thread_->disableForInstall());
    // While a drawing holds chart tiles the unload keeps waiting.
    for (int i = 0; i < 50; ++i) {
        host::main_queue::runUntilIdle();
        EXPECT_FALSE(thread_->unloadForced());
    }
    // Drawing does not start while the install is pending.
    thread_->suspendForSetNewExtent(OrviMercatorSquare{{0, 0}, 2 * 10582}, 0, 0);
    thread_->resume();
    thread_->drawTileDidFinishCriticalSection();
    ASSERT_TRUE(testsupport::Eventually([&] { return thread_->unloadForced(); }));
    EXPECT_EQ(draws_.load(), 0);

    thread_->disableForTilesInstall(false);
    ASSERT_TRUE(RunUntil([&] { return manager_.afterInstall.size() == 3; }));
    // The order is part of the contract: tiles of the old database must be gone from the store and
    // the zoom cache before the redraw, or it could pick them up again.
    EXPECT_EQ(manager_.afterInstall,
              (std::vector<std::string>{"deleteDBTiles", "emptyZoomCache", "softReDrawAllTile"}));
    EXPECT_FALSE(thread_->disableForInstall());
    EXPECT_FALSE(thread_->unloadForced());
}

TEST(DrawTileOperationTest, FitsTheEnlargedSquareOfTheSameLevel) {
    // This test does not use the fixture, so it has to save and restore the global ratio itself.
    const float saved = VIEW_SQUARE_RATIO;
    VIEW_SQUARE_RATIO = 2.0f;
    OrviDrawTileOperation op(nullptr, nullptr);
    // An operation without an element fits no extent.
    EXPECT_FALSE(op.isValidForExtents(OrviMercatorSquare{{0, 0}, 21164}, 0, 0));
    op.gridElement = std::make_shared<GridElement>(OrviMercatorSquare{{15873, 5291}, 10582}, 0);
    // At ratio 2 the square of side 21164 reaches 21164 from its centre. The element, centred at
    // 15873 with half a side of 5291, ends at 21164, exactly on that edge.
    EXPECT_TRUE(op.isValidForExtents(OrviMercatorSquare{{0, 0}, 21164}, 0, 0));
    // The element was made for level 0, so another value in either of the last two arguments rules
    // it out although the square itself fits.
    EXPECT_FALSE(op.isValidForExtents(OrviMercatorSquare{{0, 0}, 21164}, 3, 0));
    EXPECT_FALSE(op.isValidForExtents(OrviMercatorSquare{{0, 0}, 21164}, 0, 1));
    EXPECT_FALSE(op.isValidForExtents(OrviMercatorSquare{{0, 0}, 2 * 7938}, 0, 0));
    // Less than one tile beyond the square still fits; farther does not.
    EXPECT_TRUE(op.isValidForExtents(OrviMercatorSquare{{-3000, 0}, 21164}, 0, 0));
    EXPECT_FALSE(op.isValidForExtents(OrviMercatorSquare{{-40000, 0}, 21164}, 0, 0));
    VIEW_SQUARE_RATIO = saved;
}

}  // namespace
