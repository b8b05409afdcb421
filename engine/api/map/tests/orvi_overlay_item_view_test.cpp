#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"

namespace {

using namespace std::chrono_literals;

class CountingDelegate : public OrviOverlayItemViewDelegate {
public:
    void iconDidTouchBegan(OrviOverlayItemView&) override { ++began; }
    void iconDidSelect(OrviOverlayItemView&) override { ++selected; }
    void iconDidDeSelect(OrviOverlayItemView&) override { ++deselected; }
    void iconDidMove(OrviOverlayItemView&, OrviMercatorPoint to) override { moves.push_back(to); }
    int began = 0;
    int selected = 0;
    int deselected = 0;
    std::vector<OrviMercatorPoint> moves;
};

// Items placed on a 512-point container of 100 m a point around (0, 0),
// the map at `mpu_` metres per point.
class OverlayItemTest : public testing::Test {
protected:
    void SetUp() override {
        savedView_ = CHART_VIEW_SIDE;
        CHART_VIEW_SIDE = 512;
        container_ = std::make_shared<OrviContainerView>();
        container_->setExtents(OrviMercatorSquare{{0, 0}, 51200});
        OrviSetOverlayItemMapSource({[this] { return mpu_; }, [this] { return container_.get(); }});
    }
    void TearDown() override {
        OrviSetOverlayItemMapSource({});
        host::main_queue::runUntilIdle();
        CHART_VIEW_SIDE = savedView_;
    }
    std::shared_ptr<OrviOverlayItemView> Item() {
        auto item = std::make_shared<OrviOverlayItemView>(host::Rect{0, 0, 20, 20},
                                                          OrviMercatorPoint{1000, -2000}, nullptr);
        parent_->addSubview(item);
        return item;
    }

    host::ScopedVirtualClock clock_;
    float mpu_ = 100;
    std::shared_ptr<OrviContainerView> container_;
    std::shared_ptr<host::View> parent_ = std::make_shared<host::View>(host::Rect{0, 0, 512, 512});

private:
    std::int32_t savedView_ = 0;
};

TEST_F(OverlayItemTest, SizeFollowsTheZoomRamp) {
    OrviOverlayItemView item(host::Rect{0, 0, 10, 10});
    item.setScaleFactor(1.0, 40, 0.4, 400);
    const std::pair<float, double> cases[] = {
        {10, 1.0}, {40, 1.0}, {220, 0.7}, {400, 0.4}, {900, 0.4}};
    for (const auto& [mpu, factor] : cases) {
        EXPECT_NEAR(item.rampFactor(mpu), factor, 1e-6) << mpu;
    }
}

TEST_F(OverlayItemTest, HiddenOutsideItsZoomRange) {
    auto item = Item();
    item->shouldHideOnMpuChange = true;
    const std::pair<float, bool> cases[] = {
        {10, false}, {100, false}, {9.9f, true}, {100.1f, true}};
    for (const auto& [mpu, hidden] : cases) {
        mpu_ = mpu;
        item->setMinMpuForShow(10, 100);
        EXPECT_EQ(item->isHidden(), hidden) << mpu;
    }
    mpu_ = 50;
    item->permanentlyHidden = true;
    item->setMinMpuForShow(10, 100);
    EXPECT_TRUE(item->isHidden());
}

TEST_F(OverlayItemTest, PlacedFromItsPositionAndMovedByTransforms) {
    auto item = Item();
    EXPECT_EQ(item->center(), (host::Point{266, 276}));
    // Twice the zoom around the middle of the overlay view.
    item->mapIsGoingToTrasform(host::AffineTransform::scale(2, 2));
    EXPECT_EQ(item->center(), (host::Point{276, 296}));
    // The ramp at 50 m a point.
    EXPECT_NEAR(item->transform().a, item->rampFactor(50), 1e-9);
    // A position set while the map is changing waits for the redraw.
    item->mapIsChanging = true;
    item->setGeoPosition({-5000, 0});
    EXPECT_EQ(item->geoPosition(), (OrviMercatorPoint{1000, -2000}));
    host::NotificationCenter::defaultCenter().post("GeoPointDidUpdate");
    EXPECT_EQ(item->geoPosition(), (OrviMercatorPoint{-5000, 0}));
    EXPECT_EQ(item->center(), (host::Point{206, 256}));
    EXPECT_EQ(item->pendingPosition(), OrviOverlayItemView::kNoPendingPosition);
}

TEST_F(OverlayItemTest, StaysUprightOnATurnedMap) {
    auto item = Item();
    item->setShouldScaleOnMpuChange(false);
    const double turn = M_PI / 6;
    item->mapIsGoingToTrasform(host::AffineTransform::rotation(turn));
    EXPECT_NEAR(OrviCGUtilities::getAngleForTransform(item->transform()), 2 * M_PI - turn, 1e-9);
    item->shouldRotate = true;
    item->mapIsGoingToTrasform(host::AffineTransform::rotation(turn));
    EXPECT_TRUE(item->transform().isIdentity());
}

TEST_F(OverlayItemTest, TapsScheduleAndCancelTheSelectNotice) {
    auto item = Item();
    CountingDelegate delegate;
    item->delegate = &delegate;
    item->shouldSelect = true;
    host::Touch first(1, {266, 276}, 1, clock_.now());
    host::TouchList one{&first};
    host::Event single(one, clock_.now());
    EXPECT_FALSE(item->orviTouchesBegan(one, &single));
    // The second tap of a double tap cancels it and leaves the touch.
    host::Touch second(1, {266, 276}, 2, clock_.now());
    host::TouchList two{&second};
    host::Event doubleTap(two, clock_.now());
    EXPECT_TRUE(item->orviTouchesBegan(two, &doubleTap));
    clock_.advance(1s);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate.selected, 0);
    EXPECT_EQ(delegate.began, 2);

    // Two fingers: not consumed, nothing scheduled.
    host::Touch other(2, {270, 280}, 1, clock_.now());
    host::TouchList both{&first, &other};
    host::Event pinch(both, clock_.now());
    EXPECT_TRUE(item->orviTouchesBegan(one, &pinch));
    clock_.advance(1s);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate.selected, 0);

    // One tap selects after the delay; a selected item gets the deselect.
    EXPECT_FALSE(item->orviTouchesBegan(one, &single));
    clock_.advance(100ms);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate.selected, 0);
    clock_.advance(200ms);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate.selected, 1);
    item->setIsSelected(true);
    EXPECT_FALSE(item->orviTouchesBegan(one, &single));
    clock_.advance(1s);
    host::main_queue::runUntilIdle();
    EXPECT_EQ(delegate.deselected, 1);
}

TEST_F(OverlayItemTest, DraggingMovesThePosition) {
    auto item = Item();
    CountingDelegate delegate;
    item->delegate = &delegate;
    item->shouldMove = true;
    host::Touch finger(1, {300, 200}, 1, clock_.now());
    host::TouchList one{&finger};
    host::Event event(one, clock_.now());
    EXPECT_FALSE(item->orviTouchesMoved(one, &event));
    EXPECT_TRUE(item->isMoving);
    EXPECT_EQ(item->geoPosition(), (OrviMercatorPoint{4400, 5600}));
    ASSERT_EQ(delegate.moves.size(), 1u);
    EXPECT_EQ(delegate.moves[0], (OrviMercatorPoint{4400, 5600}));
    EXPECT_TRUE(item->orviTouchesEnded(one, &event));
    EXPECT_FALSE(item->isMoving);
}

TEST_F(OverlayItemTest, AnchorOutsideTheUnitSquareIsIgnored) {
    auto item = Item();
    const host::Point before = item->layer().anchorPoint();
    item->setAnchorPosition({1.2, 0.5});
    EXPECT_EQ(item->layer().anchorPoint(), before);
    item->setAnchorPosition({0.5, 1.0});
    EXPECT_EQ(item->layer().anchorPoint(), (host::Point{0.5, 1.0}));
}

TEST(OverlayItemsClusterTest, VisibleItemIsTheOneAtItsIndex) {
    OrviOverlayItemsCluster empty(0);
    EXPECT_EQ(empty.getVisibleItem(), nullptr);
    OrviOverlayItemsCluster cluster(0);
    auto a = std::make_shared<OrviOverlayItemView>(host::Rect{0, 0, 1, 1});
    auto b = std::make_shared<OrviOverlayItemView>(host::Rect{0, 0, 1, 1});
    cluster.addObject(a);
    cluster.addObject(b);
    EXPECT_EQ(cluster.count(), 2u);
    EXPECT_EQ(cluster.getVisibleItem(), a);
    EXPECT_EQ(cluster.getOverlayItems().size(), 2u);
    EXPECT_EQ(OrviOverlayItemsCluster(-1).getVisibleItem(), nullptr);
}

}  // namespace
