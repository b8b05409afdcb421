// The scale bar: its texts by distance unit and its picture and colours by
// display mode.
#include <gtest/gtest.h>

#include <cmath>

#include "app/chart/tests/chart_test_env.h"
#include "app/chart/views/size_view.h"
#include "app/ui/orvi_small_views.h"
#include "engine/api/map/quenmar.h"

namespace {

using brisel::SizeView;

TEST(SizeViewTextsTest, NumberAndUnitByLengthUnit) {
    struct Row {
        double nauticalMiles;
        int unit;
        const char* length;
        const char* unitText;
    };
    // The rows show unit 1 as metric, 2 as nautical miles and 3 as statute miles. Dividing by
    // 1.8522700032 turns the wanted kilometres into the nautical miles passed in. The format is
    // chosen before rounding: 0.0999 km stays in metres and reads 100, and 9.96 km keeps its
    // decimal and reads 10.0.
    const Row rows[] = {
        {1.728, 1, " 3.2", "km"},
        {0.04, 1, " 74", "m"},  // 0.0741 km is below 0.1
        {0.0999 / 1.8522700032, 1, " 100", "m"},
        {9.96 / 1.8522700032, 1, " 10.0", "km"},  // below 10: one decimal
        {10.4 / 1.8522700032, 1, " 10", "km"},
        {0.05, 2, " 304", "ft"},
        {25.3, 2, " 25", "NM"},
        {8, 3, " 9.2", "mi"},     // 9.2095 mi
        {0.05, 3, " 304", "ft"},  // 0.0576 mi in feet
    };
    for (const Row& row : rows) {
        const auto texts = SizeView::lengthTexts(static_cast<float>(row.nauticalMiles), row.unit);
        ASSERT_TRUE(texts) << row.nauticalMiles;
        EXPECT_EQ(texts->length, row.length) << row.nauticalMiles << " unit " << row.unit;
        EXPECT_EQ(texts->unit, row.unitText) << row.nauticalMiles << " unit " << row.unit;
    }
    // Units outside 1 to 3 give no texts at all, so callers have to check the result.
    EXPECT_FALSE(SizeView::lengthTexts(1, 0));
    EXPECT_FALSE(SizeView::lengthTexts(1, 4));
}

class SizeViewTest : public chart_test::ChartTest {};

TEST_F(SizeViewTest, KeepsItsSizeAndFollowsTheMap) {
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "lengthUnit");
    SizeView view(host::Rect(10, 20, 300, 300));
    // The origin is taken from the given frame, but the size is fixed at 66 by 20 whatever was
    // asked.
    EXPECT_EQ(view.frame(), host::Rect(10, 20, 66, 20));
    EXPECT_EQ(view.imageName(), "sizeBar.png");
    EXPECT_EQ(view.lenghtLabel()->text(), "");
    // 62 points at 100 m a point: 6.2 km.
    CenterAt({0, 0}, 100);
    host::NotificationCenter::defaultCenter().post(kGeoPointDidUpdateNotification);
    const float nm = manager_->distancefrom({0, 400}, {62, 400});
    const auto expected = SizeView::lengthTexts(nm, 1);
    ASSERT_TRUE(expected);
    EXPECT_EQ(view.lenghtLabel()->text(), expected->length);
    EXPECT_EQ(view.lenghtLabel()->text(), " 6.2");
    EXPECT_EQ(view.unitLabel()->text(), "km");
    EXPECT_EQ(view.lenghtLabel()->textColor(), host::Color::blackColor());

    // Night: the night bar and white texts at the next update.
    Quenmar::setParameterValue(host::SettingValue::Integer(2), "displayMode");
    // Changing the setting alone does not redraw the bar; the old picture stays until a
    // notification arrives.
    EXPECT_EQ(view.imageName(), "sizeBar.png");
    host::NotificationCenter::defaultCenter().post("chartLengthUnitChanged");
    EXPECT_EQ(view.imageName(), "sizeBarNight.png");
    EXPECT_EQ(view.lenghtLabel()->textColor(), host::Color::whiteColor());
    EXPECT_EQ(view.unitLabel()->textColor(), host::Color::whiteColor());
    ASSERT_TRUE(view.sizeLe()->image());
    // The setting is written through a static call and not through the view, so day mode is put
    // back for whatever runs next.
    Quenmar::setParameterValue(host::SettingValue::Integer(1), "displayMode");
}

TEST_F(SizeViewTest, FromAnInterfaceFileNoPictureUntilTheFirstUpdate) {
    const auto view = SizeView::fromCoder(host::Rect(0, 0, 10, 10));
    EXPECT_EQ(view->imageName(), "");
    EXPECT_FALSE(view->sizeLe()->image());
    // Called directly, without a notification, to show that the first update also sets the
    // picture.
    view->changeLengthValue();
    EXPECT_EQ(view->imageName(), SizeView::getImageName());
    EXPECT_TRUE(view->sizeLe()->image());
}

TEST_F(SizeViewTest, TheChartScreenShowsOne) {
    int bars = 0;
    for (const auto& v : chart_->view()->subviews()) {
        if (const auto* bar = dynamic_cast<const SizeView*>(v.get())) {
            ++bars;
            EXPECT_EQ(bar->frame().size, host::Size(66, 20));
            // The left edge is 74 points from the right of the screen and the bar is 66 wide,
            // which leaves 8 points free.
            EXPECT_EQ(bar->frame().maxX(), chart_test::kScreenW - 74 + 66);
        }
    }
    EXPECT_EQ(bars, 1);
}

}  // namespace
