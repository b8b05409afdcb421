/*
 * Listens for the setup notification while changing the water level three times, then compares
 * both the value read back and the values announced.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/settings/setup_model.h"
#include "host/foundation/host_notification_center.h"

namespace brisel {
namespace {

// The water level is kept for the process and announced with its key.
TEST(SetupModelTest, WaterLevelIsKeptAndAnnounced) {
    std::vector<std::optional<double>> announced;
    // Only its address is used, to name the observer when it is removed.
    int token = 0;
    host::NotificationCenter::defaultCenter().addObserver(
        &token, kSetupDidChangeNotification, nullptr, [&](const host::Notification& n) {
            announced.push_back(n.userInfo.getDouble(kWaterLevelKey));
        });
    SetupModel::updateWaterLevel(1.9f);
    EXPECT_FLOAT_EQ(SetupModel::getWaterLevel(), 1.9f);
    SetupModel::updateWaterLevel(-0.5f);
    EXPECT_FLOAT_EQ(SetupModel::getWaterLevel(), -0.5f);
    // Also leaves the process-wide level at "none" for later tests.
    SetupModel::updateWaterLevel(0);
    EXPECT_FLOAT_EQ(SetupModel::getWaterLevel(), 0);
    host::NotificationCenter::defaultCenter().removeObserver(&token);
    ASSERT_EQ(announced.size(), 3u);
    // A missing value becomes -9, which fails the comparison instead of reading an empty optional.
    // The tolerance is for the float 1.9f widened to double.
    EXPECT_NEAR(announced[0].value_or(-9), 1.9, 1e-6);
    EXPECT_NEAR(announced[1].value_or(-9), -0.5, 1e-6);
    EXPECT_NEAR(announced[2].value_or(-9), 0, 1e-6);
}

}  // namespace
}  // namespace brisel
