/*
 * Checks the map view together with its background grid, and the factory for the vessel layers.
 * The view is built around a container and an overlay and passes its requests to a manager, which
 * is replaced here by a recorder, so most tests act on the view and read what arrived there. The
 * background tests write a small grid picture, configure it through the default parameters and
 * look at single pixels or a whole rendered view. The layer tests send vessel lists and wait for
 * notifications, which arrive when the main queue runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_map_view_layer_factory.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_root_view_background.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "host/bundle/host_bundle.h"
#include "host/foundation/host_notification_center.h"
#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/render/host_compositor.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/runloop/host_run_loop.h"
#include "host/view/host_layer.h"
#include "tests/support/host_reference_image.h"
#include "tests/support/temp_dir.h"

namespace {

// Records every request of the map view.
class RecordingMapManager : public MapViewManagerProtocol {
public:
    float metersPerUnits() override { return mpu; }
    void mapViewNeedToSetGeoCenter(OrviMercatorPoint center) override { centers.push_back(center); }
    void reDrawAllTiles() override { ++redraws; }
    void mapViewNeedToZoomInAtPoint(host::Point point) override { zoomIns.push_back(point); }
    void mapViewNeedToZoomOutAtPoint(host::Point point) override { zoomOuts.push_back(point); }
    // Keeps all the centres but just the last scale.
    void mapViewNeedToSetGeoCenterAnimatedlyWithMpu(OrviMercatorPoint center, float m) override {
        animated.push_back(center);
        animatedMpu = m;
    }
    void mapViewNeedToRotateAnimatedly(float radians) override { rotation = radians; }
    void mapTouchesDidBegin(const host::TouchList&, const host::Event*) override { ++began; }
    void mapTouchesDidMove(const host::TouchList&, const host::Event*) override { ++moved; }
    void mapTouchesDidEnd(const host::TouchList&, const host::Event*) override { ++ended; }
    void mapTouchesDidCancel(const host::TouchList&, const host::Event*) override { ++cancelled; }

    // The view reads this through metersPerUnits to turn points into metres, so a test about the
    // latitude limits must set it before it sets a centre.
    float mpu = 0;
    std::vector<OrviMercatorPoint> centers;
    std::vector<host::Point> zoomIns;
    std::vector<host::Point> zoomOuts;
    std::vector<OrviMercatorPoint> animated;
    float animatedMpu = 0;
    float rotation = 0;
    int redraws = 0;
    int began = 0;
    int moved = 0;
    int ended = 0;
    int cancelled = 0;
};

// Builds the view on a side of 1024 and clears the shared state afterwards. The manager is
// declared before the view, so it is destroyed later and the plain pointer held by the view stays
// valid.
class MapViewTest : public quenmar_test::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        savedSide_ = CHART_VIEW_SIDE;
        CHART_VIEW_SIDE = 1024;
    }
    // The view goes first, while the things it uses still exist. The bundle and the run loop are
    // shared by the whole process, so what a test left there must not reach the next one. The base
    // class, set up first, is taken down last.
    void TearDown() override {
        view_.reset();
        OrviRootViewBackground::setResourceBundle(nullptr);
        host::RunLoop::main().discardPending();
        CHART_VIEW_SIDE = savedSide_;
        FacadeTest::TearDown();
    }
    std::shared_ptr<OrviMapView> Make(const host::Rect& frame, MapViewManagerProtocol* manager) {
        container_ = std::make_shared<OrviContainerView>();
        // 1024 points show 102400 m, that is 100 m a point.
        container_->setExtents(OrviMercatorSquare{{0, 0}, 1024 * 100});
        overlay_ = std::make_shared<OrviOverlayView>(host::Rect(0, 0, 1024, 1024));
        view_ = std::make_shared<OrviMapView>(frame, container_, overlay_, manager);
        return view_;
    }

    host::ScopedVirtualClock clock_;
    RecordingMapManager manager_;
    std::shared_ptr<OrviContainerView> container_;
    std::shared_ptr<OrviOverlayView> overlay_;
    std::shared_ptr<OrviMapView> view_;

private:
    std::int32_t savedSide_ = 0;
};

TEST_F(MapViewTest, Creation_StacksGridContainerOverlayAndCapsTheFrame) {
    auto view = Make(host::Rect(0, 0, 1200, 800), &manager_);
    EXPECT_EQ(view->frame(), host::Rect(0, 0, 1024, 800));
    // Subviews are listed from back to front: the grid lies behind the container, and the overlay
    // lies on top of both.
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->subviews()[0].get(), view->backgroundGrid());
    EXPECT_EQ(view->subviews()[1].get(), container_.get());
    EXPECT_EQ(view->subviews()[2].get(), overlay_.get());
    for (const auto& sub : view->subviews()) {
        // Half of the capped frame, 1024 x 800, and not half of the 1200 that was asked for.
        EXPECT_EQ(sub->center(), host::Point(512, 400));
    }
    // The grid keeps the full square of 1024 and is centred on the frame, so its top lies at 400 -
    // 512 = -112 and the surplus is clipped.
    EXPECT_EQ(view->backgroundGrid()->frame(), host::Rect(0, -112, 1024, 1024));
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(view->isMultipleTouchEnabled());
    EXPECT_EQ(view->backgroundColor(), host::Color::grayColor());
    EXPECT_TRUE(manager_.centers.empty());  // no centre before one is set
}

TEST_F(MapViewTest, SetFrame_CapsCentresWholePointsAndSetsTheCentreAgain) {
    struct Case {
        host::Rect frame;
        host::Rect expected;
        host::Point center;
    };
    // Width and height are capped separately at 1024, and the origin is left as it is.
    const Case cases[] = {
        {{0, 0, 1200, 800}, {0, 0, 1024, 800}, {512, 400}},
        {{10, 20, 390, 2000}, {10, 20, 390, 1024}, {195, 512}},
        {{0, 0, 5, 3}, {0, 0, 5, 3}, {2, 2}},  // 2.5 and 1.5: halves to even
    };
    auto view = Make(host::Rect(0, 0, 100, 100), &manager_);
    manager_.mpu = 10;
    // A centre must be set first, because without one a new frame has nothing to send to the
    // manager.
    view->setGeoCenter({100, 200});
    for (const Case& c : cases) {
        // Emptied for each case, so the count below proves that one change of frame sends the
        // centre once.
        manager_.centers.clear();
        view->setFrame(c.frame);
        EXPECT_EQ(view->frame(), c.expected);
        EXPECT_EQ(container_->center(), c.center);
        EXPECT_EQ(overlay_->center(), c.center);
        EXPECT_EQ(view->backgroundGrid()->center(), c.center);
        ASSERT_EQ(manager_.centers.size(), 1u);
        EXPECT_EQ(manager_.centers[0], (OrviMercatorPoint{100, 200}));
    }
}

TEST_F(MapViewTest, SetGeoCenter_ClampsTheLatitudeByZoomAndVisibleHeight) {
    auto view = Make(host::Rect(0, 0, 400, 824), &manager_);  // 200 points of container hidden
    manager_.mpu = 1000;  // side 1,024,000 m, half 512,000, margin 100 x 1000
    struct Case {
        OrviMercatorPoint in;
        std::int32_t y;
    };
    // The limits apply to the visible edge, not to the centre. Half of the 824 visible points at
    // 1000 m a point is 412000 m, so the northern centre stops at 15433199 - 412000 = 15021199 and
    // the southern one at -10000000 + 412000 = -9588000. x passes through unchanged.
    const Case cases[] = {
        {{5, 0}, 0},
        {{5, 15433199}, 15433199 + 100000 - 512000},
        {{5, -10000000}, 512000 - 100000 - 10000000},
    };
    for (const Case& c : cases) {
        view->setGeoCenter(c.in);
        EXPECT_EQ(view->geoCenter(), (OrviMercatorPoint{5, c.y}));
        // The manager gets the limited centre, the same one the view keeps.
        EXPECT_EQ(manager_.centers.back(), view->geoCenter());
    }
}

TEST_F(MapViewTest, Requests_GoToTheManagerAndAreDroppedWithout) {
    auto view = Make(host::Rect(0, 0, 400, 400), &manager_);
    view->setGeoCenter({0, 0});
    view->zoomIn();
    view->zoomOut();
    view->zoomInAtPoint({3, 4});
    ASSERT_EQ(manager_.zoomIns.size(), 2u);
    // A zoom without a point uses the place where the map centre is shown, while a given point is
    // passed on as it is.
    EXPECT_EQ(manager_.zoomIns[0], container_->viewPointForGeoPoint({0, 0}));
    EXPECT_EQ(manager_.zoomIns[1], host::Point(3, 4));
    EXPECT_EQ(manager_.zoomOuts.size(), 1u);
    // The view does not move by itself here; it hands the target and scale to the manager.
    view->animatedSetGeoCenterWithMpu({7, 8}, 2.5f);
    view->animatedRotation(1.5f);
    ASSERT_EQ(manager_.animated.size(), 1u);
    EXPECT_EQ(manager_.animatedMpu, 2.5f);
    EXPECT_EQ(manager_.rotation, 1.5f);
    // A manager that takes none of them, and none at all.
    MapViewManagerProtocol silent;
    // The base class can be used directly because its methods have default bodies, so a manager
    // may leave out the requests it does not handle.
    view->setMapViewManager(&silent);
    view->zoomIn();
    view->setAutozoomCenterForPoints({{1, 1}, {2, 2}}, 3, true);
    // Taking the local manager away before the test ends also keeps the view from holding a
    // pointer to an object that is gone.
    view->setMapViewManager(nullptr);
    view->zoomOut();
    view->setGeoCenter({9, 9});
    // The centre is kept even when nobody is there to be told.
    EXPECT_EQ(view->geoCenter(), (OrviMercatorPoint{9, 9}));
    // Still the two from before: after the change of manager nothing more reaches the first one.
    EXPECT_EQ(manager_.zoomIns.size(), 2u);
}

TEST_F(MapViewTest, AddSubview_GeoViewsJoinTheContainerOthersStay) {
    auto view = Make(host::Rect(0, 0, 400, 400), &manager_);
    auto geo = std::make_shared<OrviView>(host::Rect(0, 0, 10, 10));
    auto button = std::make_shared<host::View>(host::Rect(10, 10, 40, 40));
    view->addSubview(geo);
    view->addSubview(button);
    // Views of the map's own kind move with the map and so go into the container, although they
    // were added to the map view. Other views are placed on the map view and stay fixed on screen.
    EXPECT_EQ(geo->superview(), container_.get());
    EXPECT_TRUE(geo->isAttached());
    EXPECT_EQ(button->superview(), view.get());
    // Map touches come to the map view; the button keeps its own.
    EXPECT_EQ(view->hitTest({20, 20}, nullptr), button.get());
    // This point lies on the container, yet the map view answers for it, which is how it receives
    // the touches it passes to its manager.
    EXPECT_EQ(view->hitTest({300, 300}, nullptr), view.get());
    EXPECT_EQ(view->hitTest({500, 500}, nullptr), nullptr);
}

TEST_F(MapViewTest, Moves_RedrawEverythingAroundTheMove) {
    auto view = Make(host::Rect(0, 0, 400, 400), &manager_);
    auto window = std::make_shared<host::View>(host::Rect(0, 0, 400, 400));
    window->addSubview(view);
    // Being added counts as one move and asks for two redraws, and being removed asks for two
    // more.
    EXPECT_EQ(manager_.redraws, 2);
    // The fixture and the test hold references of their own, so the view outlives its removal.
    view->removeFromSuperview();
    EXPECT_EQ(manager_.redraws, 4);
}

TEST_F(MapViewTest, Touches_ReachTheManagerWithoutRepeatedMoves) {
    auto view = Make(host::Rect(0, 0, 400, 400), &manager_);
    host::Touch touch(1, {50, 60}, 1, host::now());
    host::TouchList list{&touch};
    host::Event event(list, host::now());
    view->touchesBegan(list, &event);
    EXPECT_EQ(view->lastTouchPoint(), host::Point(50, 60));
    // touchesBegan has stored the point, so a move to the same place is already a repeat and is
    // not passed on.
    view->touchesMoved(list, &event);  // the same location again
    // The list holds a pointer to the touch, so the new place is seen through the same list and
    // event. Of the two calls that follow, the first is passed on and the second repeats it.
    touch.moveTo({51, 60}, host::now());
    view->touchesMoved(list, &event);
    view->touchesMoved(list, &event);
    view->touchesEnded(list, &event);
    view->touchesCancelled(list, &event);
    EXPECT_EQ(manager_.began, 1);
    EXPECT_EQ(manager_.moved, 1);
    EXPECT_EQ(view->lastTouchPoint(), host::Point(51, 60));
    EXPECT_EQ(manager_.ended, 1);
    EXPECT_EQ(manager_.cancelled, 1);
}

TEST_F(MapViewTest, Screenshot_DrawsTheWholeSquareAndRestoresTheFrame) {
    auto view = Make(host::Rect(0, 0, 300, 200), &manager_);
    // The picture has the size that was asked for, whatever the frame of the view, which is 300 x
    // 200 here.
    const host::ImageRef shot = view->getScreenshotForFakeMapWithSize({256, 256});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelWidth(), 256);
    EXPECT_EQ(shot->pixelHeight(), 256);
    // Taking the picture changes the layout for a moment. Frame and container centre must be back
    // afterwards, or the map on screen would jump.
    EXPECT_EQ(view->frame(), host::Rect(0, 0, 300, 200));
    EXPECT_EQ(container_->center(), host::Point(150, 100));
    // The grid's light grey fills the square (no image configured).
    const host::Color corner = shot->pixelAt(2, 2);
    EXPECT_NEAR(corner.red8(), host::Color::lightGrayColor().red8(), 2);
    // A size without any area gives no picture instead of an empty one.
    EXPECT_EQ(view->getScreenshotForFakeMapWithSize({0, 10}), nullptr);
}

// ---------------------------------------------------------------------------
// Background grid

// A 16-point square grid tile: white with a dark line along two sides.
void WriteGridTile(const std::filesystem::path& folder) {
    host::GraphicsContext tile({16, 16}, 1, true);
    tile.setFillColor(host::Color::rgba8(235, 240, 245));
    tile.fillRect(host::Rect(0, 0, 16, 16));
    tile.setFillColor(host::Color::rgba8(70, 90, 120));
    tile.fillRect(host::Rect(0, 0, 16, 1));
    tile.fillRect(host::Rect(0, 0, 1, 16));
    // The file name has to match the name set in UseGrid. A failed ASSERT leaves this helper alone
    // and not the calling test, which is also why the helper returns void.
    ASSERT_TRUE(tile.makeImage()->writePNG((folder / "gridSquare.png").string()));
}

// Adds a folder with a grid picture to the map view fixture. The folder is a member and so exists
// until TearDown has let go of the bundle that reads from it.
class RootBackgroundTest : public MapViewTest {
protected:
    // Must run before a background is created, since the background takes its mode and picture at
    // that moment. It may be called again within one test to change the mode.
    void UseGrid(std::int64_t displayMode) {
        WriteGridTile(folder_.path());
        OrviRootViewBackground::setResourceBundle(
            std::make_shared<host::Bundle>(folder_.path().string()));
        Quenmar::setDefaultParameters(
            {{"displayMode", Quenmar::Value::Integer(displayMode)},
             {"mapBackgroundSquare", Quenmar::Value::String("gridSquare")}});
    }
    testsupport::TempDir folder_;
};

TEST_F(RootBackgroundTest, Pattern_InvertedOutsideTheDayMode) {
    struct Case {
        std::int64_t mode;
        host::Color line;
    };
    // Inversion takes each colour from 255: 70, 90, 120 becomes 185, 165, 135. Mode 1 keeps the
    // picture as it is; 2 and 0 both invert it.
    const Case cases[] = {
        {1, host::Color::rgba8(70, 90, 120)},
        {2, host::Color::rgba8(185, 165, 135)},
        {0, host::Color::rgba8(185, 165, 135)},
    };
    for (const Case& c : cases) {
        UseGrid(c.mode);
        OrviRootViewBackground grid(host::Rect(0, 0, 64, 64));
        EXPECT_EQ(grid.displayMode(), c.mode);
        ASSERT_NE(grid.backgroundPattern(), nullptr);
        // Column 0 is the dark line on the left side of the tile, so row 5 is clear of the line
        // along the other side.
        const host::Color line = grid.backgroundPattern()->pixelAt(0, 5);
        EXPECT_NEAR(line.red8(), c.line.red8(), 2);
        EXPECT_NEAR(line.green8(), c.line.green8(), 2);
        EXPECT_NEAR(line.blue8(), c.line.blue8(), 2);
        // Only the colours are inverted; the pattern must stay opaque.
        EXPECT_EQ(line.alpha8(), 255);
    }
}

TEST_F(RootBackgroundTest, Adjust_DoesNothingWhileTheModeStays) {
    UseGrid(1);
    OrviRootViewBackground grid(host::Rect(0, 0, 64, 64));
    const host::ImageRef first = grid.backgroundPattern();
    Quenmar::setDefaultParameters({{"displayMode", Quenmar::Value::Integer(1)},
                                   {"mapBackgroundSquare", Quenmar::Value::String("")}});
    grid.adjustBackground();
    // The mode decides alone whether anything is loaded again, so the same image object is still
    // in place.
    EXPECT_EQ(grid.backgroundPattern(), first);  // the image parameter changed alone
    Quenmar::setDefaultParameters({{"displayMode", Quenmar::Value::Integer(2)},
                                   {"mapBackgroundSquare", Quenmar::Value::String("")}});
    grid.adjustBackground();
    // With a new mode the image parameter is read again, and the old pattern must not survive it.
    // The plain colour then takes its place.
    EXPECT_EQ(grid.backgroundPattern(), nullptr);
    EXPECT_EQ(grid.backgroundColor(), host::Color::lightGrayColor());
}

TEST_F(RootBackgroundTest, FakeMap_CentredAndCleared) {
    OrviRootViewBackground grid(host::Rect(0, 0, 64, 40));
    EXPECT_EQ(grid.backgroundColor(), host::Color::lightGrayColor());
    const host::ImageRef picture = host::Image::filled(8, 8, host::Color::redColor());
    grid.setFakeMapImage(picture);
    EXPECT_EQ(grid.fakeMapLayer()->contents(), picture);
    EXPECT_EQ(grid.fakeMapLayer()->position(), host::Point(32, 20));
    // The layer takes the bounds of the grid, 64 x 40, and not the 8 x 8 of the picture.
    EXPECT_EQ(grid.fakeMapLayer()->bounds().size, host::Size(64, 40));
    grid.setFakeMapImage(nullptr);
    EXPECT_EQ(grid.fakeMapLayer()->contents(), nullptr);
}

// The map view with nothing drawn yet shows the background grid through the
// container: rendered at scale 2 and compared with the checked-in picture.
TEST_F(RootBackgroundTest, Render_MapViewShowsTheBackgroundGrid) {
    // Must be set before the view is made, which takes its square from it; TearDown restores the
    // value saved in SetUp. The square of 160 sticks out of the 120 x 90 frame by 20 points at the
    // left and right and 35 at the top and bottom.
    CHART_VIEW_SIDE = 160;
    UseGrid(2);
    auto view = Make(host::Rect(0, 0, 120, 90), &manager_);
    host::RenderOptions options;
    options.scale = 2;
    const host::ImageRef image = host::RenderView(*view, options);
    ASSERT_NE(image, nullptr);
    testsupport::ExpectImageMatchesReference(
        image, "engine/api/map/tests/data/orvi_map_view_grid.png", 4, 0);
}

// ---------------------------------------------------------------------------
// Layer factory

struct VesselObserver {
    // The callback holds this object's address, so an observer must stay where it was created and
    // must not be copied.
    explicit VesselObserver(const char* name) {
        token = host::NotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [this](const host::Notification& n) { received.push_back(n); });
    }
    // Removing the token ends the callbacks before the list they write to is gone.
    ~VesselObserver() { host::NotificationCenter::defaultCenter().removeObserver(token); }
    host::NotificationCenter::Token token;
    std::vector<host::Notification> received;
};

TEST(MapViewLayerFactoryTest, Layers_MadeForTheTwoVesselInterfacesOnly) {
    OrviMapViewLayerFactory factory;
    IMapViewLayerFactory& made = *factory.getInstance();
    auto ais = CreateMapViewLayer<IAisLayer>(made);
    auto live = CreateMapViewLayer<ILiveTrackLayer>(made);
    ASSERT_NE(ais, nullptr);
    ASSERT_NE(live, nullptr);
    // The template returns the interface, so the cast is what shows which concrete layer was made.
    EXPECT_NE(dynamic_cast<AisLayer*>(ais.get()), nullptr);
    EXPECT_NE(dynamic_cast<LiveTrackLayer*>(live.get()), nullptr);
    EXPECT_FALSE(ais->IsHidden());
    ais->HideLayer();
    EXPECT_FALSE(ais->IsHidden());  // the layers keep no state
    // A type the factory does not know gives null rather than an error, even if it is the
    // factory's own interface, so callers have to check the result.
    EXPECT_EQ(made.CreateConcreteLayer(typeid(IMapViewLayerFactory)), nullptr);
    EXPECT_EQ(made.CreateConcreteLayer(typeid(int)), nullptr);
}

TEST(MapViewLayerFactoryTest, Updates_PostedOnTheMainQueue) {
    host::ScopedVirtualClock clock;
    VesselObserver aisSeen(NMEAWifiDidReceiveAISData);
    VesselObserver liveSeen(kLiveTrackDidReceiveDataUpdate);
    AisLayer ais;
    LiveTrackLayer live;
    std::vector<IAisLayer::AisItem> items(2);
    items[0].id = 5;
    items[0].name = "Marta";
    items[1].id = 9;
    // The other fields keep their defaults; the ids 5 and 9 are enough to recognise the items and
    // their order later.
    ais.UpdateViews(items);
    live.UpdateViews(items);
    // An empty list is sent as well, so that receivers learn that no vessels are left.
    live.UpdateViews({});
    // The update must carry the values from the time of the call, since the caller may change its
    // list before the queue runs. The name checked below shows that it does.
    items[0].name = "changed after the call";
    EXPECT_TRUE(aisSeen.received.empty());  // not before the main queue runs
    host::main_queue::runUntilIdle();
    ASSERT_EQ(aisSeen.received.size(), 1u);
    EXPECT_EQ(aisSeen.received[0].object, nullptr);
    // Both updates arrive, in the order they were sent; a later one does not replace an earlier
    // one still waiting.
    ASSERT_EQ(liveSeen.received.size(), 2u);
    using Tracks = std::vector<std::shared_ptr<OrviItemAppOverlayLiveTrack>>;
    const auto* first =
        std::get_if<host::ObjectHandle>(liveSeen.received[0].userInfo.find("items"));
    ASSERT_NE(first, nullptr);
    const std::shared_ptr<Tracks> tracks = first->get<Tracks>();
    ASSERT_NE(tracks, nullptr);
    // The object of the notification is the address of the same list, while the handle under
    // "items" is what shares its ownership. A receiver should take the list from there.
    EXPECT_EQ(liveSeen.received[0].object, tracks.get());
    ASSERT_EQ(tracks->size(), 2u);
    EXPECT_EQ((*tracks)[0]->aisItem().id, 5);
    EXPECT_EQ((*tracks)[0]->aisItem().name, "Marta");
    EXPECT_EQ((*tracks)[1]->aisItem().id, 9);
    const auto* empty =
        std::get_if<host::ObjectHandle>(liveSeen.received[1].userInfo.find("items"));
    ASSERT_NE(empty, nullptr);
    // No vessels means a list without entries, not a null list, so receivers can go through it
    // without a special case.
    ASSERT_NE(empty->get<Tracks>(), nullptr);
    EXPECT_TRUE(empty->get<Tracks>()->empty());
}

}  // namespace
