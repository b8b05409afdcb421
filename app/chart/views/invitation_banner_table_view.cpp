/*
 * Keeps a list of invitation objects with one label row for each, stacked by the heights the
 * objects report. Changes to the list go through Rebuild, which makes the rows anew and requests a
 * layout. The delegate is held weakly and hears of selections and of the height lost by a removal,
 * but not of a list being set or cleared.
 */
#include "app/chart/views/invitation_banner_table_view.h"

#include <utility>

#include "app/sync/update_map_message.h"
#include "host/text/host_font.h"
#include "host/ui/host_label.h"

namespace brisel {

InvitationBannerTableView::InvitationBannerTableView() {
    setBackgroundColor(host::Color::whiteColor());
    setClipsToBounds(true);
}

void InvitationBannerTableView::setShowMore(bool showMore) {
    showMore_ = showMore;
    setNeedsLayout();
}

void InvitationBannerTableView::clearObjects() {
    objects_.clear();
    Rebuild();
}

// Entries must not be null: the rows and heights are read from them without a check.
void InvitationBannerTableView::setObjects(std::vector<std::shared_ptr<InvitationObject>> objects) {
    objects_ = std::move(objects);
    Rebuild();
}

double InvitationBannerTableView::contentHeight() const {
    double height = showMore_ ? kShowMoreHeightPt : 0;
    for (const auto& object : objects_) height += object->getHeightForCell();
    return height;
}

void InvitationBannerTableView::selectObjectAt(std::size_t index) {
    if (index >= objects_.size()) return;
    // This copy keeps the object alive if the delegate changes the list during the call.
    const auto object = objects_[index];
    if (const auto delegate = delegate_.lock()) delegate->didSelectObject(object);
}

void InvitationBannerTableView::removeObjectAt(std::size_t index) {
    if (index >= objects_.size()) return;
    lastRemoved_ = objects_[index];
    const double height = lastRemoved_->getHeightForCell();
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    Rebuild();
    // Sent after the rebuild, so a delegate reading contentHeight gets the new total. Removing a
    // 60-point row reports -60.
    if (const auto delegate = delegate_.lock()) delegate->didUpdateTableViewHeight(*this, -height);
}

void InvitationBannerTableView::Rebuild() {
    // Clearing rows_ alone would leave the old labels in the view under the new ones.
    for (const auto& row : rows_) row->removeFromSuperview();
    rows_.clear();
    for (const auto& object : objects_) {
        auto row = std::make_shared<host::Label>();
        row->setText(object->title());
        row->setFont(host::Font::boldSystemFont(15));
        row->setTextAlignment(host::TextAlignment::Center);
        addSubview(row);
        rows_.push_back(std::move(row));
    }
    setNeedsLayout();
}

void InvitationBannerTableView::layoutSubviews() {
    double y = 0;
    // Objects of 40 and 60 points put their rows at y 0 and 40.
    for (std::size_t i = 0; i < rows_.size() && i < objects_.size(); ++i) {
        const double h = objects_[i]->getHeightForCell();
        rows_[i]->setFrame(host::Rect(0, y, bounds().width(), h));
        y += h;
    }
}

}  // namespace brisel
