#include "host/ui/host_table_view.h"

#include <algorithm>

#include "host/gesture/host_touch.h"
#include "host/graphics/host_graphics_context.h"
#include "host/graphics/host_path.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace host {

// ---- TableViewCell ------------------------------------------------------------------------------

TableViewCell::TableViewCell(Style style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})),
      textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    setBackgroundColor(Color::whiteColor());
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    if (style != Style::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        if (style == Style::Subtitle) {
            detailTextLabel_->setFont(Font::systemFont(12));
        } else {
            detailTextLabel_->setTextColor(Color::grayColor());
        }
        contentView_->addSubview(detailTextLabel_);
    }
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    showSelectedBackground();
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    showSelectedBackground();
    setNeedsDisplay();
}

double TableViewCell::automaticHeight(double width) const {
    const double textWidth = std::max(0.0, width - 30);
    double height = 0;
    for (const Label* label : {textLabel_.get(), detailTextLabel_.get()}) {
        if (label == nullptr || label->isHidden()) continue;
        const bool hasText =
            label->attributedText() ? !label->attributedText()->empty() : !label->text().empty();
        if (hasText) height += label->sizeThatFits({textWidth, 0}).height;
    }
    return std::max(44.0, height + 22);
}

void TableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    showSelectedBackground();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackground_ && selectedBackground_->superview() == this) {
        selectedBackground_->removeFromSuperview();
    }
    selectedBackground_ = std::move(view);
    showSelectedBackground();
}

void TableViewCell::showSelectedBackground() {
    if (!selectedBackground_) return;
    const bool shown = (selected_ || highlighted_) && selectionStyle != SelectionStyle::None;
    if (!shown) {
        if (selectedBackground_->superview() == this) selectedBackground_->removeFromSuperview();
        return;
    }
    selectedBackground_->setFrame(bounds());
    if (selectedBackground_->superview() != this) insertSubview(selectedBackground_, 0);
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    if (selectedBackground_ && selectedBackground_->superview() == this) {
        selectedBackground_->setFrame(b);
    }
    const bool hasAccessory = accessoryView != nullptr || accessoryType != Accessory::None;
    const double accessoryWidth = hasAccessory ? 30 : 0;
    contentView_->setFrame({0, 0, b.width() - accessoryWidth, b.height()});
    if (accessoryView) {
        if (accessoryView->superview() != this) {
            addSubview(accessoryView);
        }
        const Size s = accessoryView->frame().size;
        accessoryView->setFrame(
            {b.maxX() - 15 - s.width, b.midY() - s.height / 2, s.width, s.height});
    }
    const Rect c = contentView_->bounds();
    double x = 16;
    if (ImageRef img = imageView_->image()) {
        const Size s = img->size();
        imageView_->setFrame({x, c.midY() - s.height / 2, s.width, s.height});
        x += s.width + 15;
    }
    const double width = std::max(0.0, c.width() - x - 16);
    const Size t = textLabel_->sizeThatFits({});
    if (style_ == Style::Subtitle && detailTextLabel_) {
        const Size d = detailTextLabel_->sizeThatFits({});
        const double top = c.midY() - (t.height + d.height) / 2;
        textLabel_->setFrame({x, top, width, t.height});
        detailTextLabel_->setFrame({x, top + t.height, width, d.height});
    } else if (detailTextLabel_) {
        const Size d = detailTextLabel_->sizeThatFits({});
        const double dw = std::min(d.width, width / 2);
        textLabel_->setFrame({x, c.midY() - t.height / 2, width - dw - 8, t.height});
        detailTextLabel_->setFrame({c.maxX() - 16 - dw, c.midY() - d.height / 2, dw, d.height});
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
    } else {
        textLabel_->setFrame({x, c.midY() - t.height / 2, width, t.height});
    }
}

void TableViewCell::draw(GraphicsContext& c, const Rect&) {
    const Rect b = bounds();
    if ((selected_ || highlighted_) && selectionStyle != SelectionStyle::None &&
        !selectedBackground_) {
        c.setFillColor(Color::white(0.85));
        c.fillRect(b);
    }
    // The separator along the bottom, indented like the text.
    if (separatorColor) {
        c.setFillColor(*separatorColor);
        c.fillRect({16, b.maxY() - 0.5, b.width() - 16, 0.5});
    }
    if (!accessoryView && accessoryType != Accessory::None) {
        c.setStrokeColor(accessoryType == Accessory::Checkmark ? tintColor() : Color::white(0.7));
        c.setLineWidth(2);
        Path mark;
        if (accessoryType == Accessory::Checkmark) {
            mark.moveTo({b.maxX() - 30, b.midY()});
            mark.lineTo({b.maxX() - 25, b.midY() + 5});
            mark.lineTo({b.maxX() - 16, b.midY() - 6});
        } else {
            mark.moveTo({b.maxX() - 24, b.midY() - 6});
            mark.lineTo({b.maxX() - 18, b.midY()});
            mark.lineTo({b.maxX() - 24, b.midY() + 6});
        }
        c.strokePath(mark);
    }
}

// ---- TableView: set-up and reuse
// ----------------------------------------------------------------------

TableView::TableView(const Rect& frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? Color::white(0.95) : Color::whiteColor());
    alwaysBounceVertical = true;
}

TableView::~TableView() = default;

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& d) {
    dataSource_ = d;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableDelegate(const std::shared_ptr<TableViewDelegate>& d) {
    delegate_ = d;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::registerCell(const std::string& id, std::function<TableViewCellRef()> factory) {
    factories_[id] = std::move(factory);
}

TableViewCellRef TableView::dequeueReusableCell(const std::string& id) {
    auto& pool = reusable_[id];
    if (!pool.empty()) {
        TableViewCellRef cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    if (auto it = factories_.find(id); it != factories_.end() && it->second) {
        return it->second();
    }
    return nullptr;
}

TableViewCellRef TableView::dequeueReusableCell(const std::string& id, IndexPath) {
    TableViewCellRef cell = dequeueReusableCell(id);
    return cell ? cell : std::make_shared<TableViewCell>(TableViewCell::Style::Default, id);
}

std::size_t TableView::reusableCellCount() const {
    std::size_t n = 0;
    for (const auto& [id, pool] : reusable_) {
        n += pool.size();
    }
    return n;
}

// ---- counts and geometry
// --------------------------------------------------------------------------------

void TableView::readCounts() {
    rowCounts_.clear();
    auto ds = dataSource_.lock();
    if (!ds) {
        return;
    }
    const int sections = std::max(0, ds->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) {
        rowCounts_.push_back(std::max(0, ds->numberOfRows(*this, s)));
    }
}

int TableView::numberOfRows(int section) const {
    return section >= 0 && section < numberOfSections()
               ? rowCounts_[static_cast<std::size_t>(section)]
               : 0;
}

bool TableView::isValid(IndexPath p) const { return p.row >= 0 && p.row < numberOfRows(p.section); }

void TableView::computeGeometry() {
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    const std::size_t n = rowCounts_.size();
    sectionTops_.assign(n, 0);
    headerHeights_.assign(n, 0);
    footerHeights_.assign(n, 0);
    rowTops_.assign(n, {});
    rowHeights_.assign(n, {});
    double y = tableHeaderView ? tableHeaderView->frame().height() : 0;
    for (std::size_t s = 0; s < n; ++s) {
        const int section = static_cast<int>(s);
        sectionTops_[s] = y;
        double header = d ? d->heightForHeader(*this, section) : -1;
        if (header < 0) {
            const bool titled = ds && ds->titleForHeader(*this, section).has_value();
            header = titled ? sectionHeaderHeight : (style_ == Style::Grouped ? 18 : 0);
        }
        headerHeights_[s] = header;
        y += header;
        for (int r = 0; r < rowCounts_[s]; ++r) {
            double h = d ? d->heightForRow(*this, {section, r}) : -1;
            if (h == -1 || (h < 0 && h != kTableViewAutomaticDimension)) h = rowHeight;
            if (h == kTableViewAutomaticDimension) h = AutomaticRowHeight({section, r});
            rowTops_[s].push_back(y);
            rowHeights_[s].push_back(h);
            y += h;
        }
        double footer = d ? d->heightForFooter(*this, section) : -1;
        if (footer < 0) footer = sectionFooterHeight;
        footerHeights_[s] = footer;
        y += footer;
    }
    if (tableFooterView) {
        tableFooterView->setFrame({0, y, bounds().width(), tableFooterView->frame().height()});
        y += tableFooterView->frame().height();
    }
    setContentSize({bounds().width(), y});
}

Rect TableView::rectForRow(IndexPath p) const {
    if (!isValid(p) || static_cast<std::size_t>(p.section) >= rowTops_.size()) {
        return Rect::null();
    }
    const auto s = static_cast<std::size_t>(p.section);
    const auto r = static_cast<std::size_t>(p.row);
    return {0, rowTops_[s][r], bounds().width(), rowHeights_[s][r]};
}

double TableView::AutomaticRowHeight(IndexPath path) {
    // The cell decides; one that does not exist yet is asked of the data
    // source and handed back for reuse.
    if (auto it = visible_.find(path); it != visible_.end())
        return it->second->automaticHeight(bounds().width());
    auto ds = dataSource_.lock();
    if (!ds) return estimatedRowHeight > 0 ? estimatedRowHeight : 44;
    TableViewCellRef cell = ds->cellForRow(*this, path);
    if (!cell) return estimatedRowHeight > 0 ? estimatedRowHeight : 44;
    const double height = cell->automaticHeight(bounds().width());
    cell->prepareForReuse();
    reusable_[cell->reuseIdentifier()].push_back(cell);
    return height;
}

Rect TableView::rectForFooter(int section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= footerHeights_.size()) {
        return Rect::null();
    }
    const auto s = static_cast<std::size_t>(section);
    double bottom = sectionTops_[s] + headerHeights_[s];
    for (double h : rowHeights_[s]) bottom += h;
    return {0, bottom, bounds().width(), footerHeights_[s]};
}

Rect TableView::rectForHeader(int section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= sectionTops_.size()) {
        return Rect::null();
    }
    const auto s = static_cast<std::size_t>(section);
    return {0, sectionTops_[s], bounds().width(), headerHeights_[s]};
}

std::optional<IndexPath> TableView::indexPathForRowAt(Point p) const {
    for (std::size_t s = 0; s < rowTops_.size(); ++s) {
        for (std::size_t r = 0; r < rowTops_[s].size(); ++r) {
            if (p.y >= rowTops_[s][r] && p.y < rowTops_[s][r] + rowHeights_[s][r] && p.x >= 0 &&
                p.x < bounds().width()) {
                return IndexPath{static_cast<int>(s), static_cast<int>(r)};
            }
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, c] : visible_) {
        if (c.get() == &cell) {
            return path;
        }
    }
    return std::nullopt;
}

TableViewCellRef TableView::cellForRow(IndexPath p) const {
    auto it = visible_.find(p);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<TableViewCellRef> TableView::visibleCells() const {
    std::vector<TableViewCellRef> out;
    for (const auto& [path, c] : visible_) {
        out.push_back(c);
    }
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> out;
    for (const auto& [path, c] : visible_) {
        out.push_back(path);
    }
    return out;
}

// ---- layout
// -------------------------------------------------------------------------------------------

void TableView::recycle(IndexPath path) {
    auto it = visible_.find(path);
    if (it == visible_.end()) {
        return;
    }
    TableViewCellRef cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::clearVisible() {
    std::vector<IndexPath> paths;
    for (const auto& [path, c] : visible_) {
        paths.push_back(path);
    }
    for (const auto& p : paths) {
        recycle(p);
    }
}

void TableView::layoutSubviews() {
    if (!loaded_) {
        loaded_ = true;
        readCounts();
        clearVisible();
    }
    computeGeometry();
    if (tableHeaderView && tableHeaderView->superview() != this) {
        addSubview(tableHeaderView);
    }
    if (tableHeaderView) {
        tableHeaderView->setFrame({0, 0, bounds().width(), tableHeaderView->frame().height()});
    }
    if (tableFooterView && tableFooterView->superview() != this) {
        addSubview(tableFooterView);
    }
    // Section titles: made when the sections change, placed on every pass.
    if (headers_.size() != static_cast<std::size_t>(numberOfSections())) {
        rebuildHeaders();
    }
    for (int sec = 0; sec < numberOfSections(); ++sec) {
        if (auto& h = headers_[static_cast<std::size_t>(sec)]) {
            const Rect r = rectForHeader(sec);
            h->setFrame({16, r.minY(), std::max(0.0, r.width() - 32), r.height()});
        }
    }
    layoutVisibleRows();
}

void TableView::rebuildHeaders() {
    for (const auto& h : headers_) {
        if (h) {
            h->removeFromSuperview();
        }
    }
    headers_.assign(static_cast<std::size_t>(numberOfSections()), nullptr);
    auto ds = dataSource_.lock();
    for (int sec = 0; ds && sec < numberOfSections(); ++sec) {
        if (auto title = ds->titleForHeader(*this, sec)) {
            auto label = std::make_shared<Label>();
            label->setText(*title);
            label->setFont(Font::systemFont(13));
            label->setTextColor(Color::grayColor());
            addSubview(label);
            headers_[static_cast<std::size_t>(sec)] = label;
        }
    }
}

void TableView::layoutVisibleRows() {
    auto ds = dataSource_.lock();
    if (!ds || !loaded_) {
        return;
    }
    const Rect shown = bounds();
    // Give up the cells that left the visible area.
    std::vector<IndexPath> gone;
    for (const auto& [path, c] : visible_) {
        const Rect r = rectForRow(path);
        if (r.isNull() || !r.intersects(shown)) {
            gone.push_back(path);
        }
    }
    for (const auto& p : gone) {
        recycle(p);
    }
    auto d = delegate_.lock();
    for (int s = 0; s < numberOfSections(); ++s) {
        for (int r = 0; r < numberOfRows(s); ++r) {
            const IndexPath p{s, r};
            const Rect frame = rectForRow(p);
            if (!frame.intersects(shown)) {
                continue;
            }
            TableViewCellRef cell = cellForRow(p);
            if (!cell) {
                cell = ds->cellForRow(*this, p);
                if (!cell) {
                    continue;
                }
                cell->setSelected(selected_.count(p) != 0);
                visible_[p] = cell;
                insertSubview(cell, 0);
                if (d) {
                    d->willDisplayCell(*this, *cell, p);
                }
            }
            cell->separatorColor = separatorStyle == SeparatorStyle::None
                                       ? std::nullopt
                                       : std::optional<Color>(separatorColor);
            cell->setFrame(frame);
            cell->layoutIfNeeded();
        }
    }
}

void TableView::reloadData() {
    selected_.clear();
    pendingRowDelta_.clear();
    pendingSectionDelta_ = 0;
    readCounts();
    loaded_ = true;
    clearVisible();
    rebuildHeaders();
    computeGeometry();
    setContentOffset({contentOffset().x, std::min(contentOffset().y, maximumContentOffset().y)});
    setNeedsLayout();
    layoutIfNeeded();
}

// ---- updates
// ------------------------------------------------------------------------------------------

void TableView::shiftSelection(const std::vector<IndexPath>& paths, bool inserting) {
    std::set<IndexPath> moved;
    for (IndexPath sel : selected_) {
        bool dropped = false;
        int shift = 0;
        for (const IndexPath& p : paths) {
            if (p.section != sel.section) {
                continue;
            }
            if (!inserting && p == sel) {
                dropped = true;
            } else if (p.row <= sel.row) {
                shift += inserting ? 1 : -1;
            }
        }
        if (!dropped) {
            moved.insert({sel.section, sel.row + shift});
        }
    }
    selected_ = std::move(moved);
}

bool TableView::applyUpdate(const std::map<int, int>& rowDelta, int sectionDelta,
                            const std::vector<IndexPath>& paths, bool inserting,
                            const std::vector<int>&) {
    if (updateDepth_ > 0) {
        for (const auto& [s, n] : rowDelta) {
            pendingRowDelta_[s] += n;
        }
        pendingSectionDelta_ += sectionDelta;
        shiftSelection(paths, inserting);
        return true;
    }
    const std::vector<int> before = rowCounts_;
    readCounts();
    bool consistent =
        static_cast<int>(rowCounts_.size()) == static_cast<int>(before.size()) + sectionDelta;
    if (consistent && sectionDelta == 0) {
        for (std::size_t s = 0; s < before.size(); ++s) {
            auto it = rowDelta.find(static_cast<int>(s));
            const int expected = before[s] + (it == rowDelta.end() ? 0 : it->second);
            if (rowCounts_[s] != expected) {
                consistent = false;
            }
        }
    }
    if (!consistent) {
        reloadData();
        return false;
    }
    shiftSelection(paths, inserting);
    clearVisible();
    rebuildHeaders();
    computeGeometry();
    setNeedsLayout();
    layoutIfNeeded();
    return true;
}

bool TableView::insertRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    lastAnimation_ = animation;
    return insertRows(paths);
}

bool TableView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    lastAnimation_ = animation;
    return deleteRows(paths);
}

bool TableView::tapAccessoryButton(IndexPath path) {
    TableViewCellRef cell = cellForRow(path);
    if (!cell || cell->accessoryView ||
        (cell->accessoryType != TableViewCell::Accessory::DetailButton &&
         cell->accessoryType != TableViewCell::Accessory::DetailDisclosureButton)) {
        return false;
    }
    auto self = shared_from_this();
    if (auto d = delegate_.lock()) d->accessoryButtonTapped(*this, path);
    return true;
}

bool TableView::insertRows(const std::vector<IndexPath>& paths) {
    std::map<int, int> delta;
    for (const auto& p : paths) {
        if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 ||
            p.row > numberOfRows(p.section) + delta[p.section]) {
            reloadData();
            return false;
        }
        ++delta[p.section];
    }
    return applyUpdate(delta, 0, paths, true, {});
}

bool TableView::deleteRows(const std::vector<IndexPath>& paths) {
    std::map<int, int> delta;
    for (const auto& p : paths) {
        if (!isValid(p)) {
            reloadData();
            return false;
        }
        --delta[p.section];
    }
    return applyUpdate(delta, 0, paths, false, {});
}

bool TableView::insertSections(const std::vector<int>& sections) {
    std::set<IndexPath> kept;
    for (IndexPath sel : selected_) {
        for (int s : sections) {
            if (s <= sel.section) {
                ++sel.section;
            }
        }
        kept.insert(sel);
    }
    selected_ = kept;
    return applyUpdate({}, static_cast<int>(sections.size()), {}, true, sections);
}

bool TableView::deleteSections(const std::vector<int>& sections) {
    std::set<IndexPath> kept;
    for (IndexPath sel : selected_) {
        if (std::find(sections.begin(), sections.end(), sel.section) != sections.end()) {
            continue;
        }
        const int before = sel.section;
        for (int s : sections) {
            if (s < before) {
                --sel.section;
            }
        }
        kept.insert(sel);
    }
    selected_ = kept;
    return applyUpdate({}, -static_cast<int>(sections.size()), {}, false, sections);
}

bool TableView::reloadRows(const std::vector<IndexPath>& paths) {
    bool all = true;
    auto ds = dataSource_.lock();
    for (const auto& p : paths) {
        if (!isValid(p)) {
            all = false;
            continue;
        }
        if (cellForRow(p)) {
            recycle(p);
        }
    }
    computeGeometry();
    layoutVisibleRows();
    return all;
}

void TableView::beginUpdates() { ++updateDepth_; }

bool TableView::endUpdates() {
    if (updateDepth_ == 0) {
        return false;
    }
    if (--updateDepth_ > 0) {
        return true;
    }
    auto delta = std::move(pendingRowDelta_);
    const int sectionDelta = pendingSectionDelta_;
    pendingRowDelta_.clear();
    pendingSectionDelta_ = 0;
    // The selection already moved with each change.
    auto selection = selected_;
    const bool ok = applyUpdate(delta, sectionDelta, {}, true, {});
    if (ok) {
        selected_ = selection;
        for (auto& [path, cell] : visible_) {
            cell->setSelected(selected_.count(path) != 0);
        }
    }
    return ok;
}

// ---- selection
// ------------------------------------------------------------------------------------------

void TableView::selectRow(std::optional<IndexPath> path, bool, ScrollPosition position) {
    if (!path) {
        for (const auto& p : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            deselectRow(p, false);
        }
        return;
    }
    if (!isValid(*path)) {
        return;
    }
    if (!allowsMultipleSelection) {
        for (const auto& p : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (p != *path) {
                deselectRow(p, false);
            }
        }
    }
    selected_.insert(*path);
    if (auto cell = cellForRow(*path)) {
        cell->setSelected(true);
    }
    if (position != ScrollPosition::None) {
        scrollToRow(*path, position, false);
    }
}

void TableView::deselectRow(IndexPath path, bool) {
    selected_.erase(path);
    if (auto cell = cellForRow(path)) {
        cell->setSelected(false);
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) {
        return std::nullopt;
    }
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return {selected_.begin(), selected_.end()};
}

void TableView::tapRow(IndexPath path) {
    if (!allowsSelection || !isValid(path)) {
        return;
    }
    auto self = shared_from_this();
    auto d = delegate_.lock();
    if (allowsMultipleSelection && selected_.count(path) != 0) {
        deselectRow(path, false);
        if (d) {
            d->didDeselectRow(*this, path);
        }
        return;
    }
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, path) : path;
    if (!target || !isValid(*target)) {
        return;
    }
    std::vector<IndexPath> given;
    if (!allowsMultipleSelection) {
        for (const auto& p : selected_) {
            if (p != *target) {
                given.push_back(p);
            }
        }
    }
    selectRow(*target, false, ScrollPosition::None);
    if (d) {
        for (const auto& p : given) {
            d->didDeselectRow(*this, p);
        }
        d->didSelectRow(*this, *target);
    }
}

void TableView::scrollToRow(IndexPath path, ScrollPosition position, bool animated) {
    const Rect r = rectForRow(path);
    if (r.isNull()) {
        return;
    }
    const double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case ScrollPosition::Top:
            y = r.minY();
            break;
        case ScrollPosition::Middle:
            y = r.midY() - h / 2;
            break;
        case ScrollPosition::Bottom:
            y = r.maxY() - h;
            break;
        case ScrollPosition::None:
            scrollRectToVisible(r, animated);
            return;
    }
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    setContentOffset({contentOffset().x, std::clamp(y, min.y, max.y)}, animated);
}

// ---- touches
// -------------------------------------------------------------------------------------------------

void TableView::touchesBegan(const TouchList& touches, const Event*) {
    pressed_.reset();
    if (touches.empty() || !allowsSelection) {
        return;
    }
    pressed_ = indexPathForRowAt(touches.front()->locationInView(this));
    if (pressed_) {
        if (auto cell = cellForRow(*pressed_)) {
            cell->setHighlighted(true);
        }
    }
}

void TableView::touchesEnded(const TouchList& touches, const Event*) {
    if (!pressed_ || touches.empty()) {
        return;
    }
    const IndexPath path = *pressed_;
    pressed_.reset();
    if (auto cell = cellForRow(path)) {
        cell->setHighlighted(false);
    }
    if (indexPathForRowAt(touches.front()->locationInView(this)) == path) {
        tapRow(path);
    }
}

void TableView::touchesCancelled(const TouchList&, const Event*) {
    if (pressed_) {
        if (auto cell = cellForRow(*pressed_)) {
            cell->setHighlighted(false);
        }
    }
    pressed_.reset();
}

}  // namespace host
