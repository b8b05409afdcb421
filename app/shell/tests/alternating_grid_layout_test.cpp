/*
 * Checks where a grid of equal round bubbles places its items and how one bubble's ring is drawn.
 * The layout tests build a Grid, which joins an item source, a layout and a collection view and
 * runs one layout pass; they then read counts, insets and frames from the layout. Expected
 * positions follow from the radius r: centres in a row are 2r apart, and alternate rows are
 * shifted sideways so that the bubbles nest. The last test needs no grid and takes a single cell
 * through selection and deselection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/alternating_grid_layout.h"
#include "app/shell/circle_view.h"
#include "design/lumetta_palettes.h"
#include "host/graphics/host_path.h"
#include "host/ui/host_collection_view.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// Vertical distance between row centres for radius 60, about 103.92. With a sideways shift of 60
// it puts neighbours in adjoining rows exactly 120 apart, so they just touch.
constexpr double kRowStep = 2 * 60 * 0.8660254037844386;

struct Items final : host::CollectionViewDataSource {
    explicit Items(int count) : count(count) {}
    int numberOfItems(host::CollectionView&, int) override { return count; }
    host::CollectionViewCellRef cellForItem(host::CollectionView& view,
                                            host::IndexPath path) override {
        return view.dequeueReusableCell(kCircleCellReuseIdentifier, path);
    }
    int count;
};

// Members are initialised in the order they are declared, so layout has to stay above view, whose
// constructor takes it. The cell class and data source are set before layoutIfNeeded, because that
// pass needs them.
struct Grid {
    Grid(double width, int count, double radius = 60)
        : items(std::make_shared<Items>(count)),
          layout(std::make_shared<AlternatingGridLayout>(radius)),
          view(std::make_shared<host::CollectionView>(host::Rect{0, 0, width, 600}, layout)) {
        view->registerCell(kCircleCellReuseIdentifier,
                           [] { return std::make_shared<CircleCell>(); });
        view->setDataSource(items);
        view->layoutIfNeeded();
    }
    // Dereferences the optional unchecked, so i must be below the item count.
    host::Point centre(int i) const {
        return layout->attributesForItem(*view, {0, i})->frame.center();
    }
    std::shared_ptr<Items> items;
    std::shared_ptr<AlternatingGridLayout> layout;
    std::shared_ptr<host::CollectionView> view;
};

TEST(AlternatingGridLayout, RadiusSixtyOnAPhoneHoldsTwoBubblesARowCentred) {
    Grid grid(375, 9);
    EXPECT_EQ(grid.layout->itemsPerRow(), 2);  // floor(315 / 120)
    EXPECT_EQ(grid.layout->rows(), 5);
    EXPECT_EQ(grid.layout->itemSize(), (host::Size{120, 120}));
    const host::EdgeInsets insets = *grid.layout->insets();
    // Two bubbles and the shift take 2 * 120 + 60 = 300 of the 375 points; the other 75 are split
    // evenly.
    EXPECT_DOUBLE_EQ(insets.left, 37.5);
    EXPECT_DOUBLE_EQ(insets.right, 37.5);
    EXPECT_DOUBLE_EQ(insets.top, 10);
    EXPECT_DOUBLE_EQ(insets.bottom, 10);
    EXPECT_DOUBLE_EQ(grid.layout->circleViewCenterOffset()->x, 60);
    EXPECT_DOUBLE_EQ(grid.layout->circleViewCenterOffset()->y, kRowStep);
    // Even rows shifted right by r; odd rows not.
    struct Case {
        int item;
        double x, y;
    };
    // Item i sits in row i / 2, column i % 2. Item 4 is in row 2, column 0, so its x is inset 37.5
    // + shift 60 + radius 60 = 157.5.
    const Case kCases[] = {
        {0, 37.5 + 60 + 60, 10 + 60},
        {1, 37.5 + 180 + 60, 10 + 60},
        {2, 37.5 + 60, 10 + 60 + kRowStep},
        {3, 37.5 + 180, 10 + 60 + kRowStep},
        {4, 37.5 + 120, 10 + 60 + 2 * kRowStep},
    };
    for (const Case& c : kCases) {
        EXPECT_DOUBLE_EQ(grid.centre(c.item).x, c.x) << c.item;
        EXPECT_DOUBLE_EQ(grid.centre(c.item).y, c.y) << c.item;
    }
}

TEST(AlternatingGridLayout, NineItemsThreeARowMakeThreeRowsAndTheirHeight) {
    // 3 bubbles of radius 60 need 7 radii: 420 points.
    Grid grid(420, 9);
    EXPECT_EQ(grid.layout->itemsPerRow(), 3);
    EXPECT_EQ(grid.layout->rows(), 3);
    EXPECT_DOUBLE_EQ(grid.layout->insets()->left, 0);
    const host::Size content = grid.layout->contentSize(*grid.view);
    EXPECT_DOUBLE_EQ(content.height, 10 + 120 + 2 * kRowStep + 10);
    EXPECT_NEAR(content.height, 347.85, 0.01);
    EXPECT_DOUBLE_EQ(content.width, 420);
    EXPECT_EQ(grid.view->contentSize(), content);
}

TEST(AlternatingGridLayout, ASingleRowIsShiftedByHalfARadius) {
    Grid grid(375, 2);
    EXPECT_EQ(grid.layout->rows(), 1);
    // With no second row to nest into, the shift is 30, not 60. The 240 points of bubbles then run
    // from 67.5 to 307.5, which centres them in 375.
    EXPECT_DOUBLE_EQ(grid.centre(0).x, 37.5 + 60 + 30);
    EXPECT_DOUBLE_EQ(grid.centre(1).x, 37.5 + 180 + 30);
    // An empty section is one row too.
    Grid empty(375, 0);
    EXPECT_EQ(empty.layout->rows(), 1);
    EXPECT_DOUBLE_EQ(empty.layout->contentSize(*empty.view).height, 140);
}

TEST(AlternatingGridLayout, AViewNarrowerThanThreeRadiiStillHoldsOneBubbleARow) {
    // At 179 the quotient (179 - 60) / 120 is just under 1 and would round down to 0; at width 0
    // it is negative. The count is held at 1 and the inset at 0.
    for (const double width : {179.0, 100.0, 0.0}) {
        Grid grid(width, 3);
        EXPECT_EQ(grid.layout->itemsPerRow(), 1) << width;
        EXPECT_EQ(grid.layout->rows(), 3) << width;
        EXPECT_GE(grid.layout->insets()->left, 0) << width;
        // Rows alternate as ever, one bubble each.
        EXPECT_DOUBLE_EQ(grid.centre(0).x, 120) << width;
        EXPECT_DOUBLE_EQ(grid.centre(1).x, 60) << width;
        EXPECT_DOUBLE_EQ(grid.centre(2).y, 70 + 2 * kRowStep) << width;
    }
}

TEST(AlternatingGridLayout, ElementsInARectAreTheBubblesWhoseSquaresMeetIt) {
    Grid grid(375, 9);
    std::vector<int> rows;
    for (const auto& a : grid.layout->attributesInRect(*grid.view, {0, 0, 375, 131}))
        rows.push_back(a.indexPath.row);
    // The first row ends at 130; the second starts at 10 + 103.92.
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    rows.clear();
    // A height of 113 stops just short of the second row's top edge at 113.92.
    for (const auto& a : grid.layout->attributesInRect(*grid.view, {0, 0, 375, 113}))
        rows.push_back(a.indexPath.row);
    EXPECT_EQ(rows, (std::vector<int>{0, 1}));
    EXPECT_FALSE(grid.layout->attributesForItem(*grid.view, {0, 9}).has_value());
}

TEST(AlternatingGridLayout, AMovingBubbleFollowsTheFingerLargerAndLighter) {
    Grid grid(375, 4);
    const auto a =
        grid.layout->attributesForInteractivelyMovingItem(*grid.view, {0, 1}, {100, 200});
    ASSERT_TRUE(a.has_value());
    // The given point becomes the centre: 100 - 60 = 40 and 200 - 60 = 140. The frame keeps its
    // plain size, as the enlargement is in the transform alone.
    EXPECT_EQ(a->frame, (host::Rect{40, 140, 120, 120}));
    EXPECT_DOUBLE_EQ(a->alpha, 0.7);
    EXPECT_EQ(a->transform, host::AffineTransform::scale(1.3, 1.3));
}

TEST(CircleView, TheRingStaysInsideTheBoundsAndSelectionShowsIt) {
    CircleCell cell;
    cell.setFrame({0, 0, 120, 120});
    cell.layoutIfNeeded();
    auto circle = cell.circleView();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->titleString(), "test");
    EXPECT_DOUBLE_EQ(circle->lineWidth(), 2);
    EXPECT_EQ(circle->fillColor(), host::Color::rgba(45 / 255.0, 3 / 255.0, 143 / 255.0, 1));
    EXPECT_DOUBLE_EQ(circle->strokeColor().alpha, 0);
    // The shape layer is the lowest sublayer.
    EXPECT_EQ(circle->layer().sublayers().front().get(), &circle->shapeLayer());

    cell.setSelected(true);
    EXPECT_EQ(circle->strokeColor(), lumetta::TextPalette::primary_font_color());
    EXPECT_DOUBLE_EQ(circle->lineWidth(), 4);
    cell.layoutIfNeeded();
    // The layer's width and path are read after another layout pass, since selection is checked
    // first on the view's own properties.
    EXPECT_DOUBLE_EQ(circle->shapeLayer().lineWidth(), 4);
    // The path's box: radius (120 - 4) / 2 about the centre.
    const host::Rect box = circle->shapeLayer().path()->boundingBox();
    // Half of the stroke falls outside the path, so an inset of 2 puts the outer edge of the
    // 4-point ring exactly on the bounds.
    EXPECT_NEAR(box.minX(), 2, 1e-9);
    EXPECT_NEAR(box.maxX(), 118, 1e-9);

    cell.setSelected(false);
    EXPECT_EQ(circle->strokeColor(), host::Color::clearColor());
    // Deselecting sets the width to 0 and does not restore the initial 2.
    EXPECT_DOUBLE_EQ(circle->lineWidth(), 0);
}

}  // namespace
}  // namespace brisel
