/*
 * Drives one live map manager through its public calls and checks what comes out: notifications,
 * bus records, stored squares, zoom limits, registered overlays and the cache version. The fixture
 * starts the facade for a phone, and the tests share nothing but what that start creates. Changes
 * enter directly through the manager, through facade parameters and settings, or as actions queued
 * with the default context manager. Work that lands on the main queue happens when a test runs
 * that queue, and work on other threads is waited for with a condition, so the order of call, wait
 * and check matters. Observers and delegates hold references to locals of the test body and are
 * taken off before those locals go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "engine/api/map/orvi_container_view.h"
#include "engine/api/map/orvi_context.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/orvi_global_context.h"
#include "engine/api/map/orvi_map_manager.h"
#include "engine/api/map/orvi_map_settings.h"
#include "engine/api/map/orvi_map_tile_cache.h"
#include "engine/api/map/orvi_map_view.h"
#include "engine/api/map/orvi_overlay_controller.h"
#include "engine/api/map/orvi_overlay_item_view.h"
#include "engine/api/map/orvi_root_view_background.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/features/orvi_item_quick_info_manager.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/bus/orvi_bus.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "host/device/host_application.h"
#include "host/device/host_device.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_layer.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"

namespace {

using Position = IMapViewController::IMapPositionNotification;

// A phone of 390 x 844 points at scale 1, the facade started with the map
// hooks, the drawer replaced by a filled tile.
class MapManagerTest : public quenmar_test::MapFacadeTest {
protected:
    // The size fixed here is what the centre clamping test relies on: it subtracts 844 from the
    // container's height to find the hidden part.
    void SetUp() override {
        StartMap(host::UserInterfaceIdiom::kPhone, 390, 844);
        ASSERT_TRUE(manager_);
    }
    // Needed after work is handed over from another thread: the main queue does not move by itself
    // while a test body runs, so the effect shows only after this call.
    void Settle() { host::main_queue::runUntilIdle(); }
};

TEST_F(MapManagerTest, CreationSetsTheZoomFloorAndTheContexts) {
    // Phone: tile side 256, minimum zoom index 2, easy view off.
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, 64.0f / 256.0f);
    // The expected floor above is 64 / 256 = 0.25 metres per unit. The tile contexts and the
    // single text context are separate objects with different widths, so code that prepares
    // drawing has to reach both kinds.
    EXPECT_EQ(manager_->getTileDrawingContextArray().size(), 2u);
    ASSERT_TRUE(manager_->getTextDrawingContext());
    EXPECT_EQ(manager_->getTextDrawingContext()->width(), CHART_POI_SIDE);
    for (const auto& context : manager_->getTileDrawingContextArray()) {
        EXPECT_EQ(context->width(), CHART_SQUARE_SIDE);
    }
    // Stays true until the first square is set; SetExtentsAnnouncesThePositionBeforeDrawing checks
    // the change to false.
    EXPECT_TRUE(manager_->initializing());
    EXPECT_TRUE(manager_->containerView());
    EXPECT_TRUE(manager_->overlayView());
    // A first start has no cache version: one is made at once and kept.
    EXPECT_NE(manager_->getDBVersion(), 0u);
    const auto stored = Quenmar::parameterValueForKey("mapVersion");
    ASSERT_TRUE(stored);
    // A value that is missing or cannot be read as unsigned becomes 0 here, which cannot match
    // because the version was just found to be non-zero.
    EXPECT_EQ(stored->ToUnsigned().value_or(0), manager_->getDBVersion());
}

TEST_F(MapManagerTest, EveryDrawingContextStartsWithAllStandardChartDetailsOn) {
    // Without them the drawers leave soundings, names and light sectors out.
    std::vector<std::shared_ptr<OrviContext>> contexts = manager_->getTileDrawingContextArray();
    // The vector is the test's own copy, so adding the text context to it leaves the manager's
    // list of tile contexts as it was.
    contexts.push_back(manager_->getTextDrawingContext());
    for (const auto& context : contexts) {
        const std::vector<std::int32_t> details = context->chartDetailValues();
        // std::all_of is true for an empty range, so without this check a context with no details
        // at all would pass.
        ASSERT_FALSE(details.empty());
        EXPECT_TRUE(
            std::all_of(details.begin(), details.end(), [](std::int32_t v) { return v == 1; }));
    }
}

// Both listeners append to one list, which is how the order between two independent channels, the
// notification center and the bus, becomes visible.
TEST_F(MapManagerTest, SetExtentsAnnouncesThePositionBeforeDrawing) {
    std::vector<std::string> order;
    std::vector<Position> records;
    // Starts at a value that is neither the 0 set below nor the -1 the manager falls back to, so a
    // notification that never came or carried no type can be told apart.
    std::int64_t interaction = -2;
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdateNotification, nullptr, [&](const host::Notification& n) {
            order.push_back("notification");
            interaction = n.userInfo.getInt("userInteractionType").value_or(-2);
        });
    orv_bus::Detail::OrvSubscriber subscriber(*OrviBus::GetSharedBus());
    subscriber.subscribe<Position>([&](const Position& p) {
        order.push_back("record");
        records.push_back(p);
    });
    manager_->setTileType();  // the tile type is chosen: no change of it in this pass
    manager_->setLastInteractionType(0);
    const OrviMercatorSquare q{{1000001, 2000001}, CHART_VIEW_SIDE * 4};
    // Setting the scale leaves a pending mark, read through mPUSetted(), which the next square
    // uses up; the check further down expects it to be cleared.
    manager_->setMetersPerUnits(4);
    manager_->setExtents(q);
    host::NotificationCenter::defaultCenter().removeObserver(this);

    ASSERT_EQ(order, (std::vector<std::string>{"notification", "record"}));
    EXPECT_EQ(interaction, 0);
    // The interaction type is used once: the pass reports the pending 0 and then puts -1 back, so
    // a later position does not repeat an old cause.
    EXPECT_EQ(manager_->lastInteractionType(), -1);
    ASSERT_EQ(records.size(), 1u);
    const Position& p = records[0];
    EXPECT_EQ(p.center.x, 1000001);
    EXPECT_EQ(p.center.y, 2000001);
    // The corners lie half a side from the centre, west and south being the smaller values. The
    // same integer division is used here as in the expectation for the north-east corner.
    EXPECT_EQ(p.southWest.x, 1000001 - q.side / 2);
    EXPECT_EQ(p.northEast.y, 2000001 + q.side / 2);
    EXPECT_DOUBLE_EQ(p.metersPerUnit, 4.0);
    // The level counts doublings from 32 / 256 = 0.125 metres per unit: 4 / 0.125 = 32, and
    // log2(32) = 5.
    EXPECT_NEAR(p.zoomLevel, std::log2(4.0 / (32.0 / 256.0)), 1e-6);
    EXPECT_FALSE(manager_->initializing());
    EXPECT_FALSE(manager_->mPUSetted());
    EXPECT_EQ(manager_->extents().side, q.side);
    // The container has to hold the same square as the manager, since the tiles are placed in the
    // container.
    EXPECT_EQ(manager_->containerView()->extents().side, q.side);
}

// The first position after start carries the interaction that led to it:
// the default charts are the tile type a new manager starts with, so
// choosing them is no change of type.
TEST_F(MapManagerTest, TheFirstPositionReportsThePendingInteraction) {
    const std::shared_ptr<OrviMapManager>& fresh = manager_;
    EXPECT_EQ(fresh->currentTileType(), 0);
    std::vector<std::int64_t> interactions;
    // Passing the manager as the sender limits the observer to its own posts.
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdateNotification, fresh.get(), [&](const host::Notification& n) {
            interactions.push_back(n.userInfo.getInt("userInteractionType").value_or(-2));
        });
    fresh->setLastInteractionType(0);
    // Unlike the test before, nothing chooses the tile type first, so this pass has to settle it.
    // Were that counted as a change, the pending 0 would be replaced by 9, as the zoom limit test
    // shows for a real change.
    fresh->setExtents({{1000001, 2000001}, CHART_VIEW_SIDE * 4});
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(interactions, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(fresh->currentTileType(), 0);
}

TEST_F(MapManagerTest, TheSameSquareTwiceTriggersTheDownloadCheckOnce) {
    const OrviMercatorSquare q{{500000, 600000}, CHART_VIEW_SIDE * 8};
    manager_->setExtents(q);
    EXPECT_TRUE(manager_->drawingThread()->triggerDownloadUpdate());
    // The flag is cleared by hand so that the second call has to raise it again to be noticed; a
    // repeated square must leave it down.
    manager_->drawingThread()->setTriggerDownloadUpdate(false);
    manager_->setExtents(q);
    EXPECT_FALSE(manager_->drawingThread()->triggerDownloadUpdate());
}

TEST_F(MapManagerTest, ExtentsAreStoredNormalisedAcrossTheDateLine) {
    // An x of 20,039,300 lies just past the eastern edge of the world, so the stored centre comes
    // back on the western side with a negative sign.
    manager_->setExtents({{20038300 + 1000, 0}, CHART_VIEW_SIDE * 8});
    EXPECT_EQ(manager_->extents().center.x, OrviMercatorNormalizeX(20038300 + 1000));
    EXPECT_LT(manager_->extents().center.x, 0);
}

TEST_F(MapManagerTest, SettingTheZoomForcesTheNextCentreToRedraw) {
    // Sets the starting centre before the observer is added, so its own notification is not
    // counted.
    manager_->mapViewNeedToSetGeoCenter({100000, 100000});
    int posts = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        this, kGeoPointDidUpdateNotification, nullptr, [&](const host::Notification&) { ++posts; });
    // The same centre again: nothing is drawn.
    manager_->mapViewNeedToSetGeoCenter({100000, 100000});
    EXPECT_EQ(posts, 0);
    // Above the limit: the maximum is stored and the same centre redraws.
    manager_->setMetersPerUnits(MAX_METERS_PER_UNITS * 10);
    EXPECT_FLOAT_EQ(manager_->metersPerUnits(), MAX_METERS_PER_UNITS);
    // This mark is what lets an unchanged centre through: it is set by the new scale and cleared
    // by the pass that follows, after which the same centre would be ignored again.
    EXPECT_TRUE(manager_->mPUSetted());
    manager_->mapViewNeedToSetGeoCenter({100000, 100000});
    host::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(manager_->mPUSetted());
}

TEST_F(MapManagerTest, ACentreFromAnotherThreadIsSetOnTheMainThread) {
    // The thread is joined at once, so the request has surely been made before the next check, yet
    // the centre must still be the old one because the main queue has not run.
    std::thread([this] { manager_->mapViewNeedToSetGeoCenter({300000, 400000}); }).join();
    EXPECT_NE(manager_->geoCenter().x, 300000);
    Settle();
    EXPECT_EQ(manager_->geoCenter().x, 300000);
    EXPECT_EQ(manager_->extents().center.x, 300000);
}

TEST_F(MapManagerTest, NewCentresAreClampedToTheMercatorBand) {
    // The container is taller than the map view shows: the band widens by
    // the hidden part.
    manager_->setMapView(std::make_shared<host::View>(host::Rect{0, 0, 390, 844}));
    manager_->setMetersPerUnits(1000);
    manager_->mapViewNeedToSetGeoCenter({0, 15433199});
    const OrviMercatorSquare q = manager_->extents();
    // Half of the extra height is hidden above the window and half below. At 1,000 metres per
    // unit, 90 hidden points on each side would widen the band by 90,000 metres.
    const double margin =
        (manager_->containerView()->bounds().size.height - 844) / 2 * manager_->metersPerUnits();
    // The edge of the square is limited, not its centre, and one metre is allowed for the integer
    // halving of the side and the cut fraction of the margin.
    EXPECT_LE(q.center.y + q.side / 2, 15433199 + static_cast<std::int32_t>(margin) + 1);
    // The asked centre lay on the band's northern edge, so a square with any height has to be
    // pushed south.
    EXPECT_LT(q.center.y, 15433199);
    // The southern edge is a different number, so the band is not symmetric about the equator; the
    // centre asked here is 5,000,000 metres beyond it.
    manager_->mapViewNeedToSetGeoCenter({0, -15000000});
    EXPECT_GE(manager_->extents().center.y - manager_->extents().side / 2,
              -10000000 - static_cast<std::int32_t>(margin) - 1);
}

TEST_F(MapManagerTest, DrawingPassesReachTheDelegate) {
    struct Delegate : OrviMapManagerDelegate {
        void drawDidFinish() override { ++finished; }
        std::atomic<int> finished{0};
    } delegate;
    // The manager gets a plain pointer to a local object, so it has to be cleared before the test
    // returns, while the manager still exists.
    manager_->setDelegate(&delegate);
    manager_->setMetersPerUnits(20);
    manager_->mapViewNeedToSetGeoCenter({1000000, 5000000});
    // The main queue is run while waiting, and the count is compared with at least one because a
    // new centre may lead to more than one finished pass.
    EXPECT_TRUE(host::main_queue::runUntil([&] { return delegate.finished.load() >= 1; },
                                           testsupport::kGenerousWait));
    manager_->setDelegate(nullptr);
    // Without a delegate nothing is forwarded and unloading is not forced.
    EXPECT_FALSE(manager_->drawShouldForceUnLoadTiles());
}

// --- tile type and zoom limits

TEST_F(MapManagerTest, ZoomLimitsTakeEffectAtTheNextTileTypeChange) {
    // The first two arguments are indices into mapZoomLevels for the floor and the ceiling, so 10
    // to 5 is an inverted range and is refused.
    EXPECT_FALSE(manager_->setZoomLevelMinLimit(10, 5, 0));
    EXPECT_FALSE(manager_->setZoomLevelMinLimit(4, 20, 3));
    ASSERT_TRUE(manager_->setZoomLevelMinLimit(6, 20, 0));
    // The limits are global variables that a change of type rewrites, so their values are copied
    // before anything can move them.
    const float startMin = MIN_METERS_PER_UNITS;
    const float startMax = MAX_METERS_PER_UNITS;
    // The default charts are the type a new manager starts with: no change.
    manager_->setLastInteractionType(0);
    manager_->setTileType();
    EXPECT_EQ(manager_->currentTileType(), 0);
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, startMin);
    EXPECT_FLOAT_EQ(MAX_METERS_PER_UNITS, startMax);
    // A pending interaction survives when the type stays the same; a real change of type
    // overwrites it with 9, as checked at the end.
    EXPECT_EQ(manager_->lastInteractionType(), 0);
    // The community depth layer is another type: the limits apply.
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapMode(1);
    Quenmar::setMapSettings(settings);
    manager_->setTileType();
    EXPECT_EQ(manager_->currentTileType(), 3);
    // An index becomes a scale by dividing its level by the tile side of 256 points. The accepted
    // limits 6 and 20 had been held back until this change.
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, mapZoomLevels[6] / 256.0f);
    EXPECT_FLOAT_EQ(MAX_METERS_PER_UNITS, mapZoomLevels[20] / 256.0f);
    EXPECT_EQ(manager_->lastInteractionType(), 9);
    settings.setMapMode(0);
    Quenmar::setMapSettings(settings);
}

// One row of inputs and the tile type they must lead to; the name appears in the trace when a row
// fails.
struct TileTypeCase {
    const char* name;
    std::int64_t customMapType;
    std::int32_t mapMode;
    std::int32_t overlayMode;
    std::int32_t type;
};

TEST_F(MapManagerTest, TileTypeFollowsTheMapModes) {
    const TileTypeCase cases[] = {
        {"plain", 0, 0, 0, 0},           {"community depth", 0, 1, 0, 3},
        {"overlay", 0, 0, 1, 2},         {"overlay community", 0, 1, 1, 5},
        {"vector standard", 0, 2, 0, 9}, {"custom", 1, 0, 0, 6},
    };
    // The rows share one manager, and each writes all three inputs, so nothing is carried over
    // from the row before. Community depth alone gives 3 and the overlay alone 2, while both
    // together give a type of their own, 5.
    for (const TileTypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            Quenmar::setParameterValue(Quenmar::Value::Integer(c.customMapType), "customMapType"));
        OrviMapSettings settings = Quenmar::mapSettings();
        settings.setMapMode(c.mapMode);
        settings.setMapOverlayMode(c.overlayMode);
        Quenmar::setMapSettings(settings);
        manager_->setTileType();
        EXPECT_EQ(manager_->currentTileType(), c.type);
    }
}

// --- overlay registry

TEST_F(MapManagerTest, OverlaysAreSubscribedOnceWithTheirIndexAsZPosition) {
    std::vector<std::shared_ptr<OrviOverlayController>> controllers;
    for (int i = 0; i < 5; ++i) controllers.push_back(std::make_shared<OrviOverlayController>());
    // A position set beforehand is kept: this controller stays at 7 although its index is 1, while
    // the untouched one at index 4 gets 4.
    controllers[1]->setZPosition(7);
    for (const auto& c : controllers) EXPECT_TRUE(manager_->addSubscriberForOverlay(c));
    // A controller that is already registered and a null one are both refused, and the count of
    // five below shows that neither left an entry.
    EXPECT_FALSE(manager_->addSubscriberForOverlay(controllers[2]));
    EXPECT_FALSE(manager_->addSubscriberForOverlay(nullptr));
    EXPECT_EQ(manager_->overlayControllers().size(), 5u);
    EXPECT_EQ(controllers[0]->zPosition(), 0);
    EXPECT_EQ(controllers[1]->zPosition(), 7);
    EXPECT_EQ(controllers[4]->zPosition(), 4);
}

TEST_F(MapManagerTest, MemoryWarningsReachTheLastSubscribedFirst) {
    // Each controller writes its own number into the shared log, so the log shows the order in
    // which the warnings arrived.
    struct Recording : OrviOverlayController {
        Recording(std::vector<int>* log, int id) : log(log), id(id) {}
        void overlayControllerDidReceiveMemoryWarning() override { log->push_back(id); }
        std::vector<int>* log;
        int id;
    };
    std::vector<int> log;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(manager_->addSubscriberForOverlay(std::make_shared<Recording>(&log, i)));
    }
    manager_->didReceiveMemoryWarning();
    // Subscribed as 0, 1, 2 and told in reverse.
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

// --- context actions

TEST_F(MapManagerTest, ChartsQueuedWithTheContextManagerReachTheManagersContexts) {
    const auto action = std::make_shared<OrviContextAction>(
        OrviContextAction::kMapBoundaryMode,
        std::vector<OrviContextAction::Parameter>{std::int64_t{64}});
    // Marks the action to be carried out within the enqueue call, so the queue counts can be read
    // straight after it.
    action->setSynch(true);
    OrviContextManager::defaultManager()->enqueueAction(action);
    // Run at once by the owner, never left waiting in a context's queue.
    EXPECT_EQ(manager_->getTextDrawingContext()->queuedActionCount(), 0u);
    for (const auto& context : manager_->getTileDrawingContextArray()) {
        EXPECT_EQ(context->queuedActionCount(), 0u);
    }
}

TEST_F(MapManagerTest, OnlyAnOverlayModeChangeLeavesTheMapAlone) {
    // The version reacts to changes only while the manager listens, so without this an unchanged
    // version after the overlay change would prove nothing.
    manager_->setListenForSensibleActions(true);
    const std::uint64_t version = manager_->getDBVersion();
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setMapOverlayMode(1);
    Quenmar::setMapSettings(settings);
    EXPECT_EQ(manager_->getDBVersion(), version);
    // Another display setting starts a new cache generation.
    settings.setSeabedAreaEnabled(!settings.seabedAreaEnabled());
    Quenmar::setMapSettings(settings);
    EXPECT_GT(manager_->getDBVersion(), version);
}

TEST_F(MapManagerTest, EasyViewMovesTheZoomFloorTwoLevelsAndTellsTheOverlays) {
    struct Recording : OrviOverlayController {
        void setIsEasyViewActive(bool active) override { told.push_back(active); }
        std::vector<bool> told;
    };
    const auto overlay = std::make_shared<Recording>();
    ASSERT_TRUE(manager_->addSubscriberForOverlay(overlay));
    // Settles the tile type before the floor is read, so the later difference comes from easy view
    // alone.
    manager_->setTileType();
    const float floor = MIN_METERS_PER_UNITS;
    OrviMapSettings settings = Quenmar::mapSettings();
    settings.setEasyViewEnabled(true);
    Quenmar::setMapSettings(settings);
    // With a minimum zoom index of 2, as on this phone, two levels down is index 0, the first
    // entry of the table.
    EXPECT_FLOAT_EQ(MIN_METERS_PER_UNITS, mapZoomLevels[CHART_MINZOOM_INDEX - 2] / 256.0f);
    EXPECT_LT(MIN_METERS_PER_UNITS, floor);
    // Once per context that executed the change (three).
    ASSERT_FALSE(overlay->told.empty());
    EXPECT_TRUE(overlay->told.front());
}

TEST_F(MapManagerTest, ChartChangesKeepTheCacheVersionUnlessListening) {
    const std::uint64_t version = manager_->getDBVersion();
    manager_->addChart("/nowhere/chart.vmh", "resort", true);
    manager_->removeChartsForResort("resort");
    // Chart changes are handled on the context manager's queue. Without waiting, the version could
    // be compared before the reaction had a chance to change it, and the check would pass for the
    // wrong reason.
    OrviContextManager::defaultManager()->waitForQueuedActions();
    EXPECT_EQ(manager_->getDBVersion(), version);
    manager_->setListenForSensibleActions(true);
    manager_->removeChartsForResort("resort");
    OrviContextManager::defaultManager()->waitForQueuedActions();
    EXPECT_GT(manager_->getDBVersion(), version);
}

// A display change after the start is delivered on the context manager's
// queue; the manager's reaction stores a new cache version through the
// facade. Ending the facade right after must let that delivery finish first:
// a late one wrote into the freed facade, or made a new facade (holding the
// new version) that the end then left behind.
TEST_F(MapManagerTest, TheFacadesEndLetsQueuedActionsFinishFirst) {
    // Holds the queue on an earlier action until just before the end, so
    // that the display change is still waiting when the end begins.
    struct Gate : OrviContextActionReceiver {
        // A shared future can be waited on from the queue's thread while the test keeps the
        // promise, and waiting on it again after it is opened returns at once.
        explicit Gate(std::shared_future<void> open) : open(std::move(open)) {}
        void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
            // Only this action type blocks; others pass straight through, so the display change
            // queued later is held up by its place in the queue and not by the gate itself.
            if (action->type() == OrviContextAction::kMaxQuickInfoResults) open.wait();
        }
        std::shared_future<void> open;
    };
    std::promise<void> open;
    OrviContextManager::defaultManager()->addContext(
        std::make_shared<Gate>(open.get_future().share()));
    manager_->setListenForSensibleActions(true);
    OrviContextManager::defaultManager()->enqueueAction(std::make_shared<OrviContextAction>(
        OrviContextAction::kMaxQuickInfoResults,
        std::vector<OrviContextAction::Parameter>{std::int64_t{5}}));
    (void)Quenmar::setParameterValue(Quenmar::Value::Integer(2), "displayMode");
    // Has to come before the reset: the reset waits for the queue, and the queue waits for this
    // promise, so the other order would hang.
    open.set_value();
    QuenmarResetForTests();
    const auto version = Quenmar::parameterValueForKey("mapVersion");
    // A missing value and a stored 0 both count as no version; anything else would be a trace of
    // the late delivery.
    EXPECT_EQ(version ? version->ToUnsigned().value_or(0) : 0u, 0u);
}

TEST_F(MapManagerTest, InstallationPausesDrawing) {
    // Start comes before end, so the second round has a true flag to bring down.
    for (const bool pending : {true, false}) {
        const auto action =
            std::make_shared<OrviContextAction>(OrviContextAction::kChartInstallation,
                                                std::vector<OrviContextAction::Parameter>{pending});
        action->setSynch(true);
        OrviContextManager::defaultManager()->enqueueAction(action);
        // Drawing resumes on the drawing thread once the installation ended.
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return manager_->drawingThread()->disableForInstall() == pending; }));
    }
}

TEST_F(MapManagerTest, ResortBookkeepingFollowsTheApplicationMode) {
    // In this mode a failed addition still leaves "harbour" registered with an empty list, and
    // chartExist() says no because it looks for contents.
    manager_->setApplicationMode(1);
    EXPECT_FALSE(manager_->addChart("/nowhere/a.vmh", "harbour", false));
    EXPECT_FALSE(manager_->chartExist("harbour"));  // an empty list
    // In this mode the registered name is enough, so the same empty entry now counts as existing.
    manager_->setApplicationMode(3);
    EXPECT_TRUE(manager_->chartExist("harbour"));
    // A tile without a name is dropped before "bay" is registered; otherwise the name alone would
    // make it exist in this mode.
    manager_->addTile("", "bay", {0, 0}, 10);
    EXPECT_FALSE(manager_->chartExist("bay"));
    manager_->addTile("T08_0001", "bay", {0, 0}, 10);
    EXPECT_TRUE(manager_->chartExist("bay"));
    // Having a tile does not give a resort an extent: the result is an all-zero square, so callers
    // should look at the side before using the centre.
    const OrviMercatorSquare none = manager_->getExtentsForResort("bay");
    EXPECT_EQ(none.side, 0);
    EXPECT_EQ(none.center.x, 0);
    manager_->removeAllCharts();
    EXPECT_FALSE(manager_->chartExist("bay"));
    EXPECT_FALSE(manager_->chartExist("harbour"));
}

// Hears the removal action, which the remover sends before it waits.
class RemovalListener : public OrviContextActionReceiver {
public:
    // Other action types are ignored, so the flag stands for the removal and nothing else.
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
        if (action->type() == OrviContextAction::kRemoveCharts) heard = true;
    }
    std::atomic<bool> heard{false};
};

TEST_F(MapManagerTest, RemovingChartsWaitsForAQuickInfoRequest) {
    manager_->addTile("T08_0001", "bay", {0, 0}, 10);
    const auto listener = std::make_shared<RemovalListener>();
    OrviContextManager::defaultManager()->addContext(listener);
    // A quick-info request is in progress while the charts of "bay" go.
    std::unique_lock quickInfo(OrviItemQuickInfoManager::defaultManager().lock());
    std::atomic<pid_t> removerTid{0};
    std::atomic<bool> done{false};
    // The removal needs its own thread because it is expected to block on the lock that this
    // thread holds.
    std::thread remover([&] {
        removerTid = testsupport::CurrentThreadId();
        manager_->removeChartsForResort("bay");
        done = true;
    });
    // Once the removal is under way the remover either sleeps at the lock or,
    // when it does not wait, finishes.
    ASSERT_TRUE(testsupport::Eventually([&] {
        // Being asleep alone says little, since the thread could sleep earlier for another reason.
        // Together with the heard action, which is sent before the wait, it places the thread at
        // the lock.
        return done ||
               (listener->heard && removerTid != 0 && testsupport::ThreadIsAsleep(removerTid));
    }));
    EXPECT_FALSE(done.load()) << "the removal did not wait for the request";
    EXPECT_TRUE(manager_->chartExist("bay")) << "the charts went during the request";
    // The lock must be released before the join, or this thread would wait for the remover while
    // the remover waits for it.
    quickInfo.unlock();
    remover.join();
    EXPECT_TRUE(done.load());
    EXPECT_FALSE(manager_->chartExist("bay"));
}

// --- grid utilities

TEST_F(MapManagerTest, FirstTilePointIsTheAlignedNorthWestCorner) {
    // North-west corner at (1,500, 2,500).
    const std::int32_t side = CHART_VIEW_SIDE * 2;
    // The centre is worked back from the wanted corner: half a side to the east and half a side to
    // the south of it.
    manager_->setExtents({{1500 + side / 2, 2500 - side / 2}, side});
    const OrviMercatorPoint p = manager_->getFirstTilePoint(1000);
    // For tiles of 1,000 metres the corner moves outwards: x 1,500 goes down to 1,000 and y 2,500
    // goes up to 3,000, so the first tile covers the square's corner.
    EXPECT_EQ(p.x, 1000);
    EXPECT_EQ(p.y, 3000);
}

TEST_F(MapManagerTest, NextColumnWrapsAtTheWorldLimit) {
    // A new zoom fixes the tile side of the square.
    manager_->setMetersPerUnits(manager_->metersPerUnits());
    manager_->setExtents(
        {{0, 0}, static_cast<std::int32_t>(VIEW_SQUARE_RATIO * mapZoomLevels[10])});
    // The results are the centres of columns. With a tile side of 1,000, x = 500 leads to 1,500
    // and x = 0 to 500.
    const std::int32_t t = manager_->tileSide();
    const std::int32_t limit = manager_->orviWorldTileLimit();
    ASSERT_GT(t, 0);
    EXPECT_EQ(manager_->nextMMxCoordinate(t / 2), t + t / 2);
    EXPECT_EQ(manager_->nextMMxCoordinate(0), t / 2);
    // Past the eastern limit the next column is the first one in the west, whose centre lies half
    // a tile inside the opposite edge.
    EXPECT_EQ(manager_->nextMMxCoordinate(limit - 1), t / 2 - limit);
}

TEST_F(MapManagerTest, TileCentresSnapOnlyWithTheReferencePoint) {
    manager_->setScaleFactor(1);
    const host::Point r{100, 100};
    // Before the reference point is switched on, the position comes back as it went in.
    EXPECT_EQ(manager_->adjustTileCenter({300, 300}, r).x, 300);
    manager_->setUseRefPoint();
    // One tile (256 points) away, within one point: snapped.
    const host::Point snapped = manager_->adjustTileCenter({356.5, 100.2}, r);
    // One step from the reference is 100 + 256 = 356. The given 356.5 is half a point off and
    // 100.2 a fifth of a point off, so both axes snap; 380 is 24 points off and does not.
    EXPECT_DOUBLE_EQ(snapped.x, 356);
    EXPECT_DOUBLE_EQ(snapped.y, 100);
    // Farther than one point from a tile step: left alone.
    EXPECT_DOUBLE_EQ(manager_->adjustTileCenter({380, 100}, r).x, 380);
}

TEST_F(MapManagerTest, FacadeCachingSwitchReachesTheCache) {
    // Switched off first and then on, so both directions are seen to pass from the facade
    // parameter to the cache.
    ASSERT_TRUE(Quenmar::setParameterValue(Quenmar::Value::Bool(false), "enableMapCaching"));
    EXPECT_FALSE(manager_->tileCache()->enableMapCaching());
    ASSERT_TRUE(Quenmar::setParameterValue(Quenmar::Value::Bool(true), "enableMapCaching"));
    EXPECT_TRUE(manager_->tileCache()->enableMapCaching());
}

TEST_F(MapManagerTest, GoingToTheBackgroundStopsDrawingUntilForeground) {
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationDidEnterBackgroundNotification);
    // Read straight after the post, so the drawing thread has to be disabled before the post
    // returns.
    EXPECT_TRUE(manager_->drawingThread()->disabled());
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(manager_->drawingThread()->disabled());
}

}  // namespace

namespace {

TEST_F(MapManagerTest, PanoramicPhotosKeepTheirNonAsciiNames) {
    const std::string embedded(
        Orvane::OrvGlobalSettings::GetInstance().GetEmbeddedDataPath().cString());
    ASSERT_FALSE(embedded.empty());
    testsupport::TempDir folder;
    // The bytes C3 A6 are the UTF-8 form of the letter æ. The dot after them ends the hex escape,
    // which would otherwise take in further hex digits.
    const std::filesystem::path photo =
        folder.path() / std::filesystem::path("brygge_\xC3\xA6.jpg");
    // The stream is a temporary and closes at the end of this statement, so the whole file is on
    // disk before it is installed.
    std::ofstream(photo) << "jpeg";
    manager_->installPanoramicPhoto(photo.string());
    // The photo is moved and not copied: the source must be gone and the same name must appear in
    // the image folder of the embedded data.
    EXPECT_FALSE(std::filesystem::exists(photo));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(embedded) / "image" /
                                        std::filesystem::path("brygge_\xC3\xA6.jpg")));
}

}  // namespace

namespace {

TEST_F(MapManagerTest, LabelsFollowAPanAndGoWithANewZoom) {
    manager_->setTileType();
    manager_->setExtents({{100000, 100000}, CHART_VIEW_SIDE * 8});
    const std::shared_ptr<host::Layer> layer = manager_->drawingThread()->textLayer();
    ASSERT_TRUE(layer);
    {
        // The text layer is shared with the drawing threads, so it is changed under its lock, and
        // the block gives the lock back before setExtents() runs.
        std::lock_guard lock(manager_->drawingThread()->textLayerLock());
        manager_->containerView()->layer().addSublayer(layer);
        layer->setPosition({10, 20});
        layer->setContents(host::Image::filled(2, 2, host::Color::rgba(1, 0, 0)));
    }
    // A pan: the container was moved by 30 points; the labels move with it.
    manager_->containerView()->setTransform(host::AffineTransform::translation(30, -5));
    // At 8 metres a point, 240 metres are the 30 points of the pan.
    manager_->setExtents({{100000 + 240, 100000}, CHART_VIEW_SIDE * 8});
    // The container's translation is folded into the layer: 10 + 30 = 40 and 20 - 5 = 15. The
    // container then returns to identity, or the next pan would count the shift twice.
    EXPECT_DOUBLE_EQ(layer->position().x, 40);
    EXPECT_DOUBLE_EQ(layer->position().y, 15);
    EXPECT_TRUE(layer->contents());
    EXPECT_TRUE(manager_->containerView()->transform().isIdentity());
    // A new zoom: the labels are taken away until drawn again.
    manager_->setMetersPerUnits(16);
    manager_->setExtents({{100000, 100000}, CHART_VIEW_SIDE * 16});
    EXPECT_EQ(layer->superlayer(), nullptr);
    EXPECT_FALSE(layer->contents());
}

// A drawing holds the manager while it calls it; the facade's end still ends
// the drawing, whose threads read the facade, before the facade goes.
TEST_F(MapManagerTest, TheFacadesEndEndsTheDrawingOfAManagerHeldElsewhere) {
    // This second reference keeps the manager alive past the reset, so the missing drawing thread
    // afterwards is the work of the facade's end and not of the manager's destructor.
    const std::shared_ptr<OrviMapManager> held = manager_;
    ASSERT_TRUE(held->drawingThread());
    QuenmarResetForTests();
    EXPECT_FALSE(held->drawingThread());
}

// The drawing threads hold the manager while they call it, so the last
// reference can go on one of them; the manager's end, which waits for those
// threads and detaches the view, then runs on the main thread.
TEST_F(MapManagerTest, ALastReferenceLetGoOnAnotherThreadEndsTheManagerOnTheMainThread) {
    std::shared_ptr<OrviMapManager> other = OrviMapManager::create();
    // The view is held separately so that it outlives the manager and can be asked afterwards
    // whether it was detached.
    const std::shared_ptr<host::View> view = other->mapView();
    auto* mapView = dynamic_cast<OrviMapView*>(view.get());
    ASSERT_NE(mapView, nullptr);
    // The cast turns the manager's address into that of its protocol base, the form in which the
    // view keeps it.
    ASSERT_EQ(mapView->mapViewManager(), static_cast<MapViewManagerProtocol*>(other.get()));
    // The reference is moved into the thread, leaving none here, so the reset there drops the last
    // one. The lambda is mutable because a captured value is otherwise const.
    std::thread([last = std::move(other)]() mutable { last.reset(); }).join();
    // The thread has already been joined, so a view that is still attached shows that the
    // manager's end was put off until the main queue runs.
    EXPECT_NE(mapView->mapViewManager(), nullptr) << "ended on the thread that let go";
    Settle();
    EXPECT_EQ(mapView->mapViewManager(), nullptr);
}

TEST_F(MapManagerTest, TheStartMakesTheMapViewAndTheLayerFactory) {
    ASSERT_TRUE(manager_->orviMapView());
    EXPECT_EQ(manager_->orviMapView()->mapViewManager(),
              static_cast<MapViewManagerProtocol*>(manager_.get()));
    EXPECT_EQ(manager_->orviMapView()->containerView(), manager_->containerView());
    EXPECT_TRUE(Quenmar::getMapViewLayerFactory());
}

TEST_F(MapManagerTest, TheBackgroundShowsABlurredSnapshotUntilForeground) {
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationDidEnterBackgroundNotification);
    // The grid is made sure of before its layer is used. On return to the foreground the grid
    // stays and only the layer's picture is taken away.
    ASSERT_TRUE(manager_->orviMapView()->backgroundGrid());
    EXPECT_TRUE(manager_->orviMapView()->backgroundGrid()->fakeMapLayer()->contents());
    host::NotificationCenter::defaultCenter().post(
        host::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(manager_->orviMapView()->backgroundGrid()->fakeMapLayer()->contents());
}

}  // namespace
