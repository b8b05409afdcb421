// A finger held on the map after a long pan: the tiles and labels the pan
// uncovered are drawn before it lifts, and the pan's end is still the one
// drawing pass of the new square.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_draw_text_thread.h"
#include "engine/api/map/orvi_drawing_thread.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/eventually.h"

namespace {

// Every tile comes out in this colour; anything else in the window is the
// grey of the map view or the background grid showing through.
constexpr host::Color kTileColor = host::Color::rgba(0, 0, 1);

// Labels of every square asked, each a clear picture.
class ClearTextDrawer : public OrviTextDrawer {
public:
    bool prepare(OrviContext&, std::int32_t, std::int32_t, bool, double) override { return false; }
    std::int32_t selectMaps(OrviContext&, const Orvane::OrvGeoPoint&,
                            const Orvane::OrvGeoPoint&) override {
        return 0;
    }
    bool drawMaps(OrviContext&, std::int32_t, bool) override { return true; }
    host::ImageRef createImage(OrviContext&) override {
        return host::Image::filled(2, 2, host::Color::rgba(0, 0, 0, 0));
    }
    host::ImageRef createImageBlending(OrviContext& context, const host::ImageRef&,
                                       const host::Rect&) override {
        return createImage(context);
    }
    void stopDrawing(OrviContext&) override {}
};

struct Screen {
    const char* name;
    double width;
    double height;
    host::Point from;  // the pan, one second long
    host::Point to;
};

// Each pan goes well past the part of the drawing view beyond the window
// (90 points above and below the phone's window, 192 beside the desktop's),
// at about 1,000 points a second.
const Screen kScreens[] = {
    {"Phone", 390, 844, {60, 800}, {330, 60}},
    {"Desktop", 1920, 1080, {1400, 900}, {500, 450}},
};

class MapPanAheadTest : public quenmar_test::MapWindowTest,
                        public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        const Screen& s = GetParam();
        StartMap(host::UserInterfaceIdiom::kPhone, s.width, s.height, kTileColor);
        ASSERT_TRUE(manager_);
        manager_->drawingThread()->setTextDrawer(std::make_shared<ClearTextDrawer>());
        manager_->setTileType();
        PutMapInWindow(s.width, s.height);
        manager_->setMetersPerUnits(16);
        manager_->orviMapView()->setGeoCenter({1000000, 5000000});
        host::TouchDriver::wait(1);
        host::NotificationCenter::defaultCenter().addObserver(
            this, kGeoPointDidUpdateNotification, nullptr,
            [this](const host::Notification&) { ++extentsChanges_; });
    }

    // Points of the window, one a pixel, that show no tile.
    int UncoveredPoints() {
        const host::ImageRef shot = host::RenderView(*window_);
        if (!shot) return -1;
        int uncovered = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y) {
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                const host::Color c = shot->pixelAt(x, y);
                if (c.blue < 0.9 || c.red > 0.1 || c.green > 0.1) ++uncovered;
            }
        }
        return uncovered;
    }
    // The main queue runs until every tile asked is on screen.
    bool Drawn() {
        return testsupport::Eventually([&] {
            host::main_queue::runUntilIdle();
            return manager_->drawingThread()->tilesGrid().isCompleted();
        });
    }
    // Whether the labels' layer shows the square the text drawing was last
    // given.
    bool LabelsFollow() {
        return testsupport::Eventually([&] {
            host::main_queue::runUntilIdle();
            OrviDrawingThread& dt = *manager_->drawingThread();
            return dt.textLayerCurrentExtents() == dt.textExtents();
        });
    }

    host::ScopedVirtualClock clock_;
    std::atomic<int> extentsChanges_{0};
};

TEST_P(MapPanAheadTest, HeldPanLeavesNoGreyInTheWindow) {
    ASSERT_TRUE(Drawn());
    ASSERT_EQ(UncoveredPoints(), 0);
    const OrviMercatorPoint before = manager_->extents().center;
    const Screen& s = GetParam();

    // One second of moves, one a frame, and the finger stays down.
    driver_->drag(s.from, s.to, 60, 1.0, /*lift=*/false);
    ASSERT_TRUE(manager_->gestureState().moving);
    EXPECT_TRUE(manager_->drawingThread()->drawingAhead());
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(UncoveredPoints(), 0);
    EXPECT_TRUE(LabelsFollow());
    // The map's own square has not moved: that waits for the finger to lift.
    EXPECT_EQ(extentsChanges_.load(), 0);
    EXPECT_EQ(manager_->extents().center, before);
    // The tiles drawn are written to the cache once the finger lifts.
    const std::shared_ptr<OrviMapTileCache> cache = manager_->tileCache();
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->savingQueue().isSuspended());

    driver_->up(1);
    host::TouchDriver::wait(0);
    EXPECT_EQ(extentsChanges_.load(), 1);
    EXPECT_FALSE(manager_->drawingThread()->drawingAhead());
    EXPECT_FALSE(cache->savingQueue().isSuspended());
    ASSERT_TRUE(Drawn());
    EXPECT_EQ(UncoveredPoints(), 0);
    EXPECT_TRUE(LabelsFollow());
}

INSTANTIATE_TEST_SUITE_P(Screens, MapPanAheadTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
