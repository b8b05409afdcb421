/*
 * Shows a data source's items as cells placed by a layout object, and makes cells just for the
 * items in view. A layout pass reads the item counts if they are stale, lets the layout compute
 * frames from them, sets the content size and then recycles, fetches and places cells. Cells that
 * leave go to a pool kept per reuse identifier, from which the data source can take them again.
 * Selection is held by index path in the view, so it outlives the cells, and item updates shift it
 * before the cells are fetched anew. Taps and interactive moves find their item by asking the
 * layout what lies at a point.
 */
#include "host/ui/host_collection_view.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "host/gesture/host_touch.h"

namespace host {

// ---- layout
// ----------------------------------------------------------------------------------------

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::attributesForInteractivelyMovingItem(CollectionView& view, IndexPath path,
                                                           Point target) {
    // Keeps the item's size and puts its centre on the target: a 50 by 50 item dragged to (100,
    // 80) gets the origin (75, 55). An item the layout does not know gives nothing, and the view
    // then moves just the cell's centre.
    auto a = attributesForItem(view, path);
    if (a) {
        a->frame = {target.x - a->frame.width() / 2, target.y - a->frame.height() / 2,
                    a->frame.width(), a->frame.height()};
    }
    return a;
}

// ---- flow layout
// ----------------------------------------------------------------------------------

void CollectionViewFlowLayout::prepare(CollectionView& view) {
    // One pass serves both directions by working in two axes: "across" runs along a line of items,
    // "along" runs from line to line. The view's item counts must be current before this runs,
    // since the loops below follow them.
    all_.clear();
    const bool vertical = scrollDirection == Direction::Vertical;
    const Rect b = view.bounds();
    const double extent = vertical ? b.width() : b.height();  // across the scrolling
    double along = 0;                                         // in the scrolling direction
    double maxAcross = 0;
    for (int s = 0; s < view.numberOfSections(); ++s) {
        along += vertical ? sectionInset.top : sectionInset.left;
        const double startAcross = vertical ? sectionInset.left : sectionInset.top;
        const double endAcross = extent - (vertical ? sectionInset.right : sectionInset.bottom);
        double across = startAcross;
        double lineDepth = 0;
        for (int i = 0; i < view.numberOfItems(s); ++i) {
            const IndexPath p{s, i};
            const Size size = sizeForItem ? sizeForItem(p) : itemSize;
            // From here w is the size across and h the size along, so a horizontal layout swaps
            // them; the frame below swaps them back.
            const double w = vertical ? size.width : size.height;
            const double h = vertical ? size.height : size.width;
            // Wraps when the item would pass the end. With 320 across, no insets, items 100 wide
            // and a spacing of 10, items start at 0, 110 and 220; the third ends at exactly 320
            // and stays, while the fourth would start at 330 and wraps. The first test keeps an
            // item wider than the line on the line it starts, instead of leaving an empty line
            // above it.
            if (across > startAcross && across + w > endAcross) {
                along += lineDepth + minimumLineSpacing;
                across = startAcross;
                lineDepth = 0;
            }
            const Rect frame = vertical ? Rect{across, along, w, h} : Rect{along, across, h, w};
            all_.push_back({p, frame});
            across += w + minimumInteritemSpacing;
            // A line is as deep as its deepest item, so the next line clears them all.
            lineDepth = std::max(lineDepth, h);
            maxAcross = std::max(maxAcross, across - minimumInteritemSpacing);
        }
        // The last line has not been added yet, as that happens on a wrap. A section without items
        // still takes up its two insets.
        along += lineDepth + (vertical ? sectionInset.bottom : sectionInset.right);
    }
    content_ = vertical ? Size{b.width(), along} : Size{along, b.height()};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::attributesInRect(
    CollectionView&, const Rect& rect) {
    std::vector<CollectionViewLayoutAttributes> out;
    for (const auto& a : all_) {
        // Walks the list made by the last prepare, so the result is in section and row order and
        // is stale until prepare runs again.
        if (a.frame.intersects(rect)) {
            out.push_back(a);
        }
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::attributesForItem(
    CollectionView&, IndexPath path) {
    for (const auto& a : all_) {
        if (a.indexPath == path) {
            return a;
        }
    }
    return std::nullopt;
}

// ---- cell
// ------------------------------------------------------------------------------------------

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : View(Rect{0, 0, 50, 50}),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 50, 50})) {
    addSubview(contentView_);
}

void CollectionViewCell::setSelected(bool selected) { selected_ = selected; }
void CollectionViewCell::setHighlighted(bool highlighted) { highlighted_ = highlighted; }

// Runs when a cell leaves the pool, so that the last item's state does not show on the next one.
// The view sets the selection again once the data source has returned the cell.
void CollectionViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void CollectionViewCell::layoutSubviews() { contentView_->setFrame(bounds()); }

// ---- collection view
// ----------------------------------------------------------------------------------

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame),
      layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // A null layout is ignored and the present one stays. The visible cells go back to the pool,
    // so the next pass asks the data source for them again.
    if (layout) {
        layout_ = std::move(layout);
        clearVisible();
        setNeedsLayout();
    }
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& d) {
    dataSource_ = d;
    // Makes the next layout pass read the counts anew and drop the cells the former data source
    // filled.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::registerCell(const std::string& id,
                                  std::function<CollectionViewCellRef()> factory) {
    factories_[id] = std::move(factory);
}

CollectionViewCellRef CollectionView::dequeueReusableCell(const std::string& id, IndexPath path) {
    CollectionViewCellRef cell;
    // Tries a pooled cell, then the registered factory, then a plain cell. A cell returns to the
    // pool named by its own reuse identifier, so a factory must give its cells the identifier it
    // is registered under for them to be found here again.
    auto& pool = reusable_[id];
    if (!pool.empty()) {
        cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
    } else if (auto it = factories_.find(id); it != factories_.end() && it->second) {
        cell = it->second();
    } else {
        cell = std::make_shared<CollectionViewCell>(id);
    }
    // The cell comes with its item's size, so that the data source can size
    // what it puts in it.
    if (auto a = layout_->attributesForItem(*this, path)) {
        cell->setTransform(AffineTransform::identity());
        cell->setFrame(a->frame);
    }
    return cell;
}

void CollectionView::readCounts() {
    counts_.clear();
    if (auto ds = dataSource_.lock()) {
        // Negative answers count as zero. Without a data source the counts stay empty.
        const int sections = std::max(0, ds->numberOfSections(*this));
        for (int s = 0; s < sections; ++s) {
            counts_.push_back(std::max(0, ds->numberOfItems(*this, s)));
        }
    }
}

int CollectionView::numberOfItems(int section) const {
    // A section out of range has no items, so callers that check a row against this count reject a
    // bad section by the same test.
    return section >= 0 && section < numberOfSections() ? counts_[static_cast<std::size_t>(section)]
                                                        : 0;
}

CollectionViewCellRef CollectionView::cellForItem(IndexPath path) const {
    // Finds just the cells now held as visible; an item scrolled out of view gives null even
    // though it exists.
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<CollectionViewCellRef> CollectionView::visibleCells() const {
    std::vector<CollectionViewCellRef> out;
    for (const auto& [p, c] : visible_) {
        out.push_back(c);
    }
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForItemAt(Point p) const {
    // The layout answers for rectangles, so a one-point square gathers candidates and the exact
    // test follows. Where frames overlap, the first one in the layout's order wins, whatever its z
    // index. The cast is needed because layouts take a view they may change.
    for (const auto& a :
         layout_->attributesInRect(const_cast<CollectionView&>(*this), {p.x, p.y, 1, 1})) {
        if (a.frame.contains(p) && !a.hidden) {
            return a.indexPath;
        }
    }
    return std::nullopt;
}

void CollectionView::clearVisible() {
    for (auto& [p, cell] : visible_) {
        cell->removeFromSuperview();
        // Pooling instead of dropping the cells lets the next layout pass fill the same ones
        // again.
        reusable_[cell->reuseIdentifier()].push_back(cell);
    }
    visible_.clear();
}

void CollectionView::layoutSubviews() {
    // Counts come first because the layout's prepare uses them, and prepare comes before the
    // content size and the item frames that it computes.
    if (!loaded_) {
        loaded_ = true;
        readCounts();
        clearVisible();
    }
    layout_->prepare(*this);
    setContentSize(layout_->contentSize(*this));
    layoutVisibleItems();
}

void CollectionView::layoutVisibleItems() {
    auto ds = dataSource_.lock();
    if (!ds || !loaded_) {
        return;
    }
    const auto shown = layout_->attributesInRect(*this, bounds());
    std::set<IndexPath> keep;
    for (const auto& a : shown) {
        keep.insert(a.indexPath);
    }
    // Recycles before fetching, so that a cell that just left the view can serve an item that
    // enters it in the same pass. The item being moved keeps its cell even when its own place is
    // out of view, or the finger would lose it.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (keep.count(it->first) == 0 && it->first != moving_) {
            it->second->removeFromSuperview();
            reusable_[it->second->reuseIdentifier()].push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& a : shown) {
        auto cell = cellForItem(a.indexPath);
        if (!cell) {
            cell = ds->cellForItem(*this, a.indexPath);
            // No cell leaves a gap, and the data source is asked again on the next pass.
            if (!cell) {
                continue;
            }
            // Read after the data source has filled the cell, so an item it selects meanwhile is
            // shown selected, although the cell was not yet in the visible map.
            cell->setSelected(selected_.count(a.indexPath) != 0);
            visible_[a.indexPath] = cell;
            addSubview(cell);
        }
        if (a.indexPath == moving_) {
            continue;  // follows the finger
        }
        // The frame is the untransformed one: place it first, then transform.
        cell->setTransform(AffineTransform::identity());
        cell->setFrame(a.frame);
        cell->setTransform(a.transform);
        cell->setAlpha(a.alpha);
        cell->setHidden(a.hidden);
        cell->layer().setZPosition(a.zIndex);
        cell->layoutIfNeeded();
    }
}

void CollectionView::reloadData() {
    selected_.clear();
    readCounts();
    // The counts were just read; marking them loaded keeps the layout pass below from reading them
    // a second time.
    loaded_ = true;
    clearVisible();
    setNeedsLayout();
    layoutIfNeeded();
}

bool CollectionView::applyUpdate(const std::map<int, int>& delta, const std::set<int>& reloaded,
                                 const std::set<IndexPath>& selection) {
    // The data source must already hold the new items when this runs. The old counts plus the
    // announced changes have to match what it now reports: from {5, 3} with two inserts in section
    // 0 it must report {7, 3}. Any mismatch, or a different number of sections, falls back to a
    // full reload, which also clears the selection, and returns false.
    const auto before = counts_;
    readCounts();
    bool ok = counts_.size() == before.size();
    for (std::size_t s = 0; ok && s < before.size(); ++s) {
        // A reloaded section may change its count freely.
        if (reloaded.count(static_cast<int>(s)) != 0) continue;
        auto it = delta.find(static_cast<int>(s));
        ok = counts_[s] == before[s] + (it == delta.end() ? 0 : it->second);
    }
    if (!ok) {
        reloadData();
        return false;
    }
    // Before the cells are made again, so that a data source may select
    // while it fills them.
    selected_ = selection;
    clearVisible();
    setNeedsLayout();
    layoutIfNeeded();
    return true;
}

namespace {

std::set<IndexPath> AfterInserts(const std::set<IndexPath>& selected,
                                 const std::vector<IndexPath>& paths) {
    // Inserted paths are positions in the new list, so each is compared with the row as moved so
    // far. With row 2 selected and inserts at 1 and then 3, the row becomes 3, and since 3 is not
    // past 3 it becomes 4.
    std::set<IndexPath> moved;
    for (IndexPath sel : selected) {
        for (const auto& p : paths) {
            if (p.section == sel.section && p.row <= sel.row) ++sel.row;
        }
        moved.insert(sel);
    }
    return moved;
}

std::set<IndexPath> AfterDeletes(const std::set<IndexPath>& selected,
                                 const std::vector<IndexPath>& paths) {
    std::set<IndexPath> moved;
    for (IndexPath sel : selected) {
        if (std::find(paths.begin(), paths.end(), sel) != paths.end()) continue;
        // Deleted paths are all old positions, so they are compared with the old row. For row 4
        // and deletes at 1 and 3 the result is 2; comparing with the shrinking row would stop at
        // 3.
        const IndexPath orig = sel;
        for (const auto& p : paths) {
            if (p.section == orig.section && p.row < orig.row) --sel.row;
        }
        moved.insert(sel);
    }
    return moved;
}

}  // namespace

bool CollectionView::insertItems(const std::vector<IndexPath>& paths) {
    // Inside a batch the change is just recorded, and true means no more than that; the check
    // against the data source waits for the outermost batch to end.
    if (batchDepth_ > 0) {
        for (const auto& p : paths) ++batchDelta_[p.section];
        batchInserted_.insert(batchInserted_.end(), paths.begin(), paths.end());
        return true;
    }
    std::map<int, int> delta;
    for (const auto& p : paths) ++delta[p.section];
    // Selected items at or after an inserted one move on.
    return applyUpdate(delta, {}, AfterInserts(selected_, paths));
}

bool CollectionView::deleteItems(const std::vector<IndexPath>& paths) {
    if (batchDepth_ > 0) {
        for (const auto& p : paths) --batchDelta_[p.section];
        batchDeleted_.insert(batchDeleted_.end(), paths.begin(), paths.end());
        return true;
    }
    std::map<int, int> delta;
    for (const auto& p : paths) --delta[p.section];
    // A deleted item loses its selection, and those below it in the section move up with theirs.
    return applyUpdate(delta, {}, AfterDeletes(selected_, paths));
}

bool CollectionView::reloadSections(const std::set<int>& sections) {
    if (batchDepth_ > 0) {
        batchReloaded_.insert(sections.begin(), sections.end());
        return true;
    }
    // Reloaded sections lose their selection, since their rows may now stand for other items.
    std::set<IndexPath> kept;
    for (const auto& p : selected_) {
        if (sections.count(p.section) == 0) kept.insert(p);
    }
    return applyUpdate({}, sections, kept);
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool finished)>& completion) {
    // Keeps the view alive while the callbacks run; the view must therefore be owned by a shared
    // pointer.
    auto self = shared_from_this();
    ++batchDepth_;
    if (updates) updates();
    bool ok = true;
    // Batches nest, and just the outermost applies the changes. An inner completion is called with
    // true before anything has been applied.
    if (--batchDepth_ == 0) {
        // The records are emptied before the data source is called, so that they cannot leak into
        // a later batch.
        const std::map<int, int> delta = std::exchange(batchDelta_, {});
        const std::set<int> reloaded = std::exchange(batchReloaded_, {});
        const std::vector<IndexPath> deleted = std::exchange(batchDeleted_, {});
        const std::vector<IndexPath> inserted = std::exchange(batchInserted_, {});
        // Deletes name the old positions, inserts the new ones.
        std::set<IndexPath> moved = AfterInserts(AfterDeletes(selected_, deleted), inserted);
        // Erasing gives the next iterator, so the walk goes on correctly after a removal.
        for (auto it = moved.begin(); it != moved.end();) {
            it = reloaded.count(it->section) != 0 ? moved.erase(it) : std::next(it);
        }
        ok = applyUpdate(delta, reloaded, moved);
    }
    if (completion) completion(ok);
}

void CollectionView::scrollToItem(IndexPath path, ScrollPosition position, bool animated) {
    // Pending layout is done first, so that the frame and the offset limits below are current.
    layoutIfNeeded();
    const auto a = layout_->attributesForItem(*this, path);
    if (!a) return;
    const double visible = bounds().height() - contentInset().top - contentInset().bottom;
    // The item's top is the default. For an item from 1000 to 1100 with 400 visible and no insets,
    // the offset is 1000 for the top, 850 for the centre and 700 for the bottom.
    double y = a->frame.minY() - contentInset().top;
    if (position == ScrollPosition::CenteredVertically)
        y = a->frame.center().y - contentInset().top - visible / 2;
    else if (position == ScrollPosition::Bottom)
        y = a->frame.maxY() - contentInset().top - visible;
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    // Content shorter than the view can put the upper limit below the lower one, which clamp does
    // not allow, so the upper one is raised first. The horizontal offset stays.
    setContentOffset({contentOffset().x, std::clamp(y, lo.y, std::max(lo.y, hi.y))}, animated);
}

void CollectionView::selectItem(IndexPath path) {
    // Selecting from code does not tell the delegate; tapItem does that.
    if (path.row < 0 || path.row >= numberOfItems(path.section)) {
        return;
    }
    if (!allowsMultipleSelection) {
        // Works on a copy, because deselectItem erases from the set being walked.
        for (const auto& p : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            deselectItem(p);
        }
    }
    selected_.insert(path);
    if (auto cell = cellForItem(path)) {
        cell->setSelected(true);
    }
}

void CollectionView::deselectItem(IndexPath path) {
    selected_.erase(path);
    if (auto cell = cellForItem(path)) {
        cell->setSelected(false);
    }
}

void CollectionView::tapItem(IndexPath path) {
    if (!allowsSelection || path.row < 0 || path.row >= numberOfItems(path.section)) {
        return;
    }
    auto self = shared_from_this();
    auto d = delegate_.lock();
    // With multiple selection, a second tap on an item takes it out again.
    if (allowsMultipleSelection && selected_.count(path) != 0) {
        deselectItem(path);
        if (d) {
            d->didDeselectItem(*this, path);
        }
        return;
    }
    if (d && !d->shouldSelectItem(*this, path)) {
        return;
    }
    // Collected before selectItem clears them, and reported after it, so the delegate sees the new
    // selection. With item 2 selected, a tap on 5 reports 2 deselected, then 5 selected. Tapping
    // the one selected item again reports just its selection.
    std::vector<IndexPath> given;
    if (!allowsMultipleSelection) {
        for (const auto& p : selected_) {
            if (p != path) {
                given.push_back(p);
            }
        }
    }
    selectItem(path);
    if (d) {
        for (const auto& p : given) {
            d->didDeselectItem(*this, p);
        }
        d->didSelectItem(*this, path);
    }
}

bool CollectionView::beginInteractiveMovement(IndexPath path) {
    auto ds = dataSource_.lock();
    // One item moves at a time, and the data source is asked for leave after the path has proved
    // valid.
    if (moving_ || !ds || path.row < 0 || path.row >= numberOfItems(path.section) ||
        !ds->canMoveItem(*this, path)) {
        return false;
    }
    moving_ = path;
    // Starting at its own place means that a move ended at once changes nothing.
    target_ = path;
    if (auto a = layout_->attributesForItem(*this, path)) {
        movingCenter_ = a->frame.center();
    }
    applyMovingAttributes();
    return true;
}

void CollectionView::updateInteractiveMovementTargetPosition(Point p) {
    if (!moving_) {
        return;
    }
    movingCenter_ = p;
    applyMovingAttributes();
    // Over a gap the last target stays. The other items do not make way during the move, so going
    // back over the item's old place makes that the target again.
    if (auto over = indexPathForItemAt(p)) {
        target_ = over;
    }
}

void CollectionView::applyMovingAttributes() {
    // Callers make sure that an item is moving. Without a cell there is nothing to place.
    auto cell = cellForItem(*moving_);
    if (!cell) return;
    const auto a = layout_->attributesForInteractivelyMovingItem(*this, *moving_, movingCenter_);
    if (!a) {
        cell->setCenter(movingCenter_);
        return;
    }
    cell->setTransform(AffineTransform::identity());
    cell->setFrame(a->frame);
    cell->setTransform(a->transform);
    cell->setAlpha(a->alpha);
    // Above the others while it moves.
    cell->layer().setZPosition(std::max(a->zIndex, 1.0));
}

void CollectionView::endInteractiveMovement() {
    if (!moving_) {
        return;
    }
    const IndexPath from = *moving_;
    const IndexPath to = target_.value_or(from);
    // Cleared before the layout below, which would otherwise leave the moved cell where the finger
    // let it go.
    moving_.reset();
    target_.reset();
    if (from != to) {
        if (auto ds = dataSource_.lock()) {
            ds->moveItem(*this, from, to);
        }
        if (selected_.erase(from) != 0) {
            selected_.insert(to);
        }
        // A move between sections changes the counts of both, so they are read after the data
        // source has moved the item.
        readCounts();
    }
    clearVisible();
    setNeedsLayout();
    layoutIfNeeded();
}

void CollectionView::cancelInteractiveMovement() {
    // The data source is not told and the counts stand; the fresh layout puts the item back in its
    // old place.
    moving_.reset();
    target_.reset();
    clearVisible();
    setNeedsLayout();
    layoutIfNeeded();
}

void CollectionView::touchesBegan(const TouchList& touches, const Event*) {
    pressed_.reset();
    if (!touches.empty() && allowsSelection) {
        // Remembers the item under the first touch; the selection waits for the finger to lift.
        pressed_ = indexPathForItemAt(touches.front()->locationInView(this));
    }
}

void CollectionView::touchesEnded(const TouchList& touches, const Event*) {
    if (!pressed_ || touches.empty()) {
        return;
    }
    const IndexPath path = *pressed_;
    // Cleared before the tap is handled, since the delegate's code may run from there.
    pressed_.reset();
    // Lifting over another item, or over none, is not a tap.
    if (indexPathForItemAt(touches.front()->locationInView(this)) == path) {
        tapItem(path);
    }
}

void CollectionView::touchesCancelled(const TouchList&, const Event*) { pressed_.reset(); }

}  // namespace host
