#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/text/host_font.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/view/host_animation.h"

namespace host {
namespace {

// Two sections of texts; heights and footers by section, the detail button
// on rows that ask for it.
class Sections : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> texts{{"a", "b"}, {"c"}};
    std::vector<double> footers{12, -1};
    double rowHeight = -1;
    std::vector<IndexPath> accessoryTaps;

    int numberOfSections(TableView&) override { return static_cast<int>(texts.size()); }
    int numberOfRows(TableView&, int s) override {
        return static_cast<int>(texts[static_cast<std::size_t>(s)].size());
    }
    TableViewCellRef cellForRow(TableView& table, IndexPath p) override {
        auto cell = table.dequeueReusableCell("row", p);
        cell->textLabel().setNumberOfLines(0);
        cell->textLabel().setText(
            texts[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)]);
        cell->accessoryType =
            p.row == 0 ? TableViewCell::Accessory::DetailButton : TableViewCell::Accessory::None;
        return cell;
    }
    double heightForRow(TableView&, IndexPath) override { return rowHeight; }
    double heightForFooter(TableView&, int s) override {
        return footers[static_cast<std::size_t>(s)];
    }
    void accessoryButtonTapped(TableView&, IndexPath p) override { accessoryTaps.push_back(p); }
};

class TableViewAdditions : public ::testing::Test {
protected:
    void SetUp() override {
        Font::setFixedMetricMode(true);
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        table->sectionHeaderHeight = 0;
        table->sectionFooterHeight = 7;
        table->reloadData();
        table->layoutIfNeeded();
    }
    void TearDown() override { Font::setFixedMetricMode(false); }
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    std::shared_ptr<Sections> rows = std::make_shared<Sections>();
};

TEST_F(TableViewAdditions, FootersFollowTheirSectionsRows) {
    // Section 0: rows at 0 and 44, its 12-point footer at 88; section 1
    // starts at 100 and takes the table's 7-point footer.
    EXPECT_EQ(table->rectForFooter(0), (Rect{0, 88, 320, 12}));
    EXPECT_EQ(table->rectForRow({1, 0}), (Rect{0, 100, 320, 44}));
    EXPECT_EQ(table->rectForFooter(1), (Rect{0, 144, 320, 7}));
    EXPECT_EQ(table->contentSize().height, 151);
    EXPECT_TRUE(table->rectForFooter(2).isNull());
}

TEST_F(TableViewAdditions, DetailButtonTapsReachTheDelegate) {
    EXPECT_TRUE(table->tapAccessoryButton({0, 0}));
    EXPECT_FALSE(table->tapAccessoryButton({0, 1}));  // no detail button
    EXPECT_FALSE(table->tapAccessoryButton({4, 0}));  // no such row
    EXPECT_EQ(rows->accessoryTaps, (std::vector<IndexPath>{{0, 0}}));
}

TEST_F(TableViewAdditions, RowAnimationsAreRecorded) {
    EXPECT_FALSE(table->lastRowAnimation());
    rows->texts[0].push_back("d");
    EXPECT_TRUE(table->insertRows({{0, 2}}, TableView::RowAnimation::Top));
    EXPECT_EQ(table->lastRowAnimation(), TableView::RowAnimation::Top);
    EXPECT_EQ(table->numberOfRows(0), 3);
    rows->texts[0].resize(1);
    EXPECT_TRUE(table->deleteRows({{0, 1}, {0, 2}}, TableView::RowAnimation::Fade));
    EXPECT_EQ(table->lastRowAnimation(), TableView::RowAnimation::Fade);
    EXPECT_EQ(table->numberOfRows(0), 1);
}

TEST_F(TableViewAdditions, AutomaticHeightsComeFromTheCellsLabels) {
    // Fixed metrics: 17-point lines; a long text wraps in 290 points.
    rows->texts = {{"short", std::string(60, 'x') + " " + std::string(20, 'y')}};
    rows->footers = {0};
    rows->rowHeight = kTableViewAutomaticDimension;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 44);
    EXPECT_GT(table->rectForRow({0, 1}).height(), 44);
}

TEST_F(TableViewAdditions, SeparatorsFollowTheTablesStyleAndColour) {
    EXPECT_EQ(table->cellForRow({0, 0})->separatorColor, Color::white(0.78));
    table->separatorColor = Color::redColor();
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRow({0, 0})->separatorColor, Color::redColor());
    table->separatorStyle = TableView::SeparatorStyle::None;
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(table->cellForRow({0, 0})->separatorColor);
}

TEST(TransitionAnimation, AFadeUnderItsKey) {
    auto layer = std::make_shared<Layer>();
    TransitionAnimation fade;
    fade.durationS = 0.5;
    fade.timing = TimingCurve::EaseInEaseOut;
    fade.fillMode = "extended";
    layer->addAnimation(fade, "reloadAnimation");
    const auto* added =
        dynamic_cast<const TransitionAnimation*>(layer->animationForKey("reloadAnimation"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->type, "fade");
    EXPECT_EQ(added->fillMode, "extended");
    EXPECT_EQ(added->durationS, 0.5);
}

}  // namespace
}  // namespace host
