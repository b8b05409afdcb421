#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/api/map/orvi_mercator.h"
#include "engine/products/orvi_products_services.h"
#include "engine/products/orvi_region_filter.h"
#include "host/runloop/host_main_queue.h"

namespace {

TEST(TileUninstall, ThePlainUninstallerAnswersNotEligibleOnTheMainQueueAfterTheCallReturns) {
    OrviTileUninstallManager uninstaller;
    std::vector<std::int32_t> results;
    uninstaller.UninstallByArea({0, 0}, {1000, 1000}, 0.0f,
                                [&](std::int32_t result) { results.push_back(result); });
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return !results.empty(); }, std::chrono::seconds(30)));
    host::main_queue::runUntilIdle();
    EXPECT_EQ(results, std::vector<std::int32_t>{OrviTileUninstallManager::kUninstallNotEligible});
    // Without a completion nothing is asked of the worker.
    uninstaller.UninstallByArea({0, 0}, {1, 1}, 0.0f, {});
    host::main_queue::runUntilIdle();
}

struct Regions final : OrviRegionsFiller {
    bool geoPointContainedInSet(const OrviMercatorPoint& point,
                                std::int32_t regionSet) const override {
        return regionSet == 4 && point.x > 0;
    }
    bool centerForRegion(std::int32_t region, OrviMercatorPoint& centre) const override {
        if (region != 7) return false;
        centre = {70, -70};
        return true;
    }
    std::map<std::string, std::vector<std::int32_t>> visibleRegions() const override {
        return {{"kRegionStandard", {3}}, {"kRegionBasic", {}}};
    }
};

TEST(RegionFilter, AnswersFromItsRegionsAndNothingWithoutThem) {
    const OrviRegionFilter filter(0, std::make_shared<Regions>());
    EXPECT_TRUE(filter.geoPoint({5, 0}, 4));
    EXPECT_FALSE(filter.geoPoint({-5, 0}, 4));
    EXPECT_FALSE(filter.geoPoint({5, 0}, 2));
    EXPECT_EQ(filter.getCenterForRegion(7).x, 70);
    EXPECT_EQ(filter.getCenterForRegion(7).y, -70);
    EXPECT_EQ(filter.getCenterForRegion(8).x, 0);
    EXPECT_EQ(filter.getVisibleRegions().at("kRegionStandard"), std::vector<std::int32_t>{3});

    const OrviRegionFilter bare(0, nullptr);
    EXPECT_FALSE(bare.geoPoint({5, 0}, 4));
    EXPECT_EQ(bare.getCenterForRegion(7).x, 0);
    EXPECT_TRUE(bare.getVisibleRegions().empty());
    // The plain regions data has no region at all.
    const OrviRegionFilter plain(0, std::make_shared<OrviRegionsFiller>());
    EXPECT_FALSE(plain.geoPoint({5, 0}, 4));
    EXPECT_EQ(plain.getCenterForRegion(7).y, 0);
    EXPECT_TRUE(plain.getVisibleRegions().empty());
}

TEST(TilesManagerDefaults, ThePlainManagerHasNothingInstalledOrEligible) {
    struct Plain final : OrviTilesManager {
        void setInstallerDelegate(std::weak_ptr<OrviChartInstallerDelegate>) override {}
    } manager;
    manager.resume();
    EXPECT_EQ(manager.getTpgsInstalledInAllWorldForLayer(1), 0);
    EXPECT_EQ(manager.getEligibleOverlay(1, {0, 0}, {10, 10}), 0);
}

}  // namespace
