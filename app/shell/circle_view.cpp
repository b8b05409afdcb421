/*
 * Draws a round bubble with a ring, an icon and a title, and fits it into a collection cell.
 * CircleView's setters only store a value and ask for layout; its layoutSubviews then rebuilds the
 * disc and applies colours, line width and title together. CircleCell turns selection into ring
 * changes through those setters, and its own layoutSubviews places icon and title from the
 * constraints' constants before the circle lays itself out.
 */
#include "app/shell/circle_view.h"

#include <algorithm>
#include <numbers>
#include <utility>

#include "design/lumetta_palettes.h"
#include "host/graphics/host_path.h"
#include "host/text/host_font.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/ui/host_stack_view.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

const host::Color kBubbleColor = host::Color::rgba(45 / 255.0, 3 / 255.0, 143 / 255.0, 1);

// The storyboard's constants of the cell, before the page sets them per item.
constexpr double kImageTop = 20;
constexpr double kImageSideInset = 40;
// Negative, so the title's box starts 7 above the icon's lower edge.
constexpr double kTitleTop = -7;
constexpr double kTitleBottom = 15;
constexpr double kTitleFontSize = 13;

}  // namespace

// The ring starts fully transparent, yet the default line width of 2 still narrows the disc: in
// bounds of 100 by 100 its radius is 49.
CircleView::CircleView(const host::Rect& frame)
    : host::View(frame), fillColor_(kBubbleColor), strokeColor_(kBubbleColor.withAlpha(0)) {}

void CircleView::setFillColor(host::Color color) {
    fillColor_ = color;
    setNeedsLayout();
}

void CircleView::setStrokeColor(host::Color color) {
    strokeColor_ = color;
    setNeedsLayout();
}

void CircleView::setLineWidth(double width) {
    lineWidth_ = width;
    setNeedsLayout();
}

void CircleView::setTitleString(std::string title) {
    titleString_ = std::move(title);
    setNeedsLayout();
}

host::ShapeLayer& CircleView::shapeLayer() {
    if (!shapeLayer_) {
        shapeLayer_ = std::make_shared<host::ShapeLayer>();
        // Index 0 puts the disc beneath the other sublayers, so it does not cover the icon and
        // title.
        layer().insertSublayer(shapeLayer_, 0);
    }
    return *shapeLayer_;
}

void CircleView::layoutSubviews() {
    host::View::layoutSubviews();
    const host::Rect b = bounds();
    const host::Point centre{b.midX(), b.midY()};
    // The ring is drawn on the circle: taking its width off keeps it inside.
    const double radius = (std::min(b.width(), b.height()) - lineWidth_) * 0.5;
    host::Path path;
    // A stroke is centred on its path: in 100 by 100 with a line width of 4 the radius is 48 and
    // the ring covers 46 to 50. Bounds smaller than the line width would make the radius negative,
    // hence the floor of 0.
    path.addArc(centre, std::max(radius, 0.0), 0, 2 * std::numbers::pi, true);
    host::ShapeLayer& shape = shapeLayer();
    shape.setFrame(b);
    shape.setPath(std::make_shared<const host::Path>(std::move(path)));
    shape.setFillColor(fillColor_);
    shape.setStrokeColor(strokeColor_);
    shape.setLineWidth(lineWidth_);
    if (auto label = titleLabel()) {
        // Text and colour are written again at each layout, so a value set directly on the label
        // lasts only until the next one.
        label->setText(titleString_);
        label->setTextColor(host::Color::blackColor());
    }
}

CircleCell::CircleCell()
    : host::CollectionViewCell(kCircleCellReuseIdentifier),
      imageTop_(
          std::make_shared<host::LayoutConstraint>("cellImageConstraintTop", kImageTop, this)),
      leading_(
          std::make_shared<host::LayoutConstraint>("leadingConstraint", kImageSideInset, this)),
      trailing_(
          std::make_shared<host::LayoutConstraint>("trailingConstraint", kImageSideInset, this)),
      titleBottom_(std::make_shared<host::LayoutConstraint>("titleLabelBottomConstraint",
                                                            kTitleBottom, this)),
      titleTop_(
          std::make_shared<host::LayoutConstraint>("titleLabelTopConstraint", kTitleTop, this)) {
    auto circle = std::make_shared<CircleView>(contentView().bounds());
    auto image = std::make_shared<host::ImageView>(host::Rect{});
    image->setContentMode(host::ContentMode::ScaleAspectFit);
    auto title = std::make_shared<host::Label>(host::Rect{});
    title->setNumberOfLines(0);
    title->setTextAlignment(host::TextAlignment::Center);
    title->setFont(host::Font::systemFont(kTitleFontSize));
    circle->addSubview(image);
    circle->addSubview(title);
    circle->setImageView(image);
    circle->setTitleLabel(title);
    contentView().addSubview(circle);
    // The cell and the circle keep only weak references, so the view tree has to own circle, image
    // and label; the layout code checks each for null.
    circleView_ = circle;
}

void CircleCell::setSelected(bool selected) {
    host::CollectionViewCell::setSelected(selected);
    auto circle = circleView();
    if (!circle) return;
    if (selected) {
        circle->setStrokeColor(lumetta::TextPalette::primary_font_color());
        circle->setLineWidth(4);
    } else {
        circle->setStrokeColor(host::Color::clearColor());
        circle->setLineWidth(0);
    }
}

void CircleCell::layoutSubviews() {
    host::CollectionViewCell::layoutSubviews();
    auto circle = circleView();
    if (!circle) return;
    const host::Rect b = contentView().bounds();
    circle->setFrame(b);
    // With a cell of 100 by 120 and the default constants the icon is 20 wide at (40, 20), and the
    // title runs from 33 down to 105. Insets wider than the cell give a width of 0, not a negative
    // one.
    const double imageWidth =
        std::max(0.0, b.width() - leading_->constant() - trailing_->constant());
    const host::Rect icon{leading_->constant(), imageTop_->constant(), imageWidth,
                          std::min(imageWidth, b.height() / 2)};
    if (auto image = circle->imageView()) image->setFrame(icon);
    if (auto title = circle->titleLabel()) {
        const double top = icon.maxY() + titleTop_->constant();
        const double bottom = b.height() - titleBottom_->constant();
        // A little in from the sides, where the disc is narrow.
        const double side = b.width() * 0.12;
        title->setFrame(
            {side, top, std::max(0.0, b.width() - 2 * side), std::max(0.0, bottom - top)});
    }
    // Brings the disc's path up to date with the new frame in this same pass.
    circle->layoutIfNeeded();
}

}  // namespace brisel
