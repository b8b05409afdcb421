#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "engine/api/map/orvi_context_action.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/tiles/orv_tile.h"

namespace {

using quenmar_test::ConfigureAndStart;
using quenmar_test::FacadeTest;

// Takes in what the context manager delivers.
class Receiver : public OrviContextActionReceiver {
public:
    void enqueueAction(const std::shared_ptr<const OrviContextAction>& action) override {
        std::lock_guard lock(mutex);
        actions.push_back(action);
    }
    std::vector<std::shared_ptr<const OrviContextAction>> received() {
        std::lock_guard lock(mutex);
        return actions;
    }
    std::mutex mutex;
    std::vector<std::shared_ptr<const OrviContextAction>> actions;
};

TEST_F(FacadeTest, ChartOperationsBeforeTheStartQueueNothing) {
    EXPECT_FALSE(Quenmar::addPlani("plani"));
    EXPECT_FALSE(Quenmar::addBasemap("/charts/base.vmh"));
    EXPECT_FALSE(Quenmar::addChart("/charts/a.vmh", "a", true));
    EXPECT_FALSE(Quenmar::removeBasemapWithName("base"));
    EXPECT_FALSE(Quenmar::removeAllBasemaps());
    EXPECT_FALSE(Quenmar::removeAllCharts());
    EXPECT_FALSE(Quenmar::removeChartsWithName("a"));
    EXPECT_TRUE(OrviContextManager::defaultManager()->lastActions("ADD_BASEMAP").empty());
    EXPECT_TRUE(OrviContextManager::defaultManager()->lastActions("ADD_CHART").empty());
}

TEST_F(FacadeTest, TileOperationsBeforeTheStartAnswerTheirDefaults) {
    EXPECT_EQ(Quenmar::installSingleTile("/nowhere/T08_0001.qz2"), 1);
    EXPECT_FALSE(Quenmar::installTiles("/nowhere"));
    EXPECT_FALSE(Quenmar::uninstallTilesInArea(0, 0, 1000, 1000, 2));
    EXPECT_FALSE(Quenmar::loadDamData());
    EXPECT_EQ(Quenmar::checkCoverage(0, 0, 1000, 1000, false), 1);
}

struct ChartCase {
    const char* name;
    std::function<bool()> call;
    std::int32_t type;
    bool synch;
    std::size_t parameterCount;
};

TEST_F(FacadeTest, ChartOperationsQueueOneActionEach) {
    ConfigureAndStart();
    const ChartCase cases[] = {
        {"plani", [] { return Quenmar::addPlani("plani"); }, 0, false, 1},
        {"basemap", [] { return Quenmar::addBasemap("/charts/base.vmh"); }, 1, false, 1},
        {"chart", [] { return Quenmar::addChart("/charts/a.vmh", "a", false); }, 2, false, 3},
        {"chart thread-safe", [] { return Quenmar::addChart("/charts/b.vmh", "b", true); }, 2, true,
         3},
        {"remove basemap", [] { return Quenmar::removeBasemapWithName("base"); }, 3, true, 1},
        {"remove basemaps", [] { return Quenmar::removeAllBasemaps(); }, 4, false, 0},
        {"remove charts", [] { return Quenmar::removeAllCharts(); }, 5, true, 0},
        {"remove named", [] { return Quenmar::removeChartsWithName("a"); }, 6, true, 1},
    };
    const auto receiver = std::make_shared<Receiver>();
    OrviContextManager::defaultManager()->addContext(receiver);
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = receiver->received().size();
        ASSERT_TRUE(c.call());
        ASSERT_TRUE(OrviContextManager::defaultManager()->waitForQueuedActions());
        const auto received = receiver->received();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back()->type(), c.type);
        EXPECT_EQ(received.back()->synch(), c.synch);
        EXPECT_EQ(received.back()->parameters().size(), c.parameterCount);
    }
}

TEST_F(FacadeTest, CoverageIsRestoredOnlyBeforeTheStart) {
    ConfigureAndStart();
    EXPECT_FALSE(Quenmar::restoreTileCoverageWithPath(quenmar_test::Home() + "/Documents"));
}

TEST_F(FacadeTest, UninstallAnswersWhatTheTileStoreAnswered) {
    ConfigureAndStart();
    // An unknown type unloads the area from the contexts but removes nothing.
    EXPECT_FALSE(Quenmar::uninstallTilesInArea(0, 0, 100000, 100000, 5));
    const bool store =
        Orvane::OrvTile::Uninstall(UNI::String("T08"), Orvane::OrvGeoPoint(100000, 100000),
                                   Orvane::OrvGeoPoint(0, 0), UNI::String(""));
    EXPECT_EQ(Quenmar::uninstallTilesInArea(0, 0, 100000, 100000, 0), store);
}

TEST_F(FacadeTest, SingleTileResultsAboveTwoAreReportedAsOne) {
    ConfigureAndStart();
    const std::int32_t result = Quenmar::installSingleTile("/nowhere/T08_0001.qz2");
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 2);
    EXPECT_NE(result, 0);  // no such file: not installed
}

TEST_F(FacadeTest, WithoutRegionsDataNothingHasSpecialCoverage) {
    ConfigureAndStart();
    EXPECT_FALSE(Quenmar::hasSPSLCoverageWith(0, 0));
    EXPECT_FALSE(Quenmar::isTilesDataPresent());
}

}  // namespace
