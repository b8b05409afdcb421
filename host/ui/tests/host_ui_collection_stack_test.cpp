#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/runloop/host_main_queue.h"
#include "host/ui/host_collection_view.h"
#include "host/ui/host_stack_view.h"

namespace host {
namespace {

class Items : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::vector<std::string> items;
    std::vector<std::string> log;
    int numberOfItems(CollectionView&, int) override { return static_cast<int>(items.size()); }
    CollectionViewCellRef cellForItem(CollectionView& view, IndexPath p) override {
        auto cell = view.dequeueReusableCell("item", p);
        cell->setTag(p.row);
        return cell;
    }
    bool canMoveItem(CollectionView&, IndexPath p) override { return p.row != 0; }
    void moveItem(CollectionView&, IndexPath from, IndexPath to) override {
        auto moved = items[static_cast<std::size_t>(from.row)];
        items.erase(items.begin() + from.row);
        items.insert(items.begin() + to.row, moved);
    }
    void didSelectItem(CollectionView&, IndexPath p) override {
        log.push_back("select " + std::to_string(p.row));
    }
    void didDeselectItem(CollectionView&, IndexPath p) override {
        log.push_back("deselect " + std::to_string(p.row));
    }
};

// A custom layout: one column of items 30 points high.
class ColumnLayout : public CollectionViewLayout {
public:
    Size contentSize(CollectionView& v) override {
        return {v.bounds().width(), 30.0 * v.numberOfItems(0)};
    }
    std::vector<CollectionViewLayoutAttributes> attributesInRect(CollectionView& v,
                                                                 const Rect& r) override {
        std::vector<CollectionViewLayoutAttributes> out;
        for (int i = 0; i < v.numberOfItems(0); ++i) {
            auto a = *attributesForItem(v, {0, i});
            if (a.frame.intersects(r)) {
                out.push_back(a);
            }
        }
        return out;
    }
    std::optional<CollectionViewLayoutAttributes> attributesForItem(CollectionView& v,
                                                                    IndexPath p) override {
        return CollectionViewLayoutAttributes{p, {0, 30.0 * p.row, v.bounds().width(), 30}};
    }
};

class CollectionTest : public ::testing::Test {
protected:
    ScopedVirtualClock clock;
    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<CollectionViewFlowLayout> flow = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> view =
        std::make_shared<CollectionView>(Rect{0, 0, 200, 300}, flow);

    void SetUp() override {
        items->items = {"a", "b", "c", "d", "e", "f", "g"};
        flow->itemSize = {50, 50};
        flow->minimumInteritemSpacing = 10;
        flow->minimumLineSpacing = 10;
        flow->sectionInset = {10, 10, 10, 10};
        view->setDataSource(items);
        view->setCollectionDelegate(items);
        view->reloadData();
    }
    void TearDown() override { main_queue::runUntilIdle(); }
};

TEST_F(CollectionTest, FlowLayout_WrapsItemsIntoRows) {
    // 180 points of row hold three items of 50 with 10 between.
    auto a = flow->attributesForItem(*view, {0, 3});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->frame, (Rect{10, 70, 50, 50}));
    EXPECT_EQ(view->contentSize(), (Size{200, 10 + 3 * 50 + 2 * 10 + 10}));
    EXPECT_EQ(view->indexPathForItemAt({75, 15}), (IndexPath{0, 1}));
    EXPECT_FALSE(view->indexPathForItemAt({65, 15}).has_value());  // in the gap
}

TEST_F(CollectionTest, CustomLayout_PlacesTheCells) {
    view->setCollectionViewLayout(std::make_shared<ColumnLayout>());
    view->layoutIfNeeded();
    auto cell = view->cellForItem({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), (Rect{0, 60, 200, 30}));
}

TEST_F(CollectionTest, MultiSelection_TogglesAndSingleSelectionReplaces) {
    view->tapItem({0, 1});
    view->tapItem({0, 2});
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath>{(IndexPath{0, 2})});
    view->allowsMultipleSelection = true;
    view->tapItem({0, 4});
    view->tapItem({0, 2});
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath>{(IndexPath{0, 4})});
    EXPECT_EQ(items->log, (std::vector<std::string>{"select 1", "deselect 1", "select 2",
                                                    "select 4", "deselect 2"}));
}

TEST_F(CollectionTest, InteractiveMove_ReordersThroughTheDataSource) {
    EXPECT_FALSE(view->beginInteractiveMovement({0, 0}));  // not movable
    view->selectItem({0, 1});
    ASSERT_TRUE(view->beginInteractiveMovement({0, 1}));
    view->updateInteractiveMovementTargetPosition({155, 95});  // over item 5
    EXPECT_EQ(view->movementTarget(), (IndexPath{0, 5}));
    view->endInteractiveMovement();
    EXPECT_EQ(items->items, (std::vector<std::string>{"a", "c", "d", "e", "f", "b", "g"}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), std::vector<IndexPath>{(IndexPath{0, 5})});

    ASSERT_TRUE(view->beginInteractiveMovement({0, 2}));
    view->updateInteractiveMovementTargetPosition({35, 35});
    view->cancelInteractiveMovement();
    EXPECT_EQ(items->items[2], "d");
}

TEST_F(CollectionTest, InsertAndDelete_CheckTheCounts) {
    items->items.push_back("h");
    EXPECT_TRUE(view->insertItems({{0, 7}}));
    EXPECT_EQ(view->numberOfItems(0), 8);
    items->items.erase(items->items.begin());
    EXPECT_FALSE(view->insertItems({{0, 0}}));  // it was a deletion
    EXPECT_EQ(view->numberOfItems(0), 7);
}

TEST_F(CollectionTest, BatchUpdates_AreCheckedTogetherAtTheEnd) {
    view->allowsMultipleSelection = true;
    view->selectItem({0, 1});
    view->selectItem({0, 5});
    // One item out at 2, two appended: wrong one by one, right together.
    bool finished = false;
    int completions = 0;
    view->performBatchUpdates(
        [&] {
            items->items.erase(items->items.begin() + 2);
            items->items.insert(items->items.end(), {"h", "i"});
            EXPECT_TRUE(view->deleteItems({{0, 2}}));
            EXPECT_TRUE(view->insertItems({{0, 6}, {0, 7}}));
            EXPECT_EQ(view->numberOfItems(0), 7);  // applied at the end
        },
        [&](bool done) {
            finished = done;
            ++completions;
            EXPECT_EQ(view->numberOfItems(0), 8);
        });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    // Selections follow the deletion before them.
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}, {0, 4}}));

    // Counts that do not add up refuse the batch and reload.
    view->performBatchUpdates(
        [&] {
            items->items.pop_back();
            view->insertItems({{0, 0}});
        },
        [&](bool done) { finished = done; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(view->numberOfItems(0), 7);
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());

    // An empty batch only lays out again.
    view->performBatchUpdates({}, [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
}

TEST_F(CollectionTest, SectionReload_TakesAnyCountAndDropsItsSelection) {
    view->selectItem({0, 3});
    items->items.resize(2);
    EXPECT_TRUE(view->reloadSections({0}));
    EXPECT_EQ(view->numberOfItems(0), 2);
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
    // Inside a batch a deletion and a reload of the same section agree with
    // whatever the section now holds.
    items->items = {"a", "b", "c", "d", "e"};
    bool finished = false;
    view->performBatchUpdates(
        [&] {
            view->deleteItems({{0, 1}});
            view->reloadSections({0});
        },
        [&](bool done) { finished = done; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(view->numberOfItems(0), 5);
}

TEST_F(CollectionTest, ScrollToItem_PutsItAtTheTopWithinTheContent) {
    view->setCollectionViewLayout(std::make_shared<ColumnLayout>());
    items->items.resize(20, "x");
    view->reloadData();  // 600 points of content in 300
    view->scrollToItem({0, 4}, CollectionView::ScrollPosition::Top, false);
    EXPECT_EQ(view->contentOffset().y, 120);
    view->scrollToItem({0, 19}, CollectionView::ScrollPosition::Top, false);
    EXPECT_EQ(view->contentOffset().y, 300);  // no further than the end
    view->scrollToItem({0, 10}, CollectionView::ScrollPosition::CenteredVertically, false);
    EXPECT_EQ(view->contentOffset().y, 300 + 15 - 150);
}

// A column whose items are turned and whose moving item is marked.
class TurningLayout : public ColumnLayout {
public:
    std::optional<CollectionViewLayoutAttributes> attributesForItem(CollectionView& v,
                                                                    IndexPath p) override {
        auto a = ColumnLayout::attributesForItem(v, p);
        a->transform = AffineTransform::scale(0.5, 0.5);
        return a;
    }
    std::optional<CollectionViewLayoutAttributes> attributesForInteractivelyMovingItem(
        CollectionView& v, IndexPath p, Point target) override {
        auto a = CollectionViewLayout::attributesForInteractivelyMovingItem(v, p, target);
        a->alpha = 0.5;
        a->transform = AffineTransform::scale(2, 2);
        return a;
    }
};

TEST_F(CollectionTest, LayoutAttributes_CarryATransformAndTheMovingItemsOwn) {
    view->setCollectionViewLayout(std::make_shared<TurningLayout>());
    view->layoutIfNeeded();
    auto cell = view->cellForItem({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->transform(), AffineTransform::scale(0.5, 0.5));
    EXPECT_EQ(cell->center(), (Point{100, 75}));
    ASSERT_TRUE(view->beginInteractiveMovement({0, 2}));
    view->updateInteractiveMovementTargetPosition({50, 150});
    EXPECT_EQ(cell->center(), (Point{50, 150}));
    EXPECT_EQ(cell->alpha(), 0.5);
    EXPECT_EQ(cell->transform(), AffineTransform::scale(2, 2));
    view->endInteractiveMovement();
    auto placed = view->cellForItem({0, 5});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->alpha(), 1);
    EXPECT_EQ(placed->transform(), AffineTransform::scale(0.5, 0.5));
}

TEST(StackViewTest, LaysOutRowsAndColumnsByDistributionAndAlignment) {
    struct Case {
        StackView::Axis axis;
        StackView::Distribution distribution;
        StackView::Alignment alignment;
        Rect second;
    };
    const Case cases[] = {
        {StackView::Axis::Horizontal,
         StackView::Distribution::Fill,
         StackView::Alignment::Fill,
         {30, 0, 170, 100}},
        {StackView::Axis::Horizontal,
         StackView::Distribution::FillEqually,
         StackView::Alignment::Center,
         {105, 40, 95, 20}},
        {StackView::Axis::Horizontal,
         StackView::Distribution::EqualSpacing,
         StackView::Alignment::Top,
         {150, 0, 50, 20}},
        {StackView::Axis::Vertical,
         StackView::Distribution::Fill,
         StackView::Alignment::Trailing,
         {150, 20, 50, 80}},
    };
    for (const Case& c : cases) {
        StackView stack(Rect{0, 0, 200, 100});
        stack.axis = c.axis;
        stack.distribution = c.distribution;
        stack.alignment = c.alignment;
        stack.spacing = 10;
        auto first = std::make_shared<View>(Rect{0, 0, 20, 10});
        auto second = std::make_shared<View>(Rect{0, 0, 50, 20});
        auto hidden = std::make_shared<View>(Rect{0, 0, 40, 40});
        hidden->setHidden(true);
        stack.addArrangedSubview(first);
        stack.addArrangedSubview(hidden);
        stack.addArrangedSubview(second);
        stack.layoutIfNeeded();
        EXPECT_EQ(second->frame(), c.second) << static_cast<int>(c.distribution);
    }
}

TEST(StackViewTest, RemovingAllArrangedViewsTakesThemOutOfTheTree) {
    StackView stack;
    auto a = std::make_shared<View>(Rect{0, 0, 10, 10});
    stack.addArrangedSubview(a);
    EXPECT_EQ(stack.sizeThatFits({}), (Size{10, 10}));
    stack.removeAllArrangedSubviews();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(stack.arrangedSubviews().empty());
}

TEST(StackViewTest, ArrangedInsideTheMargins_IsMeasuredWithThem) {
    // Measure and layout agree: a stack sized to what it measures gives its
    // views their natural sizes inside the margins.
    StackView stack;
    stack.axis = StackView::Axis::Vertical;
    stack.layoutMarginsRelativeArrangement = true;
    stack.setLayoutMargins({4, 3, 6, 5});
    auto a = std::make_shared<View>(Rect{0, 0, 20, 10});
    auto b = std::make_shared<View>(Rect{0, 0, 30, 12});
    stack.addArrangedSubview(a);
    stack.addArrangedSubview(b);
    const Size size = stack.sizeThatFits({});
    EXPECT_EQ(size, (Size{30 + 3 + 5, 22 + 4 + 6}));
    stack.setFrame({0, 0, size.width, size.height});
    stack.layoutIfNeeded();
    EXPECT_EQ(b->frame(), (Rect{3, 14, 30, 12}));
    stack.layoutMarginsRelativeArrangement = false;
    EXPECT_EQ(stack.sizeThatFits({}), (Size{30, 22}));
}

TEST(LayoutConstraintTest, ChangingTheConstantAsksForLayout) {
    View owner(Rect{0, 0, 10, 10});
    owner.layoutIfNeeded();
    LayoutConstraint top("topSpaceContainer", 20, &owner);
    top.setConstant(20);
    EXPECT_FALSE(owner.needsLayout());
    top.setConstant(64);
    EXPECT_TRUE(owner.needsLayout());
    EXPECT_DOUBLE_EQ(top.constant(), 64);
}

}  // namespace
}  // namespace host
