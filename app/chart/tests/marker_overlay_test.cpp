/*
 * Drives the chart's marker overlay through fake marker and media managers and checks which icons
 * it shows, how they look and what it answers about a point. Items stored before the chart loads
 * are there when the overlay opens; later additions, changes and removals arrive as notices and
 * take effect when the main queue runs, so the tests wait before looking. Derived fixtures choose
 * the starting items through a hook that runs before loading. Quick info is tested with and
 * without clustering, and finally from a second thread while changes keep arriving.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/chart/tests/chart_test_env.h"
#include "app/objectinfo/marker_information_object.h"

namespace marker_overlay_test {

using brisel::MarkerOverlayController;
using brisel::MarkerOverlayItemView;
using chart_test::ChartTest;

// The map is centred here and the test items are placed relative to it, so a distance in the tests
// is also a distance from the middle of the view.
constexpr ::OrviMercatorPoint kCentre{1000000, 5000000};

// The defaults make a marker the overlay shows: a marker type of 0 passes its filter, while types
// 2 and 3, used below, do not. The name is built from the identifier, so a later rename is easy to
// tell apart.
OrviItemAppMarker Marker(const std::string& uuid, ::OrviMercatorPoint at, std::int32_t icon = 1,
                         std::int32_t markerType = 0) {
    OrviItemAppMarker marker("Marker " + uuid);
    marker.uuid = uuid;
    marker.geoPoint = at;
    marker.iconType = icon;
    marker.markerType = markerType;
    return marker;
}

::OrviMercatorPoint Offset(::OrviMercatorPoint p, double dxM, double dyM) {
    // The casts cut fractions off toward zero, so offsets are whole units: -300 in x turns 1000000
    // into 999700.
    return {p.x + static_cast<std::int32_t>(dxM), p.y + static_cast<std::int32_t>(dyM)};
}

class MarkerOverlayTest : public ChartTest {
protected:
    // The order matters. Items must be in the managers before Load, and the overlay can be fetched
    // from the chart only afterwards. The map then stands at 10 metres a point, the scale the
    // distances in most tests assume.
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPhone, false);
        StoreBeforeOpening();
        Load();
        overlay_ = chart_->markerOverlayController();
        CenterAt(kCentre, 10);
    }
    // Empty by default, so tests directly on this fixture start without icons. It is called from
    // SetUp and not from a constructor, so the derived override is the one that runs.
    virtual void StoreBeforeOpening() {}

    // Collects the identifiers while holding the overlay's item lock, and skips views that are not
    // marker views. Sorting makes the result independent of the order in which views were added.
    std::vector<std::string> ShownUUIDs() {
        std::vector<std::string> uuids;
        std::lock_guard lock(overlay_->overlayItemsLock());
        for (const auto& view : overlay_->overlayItems()) {
            const auto marker = std::dynamic_pointer_cast<MarkerOverlayItemView>(view);
            if (marker) uuids.push_back(marker->item()->uuid);
        }
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    // Sorted for comparison, but duplicates are kept, so an item answered twice makes a test fail.
    static std::vector<std::string> UUIDs(const std::vector<std::shared_ptr<OrviItem>>& items) {
        std::vector<std::string> uuids;
        for (const auto& item : items) uuids.push_back(item->uuid);
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    static NMercatorPoint At(::OrviMercatorPoint p) { return NMercatorPoint(p.x, p.y); }

    std::shared_ptr<MarkerOverlayController> overlay_;
};

// Five items are stored and four are expected on the map: "other" has marker type 2 and is there
// to prove that it is left out. The rest lie 500 metres from the centre, 50 points at this scale,
// except m1, which is on it.
class MarkerOverlayWithItemsTest : public MarkerOverlayTest {
protected:
    void StoreBeforeOpening() override {
        fakes_->markers->store(Marker("m1", kCentre, 0));
        fakes_->markers->store(Marker("m2", Offset(kCentre, 500, 0), 1));
        fakes_->markers->store(Marker("other", Offset(kCentre, -500, 0), 1, 2));
        OrviItemMediaPhoto photo;
        photo.uuid = "p1";
        photo.geoPoint = Offset(kCentre, 0, 500);
        fakes_->media->store(photo);
        OrviItemMediaVideo video;
        video.uuid = "v1";
        video.geoPoint = Offset(kCentre, 0, -500);
        fakes_->media->store(video);
    }
};

TEST_F(MarkerOverlayWithItemsTest, OpensWithTheStandardMarkersPhotosAndVideosClustered) {
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"m1", "m2", "p1", "v1"}));
    EXPECT_TRUE(overlay_->itemsClustering());
    // The catalogue reached the engine's icon table.
    for (const std::int32_t type : brisel::MarkerInformationObject::getAllKeys()) {
        EXPECT_EQ(OrviItemAppMarker::getImageNameForType(type),
                  brisel::MarkerInformationObject::getMapImgForIconTypeWithType(type));
        EXPECT_EQ(OrviItemAppMarker::getAlignmentForType(type),
                  brisel::MarkerInformationObject::getAlignmentForIconTypeWithType(type));
    }
}

// Icon 0 of m1 is a pin whose tip marks the place, so its anchor is at the bottom edge, y = 1.0.
// Icon 1 of m2 and the media icons are centred on their position, y = 0.5.
TEST_F(MarkerOverlayWithItemsTest, PinIconsStandOnTheirBottomCentreAndOnlyMarkersCluster) {
    struct Case {
        const char* uuid;
        double anchorY;
        bool clusters;
    };
    for (const Case& c : {Case{"m1", 1.0, true}, Case{"m2", 0.5, true}, Case{"p1", 0.5, false},
                          Case{"v1", 0.5, false}}) {
        const auto view = overlay_->viewForUUID(c.uuid);
        ASSERT_TRUE(view) << c.uuid;
        EXPECT_DOUBLE_EQ(view->layer().anchorPoint().x, 0.5) << c.uuid;
        EXPECT_DOUBLE_EQ(view->layer().anchorPoint().y, c.anchorY) << c.uuid;
        EXPECT_EQ(overlay_->clusteringEnabledForOverlayItemView(*view), c.clusters) << c.uuid;
        EXPECT_TRUE(view->image()) << c.uuid;
        EXPECT_TRUE(view->frameShouldFitImage()) << c.uuid;
        EXPECT_FALSE(view->shouldSelect) << c.uuid;
    }
}

// The tested point lies 20 points beyond the right edge. The balloon frame begins at that edge and
// is 40 wide, so the same point falls in its middle and counts as a hit.
TEST_F(MarkerOverlayWithItemsTest, TheBalloonFrameCountsAsInsideTheView) {
    const auto view = overlay_->viewForUUID("m1");
    const host::Rect b = view->bounds();
    const host::Point outside{b.width() + 20, b.height() / 2};
    EXPECT_FALSE(view->pointInside(outside, nullptr));
    view->balloonFrame = host::Rect(b.width(), 0, 40, b.height());
    EXPECT_TRUE(view->pointInside(outside, nullptr));
}

// The first check comes after a wait, so an empty result means that type 3 was refused and not
// merely that the notice is still pending.
TEST_F(MarkerOverlayTest, AnAddedMarkerAppearsUnlessItIsNotAStandardOne) {
    fakes_->markers->add(Marker("odd", kCentre, 1, 3));
    Wait(0.1);
    EXPECT_TRUE(ShownUUIDs().empty());
    fakes_->markers->add(Marker("new", kCentre, 0));
    // Shown from the main queue, not at once.
    EXPECT_TRUE(ShownUUIDs().empty());
    Wait(0.1);
    EXPECT_EQ(ShownUUIDs(), std::vector<std::string>{"new"});
}

// The thread is joined before the wait, so the notice has been sent by then, and the view appears
// while the main thread runs its queue.
TEST_F(MarkerOverlayTest, AnAddedMarkerNoticeFromAnotherThreadIsShownOnMain) {
    std::thread([&] { fakes_->markers->add(Marker("far", kCentre)); }).join();
    Wait(0.1);
    EXPECT_EQ(ShownUUIDs(), std::vector<std::string>{"far"});
}

// The view is fetched once and kept: changes must update that same object, not replace it. An
// ordinary change takes over the name, position and icon; one flagged as a disassociation takes
// over just the list of attached items.
TEST_F(MarkerOverlayWithItemsTest, EachChangeKeyUpdatesItsPartOfTheView) {
    const auto view = overlay_->viewForUUID("m2");
    const host::ImageRef before = view->image();
    // Changed: a new icon kind (a pin) and a new position.
    OrviItemAppMarker moved = Marker("m2", Offset(kCentre, 900, 900), 6);
    moved.itemName = "Moved";
    fakes_->markers->change(moved);
    Wait(0.1);
    EXPECT_EQ(view->item()->itemName, "Moved");
    EXPECT_EQ(view->item()->geoPoint, moved.geoPoint);
    EXPECT_EQ(view->geoPosition(), moved.geoPoint);
    EXPECT_NE(view->image(), before);
    EXPECT_DOUBLE_EQ(view->layer().anchorPoint().y, 1.0);
    // Disassociated: only the attached items change.
    OrviItemAppMarker attached = moved;
    // Changed on purpose along with the item list: the view must still say "Moved" afterwards,
    // which shows that the rest of the notice is ignored.
    attached.itemName = "Not taken";
    attached.itemList = {{"photo-1", kOrviItemPhoto}};
    fakes_->markers->change(attached, true);
    Wait(0.1);
    // The view hands out the base item type, and the attached list belongs to the marker type,
    // hence the cast.
    const auto shown = std::dynamic_pointer_cast<OrviItemAppMarker>(view->item());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->itemList, attached.itemList);
    EXPECT_EQ(shown->itemName, "Moved");
    // A notice for an identifier without a view asks the manager nothing.
    fakes_->markers->log.clear();
    fakes_->markers->change(Marker("unknown", kCentre));
    fakes_->markers->change(Marker("unknown", kCentre), true);
    fakes_->markers->remove("unknown");
    Wait(0.1);
    EXPECT_TRUE(fakes_->markers->log.calls().empty());
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"m1", "m2", "p1", "v1"}));
}

// Photos and videos take the same add, change and remove path as markers, but through the media
// manager. The second notice reuses the identifier p2, so it renames the existing view instead of
// adding another.
TEST_F(MarkerOverlayWithItemsTest, MediaChangesFollowTheMediaManager) {
    OrviItemMediaPhoto photo;
    photo.uuid = "p2";
    photo.geoPoint = kCentre;
    fakes_->media->add(photo);
    Wait(0.1);
    ASSERT_TRUE(overlay_->viewForUUID("p2"));
    photo.itemName = "Sunset";
    fakes_->media->change(photo);
    Wait(0.1);
    EXPECT_EQ(overlay_->viewForUUID("p2")->item()->itemName, "Sunset");
    fakes_->media->remove("v1");
    Wait(0.1);
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"m1", "m2", "p1", "p2"}));
}

// Removing m2 must leave the balloon of m1 open, so the overlay has to compare the deleted
// identifier with the item under the balloon, not close it on any deletion.
TEST_F(MarkerOverlayWithItemsTest, DeletingTheMarkerUnderTheBalloonClosesItOtherDeletionsDoNot) {
    const auto balloon = chart_->balloonOverlayController();
    balloon->showBalloonForItem(overlay_->viewForUUID("m1")->item());
    Wait(0.5);
    ASSERT_TRUE(balloon->balloonIsOnView());
    fakes_->markers->remove("m2");
    Wait(0.5);
    EXPECT_TRUE(balloon->balloonIsOnView());
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"m1", "p1", "v1"}));
    fakes_->markers->remove("m1");
    Wait(0.5);
    EXPECT_FALSE(balloon->balloonIsOnView());
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"p1", "v1"}));
}

TEST_F(MarkerOverlayWithItemsTest, DeletedMediaUnderTheBalloonClosesIt) {
    const auto balloon = chart_->balloonOverlayController();
    balloon->showBalloonForItem(overlay_->viewForUUID("p1")->item());
    Wait(0.5);
    fakes_->media->remove("p1");
    Wait(0.5);
    EXPECT_FALSE(balloon->balloonIsOnView());
}

// The fake managers still hold their items after the notice, yet the icons do not come back: only
// "next", added later, is shown. The overlay does not read the stores again by itself.
TEST_F(MarkerOverlayWithItemsTest, AUserChangeTakesEveryIconAwayUntilTheManagersAddAgain) {
    const auto balloon = chart_->balloonOverlayController();
    balloon->showBalloonForItem(overlay_->viewForUUID("v1")->item());
    Wait(0.5);
    host::NotificationCenter::defaultCenter().post("userChanged");
    Wait(0.5);
    EXPECT_TRUE(ShownUUIDs().empty());
    EXPECT_FALSE(balloon->balloonIsOnView());
    fakes_->markers->add(Marker("next", kCentre));
    Wait(0.1);
    EXPECT_EQ(ShownUUIDs(), std::vector<std::string>{"next"});
}

// Calls the selection callbacks directly, without a touch, so what is tested is the link from the
// overlay to the balloon and not the hit testing.
TEST_F(MarkerOverlayWithItemsTest, SelectingAViewShowsItsBalloonAndDeselectingHidesIt) {
    const auto balloon = chart_->balloonOverlayController();
    overlay_->iconDidSelect(*overlay_->viewForUUID("m2"));
    Wait(0.5);
    ASSERT_TRUE(balloon->balloonIsOnView());
    EXPECT_EQ(balloon->item()->uuid, "m2");
    overlay_->iconDidDeSelect(*overlay_->viewForUUID("m2"));
    Wait(0.5);
    EXPECT_FALSE(balloon->balloonIsOnView());
}

// Quick info: markers at distances in points from the asked point, at 10
// metres a point (where nothing clusters) and at 200 (where the markers'
// icons overlap and cluster).
class MarkerQuickInfoTest : public MarkerOverlayTest {
protected:
    // The distances are chosen around the two radii, 16 and 25 points. At 10 metres a point, 140
    // and 100 metres lie inside both, 200 metres lies between them and is found by the long query
    // alone, and 300 metres is outside both.
    void StoreBeforeOpening() override {
        fakes_->markers->store(Marker("at14", Offset(kCentre, 14 * 10, 0)));
        fakes_->markers->store(Marker("at20", Offset(kCentre, 0, 20 * 10)));
        fakes_->markers->store(Marker("at30", Offset(kCentre, -30 * 10, 0)));
        OrviItemMediaPhoto photo;
        photo.uuid = "photo10";
        photo.geoPoint = Offset(kCentre, 0, -10 * 10);
        fakes_->media->store(photo);
    }
};

TEST_F(MarkerQuickInfoTest, RadiiOfTwentyFiveAndSixteenPointsWithoutClustering) {
    overlay_->setItemsClustering(false);
    const NMercatorPoint at = At(kCentre);
    EXPECT_EQ(UUIDs(overlay_->doQuickInfoAtGeoPoint(at)),
              (std::vector<std::string>{"at14", "at20", "photo10"}));
    EXPECT_EQ(UUIDs(overlay_->shortQuickInfoItemsAtGeoPoint(at)),
              (std::vector<std::string>{"at14", "photo10"}));
    // The single-item form gives an item when something is in reach and null otherwise. The second
    // point is 5000 metres away on each axis, 500 points, so nothing is near it.
    ASSERT_TRUE(overlay_->shortQuickInfoAtGeoPoint(at));
    EXPECT_TRUE(overlay_->shortQuickInfoAtGeoPoint(At(Offset(kCentre, 5000, 5000))) == nullptr);
}

// Clustering is on by default, and GeoPointDidUpdate brings the clusters up to date for the
// current scale before asking. The answers must equal those of the unclustered test above.
TEST_F(MarkerQuickInfoTest, WithClusteringOnAtAZoomThatClustersNothingEveryViewIsItsOwnCluster) {
    overlay_->GeoPointDidUpdate();
    const NMercatorPoint at = At(kCentre);
    EXPECT_EQ(UUIDs(overlay_->doQuickInfoAtGeoPoint(at)),
              (std::vector<std::string>{"at14", "at20", "photo10"}));
    EXPECT_EQ(UUIDs(overlay_->shortQuickInfoItemsAtGeoPoint(at)),
              (std::vector<std::string>{"at14", "photo10"}));
}

// The item is still on the overlay and 14 points away, well inside the short radius. The flag on
// its view alone keeps it out of the answer.
TEST_F(MarkerQuickInfoTest, PermanentlyHiddenViewsAreNotFound) {
    overlay_->setItemsClustering(false);
    overlay_->viewForUUID("at14")->permanentlyHidden = true;
    EXPECT_EQ(UUIDs(overlay_->shortQuickInfoItemsAtGeoPoint(At(kCentre))),
              std::vector<std::string>{"photo10"});
}

class MarkerClusterTest : public MarkerOverlayTest {
protected:
    void StoreBeforeOpening() override {
        // Two points apart at 200 metres a point: one cluster.
        fakes_->markers->store(Marker("a", kCentre));
        fakes_->markers->store(Marker("b", Offset(kCentre, 400, 0)));
        OrviItemMediaPhoto photo;
        photo.uuid = "photo";
        photo.geoPoint = Offset(kCentre, 0, 400);
        fakes_->media->store(photo);
    }
    // The base class has already centred the map at 10 metres a point. Changing to 200 puts the
    // two markers 400 / 200 = 2 points apart, and the update call makes the overlay group them for
    // that scale.
    void SetUp() override {
        MarkerOverlayTest::SetUp();
        CenterAt(kCentre, 200);
        overlay_->GeoPointDidUpdate();
    }
};

TEST_F(MarkerClusterTest, ClusterMembersCountForTheLongQuickInfoOnlyTheShownOneForTheShort) {
    std::size_t clusteredMarkers = 0;
    // Adds up the members of clusters larger than one. A total of 2 can only be a single cluster
    // of two, so the photo, though just as close, stands alone.
    for (const auto& cluster : overlay_->itemsClusters()) {
        if (cluster->count() > 1) clusteredMarkers += cluster->count();
    }
    ASSERT_EQ(clusteredMarkers, 2u) << "the two markers share one cluster, the photo none";
    const NMercatorPoint at = At(kCentre);
    const auto all = UUIDs(overlay_->doQuickInfoAtGeoPoint(at));
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "photo"}));
    // Which marker represents the cluster is not fixed, so either is accepted. The list is sorted,
    // which puts "photo" after "a" and "b".
    const auto shown = UUIDs(overlay_->shortQuickInfoItemsAtGeoPoint(at));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back(), "photo");
    EXPECT_TRUE(shown.front() == "a" || shown.front() == "b");
}

// No GeoPointDidUpdate follows the removal, so the query itself must not return a member that has
// left the overlay.
TEST_F(MarkerClusterTest, AClusterMemberRemovedFromTheOverlayIsNotAnswered) {
    const auto b = overlay_->viewForUUID("b");
    overlay_->removeSubviewFromOverlayView(b);
    const auto all = UUIDs(overlay_->doQuickInfoAtGeoPoint(At(kCentre)));
    EXPECT_EQ(std::count(all.begin(), all.end(), "b"), 0);
}

// Quick info runs off the main thread while changes arrive on main: every
// read of a view's item happens under the item lock (ThreadSanitizer checks
// this test for races).
TEST_F(MarkerOverlayWithItemsTest, QuickInfoOnAnotherThreadWhileChangesArrive) {
    // Both values are shared between the threads without a lock, so they are atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0};
    std::thread asker([&] {
        const NMercatorPoint at = At(kCentre);
        while (!stop.load()) {
            for (const auto& item : overlay_->doQuickInfoAtGeoPoint(at)) {
                if (!item->uuid.empty()) ++answers;
            }
            (void)overlay_->shortQuickInfoAtGeoPoint(at);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Shifts m1 by 0 to 6 metres, less than one point, so it stays within reach of the asked
        // point in every round. The icon alternates between the centred kind and a pin, and every
        // third round sends the notice that touches only the attached items.
        OrviItemAppMarker changed = Marker("m1", Offset(kCentre, i % 7, 0), i % 2 == 0 ? 1 : 6);
        changed.itemList = {{"item" + std::to_string(i), kOrviItemPhoto}};
        fakes_->markers->change(changed, i % 3 == 0);
        OrviItemMediaPhoto photo;
        photo.uuid = "p1";
        photo.itemName = "Photo " + std::to_string(i);
        photo.geoPoint = Offset(kCentre, 0, 500);
        fakes_->media->change(photo);
        // Applies this round's changes on the main thread while the other one keeps asking.
        // Without it the notices would pile up and the two would hardly meet.
        host::main_queue::runUntilIdle();
    }
    // The thread uses this test's locals and the overlay, so it has to end before the checks and
    // before either is destroyed.
    stop = true;
    asker.join();
    // Shows that the other thread really received items; without this the test could pass with
    // nothing but empty answers.
    EXPECT_GT(answers.load(), 0);
    EXPECT_EQ(ShownUUIDs(), (std::vector<std::string>{"m1", "m2", "p1", "v1"}));
}

}  // namespace marker_overlay_test
