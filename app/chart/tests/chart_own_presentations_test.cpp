// The chart screen's dismissals reach only what it presented itself: the
// shell's pages over the main container stay.
#include <gtest/gtest.h>

#include <memory>

#include "app/chart/tests/chart_test_env.h"
#include "host/controller/host_view_controller.h"

namespace {

using ChartOwnPresentationsTest = chart_test::PhoneMainContainerChartTest;

// The dismissal returns true and calls its completion only for the page the chart presented. The
// last case matters most: once the chart's own page has gone, a page presented later by the
// container must not be taken for it.
TEST_F(ChartOwnPresentationsTest, TheChartDismissesOnlyThePageItPresentedWhileItShows) {
    enum class Shown { Nothing, ChartsOwn, Others, OthersAfterTheChartsWent };
    struct Case {
        const char* name;
        Shown shown;
        bool dismissed;
    };
    const Case cases[] = {
        {"nothing presented", Shown::Nothing, false},
        {"the chart's own page", Shown::ChartsOwn, true},
        {"the container's page", Shown::Others, false},
        {"the container's page after the chart's went", Shown::OthersAfterTheChartsWent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = std::make_shared<host::ViewController>();
        const auto others = std::make_shared<host::ViewController>();
        if (c.shown == Shown::ChartsOwn || c.shown == Shown::OthersAfterTheChartsWent) {
            ASSERT_TRUE(chart_->present(own, false));
            Wait(1);
            ASSERT_EQ(Presented(), own.get());
        }
        if (c.shown == Shown::OthersAfterTheChartsWent) {
            ASSERT_TRUE(root_->dismiss(false));
            Wait(1);
        }
        if (c.shown == Shown::Others || c.shown == Shown::OthersAfterTheChartsWent) {
            ASSERT_TRUE(root_->present(others, false));
            Wait(1);
        }
        // Kept so that a refused dismissal can be shown to leave the very same page up.
        host::ViewController* before = Presented();
        bool completed = false;
        EXPECT_EQ(chart_->dismiss(false, [&] { completed = true; }), c.dismissed);
        Wait(1);
        // A refused dismissal does not call its completion, so a caller cannot rely on that
        // callback to go on.
        EXPECT_EQ(completed, c.dismissed);
        EXPECT_EQ(Presented(), c.dismissed ? nullptr : before);
        // The refused cases leave the container's page up. The root takes it down, so the next
        // case starts with nothing presented.
        if (Presented()) root_->dismiss(false);
        Wait(1);
    }
}

// The chart presented only the lower page, and the upper one was presented by that page.
// Dismissing from the chart still clears both in one call.
TEST_F(ChartOwnPresentationsTest, ThePagesOverTheChartsOwnGoWithIt) {
    const auto own = std::make_shared<host::ViewController>();
    const auto over = std::make_shared<host::ViewController>();
    ASSERT_TRUE(chart_->present(own, false));
    Wait(1);
    ASSERT_TRUE(own->present(over, false));
    Wait(1);
    ASSERT_EQ(Presented(), over.get());
    EXPECT_TRUE(chart_->dismiss(false));
    Wait(1);
    EXPECT_EQ(Presented(), nullptr);
    // Once gone, a second dismissal finds nothing of the chart's.
    EXPECT_FALSE(chart_->dismiss(false));
}

}  // namespace
