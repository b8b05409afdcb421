/*
 * Draws one console item as a caption above a value with its unit. The constructor creates the
 * labels once, prepareLayoutFromItem applies the item's key and styling, and showValue fills in
 * the texts. Frames are computed only in layoutSubviews, from the content view's current size.
 * Cells are reused, so each of these steps has to overwrite what the previous item left.
 */
#include "app/panels/console_collection_view_cell.h"

#include <utility>

#include "app/panels/orvi_layout_view.h"
#include "host/text/host_font.h"
#include "host/view/host_color.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

// The interface file's cell: a 14-point caption line, the value below it in
// the remaining height with its unit in the right quarter.
constexpr double kCaptionHeightPt = 16;
constexpr double kInsetPt = 4;
constexpr const char* kNoValue = "--";

std::shared_ptr<host::Label> MakeLabel(host::FontRef font, host::TextAlignment alignment) {
    // The empty frame is a placeholder until layoutSubviews sets the real one.
    auto label = std::make_shared<host::Label>(host::Rect(0, 0, 0, 0));
    label->setFont(std::move(font));
    label->setTextColor(host::Color::whiteColor());
    label->setBackgroundColor(host::Color::clearColor());
    label->setTextAlignment(alignment);
    label->setAdjustsFontSizeToFitWidth(true);
    // Long text shrinks to no less than half size, so the 22-point value can go down to 11 points.
    label->setMinimumScaleFactor(0.5);
    return label;
}

}  // namespace

ConsoleCollectionViewCell::ConsoleCollectionViewCell(std::string reuseIdentifier)
    : host::CollectionViewCell(std::move(reuseIdentifier)) {
    titleLabel_ = MakeLabel(host::Font::named("HelveticaNeue", 12), host::TextAlignment::Left);
    titleLabel_->setTextColor(host::Color::rgba(0.78, 0.8, 0.83));
    valueLabel_ =
        MakeLabel(host::Font::named("HelveticaNeue-Bold", 22), host::TextAlignment::Right);
    unitLabel_ = MakeLabel(host::Font::named("HelveticaNeue", 12), host::TextAlignment::Left);
    contentView().addSubview(titleLabel_);
    contentView().addSubview(valueLabel_);
    contentView().addSubview(unitLabel_);
}

std::shared_ptr<ConsoleCollectionViewCell> ConsoleCollectionViewCell::loadFromNib(
    std::string reuseIdentifier) {
    auto cell = std::make_shared<ConsoleCollectionViewCell>(std::move(reuseIdentifier));
    cell->setBackgroundColor(host::Color::clearColor());
    cell->contentView().setBackgroundColor(host::Color::clearColor());
    return cell;
}

void ConsoleCollectionViewCell::prepareLayoutFromItem(const OrviLayoutItem& item) {
    key_ = item.key;
    // A missing colour is written as clear instead of being skipped, or a reused cell would keep
    // the last item's background.
    contentView().setBackgroundColor(item.backgroundColor.value_or(host::Color::clearColor()));
    host::Layer& layer = contentView().layer();
    layer.setBorderColor(item.borderColor.value_or(host::Color::clearColor()));
    // The width counts only together with a colour; without one it is reset to 0, whatever the
    // item says.
    layer.setBorderWidth(item.borderColor ? item.borderWidth : 0);
    layer.setCornerRadius(item.cornerRadius);
    setNeedsLayout();
}

void ConsoleCollectionViewCell::showValue(const OrviLayoutValue& value) {
    titleLabel_->setText(value.title);
    valueLabel_->setText(value.value.empty() ? kNoValue : value.value);
    unitLabel_->setText(value.unit);
}

void ConsoleCollectionViewCell::prepareForReuse() {
    host::CollectionViewCell::prepareForReuse();
    // Only the key and texts are cleared here; colours, border and corners are all set again by
    // prepareLayoutFromItem.
    key_.clear();
    titleLabel_->setText("");
    valueLabel_->setText("");
    unitLabel_->setText("");
}

void ConsoleCollectionViewCell::layoutSubviews() {
    host::CollectionViewCell::layoutSubviews();
    const host::Rect b = contentView().bounds();
    // For a 108 by 60 cell, w is 100 and the caption takes y 4 to 20. The value then gets a height
    // of 60 - 20 - 4 = 36 and a width of 100 - 25 - 2 = 73, and the unit runs from x 79 to 104,
    // leaving a 2-point gap between them.
    const double w = b.width() - 2 * kInsetPt;
    titleLabel_->setFrame(host::Rect(kInsetPt, kInsetPt, w, kCaptionHeightPt));
    const double valueTop = kInsetPt + kCaptionHeightPt;
    const double valueHeight = b.height() - valueTop - kInsetPt;
    const double unitWidth = w / 4;
    valueLabel_->setFrame(host::Rect(kInsetPt, valueTop, w - unitWidth - 2, valueHeight));
    unitLabel_->setFrame(host::Rect(kInsetPt + w - unitWidth, valueTop, unitWidth, valueHeight));
}

}  // namespace brisel
