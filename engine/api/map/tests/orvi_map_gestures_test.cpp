/*
 * Drives the map with synthetic fingers and direct calls, and checks where its centre, zoom and
 * rotation end up and how often it redraws. A fixture puts the map in a window on a virtual clock
 * and collects the interaction type of every extents notification, so a test can assert both the
 * cause and the number of redraws. While a gesture or animation runs, tests read the manager's
 * gesture state and the container's transform; the new extents are checked once the finger has
 * lifted or the time has passed. Later tests put recording views and controllers into the touch
 * chain to see who is asked, in which order, and whether the map still pans. The last ones compare
 * auto-zoom and best-range targets with zooms worked out from the distance between points.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_gestures.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "tests/support/eventually.h"

namespace {

constexpr double kScreenW = 390;
constexpr double kScreenH = 844;
// Works out as (195, 422). A gesture about this point should leave the map's centre where it was,
// which the pinch tests rely on.
const host::Point kMiddle{kScreenW / 2, kScreenH / 2};

// The map manager of a started facade on a phone of 390 x 844 points, its
// map view in a window driven by fingers, time on the virtual clock.
class MapGesturesTest : public quenmar_test::MapWindowTest {
protected:
    // The map must exist before it can go into the window, and the observer is added last, so the
    // moves of the setup itself aren't counted. Every test therefore begins with an empty
    // updates_, centred on (1000000, 5000000) at 16 metres per point.
    void SetUp() override {
        StartMap(host::UserInterfaceIdiom::kPhone, kScreenW, kScreenH);
        ASSERT_TRUE(manager_);
        manager_->setTileType();  // chosen once, so no tile-type change moves the centre later
        PutMapInWindow(kScreenW, kScreenH);
        StartAt({1000000, 5000000}, 16);
        host::NotificationCenter::defaultCenter().addObserver(
            this, kGeoPointDidUpdateNotification, nullptr, [this](const host::Notification& n) {
                // No test expects -100, so a notification that comes without the key fails the
                // comparison instead of passing for a pan, which is 0.
                updates_.push_back(n.userInfo.getInt("userInteractionType").value_or(-100));
            });
    }

    // A new centre and zoom without animation; the taps before are forgotten.
    void StartAt(OrviMercatorPoint center, float mpu) {
        manager_->setMetersPerUnits(mpu);
        view().setGeoCenter(center);
        // Lets the notifications caused by the two setters arrive before they are cleared;
        // otherwise they would be counted as redraws of the gesture under test. Rotation isn't
        // touched here, so a test that turns the map and then starts another case has to turn it
        // back itself.
        Wait(1);
        updates_.clear();
    }
    OrviMapView& view() { return *manager_->orviMapView(); }
    OrviContainerView& container() { return *manager_->containerView(); }
    // Time passes on the virtual clock and the main queue runs.
    void Wait(double seconds) { host::TouchDriver::wait(seconds); }
    OrviMercatorPoint Center() const { return manager_->extents().center; }
    float Mpu() const { return manager_->metersPerUnits(); }
    // The map's rotation is kept in the container's transform and not in the extents, so it can be
    // read in the middle of a gesture. A negative turn reads back as its positive equivalent: -0.4
    // comes out as 2 * pi - 0.4.
    double Rotation() { return OrviCGUtilities::getAngleForTransform(container().transform()); }
    // The chart position under a window point, as drawn now.
    OrviMercatorPoint GeoAt(host::Point windowPoint) {
        // Converting into the container takes its present transform into account, so the answer is
        // right on a turned or shifted map too. Call it before a gesture to remember the chart
        // position under a finger, and again afterwards to compare.
        return container().geoPointForViewPoint(window_->convertPointTo(windowPoint, &container()));
    }

    host::ScopedVirtualClock clock_;
    std::vector<std::int64_t> updates_;  // "userInteractionType" of each extents change
};

// --- pan

TEST_F(MapGesturesTest, PanMovesOnlyTheTransformUntilTheFingerLifts) {
    const OrviMercatorPoint before = Center();
    const float mpu = Mpu();
    // The finger travels 60 points right and 80 down, and with no lift the gesture stays open so
    // that its halfway state can be examined.
    driver_->drag({150, 400}, {210, 480}, 8, 0.2, /*lift=*/false);
    // While the finger is down nothing is drawn again: the views follow it.
    EXPECT_TRUE(updates_.empty());
    EXPECT_TRUE(manager_->gestureState().moving);
    EXPECT_TRUE(manager_->mapIsChanging());
    EXPECT_EQ(container().transform(), host::AffineTransform::translation(60, 80));
    EXPECT_EQ(Center(), before);

    driver_->up(1);
    // A wait of zero adds no time but still runs the main queue, which is enough for the redraw
    // after the lift to be reported.
    Wait(0);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{0}));  // one redraw, a pan
    EXPECT_FALSE(manager_->gestureState().moving);
    EXPECT_FALSE(manager_->mapIsChanging());
    EXPECT_FLOAT_EQ(Mpu(), mpu);
    // Dragging right uncovers chart to the west, so x falls; dragging down uncovers chart to the
    // north, so y rises although window y grows downwards. At 16 metres per point that is 960 m
    // west and 1280 m north. The cast cuts off the fraction as whole-metre centres need, which
    // allows an exact comparison.
    EXPECT_EQ(Center().x, static_cast<std::int32_t>(before.x - 60.0 * mpu));
    EXPECT_EQ(Center().y, static_cast<std::int32_t>(before.y + 80.0 * mpu));
    // The shift has moved from the transform into the centre. If it stayed in both, the chart
    // would be drawn displaced twice.
    EXPECT_TRUE(container().transform().isIdentity());
}

TEST_F(MapGesturesTest, APanEndsInOneDrawingPass) {
    struct Delegate : OrviMapManagerDelegate {
        void drawDidFinish() override { ++finished; }
        std::atomic<int> finished{0};
    } delegate;
    // Settled: a pass has finished, no tile is being drawn and no finish
    // arrived between two looks at the main loop (a pass that ended on a
    // worker posts its finish there; on a slow machine the start position's
    // second pass could report after the first look).
    const auto settled = [&] {
        // No finish count can equal -1, so the first look never passes. With one finish already
        // in, the first look stores 1 and only a second look that still finds 1 succeeds.
        int seen = -1;
        return testsupport::Eventually([&] {
            host::main_queue::runUntilIdle();
            const int now = delegate.finished.load();
            const bool quiet = now >= 1 && !manager_->isMapDrawing() && now == seen;
            seen = now;
            return quiet;
        });
    };
    // The passes of the start position are over first.
    manager_->setDelegate(&delegate);
    // Forces at least one pass to finish after the delegate is set, since settled() needs a count
    // of one or more and would otherwise depend on what the start position still had to draw.
    manager_->reDrawAllTiles();
    ASSERT_TRUE(settled());
    // Reset only after everything is quiet, so that the count below belongs to the drag alone.
    delegate.finished = 0;
    updates_.clear();

    driver_->drag({100, 300}, {180, 420}, 12, 0.3);
    ASSERT_TRUE(settled());
    EXPECT_EQ(delegate.finished.load(), 1);
    EXPECT_EQ(updates_.size(), 1u);
    // The manager was given the address of a local, so it has to let go of it before the function
    // returns.
    manager_->setDelegate(nullptr);
}

TEST_F(MapGesturesTest, APanStopsAtTheNorthernLimit) {
    // Near the northern limit a long drag down would show the band's edge.
    StartAt({0, 15000000}, 256);
    // 700 points at 256 metres each would be 179,200 m to the north if nothing held the map back.
    driver_->drag({195, 100}, {195, 800}, 10, 0.3);
    ASSERT_EQ(updates_.size(), 1u);
    // The container is taller than the map view and sticks out equally above and below it. This is
    // that overhang in metres, cut to a whole number: the part of the square that may lie beyond
    // the band's top because it isn't on screen. The further metre in the check allows for
    // rounding.
    const double margin =
        std::trunc((container().bounds().height() - view().bounds().height()) / 2 * Mpu());
    EXPECT_LE(Center().y + manager_->extents().side / 2, kOrviSquareBandTopM + margin + 1);
    EXPECT_GT(Center().y, 15000000);  // it did move north, up to the limit
}

// A drag is measured in window directions, while the centre moves in chart directions, so on a
// turned map the shift has to be turned back before it is applied. The test avoids repeating that
// calculation: it notes the chart position under the finger first and looks it up again where the
// finger ends.
TEST_F(MapGesturesTest, OnATurnedMapTheChartStaysUnderTheFingers) {
    struct Case {
        const char* name;
        float rotation;
        bool pinch;
    };
    const Case cases[] = {
        {"pan, north up", 0, false},
        {"pan, turned", 0.6f, false},
        {"pan, a quarter turn", static_cast<float>(M_PI / 2), false},
        {"pinch off the middle, north up", 0, true},
        {"pinch off the middle, turned", 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt({1000000, 5000000}, 16);
        if (c.rotation != 0) {
            view().animatedRotation(c.rotation);
            Wait(kOrviRotateAnimationS);
        }
        // The chart under the finger's end (or the fingers' fixed midpoint)
        // is the chart that was under its start.
        const host::Point from{130, 350};
        const host::Point to = c.pinch ? from : host::Point{190, 430};
        // Has to be read before the gesture and after the turn, because the chart under this point
        // changes with both.
        const OrviMercatorPoint held = GeoAt(from);
        if (c.pinch) {
            driver_->pinch(from, 80, 160, 8, 0.3);
        } else {
            driver_->drag(from, to, 8, 0.2);
        }
        ASSERT_EQ(updates_.size(), 1u);
        EXPECT_NEAR(Rotation(), c.rotation, 1e-6);
        const OrviMercatorPoint now = GeoAt(to);
        // The allowance of 32 m is two points at the starting zoom. In the pinch cases the
        // distance doubles from 80 to 160, so the map ends near 8 metres per point and the same 32
        // m are about four points.
        EXPECT_NEAR(now.x, held.x, 2 * 16);
        EXPECT_NEAR(now.y, held.y, 2 * 16);
        // Turned back to north up for the next case, because StartAt sets just the zoom and the
        // centre.
        view().animatedRotation(0);
        Wait(1);
    }
}

// --- pinch

TEST_F(MapGesturesTest, PinchScalesAboutTheFingersAndSetsTheZoomOnce) {
    struct Case {
        const char* name;
        double from;
        double to;
        // The interaction type expected with the redraw: 1 when the pinch brings the map closer, 2
        // when it takes it farther away.
        std::int64_t interaction;
    };
    const Case cases[] = {
        {"apart: closer", 100, 200, 1},
        {"together: farther", 200, 100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt({1000000, 5000000}, 16);
        const OrviMercatorPoint before = Center();
        driver_->pinch(kMiddle, c.from, c.to, 10, 0.4);
        ASSERT_EQ(updates_, (std::vector<std::int64_t>{c.interaction}));
        // The zoom lands on whole points per chart square: within a percent.
        EXPECT_NEAR(Mpu(), 16 * c.from / c.to, 16 * c.from / c.to * 0.01);
        // Fingers about the middle keep the middle.
        EXPECT_NEAR(Center().x, before.x, Mpu() * 2);
        EXPECT_NEAR(Center().y, before.y, Mpu() * 2);
        Wait(1);
    }
}

// A pinch carries a scale and a shift at once, and a limit on the zoom must stop only the scale.
// The fingers here go far past the limit while their midpoint drifts, so dropping the whole
// gesture at the limit, or letting the scale run on, would both show.
TEST_F(MapGesturesTest, PinchHeldAtAZoomLimitStillPans) {
    struct Case {
        const char* name;
        bool closest;
        double fromDistance;
        double toDistance;
        std::int64_t interaction;
    };
    // Eight times closer (farther) would pass the limit four times away: the
    // scale stops at the limit while the fingers' midpoint moves by (40, 30).
    const Case cases[] = {
        {"closest", true, 40, 320, 1},
        {"farthest", false, 320, 40, 2},
    };
    // Places two fingers on a level line, d points apart around c. The identifiers 1 and 2 stay
    // the same from call to call, so the dispatcher sees the same fingers moving and can end them
    // by those numbers.
    auto fingers = [](host::Point c, double d) {
        return std::vector<host::Finger>{{1, {c.x - d / 2, c.y}}, {2, {c.x + d / 2, c.y}}};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float limit = c.closest ? MIN_METERS_PER_UNITS : MAX_METERS_PER_UNITS;
        // Starts four times away from the limit, so a scale of 4 (closest) or 1/4 (farthest) just
        // reaches it.
        StartAt({1000000, 1000000}, c.closest ? 4 * limit : limit / 4);
        const OrviMercatorPoint before = Center();
        const float mpu = Mpu();
        // The touches are sent by hand because the driver's pinch keeps its midpoint fixed, and
        // this one has to move it.
        dispatcher_->touchesBegan(fingers(kMiddle, c.fromDistance));
        // Opening from 40 by 28 points a step, the fingers are 180 apart at step 5, past the 160
        // at which the scale of 4 is reached. Closing from 320, they are 68 apart at step 9, under
        // the 80 that stands for 1/4. The midpoint keeps moving through all ten steps.
        for (int i = 1; i <= 10; ++i) {
            Wait(0.02);
            const host::Point at{kMiddle.x + 4.0 * i, kMiddle.y + 3.0 * i};
            dispatcher_->touchesMoved(
                fingers(at, c.fromDistance + (c.toDistance - c.fromDistance) * i / 10));
        }
        EXPECT_TRUE(updates_.empty());
        const host::AffineTransform held = manager_->gestureState().worldTransform;
        // The scale is held at 4 or 0.25 and not at the fingers' 8 or 0.125. The shift is exactly
        // the midpoint's (40, 30), since the pinch began at the middle of the screen.
        EXPECT_NEAR(held.a, static_cast<double>(mpu) / limit, 1e-9);
        EXPECT_NEAR(held.tx, 40, 1e-9);
        EXPECT_NEAR(held.ty, 30, 1e-9);
        dispatcher_->touchesEnded({1, 2});
        Wait(0);

        ASSERT_EQ(updates_, (std::vector<std::int64_t>{c.interaction}));
        EXPECT_FLOAT_EQ(Mpu(), limit);
        // The shift counts at the zoom the map ends with. In the closest case 40 points are 40 *
        // limit metres, although the gesture began at four times as many metres per point.
        EXPECT_EQ(Center().x, static_cast<std::int32_t>(before.x - 40.0 * limit));
        EXPECT_EQ(Center().y, static_cast<std::int32_t>(before.y + 30.0 * limit));
        Wait(1);
    }
}

// --- double taps and zoom buttons

TEST_F(MapGesturesTest, OneFingerDoubleTapZoomsInAboutTheTappedPoint) {
    const host::Point tapped{120, 300};
    const OrviMercatorPoint target = GeoAt(tapped);
    // Compared below with the side of the extents, so the value is a length in metres across the
    // square and not metres per point. It is read before the tap because it depends on the present
    // zoom.
    const float side = manager_->getNextZoomMPU();
    driver_->tap(tapped, 2);
    // The animation runs: the map view takes no touches and nothing is drawn.
    EXPECT_TRUE(manager_->gestureState().zooming);
    EXPECT_FALSE(view().isUserInteractionEnabled());
    EXPECT_TRUE(updates_.empty());
    // Fingers on the map meanwhile move nothing.
    Wait(kOrviZoomAnimationS / 4);
    driver_->drag({200, 600}, {260, 640}, 3, 0.05);
    EXPECT_FALSE(manager_->gestureState().moving);
    EXPECT_TRUE(updates_.empty());

    Wait(kOrviZoomAnimationS);
    // The single entry also shows that the drag made during the animation left no redraw behind,
    // neither at the time nor afterwards.
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{3}));
    EXPECT_FALSE(manager_->gestureState().zooming);
    EXPECT_TRUE(view().isUserInteractionEnabled());
    EXPECT_NEAR(manager_->extents().side, side, side * 0.01);
    // The tapped chart position becomes the new centre; it doesn't merely stay under the finger.
    EXPECT_NEAR(Center().x, target.x, 2 * 16);
    EXPECT_NEAR(Center().y, target.y, 2 * 16);
}

TEST_F(MapGesturesTest, TwoFingerDoubleTapZoomsOutAboutTheirMidpoint) {
    const host::Point mid{240, 500};
    const OrviMercatorPoint target = GeoAt(mid);
    const float side = manager_->getPrevZoomMPU();
    // The two fingers are 30 points apart with the tested point halfway between them, so the zoom
    // has to use their midpoint and neither finger's own position.
    const std::vector<host::Finger> fingers{{1, {mid.x - 15, mid.y}}, {2, {mid.x + 15, mid.y}}};
    for (int tap = 0; tap < 2; ++tap) {
        dispatcher_->touchesBegan(fingers);
        // Held and paused for the driver's own tap times, so that the two touches of both fingers
        // count as one double tap.
        Wait(host::TouchDriver::kTapHoldS);
        dispatcher_->touchesEnded({1, 2});
        Wait(host::TouchDriver::kTapPauseS);
    }
    EXPECT_TRUE(manager_->gestureState().zooming);
    Wait(kOrviZoomAnimationS);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{4}));
    EXPECT_NEAR(manager_->extents().side, side, side * 0.01);
    const double mpuBefore = 16;
    EXPECT_NEAR(Center().x, target.x, 2 * mpuBefore);
    EXPECT_NEAR(Center().y, target.y, 2 * mpuBefore);
}

TEST_F(MapGesturesTest, ZoomButtonsStepAndAreRefusedAtTheLimits) {
    struct Case {
        const char* name;
        bool in;
        bool atLimit;
        std::int64_t interaction;
    };
    const Case cases[] = {
        {"in", true, false, 5},
        {"out", false, false, 6},
        {"in at the closest zoom", true, true, -1},
        {"out at the farthest zoom", false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float start =
            c.atLimit ? (c.in ? MIN_METERS_PER_UNITS : MAX_METERS_PER_UNITS) : 16.0f;
        StartAt({1000000, 1000000}, start);
        const float mpu = Mpu();
        const float side = c.in ? manager_->getNextZoomMPU() : manager_->getPrevZoomMPU();
        // A value that no zoom button sets. If it is still there after the press, the request was
        // refused before it was recorded as an interaction.
        manager_->setLastInteractionType(-1);
        if (c.in) {
            view().zoomIn();
        } else {
            view().zoomOut();
        }
        if (c.atLimit) {
            EXPECT_EQ(manager_->lastInteractionType(), -1);
            EXPECT_FALSE(manager_->gestureState().zooming);
            // Time passes although nothing should be running, so that an animation started by
            // mistake would get to its redraw and be noticed.
            Wait(1);
            EXPECT_TRUE(updates_.empty());
            EXPECT_FLOAT_EQ(Mpu(), mpu);
            continue;
        }
        EXPECT_EQ(manager_->lastInteractionType(), c.interaction);
        Wait(kOrviZoomAnimationS);
        ASSERT_EQ(updates_, (std::vector<std::int64_t>{c.interaction}));
        EXPECT_NEAR(manager_->extents().side, side, side * 0.01);
    }
}

// --- centring and rotation

TEST_F(MapGesturesTest, AnimatedCentringEndsOnThePoint) {
    const OrviMercatorPoint target{1003000, 4998000};
    const float mpu = Mpu();
    view().animatedSetGeoCenter(target);
    EXPECT_FALSE(manager_->gestureState().didFinishAutoCenter);
    Wait(kOrviFlyAnimationS / 2);
    // Halfway there only the transform has moved. The redraw and its notification come once, at
    // the end of the flight.
    EXPECT_TRUE(updates_.empty());
    Wait(kOrviFlyAnimationS / 2);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{7}));
    EXPECT_TRUE(manager_->gestureState().didFinishAutoCenter);
    EXPECT_NEAR(Center().x, target.x, 16);
    EXPECT_NEAR(Center().y, target.y, 16);
    EXPECT_FLOAT_EQ(Mpu(), mpu);
}

TEST_F(MapGesturesTest, CentringWithAnAngleEndsTurned) {
    const OrviMercatorPoint target{1002000, 5001000};
    view().animatedSetGeoCenterWithRotation(target, 0.5f, 1.0);
    Wait(0.5);
    EXPECT_TRUE(updates_.empty());  // the duration given, not the default
    Wait(0.5);
    ASSERT_EQ(updates_.size(), 1u);
    EXPECT_NEAR(Rotation(), 0.5, 1e-6);
    EXPECT_NEAR(Center().x, target.x, 16);
    EXPECT_NEAR(Center().y, target.y, 16);
}

// Requests made during a flight are treated differently by kind: another centre is dropped, while
// an angle is stored and starts when the flight ends.
TEST_F(MapGesturesTest, DuringAFlightCentringIsDroppedAndRotationWaits) {
    const OrviMercatorPoint first{1003000, 5000000};
    view().animatedSetGeoCenter(first);
    view().animatedSetGeoCenter({900000, 4000000});  // dropped
    view().animatedRotation(0.25f);                  // kept for the end
    EXPECT_FLOAT_EQ(manager_->gestureState().needToRotateWithAngle, 0.25f);
    Wait(kOrviFlyAnimationS);
    ASSERT_EQ(updates_.size(), 1u);
    EXPECT_NEAR(Center().x, first.x, 16);
    EXPECT_TRUE(manager_->gestureState().rotating);
    // The stored angle is cleared as soon as its rotation starts, or it would run again after the
    // next flight. The empty state has a value of its own because 0 is a real request, meaning
    // north up.
    EXPECT_EQ(manager_->gestureState().needToRotateWithAngle, kOrviNoPendingRotation);
    Wait(kOrviRotateAnimationS);
    EXPECT_FALSE(manager_->gestureState().rotating);
    EXPECT_NEAR(Rotation(), 0.25, 1e-6);
    EXPECT_EQ(updates_.size(), 1u);  // a rotation draws nothing again
    EXPECT_NEAR(Center().x, first.x, 16);
}

// During a zoom, unlike during a flight, a centre is kept as well. There is one place for each
// kind of request, so the later call replaces the earlier: (1001000, 5001000) and 0.2 remain. They
// run one after the other: zoom, flight, rotation.
TEST_F(MapGesturesTest, DuringAZoomTheLastCentreAndRotationRunAfterIt) {
    view().zoomIn();
    const OrviMercatorPoint last{1001000, 5001000};
    view().animatedSetGeoCenter({1200000, 5200000});
    view().animatedSetGeoCenter(last);
    view().animatedRotation(0.1f);
    view().animatedRotation(0.2f);
    EXPECT_EQ(manager_->gestureState().needToSetGeoPoint, last);
    Wait(kOrviZoomAnimationS);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{5}));
    // The centring flies; the rotation waits for it.
    EXPECT_FALSE(manager_->gestureState().didFinishAutoCenter);
    EXPECT_FLOAT_EQ(manager_->gestureState().needToRotateWithAngle, 0.2f);
    Wait(kOrviFlyAnimationS);
    // 5 is the zoom button's redraw and 7 the flight's. The rotation that follows adds none.
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{5, 7}));
    EXPECT_NEAR(Center().x, last.x, 2 * Mpu());
    EXPECT_NEAR(Center().y, last.y, 2 * Mpu());
    EXPECT_TRUE(manager_->gestureState().rotating);
    Wait(kOrviRotateAnimationS);
    EXPECT_NEAR(Rotation(), 0.2, 1e-6);
}

TEST_F(MapGesturesTest, DuringAZoomACentringWithAZoomRunsAfterItAtThatZoom) {
    const float zoomed = manager_->getNextZoomMPU();
    view().zoomIn();
    const OrviMercatorPoint target{1002000, 4999000};
    const float asked = 4;
    ASSERT_GT(std::abs(zoomed - asked), 1.0f);
    view().animatedSetGeoCenterWithMpu(target, asked);
    EXPECT_FLOAT_EQ(manager_->gestureState().needToSetMpu, asked);
    Wait(kOrviZoomAnimationS);
    ASSERT_EQ(updates_.size(), 1u);
    EXPECT_FALSE(manager_->gestureState().didFinishAutoCenter);
    Wait(kOrviFlyAnimationS);
    ASSERT_EQ(updates_.size(), 2u);
    EXPECT_NEAR(Mpu(), asked, asked * 0.01);  // the zoom's square side is whole metres
    EXPECT_NEAR(Center().x, target.x, 2 * Mpu());
    EXPECT_NEAR(Center().y, target.y, 2 * Mpu());
    // Zero means that no zoom is held. It has to be cleared once used, or a later plain centring
    // would change the zoom too.
    EXPECT_EQ(manager_->gestureState().needToSetMpu, 0);

    // A plain centring held after it keeps the zoom the map has then.
    view().zoomOut();
    view().animatedSetGeoCenterWithMpu(target, 8);
    view().animatedSetGeoCenter(target);
    // The second request replaces the whole of the first, including the 8 metres per point that
    // came with it.
    EXPECT_EQ(manager_->gestureState().needToSetMpu, 0);
    Wait(kOrviZoomAnimationS);
    const float afterZoom = Mpu();
    Wait(kOrviFlyAnimationS);
    EXPECT_FLOAT_EQ(Mpu(), afterZoom);
}

TEST_F(MapGesturesTest, CentringDuringAPanIsIgnored) {
    const OrviMercatorPoint before = Center();
    driver_->drag({100, 100}, {130, 100}, 3, 0.1, /*lift=*/false);
    view().animatedSetGeoCenter({2000000, 2000000});
    EXPECT_TRUE(manager_->gestureState().didFinishAutoCenter);
    driver_->up(1);
    // Twice the length of a flight, so a centring that had been put off until the lift, instead of
    // being dropped, would have added a second redraw and moved the centre.
    Wait(kOrviFlyAnimationS * 2);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(Center().x, static_cast<std::int32_t>(before.x - 30.0 * Mpu()));
}

TEST_F(MapGesturesTest, RotationDuringAPanRunsWhenTheFingerLifts) {
    driver_->drag({100, 100}, {100, 140}, 3, 0.1, /*lift=*/false);
    view().animatedRotation(-0.4f);
    EXPECT_FALSE(manager_->gestureState().rotating);
    driver_->up(1);
    Wait(0);
    EXPECT_TRUE(manager_->gestureState().rotating);
    Wait(kOrviRotateAnimationS);
    EXPECT_NEAR(Rotation(), 2 * M_PI - 0.4, 1e-6);
    // The one redraw belongs to the pan. The rotation that waited for the lift turns what is
    // already drawn.
    EXPECT_EQ(updates_.size(), 1u);
}

TEST_F(MapGesturesTest, RequestsFromAnotherThreadRunOnTheMainQueue) {
    // Joining at once makes sure the request has been made before the next check. That nothing is
    // rotating yet then shows that the call only queued its work for the main queue.
    std::thread([this] { manager_->mapViewNeedToRotateAnimatedly(0.3f); }).join();
    EXPECT_FALSE(manager_->gestureState().rotating);
    Wait(0);
    EXPECT_TRUE(manager_->gestureState().rotating);
    Wait(kOrviRotateAnimationS);
    EXPECT_NEAR(Rotation(), 0.3, 1e-6);
}

TEST_F(MapGesturesTest, CancelledPinchRestoresZoomAndCentreWithoutRotation) {
    view().animatedRotation(0.5f);
    Wait(kOrviRotateAnimationS);
    ASSERT_NEAR(Rotation(), 0.5, 1e-6);
    const OrviMercatorPoint before = Center();
    const float mpu = Mpu();
    dispatcher_->touchesBegan({{1, {150, 400}}, {2, {250, 400}}});
    Wait(0.02);
    // The distance grows from 100 to 160 points and the midpoint sinks by 10, so the transform
    // holds a scale, a shift and the earlier turn when the cancel comes.
    dispatcher_->touchesMoved({{1, {120, 410}}, {2, {280, 410}}});
    ASSERT_FALSE(container().transform().isIdentity());
    driver_->cancel();
    Wait(0);
    EXPECT_TRUE(container().transform().isIdentity());
    // A cancel clears the transform completely, and the rotation lives only there. The turn of 0.5
    // made before the pinch is therefore lost, while the zoom and centre return to their values
    // from before it.
    EXPECT_EQ(Rotation(), 0);
    EXPECT_FLOAT_EQ(Mpu(), mpu);
    EXPECT_EQ(Center(), before);
    EXPECT_FALSE(manager_->gestureState().moving);
}

// --- touch routing

// A touch receiver of the map (an overlay item, a controller or a view in
// the container) that logs each phase once in a row under its name and
// answers `go`, which lets the chain go on or stops it.
template <class Base>
class TouchRecorder : public Base {
public:
    // The first three arguments are the recorder's own and the rest go on to Base, so one template
    // fits bases with different constructors. The log is kept by reference: several recorders
    // share it to show their order, and it has to outlive every touch they can receive.
    template <class... BaseArgs>
    TouchRecorder(std::string name, std::vector<std::string>& log, bool go, BaseArgs&&... args)
        : Base(std::forward<BaseArgs>(args)...), name_(std::move(name)), log_(log), go_(go) {}
    bool orviTouchesBegan(const host::TouchList&, const host::Event*) override {
        return Note(" began");
    }
    bool orviTouchesMoved(const host::TouchList&, const host::Event*) override {
        return Note(" moved");
    }
    bool orviTouchesEnded(const host::TouchList&, const host::Event*) override {
        return Note(" ended");
    }

private:
    bool Note(const std::string& phase) {
        // A drag sends many moves, and a repeat of the latest entry is skipped. The log then shows
        // the order of receivers and phases, whatever the number of steps.
        if (log_.empty() || log_.back() != name_ + phase) log_.push_back(name_ + phase);
        return go_;
    }
    std::string name_;
    std::vector<std::string>& log_;
    bool go_;
};

using RecordingItem = TouchRecorder<OrviOverlayItemView>;
using RecordingController = TouchRecorder<OrviOverlayController>;
// Stands for what the container holds: a geo-aware view over the whole map.
using RecordingGeoView = TouchRecorder<OrviView>;

// Items are asked before any controller, even an item of the bottom controller before the top one.
// A receiver that answers false ends the search among items and controllers, but the container is
// still told. The map pans only if everyone asked, the container included, lets the touch go on.
TEST_F(MapGesturesTest, TouchesGoToItemsThenControllersTopmostFirstThenTheContainer) {
    struct Case {
        const char* name;
        bool itemGo;
        bool topGo;
        // When false, the controller is passed over and its topGo never counts; the last case sets
        // topGo to false to prove it.
        bool topWants;
        bool bottomGo;
        bool containerGo;
        std::vector<std::string> began;
        bool pans;
    };
    const Case cases[] = {
        {"nobody consumes",
         true,
         true,
         true,
         true,
         true,
         {"item began", "top began", "bottom began", "container began"},
         true},
        {"the item consumes",
         false,
         true,
         true,
         true,
         true,
         {"item began", "container began"},
         false},
        {"the top controller consumes",
         true,
         false,
         true,
         true,
         true,
         {"item began", "top began", "container began"},
         false},
        {"the container consumes",
         true,
         true,
         true,
         true,
         false,
         {"item began", "top began", "bottom began", "container began"},
         false},
        {"the top controller wants none",
         true,
         false,
         false,
         true,
         true,
         {"item began", "bottom began", "container began"},
         true},
    };
    const host::Point at{200, 420};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt({1000000, 5000000}, 16);
        Wait(1);
        std::vector<std::string> log;
        auto bottom = std::make_shared<RecordingController>("bottom", log, c.bottomGo);
        auto top = std::make_shared<RecordingController>("top", log, c.topGo);
        top->wantTouches = c.topWants;
        ASSERT_TRUE(manager_->addSubscriberForOverlay(bottom));
        ASSERT_TRUE(manager_->addSubscriberForOverlay(top));
        // The item belongs to the bottom controller, under the finger.
        auto item =
            std::make_shared<RecordingItem>("item", log, c.itemGo, host::Rect(0, 0, 60, 60));
        bottom->addSubviewToOverlayView(item);
        item->setCenter(window_->convertPointTo(at, manager_->overlayView()));
        // As large as the container, so it is under the finger wherever the touch lands.
        auto geo = std::make_shared<RecordingGeoView>("container", log, c.containerGo,
                                                      container().bounds());
        container().addSubview(geo);

        const OrviMercatorPoint before = Center();
        driver_->drag(at, {at.x + 30, at.y}, 3, 0.1);
        Wait(0);
        std::vector<std::string> began;
        for (const std::string& entry : log) {
            // Only the order at the start of the touch is compared; moves and lifts are left out.
            if (entry.ends_with("began")) began.push_back(entry);
        }
        EXPECT_EQ(began, c.began);
        EXPECT_EQ(Center() != before, c.pans);

        geo->removeFromSuperview();
        bottom->removeAllSubviewFromOverlayView();
        for (auto& controller : {bottom, top}) controller->setHidden(true);
        // Nothing unsubscribes: the controllers stop wanting touches instead.
        bottom->wantTouches = false;
        // The log ends with this round of the loop while the controllers stay subscribed. One that
        // still wanted touches would write to it in the next case and add itself to that case's
        // order.
        top->wantTouches = false;
    }
}

// A receiver that lets a drag through but takes its lift or its cancel (as
// a marker that answers a tap does).
template <class Base>
class LiftTaker : public Base {
public:
    using Base::Base;
    // Answering false means the touch is consumed and goes no further along the chain. Only the
    // two ways a touch can finish are taken; the beginning and the moves are left to Base, so the
    // pan does start.
    bool orviTouchesEnded(const host::TouchList&, const host::Event*) override { return false; }
    bool orviTouchesCancelled(const host::TouchList&, const host::Event*) override { return false; }
};

// The map begins a pan from touches it is allowed to see and then may never be handed the end of
// them. If that left the pan open, the moving flag would stay set and, as during any pan, later
// centrings would be ignored. The flight at the end of each case checks for this.
TEST_F(MapGesturesTest, APanWhoseLiftIsTakenStillEndsAndTheMapAnswersAfterIt) {
    struct Case {
        const char* name;
        bool byItem;
        bool cancelled;
    };
    const Case cases[] = {
        {"an item takes the lift", true, false},
        {"a controller takes the lift", false, false},
        {"an item takes the cancel", true, true},
        {"a controller takes the cancel", false, true},
    };
    const host::Point at{200, 420};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt({1000000, 5000000}, 16);
        // The item's controller wants touches (else its items get none)
        // and, in the item cases, lets the lift through itself.
        std::shared_ptr<OrviOverlayController> controller =
            c.byItem ? std::make_shared<OrviOverlayController>()
                     : std::make_shared<LiftTaker<OrviOverlayController>>();
        controller->wantTouches = true;
        ASSERT_TRUE(manager_->addSubscriberForOverlay(controller));
        auto item = std::make_shared<LiftTaker<OrviOverlayItemView>>(host::Rect(0, 0, 60, 60));
        // In the controller cases the item is never added to a view, so the controller is the one
        // that takes the lift or the cancel.
        if (c.byItem) {
            controller->addSubviewToOverlayView(item);
            item->setCenter(window_->convertPointTo(at, manager_->overlayView()));
        }

        const OrviMercatorPoint before = Center();
        const float mpu = Mpu();
        driver_->drag(at, {at.x + 30, at.y + 40}, 3, 0.1, /*lift=*/!c.cancelled);
        if (c.cancelled) driver_->cancel();
        Wait(0);
        // Ended as an untaken pan (or undone as an untaken cancel): nothing
        // left shifted or running.
        EXPECT_FALSE(manager_->gestureState().moving);
        EXPECT_FALSE(manager_->mapIsChanging());
        EXPECT_TRUE(container().transform().isIdentity());
        if (c.cancelled) {
            EXPECT_EQ(Center(), before);
        } else {
            // One redraw at the new centre.
            EXPECT_EQ(updates_, (std::vector<std::int64_t>{0}));
            EXPECT_EQ(Center().x, static_cast<std::int32_t>(before.x - 30.0 * mpu));
            EXPECT_EQ(Center().y, static_cast<std::int32_t>(before.y + 40.0 * mpu));
        }
        // And a centring asked afterwards is flown, not dropped.
        view().animatedSetGeoCenter({1200000, 5100000});
        Wait(kOrviFlyAnimationS * 2);
        EXPECT_NEAR(Center().x, 1200000, 16);
        EXPECT_NEAR(Center().y, 5100000, 16);

        controller->removeAllSubviewFromOverlayView();
        controller->setHidden(true);
        controller->wantTouches = false;
        updates_.clear();
    }
}

// Clustering on, by the controller's choice.
class ClusteringRecorder : public RecordingController {
public:
    using RecordingController::RecordingController;
    // Says yes for every item, so whether two items form a cluster depends on their position and
    // the zoom alone.
    bool clusteringEnabledForOverlayItemView(const OrviOverlayItemView&) override { return true; }
};

TEST_F(MapGesturesTest, HiddenAndClusteredAwayItemsTakeNoTouches) {
    StartAt({1000000, 5000000}, 64);  // clusters form from this zoom
    std::vector<std::string> log;
    auto clustering = std::make_shared<ClusteringRecorder>("clustering", log, true);
    auto plain = std::make_shared<RecordingController>("plain", log, true);
    ASSERT_TRUE(manager_->addSubscriberForOverlay(clustering));
    ASSERT_TRUE(manager_->addSubscriberForOverlay(plain));
    const host::Point at{200, 420};
    const OrviMercatorPoint where = GeoAt(at);
    // Every item is under the finger and lets the touch go on.
    std::map<std::string, std::shared_ptr<RecordingItem>> items;
    const auto add = [&](OrviOverlayController& controller, const char* name) {
        // All items get the same chart position, so the two in the clustering controller are
        // certain to fall into one cluster. All answer true, so none can hide another: an item
        // missing from the log was not asked.
        auto item = std::make_shared<RecordingItem>(name, log, true, host::Rect(0, 0, 60, 60),
                                                    where, nullptr);
        controller.addSubviewToOverlayView(item);
        item->setCenter(window_->convertPointTo(at, manager_->overlayView()));
        items[name] = item;
    };
    // A cluster shows its newest item only.
    add(*clustering, "clustered");
    add(*clustering, "shown");
    clustering->setItemsClustering(true);
    // Has to run before the checks below, which depend on the cluster having hidden its older
    // item.
    clustering->updateClusters();
    ASSERT_FALSE(items["shown"]->isHidden());
    ASSERT_TRUE(items["clustered"]->isHidden());
    add(*plain, "hidden");
    add(*plain, "faded");
    items["hidden"]->setHidden(true);
    items["hidden"]->permanentlyHidden = true;
    items["faded"]->setAlpha(0);

    driver_->tap(at);
    Wait(1);
    std::vector<std::string> began;
    for (const std::string& entry : log) {
        if (entry.ends_with("began")) began.push_back(entry);
    }
    // The visible item comes first, then the controllers from the top down; plain was subscribed
    // last and so lies above clustering. Items that are hidden, clustered away or at zero alpha
    // don't appear.
    EXPECT_EQ(began, (std::vector<std::string>{"shown began", "plain began", "clustering began"}));

    for (auto& controller : {std::shared_ptr<OrviOverlayController>(clustering),
                             std::shared_ptr<OrviOverlayController>(plain)}) {
        controller->removeAllSubviewFromOverlayView();
        controller->wantTouches = false;
    }
}

// --- auto-zoom and best range

// The zoom a flight is heading for, read off its transform.
float FlightTarget(const OrviMapManager& manager, float mpu) {
    // The gesture state holds the flight's final transform from the start, so the target can be
    // read before any time passes. A scale of 4 from 16 metres per point means a target of 4. This
    // works only with north up, since on a turned map the matrix's a also contains the cosine of
    // the angle.
    return static_cast<float>(mpu / manager.gestureState().worldTransform.a);
}

// The table holds square sides in metres, and dividing by the square's points gives metres per
// point. It returns the first level, in table order, that is not closer than the zoom asked for,
// so what has to fit does fit. Past the end of the table the farthest zoom is the answer.
float FirstLevelAtLeast(double mpu) {
    for (int j = 0; j < kMapZoomLevelCount; ++j) {
        const float level = static_cast<float>(mapZoomLevels[j]) / CHART_SQUARE_SIDE;
        if (level >= mpu) return level;
    }
    return MAX_METERS_PER_UNITS;
}

TEST_F(MapGesturesTest, AutozoomVisibilityRectIsKeptInContainerCoordinates) {
    EXPECT_EQ(manager_->autozoomVisibilityRect(),
              host::Rect(0, 0, CHART_VIEW_SIDE, CHART_VIEW_SIDE));
    // Given in map view coordinates and kept in the container's, with the two middles laid on each
    // other. The left edge is 195 - 45 = 150 points left of the middle and the top edge 422 - 100
    // = 322 above it; the size stays 300 x 400.
    manager_->setAutozoomVisibilityRect(host::Rect(45, 100, 300, 400));
    const double side = CHART_VIEW_SIDE;
    EXPECT_EQ(
        manager_->autozoomVisibilityRect(),
        host::Rect(side / 2 - (kScreenW / 2 - 45), side / 2 - (kScreenH / 2 - 100), 300, 400));
}

TEST_F(MapGesturesTest, AutozoomFitsThePointsIntoTheRectangle) {
    // Each flight starts near its points: over long flights the whole-metre
    // square side and the zoom disagree by a few metres per kilometre.
    struct Case {
        const char* name;
        OrviMercatorPoint start;
        std::vector<OrviMercatorPoint> points;
        int zoomLimit;
        float expected;  // 0: nothing happens
    };
    const OrviMercatorPoint a{2000000, 3000000};
    const OrviMercatorPoint b{2001000, 3000000};
    const Case cases[] = {
        {"1,000 m across 300 points",
         {2010000, 3010000},
         {a, b},
         -1,
         FirstLevelAtLeast(1000.0 / 300)},
        {"a limit farther than the fit", {2010000, 3010000}, {a, b}, 12, 0},  // set below
        {"one point", {2010000, 3010000}, {a}, -1, 0},
        {"across the date line",
         {20030000, 0},
         {{20037000, 0}, {-20037300, 0}},
         -1,
         FirstLevelAtLeast(2000.0 / 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(c.start, 16);
        // The rectangle's own middle is (45 + 150, 272 + 150) = (195, 422), the middle of the
        // screen. The points' midpoint must therefore become the map's centre, with no offset to
        // allow for.
        manager_->setAutozoomVisibilityRect(host::Rect(45, 272, 300, 300));
        float expected = c.expected;
        // A limit replaces the fitted zoom when it is the farther of the two. The flight then
        // heads for one percent fewer metres per point than the limit's zoom, which puts it just
        // on the closer side.
        if (c.zoomLimit != -1) expected = manager_->getMpuForOrvaneZoom(c.zoomLimit) * 0.99f;
        const float mpu = Mpu();
        manager_->mapViewNeedToSetAutozoomCenterForPoints(c.points, c.zoomLimit, true);
        if (expected == 0) {
            // A single point has no extent to fit, so no flight may start. The wait that follows
            // would reveal one that started late.
            EXPECT_TRUE(manager_->gestureState().didFinishAutoCenter);
            Wait(1);
            EXPECT_TRUE(updates_.empty());
            continue;
        }
        // Checked before the clock moves, because it is the flight's transform that shows the
        // target.
        EXPECT_NEAR(FlightTarget(*manager_, mpu), expected, expected * 1e-4);
        Wait(kOrviFlyAnimationS);
        ASSERT_EQ(updates_, (std::vector<std::int64_t>{11}));
        const OrviMercatorPoint middle =
            OrviMercatorPointNormalize(OrviMercatorPointMiddlePoint(c.points[0], c.points[1]));
        EXPECT_NEAR(Center().x, middle.x, 2 * Mpu() + 1);
        EXPECT_NEAR(Center().y, middle.y, 2 * Mpu() + 1);
    }
}

TEST_F(MapGesturesTest, AutozoomWithoutAnimationSetsZoomAndCentreAtOnce) {
    manager_->setAutozoomVisibilityRect(host::Rect(45, 272, 300, 300));
    const OrviMercatorPoint a{2000000, 3000000};
    const OrviMercatorPoint b{2001000, 3000000};
    view().setAutozoomCenterForPoint(a, b, false);
    ASSERT_EQ(updates_, (std::vector<std::int64_t>{10}));
    // The points are 1000 m apart and the rectangle is 300 points wide, so at least 3.33 metres
    // per point are needed, rounded up to the next level of the table. There is no wait: without
    // animation the change is complete when the call returns, and it reports 10 where the animated
    // one reports 11.
    EXPECT_FLOAT_EQ(Mpu(), FirstLevelAtLeast(1000.0 / 300));
    EXPECT_NEAR(Center().x, 2000500, 1);
    EXPECT_NEAR(Center().y, 3000000, 1);
    // Asked again it is already there: nothing happens.
    view().setAutozoomCenterForPoint(a, b, false);
    EXPECT_EQ(updates_.size(), 1u);
}

// The correction is the share of the view's width kept free on the left and again on the right,
// which leaves 1 - 2 * correction of it for the points. At a half nothing is left and the division
// has no finite result; above that the share would be negative. The farthest zoom is expected in
// all of those cases.
TEST_F(MapGesturesTest, BestRangeKeepsTheCorrectionFreeOnEitherSide) {
    struct Case {
        const char* name;
        float correction;
        float expected;  // 0: the map view's width rule below
    };
    const Case cases[] = {
        {"no correction", 0, 0},
        {"a quarter", 0.25f, 0},
        {"a half: no finite range", 0.5f, MAX_METERS_PER_UNITS},
        {"above a half: the farthest zoom too", 0.75f, MAX_METERS_PER_UNITS},
        {"above one: clamped", 3.0f, MAX_METERS_PER_UNITS},
    };
    const OrviMercatorPoint a{0, 100000};
    const OrviMercatorPoint b{39000, 110000};  // wider than high: the width counts
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt({0, 0}, 16);
        float expected = c.expected;
        if (expected == 0) {
            // 39000 m over the full 390 points is 100 metres per point. With a quarter free on
            // either side 195 points remain and it becomes 200. The height needs only 10000 / 844,
            // about 12, so the width decides.
            expected = manager_->getBestMpuForMpu(
                static_cast<float>(39000 / (kScreenW * (1 - 2 * c.correction))));
        }
        const float mpu = Mpu();
        manager_->setBestRangeForPoint(a, b, c.correction, true);
        EXPECT_NEAR(FlightTarget(*manager_, mpu), expected, expected * 1e-4);
        Wait(kOrviFlyAnimationS);
        ASSERT_EQ(updates_.size(), 1u);
    }
    // Without animation only the middle point is centred.
    StartAt({0, 0}, 16);
    const float mpu = Mpu();
    manager_->setBestRangeForPoint(a, b, 0.1f, false);
    EXPECT_FLOAT_EQ(Mpu(), mpu);
    // Halfway between the points is (19500, 105000). It is compared exactly, since setting a
    // centre directly involves no flight whose rounding would need an allowance.
    const OrviMercatorPoint middle = OrviMercatorPointMiddlePoint(a, b);
    EXPECT_EQ(Center(), middle);
}

}  // namespace
