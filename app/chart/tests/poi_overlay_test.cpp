/*
 * Drives the chart's result overlay on a live chart screen: items go in through showItems, pins
 * come out in itemViewArray, and icons follow later from the overlay's operation queue by way of
 * the main queue. A check on a loaded icon therefore has to drain both queues first. The fixture
 * is both delegate and notification observer and writes what it hears into two string lists, so a
 * test can tell which channel spoke and in what order. The closing tests turn to the station icon
 * cache, first through four overlays at once and then directly from several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/chart/tests/chart_test_env.h"
#include "engine/api/map/orvi_overlay_controller.h"

namespace poi_overlay_test {

using brisel::POIOverlayController;
using brisel::POIOverlayItemView;
using chart_test::ChartTest;

constexpr ::OrviMercatorPoint kCentre{1000000, 5000000};

// An item whose icon load waits until the test lets it go, counting loads.
class GatedItem : public OrviItem {
public:
    // Shared between the test and its items, so it lives until the last of them lets go. The mutex
    // guards the three plain fields. Once set, loading stays true, so a test that starts waiting
    // late still sees it.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
        int loads = 0;
        bool loading = false;
    };
    // Leaves iconImage unset, unlike Item() below; the test with these items relies on the load
    // reaching loadIconImageFromResources.
    explicit GatedItem(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {
        itemType = kOrviItemPoint;
    }
    // Blocks the calling thread until the gate opens. It counts itself and signals before it
    // waits, so a test can be sure that a load is under way and has not yet returned.
    host::ImageRef loadIconImageFromResources() const override {
        std::unique_lock lock(gate_->mutex);
        ++gate_->loads;
        gate_->loading = true;
        gate_->cv.notify_all();
        // The wait gives up the mutex, which lets the test read loading and set open meanwhile.
        // With the gate already open the predicate holds at once and nothing blocks.
        gate_->cv.wait(lock, [&] { return gate_->open; });
        return host::Image::filled(20, 20, host::Color::rgba(1, 0, 0));
    }

private:
    std::shared_ptr<Gate> gate_;
};

// Inherits the delegate interface but does not register itself: a test that wants delegate calls
// has to set poi_->delegate.
class POIOverlayTest : public ChartTest, public brisel::POIOverlayControllerDelegate {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // At 10 metres a point, the offsets up to 900 metres used for most items stay within 90
        // points of the screen centre.
        CenterAt(kCentre, 10);
        poi_ = chart_->poiOverlayController();
        auto& center = host::NotificationCenter::defaultCenter();
        for (const char* name : {brisel::kSelectSearchItemCellNotification,
                                 brisel::kDeselectSearchItemCellNotification}) {
            // Filtered by sender, so notices of the same name from another overlay are not
            // recorded. An entry reads like "DeselectSearchItemCell b", or ends in "none" when the
            // notice carries no item.
            center.addObserver(this, name, poi_.get(), [this](const host::Notification& n) {
                const auto item = n.userInfo.getObject<OrviItem>(brisel::kSelectedItemKey);
                posted_.push_back(n.name + " " + (item ? item->itemName : "none"));
            });
        }
    }
    void TearDown() override {
        // The observer lambda holds this, so it has to go before the rest is taken down; a late
        // notice would otherwise reach a dying fixture.
        host::NotificationCenter::defaultCenter().removeObserver(this);
        // Loads run on other threads. Cancelling drops the ones still queued and the wait lets a
        // running one end before the chart goes away. All four overlays are drained because a test
        // may have filled any of them.
        for (const auto& overlay :
             {chart_->poiOverlayController(), chart_->tcOverlayController(),
              chart_->tideCorrectionOverlayController(), chart_->trackPoiOverlayController()}) {
            overlay->iconOperationQueue().cancelAllOperations();
            (void)overlay->iconOperationQueue().waitUntilAllOperationsAreFinished(
                std::chrono::seconds(10));
        }
        ChartTest::TearDown();
    }
    void poiOverlayItemDidSelect(const std::shared_ptr<OrviItem>& item) override {
        delegated_.push_back(item->itemName);
    }
    // An item `north` metres north and `east` east of the centre.
    static std::shared_ptr<OrviItem> Item(const std::string& name, double north, double east = 0,
                                          host::ImageRef icon = nullptr) {
        auto item = std::make_shared<OrviItem>();
        item->itemName = name;
        item->itemType = kOrviItemMarker;
        // The casts drop fractions of a metre, as map points are whole numbers here.
        item->geoPoint = {kCentre.x + static_cast<std::int32_t>(east),
                          kCentre.y + static_cast<std::int32_t>(north)};
        item->iconImage = icon ? icon : host::Image::filled(20, 20, host::Color::rgba(0, 1, 0));
        return item;
    }
    // Waits for the queue first and then runs the main queue, because finished loads hand their
    // pictures to the pins there; in the other order the last pictures would be missed. A timeout
    // is a fatal failure but leaves just this helper, so the calling test still goes on.
    void FinishLoads() {
        ASSERT_TRUE(
            poi_->iconOperationQueue().waitUntilAllOperationsAreFinished(std::chrono::seconds(10)));
        host::main_queue::runUntilIdle();
    }
    // Matches by object identity, so an equal looking item made anew is not found. The result is
    // null for an item without a pin, and several callers use it unchecked right after showing the
    // item.
    std::shared_ptr<POIOverlayItemView> PinOf(const std::shared_ptr<OrviItem>& item) {
        for (const auto& pin : poi_->itemViewArray()) {
            if (pin->pinItem() == item) return pin;
        }
        return nullptr;
    }
    // Position among the sibling views, where a higher index is drawn later and so lies on top. A
    // pin off the overlay gives -1 and records a failure, so the test fails even if the comparison
    // happens to hold.
    std::ptrdiff_t StackIndex(const std::shared_ptr<POIOverlayItemView>& pin) {
        if (!pin || pin->superview() == nullptr) {
            ADD_FAILURE() << "the pin is not on the overlay";
            return -1;
        }
        const auto& views = pin->superview()->subviews();
        return std::find(views.begin(), views.end(), pin) - views.begin();
    }

    std::shared_ptr<POIOverlayController> poi_;
    std::vector<std::string> posted_;
    std::vector<std::string> delegated_;
};

TEST_F(POIOverlayTest, AnEmptyListOrADisabledOverlayLeavesThePinsAsTheyWere) {
    const auto first = Item("first", 0);
    poi_->showItems({first});
    // A copy, so the checks below compare with the pins as they were and not with the live array.
    const auto pins = poi_->itemViewArray();
    poi_->showItems({});
    EXPECT_EQ(poi_->itemViewArray(), pins);
    poi_->enableOverlay = false;
    poi_->showItems({Item("second", 10)});
    EXPECT_EQ(poi_->itemViewArray(), pins);
    // Pointers are compared, so the list must still hold the very object shown first.
    EXPECT_EQ(poi_->itemList(), std::vector<std::shared_ptr<OrviItem>>{first});
}

TEST_F(POIOverlayTest, TenResultsDropInNorthFirstATenthOfASecondApartSouthernOnTop) {
    std::vector<std::shared_ptr<OrviItem>> items;
    // Given in a mixed order.
    for (const int north : {300, -200, 0, 900, -800, 500, 100, -400, 700, -600}) {
        items.push_back(Item(std::to_string(north), north));
    }
    poi_->showItems(items);
    const auto& pins = poi_->itemViewArray();
    ASSERT_EQ(pins.size(), 10u);
    // The expected order is 900, 700, 500, 300, 100, 0, -200, -400, -600, -800. No time has been
    // given to the animation yet, so the pins still refuse touches here.
    for (std::size_t k = 1; k < pins.size(); ++k) {
        EXPECT_GT(pins[k - 1]->geoPosition().y, pins[k]->geoPosition().y);
        EXPECT_GT(StackIndex(pins[k]), StackIndex(pins[k - 1])) << "southern pins cover";
        EXPECT_FALSE(pins[k]->isUserInteractionEnabled());
    }
    // Tags are the items' indices in the caller's order.
    for (const auto& pin : pins) {
        // For example, the first pin is the one at 900, which was given fourth, so its tag is 3.
        EXPECT_EQ(items[static_cast<std::size_t>(pin->tag)], pin->pinItem());
    }
    // A pin's drop-in starts k tenths of a second after the list arrives
    // (its transform is the animation's end from its start on).
    const auto grown = [&](std::size_t k) { return pins[k]->transform().isIdentity(); };
    // The waits add up, and the first three samples lie halfway between two starts, leaving 0.05 s
    // of slack either way. At 0.05 s pin 0 has started and pin 1 is due at 0.1 s.
    Wait(0.05);
    EXPECT_TRUE(grown(0));
    EXPECT_FALSE(grown(1));
    Wait(0.2);  // 0.25 s
    EXPECT_TRUE(grown(2));
    EXPECT_FALSE(grown(3));
    // Before its turn a pin already holds the collapsed scale, so it does not flash at full size
    // first.
    EXPECT_DOUBLE_EQ(pins[3]->transform().a, POIOverlayItemView::kCollapsedScale);
    Wait(0.4);  // 0.65 s
    EXPECT_TRUE(grown(6));
    EXPECT_FALSE(grown(7));
    // The tenth pin starts at 9 tenths, 0.9 s, so by 1.15 s none is left waiting.
    Wait(0.5);  // 1.15 s: all
    for (std::size_t k = 0; k < pins.size(); ++k) EXPECT_TRUE(grown(k)) << k;
}

TEST_F(POIOverlayTest, ANewListReplacesEveryPin) {
    poi_->showItems({Item("a", 0), Item("b", 10)});
    // The copy keeps the old pins alive after the overlay drops them, so their superview can still
    // be asked.
    const auto old = poi_->itemViewArray();
    poi_->showItems({Item("c", 0)});
    ASSERT_EQ(poi_->itemViewArray().size(), 1u);
    for (const auto& pin : old) EXPECT_EQ(pin->superview(), nullptr);
    EXPECT_EQ(poi_->overlayItems().size(), 1u);
}

TEST_F(POIOverlayTest, ANewListCancelsTheLoadsOfTheOldOneAndTheRunningOneDeliversNothing) {
    auto gate = std::make_shared<GatedItem::Gate>();
    std::vector<std::shared_ptr<OrviItem>> old;
    for (int i = 0; i < 4; ++i) old.push_back(std::make_shared<GatedItem>(gate));
    poi_->showItems(old);
    // Held here because the overlay lets go of these pins when the new list arrives.
    const auto oldPins = poi_->itemViewArray();
    {
        // Without this wait the new list could arrive before the first load began; all four would
        // then be cancelled in the queue and the count of 1 below would fail.
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(
            gate->cv.wait_for(lock, std::chrono::seconds(10), [&] { return gate->loading; }));
    }
    const auto fresh = Item("fresh", 0);
    // The first load is still blocked inside the gate, so the other three are waiting behind it
    // and can be cancelled before they read anything.
    poi_->showItems({fresh});
    {
        std::lock_guard lock(gate->mutex);
        // Opened after the new list is in place, so the old load finishes when its pin has already
        // been replaced.
        gate->open = true;
    }
    gate->cv.notify_all();
    FinishLoads();
    EXPECT_EQ(gate->loads, 1) << "only the load under way read its image";
    // The late picture was dropped: the old pins stay without contents and still carry their
    // spinners.
    for (const auto& pin : oldPins) {
        EXPECT_FALSE(pin->itemLayer()->contents());
        EXPECT_TRUE(pin->activityIndicator());
    }
    // The fresh item's load shares the queue with the blocked one, so it also shows that the queue
    // moves on afterwards.
    const auto pin = PinOf(fresh);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->itemLayer()->contents(), fresh->iconImage);
    EXPECT_FALSE(pin->activityIndicator());
}

TEST_F(POIOverlayTest, IconsAreKeptInsideTheCircle) {
    struct Case {
        int side;
        double expectedSide;
        host::ContentsGravity gravity;
    };
    // 72 / sqrt(2) = 50.9: a larger icon is shrunk into a 51-point square.
    for (const Case& c : {Case{40, 20, host::ContentsGravity::Center},
                          Case{100, 51, host::ContentsGravity::ResizeAspect},
                          Case{102, 50.5, host::ContentsGravity::Center}}) {
        // Pixels at scale 2: a 40-pixel icon is 20 points, a 102-pixel one 51.
        const auto icon = host::Image::filled(c.side, c.side, host::Color::rgba(0, 0, 1), 2.0);
        (void)c.expectedSide;
        const auto item = Item("icon", 0, 0, icon);
        poi_->showItems({item});
        FinishLoads();
        const auto& layer = *PinOf(item)->itemLayer();
        const double points = c.side / 2.0;
        // The limit is about 50.9 points. 40 pixels make 20 points and 100 make 50, both kept at
        // their own size and centred; 102 make 51, just over the limit, and take the 51-point box
        // with aspect scaling.
        if (points > 72 / std::sqrt(2.0)) {
            EXPECT_DOUBLE_EQ(layer.bounds().width(), 51) << c.side;
            EXPECT_EQ(layer.contentsGravity(), host::ContentsGravity::ResizeAspect) << c.side;
        } else {
            EXPECT_DOUBLE_EQ(layer.bounds().width(), points) << c.side;
            EXPECT_EQ(layer.contentsGravity(), host::ContentsGravity::Center) << c.side;
        }
        // The layer takes the scale of the picture; at a scale of 1 the same pixels would count as
        // twice the points.
        EXPECT_DOUBLE_EQ(layer.contentsScale(), 2.0);
    }
}

TEST_F(POIOverlayTest, WithoutIconsNoLoadRunsAndNoSpinnerShows) {
    const auto item = Item("plain", 0);
    // The second argument turns icon loading off for this list. The pin exists at once, without a
    // picture and without a spinner.
    poi_->showItems({item}, false);
    EXPECT_EQ(poi_->iconOperationQueue().operationCount(), 0u);
    EXPECT_FALSE(PinOf(item)->activityIndicator());
    // Loads can be asked for later for pins already shown, with no new list needed.
    poi_->reloadIcons();
    FinishLoads();
    EXPECT_EQ(PinOf(item)->itemLayer()->contents(), item->iconImage);
}

TEST_F(POIOverlayTest, SelectingPostsNothingAndBringsThePinToTheFront) {
    const auto a = Item("a", 0);
    // South of a, so b starts on top; that makes the order check after selecting a meaningful.
    const auto b = Item("b", -100);
    poi_->showItems({a, b});
    poi_->selectItem(a);
    EXPECT_TRUE(posted_.empty());
    EXPECT_EQ(poi_->currentSelectedItem(), a);
    EXPECT_EQ(poi_->currentSelectedView(), PinOf(a));
    EXPECT_TRUE(PinOf(a)->selected);
    EXPECT_GT(StackIndex(PinOf(a)), StackIndex(PinOf(b)));
    // Another item moves the selection without a notice either.
    poi_->selectItem(b);
    EXPECT_TRUE(posted_.empty());
    EXPECT_EQ(poi_->currentSelectedItem(), b);
    EXPECT_TRUE(poi_->doesNotContainItem(Item("stranger", 0)));
    EXPECT_FALSE(poi_->doesNotContainItem(a));
    // An item not shown clears it, with a notice (on which the chart screen
    // takes the pins away).
    const auto pinB = PinOf(b);
    poi_->selectItem(Item("stranger", 0));
    // The notice names the item that lost the selection, not the unknown one passed in.
    EXPECT_EQ(posted_, std::vector<std::string>{"DeselectSearchItemCell b"});
    EXPECT_FALSE(poi_->currentSelectedItem());
    EXPECT_FALSE(pinB->selected);
    EXPECT_TRUE(poi_->itemViewArray().empty());
    // Nothing selected: no notice.
    poi_->deselectSelectedItem();
    EXPECT_EQ(posted_.size(), 1u);
}

TEST_F(POIOverlayTest, ATappedPinTellsTheDelegateAndPostsButDoesNotSelectItself) {
    const auto a = Item("a", 0);
    poi_->showItems({a});
    poi_->delegate = this;
    // Called directly instead of through a touch, so neither the map's gestures nor the drop-in
    // play a part.
    poi_->iconDidSelect(*PinOf(a));
    EXPECT_EQ(delegated_, std::vector<std::string>{"a"});
    EXPECT_EQ(posted_, std::vector<std::string>{"SelectSearchItemCell a"});
    // The overlay reports the tap and leaves its selection unchanged; selecting takes a separate
    // selectItem call.
    EXPECT_FALSE(poi_->currentSelectedItem());
}

TEST_F(POIOverlayTest, ASingleTapAwayFromThePinsClearsTheSelectionADragDoesNot) {
    const auto a = Item("a", 0);
    poi_->showItems({a});
    // Lets the drop-in end before the pin is selected and gestures begin.
    Wait(0.5);
    poi_->selectItem(a);
    driver_->drag({100, 300}, {160, 360});
    Wait(0.5);
    EXPECT_EQ(poi_->currentSelectedItem(), a);
    // Well away from the pin, which sits near the screen centre and was moved 60 points each way
    // by the drag at most.
    driver_->tap({60, 700});
    Wait(0.5);
    EXPECT_FALSE(poi_->currentSelectedItem());
    EXPECT_EQ(posted_, std::vector<std::string>{"DeselectSearchItemCell a"});
    EXPECT_TRUE(poi_->itemViewArray().empty()) << "the chart screen took the pins away";
}

TEST_F(POIOverlayTest, RemovalEmptiesEverything) {
    const auto a = Item("a", 0);
    poi_->showItems({a});
    poi_->selectItem(a);
    poi_->removeItemsFromOverlayView();
    EXPECT_TRUE(poi_->itemViewArray().empty());
    EXPECT_TRUE(poi_->itemList().empty());
    EXPECT_TRUE(poi_->overlayItems().empty());
    EXPECT_FALSE(poi_->currentSelectedItem());
    // Removal drops the selection silently, whereas clearing it through an unknown item or a tap
    // on the map posts a notice.
    EXPECT_TRUE(posted_.empty());
}

TEST_F(POIOverlayTest, TheAutoZoomAreaLeavesTheMarginsThePinAndTheToolbarFree) {
    const auto toolbar = chart_->component(brisel::ChartOperation::mainToolbar).get<host::View>();
    ASSERT_TRUE(toolbar);
    const double bar = toolbar->frame().height();
    const host::Rect area = POIOverlayController::AutozoomArea();
    // 82 is the 46-point margin plus 36, half of the 72-point pin. The width loses this on both
    // sides: 2 * 46 + 72 = 164.
    EXPECT_DOUBLE_EQ(area.origin.x, 82);
    EXPECT_DOUBLE_EQ(area.origin.y, 82);
    EXPECT_DOUBLE_EQ(area.width(), chart_test::kScreenW - 2 * 46 - 72);
    // From the top offset of 82 this ends 36 points, half a pin, above the toolbar.
    EXPECT_DOUBLE_EQ(area.height(), chart_test::kScreenH - 46 - 72 - bar);
    // The map manager gets it in the map view's coordinates.
    manager_->setAutozoomVisibilityRect(
        chart_->view()->convertRectTo(area, manager_->mapView().get()));
    const host::Rect expected = manager_->autozoomVisibilityRect();
    // The expected value was read back through the manager, so both sides go through the same
    // setter. Clearing it makes the test fail if setBoundForAutozoom does nothing.
    manager_->setAutozoomVisibilityRect({});
    poi_->setBoundForAutozoom();
    EXPECT_EQ(manager_->autozoomVisibilityRect(), expected);
}

TEST_F(POIOverlayTest, OneResultIsCentredAtFiveMetresAPointSeveralAreFittedIn) {
    const auto one = Item("one", 3000, 2000);
    poi_->setAutoZoomWithItems({one});
    Wait(2);
    EXPECT_NEAR(manager_->metersPerUnits(), 5, 0.05);
    const auto centre = GeoAt({chart_test::kScreenW / 2, chart_test::kScreenH / 2});
    // 10 metres are 2 points at this scale.
    EXPECT_NEAR(centre.x, one->geoPoint.x, 10);
    EXPECT_NEAR(centre.y, one->geoPoint.y, 10);

    // The pair spans 80 km from north to south and 60 km from west to east, on opposite corners,
    // so both directions have to fit.
    const auto north = Item("north", 40000, -30000);
    const auto south = Item("south", -40000, 30000);
    poi_->setAutoZoomWithItems({north, south});
    Wait(2);
    const host::Rect area = POIOverlayController::AutozoomArea();
    for (const auto& item : {north, south}) {
        OrviContainerView& c = *manager_->containerView();
        // Goes from the container view to the window, since the area is compared in screen points.
        const host::Point p =
            c.convertPointTo(c.viewPointForGeoPoint(item->geoPoint), window_.get());
        // Negative insets widen the area by 2 points on each side, which allows for rounding at
        // its edges.
        EXPECT_TRUE(area.insetBy(-2, -2).contains(p)) << item->itemName << " " << p.x << "," << p.y;
    }
    // At the 5 metres a point left by the single result, 80 km would be 16000 points, so the map
    // must have zoomed out.
    EXPECT_GT(manager_->metersPerUnits(), 100);
}

class POIOverlayPadTest : public POIOverlayTest {
protected:
    // Replaces the base SetUp without calling it, so nothing is centred and no observer is added:
    // posted_ stays empty in tests on this fixture. The inherited TearDown still runs.
    void SetUp() override {
        SetUpChart(host::UserInterfaceIdiom::kPad);
        poi_ = chart_->poiOverlayController();
    }
};

TEST_F(POIOverlayPadTest, OnAPadTheMarginsAreWider) {
    const auto toolbar = chart_->component(brisel::ChartOperation::mainToolbar).get<host::View>();
    // A missing toolbar counts as height 0 here, while the phone test requires one.
    const double bar = toolbar ? toolbar->frame().height() : 0;
    const host::Rect area = POIOverlayController::AutozoomArea();
    // 68 + 36, the wider margin plus half a pin.
    EXPECT_DOUBLE_EQ(area.origin.x, 104);
    EXPECT_DOUBLE_EQ(area.origin.y, 104);
    EXPECT_DOUBLE_EQ(area.width(), chart_test::kScreenW - 2 * 68 - 72);
    EXPECT_DOUBLE_EQ(area.height(), chart_test::kScreenH - 68 - 72 - bar);
}

// The four result overlays load on queues of their own; one station shown
// by all four is asked by the four queues at once. Its icon cache is kept
// under the station's lock (ThreadSanitizer checks this test for races).
TEST_F(POIOverlayTest, FourQueuesAskOneStationAtOnce) {
    // One object behind all eight items of all four overlays, so each load meets the same cache.
    auto station = std::make_shared<app_fakes::FakeStationDetail>();
    std::vector<std::shared_ptr<OrviItem>> stations;
    for (int i = 0; i < 8; ++i) {
        auto item = std::make_shared<OrviItem>();
        item->itemType = kOrviItemTideCurrent;
        item->itemName = "Station " + std::to_string(i);
        item->geoPoint = kCentre;
        // Cast to the base type first, so the handle holds an OrviStationDetail rather than the
        // fake.
        item->details[kOrviTCStationDetailsKey] =
            host::ObjectHandle(std::static_pointer_cast<OrviStationDetail>(station));
        stations.push_back(std::move(item));
    }
    const std::vector<std::shared_ptr<POIOverlayController>> overlays = {
        chart_->poiOverlayController(), chart_->tcOverlayController(),
        chart_->tideCorrectionOverlayController(), chart_->trackPoiOverlayController()};
    // Each round replaces the lists of the one before, so cancelling and starting overlap with
    // loads still running.
    for (int round = 0; round < 5; ++round) {
        for (const auto& overlay : overlays) overlay->showItems(stations);
    }
    for (const auto& overlay : overlays) {
        ASSERT_TRUE(overlay->iconOperationQueue().waitUntilAllOperationsAreFinished(
            std::chrono::seconds(20)));
        // Each queue runs one load at a time, so the contention comes from the four queues running
        // side by side.
        EXPECT_EQ(overlay->iconOperationQueue().maxConcurrentOperationCount(), 1);
    }
    host::main_queue::runUntilIdle();
    // No exact count: how many loads get to run before being cancelled depends on timing.
    EXPECT_GT(station->drawings.load(), 0);
    for (const auto& overlay : overlays) {
        for (const auto& pin : overlay->itemViewArray()) {
            EXPECT_TRUE(pin->itemLayer()->contents()) << pin->pinItem()->itemName;
        }
    }
}

TEST(StationDetailTest, TheIconOfTheLastDateIsKept) {
    app_fakes::FakeStationDetail station;
    const auto first = station.getStationIconForDate(1000);
    EXPECT_EQ(station.getStationIconForDate(1000), first);
    EXPECT_EQ(station.drawings.load(), 1);
    const auto second = station.getStationIconForDate(2000);
    EXPECT_NE(second, first);
    EXPECT_EQ(station.getStationIconForDate(2000), second);
    EXPECT_EQ(station.drawings.load(), 2);
    (void)station.getStationIconForDate(1000);
    // Date 2000 took the place of 1000, so going back is a miss and draws again.
    EXPECT_EQ(station.drawings.load(), 3) << "only the last date is kept";
    OrviStationDetail plain;
    // The base class has no picture of its own and returns null.
    EXPECT_FALSE(plain.getStationIconForDate(1000));
}

TEST(StationDetailTest, ThreadsAskingTheSameDateShareOneDrawing) {
    app_fakes::FakeStationDetail station;
    std::vector<std::thread> threads;
    std::vector<host::ImageRef> icons(4);
    for (std::size_t t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it. Each thread writes its own slot of a
        // vector sized beforehand, so the slots need no lock.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) icons[t] = station.getStationIconForDate(42);
        });
    }
    for (auto& thread : threads) thread.join();
    // 800 calls and one drawing: looking up and drawing must happen under one lock, or two threads
    // could both miss and draw twice.
    EXPECT_EQ(station.drawings.load(), 1);
    for (const auto& icon : icons) EXPECT_EQ(icon, icons.front());
}

}  // namespace poi_overlay_test
