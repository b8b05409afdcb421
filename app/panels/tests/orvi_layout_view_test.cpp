// The grid of console values: cells built once, values read from the value
// source, taps told to the action delegate, cells sized to the view.
#include "app/panels/orvi_layout_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/panels/console_collection_view_cell.h"
#include "host/gesture/host_touch_dispatcher.h"
#include "host/gesture/host_touch_driver.h"
#include "host/runloop/host_clock.h"
#include "host/view/host_color.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// Each key's caption and unit, with the readings a test sets.
class MapSource final : public OrviLayoutValueSource {
public:
    // An unknown key gives a wholly empty value. A known key without a reading keeps its caption
    // and unit and leaves only the value text empty, which the cell shows as "--".
    OrviLayoutValue valueForKey(const std::string& key) const override {
        static const std::map<std::string, std::pair<std::string, std::string>> kCaptions{
            {"SOG", {"Speed", "kn"}},
            {"COG", {"Course", "\u00B0"}},
            {"DPT", {"Depth", "m"}},
            {"DST", {"Distance", "NM"}}};
        const auto caption = kCaptions.find(key);
        if (caption == kCaptions.end()) return {};
        const auto it = values.find(key);
        return {caption->second.first, it == values.end() ? "" : it->second,
                caption->second.second};
    }
    std::map<std::string, std::string> values;
};

// Both kinds of tap go into one list, as "identifier:key" or "identifier:container", so a test can
// check their order and that nothing else was told.
class RecordingActions final : public OrviLayoutActionDelegate {
public:
    void layoutViewDidSelectItem(OrviLayoutView& view, const OrviLayoutItem& item) override {
        taps.push_back(view.identifier() + ":" + item.key);
    }
    void layoutViewDidTouchContainerView(OrviLayoutView& view) override {
        taps.push_back(view.identifier() + ":container");
    }
    std::vector<std::string> taps;
};

// A kind of layout view that counts what it is asked.
class CountingLayoutView final : public OrviLayoutView {
public:
    using OrviLayoutView::OrviLayoutView;
    int registrations = 0;
    std::vector<std::string> prepared;

protected:
    // Counts, then passes on to the base class, so the grid under test behaves as the plain one
    // does.
    void registerCellClassWithCollectionView(host::CollectionView& view) override {
        ++registrations;
        OrviLayoutView::registerCellClassWithCollectionView(view);
    }
    host::CollectionViewCellRef prepareCollectionView(host::CollectionView& view,
                                                      host::IndexPath path,
                                                      const OrviLayoutItem& item) override {
        prepared.push_back(item.key);
        return OrviLayoutView::prepareCollectionView(view, path, item);
    }
};

// Sets only the key; size and looks stay at the item's defaults.
OrviLayoutItem Item(const std::string& key) {
    OrviLayoutItem item;
    item.key = key;
    return item;
}

// The tests address cells by position in this list: 0 is SOG, 1 COG, 2 DPT and 3 DST.
std::vector<OrviLayoutItem> FourItems() {
    return {Item("SOG"), Item("COG"), Item("DPT"), Item("DST")};
}

class OrviLayoutViewTest : public ::testing::Test {
protected:
    // DST gets no reading, which makes row 3 the "--" case. The view is left unprepared, so that
    // each test chooses when the grid is built.
    void SetUp() override {
        source->values = {{"SOG", "6.2"}, {"COG", "153"}, {"DPT", "12.4"}};
        view->setDelegate(source);
        view->setActionDelegate(actions);
        view->setLayoutItems(FourItems(), 2);
    }
    // Two passes are needed: the view's own layout sizes the cells, then the collection view's
    // layout puts them in place. The result is null when the row has no cell or one of another
    // class.
    std::shared_ptr<ConsoleCollectionViewCell> Cell(int row) {
        view->layoutIfNeeded();
        view->collectionView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ConsoleCollectionViewCell>(
            view->collectionView()->cellForItem({0, row}));
    }

    // The fixture holds the only lasting strong references to the source and the actions; the view
    // keeps weak ones. Resetting a member therefore ends that object's life as the view sees it.
    std::shared_ptr<MapSource> source = std::make_shared<MapSource>();
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();
    std::shared_ptr<CountingLayoutView> view =
        std::make_shared<CountingLayoutView>(host::Rect(0, 0, 200, 120), "TrackConsole");
};

TEST_F(OrviLayoutViewTest, PreparingBuildsTheGridOnceAndShowsTheValues) {
    EXPECT_FALSE(view->collectionView());
    view->prepareView();
    const auto collection = view->collectionView();
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->superview(), view.get());
    EXPECT_EQ(collection->numberOfItems(0), 4);
    // The second call finds the collection view built and only reloads, so the pointer stays the
    // same and the cell class is registered once.
    view->prepareView();
    EXPECT_EQ(view->collectionView(), collection);
    EXPECT_EQ(view->registrations, 1);

    struct Case {
        int row;
        const char* title;
        const char* value;
        const char* unit;
    };
    // The depth has no reading: "--", never an empty or stale value.
    const Case kCases[] = {{0, "Speed", "6.2", "kn"},
                           {1, "Course", "153", "\u00B0"},
                           {2, "Depth", "12.4", "m"},
                           {3, "Distance", "--", "NM"}};
    // Row 3, the distance, is the one without a reading: its caption and unit must still appear
    // beside the "--".
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.row);
        const auto cell = Cell(c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), OrviLayoutView::kPlainCellIdentifier);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->valueLabel()->text(), c.value);
        EXPECT_EQ(cell->unitLabel()->text(), c.unit);
    }
}

TEST_F(OrviLayoutViewTest, TwoColumnsOfEqualCellsFollowTheViewsSize) {
    view->prepareView();
    ASSERT_TRUE(Cell(3));
    // Four items in two columns make two rows, so each cell is 200 / 2 = 100 wide and 120 / 2 = 60
    // high; row 3 is the lower right one.
    EXPECT_EQ(Cell(0)->frame(), host::Rect(0, 0, 100, 60));
    EXPECT_EQ(Cell(3)->frame(), host::Rect(100, 60, 100, 60));
    view->setFrame(host::Rect(0, 0, 300, 90));
    view->invalidateLayout();
    // The same grid in 300 x 90 gives cells of 150 x 45.
    EXPECT_EQ(Cell(3)->frame(), host::Rect(150, 45, 150, 45));
    // Three items in two columns still take two rows.
    auto items = FourItems();
    items.pop_back();
    view->setLayoutItems(items, 2);
    EXPECT_EQ(view->collectionView()->numberOfItems(0), 3);
    // The rows are rounded up, (3 + 1) / 2 = 2, so the height stays 45 and the third item opens
    // the second row.
    EXPECT_EQ(Cell(2)->frame(), host::Rect(0, 45, 150, 45));
    // An item with a size of its own keeps it.
    items[0].size = {80, 30};
    view->setLayoutItems(items, 2);
    // Only the size is compared, since the item's own size replaces the equal share for that cell
    // alone.
    EXPECT_EQ(Cell(0)->frame().size, (host::Size{80, 30}));
}

TEST_F(OrviLayoutViewTest, ACellIsDrawnAsItsItemSays) {
    auto items = FourItems();
    items[1].backgroundColor = host::Color::rgba(0, 0, 1);
    items[1].borderColor = host::Color::rgba(1, 0, 0);
    items[1].borderWidth = 2;
    items[1].cornerRadius = 6;
    items[2].borderWidth = 3;  // no border colour: no border
    // The items are set before the grid exists, so this also covers drawing from stored items on
    // the first load.
    view->setLayoutItems(items, 2);
    view->prepareView();
    const auto drawn = Cell(1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->contentView().backgroundColor(), host::Color::rgba(0, 0, 1));
    EXPECT_EQ(drawn->contentView().layer().borderWidth(), 2);
    EXPECT_EQ(drawn->contentView().layer().cornerRadius(), 6);
    // The width of 3 was asked for without a colour, so the layer's border must stay at 0. Cell 0
    // sets nothing and so has a clear background.
    EXPECT_EQ(Cell(2)->contentView().layer().borderWidth(), 0);
    EXPECT_EQ(Cell(0)->contentView().backgroundColor(), host::Color::clearColor());
}

TEST_F(OrviLayoutViewTest, ReloadingReadsTheValuesAgain) {
    view->prepareView();
    EXPECT_EQ(Cell(3)->valueLabel()->text(), "--");
    source->values["DST"] = "4.7";
    source->values.erase("SOG");
    // The view does not watch its source: changed readings show only after a reload. One reading
    // is added and one taken away, so a text left over from the earlier load would be caught in
    // either cell.
    view->reloadContent();
    EXPECT_EQ(Cell(3)->valueLabel()->text(), "4.7");
    EXPECT_EQ(Cell(0)->valueLabel()->text(), "--");
    // Without a value source every value reads "--".
    source.reset();
    view->reloadContent();
    EXPECT_EQ(Cell(2)->valueLabel()->text(), "--");
}

TEST_F(OrviLayoutViewTest, ATapTellsTheActionDelegateWhileItLives) {
    view->prepareView();
    ASSERT_TRUE(Cell(1));
    view->collectionView()->tapItem({0, 1});
    EXPECT_EQ(actions->taps, (std::vector<std::string>{"TrackConsole:COG"}));
    // Source deselects the item before it tells the delegate, so no selection is left after the
    // tap.
    EXPECT_TRUE(view->collectionView()->indexPathsForSelectedItems().empty());
    actions.reset();
    // With the delegate gone the tap must simply do nothing; there is no list left to check, so
    // getting through the call is the test.
    view->collectionView()->tapItem({0, 2});
}

TEST_F(OrviLayoutViewTest, FingersOnAnItemSelectItAndBesideTheItemsTouchTheContainer) {
    host::ScopedVirtualClock clock;
    // Two items of their own size leave the rest of the view empty.
    OrviLayoutItem small = Item("SOG");
    // One cell of 100 x 60 in a 200 x 120 view leaves free space to its right and below.
    small.size = {100, 60};
    view->setLayoutItems({small}, 2);
    view->prepareView();
    // The parent is larger than the view, which gives the last tap a place outside the grid that
    // is still within the parent.
    auto window = std::make_shared<host::View>(host::Rect(0, 0, 300, 300));
    auto shown = std::static_pointer_cast<host::View>(view);
    window->addSubview(shown);
    window->layoutIfNeeded();
    view->collectionView()->layoutIfNeeded();
    host::TouchDispatcher dispatcher(*window);
    host::TouchDriver fingers(dispatcher);
    // This tap reaches the container recognizer as well, but its handler finds an item under the
    // finger and stays silent; a second entry in the list would show otherwise.
    fingers.tap({50, 30});
    host::TouchDriver::wait(1);
    // Inside the view but past the cell's 100 x 60, so it counts as the container.
    fingers.tap({150, 90});
    host::TouchDriver::wait(1);
    // Outside the view nothing is told.
    fingers.tap({250, 250});
    host::TouchDriver::wait(1);
    EXPECT_EQ(actions->taps,
              (std::vector<std::string>{"TrackConsole:SOG", "TrackConsole:container"}));
    // The view belongs to the fixture and outlives this local parent, so it is taken out before
    // the parent goes.
    shown->removeFromSuperview();
}

TEST_F(OrviLayoutViewTest, TheCollectionOutlivingItsViewAnswersNothing) {
    view->prepareView();
    const auto collection = view->collectionView();
    // The fixture held the only strong reference, so this runs the destructor, which makes the
    // source forget its owner. The collection view lives on through the local pointer, and its
    // reload must find no items instead of reaching into the destroyed view.
    view.reset();
    collection->reloadData();
    EXPECT_EQ(collection->numberOfItems(0), 0);
}

}  // namespace
}  // namespace brisel
