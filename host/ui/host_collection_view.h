#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/foundation/host_weak_delegate.h"
#include "host/ui/host_index_path.h"
#include "host/ui/host_scroll_view.h"

// A collection view: items in sections placed by a layout object (a flow
// layout, or the app's own), shown as reusable cells for the visible items.
// Items are selected by tap (one or many) and can be moved interactively:
// begin on an item, follow the finger, end (the data source moves the item)
// or cancel. Several changes can go in one batch, checked together when it
// ends.

namespace host {

class CollectionView;

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    double alpha = 1;
    double zIndex = 0;
    bool hidden = false;
    // Applied to the cell about its centre, after the frame.
    AffineTransform transform = AffineTransform::identity();
};

// Places the items. prepare() runs before each layout pass.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    virtual void prepare(CollectionView&) {}
    virtual Size contentSize(CollectionView&) = 0;
    virtual std::vector<CollectionViewLayoutAttributes> attributesInRect(CollectionView&,
                                                                         const Rect& rect) = 0;
    virtual std::optional<CollectionViewLayoutAttributes> attributesForItem(CollectionView&,
                                                                            IndexPath path) = 0;
    // The item being moved interactively with the finger at target (content
    // coordinates): by default the item's attributes centred there.
    virtual std::optional<CollectionViewLayoutAttributes> attributesForInteractivelyMovingItem(
        CollectionView& view, IndexPath path, Point target);
};

// Rows of equal items wrapped at the width (vertical) or columns wrapped at
// the height (horizontal).
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };

    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Direction scrollDirection = Direction::Vertical;
    // Asked per item when set.
    std::function<Size(IndexPath)> sizeForItem;

    void prepare(CollectionView& view) override;
    Size contentSize(CollectionView&) override { return content_; }
    std::vector<CollectionViewLayoutAttributes> attributesInRect(CollectionView&,
                                                                 const Rect& rect) override;
    std::optional<CollectionViewLayoutAttributes> attributesForItem(CollectionView&,
                                                                    IndexPath path) override;

private:
    std::vector<CollectionViewLayoutAttributes> all_;
    Size content_;
};

class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(std::string reuseIdentifier);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View& contentView() const { return *contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    virtual void prepareForReuse();
    void layoutSubviews() override;

private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using CollectionViewCellRef = std::shared_ptr<CollectionViewCell>;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual CollectionViewCellRef cellForItem(CollectionView&, IndexPath path) = 0;
    virtual bool canMoveItem(CollectionView&, IndexPath) { return false; }
    // The item moved: the data source reorders its model.
    virtual void moveItem(CollectionView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual bool shouldSelectItem(CollectionView&, IndexPath) { return true; }
    virtual void didSelectItem(CollectionView&, IndexPath) {}
    virtual void didDeselectItem(CollectionView&, IndexPath) {}
};

class CollectionView : public ScrollView {
public:
    CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    CollectionViewLayout& collectionViewLayout() const { return *layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    WeakDelegate<CollectionViewDataSource>& dataSource() { return dataSource_; }
    void setDataSource(const std::shared_ptr<CollectionViewDataSource>& d);
    WeakDelegate<CollectionViewDelegate>& collectionDelegate() { return delegate_; }
    void setCollectionDelegate(const std::shared_ptr<CollectionViewDelegate>& d) { delegate_ = d; }

    void registerCell(const std::string& reuseIdentifier,
                      std::function<CollectionViewCellRef()> factory);
    // A waiting cell, else a registered one, else a plain cell; with the
    // frame the layout gives the item.
    CollectionViewCellRef dequeueReusableCell(const std::string& reuseIdentifier, IndexPath path);

    void reloadData();
    // Refused (false, and a reload) when the counts do not add up.
    bool insertItems(const std::vector<IndexPath>& paths);
    bool deleteItems(const std::vector<IndexPath>& paths);
    // The sections' items read again (their selection goes); inside a batch
    // their counts may change freely.
    bool reloadSections(const std::set<int>& sections);
    // The updates run with the changes they make (inserts, deletes, section
    // reloads) collected and checked once against the data source's counts
    // at the end; counts that do not add up refuse the batch (a reload, and
    // false to the completion). The completion runs after the batch's layout.
    void performBatchUpdates(const std::function<void()>& updates,
                             const std::function<void(bool finished)>& completion = {});
    enum class ScrollPosition { Top, CenteredVertically, Bottom };
    // Scrolls so that the item stands at the position, within the content.
    void scrollToItem(IndexPath path, ScrollPosition position, bool animated);

    int numberOfSections() const { return static_cast<int>(counts_.size()); }
    int numberOfItems(int section) const;
    CollectionViewCellRef cellForItem(IndexPath path) const;
    std::vector<CollectionViewCellRef> visibleCells() const;
    std::optional<IndexPath> indexPathForItemAt(Point contentPoint) const;

    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectItem(IndexPath path);
    void deselectItem(IndexPath path);
    std::vector<IndexPath> indexPathsForSelectedItems() const {
        return {selected_.begin(), selected_.end()};
    }
    // What a tap on the item does (delegate asked and told).
    void tapItem(IndexPath path);

    // Interactive movement; begin is refused when the data source will not
    // move the item.
    bool beginInteractiveMovement(IndexPath path);
    void updateInteractiveMovementTargetPosition(Point contentPoint);
    void endInteractiveMovement();
    void cancelInteractiveMovement();
    std::optional<IndexPath> movingItem() const { return moving_; }
    std::optional<IndexPath> movementTarget() const { return target_; }

    void layoutSubviews() override;
    void touchesBegan(const TouchList& touches, const Event* event) override;
    void touchesEnded(const TouchList& touches, const Event* event) override;
    void touchesCancelled(const TouchList& touches, const Event* event) override;

protected:
    void didScroll() override { layoutVisibleItems(); }

private:
    void readCounts();
    void layoutVisibleItems();
    void clearVisible();
    // Checks the counts against the expected changes (reloaded sections may
    // hold anything), then takes the selection and lays out; a refusal
    // reloads.
    bool applyUpdate(const std::map<int, int>& delta, const std::set<int>& reloaded,
                     const std::set<IndexPath>& selection);
    void applyMovingAttributes();

    std::shared_ptr<CollectionViewLayout> layout_;
    WeakDelegate<CollectionViewDataSource> dataSource_;
    WeakDelegate<CollectionViewDelegate> delegate_;
    std::map<std::string, std::function<CollectionViewCellRef()>> factories_;
    std::map<std::string, std::vector<CollectionViewCellRef>> reusable_;
    std::map<IndexPath, CollectionViewCellRef> visible_;
    std::vector<int> counts_;
    std::set<IndexPath> selected_;
    bool loaded_ = false;
    std::optional<IndexPath> moving_;
    std::optional<IndexPath> target_;
    Point movingCenter_;
    std::optional<IndexPath> pressed_;
    // The batch being collected: its count changes and reloaded sections.
    int batchDepth_ = 0;
    std::map<int, int> batchDelta_;
    std::set<int> batchReloaded_;
    std::vector<IndexPath> batchDeleted_;
    std::vector<IndexPath> batchInserted_;
};

}  // namespace host
