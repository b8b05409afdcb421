#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_draw_text_thread.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/api/map/tests/watched_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "host/foundation/host_notification_center.h"
#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_main_queue.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_font.h"
#include "host/text/host_text_layout.h"
#include "host/view/host_layer.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"

namespace {

// The map manager's side of the text path: a text context, two tile
// contexts, a container view and the state the text thread reads and sets.
class TextManager : public OrviDrawingThreadDelegate {
public:
    TextManager() {
        for (int i = 0; i < 2; ++i) {
            tiles.push_back(
                std::make_shared<OrviContext>(256, 256, std::weak_ptr<OrviContextOwner>{}, false));
        }
        text = std::make_shared<OrviContext>(768, 768, std::weak_ptr<OrviContextOwner>{}, false);
        container = std::make_shared<OrviContainerView>();
    }
    std::vector<std::shared_ptr<OrviContext>> getTileDrawingContextArray() override {
        return tiles;
    }
    std::shared_ptr<OrviContext> getTextDrawingContext() override { return text; }
    void drawDidFinish() override { ++finished; }
    void drawDidAbort() override {}
    std::uint64_t getDBVersion() override { return 7; }
    OrviGridSettings gridSettings() override {
        OrviGridSettings s;
        s.version = 7;
        return s;
    }
    std::int32_t applicationMode() override { return appMode.load(); }
    bool isOverZoom() override { return overZoom.load(); }
    void setIsOverZoom(bool on) override { overZoom.store(on); }
    OrviContainerView* containerView() override { return container.get(); }

    std::vector<std::shared_ptr<OrviContext>> tiles;
    std::shared_ptr<OrviContext> text;
    std::shared_ptr<OrviContainerView> container;
    std::atomic<std::int32_t> appMode{0};
    std::atomic<bool> overZoom{false};
    int finished = 0;
};

// Stands in for the chart drawer: records the squares and passes, answers
// the selection and the drawing as told, and can hold a drawing at a gate
// until it is stopped.
class FakeTextDrawer : public OrviTextDrawer {
public:
    bool prepare(OrviContext&, std::int32_t customMapType, std::int32_t applicationMode,
                 bool overZoom, double) override {
        std::lock_guard lock(mutex);
        prepared.push_back({customMapType, applicationMode, overZoom ? 1 : 0});
        return tides.load();
    }
    std::int32_t selectMaps(OrviContext&, const Orvane::OrvGeoPoint& from,
                            const Orvane::OrvGeoPoint&) override {
        std::lock_guard lock(mutex);
        selectedFrom.push_back(from);
        return selection.load();
    }
    bool drawMaps(OrviContext&, std::int32_t passes, bool) override {
        {
            std::lock_guard lock(mutex);
            passesDrawn.push_back(passes);
        }
        // As the chart drawer does, a drawing starts with no stop pending: a
        // stop that came after the previous drawing had ended is not this
        // one's.
        stopped.store(false);
        const int now = ++running;
        maxRunning = std::max(maxRunning.load(), now);
        // Read before the test can see the drawing enter and let go of it.
        const bool holding = hold.load();
        entered.Open();
        if (holding) release.Wait();
        --running;
        return !stopped.exchange(false) && drawResult.load();
    }
    host::ImageRef createImage(OrviContext& context) override {
        ++plainImages;
        if (watching.exchange(false)) {
            // Who still holds the watched picture while this one is made.
            watchedUses = watched.use_count();
            plainMade.Open();
        }
        if (labelled.load()) return Labels(context.width(), context.height());
        if (const auto counted = frees) return testsupport::WatchedImage(counted);
        return host::Image::filled(4, 4, host::Color::rgba(0, 0, 1));
    }
    // What the chart drawer leaves on the text context: a lit buoy's mark
    // and its name on a clear background.
    static host::ImageRef Labels(int width, int height) {
        host::GraphicsContext c({static_cast<double>(width), static_cast<double>(height)});
        const double x = width / 2.0;
        const double y = height / 2.0;
        c.setFillColor(host::Color::rgba8(200, 0, 160));
        c.fillEllipse(host::Rect(x - 6, y - 6, 12, 12));
        host::TextAttributes attrs;
        attrs.font = host::Font::systemFont(14);
        attrs.color = host::Color::rgba8(20, 20, 20);
        host::DrawText(c, host::AttributedString("Fl(2) G 6s  Marta", attrs),
                       host::Rect(x + 10, y - 9, 160, 20));
        return c.makeImage();
    }
    host::ImageRef createImageBlending(OrviContext&, const host::ImageRef& previous,
                                       const host::Rect& rect) override {
        ++blendedImages;
        blendedWith = previous;
        blendRect = rect;
        return host::Image::filled(4, 4, host::Color::rgba(0, 1, 0));
    }
    void stopDrawing(OrviContext&) override {
        stopped.store(true);
        release.Open();
    }

    std::mutex mutex;
    std::vector<std::array<int, 3>> prepared;
    std::vector<Orvane::OrvGeoPoint> selectedFrom;
    std::vector<int> passesDrawn;
    std::atomic<bool> tides{false};
    std::atomic<bool> labelled{false};
    std::atomic<std::int32_t> selection{0};
    std::atomic<bool> drawResult{true};
    std::atomic<bool> hold{false};
    std::atomic<bool> stopped{false};
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};
    std::atomic<int> plainImages{0};
    std::atomic<int> blendedImages{0};
    // Not kept alive by the drawer, so that the tests see who else holds it.
    std::weak_ptr<const host::Image> blendedWith;
    host::Rect blendRect;
    std::atomic<bool> watching{false};
    std::weak_ptr<const host::Image> watched;
    std::atomic<long> watchedUses{-1};
    // When set, every plain picture counts where it is let go.
    std::shared_ptr<testsupport::ImageFrees> frees;
    testsupport::Gate plainMade;
    testsupport::Gate entered;
    testsupport::Gate release;
};

class TextLayerTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        savedView_ = CHART_VIEW_SIDE;
        savedPoi_ = CHART_POI_SIDE;
        savedRatio_ = VIEW_SQUARE_RATIO;
        savedScale_ = DEVICE_SCREEN_SCALE_TEXT;
        CHART_VIEW_SIDE = 512;
        CHART_POI_SIDE = 768;
        VIEW_SQUARE_RATIO = 2.0f;
        DEVICE_SCREEN_SCALE_TEXT = 2.0f;
        manager_ = std::make_unique<TextManager>();
        thread_ = OrviDrawingThread::create(manager_.get(), manager_->container.get());
        thread_->setTileDrawFunction(
            [](OrviContext&, const GridElement&, const std::function<bool()>&) {
                return host::Image::filled(2, 2, host::Color::rgba(1, 1, 1));
            });
        drawer_ = std::make_shared<FakeTextDrawer>();
        thread_->setTextDrawer(drawer_);
    }
    void TearDown() override {
        drawer_->release.Open();
        thread_.reset();
        host::main_queue::runUntilIdle();
        manager_.reset();
        CHART_VIEW_SIDE = savedView_;
        CHART_POI_SIDE = savedPoi_;
        VIEW_SQUARE_RATIO = savedRatio_;
        DEVICE_SCREEN_SCALE_TEXT = savedScale_;
        FacadeTest::TearDown();
    }
    bool RunUntil(const std::function<bool()>& condition) {
        return host::main_queue::runUntil(condition, testsupport::kGenerousWait);
    }
    // A new square, as the map manager hands it over (the container shows it
    // from then on).
    void Move(const OrviMercatorSquare& square) {
        manager_->container->setExtents(square);
        thread_->suspendForSetNewExtent(square, 0, 0);
        thread_->resume();
    }
    // Moves and waits until the text context is free with the square shown
    // or the layer left as it was.
    void Draw(const OrviMercatorSquare& square) {
        const std::uint64_t before = thread_->textDrawingsEnded();
        Move(square);
        ASSERT_TRUE(RunUntil([&] {
            return thread_->textDrawingsEnded() > before && !thread_->isTextContextBusy();
        }));
        host::main_queue::runUntilIdle();
    }
    static OrviMercatorSquare TextSquare(const OrviMercatorSquare& square) {
        return {square.center, square.side * 3 / 2};
    }

    std::unique_ptr<TextManager> manager_;
    std::shared_ptr<OrviDrawingThread> thread_;
    std::shared_ptr<FakeTextDrawer> drawer_;

private:
    std::int32_t savedView_ = 0;
    std::int32_t savedPoi_ = 0;
    float savedRatio_ = 0;
    float savedScale_ = 0;
};

const OrviMercatorSquare kSquare{{1000000, 2000000}, 51200};

TEST_F(TextLayerTest, Creation_LayerOfTheTextContextsSize) {
    const host::Layer& layer = *thread_->textLayer();
    EXPECT_EQ(layer.bounds(), host::Rect(0, 0, 768, 768));
    EXPECT_TRUE(layer.shouldRasterize());
    EXPECT_EQ(layer.contentsScale(), 2.0);
    EXPECT_EQ(layer.rasterizationScale(), 2.0);
    EXPECT_EQ(layer.zPosition(), 0);
    EXPECT_EQ(layer.contents(), nullptr);
    EXPECT_EQ(thread_->textLayerCurrentExtents(), OrviMercatorSquare{});
}

TEST_F(TextLayerTest, Result_ShownAtTheSquaresCentreAboveTheTiles) {
    Draw(kSquare);
    const OrviMercatorSquare text = TextSquare(kSquare);
    EXPECT_EQ(thread_->textLayerCurrentExtents(), text);
    const host::Layer& layer = *thread_->textLayer();
    ASSERT_NE(layer.contents(), nullptr);
    EXPECT_EQ(layer.contents()->pixelAt(0, 0), host::Color::rgba(0, 0, 1));
    EXPECT_EQ(layer.superlayer(), &manager_->container->layer());
    EXPECT_EQ(manager_->container->layer().sublayers().back().get(), &layer);
    EXPECT_EQ(layer.position(), manager_->container->nearViewPointForGeoPoint(kSquare.center));
    // One drawing over the text square: corners half its side from the centre.
    std::lock_guard lock(drawer_->mutex);
    ASSERT_EQ(drawer_->selectedFrom.size(), 1u);
    EXPECT_EQ(drawer_->selectedFrom[0].x, 1000000.0 - text.side / 2);
    EXPECT_EQ(drawer_->selectedFrom[0].y, 2000000.0 - text.side / 2);
    EXPECT_EQ(drawer_->passesDrawn, std::vector<int>{12});
}

TEST_F(TextLayerTest, MapStyleOne_EndsAtOnceWithAnEmptyLayer) {
    Quenmar::setDefaultParameters({{"mapStyle", Quenmar::Value::Integer(1)}});
    Draw(kSquare);
    EXPECT_EQ(thread_->textLayer()->contents(), nullptr);
    EXPECT_EQ(thread_->textLayerCurrentExtents(), TextSquare(kSquare));
    std::lock_guard lock(drawer_->mutex);
    EXPECT_TRUE(drawer_->prepared.empty());
    EXPECT_TRUE(drawer_->selectedFrom.empty());
}

TEST_F(TextLayerTest, Prepare_GetsModeAndOverZoomAndSetsTheSelectionsZoom) {
    manager_->appMode = 2;
    manager_->overZoom = true;
    drawer_->selection = 0;
    Draw(kSquare);
    std::lock_guard lock(drawer_->mutex);
    ASSERT_EQ(drawer_->prepared.size(), 1u);
    EXPECT_EQ(drawer_->prepared[0], (std::array<int, 3>{0, 2, 1}));
    EXPECT_FALSE(manager_->overZoom.load());  // the selection was at the charts' scale
}

// The chart drawer's own road: the chart details of the text pass.
TEST_F(TextLayerTest, ChartDetails_CustomTypeKeepsTwoOverZoomDropsPhotos) {
    struct Case {
        std::int32_t customMapType;
        std::int32_t mode;
        bool overZoom;
        std::vector<std::size_t> cleared;  // positions set to 0
        bool onlyKept;                     // everything but 26 and 30 cleared
    };
    const Case cases[] = {
        {1, 0, false, {}, true},
        {0, 2, true, {47}, false},
        {0, 1, true, {}, false},
        {0, 2, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customMapType * 100 + c.mode * 10 + c.overZoom);
        OrviContext context(8, 8, {}, false);
        ASSERT_TRUE(context.orvDraw_Create(false, false, true, 1.0f, 7, false));
        // The text drawing starts from every advanced detail on.
        const std::vector<std::int32_t> all = context.orvDraw_GetChartDetailsAll();
        ASSERT_GT(all.size(), 47u);
        ASSERT_TRUE(context.orvDraw_SetChartDetails(std::vector<std::int32_t>(all.size(), 0)));
        OrviTextDrawer().prepare(context, c.customMapType, c.mode, c.overZoom, 0);
        const std::vector<std::int32_t> after = context.chartDetailValues();
        ASSERT_EQ(after.size(), all.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            bool cleared = std::find(c.cleared.begin(), c.cleared.end(), i) != c.cleared.end();
            if (c.onlyKept) {
                cleared = i != 26 && i != 30;
            }
            EXPECT_EQ(after[i], cleared ? 0 : all[i]) << i;
        }
    }
    OrviContext bare(8, 8, {}, false);  // no drawer: nothing to read or set
    EXPECT_TRUE(bare.orvDraw_GetChartDetailsAll().empty());
    EXPECT_FALSE(bare.orvDraw_SetChartDetails({1, 1}));
    EXPECT_FALSE(bare.orvDraw_SetChartDetailsAll());
}

TEST_F(TextLayerTest, Passes_SecondDrawingOnlyWithTidesInModeThree) {
    struct Case {
        bool tides;
        std::int32_t mode;
        std::vector<int> passes;
    };
    const Case cases[] = {
        {false, 0, {12}},
        {false, 3, {12}},
        {true, 0, {4}},
        {true, 3, {4, 12}},
    };
    std::int32_t x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        drawer_->tides = c.tides;
        manager_->appMode = c.mode;
        {
            std::lock_guard lock(drawer_->mutex);
            drawer_->passesDrawn.clear();
        }
        x += 1000000;
        Draw(OrviMercatorSquare{{x, 0}, 51200});
        std::lock_guard lock(drawer_->mutex);
        EXPECT_EQ(drawer_->passesDrawn, c.passes);
    }
    // Every tile load of a text drawing was matched by its unload.
    EXPECT_TRUE(RunUntil([&] { return thread_->criticalSectionCounter() == 0; }));
}

TEST_F(TextLayerTest, Failure_CancelFreesTheContextAndKeepsThePreviousImage) {
    Draw(kSquare);
    const host::ImageRef shown = thread_->textLayer()->contents();
    ASSERT_NE(shown, nullptr);
    struct Case {
        std::int32_t selection;
        bool drawn;
    };
    const Case cases[] = {{-1, true}, {0, false}};
    std::int32_t x = 0;
    for (const Case& c : cases) {
        drawer_->selection = c.selection;
        drawer_->drawResult = c.drawn;
        manager_->overZoom = true;
        x += 100;
        Draw(OrviMercatorSquare{{x, 0}, 51200});
        EXPECT_EQ(thread_->textLayer()->contents(), shown);
        EXPECT_EQ(thread_->textLayerCurrentExtents(), TextSquare(kSquare));
        EXPECT_FALSE(thread_->isTextContextBusy());
        if (c.selection < 0) {
            EXPECT_FALSE(manager_->overZoom.load());
        }
    }
}

TEST_F(TextLayerTest, Pan_BlendsThePreviousImageInTheFirstResult) {
    Draw(kSquare);
    const host::ImageRef previous = thread_->textLayer()->contents();
    // The same side, moved by a quarter: the squares meet.
    Draw(OrviMercatorSquare{{kSquare.center.x + 10000, kSquare.center.y}, kSquare.side});
    EXPECT_EQ(drawer_->blendedImages.load(), 1);
    EXPECT_EQ(drawer_->blendedWith.lock(), previous);
    // The text square has 100 m a point: the old picture lies 100 points
    // (200 pixels) west of the new one.
    EXPECT_EQ(drawer_->blendRect, host::Rect(-200, 0, 2 * 768, 2 * 768));
    // The final result is the plain drawing.
    EXPECT_EQ(thread_->textLayer()->contents()->pixelAt(0, 0), host::Color::rgba(0, 0, 1));
    // A zoom (another side) blends nothing.
    Draw(OrviMercatorSquare{kSquare.center, kSquare.side * 2});
    EXPECT_EQ(drawer_->blendedImages.load(), 1);
}

TEST_F(TextLayerTest, AheadOfAPan_BlendsThePreviousImageAtItsPlace) {
    Draw(kSquare);
    const std::uint64_t before = thread_->textDrawingsEnded();
    // The finger is still down: the container still shows kSquare while the
    // labels are drawn 10 km east of it.
    const OrviMercatorSquare ahead{{kSquare.center.x + 10000, kSquare.center.y}, kSquare.side};
    thread_->drawAhead(ahead, 0, 0);
    ASSERT_TRUE(RunUntil(
        [&] { return thread_->textDrawingsEnded() > before && !thread_->isTextContextBusy(); }));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(drawer_->blendedImages.load(), 1);
    EXPECT_EQ(drawer_->blendRect, host::Rect(-200, 0, 2 * 768, 2 * 768));
    EXPECT_EQ(thread_->textLayerCurrentExtents(), TextSquare(ahead));
    // Shown 100 points east of the container's centre.
    EXPECT_EQ(thread_->textLayer()->position(), host::Point(356, 256));
}

TEST_F(TextLayerTest, TheReplacedPictureIsLetGoOffTheMainThread) {
    drawer_->frees = std::make_shared<testsupport::ImageFrees>();
    Draw(kSquare);
    // Another zoom: nothing blends the old picture in, the layer held it last.
    Draw(OrviMercatorSquare{kSquare.center, kSquare.side * 2});
    const auto frees = drawer_->frees;
    drawer_->frees.reset();
    ASSERT_TRUE(testsupport::Eventually([&] { return frees->total() >= 1; }));
    EXPECT_EQ(frees->onMainThread.load(), 0);
}

TEST_F(TextLayerTest, Pan_ThePreviousImageIsLetGoOnceBlendedIn) {
    Draw(kSquare);
    std::weak_ptr<const host::Image> previous = thread_->textLayer()->contents();
    ASSERT_FALSE(previous.expired());
    drawer_->watched = previous;
    drawer_->watching = true;
    const std::uint64_t before = thread_->textDrawingsEnded();
    Move(OrviMercatorSquare{{kSquare.center.x + 10000, kSquare.center.y}, kSquare.side});
    // The main queue has not run yet, so the layer still shows the previous
    // picture; while the final one is made, nothing else may hold it.
    ASSERT_TRUE(drawer_->plainMade.Wait());
    EXPECT_EQ(drawer_->blendedImages.load(), 1);
    EXPECT_EQ(drawer_->watchedUses.load(), 1);
    ASSERT_TRUE(RunUntil(
        [&] { return thread_->textDrawingsEnded() > before && !thread_->isTextContextBusy(); }));
    host::main_queue::runUntilIdle();
    // Once the layer shows the new picture, the old one goes (its release
    // runs off the main thread).
    EXPECT_TRUE(testsupport::Eventually([&] { return previous.expired(); }));
}

TEST_F(TextLayerTest, MovingTwice_SecondThreadStartsAfterTheFirstsCancel) {
    drawer_->hold = true;
    Move(kSquare);
    ASSERT_TRUE(drawer_->entered.Wait());
    const OrviMercatorSquare second{{kSquare.center.x + 5000000, kSquare.center.y}, kSquare.side};
    drawer_->hold = false;
    Move(second);
    ASSERT_TRUE(RunUntil([&] {
        return thread_->textLayerCurrentExtents() == TextSquare(second) &&
               !thread_->isTextContextBusy();
    }));
    EXPECT_EQ(drawer_->maxRunning.load(), 1);
    EXPECT_EQ(thread_->textLayerCurrentExtents(), TextSquare(second));
    std::lock_guard lock(drawer_->mutex);
    ASSERT_EQ(drawer_->selectedFrom.size(), 2u);
    EXPECT_LT(drawer_->selectedFrom[0].x, drawer_->selectedFrom[1].x);
}

TEST_F(TextLayerTest, StaleResult_DroppedWhenTheSquareDiffersByOneMetre) {
    Draw(kSquare);
    const host::ImageRef shown = thread_->textLayer()->contents();
    const OrviMercatorSquare text = TextSquare(kSquare);
    const OrviMercatorSquare stale[] = {
        {{text.center.x + 1, text.center.y}, text.side},
        {{text.center.x, text.center.y - 1}, text.side},
        {text.center, text.side + 1},
    };
    for (const OrviMercatorSquare& s : stale) {
        thread_->setTextLayerResult(host::Image::filled(1, 1, host::Color::redColor()));
        thread_->drawTextDidFinish(s);
        EXPECT_EQ(thread_->textLayer()->contents(), shown);
        EXPECT_EQ(thread_->textLayerContentImage(), nullptr);
        EXPECT_EQ(thread_->textLayerCurrentExtents(), text);
    }
}

TEST_F(TextLayerTest, Clear_EmptiesTheLayerAndDropsTheNextResult) {
    Draw(kSquare);
    thread_->suspendAndClearMap();
    EXPECT_EQ(thread_->textLayer()->contents(), nullptr);
    EXPECT_EQ(thread_->textLayerCurrentExtents(), OrviMercatorSquare{});
    // A result that was on its way is dropped, once.
    const OrviMercatorSquare text = TextSquare(kSquare);
    thread_->setTextLayerResult(host::Image::filled(1, 1, host::Color::redColor()));
    thread_->drawTextDidFinish(text);
    EXPECT_EQ(thread_->textLayer()->contents(), nullptr);
    thread_->setTextLayerResult(host::Image::filled(1, 1, host::Color::redColor()));
    thread_->drawTextDidFinish(text);
    EXPECT_NE(thread_->textLayer()->contents(), nullptr);
}

TEST_F(TextLayerTest, DownloadUpdate_PostedWithTheNextResult) {
    int posted = 0;
    const void* object = nullptr;
    auto token = host::NotificationCenter::defaultCenter().addObserver(
        &posted, "DownloadUpdate", nullptr, [&](const host::Notification& n) {
            ++posted;
            object = n.object;
        });
    thread_->setTriggerDownloadUpdate(true);
    Draw(kSquare);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(object, thread_.get());
    EXPECT_FALSE(thread_->triggerDownloadUpdate());
    host::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(TextLayerRefreshTest, DynamicIcons_AtMostOncePerTenMinutes) {
    // Process-wide: each run starts far beyond every earlier one.
    static std::int64_t base = 4'000'000'000'000;
    base += 1'000'000;
    EXPECT_TRUE(OrviShouldRefreshDynamicIcons(base));
    EXPECT_FALSE(OrviShouldRefreshDynamicIcons(base + 599));
    EXPECT_TRUE(OrviShouldRefreshDynamicIcons(base + 600));
    EXPECT_FALSE(OrviShouldRefreshDynamicIcons(base + 600));
}

// The text layer over the tiles in the map view, rendered with the host
// compositor and compared with the checked-in picture.
TEST_F(TextLayerTest, Render_LabelsAboveTheTilesInTheMapView) {
    drawer_->labelled = true;
    thread_->setTileDrawFunction(
        [](OrviContext&, const GridElement&, const std::function<bool()>&) {
            host::GraphicsContext tile({16, 16}, 1, true);
            tile.setFillColor(host::Color::rgba8(170, 210, 235));
            tile.fillRect(host::Rect(0, 0, 16, 16));
            tile.setFillColor(host::Color::rgba8(120, 160, 200));
            tile.fillRect(host::Rect(0, 0, 16, 1));
            tile.fillRect(host::Rect(0, 0, 1, 16));
            return tile.makeImage();
        });
    const OrviMercatorSquare square{{0, 0}, 2 * 10582};
    manager_->container->setExtents(square);
    auto overlay = std::make_shared<OrviOverlayView>(host::Rect(0, 0, 512, 512));
    auto view = std::make_shared<OrviMapView>(host::Rect(0, 0, 390, 300), manager_->container,
                                              overlay, nullptr);
    const int finished = manager_->finished;
    Draw(square);
    ASSERT_TRUE(RunUntil([&] { return manager_->finished > finished; }));
    host::main_queue::runUntilIdle();
    ASSERT_NE(thread_->textLayer()->contents(), nullptr);
    EXPECT_EQ(manager_->container->layer().sublayers().back(), thread_->textLayer());

    testsupport::ExpectImageMatchesReference(host::RenderView(*view),
                                             "engine/api/map/tests/data/orvi_text_layer.png");
}

}  // namespace
