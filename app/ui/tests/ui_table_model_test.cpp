#include "app/ui/ui_table_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/ui/host_table_view.h"
#include "tests/support/gate.h"

namespace brisel {
namespace {

// Selection is allowed on these cells, so a false answer about selection in a test comes from the
// path that was asked for and not from the cell.
std::shared_ptr<UICellModel> Cell(double height, bool head = false) {
    auto cell = std::make_shared<UICellModel>();
    cell->setHeight(height);
    cell->setIsContainerMainCell(head);
    cell->setSelectionAllowed(true);
    return cell;
}

// A collapsible section with a head of 50 points and content rows of 40.
std::shared_ptr<UITableCollapsibleSectionModel> Device(int rows, double header = 0,
                                                       double footer = 0) {
    auto section = std::make_shared<UITableCollapsibleSectionModel>();
    // The flag follows the height, so the default of 0 gives a section with no header; the footer
    // works the same way.
    section->setHasHeader(header > 0);
    section->setHeightForHeader(header);
    section->setHasFooter(footer > 0);
    section->setHeightForFooter(footer);
    // Only index 0 becomes the head. Four rows give 50 + 3 * 40 = 170 points, and zero rows leave
    // the section without a head.
    for (int i = 0; i < rows; ++i) section->addCell(Cell(i == 0 ? 50 : 40, i == 0));
    return section;
}

// Serves a table view from the model, as the table builder does.
class ModelSource : public host::TableViewDataSource {
public:
    explicit ModelSource(std::shared_ptr<UITableModel> model) : model_(std::move(model)) {}
    // Counts are read from the model at each call and not cached, so after a toggle the table sees
    // the new number of rows.
    int numberOfSections(host::TableView&) override {
        return static_cast<int>(model_->numberOfSections());
    }
    int numberOfRows(host::TableView&, int section) override {
        return static_cast<int>(model_->numberOfCellsInSection(section));
    }
    host::TableViewCellRef cellForRow(host::TableView& table, host::IndexPath path) override {
        // The cell is dereferenced without a check, and the model returns null for a path outside
        // its sections. The table must therefore ask only for paths within the counts given above.
        return table.dequeueReusableCell(model_->cellAtIndexPath(path)->identifier(), path);
    }

private:
    std::shared_ptr<UITableModel> model_;
};

// Stands in for a builder without touching a table. The paths are kept in call order, so a test
// can tell a skipped refresh from one sent to the wrong row.
class RecordingBuilder : public UITableModelBuilder {
public:
    void reloadData() override { ++reloads; }
    void refreshCellAtIndexPath(host::IndexPath path,
                                const std::shared_ptr<UICellModel>&) override {
        refreshed.push_back(path);
    }
    int reloads = 0;
    std::vector<host::IndexPath> refreshed;
};

TEST(UITableModelData, KeepsAValueWhenTheNewOneIsMissing) {
    UICellModel cell;
    cell.setData(host::UserInfoValue(std::string("Plotter")), kPSTitle);
    // An empty handle does not overwrite the stored title, so clearing a value takes
    // removeDataForKey.
    cell.setData(host::ObjectHandle(), kPSTitle);
    cell.setData(host::UserInfoValue(true), "");
    EXPECT_EQ(std::get<std::string>(*cell.getDataForKey(kPSTitle)), "Plotter");
    cell.removeDataForKey(kPSTitle);
    // Removing a key that was not set is allowed and has no effect on the rest.
    cell.removeDataForKey("PS_Absent");
    EXPECT_FALSE(cell.getDataForKey(kPSTitle));
    EXPECT_EQ(cell.type(), kTypeEmpty);
    EXPECT_EQ(cell.identifier(), kIDStyleDefault);
    EXPECT_EQ(UICellAccessoryModel().type(), kCellAccessoryTypeDefault);
}

// Header and footer count towards the height even when the section is empty or collapsed. Four
// rows give 10 + 50 + 3 * 40 + 5 = 185 expanded and 10 + 50 + 5 = 65 collapsed. An empty section
// shows 0 rows when collapsed, not 1, because there is no head to keep.
TEST(UITableModelSections, CollapsedAndEmptySections) {
    struct Case {
        const char* name;
        int rows;
        bool collapsed;
        std::int64_t shown;
        double height;
    };
    // Header 10 and footer 5 around a head of 50 and rows of 40.
    const Case cases[] = {
        {"empty, expanded", 0, false, 0, 15}, {"empty, collapsed", 0, true, 0, 15},
        {"four, expanded", 4, false, 4, 185}, {"four, collapsed", 4, true, 1, 65},
        {"one, collapsed", 1, true, 1, 65},
    };
    for (const Case& c : cases) {
        auto section = Device(c.rows, 10, 5);
        section->setCollapsed(c.collapsed);
        EXPECT_EQ(section->numberOfCells(), c.shown) << c.name;
        EXPECT_DOUBLE_EQ(section->height(), c.height) << c.name;
    }
}

TEST(UITableModelSections, HiddenRowsAreNotFoundAndRemovingTheHeadEmptiesTheSection) {
    auto section = Device(4);
    const auto head = section->cellAtIndex(0);
    // Fetched while the section is expanded, so the test holds the real content cell when it is
    // later hidden.
    const auto content = section->cellAtIndex(2);
    section->setCollapsed(true);
    EXPECT_EQ(section->indexForCell(head), 0);
    EXPECT_EQ(section->indexForCell(content), kNotFound);
    section->setCollapsed(false);
    EXPECT_EQ(section->indexForCell(content), 2);
    EXPECT_EQ(section->indexForCell(Cell(1)), kNotFound);
    // The section is expanded with four cells here, so a count of 0 shows that the content rows go
    // along with the head.
    section->removeCellAtIndex(0);
    EXPECT_EQ(section->numberOfCells(), 0);

    UITableSectionModel plain;
    for (int i = 0; i < 3; ++i) plain.addCell(Cell(10));
    // A null cell and indexes outside the range are ignored, so the count stays at 3.
    plain.addCell(nullptr);
    plain.removeCellAtIndex(5);
    plain.removeCellAtIndex(-1);
    EXPECT_EQ(plain.numberOfCells(), 3);
    plain.removeCellAtIndex(0);
    EXPECT_EQ(plain.numberOfCells(), 2);
    EXPECT_EQ(plain.cellAtIndex(2), nullptr);
    EXPECT_DOUBLE_EQ(plain.heightForCellAtIndex(7), 0);
    plain.setIdentifier("devices");
    plain.setHasHeader(true);
    // Clearing resets the header flag and the identifier as well as the cells.
    plain.clear();
    EXPECT_EQ(plain.numberOfCells(), 0);
    EXPECT_FALSE(plain.hasHeader());
    EXPECT_EQ(plain.identifier(), "");
}

TEST(UITableModelTable, IndexPathsHeightsAndRefreshes) {
    auto model = std::make_shared<UITableModel>();
    auto builder = std::make_shared<RecordingBuilder>();
    model->setTableBuider(builder);
    auto first = Device(4, 20);
    auto second = std::make_shared<UITableSectionModel>();
    // The same cell object sits at row 2 of the first section and row 1 of the second, which makes
    // the search order visible.
    const auto shared = first->cellAtIndex(2);
    second->addCell(Cell(30));
    second->addCell(shared);
    model->addSection(first);
    model->addSection(second);

    // A cell in two sections is found in the first.
    EXPECT_EQ(model->indexPathForCell(shared), (host::IndexPath{0, 2}));
    first->setCollapsed(true);
    // Hidden in the collapsed first section: found in the second.
    EXPECT_EQ(model->indexPathForCell(shared), (host::IndexPath{1, 1}));
    // The first section adds its header of 20 and its head of 50; the second adds its rows of 30
    // and 40. The hidden rows add nothing.
    EXPECT_DOUBLE_EQ(model->height(), 20 + 50 + 30 + 40);
    EXPECT_DOUBLE_EQ(model->heightForHeaderInSection(0), 20);
    EXPECT_DOUBLE_EQ(model->heightForHeaderInSection(1), 0);
    EXPECT_DOUBLE_EQ(model->heightForFooterInSection(9), 0);
    EXPECT_EQ(model->numberOfCellsInSection(0), 1);
    EXPECT_EQ(model->numberOfCellsInSection(4), 0);
    EXPECT_EQ(model->cellAtIndexPath({3, 0}), nullptr);
    EXPECT_FALSE(model->selectionAllowedForCellAtIndexPath({3, 0}));
    EXPECT_EQ(model->getLastCell(), shared);

    const auto hidden = first->cellAtIndex(3);
    // The row is hidden by the collapse and has no index path, so the builder is not called. Only
    // the shared cell, visible in the second section, gets through.
    model->refresh(hidden);
    model->refresh(shared);
    EXPECT_EQ(builder->refreshed, std::vector<host::IndexPath>{(host::IndexPath{1, 1})});
    model->reloadData();
    EXPECT_EQ(builder->reloads, 1);
    builder.reset();
    model->reloadData();  // the model does not own its builder

    model->clear();
    EXPECT_EQ(model->numberOfSections(), 0);
    // Clearing the model also empties the section objects themselves, which shows in the pointer
    // still held here.
    EXPECT_EQ(first->numberOfCells(), 0);
}

// Asks the model from another thread whenever the model calls out to it, as a
// builder locked by another caller would: the model must have let go of its
// own lock by then, or the asking thread waits until the call returns. Each
// call records whether the answer came while it lasted.
class AskingElsewhere {
public:
    explicit AskingElsewhere(std::shared_ptr<UITableModel> model) : model_(std::move(model)) {}
    ~AskingElsewhere() {
        // Joining waits until the end because an asker may be blocked until the model's call
        // returns. It cannot be left out: destroying a joinable std::thread terminates the
        // program.
        for (std::thread& asker : askers_) asker.join();
    }
    void Ask() {
        auto answered = std::make_shared<testsupport::Gate>();
        // The thread holds its own references to the model and the gate, so both stay valid if the
        // wait ends before the answer comes.
        askers_.emplace_back([model = model_, answered] {
            (void)model->numberOfSections();
            answered->Open();
        });
        answeredDuringTheCall.push_back(answered->Wait());
    }
    std::vector<bool> answeredDuringTheCall;

private:
    std::shared_ptr<UITableModel> model_;
    std::vector<std::thread> askers_;
};

class AskingBuilder : public UITableModelBuilder {
public:
    explicit AskingBuilder(AskingElsewhere& asking) : asking_(asking) {}
    void reloadData() override { asking_.Ask(); }
    void refreshCellAtIndexPath(host::IndexPath, const std::shared_ptr<UICellModel>&) override {
        asking_.Ask();
    }

private:
    AskingElsewhere& asking_;
};

// Asks at the point where the table view comes back for row counts, which happens inside the
// model's call when a toggle updates the table.
class AskingSource : public ModelSource {
public:
    AskingSource(std::shared_ptr<UITableModel> model, AskingElsewhere& asking)
        : ModelSource(std::move(model)), asking_(asking) {}
    int numberOfRows(host::TableView& table, int section) override {
        asking_.Ask();
        return ModelSource::numberOfRows(table, section);
    }

private:
    AskingElsewhere& asking_;
};

// The builder locks itself and then asks the model, so the model calls its
// builder, and the table view that asks the builder, without holding its own
// lock; otherwise the two locks are taken in both orders.
TEST(UITableModelTable, CallsOutWithoutHoldingItsLock) {
    auto model = std::make_shared<UITableModel>();
    auto section = Device(3);
    model->addSection(section);
    // Declared before the builder and the source, which keep references to it, so it is destroyed
    // after them.
    AskingElsewhere asking(model);
    auto builder = std::make_shared<AskingBuilder>(asking);
    model->setTableBuider(builder);

    model->reloadData();
    model->refresh(section->cellAtIndex(1));
    // One answer comes from the reload and one from the refresh.
    ASSERT_EQ(asking.answeredDuringTheCall, (std::vector<bool>{true, true}));

    auto table = std::make_shared<host::TableView>(host::Rect{0, 0, 320, 400});
    auto source = std::make_shared<AskingSource>(model, asking);
    table->setDataSource(source);
    table->reloadData();
    // Drops the answers gathered while the table first loaded, leaving only those from the
    // selection.
    asking.answeredDuringTheCall.clear();
    model->tableViewDidSelectCellAtIndexPath(*table, {0, 0});
    EXPECT_TRUE(section->collapsed());
    // Without this check the loop below would pass even if the table had asked nothing.
    ASSERT_FALSE(asking.answeredDuringTheCall.empty());
    for (bool answered : asking.answeredDuringTheCall) EXPECT_TRUE(answered);
}

class UITableModelToggle : public ::testing::Test {
protected:
    // The reload gives the table its row counts before a test toggles anything. The current model
    // is used, so a test that replaces it must do so before calling this.
    void Load(double tableHeight) {
        table = std::make_shared<host::TableView>(host::Rect{0, 0, 320, tableHeight});
        source = std::make_shared<ModelSource>(model);
        table->setDataSource(source);
        table->reloadData();
    }
    std::shared_ptr<UITableModel> model = std::make_shared<UITableModel>();
    std::shared_ptr<host::TableView> table;
    std::shared_ptr<ModelSource> source;
};

TEST_F(UITableModelToggle, CollapsesAndExpandsTheWholeSectionWithItsRows) {
    auto section = Device(4);
    model->addSection(section);
    Load(200);  // expanded: 170 points
    // Row 2 is a content row, not the head: selecting any row of the section used here toggles the
    // whole of it.
    model->tableViewDidSelectCellAtIndexPath(*table, {0, 2});
    EXPECT_TRUE(section->collapsed());
    EXPECT_TRUE(section->cellAtIndex(0)->isContainerCollapsed());
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->lastRowAnimation(), host::TableView::RowAnimation::Top);
    model->tableViewDidSelectCellAtIndexPath(*table, {0, 0});
    EXPECT_FALSE(section->collapsed());
    EXPECT_FALSE(section->cellAtIndex(0)->isContainerCollapsed());
    EXPECT_EQ(table->numberOfRows(0), 4);
}

// With only a head there are no rows to hide, so the table's count stays at 1 while the collapsed
// state still flips on both the section and its head.
TEST_F(UITableModelToggle, ASingleRowSectionStillTogglesItsState) {
    auto section = Device(1);
    model->addSection(section);
    Load(200);
    model->tableViewDidSelectCellAtIndexPath(*table, {0, 0});
    EXPECT_TRUE(section->collapsed());
    EXPECT_TRUE(section->cellAtIndex(0)->isContainerCollapsed());
    EXPECT_EQ(table->numberOfRows(0), 1);
}

TEST_F(UITableModelToggle, ScrollingFollowsTheHeightAfterAToggle) {
    struct Case {
        double tableHeight;
        bool ifNeeded;
        bool scrolls;
    };
    // Expanding a collapsed section of 4 gives 170 points.
    const Case cases[] = {{170, true, false}, {169, true, true}, {169, false, false}};
    for (const Case& c : cases) {
        model = std::make_shared<UITableModel>();
        auto section = Device(4);
        // Starts collapsed so that the single selection below expands it to the full height.
        section->setCollapsed(true);
        model->addSection(section);
        model->setScrollEnabledIfNeeded(c.ifNeeded);
        Load(c.tableHeight);
        model->tableViewDidSelectCellAtIndexPath(*table, {0, 0});
        EXPECT_EQ(table->isScrollEnabled(), c.scrolls) << c.tableHeight << " " << c.ifNeeded;
    }
}

TEST_F(UITableModelToggle, APlainSectionIsLeftAlone) {
    auto section = std::make_shared<UITableSectionModel>();
    section->addCell(Cell(40));
    section->addCell(Cell(40));
    model->addSection(section);
    Load(10);
    // Scrolling is switched off beforehand to show that the selection leaves it as it was, even
    // though 80 points of rows do not fit into a table of 10.
    table->setScrollEnabled(false);
    model->tableViewDidSelectCellAtIndexPath(*table, {0, 1});
    EXPECT_EQ(table->numberOfRows(0), 2);
    EXPECT_FALSE(table->isScrollEnabled());
}

}  // namespace
}  // namespace brisel
