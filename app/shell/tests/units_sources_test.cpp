/*
 * Checks that the texts UnitsConverter returns come from the chart screen registered at the time
 * of the call. With no screen there is no text, and a changed unit shows in the next call without
 * registering again.
 */
#include "app/shell/units_sources.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/shell/orvi_chart_screen.h"
#include "app/ui/orvi_units_converter.h"

namespace brisel {
namespace {

class FuelChartScreen final : public ChartScreen {
public:
    bool respondsTo(ChartOperation operation) const override {
        return operation == ChartOperation::fuelUnit;
    }
    int fuelUnit() override { return unit; }
    int unit = 2;
};

class UnitsSourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetChartScreenForTests(); }
    // The screen and the converter's sources are shared by the whole program, so both are cleared
    // to keep them out of later tests.
    void TearDown() override {
        ResetChartScreenForTests();
        UnitsConverter::ResetChoiceSourcesForTests();
    }
};

TEST_F(UnitsSourcesTest, FuelTextsFollowTheChartScreenOnceRegistered) {
    RegisterChartUnitSources();
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), std::nullopt);  // no chart screen yet
    auto screen = std::make_shared<FuelChartScreen>();
    RegisterChartScreen(screen);
    EXPECT_EQ(UnitsConverter::getFuelUnitString(), "G");
    screen->unit = 1;
    EXPECT_EQ(UnitsConverter::getConsumptionUnitString(), "L/h");
}

}  // namespace
}  // namespace brisel
