// The track line: the clipping of a stretch to the drawing square, the walk
// over the engine's drawing points, the drawing thread's requests and the
// overlay's modes, results, background and gestures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/chart/overlays/tracks_and_playback_overlay_controller.h"
#include "app/chart/tests/chart_test_env.h"
#include "app/tracks/tests/support/tracks_test_hooks.h"
#include "app/tracks/tracks_module.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "host/device/host_application.h"
#include "host/render/host_compositor.h"
#include "tests/support/host_reference_image.h"

namespace {

using brisel::BuildTrackPaths;
using brisel::DrawTrackResult;
using brisel::validateStartPoint;
using host::Point;

// One stretch for the clipping. draw is the expected return value; when it is false, ca and cb
// stay empty and are not compared.
struct ClipCase {
    const char* what;
    Point a, b;
    bool draw;
    Point ca, cb;  // the ends after clipping, when drawn
};

// The square runs from 0 to 100 both ways with y growing downwards, so an end at y 150 is below
// it. The cases cover no cut, a cut at one end, cuts at both ends and stretches that miss the
// square.
TEST(TrackClippingTest, CutsStretchesToTheSquare) {
    const host::Rect r(0, 0, 100, 100);
    const ClipCase cases[] = {
        {"inside", {10, 10}, {90, 80}, true, {10, 10}, {90, 80}},
        {"end beyond the right border", {50, 50}, {150, 50}, true, {50, 50}, {100, 50}},
        {"start beyond the left border", {-50, 20}, {50, 20}, true, {0, 20}, {50, 20}},
        {"through the square", {-50, 50}, {150, 50}, true, {0, 50}, {100, 50}},
        {"end below", {50, 50}, {50, 150}, true, {50, 50}, {50, 100}},
        {"diagonal out of a corner", {50, 50}, {150, 150}, true, {50, 50}, {100, 100}},
        {"one point outside", {-5, -5}, {-5, -5}, false, {}, {}},
        {"vertical left of it", {-5, 10}, {-5, 90}, false, {}, {}},
        {"vertical right of it", {105, 10}, {105, 90}, false, {}, {}},
        {"horizontal above it", {10, -5}, {90, -5}, false, {}, {}},
        {"horizontal below it", {10, 105}, {90, 105}, false, {}, {}},
        {"wholly to the left, slanted", {-10, 10}, {-20, 50}, false, {}, {}},
    };
    for (const ClipCase& c : cases) {
        // Copies, because the clipping moves the ends in place. From (-50, 50) to (150, 50), for
        // example, both are moved and come back as (0, 50) and (100, 50).
        Point a = c.a, b = c.b;
        EXPECT_EQ(validateStartPoint(a, b, r), c.draw) << c.what;
        if (!c.draw) continue;
        EXPECT_NEAR(a.x, c.ca.x, 1e-9) << c.what;
        EXPECT_NEAR(a.y, c.ca.y, 1e-9) << c.what;
        EXPECT_NEAR(b.x, c.cb.x, 1e-9) << c.what;
        EXPECT_NEAR(b.y, c.cb.y, 1e-9) << c.what;
    }
}

TEST(TrackClippingTest, ACrossingThatIsNoNumberBecomesZero) {
    // A vertical line has no crossing with another vertical line.
    const Point p = brisel::getPointIntersectWithX(5, {1, 1}, {1, 9});
    // The given coordinate is kept and only the one that cannot be computed becomes 0: a line that
    // stays at x 1 never reaches x 5.
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 0);
    // The same with the axes swapped: a line that stays at y 3 never reaches y 5, so x is the
    // coordinate that falls to 0.
    const Point q = brisel::getPointIntersectWithY(5, {1, 3}, {9, 3});
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 5);
}

// Drawing points in a square of 1000 m around (500, 500) shown on 100
// points: 10 m a point, y up in metres and down on screen.
class TrackWalkTest : public ::testing::Test {
protected:
    // Adds one valid point in metres to the given group. The three flags are those that can make
    // the stretch ending at this point dashed; left out, they give a plain accurate point.
    void Add(float x, float y, int group, bool low = false, bool pause = false,
             bool recovered = false) {
        TrackDrawData d;
        d.x = x;
        d.y = y;
        d.lowAccuracy = low;
        d.afterPause = pause;
        d.firstAccurate = recovered;
        d.valid = true;
        draw_.add(d, group);
    }
    // Counts only the LineTo elements. The moves that begin a stretch are left out, so the result
    // is the number of stretches drawn.
    static int Lines(const host::Path& path) {
        int n = 0;
        for (const auto& e : path.elements()) n += e.kind == host::Path::Kind::LineTo;
        return n;
    }
    // Runs the walk with the fixture's own square, flag and paths. It gives false when the walk
    // was aborted; having nothing to draw still gives true.
    bool Walk() { return BuildTrackPaths(draw_, extents_, rect_, abort_, solid_, dashed_); }

    OrviTrackDraw draw_{100};
    // Centre (500, 500) and side 1000, so the square covers 0 to 1000 m on both axes.
    OrviMercatorSquare extents_{{500, 500}, 1000};
    host::Rect rect_{0, 0, 100, 100};
    // Atomic because one test sets it from the test's thread while another thread is walking.
    std::atomic<bool> abort_{false};
    host::Path solid_, dashed_;
};

TEST_F(TrackWalkTest, StretchesAreDashedByTheirEndPoint) {
    struct Row {
        bool low, pause, recovered, dashed;
    };
    const Row rows[] = {{false, false, false, false},
                        {true, false, false, true},
                        {false, true, false, true},
                        {false, false, true, true}};
    for (const Row& row : rows) {
        // Points and paths are emptied for each row, otherwise the stretches of earlier rows would
        // be counted again.
        draw_.reset();
        solid_ = {};
        dashed_ = {};
        Add(100, 100, 0, true, true, true);  // the start point's flags do not count
        Add(200, 100, 0, row.low, row.pause, row.recovered);
        ASSERT_TRUE(Walk());
        EXPECT_EQ(Lines(dashed_), row.dashed ? 1 : 0);
        EXPECT_EQ(Lines(solid_), row.dashed ? 0 : 1);
        // Metres to points: (100, 100) m is 10 points right of the left
        // border and 10 points above the bottom.
        const host::Path& drawn = row.dashed ? dashed_ : solid_;
        ASSERT_FALSE(drawn.isEmpty());
        // x is 100 m / 10 = 10 points. y is turned over: 100 - 100 / 10 = 90 points from the top.
        // The coordinates are stored as floats, hence the wide tolerance.
        EXPECT_NEAR(drawn.elements()[0].points[0].x, 10, 0.01);
        EXPECT_NEAR(drawn.elements()[0].points[0].y, 90, 0.01);
    }
}

TEST_F(TrackWalkTest, GroupsAreNotJoined) {
    Add(100, 100, 0);
    Add(200, 100, 0);
    Add(200, 500, 1);
    Add(300, 500, 1);
    Add(400, 500, 1);
    ASSERT_TRUE(Walk());
    EXPECT_EQ(Lines(solid_), 3);  // 0-1, 2-3, 3-4; never 1-2
    const auto polylines = solid_.flattened();
    for (const auto& line : polylines) {
        // Each stretch is a polyline of its own with two points, even where 2-3 and 3-4 share an
        // end.
        ASSERT_EQ(line.size(), 2u);
        // A line joining the groups would run from (200, 100) to (200, 500), straight up, and so
        // would have two different y values.
        EXPECT_EQ(line[0].y, line[1].y);  // only horizontal stretches were drawn
    }
}

TEST_F(TrackWalkTest, FewerThanTwoPointsDrawNothing) {
    // With no point at all, and below with one, the walk reports success. False is kept for an
    // abort.
    ASSERT_TRUE(Walk());
    Add(100, 100, 0);
    ASSERT_TRUE(Walk());
    EXPECT_TRUE(solid_.isEmpty());
    EXPECT_TRUE(dashed_.isEmpty());
}

TEST_F(TrackWalkTest, AStretchOutsideTheSquareIsCutOrDropped) {
    Add(100, 100, 0);
    // At 2000 m the end lies at 200 points, twice the width of the square, so the crossing with
    // the right border is drawn instead.
    Add(2000, 100, 0);  // leaves on the right: cut at 100 points
    Add(2000, 900, 0);  // wholly right of the square: dropped
    ASSERT_TRUE(Walk());
    ASSERT_EQ(Lines(solid_), 1);
    // Element 0 is the move to the start and element 1 the line to the cut end.
    EXPECT_NEAR(solid_.elements()[1].points[0].x, 100, 0.01);
}

TEST_F(TrackWalkTest, AnAbortStopsTheWalk) {
    Add(100, 100, 0);
    Add(200, 100, 0);
    // Set before the walk begins, so it has to stop before adding the first stretch.
    abort_ = true;
    EXPECT_FALSE(Walk());
    EXPECT_TRUE(solid_.isEmpty());
}

TEST_F(TrackWalkTest, AnAbortFromAnotherThreadStopsAWalkUnderWay) {
    // A million stretches beside the square: long to walk, nothing to draw.
    for (int i = 0; i < 1'000'000; ++i) Add(-50, static_cast<float>(i % 1000), 0);
    std::atomic<bool> started{false};
    // Starts as true, so the test passes only if the walk itself reports that it was stopped.
    bool finished = true;
    std::thread walker([&] {
        // Set before the walk is entered, so the abort may arrive just before the first point or
        // somewhere in the middle. Both must end in false, but it has to arrive before the million
        // points are through.
        started = true;
        finished = Walk();
    });
    while (!started) std::this_thread::yield();
    abort_ = true;
    // The join comes before finished is read: it is a plain bool written by the other thread.
    walker.join();
    EXPECT_FALSE(finished);
}

// The drawing thread on its own, with a delegate counting what arrives on the
// main queue.
class Results final : public brisel::DrawTrackDelegate {
public:
    // Stores a copy of each result. Deliveries come on the main queue, which the tests run on
    // their own thread, so the vector needs no lock.
    void drawTrackDidFinishedWithData(const DrawTrackResult& r) override { results.push_back(r); }
    void drawTrackDidCancel() override { ++cancels; }
    std::vector<DrawTrackResult> results;
    int cancels = 0;
};

// Eleven points evenly spaced from x0 to x1 at one y. With -500 and 500 the step is 100, so point
// 3 is at -500 + 1000 * 3 / 10 = -200. All are accurate, so the track gives a solid line only.
std::shared_ptr<OrviItemAppTrack> LineTrack(std::int32_t x0, std::int32_t y, std::int32_t x1) {
    auto track = std::make_shared<OrviItemAppTrack>();
    std::vector<OrviTrackPoint> points;
    for (int i = 0; i <= 10; ++i) {
        OrviTrackPoint p;
        p.position = {x0 + (x1 - x0) * i / 10, y};
        p.horizontalAccuracy = 5;
        p.time = i * 10.0;
        points.push_back(p);
    }
    track->setPoints(points);
    return track;
}

class DrawTrackThreadTest : public ::testing::Test {
protected:
    void SetUp() override { thread_.start(); }
    // Release comes first, as a drawing still held by the hook would otherwise stay blocked while
    // the thread is killed. The queue is drained last, while the delegate still exists.
    void TearDown() override {
        Release();
        thread_.kill();
        host::main_queue::runUntilIdle();
    }
    // Holds every drawing at its start until Release().
    void Hold() {
        // The hook counts the drawings that have started and then waits on the condition variable.
        // The wait gives up the mutex, so WaitHeld and Release can take it meanwhile.
        thread_.setDrawStartHookForTests([this] {
            std::unique_lock lock(m_);
            ++held_;
            cv_.notify_all();
            cv_.wait(lock, [this] { return released_; });
        });
    }
    // Waits until n drawings have reached the hook, at most 20 s. A time-out is a fatal failure of
    // this helper, but the calling test goes on after it.
    void WaitHeld(int n) {
        std::unique_lock lock(m_);
        ASSERT_TRUE(cv_.wait_for(lock, std::chrono::seconds(20), [&] { return held_ >= n; }));
    }
    // Final for the test: released_ is not set back, so later drawings pass the hook without
    // stopping.
    void Release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }
    // Results arrive through the main queue, so waiting means running that queue. Gives false if
    // the condition does not come true within 20 s.
    bool RunUntil(const std::function<bool()>& done) {
        return host::main_queue::runUntil(done, host::seconds(20));
    }

    // This and the lifetime token are declared before the thread, which takes both in its
    // constructor, so they are built before it and destroyed after it.
    Results delegate_;
    // Only its existence counts, not its value: letting go of it tells the thread that the
    // delegate is gone.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
    brisel::DrawTrackThread thread_{&delegate_, lifetime_};
    std::mutex m_;
    std::condition_variable cv_;
    int held_ = 0;
    bool released_ = false;
    const host::Rect rect_{0, 0, 256, 256};
};

TEST_F(DrawTrackThreadTest, StartsEmptyAndDeliversOnTheMainQueue) {
    EXPECT_FALSE(thread_.track());
    EXPECT_EQ(thread_.mode(), 2);
    EXPECT_EQ(thread_.extents(), OrviMercatorSquare());
    EXPECT_FALSE(brisel::DrawTrackThread::canHighlightSegment());
    // The square reaches from -1000 to 1000 around the origin, so the track from -500 to 500 lies
    // wholly inside and nothing is cut.
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{0, 0}, 2000}, 1, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !delegate_.results.empty(); }));
    const DrawTrackResult& r = delegate_.results[0];
    // The result carries the mode and side of its request, which lets the receiver tell whether it
    // still fits.
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.side, 2000);
    EXPECT_FALSE(r.solidLine->isEmpty());
    // A path with nothing in it is delivered empty and not as a null pointer.
    EXPECT_TRUE(r.dashedLine->isEmpty());
    EXPECT_TRUE(r.selectedLine->isEmpty());
}

TEST_F(DrawTrackThreadTest, ANewRequestReplacesTheRunningOne) {
    Hold();
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{0, 0}, 2000}, 1, nullptr);
    // Waits until the first drawing has really begun. Otherwise the second request might find
    // nothing running, and the replacement would not be tested.
    WaitHeld(1);
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{100, 0}, 4000}, 2, nullptr);
    // Read while the first drawing is still held, so the flag was raised by the new request and
    // not by the drawing's end.
    EXPECT_TRUE(thread_.abortIsSet());
    Release();
    ASSERT_TRUE(RunUntil([&] { return !delegate_.results.empty(); }));
    // Leaves a late result of the first request time to arrive, so that the count of one means it
    // was dropped.
    host::main_queue::runFor(host::seconds(0.1));
    ASSERT_EQ(delegate_.results.size(), 1u);
    // Mode, side and centre all differ between the two requests, so these values show that the
    // second one was drawn.
    EXPECT_EQ(delegate_.results[0].mode, 2);
    EXPECT_EQ(delegate_.results[0].side, 4000);
    EXPECT_EQ(delegate_.results[0].extentsX, 100);
}

TEST_F(DrawTrackThreadTest, AbortForgetsTheRequestAndKillIgnoresLaterOnes) {
    Hold();
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{0, 0}, 2000}, 1, nullptr);
    WaitHeld(1);
    thread_.abort();
    // Track and rectangle are forgotten at once, although the aborted drawing is still waiting in
    // the hook.
    EXPECT_FALSE(thread_.track());
    EXPECT_EQ(thread_.rect(), host::Rect());
    Release();
    thread_.kill();
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(delegate_.results.empty());
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{0, 0}, 2000}, 1, nullptr);
    // After the kill a request is not even stored, so no drawing can follow from it.
    EXPECT_FALSE(thread_.track());
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(delegate_.results.empty());
}

TEST_F(DrawTrackThreadTest, NoDeliveryAfterTheDelegateWent) {
    thread_.drawTrack(LineTrack(-500, 0, 500), rect_, {{0, 0}, 2000}, 1, nullptr);
    // Dropped right after the request, with no hold, so the drawing may be waiting, running or
    // done by now. In none of these cases may a result reach the delegate.
    lifetime_.reset();
    thread_.kill();
    host::main_queue::runUntilIdle();
    EXPECT_TRUE(delegate_.results.empty());
}

// The overlay on the chart screen.
class TrackOverlayTest : public chart_test::ChartTest {
protected:
    brisel::TracksAndPlaybackOverlayController& Overlay() {
        return *chart_->tracksAndPlaybackOverlayController();
    }
    // A track across the middle of the map, dashed in its second half.
    std::shared_ptr<OrviItemAppTrack> TrackAcrossTheMap() {
        // Covers the middle half of the map: with a side of 2000 the points run from -500 to 500
        // around the centre in steps of 50.
        const OrviMercatorSquare e = manager_->extents();
        auto track = std::make_shared<OrviItemAppTrack>();
        std::vector<OrviTrackPoint> points;
        for (int i = 0; i <= 20; ++i) {
            OrviTrackPoint p;
            p.position = {e.center.x - e.side / 4 + e.side / 2 * i / 20, e.center.y};
            // Points 11 to 20 are inaccurate. As the end point decides, the stretch from 10 to 11
            // is the first dashed one, which makes ten solid and ten dashed stretches.
            p.horizontalAccuracy = i > 10 ? 80 : 5;
            p.time = i;
            points.push_back(p);
        }
        track->setPoints(points);
        return track;
    }
    // Runs the main queue until a solid line is installed. A line that is already there satisfies
    // it at once, so a test that wants to see a new one must first have the old one cleared.
    bool WaitForLine() {
        return host::main_queue::runUntil(
            [&] {
                const auto& path = Overlay().solidLineShape()->path();
                return path && !path->isEmpty();
            },
            host::seconds(20));
    }
};

TEST_F(TrackOverlayTest, ModeFollowsPlaybackBeforeRecording) {
    struct Row {
        int playback, user, mode;
    };
    // Playback status 1 gives mode 1 whatever the user track does. Otherwise any user status in
    // the table but 0 gives mode 2, even beside playback status 2, which gives mode 1 only when
    // there is no user track. With both at 0 the mode is 0.
    const Row rows[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 2}, {0, 2, 2},
                        {0, 3, 2}, {2, 1, 2}, {2, 0, 1}, {0, 0, 0}};
    for (const Row& row : rows) {
        brisel::SetPlaybackTrackStatusForTests(row.playback);
        brisel::SetUserTrackStatusForTests(row.user);
        // The hooks only change the numbers; this call makes the overlay work out its mode again.
        Overlay().userTrackStatusDidChange();
        EXPECT_EQ(Overlay().mode(), row.mode) << row.playback << " " << row.user;
    }
}

TEST_F(TrackOverlayTest, DrawsTheRecordedTrackSolidAndDashed) {
    const auto track = TrackAcrossTheMap();
    fakes_->tracks->loadUserTrackForTests(track, 1);
    // Loading the track is enough to change the mode; the overlay needs no call from the test.
    ASSERT_EQ(Overlay().mode(), 2);
    ASSERT_TRUE(WaitForLine());
    EXPECT_EQ(Overlay().lastMode(), 2);
    // The map has not moved since the drawing was asked for, so the installed line belongs to the
    // square now on screen.
    EXPECT_EQ(Overlay().lastDrawnExtents(), manager_->extents());
    ASSERT_TRUE(Overlay().dashedLineShape()->path());
    EXPECT_FALSE(Overlay().dashedLineShape()->path()->isEmpty());
    EXPECT_EQ(Overlay().getVisibleTrack(), track);
    EXPECT_EQ(Overlay().dashedLineShape()->lineDashPattern(), (std::vector<double>{6, 10}));
    EXPECT_EQ(Overlay().solidLineShape()->lineWidth(), 5);
    // All four in the overlay view.
    const auto shapes = Overlay().overlayShapes();
    for (const auto& layer : {Overlay().solidLineShape(), Overlay().dashedLineShape(),
                              Overlay().selectedLineBorderShape(), Overlay().selectedLineShape()}) {
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), layer), shapes.end());
    }
}

TEST_F(TrackOverlayTest, AResultOfAnotherModeIsDroppedAndModeZeroClears) {
    fakes_->tracks->loadUserTrackForTests(TrackAcrossTheMap(), 1);
    ASSERT_TRUE(WaitForLine());
    // Kept to compare by pointer: even an equal path put in its place would be noticed.
    const auto installed = Overlay().solidLineShape()->path();
    DrawTrackResult stale;
    stale.mode = 1;
    // A side the map does not have, so it would show up in lastDrawnExtents if any part of the
    // stale result were taken over.
    stale.side = 5;
    stale.solidLine = std::make_shared<host::Path>();
    Overlay().drawTrackDidFinishedWithData(stale);
    EXPECT_EQ(Overlay().solidLineShape()->path(), installed);
    EXPECT_NE(Overlay().lastDrawnExtents().side, 5);

    // Recording stopped and unloaded: mode 0, and a late result of mode 2
    // does not bring the line back.
    fakes_->tracks->unloadUserTrackAndDelete(true);
    EXPECT_EQ(Overlay().mode(), 0);
    DrawTrackResult late;
    late.mode = 2;
    // Not empty, so it would be plain to see if it were installed. After mode 0 the layer has no
    // path at all.
    late.solidLine = std::make_shared<host::Path>(host::Path::rect({0, 0, 5, 5}));
    Overlay().drawTrackDidFinishedWithData(late);
    EXPECT_FALSE(Overlay().solidLineShape()->path());
}

TEST_F(TrackOverlayTest, NothingIsDrawnInTheBackgroundAndAllAgainOnReturn) {
    fakes_->tracks->loadUserTrackForTests(TrackAcrossTheMap(), 1);
    ASSERT_TRUE(WaitForLine());
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(Overlay().background());
    EXPECT_FALSE(Overlay().solidLineShape()->path());
    DrawTrackResult result;
    // The mode that a recording track has, so only the background can be the reason for dropping
    // this result.
    result.mode = 2;
    result.solidLine = std::make_shared<host::Path>(host::Path::rect({0, 0, 5, 5}));
    Overlay().drawTrackDidFinishedWithData(result);
    EXPECT_FALSE(Overlay().solidLineShape()->path());
    Overlay().reDraw();
    // A redraw in the background is not put off but left out: the thread has been given no track.
    EXPECT_FALSE(Overlay().drawTrackThread().track());
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(Overlay().background());
    // The line was cleared on entering the background, so this one can only come from a drawing
    // started by the return.
    EXPECT_TRUE(WaitForLine());
}

TEST_F(TrackOverlayTest, PinchingKeepsTheLineFivePointsWide) {
    fakes_->tracks->loadUserTrackForTests(TrackAcrossTheMap(), 1);
    ASSERT_TRUE(WaitForLine());
    Overlay().mapIsGoingToTrasform(host::AffineTransform::scale(2, 2));
    // The layers are scaled with the map, so their widths are divided by the scale: 5 / 2 = 2.5
    // for the track, 7 / 2 = 3.5 for the selection and 10 / 2 = 5 for its border.
    EXPECT_DOUBLE_EQ(Overlay().solidLineShape()->lineWidth(), 2.5);
    EXPECT_DOUBLE_EQ(Overlay().dashedLineShape()->lineWidth(), 2.5);
    EXPECT_DOUBLE_EQ(Overlay().selectedLineShape()->lineWidth(), 3.5);
    EXPECT_DOUBLE_EQ(Overlay().selectedLineBorderShape()->lineWidth(), 5);
    // The width is worked out from the full one each time, so going back to scale 1 gives exactly
    // 5 again.
    Overlay().mapIsGoingToTrasform(host::AffineTransform::identity());
    EXPECT_DOUBLE_EQ(Overlay().solidLineShape()->lineWidth(), 5);
}

TEST_F(TrackOverlayTest, QuickInfoWithinTwentyEightPoints) {
    const auto track = TrackAcrossTheMap();
    fakes_->tracks->loadUserTrackForTests(track, 1);
    const OrviMercatorSquare e = manager_->extents();
    manager_->setMetersPerUnits(10);
    // Read back from the manager instead of reusing the 10, so the distances below fit the scale
    // that is really in use.
    const double mpu = manager_->metersPerUnits();
    const auto at = [&](double points) {
        // The track runs level through the centre, so a point straight above the centre has the
        // track at exactly this distance: 27 points at 10 m each are 270 m.
        return NMercatorPoint(e.center.x, e.center.y + static_cast<std::int32_t>(points * mpu));
    };
    ASSERT_EQ(Overlay().doQuickInfoAtGeoPoint(at(27)).size(), 1u);
    EXPECT_EQ(Overlay().doQuickInfoAtGeoPoint(at(27))[0], track);
    EXPECT_TRUE(Overlay().doQuickInfoAtGeoPoint(at(29)).empty());
    // Zoomed in twice as far, the same metres are 56 points away.
    manager_->setMetersPerUnits(static_cast<float>(mpu / 2));
    EXPECT_TRUE(Overlay().doQuickInfoAtGeoPoint(at(27)).empty());
    fakes_->tracks->unloadUserTrackAndDelete(true);
    // Directly on the former line, so the empty answer comes from the unloaded track and not from
    // the distance.
    EXPECT_TRUE(Overlay().doQuickInfoAtGeoPoint(at(0)).empty());
}

TEST_F(TrackOverlayTest, TrackColourFollowsTheDisplayMode) {
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
    EXPECT_EQ(brisel::TracksAndPlaybackOverlayController::getTrackColor(),
              host::Color::rgba(250 / 255.0, 219 / 255.0, 0, 1));
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "displayMode");
    EXPECT_EQ(brisel::TracksAndPlaybackOverlayController::getTrackColor(),
              host::Color::rgba(214 / 255.0, 140 / 255.0, 12 / 255.0, 1));
    // The colour is asked for again here and put on the layers, so the test does not rely on the
    // setting alone to repaint them.
    Overlay().updateShapeLayers();
    EXPECT_EQ(Overlay().solidLineShape()->strokeColor(),
              brisel::TracksAndPlaybackOverlayController::getTrackColor());
}

}  // namespace

namespace {

// A recorded track on the chart screen, solid where accurate and dashed
// where inaccurate and after a pause, with the scale bar in its corner.
TEST_F(TrackOverlayTest, RendersARecordedTrackSolidAndDashedWithTheScaleBar) {
    // Display mode and length unit are fixed because the picture depends on them: the first
    // chooses the track's colour, the second belongs to the scale bar.
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "lengthUnit");
    // Sea-coloured tiles, so that the picture does not depend on how many
    // of them the drawing thread has finished.
    const host::Color sea = host::Color::rgba(0.56, 0.74, 0.86);
    // Every tile becomes the same small plain image, whatever grid element is asked for. The views
    // behind get the same colour, so a missing tile looks like a finished one.
    manager_->drawingThread()->setTileDrawFunction(
        [sea](OrviContext&, const GridElement&, const std::function<bool()>&) {
            return host::Image::filled(2, 2, sea);
        });
    manager_->containerView()->setBackgroundColor(sea);
    manager_->mapView()->setBackgroundColor(sea);
    CenterAt({0, 0}, 20);
    auto track = std::make_shared<OrviItemAppTrack>();
    std::vector<OrviTrackPoint> points;
    for (int i = 0; i <= 60; ++i) {
        // Runs from 0 to 1, so x goes from -3000 to 3000 m and the sine makes one full turn. At i
        // = 15 the point is at x -1500 and y 1800 - 1000 = 800.
        const double t = i / 60.0;
        OrviTrackPoint p;
        // A wide S from the lower left to the upper right, in metres.
        p.position = {static_cast<std::int32_t>((t - 0.5) * 6000),
                      static_cast<std::int32_t>(std::sin(t * 6.283) * 1800 + (t - 0.5) * 4000)};
        // Points 21 to 32 are inaccurate, so the dashes begin with the stretch from 20 to 21.
        p.horizontalAccuracy = (i > 20 && i <= 32) ? 80 : 5;
        // Marks a single point, so the stretch from 44 to 45 is dashed between two accurate
        // neighbours.
        p.afterPause = i == 45;
        p.time = i * 5.0;
        points.push_back(p);
    }
    track->setPoints(points);
    fakes_->tracks->loadUserTrackForTests(track, 1);
    ASSERT_TRUE(WaitForLine());
    host::NotificationCenter::defaultCenter().post(kGeoPointDidUpdateNotification);
    ASSERT_TRUE(WaitForLine());
    Wait(0.1);
    host::RenderOptions options;
    // One pixel for each point, so the picture's size does not depend on the screen's scale.
    options.scale = 1;
    // Compares the whole window, so a change to the line widths, the dash pattern, the colours or
    // the scale bar also calls for a new reference picture.
    testsupport::ExpectImageMatchesReference(host::RenderView(*window_, options),
                                             "app/chart/tests/data/track_line_and_scale_bar.png");
}

}  // namespace
