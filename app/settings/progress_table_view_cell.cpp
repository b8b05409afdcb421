/*
 * Puts a progress bar into a subtitle-style cell, shows it by layout type and places it near the
 * bottom edge on each layout pass.
 */
#include "app/settings/progress_table_view_cell.h"

#include <utility>

#include "host/ui/host_value_controls.h"

namespace brisel {

ProgressTableViewCell::ProgressTableViewCell(std::string reuseIdentifier)
    : host::TableViewCell(Style::Subtitle, std::move(reuseIdentifier)),
      progress_(std::make_shared<host::ProgressView>()) {
    contentView().addSubview(progress_);
    setLayoutType(0);
}

void ProgressTableViewCell::setLayoutType(int type) {
    layoutType_ = type;
    progress_->setHidden(type != 2 && type != 3);
}

void ProgressTableViewCell::layoutSubviews() {
    host::TableViewCell::layoutSubviews();
    const host::Rect b = contentView().bounds();
    // In bounds of 320 by 60 at the origin the bar starts at (16, 50) and is 288 wide.
    progress_->setFrame({b.minX() + 16, b.maxY() - 10, b.width() - 32, progress_->barHeightPt});
}

}  // namespace brisel
