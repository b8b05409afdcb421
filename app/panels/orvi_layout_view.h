#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/orvi_small_views.h"
#include "host/foundation/host_weak_delegate.h"
#include "host/gesture/host_gesture_recognizer.h"
#include "host/ui/host_collection_view.h"
#include "host/view/host_view.h"

// A grid of value items (a console's speed, heading, depth ...): each
// layout item names the key its value is read under and how its cell is
// drawn. The layout view builds its collection view when prepared; the kinds
// of view that show items their own way (the console balloon) register their
// cell class and prepare each cell themselves. Main thread.
namespace brisel {

// What a cell shows for its key: the caption, the value text (empty while
// there is no reading) and its unit.
struct OrviLayoutValue {
    std::string title;
    std::string value;
    std::string unit;
};

class OrviLayoutView;

// Where the grid's values come from (the console's value source).
class OrviLayoutValueSource {
public:
    virtual ~OrviLayoutValueSource() = default;
    virtual OrviLayoutValue valueForKey(const std::string& key) const = 0;
};

// Told when the user taps an item of the grid.
class OrviLayoutActionDelegate {
public:
    virtual ~OrviLayoutActionDelegate() = default;
    virtual void layoutViewDidSelectItem(OrviLayoutView& view, const OrviLayoutItem& item) = 0;
    // A tap on the view outside its items (a balloon's container).
    virtual void layoutViewDidTouchContainerView(OrviLayoutView& /*view*/) {}
};

class OrviLayoutView : public host::View {
public:
    // The reuse identifier of the plain cell a layout view shows its items in.
    static constexpr const char* kPlainCellIdentifier = "OrviLayoutCell";

    OrviLayoutView(const host::Rect& frame, std::string identifier);
    ~OrviLayoutView() override;

    const std::string& identifier() const { return identifier_; }

    // The items, row by row, `columns` to a row (at least 1); an item without
    // a size of its own gets an equal share of the view.
    void setLayoutItems(std::vector<OrviLayoutItem> items, int columns);
    const std::vector<OrviLayoutItem>& layoutItems() const { return items_; }
    int columns() const { return columns_; }

    void setDelegate(const std::shared_ptr<OrviLayoutValueSource>& source) { source_ = source; }
    void setActionDelegate(const std::shared_ptr<OrviLayoutActionDelegate>& delegate) {
        actionDelegate_ = delegate;
    }

    // The part of the view the grid fills, in the view's own coordinates:
    // the whole view unless set. A balloon that covers the screen to catch
    // the touches beside it shows its grid on a plate this size; the frame
    // is kept inside the view (and shrunk to it when larger).
    void setContentFrame(const host::Rect& frame);
    host::Rect contentFrame() const;

    // Builds the collection view over the content frame (once; again it only
    // reloads): the cell class registered, the items laid out in equal cells,
    // a tap outside them told to the action delegate.
    void prepareView();
    // Shows every value again as the value source gives it now.
    void reloadContent();
    // Sizes the cells to the view's bounds again (after the view changed size).
    void invalidateLayout();

    // None before prepareView.
    const std::shared_ptr<host::CollectionView>& collectionView() const { return collection_; }

    void layoutSubviews() override;

protected:
    // The value source's answer for the key; nothing without a source.
    OrviLayoutValue valueForKey(const std::string& key) const;
    // The cell class the items are shown in; the plain layout view registers
    // a cell with a caption and a value under kPlainCellIdentifier.
    virtual void registerCellClassWithCollectionView(host::CollectionView& collectionView);
    // The prepared cell of the item at the index path.
    virtual host::CollectionViewCellRef prepareCollectionView(host::CollectionView& collectionView,
                                                              host::IndexPath path,
                                                              const OrviLayoutItem& item);
    // Called once the collection view is built, before its first load (the
    // balloon paints its plate on it); nothing by default.
    virtual void didBuildCollectionView(host::CollectionView& /*collectionView*/) {}

private:
    class Source;
    void sizeCells();

    std::string identifier_;
    std::vector<OrviLayoutItem> items_;
    int columns_ = 1;
    std::optional<host::Rect> contentFrame_;
    host::WeakDelegate<OrviLayoutValueSource> source_;
    host::WeakDelegate<OrviLayoutActionDelegate> actionDelegate_;
    std::shared_ptr<host::CollectionViewFlowLayout> layout_;
    std::shared_ptr<host::CollectionView> collection_;
    std::shared_ptr<Source> dataSource_;
    std::shared_ptr<host::GestureRecognizer> containerTap_;
};

}  // namespace brisel
