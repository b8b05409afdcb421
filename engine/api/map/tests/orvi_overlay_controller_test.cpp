/*
 * Checks the controller that keeps a list of overlay items and shape layers, places them on the
 * overlay view and groups items that would collide on screen. A fake host stands in for the map
 * manager and supplies the view, the container, the controllers and the zoom. A controller has to
 * be given that host before it can attach items or convert points. Small subclasses record the
 * calls they receive, so the tests can see which objects a map transform reaches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/api/map/orvi_cg_utilities.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace {

// The map manager's side: one overlay view, one container, the zoom.
class FakeHost : public OrviOverlayHost {
public:
    FakeHost() {
        // Centres the map on the origin, which is why the middle of the view converts to {0, 0}
        // later on.
        container.setExtents(OrviMercatorSquare{{0, 0}, 51200});
        overlay->setManagerForOverlay(this);
    }
    OrviOverlayView* overlayView() override { return overlay.get(); }
    OrviContainerView* containerView() override { return &container; }
    std::vector<std::shared_ptr<OrviOverlayController>> overlayControllers() override {
        return controllers;
    }
    float metersPerUnits() override { return mpu; }
    // Answers the question with its own value until a test sets best, so the zoom stays at 40 by
    // default.
    float getBestMpuForMpu(float m) override { return best > 0 ? best : m; }

    OrviContainerView container;
    std::shared_ptr<OrviOverlayView> overlay =
        std::make_shared<OrviOverlayView>(host::Rect{0, 0, 512, 512});
    // Declared after the container and the overlay view, so the host lets go of its controllers
    // before it lets go of either of those.
    std::vector<std::shared_ptr<OrviOverlayController>> controllers;
    float mpu = 40;
    float best = 0;
};

class ClusteringController : public OrviOverlayController {
public:
    bool clusteringEnabledForOverlayItemView(const OrviOverlayItemView&) override { return true; }
    void updateShapeLayers() override { ++shapeUpdates; }
    void mapIsGoingToTrasform(const host::AffineTransform& t) override { changes.push_back(t); }
    int shapeUpdates = 0;
    std::vector<host::AffineTransform> changes;
};

class RecordingItem : public OrviOverlayItemView {
public:
    RecordingItem(OrviMercatorPoint at)
        : OrviOverlayItemView(host::Rect{0, 0, 20, 20}, at, nullptr) {
        // With scaling off the item keeps its size on screen, so the ground it covers depends on
        // the zoom: 20 points times 40 metres is 800.
        setShouldScaleOnMpuChange(false);  // 20 points on screen
    }
    void mapIsGoingToTrasform(const host::AffineTransform& t) override {
        changes.push_back(t);
        // Copied during the call, since the flag's value at the moment the transform arrives is
        // what the test needs.
        sawMapChanging = mapIsChanging;
    }
    std::vector<host::AffineTransform> changes;
    bool sawMapChanging = false;
};

class OverlayControllerTest : public testing::Test {
protected:
    void TearDown() override {
        // The shared host is cleared and the main queue drained here, while host_ still exists, so
        // that work queued by one test doesn't run during the next.
        OrviSetSharedOverlayHost(nullptr);
        host::main_queue::runUntilIdle();
    }
    // Items added so that the list reads in the given order.
    std::vector<std::shared_ptr<RecordingItem>> Add(OrviOverlayController& c,
                                                    const std::vector<OrviMercatorPoint>& at) {
        std::vector<std::shared_ptr<RecordingItem>> items;
        for (const auto& p : at) items.push_back(std::make_shared<RecordingItem>(p));
        // A new item goes to the front of the controller's list. Adding A and B in reverse, B and
        // then A, makes the list read A, B, while the returned vector keeps the caller's order.
        for (auto it = items.rbegin(); it != items.rend(); ++it) c.addSubviewToOverlayView(*it);
        return items;
    }
    static std::vector<std::size_t> Sizes(OrviOverlayController& c) {
        std::vector<std::size_t> out;
        for (const auto& cluster : c.itemsClusters()) out.push_back(cluster->count());
        return out;
    }
    // As a member of the fixture it outlives the controllers that test bodies hold as locals and
    // that were given its address.
    FakeHost host_;
};

TEST_F(OverlayControllerTest, ItemsJoinTheFirstCollidingGroup) {
    auto controller = std::make_shared<ClusteringController>();
    controller->setManagerForOverlay(&host_);
    // At 40 m a point a 20-point item covers 800 m.
    const auto items = Add(*controller, {{0, 0}, {0, 5000}, {750, 0}, {1400, 0}});
    const auto& [a, b, c, d] = std::tie(items[0], items[1], items[2], items[3]);
    ASSERT_EQ(controller->overlayItems().front(), a);
    controller->setItemsClustering(true);
    controller->updateClusters();
    // {A, C}, {B}, and D, which meets C but not A, alone.
    const auto clusters = controller->itemsClusters();
    // An item is compared with the first of a group. C is 750 from A, under 800, and joins it; D
    // is 1400 from A, so it starts a group of its own even though C is only 650 away.
    ASSERT_EQ(Sizes(*controller), (std::vector<std::size_t>{2, 1, 1}));
    EXPECT_EQ(clusters[0]->getOverlayItems()[1], c);
    EXPECT_EQ(clusters[1]->getVisibleItem(), b);
    EXPECT_EQ(clusters[2]->getVisibleItem(), d);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(c->isHidden());
    EXPECT_FALSE(d->isHidden());
}

TEST_F(OverlayControllerTest, NothingClustersBelowTheThreshold) {
    auto controller = std::make_shared<ClusteringController>();
    controller->setManagerForOverlay(&host_);
    const auto items = Add(*controller, {{0, 0}, {100, 0}});
    controller->setItemsClustering(true);
    // The items are 100 metres apart and would collide at 40 metres a point. Only the best value
    // changes here, so that is the one held against the threshold.
    host_.best = 31.0f;
    controller->updateClusters();
    // Without clustering the list of groups isn't empty: each item forms a group of one and stays
    // visible.
    EXPECT_EQ(Sizes(*controller), (std::vector<std::size_t>{1, 1}));
    EXPECT_FALSE(items[1]->isHidden());
    // The threshold itself already allows clustering.
    host_.best = OrviOverlayController::kClusteringMinMpu;
    controller->updateClusters();
    EXPECT_EQ(Sizes(*controller), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(items[1]->isHidden());
    // Turning clustering off shows every item again.
    controller->setItemsClustering(false);
    EXPECT_FALSE(items[1]->isHidden());
}

TEST_F(OverlayControllerTest, HidingMarksItemsAndShapesPermanently) {
    auto controller = std::make_shared<ClusteringController>();
    controller->setManagerForOverlay(&host_);
    const auto items = Add(*controller, {{0, 0}, {100, 0}, {0, 90000}});
    auto shape = std::make_shared<OrviShapeLayer>();
    controller->addShapelayerToOverlayView(shape);
    EXPECT_EQ(host_.overlay->drawView().layer().sublayers().back(), shape);
    controller->setItemsClustering(true);
    controller->setHidden(true);
    for (const auto& item : items) {
        EXPECT_TRUE(item->isHidden());
        EXPECT_TRUE(item->permanentlyHidden);
    }
    EXPECT_TRUE(shape->isHidden());
    EXPECT_TRUE(shape->permanentlyHidden);
    // Showing the controller again doesn't show every item. The first two are 100 metres apart and
    // share a group, so the second stays hidden behind the first, while the third is 90000 away
    // and stands alone.
    controller->setHidden(false);
    // Only the first of each group shows.
    EXPECT_FALSE(items[0]->isHidden());
    EXPECT_TRUE(items[1]->isHidden());
    EXPECT_FALSE(items[2]->isHidden());
}

TEST_F(OverlayControllerTest, ItemsAndShapesTakeTheControllerPlace) {
    auto controller = std::make_shared<OrviOverlayController>();
    EXPECT_EQ(controller->zPosition(), -1.0);
    auto item = std::make_shared<RecordingItem>(OrviMercatorPoint{0, 0});
    controller->addSubviewToOverlayView(item);
    // Adding an item that is already listed doesn't create a second entry.
    controller->addSubviewToOverlayView(item);
    EXPECT_EQ(controller->overlayItems().size(), 1u);
    EXPECT_EQ(item->superview(), nullptr);  // not subscribed yet
    controller->setManagerForOverlay(&host_);
    controller->setZPosition(2);
    // Adding the same item again, now with a host, puts it on the overlay view with the
    // controller's z position, and the list still has one entry.
    controller->addSubviewToOverlayView(item);
    EXPECT_EQ(controller->overlayItems().size(), 1u);
    EXPECT_EQ(item->superview(), host_.overlay.get());
    EXPECT_EQ(item->layer().zPosition(), 2);
    controller->removeAllSubviewFromOverlayView();
    EXPECT_TRUE(controller->overlayItems().empty());
    EXPECT_EQ(item->superview(), nullptr);
}

TEST_F(OverlayControllerTest, ConversionsNeedASubscription) {
    // Without a host the point conversions answer zero and the track conversion has no value, so
    // neither needs a guard against a crash, but a caller can't tell a zero point from a real one.
    OrviOverlayController lone;
    EXPECT_EQ(lone.geoPointForViewPoint({10, 10}), (OrviMercatorPoint{0, 0}));
    EXPECT_EQ(lone.viewPointForGeoPoint({100, 100}), (host::Point{0, 0}));
    EXPECT_FALSE(lone.geoTracktoViewTrack({{0, 0}}, nullptr).has_value());
    EXPECT_TRUE(lone.orviTouchesBegan({}, nullptr));
    lone.setManagerForOverlay(&host_);
    EXPECT_EQ(lone.geoPointForViewPoint({CHART_VIEW_SIDE / 2.0, CHART_VIEW_SIDE / 2.0}),
              (OrviMercatorPoint{0, 0}));
    EXPECT_EQ(lone.geoTracktoViewTrackForOverlayView({{0, 0}, {100, 0}})->size(), 2u);
}

TEST_F(OverlayControllerTest, TransformsReachControllersItemsAndTheDrawView) {
    auto controller = std::make_shared<ClusteringController>();
    controller->setManagerForOverlay(&host_);
    // The overlay view finds the controllers through the host's list, so the controller has to be
    // in it before the transform is set.
    host_.controllers.push_back(controller);
    const auto items = Add(*controller, {{0, 0}});
    host_.overlay->mapIsChanging = true;
    // A turn of 45 degrees together with a doubling, so that the two parts can be told apart
    // afterwards.
    const host::AffineTransform t = host::AffineTransform::rotation(M_PI / 4).scaled(2, 2);
    host_.overlay->setTransform(t);
    ASSERT_EQ(controller->changes.size(), 1u);
    ASSERT_EQ(items[0]->changes.size(), 1u);
    EXPECT_TRUE(items[0]->sawMapChanging);
    // The overlay view turns; the draw view does the rest.
    EXPECT_NEAR(OrviCGUtilities::getAngleForTransform(host_.overlay->transform()), M_PI / 4, 1e-9);
    // The draw view's transform applies first and the overlay view's second. Together they must
    // give the full change: a is 2 times cos 45, about 1.414, where the turn alone would give
    // 0.707.
    const host::AffineTransform whole =
        host_.overlay->drawView().transform().concat(host_.overlay->transform());
    EXPECT_NEAR(whole.a, t.a, 1e-9);
    EXPECT_NEAR(whole.b, t.b, 1e-9);
    // The view had no turn before this call, so the remembered transform has an angle of 0.
    EXPECT_NEAR(OrviCGUtilities::getAngleForTransform(host_.overlay->oldTransform()), 0, 1e-9);
    // After a redraw the shapes are laid out afresh.
    host::NotificationCenter::defaultCenter().post("GeoPointDidUpdate");
    EXPECT_TRUE(host_.overlay->drawView().transform().isIdentity());
    // Forces the pending layout to run now, and with it the controller's updateShapeLayers, which
    // the counter then shows.
    host_.overlay->drawView().layoutIfNeeded();
    EXPECT_GE(controller->shapeUpdates, 1);
}

}  // namespace
