/*
 * Builds a read-out block of three centred labels, a value and its unit side by side over a
 * caption. Only loadFromNib creates the labels; a block made by the constructor alone has null
 * ones.
 */
#include "app/chart/views/distance_balloon_view.h"

#include "host/text/host_font.h"
#include "host/view/host_color.h"

namespace brisel {
namespace {

std::shared_ptr<host::Label> MakeLabel(const host::Rect& frame, const char* font, double size) {
    auto label = std::make_shared<host::Label>(frame);
    label->setFont(host::Font::named(font, size));
    label->setTextColor(host::Color::whiteColor());
    label->setBackgroundColor(host::Color::clearColor());
    label->setTextAlignment(host::TextAlignment::Center);
    return label;
}

}  // namespace

DistanceBalloonView::DistanceBalloonView(const host::Rect& frame) : host::View(frame) {}

std::shared_ptr<DistanceBalloonView> DistanceBalloonView::loadFromNib() {
    auto block = std::make_shared<DistanceBalloonView>(host::Rect(0, 0, kWidth, kHeight));
    block->setBackgroundColor(host::Color::clearColor());
    // Value and unit share the 80-point width as 50 + 30. The caption starts at 28, 2 points under
    // their 26-point row, and ends at 44, the block's height; a change to one frame affects the
    // others.
    block->valueLabel_ = MakeLabel(host::Rect(0, 0, 50, 26), "HelveticaNeue-Bold", 20);
    block->unitLabel_ = MakeLabel(host::Rect(50, 0, 30, 26), "HelveticaNeue", 14);
    block->nameLabel_ = MakeLabel(host::Rect(0, 28, kWidth, 16), "HelveticaNeue", 12);
    block->nameLabel_->setTextColor(host::Color::rgba(0.78, 0.8, 0.83));
    block->addSubview(block->valueLabel_);
    block->addSubview(block->unitLabel_);
    block->addSubview(block->nameLabel_);
    return block;
}

}  // namespace brisel
