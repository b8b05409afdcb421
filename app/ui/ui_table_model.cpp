/*
 * Answers a table's questions about counts, heights and positions from a tree of table, section
 * and cell models, and opens or closes a collapsible section when one of its rows is selected. A
 * question goes from the table to the section and on to the cell; virtual calls at the section let
 * a collapsed one count and measure its head alone. A missing row or section gives null, zero,
 * false or no path instead of an error. Locks are taken downwards, table, section, then cell, and
 * calls out to the builder or the table view are made with the table's lock released.
 */
#include "app/ui/ui_table_model.h"

#include <algorithm>
#include <utility>

#include "host/ui/host_table_view.h"

namespace brisel {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The sign is tested before the cast, since a negative index turned into size_t becomes a huge
// number. With 3 items, 0 to 2 pass, while -1, 3 and kNotFound fail.
bool InRange(std::int64_t index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Of the kinds a value can hold, an object handle alone can be missing; an empty string, a zero or
// a false still counts as data and is stored.
bool IsMissing(const host::UserInfoValue& value) {
    const auto* handle = std::get_if<host::ObjectHandle>(&value);
    return handle && handle->empty();
}

}  // namespace

// Data holders.

std::optional<host::UserInfoValue> UIDataHolder::getDataForKey(std::string_view key) const {
    // The value is copied out while the lock is held, because the pointer from find leads into
    // data_, which a later set or remove may change.
    Lock lock(mutex_);
    const host::UserInfoValue* value = data_.find(key);
    if (!value) return std::nullopt;
    return *value;
}

void UIDataHolder::setData(const host::UserInfoValue& value, std::string_view key) {
    // Returning here leaves an earlier value under the same key as it was, so passing an empty
    // handle does not erase it.
    if (key.empty() || IsMissing(value)) return;
    Lock lock(mutex_);
    data_.set(std::string(key), value);
}

void UIDataHolder::removeDataForKey(std::string_view key) {
    Lock lock(mutex_);
    data_.remove(key);
}

std::string UICellAccessoryModel::type() const {
    Lock lock(mutex_);
    return type_;
}
void UICellAccessoryModel::setType(std::string type) {
    Lock lock(mutex_);
    type_ = std::move(type);
}

// Makes a getter that returns a copy under the lock and a setter that moves its by-value argument
// into the member. The lock covers one field at a time, so two getters in a row may see the state
// before and after another thread's change. A type with a comma in it would be split into two
// macro arguments.
#define BRISEL_CELL_FIELD(Type, getter, setter, member) \
    Type UICellModel::getter() const {                  \
        Lock lock(mutex_);                              \
        return member;                                  \
    }                                                   \
    void UICellModel::setter(Type value) {              \
        Lock lock(mutex_);                              \
        member = std::move(value);                      \
    }
BRISEL_CELL_FIELD(std::string, type, setType, type_)
BRISEL_CELL_FIELD(std::string, identifier, setIdentifier, identifier_)
BRISEL_CELL_FIELD(std::shared_ptr<UICellAccessoryModel>, accessoryModel, setAccessoryModel,
                  accessory_)
BRISEL_CELL_FIELD(double, height, setHeight, height_)
BRISEL_CELL_FIELD(bool, selectionAllowed, setSelectionAllowed, selectionAllowed_)
BRISEL_CELL_FIELD(bool, highlightAllowed, setHighlightAllowed, highlightAllowed_)
BRISEL_CELL_FIELD(bool, isContainerMainCell, setIsContainerMainCell, containerMainCell_)
BRISEL_CELL_FIELD(bool, isContainerCollapsed, setIsContainerCollapsed, containerCollapsed_)
#undef BRISEL_CELL_FIELD

// Sections.

void UITableSectionModel::addCell(std::shared_ptr<UICellModel> cell) {
    // Nulls are kept out here so that height() can use the stored cells without testing them. The
    // same cell may be added twice; indexForCell then reports its first place.
    if (!cell) return;
    Lock lock(mutex_);
    cells_.push_back(std::move(cell));
}

void UITableSectionModel::removeCellAtIndex(std::int64_t index) {
    Lock lock(mutex_);
    // An index out of range changes nothing. After a removal the later cells move up by one, so
    // indexes kept by a caller are stale.
    if (InRange(index, cells_.size())) cells_.erase(cells_.begin() + index);
}

// Looks at the stored cells, not the shown ones: a collapsed section still hands out its hidden
// rows here.
std::shared_ptr<UICellModel> UITableSectionModel::cellAtIndex(std::int64_t index) const {
    Lock lock(mutex_);
    return InRange(index, cells_.size()) ? cells_[static_cast<std::size_t>(index)] : nullptr;
}

std::shared_ptr<UICellModel> UITableSectionModel::getLastCell() const {
    Lock lock(mutex_);
    return cells_.empty() ? nullptr : cells_.back();
}

// The stored count, kept apart from the virtual numberOfCells so that the collapsible kind can ask
// for it and then decide how many rows show.
std::int64_t UITableSectionModel::CellCount() const {
    Lock lock(mutex_);
    return static_cast<std::int64_t>(cells_.size());
}

std::int64_t UITableSectionModel::numberOfCells() const { return CellCount(); }

// The shared pointer keeps the cell alive after cellAtIndex lets the section's lock go, so its
// height can be read even if the cell is removed meanwhile.
double UITableSectionModel::heightForCellAtIndex(std::int64_t index) const {
    const std::shared_ptr<UICellModel> cell = cellAtIndex(index);
    return cell ? cell->height() : 0;
}

double UITableSectionModel::HeadersHeight() const {
    Lock lock(mutex_);
    double total = 0;
    // The flags decide, not the numbers: a height set while its flag is off is kept but adds
    // nothing.
    if (hasFooter_) total += heightForFooter_;
    if (hasHeader_) total += heightForHeader_;
    return total;
}

double UITableSectionModel::height() const {
    Lock lock(mutex_);
    // HeadersHeight locks the same mutex again, which works because it is recursive. A 30 point
    // header and two 44 point cells give 30 + 44 + 44 = 118.
    double total = HeadersHeight();
    for (const auto& cell : cells_) total += cell->height();
    return total;
}

std::int64_t UITableSectionModel::indexForCell(const std::shared_ptr<UICellModel>& cell) const {
    Lock lock(mutex_);
    // Compares pointers, so two cells with equal content are different cells. A null cell is
    // turned into kNotFound below.
    const auto it = std::find(cells_.begin(), cells_.end(), cell);
    if (!cell || it == cells_.end()) return kNotFound;
    return it - cells_.begin();
}

// Resets the contents, the header and footer settings and the identifier. It is not virtual and
// does not touch the collapsed flag of a collapsible section.
void UITableSectionModel::clear() {
    Lock lock(mutex_);
    cells_.clear();
    hasHeader_ = false;
    hasFooter_ = false;
    heightForHeader_ = 0;
    heightForFooter_ = 0;
    identifier_.clear();
}

#define BRISEL_SECTION_FIELD(Type, getter, setter, member) \
    Type UITableSectionModel::getter() const {             \
        Lock lock(mutex_);                                 \
        return member;                                     \
    }                                                      \
    void UITableSectionModel::setter(Type value) {         \
        Lock lock(mutex_);                                 \
        member = std::move(value);                         \
    }
BRISEL_SECTION_FIELD(bool, hasHeader, setHasHeader, hasHeader_)
BRISEL_SECTION_FIELD(bool, hasFooter, setHasFooter, hasFooter_)
BRISEL_SECTION_FIELD(double, heightForHeader, setHeightForHeader, heightForHeader_)
BRISEL_SECTION_FIELD(double, heightForFooter, setHeightForFooter, heightForFooter_)
BRISEL_SECTION_FIELD(std::string, identifier, setIdentifier, identifier_)
#undef BRISEL_SECTION_FIELD

void UITableCollapsibleSectionModel::removeCellAtIndex(std::int64_t index) {
    Lock lock(mutex_);
    // Content rows have no place without their head, so removing the head empties the list; the
    // header, footer and collapsed flag stay.
    if (index == 0) {
        cells_.clear();
        return;
    }
    UITableSectionModel::removeCellAtIndex(index);
}

std::int64_t UITableCollapsibleSectionModel::numberOfCells() const {
    Lock lock(mutex_);
    const std::int64_t count = CellCount();
    // With a head and 4 content rows this is 5 when open and 1 when collapsed. The count test
    // keeps an empty collapsed section at 0, so no row is promised that has no cell.
    return collapsed_ && count > 0 ? 1 : count;
}

double UITableCollapsibleSectionModel::height() const {
    Lock lock(mutex_);
    if (!collapsed_) return UITableSectionModel::height();
    // An empty section adds 0 here, since heightForCellAtIndex gives 0 for a missing head.
    return HeadersHeight() + heightForCellAtIndex(0);
}

std::int64_t UITableCollapsibleSectionModel::indexForCell(
    const std::shared_ptr<UICellModel>& cell) const {
    Lock lock(mutex_);
    const std::int64_t index = UITableSectionModel::indexForCell(cell);
    // While collapsed, only index 0 survives: a hidden cell found at 3 becomes kNotFound, so
    // UITableModel::refresh finds no path for it and leaves the table alone.
    return collapsed_ && index != 0 ? kNotFound : index;
}

bool UITableCollapsibleSectionModel::collapsed() const {
    Lock lock(mutex_);
    return collapsed_;
}

void UITableCollapsibleSectionModel::setCollapsed(bool collapsed) {
    Lock lock(mutex_);
    collapsed_ = collapsed;
}

// The table.

void UITableModel::addSection(std::shared_ptr<UITableSectionModel> section) {
    // As with cells, null sections are refused so that the loops over sections_ need no test.
    if (!section) return;
    Lock lock(mutex_);
    sections_.push_back(std::move(section));
}

void UITableModel::removeSectionAtIndex(std::int64_t index) {
    Lock lock(mutex_);
    if (InRange(index, sections_.size())) sections_.erase(sections_.begin() + index);
}

std::shared_ptr<UITableSectionModel> UITableModel::sectionAtIndex(std::int64_t index) const {
    Lock lock(mutex_);
    return InRange(index, sections_.size()) ? sections_[static_cast<std::size_t>(index)] : nullptr;
}

std::int64_t UITableModel::numberOfSections() const {
    Lock lock(mutex_);
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t UITableModel::numberOfCellsInSection(std::int64_t section) const {
    Lock lock(mutex_);
    const auto s = sectionAtIndex(section);
    // A virtual call, so a collapsed section reports its head alone and the count agrees with the
    // rows shown.
    return s ? s->numberOfCells() : 0;
}

std::shared_ptr<UICellModel> UITableModel::cellAtIndexPath(host::IndexPath path) const {
    Lock lock(mutex_);
    const auto s = sectionAtIndex(path.section);
    return s ? s->cellAtIndex(path.row) : nullptr;
}

std::shared_ptr<UITableSectionModel> UITableModel::getLastSection() const {
    Lock lock(mutex_);
    return sections_.empty() ? nullptr : sections_.back();
}

std::shared_ptr<UICellModel> UITableModel::getLastCell() const {
    Lock lock(mutex_);
    const auto s = getLastSection();
    return s ? s->getLastCell() : nullptr;
}

double UITableModel::heightForCellAtIndexPath(host::IndexPath path) const {
    const auto cell = cellAtIndexPath(path);
    return cell ? cell->height() : 0;
}

// The flag is tested as well as the section, so a stored height counts for nothing until the
// header is switched on.
double UITableModel::heightForHeaderInSection(std::int64_t section) const {
    const auto s = sectionAtIndex(section);
    return s && s->hasHeader() ? s->heightForHeader() : 0;
}

double UITableModel::heightForFooterInSection(std::int64_t section) const {
    const auto s = sectionAtIndex(section);
    return s && s->hasFooter() ? s->heightForFooter() : 0;
}

std::optional<host::IndexPath> UITableModel::indexPathForCell(
    const std::shared_ptr<UICellModel>& cell) const {
    Lock lock(mutex_);
    // A section that hides the cell answers kNotFound like one that lacks it, and the search goes
    // on to the next. A cell placed in two sections gives the path of the first that shows it.
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const std::int64_t row = sections_[s]->indexForCell(cell);
        if (row != kNotFound) return host::IndexPath{static_cast<int>(s), static_cast<int>(row)};
    }
    return std::nullopt;
}

bool UITableModel::highlightAllowedForCellAtIndexPath(host::IndexPath path) const {
    // No cell means no permission, so a stale path is neither highlighted nor, below, selectable.
    const auto cell = cellAtIndexPath(path);
    return cell && cell->highlightAllowed();
}

bool UITableModel::selectionAllowedForCellAtIndexPath(host::IndexPath path) const {
    const auto cell = cellAtIndexPath(path);
    return cell && cell->selectionAllowed();
}

double UITableModel::height() const {
    Lock lock(mutex_);
    double total = 0;
    for (const auto& section : sections_) total += section->height();
    return total;
}

void UITableModel::tableViewDidSelectCellAtIndexPath(host::TableView& tableView,
                                                     host::IndexPath path) {
    // Not under this model's lock: the table view asks its data source, the
    // builder, for the changed rows, and the builder locks itself before it
    // asks this model (see reloadData).
    const auto collapsible =
        std::dynamic_pointer_cast<UITableCollapsibleSectionModel>(sectionAtIndex(path.section));
    if (!collapsible) return;
    std::vector<host::IndexPath> rows;
    if (collapsible->collapsed()) {
        // The flag changes before the rows are counted and inserted: numberOfCells must give the
        // full count, and the table view must find the new rows when it asks. A head with 3
        // content rows gives n = 4 and inserts rows 1, 2 and 3; row 0 is already shown.
        collapsible->setCollapsed(false);
        const std::int64_t n = collapsible->numberOfCells();
        for (std::int64_t row = 1; row < n; ++row)
            rows.push_back({path.section, static_cast<int>(row)});
        if (!rows.empty()) tableView.insertRows(rows, host::TableView::RowAnimation::Top);
    } else {
        // Counted before the flag changes, because afterwards numberOfCells would be 1 and no row
        // would be listed for deletion. The flag is then set ahead of deleteRows so that the model
        // already has the smaller count.
        const std::int64_t n = collapsible->numberOfCells();
        for (std::int64_t row = 1; row < n; ++row)
            rows.push_back({path.section, static_cast<int>(row)});
        collapsible->setCollapsed(true);
        if (!rows.empty()) tableView.deleteRows(rows, host::TableView::RowAnimation::Top);
    }
    // height() is read after the toggle and so measures the new content. With a 480 point frame,
    // 500 points of content scroll and exactly 480 do not; a false scrollEnabledIfNeeded turns
    // scrolling off at any height.
    tableView.setScrollEnabled(scrollEnabledIfNeeded() && height() > tableView.frame().size.height);
    const auto head = collapsible->cellAtIndex(0);
    if (head && head->isContainerMainCell())
        head->setIsContainerCollapsed(collapsible->collapsed());
}

void UITableModel::clear() {
    Lock lock(mutex_);
    // Sections are emptied before they are dropped, so anyone still holding one sees no cells. The
    // link to the builder stays.
    for (const auto& section : sections_) section->clear();
    sections_.clear();
}

std::shared_ptr<UITableModelBuilder> UITableModel::builder() const {
    Lock lock(mutex_);
    // Null once the builder is gone; otherwise the returned pointer keeps it alive for the length
    // of the caller's call.
    return builder_.lock();
}

// The builder is called after this model's lock is let go: the builder locks
// itself first and then asks this model for every answer, so calling it
// under the model's lock would take the two locks in the opposite order.
void UITableModel::reloadData() {
    if (const auto linked = builder()) linked->reloadData();
}

void UITableModel::refresh(const std::shared_ptr<UICellModel>& cell) {
    // The table's lock is held for the search alone and released before the builder is called, in
    // the same order as reloadData.
    const std::optional<host::IndexPath> path = indexPathForCell(cell);
    if (!path) return;
    if (const auto linked = builder()) linked->refreshCellAtIndexPath(*path, cell);
}

void UITableModel::setTableBuider(std::weak_ptr<UITableModelBuilder> builder) {
    Lock lock(mutex_);
    builder_ = std::move(builder);
}

std::string UITableModel::type() const {
    Lock lock(mutex_);
    return type_;
}
void UITableModel::setType(std::string type) {
    Lock lock(mutex_);
    type_ = std::move(type);
}
// A permission, not the table view's present state: the selection code combines it with the
// content height.
bool UITableModel::scrollEnabledIfNeeded() const {
    Lock lock(mutex_);
    return scrollEnabledIfNeeded_;
}
void UITableModel::setScrollEnabledIfNeeded(bool enabled) {
    Lock lock(mutex_);
    scrollEnabledIfNeeded_ = enabled;
}
std::int64_t UITableModel::separatorStyle() const {
    Lock lock(mutex_);
    return separatorStyle_;
}
void UITableModel::setSeparatorStyle(std::int64_t style) {
    Lock lock(mutex_);
    separatorStyle_ = style;
}

}  // namespace brisel
