/*
 * Turns a list of items into a grid inside a collection view. The collection view asks Source for
 * counts and cells; Source hands each cell to the virtual prepareCollectionView, which reads the
 * value through a weakly held value source. Items may be set before or after prepareView: until
 * the collection view exists they are only stored. Cell sizes come from the content frame, so a
 * change of items, frame or bounds runs sizeCells again.
 */
#include "app/panels/orvi_layout_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/panels/console_collection_view_cell.h"
#include "host/gesture/host_gesture_recognizers.h"
#include "host/view/host_color.h"

namespace brisel {

// The collection view's data source and delegate: the layout view's items,
// each cell prepared by the layout view (or its kind).
class OrviLayoutView::Source final : public host::CollectionViewDataSource,
                                     public host::CollectionViewDelegate {
public:
    explicit Source(OrviLayoutView& owner) : owner_(&owner) {}
    // Cuts the bare back pointer when the layout view dies; from then on the source reports no
    // items and ignores taps.
    void forget() { owner_ = nullptr; }

    int numberOfItems(host::CollectionView&, int /*section*/) override {
        return owner_ ? static_cast<int>(owner_->items_.size()) : 0;
    }
    host::CollectionViewCellRef cellForItem(host::CollectionView& view,
                                            host::IndexPath path) override {
        // A path outside the present items still has to yield a cell, so it gets an unprepared
        // plain one.
        if (!owner_ || path.row < 0 || path.row >= static_cast<int>(owner_->items_.size())) {
            return view.dequeueReusableCell(kPlainCellIdentifier, path);
        }
        return owner_->prepareCollectionView(view, path, owner_->items_[path.row]);
    }
    void didSelectItem(host::CollectionView& view, host::IndexPath path) override {
        // Deselecting comes first, so a tap leaves no item selected whether or not a delegate is
        // there to hear of it.
        view.deselectItem(path);
        if (!owner_ || path.row < 0 || path.row >= static_cast<int>(owner_->items_.size())) {
            return;
        }
        // A copy: the delegate may change the items.
        const OrviLayoutItem item = owner_->items_[path.row];
        if (const auto delegate = owner_->actionDelegate_.lock()) {
            delegate->layoutViewDidSelectItem(*owner_, item);
        }
    }

private:
    OrviLayoutView* owner_;
};

OrviLayoutView::OrviLayoutView(const host::Rect& frame, std::string identifier)
    : host::View(frame), identifier_(std::move(identifier)) {}

OrviLayoutView::~OrviLayoutView() {
    if (dataSource_) dataSource_->forget();
}

void OrviLayoutView::setLayoutItems(std::vector<OrviLayoutItem> items, int columns) {
    items_ = std::move(items);
    // At least one column, since sizeCells divides by this number.
    columns_ = std::max(1, columns);
    if (collection_) {
        sizeCells();
        collection_->reloadData();
    }
}

void OrviLayoutView::prepareView() {
    if (collection_) {
        reloadContent();
        return;
    }
    layout_ = std::make_shared<host::CollectionViewFlowLayout>();
    layout_->minimumLineSpacing = 0;
    layout_->minimumInteritemSpacing = 0;
    collection_ = std::make_shared<host::CollectionView>(contentFrame(), layout_);
    collection_->setBackgroundColor(host::Color::clearColor());
    // A plate of its own keeps its size when the view grows; layoutSubviews
    // keeps it inside.
    if (!contentFrame_) {
        collection_->setAutoresizingMask(host::AutoresizingFlexibleWidth |
                                         host::AutoresizingFlexibleHeight);
    }
    // Cells must be registered before the first load dequeues one, and the subclass hook runs
    // before the data source is attached.
    registerCellClassWithCollectionView(*collection_);
    didBuildCollectionView(*collection_);
    dataSource_ = std::make_shared<Source>(*this);
    collection_->setDataSource(dataSource_);
    collection_->setCollectionDelegate(dataSource_);
    addSubview(collection_);
    // Beside the items' own selection, not instead of it.
    containerTap_ = std::make_shared<host::TapGestureRecognizer>();
    containerTap_->setCancelsTouchesInView(false);
    containerTap_->addTarget(this, [this](host::GestureRecognizer& tap) {
        if (tap.state() != host::GestureState::Ended || !collection_) return;
        // The recognizer also sees taps on items; those are left to didSelectItem. A point beside
        // the collection view's own frame has no item under it and so counts as the container.
        if (collection_->indexPathForItemAt(tap.locationInView(collection_.get()))) return;
        if (const auto delegate = actionDelegate_.lock())
            delegate->layoutViewDidTouchContainerView(*this);
    });
    addGestureRecognizer(containerTap_);
    sizeCells();
    collection_->reloadData();
}

void OrviLayoutView::reloadContent() {
    if (collection_) collection_->reloadData();
}

void OrviLayoutView::setContentFrame(const host::Rect& frame) {
    contentFrame_ = frame;
    if (!collection_) return;
    // Flexible sizing, set when the grid filled the view, would stretch the plate along with it.
    collection_->setAutoresizingMask(host::AutoresizingNone);
    collection_->setFrame(contentFrame());
    sizeCells();
    collection_->setNeedsLayout();
}

// In a 200 x 120 view, a set frame of (150, 100, 80, 300) becomes (120, 0, 80, 120): the size is
// cut first, then the origin moved. Cutting first keeps the upper limit of each clamp from falling
// below its lower one.
host::Rect OrviLayoutView::contentFrame() const {
    const host::Rect b = bounds();
    if (!contentFrame_) return b;
    const double w = std::min(contentFrame_->width(), b.width());
    const double h = std::min(contentFrame_->height(), b.height());
    const double x = std::clamp(contentFrame_->minX(), b.minX(), b.maxX() - w);
    const double y = std::clamp(contentFrame_->minY(), b.minY(), b.maxY() - h);
    return host::Rect(x, y, w, h);
}

// Lays the cells out before returning, where setContentFrame leaves that to the next layout pass.
void OrviLayoutView::invalidateLayout() {
    if (!collection_) return;
    collection_->setFrame(contentFrame());
    sizeCells();
    collection_->setNeedsLayout();
    collection_->layoutIfNeeded();
}

void OrviLayoutView::layoutSubviews() {
    host::View::layoutSubviews();
    // Worked out from the frame as it was set, not as last shrunk, so a plate cut down by a small
    // view regains its size when the view grows.
    if (collection_ && contentFrame_) collection_->setFrame(contentFrame());
    if (collection_ && layout_) sizeCells();
}

void OrviLayoutView::registerCellClassWithCollectionView(host::CollectionView& collectionView) {
    collectionView.registerCell(kPlainCellIdentifier, [] {
        return std::make_shared<ConsoleCollectionViewCell>(kPlainCellIdentifier);
    });
}

host::CollectionViewCellRef OrviLayoutView::prepareCollectionView(
    host::CollectionView& collectionView, host::IndexPath path, const OrviLayoutItem& item) {
    auto cell = collectionView.dequeueReusableCell(kPlainCellIdentifier, path);
    // A subclass may register another cell class under the same identifier; such a cell is
    // returned as it is.
    if (auto* console = dynamic_cast<ConsoleCollectionViewCell*>(cell.get())) {
        console->prepareLayoutFromItem(item);
        console->showValue(valueForKey(item.key));
    }
    return cell;
}

OrviLayoutValue OrviLayoutView::valueForKey(const std::string& key) const {
    const auto source = source_.lock();
    return source ? source->valueForKey(key) : OrviLayoutValue{};
}

void OrviLayoutView::sizeCells() {
    // Equal cells filling the view: the columns across, the rows the items
    // need down; whole points, so that neighbouring cells never overlap.
    const int count = static_cast<int>(items_.size());
    // Rounds up: 3 items in 2 columns take (3 + 1) / 2 = 2 rows. No items would give 0, so the
    // floor of 1 keeps the height division valid.
    const int rows = std::max(1, (count + columns_ - 1) / columns_);
    const host::Rect b = contentFrame();
    const host::Size share{std::floor(b.width() / columns_), std::floor(b.height() / rows)};
    layout_->itemSize = share;
    // The share is captured by value, so this function must be set anew whenever the frame, item
    // count or columns change. An item's own size counts only if both sides are positive; {80, 0}
    // gets the share.
    layout_->sizeForItem = [this, share](host::IndexPath path) {
        if (path.row < 0 || path.row >= static_cast<int>(items_.size())) return share;
        const host::Size own = items_[path.row].size;
        return own.width > 0 && own.height > 0 ? own : share;
    };
}

}  // namespace brisel
