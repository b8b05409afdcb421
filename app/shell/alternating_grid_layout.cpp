/*
 * Places one section of circles in a staggered grid, from measurements taken once per layout pass.
 * prepare has to run first: it stores the width, row length, row count and insets, and the other
 * methods read these, so their answers fit the item count and width of the last pass. Positions
 * come from centerOfItem, which attributesForItem turns into a frame and attributesInRect tests
 * against the asked rectangle.
 */
#include "app/shell/alternating_grid_layout.h"

#include <algorithm>
#include <cmath>

namespace brisel {

void AlternatingGridLayout::prepare(host::CollectionView& view) {
    const double r = radiusOfCircleViews_;
    width_ = view.bounds().width();
    itemSize_ = host::Size{2 * r, 2 * r};
    // cos 60° as the platform computes it, so that offsets match to the bit.
    circleViewCenterOffset_ = host::Point{2 * r * 0.5000000000000001, 2 * r * kRowStep};
    const int count = view.numberOfItems(0);
    numberOfItems_ = count;
    // One radius is set aside for the shift before circles are counted: a width of 375 with r = 50
    // gives floor(325 / 100) = 3 per row.
    const double fit = r > 0 ? std::floor((width_ - r) / (2 * r)) : 0;
    itemsPerRow_ = std::isfinite(fit) && fit >= 1 ? static_cast<int>(std::min(fit, 1e6)) : 1;
    // Division rounded up: 7 items at 3 per row give 6 / 3 + 1 = 3 rows.
    rows_ = count <= 0 ? 1 : (count - 1) / *itemsPerRow_ + 1;
    // In the same example a row takes 50 + 300 = 350, leaving 12.5 on either side; a view too
    // narrow gets no inset rather than a negative one.
    const double side = std::max(0.0, (width_ - (r + 2 * r * *itemsPerRow_)) / 2);
    insets_ = host::EdgeInsets{kVerticalInset, side, kVerticalInset, side};
}

host::Point AlternatingGridLayout::centerOfItem(int item) const {
    const double r = radiusOfCircleViews_;
    const int perRow = itemsPerRow_.value_or(1);
    const int row = item / perRow;
    const int column = item - row * perRow;
    double x = r + 2 * r * column;
    // With r = 50 and before insets, even rows start at x = 100 and odd rows at 50. A lone row
    // starts at 75, which centres it, when full, in the same width.
    if (rows_.value_or(1) == 1) {
        x += r / 2;
    } else if (row % 2 == 0) {
        x += r;
    }
    const double y = r + 2 * r * kRowStep * row;
    const host::EdgeInsets in = insets_.value_or(host::EdgeInsets{});
    return {x + in.left, y + in.top};
}

host::Size AlternatingGridLayout::contentSize(host::CollectionView&) {
    const double r = radiusOfCircleViews_;
    const host::EdgeInsets in = insets_.value_or(host::EdgeInsets{});
    return {width_, in.top + 2 * r + 2 * r * kRowStep * (rows_.value_or(1) - 1) + in.bottom};
}

std::optional<host::CollectionViewLayoutAttributes> AlternatingGridLayout::attributesForItem(
    host::CollectionView&, host::IndexPath path) {
    if (path.section != 0 || path.row < 0 || path.row >= numberOfItems_.value_or(0))
        return std::nullopt;
    const double r = radiusOfCircleViews_;
    const host::Point c = centerOfItem(path.row);
    host::CollectionViewLayoutAttributes a;
    a.indexPath = path;
    a.frame = {c.x - r, c.y - r, 2 * r, 2 * r};
    return a;
}

std::vector<host::CollectionViewLayoutAttributes> AlternatingGridLayout::attributesInRect(
    host::CollectionView& view, const host::Rect& rect) {
    std::vector<host::CollectionViewLayoutAttributes> out;
    for (int i = 0; i < numberOfItems_.value_or(0); ++i) {
        auto a = attributesForItem(view, {0, i});
        if (a && a->frame.intersects(rect)) out.push_back(*a);
    }
    return out;
}

std::optional<host::CollectionViewLayoutAttributes>
AlternatingGridLayout::attributesForInteractivelyMovingItem(host::CollectionView& view,
                                                            host::IndexPath path,
                                                            host::Point target) {
    auto a = host::CollectionViewLayout::attributesForInteractivelyMovingItem(view, path, target);
    if (a) {
        a->alpha = 0.7;
        a->transform = host::AffineTransform::scale(1.3, 1.3);
    }
    return a;
}

}  // namespace brisel
