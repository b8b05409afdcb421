// The chart on screen, as the app brings it there: the screen globals of a
// phone, the facade configured with a temporary home, the tile coverage
// restored over the demo chart set installed in the embedded-data folder, the
// start with the map hooks, the map view in a window and a centre set over the
// Golden Gate. The drawing runs on the real chart drawer and the pipeline's
// own threads; the main loop is driven until the pass reports its end.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_tiles_grid.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/demo_chart_features.h"
#include "engine/api/map/tests/demo_chart_test.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "host/device/host_device.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_layer.h"
#include "host/window/host_screen.h"
#include "host/window/host_window.h"
#include "tests/support/fixture_files.h"
#include "tests/support/generous_wait.h"
#include "tests/support/host_reference_image.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kReference = "engine/api/map/tests/data/orvi_map_end_to_end.png";
// The chart drawer's own raster engine draws the picture, the same on every
// machine: a few pixels may differ, not a buoy's symbol.
constexpr int kChannelTolerance = 8;
constexpr std::ptrdiff_t kDifferingPixels = 40;

int OpaquePixels(const host::Image& image) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y).alpha8() > 0) ++count;
        }
    }
    return count;
}

// Whether the window shows ink (a dark pixel: digits and names are drawn in
// black) within `halfWidth` x `halfHeight` pixels of a point.
bool InkNear(const host::Image& image, host::Point at, int halfWidth, int halfHeight) {
    const int cx = static_cast<int>(std::lround(at.x));
    const int cy = static_cast<int>(std::lround(at.y));
    for (int y = std::max(0, cy - halfHeight);
         y <= std::min(image.pixelHeight() - 1, cy + halfHeight); ++y) {
        for (int x = std::max(0, cx - halfWidth);
             x <= std::min(image.pixelWidth() - 1, cx + halfWidth); ++x) {
            const host::Color c = image.pixelAt(x, y);
            if (c.red8() < 70 && c.green8() < 70 && c.blue8() < 70) return true;
        }
    }
    return false;
}

// The share of a straight line of pixels (a column at `x`, or a row at `y`
// when `column` is false) lighter in every channel than the pixels two
// either side: the background showing between two tiles.
double SeamShare(const host::Image& image, int at, bool column) {
    const int length = column ? image.pixelHeight() : image.pixelWidth();
    const int across = column ? image.pixelWidth() : image.pixelHeight();
    if (at < 2 || at + 2 >= across) return 0;
    int lighter = 0;
    for (int i = 0; i < length; ++i) {
        const auto px = [&](int offset) {
            return column ? image.pixelAt(at + offset, i) : image.pixelAt(i, at + offset);
        };
        const host::Color a = px(-2), b = px(0), c = px(2);
        const auto more = [](int v, int w) { return v > w + 4; };
        if (more(b.red8(), a.red8()) && more(b.red8(), c.red8()) && more(b.green8(), a.green8()) &&
            more(b.green8(), c.green8()) && more(b.blue8(), a.blue8()) &&
            more(b.blue8(), c.blue8())) {
            ++lighter;
        }
    }
    return static_cast<double>(lighter) / length;
}

// Mercator metres of a latitude and longitude.
OrviMercatorPoint Mercator(double lat, double lon) {
    Orvane::OrvGeoPoint point;
    point.FromLatLon(lat, lon);
    return {static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y)};
}

class MapEndToEndTest : public quenmar_test::DemoChartTest {
protected:
    MapEndToEndTest() : DemoChartTest(3) {}

    void TearDown() override {
        window_.reset();
        if (manager_) ReleaseManager(*manager_);
        manager_.reset();
        DemoChartTest::TearDown();
    }

    // What Brisel's start does, in its order, with caching at its default.
    void StartLikeTheApp() {
        Quenmar::setDefaultParameters({});
        Quenmar::configure(R"({"platform":"ios","server_url":"https://127.0.0.1:9/"})");
        ASSERT_TRUE(Quenmar::restoreTileCoverageWithPath(charts_ + "/"));
        OrviRegisterMapHooks();
        Quenmar::start();
        ASSERT_TRUE(Quenmar::isStarted());
        manager_ = Quenmar::getMapManagerIstance();
        ASSERT_TRUE(manager_);
        manager_->setDelegate(&passes_);
        // The chart drawer's own road, counted.
        manager_->drawingThread()->setTileDrawFunction(
            [this](OrviContext& context, const GridElement& element,
                   const std::function<bool()>& cancelled) {
                ++drawings_;
                return OrviDrawTileOnContext(context, element, cancelled);
            });
    }

    // The chart screen's window with the map view. Moving the view into it
    // draws the current square again, so passes started before it may
    // report an abort; their finish never comes.
    void ShowMapView() {
        window_ = std::make_shared<host::Window>(host::Screen::main().bounds());
        window_->addSubview(manager_->mapView());
        window_->makeKeyAndVisible();
    }

    // Runs the main loop until the pass has ended and its labels are shown.
    void RunPass(int finishedBefore, std::uint64_t textBefore) {
        const std::shared_ptr<OrviDrawingThread>& thread = manager_->drawingThread();
        ASSERT_TRUE(host::main_queue::runUntil(
            [&] {
                return passes_.finished.load() > finishedBefore &&
                       thread->textDrawingsEnded() > textBefore && !thread->isTextContextBusy();
            },
            testsupport::kGenerousWait))
            << "finished " << passes_.finished.load() << ", aborted " << passes_.aborted.load();
        host::main_queue::runUntilIdle();
    }

    // The grid elements whose square meets the map view's frame.
    std::vector<GridElementRef> ElementsOnScreen() {
        std::vector<GridElementRef> out;
        const host::Rect screen = manager_->mapView()->bounds();
        for (const GridElementRef& e : manager_->drawingThread()->tilesGrid().currentElements()) {
            if (!e->tile) {
                out.push_back(e);  // on screen or not, a tile without a layer is a fault
                continue;
            }
            const host::Rect frame =
                e->tile->convertRect(e->tile->bounds(), &manager_->mapView()->layer());
            if (frame.intersects(screen)) out.push_back(e);
        }
        return out;
    }

    void ExpectEveryTileOnScreenDrawn() {
        const std::vector<GridElementRef> elements = ElementsOnScreen();
        ASSERT_FALSE(elements.empty());
        const host::Layer& container = manager_->containerView()->layer();
        for (const GridElementRef& e : elements) {
            SCOPED_TRACE(e->fileName());
            EXPECT_EQ(e->status, kGridDone);
            ASSERT_TRUE(e->tile);
            EXPECT_TRUE(e->tile->contents());
            EXPECT_EQ(e->tile->superlayer(), &container);
        }
    }

    host::ImageRef RenderWindow() {
        // Tiles and labels are drawn at one pixel a point with the default
        // parameters, so the window is compared at that scale.
        host::RenderOptions options;
        options.scale = 1;
        return host::RenderView(*window_, options);
    }

    host::ScopedVirtualClock clock_;
    std::shared_ptr<OrviMapManager> manager_;
    std::shared_ptr<host::Window> window_;
    quenmar_test::DrawCounter passes_;
    std::atomic<int> drawings_{0};
};

TEST_F(MapEndToEndTest, ThePhoneShowsTheDemoChartAndTheSecondPassComesFromTheCache) {
    ASSERT_NO_FATAL_FAILURE(StartLikeTheApp());
    EXPECT_EQ(DEVICE_SCREEN_SCALE, 1.0f);  // retina areas off by default
    // The zoom and centre the app's start hands over, then the chart screen.
    manager_->setMetersPerUnits(8);
    manager_->mapViewNeedToSetGeoCenter(Mercator(37.815, -122.48));
    ShowMapView();
    ASSERT_NO_FATAL_FAILURE(RunPass(0, 0));

    EXPECT_TRUE(manager_->drawingThread()->tilesGrid().isCompleted());
    EXPECT_EQ(passes_.finished.load(), 1);
    EXPECT_GT(drawings_.load(), 0);
    ExpectEveryTileOnScreenDrawn();

    // The labels: one layer in the container, above every tile.
    const std::shared_ptr<host::Layer>& text = manager_->drawingThread()->textLayer();
    const host::Layer& container = manager_->containerView()->layer();
    ASSERT_EQ(text->superlayer(), &container);
    ASSERT_TRUE(text->contents());
    EXPECT_GT(OpaquePixels(*text->contents()), 0) << "no buoy, light or label on the text layer";
    const auto& sublayers = container.sublayers();
    std::size_t textIndex = sublayers.size();
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        if (sublayers[i] == text) textIndex = i;
    }
    for (const GridElementRef& e : ElementsOnScreen()) {
        ASSERT_TRUE(e->tile);
        EXPECT_LT(e->tile->zPosition(), text->zPosition());
        for (std::size_t i = 0; i < sublayers.size(); ++i) {
            if (sublayers[i] == e->tile) {
                EXPECT_LT(i, textIndex);
            }
        }
    }

    const host::ImageRef first = RenderWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelWidth(), 390);
    EXPECT_EQ(first->pixelHeight(), 844);
    testsupport::ExpectImageMatchesReference(first, kReference, kChannelTolerance,
                                             kDifferingPixels);

    // Every drawn tile is in the cache once its writes are done; the map
    // cleared and drawn again takes every tile from there.
    ASSERT_TRUE(manager_->tileCache()->waitUntilIdle(testsupport::kGenerousWait));
    std::set<std::string> cached;
    for (const auto& entry : fs::recursive_directory_iterator(manager_->tileCache()->directory())) {
        if (entry.is_regular_file()) cached.insert(entry.path().filename().string());
    }
    for (const GridElementRef& e : ElementsOnScreen()) {
        EXPECT_EQ(cached.count(e->fileName()), 1u) << e->fileName() << " was not cached";
    }
    const int drawnBefore = drawings_.load();
    const std::uint64_t textBefore = manager_->drawingThread()->textDrawingsEnded();
    manager_->clearScreen();
    manager_->reDrawAllTiles();
    ASSERT_NO_FATAL_FAILURE(RunPass(1, textBefore));
    EXPECT_EQ(drawings_.load(), drawnBefore) << "a tile was drawn instead of read from the cache";
    EXPECT_EQ(passes_.finished.load(), 2);
    ExpectEveryTileOnScreenDrawn();
    testsupport::ExpectImageMatchesReference(RenderWindow(), kReference, kChannelTolerance,
                                             kDifferingPixels);
}

// The harbour as a boater reads it, at the zooms of a harbour approach: each
// view matches its reference, and at the soundings and names the chart holds
// (read through the chart library) the window shows their figures and text.
TEST_F(MapEndToEndTest, HarbourViewsShowTheChartsSoundingsAndNames) {
    ASSERT_NO_FATAL_FAILURE(StartLikeTheApp());
    // The harbour's chart tile, not the world overview among the basemaps.
    std::string chart;
    for (const auto& entry : fs::recursive_directory_iterator(charts_)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() == ".qz2" && path.find("/MBM/") == std::string::npos) {
            chart = path;
        }
    }
    ASSERT_FALSE(chart.empty());
    std::vector<quenmar_test::DemoChartFeature> features;

    struct View {
        const char* name;
        float mpu;
        double lat, lon;
    };
    const View views[] = {
        {"golden_gate_2", 2, 37.8115, -122.487},
        {"alcatraz_4", 4, 37.8255, -122.426},
        {"sausalito_8", 8, 37.852, -122.47},
        {"bay_entrance_16", 16, 37.835, -122.46},
    };
    bool shown = false;
    int finished = 0;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        const std::uint64_t textBefore = manager_->drawingThread()->textDrawingsEnded();
        manager_->setMetersPerUnits(v.mpu);
        manager_->mapViewNeedToSetGeoCenter(Mercator(v.lat, v.lon));
        if (!shown) ShowMapView();
        shown = true;
        ASSERT_NO_FATAL_FAILURE(RunPass(finished, textBefore));
        finished = passes_.finished.load();
        if (features.empty()) {
            // Read once the drawing has opened the chart library's cache.
            features = quenmar_test::ReadHarbourFeatures(chart);
            ASSERT_GT(std::count_if(features.begin(), features.end(),
                                    [](const auto& f) { return f.sounding; }),
                      100);
        }
        const host::ImageRef image = RenderWindow();
        ASSERT_NE(image, nullptr);
        testsupport::ExpectImageMatchesReference(
            image, std::string("engine/api/map/tests/data/harbour_") + v.name + ".png",
            kChannelTolerance, kDifferingPixels);

        // Neighbouring tiles meet without the background showing between
        // them, wherever their shared edge falls.
        for (const GridElementRef& e : ElementsOnScreen()) {
            ASSERT_TRUE(e->tile);
            const host::Rect frame = e->tile->convertRect(e->tile->bounds(), &window_->layer());
            for (const double x : {frame.minX(), frame.maxX()}) {
                const int at = static_cast<int>(std::floor(x));
                EXPECT_LT(SeamShare(*image, at, true), 0.01) << "tile edge at x " << x;
            }
            for (const double y : {frame.minY(), frame.maxY()}) {
                const int at = static_cast<int>(std::floor(y));
                EXPECT_LT(SeamShare(*image, at, false), 0.01) << "tile edge at y " << y;
            }
        }

        // Where the chart's soundings and names fall in the window.
        const host::Layer& container = manager_->containerView()->layer();
        const host::Layer& window = window_->layer();
        const host::Rect inside = window.bounds().insetBy(24, 24);
        int soundings = 0, inked = 0, names = 0;
        for (const quenmar_test::DemoChartFeature& f : features) {
            const host::Point at = container.convertPoint(
                manager_->containerView()->viewPointForGeoPoint(f.at), &window);
            if (!inside.contains(at)) continue;
            if (f.sounding) {
                ++soundings;
                if (InkNear(*image, at, 8, 6)) ++inked;
            } else {
                ++names;
                // A harbour's name hangs below its place.
                EXPECT_TRUE(InkNear(*image, at, 30, 20)) << "no text where " << f.text << " is";
            }
        }
        // The drawer leaves out soundings that would cover a symbol or one
        // another; most stay.
        ASSERT_GT(soundings, 0);
        EXPECT_GE(inked * 2, soundings) << inked << " of " << soundings << " soundings drawn";
        EXPECT_GT(names, 0);
    }
}

// The process ends with the map drawn and its threads alive, as Brisel's
// does: the engine's singletons go at exit while the facade still holds the
// drawing and text threads that use them. The child must end cleanly; the
// alarm only turns a hang (threads walking freed objects, the facade's end
// waiting for them) into a failure instead of a stuck test program.
TEST_F(MapEndToEndTest, TheProcessEndsCleanlyWithTheMapDrawn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(60);
            StartLikeTheApp();
            manager_->setMetersPerUnits(8);
            manager_->mapViewNeedToSetGeoCenter(Mercator(37.815, -122.48));
            ShowMapView();
            RunPass(0, 0);
            // What the facade holds is all that is left, as in the app.
            manager_->setDelegate(nullptr);
            window_.reset();
            manager_.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
