#pragma once

#include <optional>

#include "host/ui/host_collection_view.h"

// The honeycomb of the activities page: rows of touching bubbles of radius r
// in which every other row is shifted by half a bubble (a grid of one row is
// shifted by a quarter bubble instead). Only section 0 is laid out; the grid
// is centred across the collection view's width and scrolls vertically.
namespace brisel {

class AlternatingGridLayout : public host::CollectionViewLayout {
public:
    static constexpr double kDefaultRadius = 50;
    // sin 60°: rows of touching circles stand this many diameters apart.
    static constexpr double kRowStep = 0.8660254037844386;
    static constexpr double kVerticalInset = 10;

    AlternatingGridLayout() : AlternatingGridLayout(kDefaultRadius) {}
    explicit AlternatingGridLayout(double radius) : radiusOfCircleViews_(radius) {}

    void prepare(host::CollectionView& view) override;
    host::Size contentSize(host::CollectionView& view) override;
    std::vector<host::CollectionViewLayoutAttributes> attributesInRect(
        host::CollectionView& view, const host::Rect& rect) override;
    std::optional<host::CollectionViewLayoutAttributes> attributesForItem(
        host::CollectionView& view, host::IndexPath path) override;
    // Lighter and larger while it follows the finger.
    std::optional<host::CollectionViewLayoutAttributes> attributesForInteractivelyMovingItem(
        host::CollectionView& view, host::IndexPath path, host::Point target) override;

    double radiusOfCircleViews() const { return radiusOfCircleViews_; }
    // Unset until the first layout pass.
    std::optional<host::Size> itemSize() const { return itemSize_; }
    std::optional<int> numberOfItems() const { return numberOfItems_; }
    // At least one, however narrow the view: a narrower view than three
    // radii leaves room for no shifted row, and one bubble per row
    // overflowing the view beats a division by zero.
    std::optional<int> itemsPerRow() const { return itemsPerRow_; }
    std::optional<int> rows() const { return rows_; }
    std::optional<host::Point> circleViewCenterOffset() const { return circleViewCenterOffset_; }
    std::optional<host::EdgeInsets> insets() const { return insets_; }

    // The centre of item i in the collection view's content.
    host::Point centerOfItem(int item) const;

private:
    std::optional<host::Size> itemSize_;
    std::optional<int> numberOfItems_;
    std::optional<int> itemsPerRow_;
    std::optional<int> rows_;
    std::optional<host::Point> circleViewCenterOffset_;
    double radiusOfCircleViews_;
    std::optional<host::EdgeInsets> insets_;
    double width_ = 0;
};

}  // namespace brisel
