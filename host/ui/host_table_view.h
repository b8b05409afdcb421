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

// A table: rows in sections, asked from a data source, shown as cells that
// are made for the visible rows only and reused by identifier when they
// scroll away. Rows are inserted, deleted and reloaded against the data
// source's new counts (an update whose counts do not add up is refused and
// the table reloads); a tap selects a row through the delegate.

namespace host {

class Label;
class ImageView;
class TableView;

class TableViewCell : public View {
public:
    enum class Style { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
    enum class Accessory {
        None = 0,
        DisclosureIndicator = 1,
        DetailDisclosureButton = 2,
        Checkmark = 3,
        DetailButton = 4
    };
    enum class SelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

    TableViewCell(Style style, std::string reuseIdentifier);

    Style style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View& contentView() const { return *contentView_; }
    Label& textLabel() const { return *textLabel_; }
    // Null for the default style.
    Label* detailTextLabel() const { return detailTextLabel_.get(); }
    ImageView& imageView() const { return *imageView_; }
    Accessory accessoryType = Accessory::None;
    std::shared_ptr<View> accessoryView;
    SelectionStyle selectionStyle = SelectionStyle::Default;
    // The line along the bottom (none: no line); the table sets it from its
    // separator style and colour.
    std::optional<Color> separatorColor = Color::white(0.78);
    // Shown behind the content while the cell is selected or highlighted
    // (instead of the plain grey); none: the grey.
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackground_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    // Called before a reused cell is handed out again.
    virtual void prepareForReuse();
    // The height the cell needs at a width: its labels' heights on as many
    // lines as they allow, with the platform's 11-point margins above and
    // below, at least 44.
    virtual double automaticHeight(double width) const;

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    void showSelectedBackground();

    Style style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> selectedBackground_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using TableViewCellRef = std::shared_ptr<TableViewCell>;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual TableViewCellRef cellForRow(TableView&, IndexPath path) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual bool canEditRow(TableView&, IndexPath) { return true; }
    // The user deleted a row (swipe to delete): the data source removes it
    // and calls deleteRows.
    virtual void commitDelete(TableView&, IndexPath) {}
};

// A row height that the row's cell decides: the height its labels need
// (TableViewCell::automaticHeight).
inline constexpr double kTableViewAutomaticDimension = -2;

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // -1: the table's row height; kTableViewAutomaticDimension: the cell's.
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
    // Below 0: the table's section footer height.
    virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
    // The detail button of the row's cell was tapped.
    virtual void accessoryButtonTapped(TableView&, IndexPath) {}
    // The row to select instead (or none to refuse).
    virtual std::optional<IndexPath> willSelectRow(TableView&, IndexPath path) { return path; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
};

class TableView : public ScrollView {
public:
    enum class Style { Plain = 0, Grouped = 1 };
    enum class ScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
    // How inserted, deleted and reloaded rows come and go; recorded, the rows
    // change at once.
    enum class RowAnimation {
        Fade = 0,
        Right = 1,
        Left = 2,
        Top = 3,
        Bottom = 4,
        None = 5,
        Middle = 6,
        Automatic = 100
    };
    enum class SeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };

    explicit TableView(const Rect& frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    WeakDelegate<TableViewDataSource>& dataSource() { return dataSource_; }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& d);
    WeakDelegate<TableViewDelegate>& tableDelegate() { return delegate_; }
    void setTableDelegate(const std::shared_ptr<TableViewDelegate>& d);

    double rowHeight = 44;  // or kTableViewAutomaticDimension
    // Asked of rows of automatic height before their cells exist; 0: none.
    double estimatedRowHeight = 0;
    double sectionHeaderHeight = 28;
    double sectionFooterHeight = 0;
    // The line along the bottom of every row, in the colour; none without.
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    Color separatorColor = Color::white(0.78);
    std::shared_ptr<View> tableHeaderView;
    std::shared_ptr<View> tableFooterView;
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;

    // Cells for an identifier are made by the factory when none waits for reuse.
    void registerCell(const std::string& reuseIdentifier,
                      std::function<TableViewCellRef()> factory);
    // A waiting cell (prepared for reuse), else a registered one; null when
    // neither exists.
    TableViewCellRef dequeueReusableCell(const std::string& reuseIdentifier);
    // Like the above, but a default-style cell when nothing is registered.
    TableViewCellRef dequeueReusableCell(const std::string& reuseIdentifier, IndexPath path);

    // Asks the data source for everything again; the selection is cleared.
    void reloadData();
    // Each refused (false, and the table reloads) when the data source's new
    // counts do not equal the old ones plus the change.
    bool insertRows(const std::vector<IndexPath>& paths);
    bool deleteRows(const std::vector<IndexPath>& paths);
    // The same with the animation recorded (lastRowAnimation).
    bool insertRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    bool deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    std::optional<RowAnimation> lastRowAnimation() const { return lastAnimation_; }
    bool insertSections(const std::vector<int>& sections);
    bool deleteSections(const std::vector<int>& sections);
    // Asks for the cells of these rows again; false for rows that do not exist.
    bool reloadRows(const std::vector<IndexPath>& paths);
    // Several changes checked together at endUpdates.
    void beginUpdates();
    bool endUpdates();

    int numberOfSections() const { return static_cast<int>(rowCounts_.size()); }
    int numberOfRows(int section) const;
    bool isValid(IndexPath path) const;

    // Geometry in content coordinates.
    Rect rectForRow(IndexPath path) const;
    Rect rectForHeader(int section) const;
    Rect rectForFooter(int section) const;
    std::optional<IndexPath> indexPathForRowAt(Point contentPoint) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell shown for a visible row; null otherwise.
    TableViewCellRef cellForRow(IndexPath path) const;
    std::vector<TableViewCellRef> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    void scrollToRow(IndexPath path, ScrollPosition position, bool animated);

    // Code selection: no delegate calls.
    void selectRow(std::optional<IndexPath> path, bool animated, ScrollPosition position);
    void deselectRow(IndexPath path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // What a tap on the row does: asks willSelect, selects, tells didSelect
    // (and didDeselect for a row the single selection gives up).
    void tapRow(IndexPath path);
    // A tap on the detail button of a visible row's cell (detail button or
    // detail disclosure): the delegate hears it; false when the row has none.
    bool tapAccessoryButton(IndexPath path);

    // Header labels are shown for sections with a title.
    void layoutSubviews() override;
    void touchesBegan(const TouchList& touches, const Event* event) override;
    void touchesEnded(const TouchList& touches, const Event* event) override;
    void touchesCancelled(const TouchList& touches, const Event* event) override;

    // Cells waiting for reuse, for tests.
    std::size_t reusableCellCount() const;

protected:
    void didScroll() override { layoutVisibleRows(); }

private:
    struct Pending {
        int insertedRows = 0;
        int deletedRows = 0;
    };
    void readCounts();
    double AutomaticRowHeight(IndexPath path);
    void computeGeometry();
    void layoutVisibleRows();
    void rebuildHeaders();
    void recycle(IndexPath path);
    void clearVisible();
    bool applyUpdate(const std::map<int, int>& rowDelta, int sectionDelta,
                     const std::vector<IndexPath>& moved, bool inserting,
                     const std::vector<int>& sectionsChanged);
    void shiftSelection(const std::vector<IndexPath>& paths, bool inserting);

    Style style_;
    WeakDelegate<TableViewDataSource> dataSource_;
    WeakDelegate<TableViewDelegate> delegate_;
    std::map<std::string, std::function<TableViewCellRef()>> factories_;
    std::map<std::string, std::vector<TableViewCellRef>> reusable_;
    std::map<IndexPath, TableViewCellRef> visible_;
    std::vector<std::shared_ptr<Label>> headers_;
    std::vector<int> rowCounts_;
    std::vector<double> sectionTops_;
    std::vector<std::vector<double>> rowTops_;
    std::vector<std::vector<double>> rowHeights_;
    std::vector<double> headerHeights_;
    std::vector<double> footerHeights_;
    std::optional<RowAnimation> lastAnimation_;
    std::set<IndexPath> selected_;
    bool loaded_ = false;
    int updateDepth_ = 0;
    std::map<int, int> pendingRowDelta_;
    int pendingSectionDelta_ = 0;
    std::optional<IndexPath> pressed_;
};

}  // namespace host
