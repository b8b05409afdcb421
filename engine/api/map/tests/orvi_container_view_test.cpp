/*
 * Checks how the map's container view ties Mercator coordinates, tiles, geo views and touches
 * together. The fixture fixes the scale at 100 Mercator units a point, which makes the expected
 * points easy to work out. Views added to the container then learn of its transform changes,
 * receive its touches from the topmost down, and convert points through their chain of parents.
 * Recording views count these calls, so the tests see both what arrives and how often.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/api/map/map_tile.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_clock.h"
#include "host/view/host_layer.h"

namespace {

class ContainerViewTest : public testing::Test {
protected:
    void SetUp() override {
        savedView_ = CHART_VIEW_SIDE;
        // The side is a global, set before the container is made so that its frame is 512 points.
        // With extents of 51200 units, one point is 100 units.
        CHART_VIEW_SIDE = 512;
        container_ = std::make_shared<OrviContainerView>();
        container_->setExtents(OrviMercatorSquare{{1000000, 2000000}, 51200});
    }
    // Put back because tests in the same process share the global.
    void TearDown() override { CHART_VIEW_SIDE = savedView_; }

    std::shared_ptr<OrviContainerView> container_;

private:
    std::int32_t savedView_ = 0;
};

// Records what reaches it; answers `leaveUnconsumed` to a began touch.
class RecordingView : public OrviView, public OrviViewProtocol {
public:
    explicit RecordingView(const host::Rect& frame, bool leaveUnconsumed = true)
        : OrviView(frame), leave(leaveUnconsumed) {}
    bool orviTouchesBegan(const host::TouchList& touches, const host::Event* event) override {
        ++began;
        // True lets the touch go on to the views below. The base class is asked first, so a
        // controller gets the touch even when leave is false, and either of the two can stop it.
        return OrviView::orviTouchesBegan(touches, event) && leave;
    }
    bool orviTouchesEnded(const host::TouchList& touches, const host::Event* event) override {
        ++ended;
        return OrviView::orviTouchesEnded(touches, event);
    }
    void fatherIsGoingToTransform(const host::AffineTransform& change) override {
        changes.push_back(change);
    }
    void visibleMapSizeDidChange(host::Size size) override { sizes.push_back(size); }
    void GeoPointDidUpdate() override { ++updates; }

    bool leave;
    int began = 0;
    int ended = 0;
    int updates = 0;
    std::vector<host::AffineTransform> changes;
    std::vector<host::Size> sizes;
};

class StoppingController : public OrviViewController {
public:
    // False consumes the touch.
    bool orviTouchesBegan(const host::TouchList&, const host::Event*) override { return false; }
};

// The square reaches 25600 units from its centre, so x = 974400 is the west edge and y = 2025600
// the north edge, where the view's y is 0.
TEST_F(ContainerViewTest, MercatorPointsMapOntoTheSquare) {
    EXPECT_EQ(container_->frame(), (host::Rect{0, 0, 512, 512}));
    EXPECT_EQ(OrviContainerView::fixedSize(), (host::Size{512, 512}));
    // West edge, centre, north-east corner (100 m a point).
    EXPECT_EQ(container_->viewPointForGeoPoint({974400, 2000000}), (host::Point{0, 256}));
    EXPECT_EQ(container_->viewPointForGeoPoint({1000000, 2000000}), (host::Point{256, 256}));
    EXPECT_EQ(container_->mercatorPoint2CGPoint({1025600, 2025600}), (host::Point{512, 0}));
    // 50 units east and south is half a point: the exact conversion gives 256.5, the near one the
    // whole point 257.
    EXPECT_EQ(container_->nearViewPointForGeoPoint({1000050, 1999950}), (host::Point{257, 257}));
    EXPECT_EQ(container_->exactViewPointForGeoPoint({1000050, 1999950}),
              (host::Point{256.5, 256.5}));
    EXPECT_EQ(container_->CGPoint2MercatorPoint({256, 256}), (OrviMercatorPoint{1000000, 2000000}));
    EXPECT_EQ(container_->CGPoint2MercatorPoint({0.5, 0}), (OrviMercatorPoint{974450, 2025600}));
}

// Half the world is 20038300 units, so this point lies one unit beyond the 180th meridian.
// CGPoint2MercatorPoint leaves it there, while geoPointForViewPoint takes off 40076600 and gives
// -20038299.
TEST_F(ContainerViewTest, GeoPointWrapsOnceIntoTheWorld) {
    container_->setExtents(OrviMercatorSquare{{20038201, 0}, 51200});
    // One point right of the centre is 100 m east: x = 20038301.
    EXPECT_EQ(container_->CGPoint2MercatorPoint({257, 256}).x, 20038301);
    EXPECT_EQ(container_->geoPointForViewPoint({257, 256}), (OrviMercatorPoint{-20038299, 0}));
}

TEST_F(ContainerViewTest, VisibleMapSizeCoversEveryRotation) {
    auto root = std::make_shared<host::View>(host::Rect{0, 0, 390, 844});
    root->addSubview(container_);
    EXPECT_EQ(container_->visibleMapSize(), (host::Size{390, 844}));
    container_->setTransform(host::AffineTransform::rotation(M_PI / 180));
    // One degree is enough to switch from the parent's 390 by 844 to a square of about 872.6, the
    // box the parent's rectangle fills when turned by 45 degrees.
    const double side = (390 + 844) / std::sqrt(2.0);
    EXPECT_DOUBLE_EQ(container_->visibleMapSize().width, side);
    EXPECT_DOUBLE_EQ(container_->visibleMapSize().height, side);
}

// The first change is measured from the identity and so equals the transform itself. The second is
// 4 / 2 = 2, because geo views get the step since the last transform and not the total. The size
// is reported with each transform, even though scaling leaves it as it was.
TEST_F(ContainerViewTest, TransformChangesReachTheGeoViews) {
    auto root = std::make_shared<host::View>(host::Rect{0, 0, 390, 844});
    root->addSubview(container_);
    auto view = std::make_shared<RecordingView>(host::Rect{0, 0, 10, 10});
    container_->addSubview(view);
    const auto first = host::AffineTransform::scale(2, 2);
    container_->setTransform(first);
    ASSERT_EQ(view->changes.size(), 1u);
    EXPECT_EQ(view->changes[0], first);
    // Relative to the last transform: twice as large again.
    container_->setTransform(host::AffineTransform::scale(4, 4));
    ASSERT_EQ(view->changes.size(), 2u);
    EXPECT_DOUBLE_EQ(view->changes[1].a, 2.0);
    EXPECT_DOUBLE_EQ(view->changes[1].d, 2.0);
    ASSERT_EQ(view->sizes.size(), 2u);
    EXPECT_EQ(view->sizes[1], (host::Size{390, 844}));  // scaled, not turned
}

TEST_F(ContainerViewTest, TilesAreCurrentLevelAndStayBelowHigherLayers) {
    auto tile = MapTile::initEmpty();
    tile->setZPosition(0);
    container_->addTile(tile);
    EXPECT_TRUE(tile->isCurrentZoomLevelTile);
    EXPECT_EQ(container_->layer().sublayers().back(), tile);
    auto view = std::make_shared<OrviView>(host::Rect{0, 0, 10, 10});
    view->layer().setZPosition(10);
    container_->addSubview(view);
    const auto& order = container_->layer().sublayers();
    // The view's layer stands before the tile in the list although it was added later and has the
    // higher z position, so the list alone does not tell which is on top.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], view->layerRef());
    EXPECT_EQ(order[1], tile);
}

// The second point is unwrapped by a world width, -20030000 + 40076600 = 20046600, which is 16600
// units east of the first. Left as it is, it would lie about 400600 points to the west.
TEST_F(ContainerViewTest, TrackStaysContinuousAcrossTheDateLine) {
    container_->setExtents(OrviMercatorSquare{{20035000, 0}, 51200});
    const auto track = container_->geoTracktoViewTrack({{20030000, 0}, {-20030000, 0}}, nullptr);
    ASSERT_EQ(track.size(), 2u);
    // 16,600 m at 100 m a point.
    EXPECT_NEAR(track[1].viewPointX - track[0].viewPointX, 166.0, 1.0);
    EXPECT_DOUBLE_EQ(track[0].viewPointY, track[1].viewPointY);
}

TEST_F(ContainerViewTest, TouchesGoToHitViewsTopmostFirst) {
    auto below = std::make_shared<RecordingView>(host::Rect{0, 0, 100, 100});
    auto above = std::make_shared<RecordingView>(host::Rect{0, 0, 100, 100});
    container_->addSubview(below);
    container_->addSubview(above);
    const auto now = host::Clock::TimePoint{};
    host::Touch outside(1, {300, 300}, 1, now);
    host::TouchList far{&outside};
    // A touch that hits no view counts as not consumed, so the answer is true.
    EXPECT_TRUE(container_->orviTouchesBegan(far, nullptr));
    EXPECT_EQ(above->began + below->began, 0);

    host::Touch inside(2, {50, 50}, 1, now);
    host::TouchList hit{&inside};
    EXPECT_TRUE(container_->orviTouchesBegan(hit, nullptr));
    EXPECT_EQ(above->began, 1);
    EXPECT_EQ(below->began, 1);
    EXPECT_TRUE(container_->orviTouchesEnded(hit, nullptr));
    EXPECT_EQ(above->ended, 1);

    // A view whose controller consumes the touch hides the views below.
    StoppingController controller;
    controller.setView(above);
    // The view added last is asked first. Its controller consumes the touch, so the count of the
    // view below stays at 1 from the earlier touch.
    EXPECT_FALSE(container_->orviTouchesBegan(hit, nullptr));
    EXPECT_EQ(below->began, 1);
    // The controller is a local object, so the link is cut on both sides before it is destroyed.
    controller.setView(nullptr);
    above->setController(nullptr);
}

TEST_F(ContainerViewTest, GeoViewsFollowTheContainerAndTheNotification) {
    auto outer = std::make_shared<RecordingView>(host::Rect{100, 100, 200, 200});
    auto inner = std::make_shared<OrviView>(host::Rect{10, 10, 50, 50});
    outer->addSubview(inner);
    container_->addSubview(outer);
    EXPECT_FALSE(inner->isAttached());
    // Attaching the outer view reaches the views inside it.
    outer->setIsAttached(true);
    EXPECT_TRUE(inner->isAttached());
    // The centre (256, 256) in the outer view's coordinates, then the inner's.
    EXPECT_EQ(outer->parentViewPointForGeoPoint({1000000, 2000000}), (host::Point{156, 156}));
    // Here viewPointForGeoPoint answers in the coordinates of the view's parent and
    // parentViewPointForGeoPoint in the view's own: 256 - 100 = 156 inside the outer view, then
    // 156 - 10 = 146 inside the inner one. geoPointForViewPoint reverses the first of the two.
    EXPECT_EQ(inner->viewPointForGeoPoint({1000000, 2000000}), (host::Point{156, 156}));
    EXPECT_EQ(inner->parentViewPointForGeoPoint({1000000, 2000000}), (host::Point{146, 146}));
    EXPECT_EQ(inner->geoPointForViewPoint({156, 156}), (OrviMercatorPoint{1000000, 2000000}));
    // A view without a parent has nothing to convert through and answers with the origin.
    EXPECT_EQ(OrviView().viewPointForGeoPoint({5, 5}), (host::Point{0, 0}));
    host::NotificationCenter::defaultCenter().post("GeoPointDidUpdate");
    // Exactly one update, so neither adding nor attaching the view caused one, and the post is
    // delivered before it returns.
    EXPECT_EQ(outer->updates, 1);
}

}  // namespace
