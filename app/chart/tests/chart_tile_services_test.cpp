/*
 * Runs two engine tile services through the facade while fakes answer for the engine. The
 * uninstall test scripts a list of results, starts one request per list, then lets the clock run
 * and compares what arrived, in which order and on which thread. The other test sets masks on the
 * tiles fake and reads them back through the facade, with the fake's log as proof of the arguments
 * passed on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/chart/tests/chart_test_env.h"
#include "engine/api/map/quenmar.h"
#include "engine/products/orvi_products_services.h"
#include "engine/products/orvi_region_filter.h"

namespace {

using chart_test::ChartTest;

class TileServicesTest : public ChartTest {};

TEST_F(TileServicesTest, AnUninstallReportsItsIntermediateResultsBeforeTheFinalOneOnTheMainQueue) {
    const auto uninstaller = Quenmar::getUninstallManagerInstance();
    ASSERT_TRUE(uninstaller);
    struct Case {
        std::vector<std::int32_t> answers;
    };
    // In these rows 3 is the intermediate value and the last number ends the request: {3, 3, 3, 4}
    // gives three intermediates and then 4, while {2} is final at once, so the loop over
    // intermediates below runs zero times.
    for (const Case& c : std::vector<Case>{{{3, 0}}, {{3, 3, 3, 4}}, {{2}}, {{3, 5}}}) {
        fakes_->uninstall->results = c.answers;
        std::vector<std::int32_t> got;
        bool onMain = true;
        // The callback holds the loop's locals by reference, so the wait must deliver all results
        // before the iteration ends.
        uninstaller->UninstallByArea({10, 20}, {30, 40}, 12.5f, [&](std::int32_t result) {
            onMain = onMain && host::main_queue::isMainThread();
            got.push_back(result);
        });
        EXPECT_TRUE(got.empty());  // never before the call returns
        Wait(0.1);
        EXPECT_EQ(got, c.answers);
        EXPECT_TRUE(onMain);
        // Every result but the last is intermediate: a final one follows.
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            EXPECT_EQ(got[i], OrviTileUninstallManager::kUninstallIntermediate);
        }
        EXPECT_NE(got.back(), OrviTileUninstallManager::kUninstallIntermediate);
    }
    // The radius passed as 12.5 appears in the log without its fraction.
    EXPECT_EQ(fakes_->uninstall->log.calls().back(), "UninstallByArea 10,20 30,40 12");
}

TEST_F(TileServicesTest, TheFacadeHandsOutTheTilesManagerAndTheRegionFilterOverTheirFakes) {
    const auto tiles = Quenmar::getTilesManagerIstance();
    ASSERT_TRUE(tiles);
    fakes_->engineTiles->installedMask = 0x5;
    fakes_->engineTiles->eligibleMask = 0x2;
    EXPECT_EQ(tiles->getTpgsInstalledInAllWorldForLayer(1), 0x5);
    EXPECT_EQ(tiles->getEligibleOverlay(2, {1, 2}, {3, 4}), 0x2);
    tiles->resume();
    EXPECT_EQ(fakes_->engineTiles->log.calls(),
              (std::vector<std::string>{"getTpgsInstalledInAllWorldForLayer 1",
                                        "getEligibleOverlay 2 1,2 3,4", "resume"}));

    const auto filter = Quenmar::getRegionFilterInstance();
    ASSERT_TRUE(filter);
    // No regions are loaded: no point is in a set and no region has a centre.
    EXPECT_FALSE(filter->geoPointContainedInSet({0, 0}, 4));
    EXPECT_EQ(filter->getCenterForRegion("3"), (::OrviMercatorPoint{0, 0}));
}

}  // namespace
