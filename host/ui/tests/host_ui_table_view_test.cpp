#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/controller/host_table_view_controller.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_label.h"
#include "host/ui/host_table_view.h"
#include "host/window/host_window.h"

namespace host {
namespace {

// Rows are the strings of each section; cells say their row's text.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections{{}};
    int cellsAsked = 0;
    std::vector<std::string> log;
    std::optional<IndexPath> redirect;

    int numberOfSections(TableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRows(TableView&, int s) override {
        return static_cast<int>(sections[static_cast<std::size_t>(s)].size());
    }
    TableViewCellRef cellForRow(TableView& table, IndexPath p) override {
        ++cellsAsked;
        auto cell = table.dequeueReusableCell("row", p);
        cell->textLabel().setText(
            sections[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)]);
        return cell;
    }
    std::optional<IndexPath> willSelectRow(TableView&, IndexPath p) override {
        return redirect ? redirect : std::optional<IndexPath>(p);
    }
    void didSelectRow(TableView&, IndexPath p) override {
        log.push_back("select " + std::to_string(p.row));
    }
    void didDeselectRow(TableView&, IndexPath p) override {
        log.push_back("deselect " + std::to_string(p.row));
    }
};

class TableTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 480});
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 440});
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    TouchDispatcher dispatcher{*root};
    TouchDriver driver{dispatcher};

    void SetUp() override {
        for (int i = 0; i < 30; ++i) {
            rows->sections[0].push_back("row " + std::to_string(i));
        }
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        root->addSubview(table);
        table->reloadData();
    }
    void TearDown() override { main_queue::runUntilIdle(); }

    std::string textAt(IndexPath p) {
        auto cell = table->cellForRow(p);
        return cell ? cell->textLabel().text() : "<none>";
    }
};

TEST_F(TableTest, Cells_AreMadeForVisibleRowsOnlyAndReusedOnScroll) {
    EXPECT_EQ(table->numberOfRows(0), 30);
    EXPECT_EQ(table->visibleCells().size(), 10u);  // 440 / 44
    EXPECT_EQ(table->contentSize().height, 30 * 44);
    EXPECT_EQ(textAt({0, 3}), "row 3");
    table->setContentOffset({0, 44 * 10});
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    EXPECT_EQ(textAt({0, 12}), "row 12");
    // The cells that scrolled away were handed out again, not made anew.
    EXPECT_EQ(table->visibleCells().size() + table->reusableCellCount(), 10u);
}

TEST_F(TableTest, Insert_ShiftsRowsAndTheSelection) {
    table->selectRow(IndexPath{0, 2}, false, TableView::ScrollPosition::None);
    rows->sections[0].insert(rows->sections[0].begin() + 1, "new");
    EXPECT_TRUE(table->insertRows({{0, 1}}));
    EXPECT_EQ(table->numberOfRows(0), 31);
    EXPECT_EQ(textAt({0, 1}), "new");
    EXPECT_EQ(textAt({0, 3}), "row 2");
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRow({0, 3})->isSelected());
}

TEST_F(TableTest, Delete_DropsTheSelectionOfDeletedRows) {
    table->selectRow(IndexPath{0, 2}, false, TableView::ScrollPosition::None);
    rows->sections[0].erase(rows->sections[0].begin() + 2);
    EXPECT_TRUE(table->deleteRows({{0, 2}}));
    EXPECT_EQ(textAt({0, 2}), "row 3");
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableTest, Updates_WhoseCountsDoNotAddUpAreRefusedAndReload) {
    rows->sections[0].push_back("extra");
    rows->sections[0].push_back("extra 2");
    EXPECT_FALSE(table->insertRows({{0, 30}}));  // two came, one announced
    EXPECT_EQ(table->numberOfRows(0), 32);       // reloaded from the source
    EXPECT_FALSE(table->deleteRows({{0, 99}}));  // no such row
}

TEST_F(TableTest, BatchUpdates_AreCheckedTogether) {
    table->beginUpdates();
    rows->sections[0].erase(rows->sections[0].begin());
    table->deleteRows({{0, 0}});
    rows->sections[0].push_back("last");
    table->insertRows({{0, 29}});
    EXPECT_TRUE(table->endUpdates());
    EXPECT_EQ(table->numberOfRows(0), 30);
    EXPECT_EQ(textAt({0, 0}), "row 1");
}

TEST_F(TableTest, Sections_CanBeInsertedAndDeleted) {
    rows->sections.push_back({"a", "b"});
    EXPECT_TRUE(table->insertSections({1}));
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 2);
    rows->sections.erase(rows->sections.begin());
    EXPECT_TRUE(table->deleteSections({0}));
    EXPECT_EQ(textAt({0, 1}), "b");
}

TEST_F(TableTest, Reload_AsksForTheRowsCellsAgain) {
    rows->sections[0][4] = "changed";
    const int before = rows->cellsAsked;
    EXPECT_TRUE(table->reloadRows({{0, 4}}));
    EXPECT_EQ(rows->cellsAsked, before + 1);
    EXPECT_EQ(textAt({0, 4}), "changed");
    EXPECT_FALSE(table->reloadRows({{0, 77}}));
}

TEST_F(TableTest, Tap_SelectsThroughTheDelegate) {
    driver.tap({100, 44 * 2 + 10});
    EXPECT_EQ(rows->log, std::vector<std::string>{"select 2"});
    driver.tap({100, 44 * 5 + 10});
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select 2", "deselect 2", "select 5"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{(IndexPath{0, 5})});

    rows->redirect = IndexPath{0, 0};
    table->tapRow({0, 7});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST_F(TableTest, MultipleSelection_TogglesRows) {
    table->allowsMultipleSelection = true;
    table->tapRow({0, 1});
    table->tapRow({0, 3});
    table->tapRow({0, 1});
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<IndexPath>{(IndexPath{0, 3})});
    EXPECT_EQ(rows->log.back(), "deselect 1");
}

TEST_F(TableTest, Dragging_ScrollsInsteadOfSelecting) {
    driver.drag({100, 400}, {100, 100}, 10, 0.3);
    EXPECT_TRUE(rows->log.empty());
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableTest, DefaultAndSubtitleCells_LayOutTheirLabels) {
    TableViewCell plain(TableViewCell::Style::Default, "p");
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
    TableViewCell subtitle(TableViewCell::Style::Subtitle, "s");
    subtitle.setFrame({0, 0, 320, 60});
    subtitle.textLabel().setText("Title");
    subtitle.detailTextLabel()->setText("Detail");
    subtitle.layoutIfNeeded();
    EXPECT_LT(subtitle.textLabel().frame().maxY(), subtitle.detailTextLabel()->frame().maxY());
    EXPECT_DOUBLE_EQ(subtitle.textLabel().frame().minX(),
                     subtitle.detailTextLabel()->frame().minX());
}

TEST_F(TableTest, ScrollToRow_BringsItIntoView) {
    table->scrollToRow({0, 20}, TableView::ScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 20 * 44);
    EXPECT_EQ(textAt({0, 20}), "row 20");
    table->scrollToRow({0, 29}, TableView::ScrollPosition::Top, false);  // clamped at the end
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 30 * 44 - 440);
}

class HarbourList : public TableViewController {
public:
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    void viewDidLoad() override {
        rows->sections[0] = {"a", "b", "c"};
        tableView().setDataSource(rows);
        tableView().setTableDelegate(rows);
    }
};

TEST(TableViewControllerTest, ShowsItsTableAndClearsTheSelectionWhenItReappears) {
    ScopedVirtualClock clock;
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    auto list = std::make_shared<HarbourList>();
    window->setRootViewController(list);
    window->makeKeyAndVisible();
    main_queue::runUntilIdle();
    EXPECT_EQ(list->tableView().visibleCells().size(), 3u);
    list->tableView().tapRow({0, 1});
    EXPECT_TRUE(list->tableView().indexPathForSelectedRow().has_value());
    window->setVisible(false);
    window->setVisible(true);
    EXPECT_FALSE(list->tableView().indexPathForSelectedRow().has_value());
}

}  // namespace
}  // namespace host
