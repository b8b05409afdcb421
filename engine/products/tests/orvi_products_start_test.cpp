// The engine start with the products subsystem's hooks, offline: it makes
// the region filter, the tile uninstall manager, the regions tile coverage
// and the single tiles manager, and each answers without any network; the
// tiles manager's token source is the authentication manager's, which gives
// no token before the sign-on is configured.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/account/orvi_account_hooks.h"
#include "engine/account/orvi_account_services.h"
#include "engine/api/map/orvi_context_manager.h"
#include "engine/api/map/quenmar.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/net/vmh_ijwts_user_interface.h"
#include "engine/products/orvi_products_hooks.h"
#include "engine/products/orvi_products_services.h"
#include "host/runloop/host_main_queue.h"

namespace products_start_test {

struct Errors final : OrviChartManualDownloadDelegate {
    void chartManualDownloadDidReceiveError(std::int32_t mask) override { masks.push_back(mask); }
    std::vector<std::int32_t> masks;
};

class ProductsStartTest : public quenmar_test::FacadeTest {};

TEST_F(ProductsStartTest, TheStartMakesTheProductsServicesAndTheyAnswerOffline) {
    OrviRegisterProductsHooks();
    OrviRegisterAccountHooks();
    quenmar_test::ConfigureAndStart({{"regionFilterDownloadUpdate", host::SettingValue::Bool(true)},
                                     {"applicationMode", host::SettingValue::Integer(3)}});
    ASSERT_TRUE(Quenmar::isStarted());

    const auto filter = Quenmar::getRegionFilterInstance();
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->isFeatureFiltered(OrviRegionFilter::kDownloadUpdate));
    EXPECT_FALSE(filter->getRegionListInSet(0));
    EXPECT_FALSE(filter->getVisibleRegions());

    const auto tiles = Quenmar::getTilesManagerIstance();
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles, OrviTilesManager::defaultTilesManager());
    EXPECT_EQ(tiles->installerDelegate(), std::static_pointer_cast<OrviChartInstallerDelegate>(
                                              Quenmar::getContextManagerIstance()));
    // The plain library is never configured: a manual download is refused
    // at once with the "not configured" bit.
    const auto errors = std::make_shared<Errors>();
    tiles->setManualDownloadDelegate(errors);
    EXPECT_FALSE(tiles->downloadTilesArea({0, 0}, {1000, 1000}, 1, 0));
    EXPECT_EQ(errors->masks, std::vector<std::int32_t>{OrviTilesManager::kErrorNotConfigured});
    EXPECT_FALSE(tiles->manualDownloadActive());
    tiles->setManualDownloadDelegate({});

    const auto authentication = Quenmar::getAuthenticationManagerInstance();
    ASSERT_TRUE(authentication);
    const auto tokens = OrviTilesManagerEnvironment().tokens();
    ASSERT_TRUE(tokens);
    EXPECT_EQ(tokens, authentication->tokenSource());
    UNI::String token("stale");
    bool valid = true;
    (void)tokens->GetJWT(vmh::eJWTClientId::kApp, token, valid);
    EXPECT_TRUE(token.empty());
    EXPECT_FALSE(valid);
    EXPECT_TRUE(tokens->CreateAuthNetworkSession());

    const auto coverage = Quenmar::getRegionsTileCoverage();
    ASSERT_TRUE(coverage);
    EXPECT_TRUE(coverage->get());
    EXPECT_TRUE(Quenmar::hasSPSLCoverageWith(0, 0));  // no region: covered

    const auto uninstaller = Quenmar::getUninstallManagerInstance();
    ASSERT_TRUE(uninstaller);
    std::vector<std::int32_t> outcomes;
    uninstaller->UninstallByArea({0, 0}, {10, 10}, 0.0f,
                                 [&](std::int32_t code) { outcomes.push_back(code); });
    ASSERT_TRUE(
        host::main_queue::runUntil([&] { return !outcomes.empty(); }, std::chrono::seconds(30)));
    // Nothing lies in a region: nothing is removed and the request is done.
    EXPECT_EQ(outcomes, std::vector<std::int32_t>{OrviTileUninstallManager::kUninstallDone});
}

}  // namespace products_start_test
