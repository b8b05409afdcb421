/*
 * Tests OrviScrollableTabBar, an endless carousel that shows its tabs through a small set of
 * reused views. A fake data source supplies the counts and sizes, which the bar takes up on a
 * reload, and the same object records the bar's reports as its delegate. The tests then move the
 * scroll view by hand or with a finger. They check that the bar swaps views and shifts the offset
 * back towards the middle, and that a selection is reported only once scrolling has settled.
 */
#include "app/ui/orvi_scrollable_tab_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// Serves as both data source and delegate. The fields are plain settings that a test changes
// before a reload, and an empty optional means the bar gets no answer to that question.
class Tabs : public OrviScrollableTabBarDataSource, public OrviScrollableTabBarDelegate {
public:
    std::int64_t count = 7;
    host::Size size{44, 44};
    double spacing = 8;
    std::optional<double> maxCells;
    std::optional<double> ratio;
    std::optional<std::int64_t> defaultIndex = 0;
    std::vector<std::int32_t> statuses;
    int indexQueries = 0;
    bool outOfRange = false;
    std::vector<std::int64_t> scrolledOn;
    std::vector<std::int64_t> selected;

    std::optional<std::int64_t> scrollableTabBarNumberOfTabsForBar(OrviScrollableTabBar&) override {
        return count;
    }
    std::optional<host::Size> scrollableTabBarSizeOfTabsForBar(OrviScrollableTabBar&) override {
        return size;
    }
    std::optional<double> scrollableTabBarTabsMinSpacingForBar(OrviScrollableTabBar&) override {
        return spacing;
    }
    std::optional<std::int64_t> scrollableTabBarDefaultTabIndexForBar(
        OrviScrollableTabBar&) override {
        return defaultIndex;
    }
    std::optional<double> scrollableTabBarSelectedUnselectedSizeRatioForBar(
        OrviScrollableTabBar&) override {
        return ratio;
    }
    std::optional<double> scrollableTabBarMaxTabsRatioForBar(OrviScrollableTabBar&) override {
        return maxCells;
    }
    std::optional<std::int32_t> scrollableTabBarStatusForTabAtIndex(OrviScrollableTabBar&,
                                                                    std::int64_t index) override {
        ++indexQueries;
        // The index is noted here and not checked on the spot, so a test can ask at its end
        // whether the bar ever strayed outside the tabs.
        if (index < 0 || index >= count) outOfRange = true;
        // A negative index becomes a huge number in this cast, so the bounds check below turns it
        // away as well.
        const auto i = static_cast<std::size_t>(index);
        return i < statuses.size() ? statuses[i] : 0;
    }
    void scrollableTabBarDidScrollOnTabAtIndex(OrviScrollableTabBar&, std::int64_t i) override {
        scrolledOn.push_back(i);
    }
    void scrollableTabBarDidSelectTabAtIndex(OrviScrollableTabBar&, std::int64_t i) override {
        selected.push_back(i);
    }
};

// The bar's list of views need not be in screen order once views are reused, so they are sorted by
// their centres to read the tabs from left to right.
std::vector<std::int32_t> SlotIndices(const OrviScrollableTabBar& bar) {
    std::vector<const TabItemView*> views;
    for (const auto& v : bar.visibleViews()) views.push_back(v.get());
    std::sort(views.begin(), views.end(), [](const TabItemView* a, const TabItemView* b) {
        return a->center().x < b->center().x;
    });
    std::vector<std::int32_t> indices;
    for (const TabItemView* v : views) indices.push_back(v->tabIndex());
    return indices;
}

class TabBar : public ::testing::Test {
protected:
    host::ScopedVirtualClock clock;
    std::shared_ptr<Tabs> tabs = std::make_shared<Tabs>();
    std::shared_ptr<OrviScrollableTabBar> bar = OrviScrollableTabBar::Make({0, 0, 320, 60});

    void SetUp() override {
        // Setting the data source asks for no tab's status, which the test without tabs relies on
        // when it expects no queries at all. The tests therefore load the bar themselves once the
        // settings are in place.
        bar->setDataSource(tabs);
        bar->setDelegate(tabs);
    }
    void TearDown() override { host::main_queue::runUntilIdle(); }
};

TEST_F(TabBar, CellsViewsAndTheCentredOffset) {
    bar->reloadData();
    // A cell is a tab's 44 plus the spacing of 8. Nine such cells make 468 points of content, and
    // an offset of 4 * 52 = 208 puts the fifth, the middle one, in the centre.
    EXPECT_DOUBLE_EQ(bar->cellLength(), 52);
    EXPECT_EQ(bar->visibleTabs(), 9);
    EXPECT_DOUBLE_EQ(bar->scrollView().contentSize().width, 468);
    EXPECT_DOUBLE_EQ(bar->scrollView().contentOffset().x, 208);
    EXPECT_EQ(bar->visibleViews().size(), 9u);
    EXPECT_EQ(bar->scrollView().center(), (host::Point{160, 30}));
    EXPECT_FALSE(bar->isVertical());
    EXPECT_DOUBLE_EQ(bar->scrollView().decelerationRate(), 0.9);

    tabs->maxCells = 3;
    bar->setFrame({0, 0, 320, 60});  // a new size reloads and centres again
    // Three cells across 320 points would be 106.67 each, which comes out as 106.7.
    EXPECT_NEAR(bar->cellLength(), 106.7, 1e-4);
    EXPECT_EQ(bar->visibleTabs(), 5);
    EXPECT_EQ(bar->visibleViews().size(), 5u);
}

TEST_F(TabBar, SevenTabsRecycleTheOutgoingView) {
    tabs->maxCells = 3;
    bar->reloadData();
    ASSERT_EQ(bar->visibleTabs(), 5);
    // The default tab 0 takes the middle of the five slots, and the slots before it wrap round to
    // the last tabs.
    EXPECT_EQ(SlotIndices(*bar), (std::vector<std::int32_t>{5, 6, 0, 1, 2}));
    const TabItemView* leaving = nullptr;
    for (const auto& v : bar->visibleViews()) {
        if (v->tabIndex() == 5) leaving = v.get();
    }
    // More than half a cell towards the end.
    const double c = bar->cellLength();
    host::Point offset = bar->scrollView().contentOffset();
    // At 0.6 of a cell the next tab is nearer to the centre, so tab 1 becomes current and the view
    // that showed tab 5 is reused for tab 3 at the other end.
    bar->scrollView().setContentOffset({offset.x + 0.6 * c, 0});
    bar->scrollView().layoutIfNeeded();
    EXPECT_EQ(bar->currentSelectedTabIndex(), 1);
    EXPECT_EQ(SlotIndices(*bar), (std::vector<std::int32_t>{6, 0, 1, 2, 3}));
    EXPECT_EQ(leaving->tabIndex(), 3);
    EXPECT_EQ(tabs->scrolledOn, (std::vector<std::int64_t>{1}));
    // The bar takes one whole cell off the offset when it swaps the view, and 0.6 - 1 leaves -0.4
    // of a cell. The tabs do not jump on screen, because their slots shift by the same cell.
    EXPECT_NEAR(bar->scrollView().contentOffset().x, offset.x - 0.4 * c, 1e-9);
    // Round the carousel: seven cells back towards the start.
    for (int i = 0; i < 7; ++i) {
        const host::Point now = bar->scrollView().contentOffset();
        bar->scrollView().setContentOffset({now.x - c, 0});
        bar->scrollView().layoutIfNeeded();
    }
    // Seven steps back through seven tabs lead to the same tab again, past the wrap from 0 to 6 on
    // the way.
    EXPECT_EQ(bar->currentSelectedTabIndex(), 1);
    EXPECT_FALSE(tabs->outOfRange);
}

TEST_F(TabBar, NeighboursShrinkByTheRatio) {
    tabs->ratio = 2;
    bar->reloadData();
    const double c = bar->cellLength();
    // Finds the view whose centre lies dx from the bar's middle and gives its horizontal scale, or
    // -1 if there is none. The tolerance takes up rounding in the conversion.
    auto scaleOf = [&](double dx) {
        for (const auto& v : bar->visibleViews()) {
            const host::Point p = bar->scrollView().convertPointTo(v->center(), bar.get());
            if (std::fabs(p.x - (160 + dx)) < 1e-6) return v->layer().affineTransform().a;
        }
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(scaleOf(0), 1);
    EXPECT_DOUBLE_EQ(scaleOf(c), 0.5);
    EXPECT_DOUBLE_EQ(scaleOf(2 * c), 0.5);
    bar->scrollView().setContentOffset({bar->scrollView().contentOffset().x + c / 2, 0});
    EXPECT_DOUBLE_EQ(scaleOf(0 - c / 2 + c / 2), -1.0);  // no tab under the centre now
    // The scale falls evenly from 1 at the centre to 1 / 2 one cell away, so half a cell gives
    // 0.75. Beyond one cell it stays at 0.5.
    EXPECT_DOUBLE_EQ(scaleOf(-c / 2), 0.75);
    EXPECT_DOUBLE_EQ(scaleOf(c / 2), 0.75);
}

TEST_F(TabBar, ASettlePastTheCentreAlignsOnceMoreBeforeReporting) {
    bar->reloadData();
    const double c = bar->cellLength();
    const double centre = 4 * c;
    // 0.02 of a cell is about one point past the centre, enough for the bar to align again before
    // it reports.
    bar->scrollView().setContentOffset({centre + 0.02 * c, 0});
    bar->handleDidEndScrollingAnimation();
    EXPECT_TRUE(tabs->selected.empty());
    // The offset already reads as the target although the animation is still to run, so this does
    // not show that the bar has come to rest.
    EXPECT_DOUBLE_EQ(bar->scrollView().contentOffset().x, centre);  // aligned, animated
    host::TouchDriver::wait(1);  // the animation ends, the report follows 0.2 s later
    EXPECT_EQ(tabs->selected, (std::vector<std::int64_t>{0}));
    EXPECT_FALSE(bar->isScrolling());

    tabs->selected.clear();
    bar->scrollView().setContentOffset({centre - 0.02 * c, 0});
    bar->handleDidEndScrollingAnimation();  // short of the centre: at once
    EXPECT_EQ(tabs->selected, (std::vector<std::int64_t>{0}));
}

TEST_F(TabBar, AScrollCancelsThePendingReport) {
    bar->reloadData();
    // This starts the 0.2 s delay before the report. The scroll at 0.1 s has to cancel it, and the
    // later wait goes well past the time it was due.
    bar->scrollViewDidEndScrollingAnimation(bar->scrollView());
    host::TouchDriver::wait(0.1);
    bar->scrollView().setContentOffset({bar->scrollView().contentOffset().x + 1, 0});
    host::TouchDriver::wait(0.3);
    EXPECT_TRUE(tabs->selected.empty());
}

TEST_F(TabBar, ADragMovesTheCurrentTabAndSettlesOnACell) {
    auto root = std::make_shared<host::View>(host::Rect{0, 0, 320, 200});
    root->addSubview(bar);
    host::TouchDispatcher dispatcher{*root};
    host::TouchDriver driver{dispatcher};
    // Two cells and a bit to the left.
    driver.drag({250, 30}, {250 - 2.3 * 52, 30}, 12, 0.6);
    host::TouchDriver::wait(1);
    EXPECT_EQ(bar->currentSelectedTabIndex(), 2);
    // The offset is back at the middle slot even though the tab has changed, because the views
    // move on and not the resting place.
    EXPECT_DOUBLE_EQ(bar->scrollView().contentOffset().x, 208);
    ASSERT_FALSE(tabs->selected.empty());
    EXPECT_EQ(tabs->selected.back(), 2);
    EXPECT_EQ(tabs->scrolledOn, (std::vector<std::int64_t>{1, 2}));
    EXPECT_FALSE(tabs->outOfRange);
}

TEST_F(TabBar, NoTabsNoViewsAndNoIndexQueries) {
    tabs->count = 0;
    bar->reloadData();
    EXPECT_TRUE(bar->visibleViews().empty());
    EXPECT_EQ(bar->visibleTabs(), 0);
    EXPECT_EQ(tabs->indexQueries, 0);
    // With no tabs there is nothing to align to and no tab index to work out, so neither the call
    // nor the scroll may lead to a report.
    bar->alignToCurrentTabAnimated(true);
    bar->scrollView().setContentOffset({500, 0});
    bar->scrollView().layoutIfNeeded();
    EXPECT_TRUE(tabs->scrolledOn.empty());
    auto alone = OrviScrollableTabBar::Make({0, 0, 320, 60});
    alone->reloadData();  // without a data source it only clears
    EXPECT_TRUE(alone->visibleViews().empty());
}

TEST_F(TabBar, TheStatusVeilAndTheVerticalBar) {
    tabs->statuses = {0, 2};
    bar->reloadData();
    for (const auto& v : bar->visibleViews()) {
        // Only tab 1 has a status other than 0, as tabs past the end of the list get 0. Nine slots
        // for seven tabs show some tabs twice, so each view is judged by its own index.
        EXPECT_EQ(v->statusLayer().isHidden(), v->tabIndex() != 1) << v->tabIndex();
    }
    TabItemView tiny({0, 0, 5, 20});
    EXPECT_DOUBLE_EQ(tiny.backgroundLayer().lineWidth(), 0);
    TabItemView tab({0, 0, 44, 44});
    EXPECT_DOUBLE_EQ(tab.backgroundLayer().lineWidth(), 3);
    tab.setStatus(3);
    EXPECT_FALSE(tab.statusLayer().isHidden());
    tab.resetTab();
    EXPECT_EQ(tab.status(), 0);
    EXPECT_EQ(tab.tabIndex(), -1);
    // The reset changes the stored status without touching the veil, so a reused view keeps its
    // old look until a status is set again.
    EXPECT_FALSE(tab.statusLayer().isHidden());  // stored only

    auto tall = OrviScrollableTabBar::Make({0, 0, 60, 320});
    tall->setDataSource(tabs);
    tall->reloadData();
    // A bar taller than it is wide runs vertically, with the same 52-point cells and the same
    // resting offset along y.
    EXPECT_TRUE(tall->isVertical());
    EXPECT_DOUBLE_EQ(tall->scrollView().contentSize().height, 468);
    EXPECT_DOUBLE_EQ(tall->scrollView().contentOffset().y, 208);
}

}  // namespace
}  // namespace brisel
