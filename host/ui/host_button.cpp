#include "host/ui/host_button.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/graphics/host_graphics_context.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"

namespace host {

namespace {

// The image with its colours darkened as a press shows them (alpha kept).
ImageRef DarkenedForPress(const Image& image) {
    const ImageRef straight = image.rgba();
    if (!straight || image.isTemplate()) return straight;
    std::vector<std::uint8_t> pixels = straight->pixels();
    const double keep = 1 - Button::kPressedDarkening;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<std::uint8_t>(std::lround(pixels[i + c] * keep));
        }
    }
    ImageRef dark = Image::fromRGBA(straight->pixelWidth(), straight->pixelHeight(),
                                    std::move(pixels), image.scale(), image.orientation());
    if (dark && image.isStretchable()) {
        dark = dark->withCapInsets(image.capInsets(), image.resizingMode());
    }
    return dark;
}

}  // namespace

Button::Button(ButtonType type) : Button(Rect{}, type) {}

Button::Button(const Rect& frame, ButtonType type)
    : Control(frame),
      type_(type),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::systemFont(type == ButtonType::System ? 17 : 15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

template <typename T>
std::optional<T> Button::lookup(const std::map<std::uint32_t, T>& values, std::uint32_t state) {
    if (auto it = values.find(state); it != values.end()) {
        return it->second;
    }
    // A highlighted selected button falls back to the selected value first.
    if ((state & ControlStateHighlighted) != 0 && (state & ControlStateSelected) != 0) {
        if (auto it = values.find(ControlStateSelected); it != values.end()) {
            return it->second;
        }
    }
    if (auto it = values.find(ControlStateNormal); it != values.end()) {
        return it->second;
    }
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, std::uint32_t state) {
    if (title) {
        titles_[state] = std::move(*title);
    } else {
        titles_.erase(state);
    }
    refresh();
}

std::optional<std::string> Button::title(std::uint32_t state) const {
    return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, std::uint32_t state) {
    if (title) {
        attributedTitles_[state] = std::move(*title);
    } else {
        attributedTitles_.erase(state);
    }
    refresh();
}

std::optional<AttributedString> Button::attributedTitle(std::uint32_t state) const {
    return lookup(attributedTitles_, state);
}

void Button::setTitleColor(std::optional<Color> color, std::uint32_t state) {
    if (color) {
        titleColors_[state] = *color;
    } else {
        titleColors_.erase(state);
    }
    refresh();
}

Color Button::titleColor(std::uint32_t state) const {
    if (auto c = lookup(titleColors_, state)) {
        return *c;
    }
    if (type_ == ButtonType::Custom) {
        return Color::whiteColor();
    }
    if ((state & ControlStateDisabled) != 0) {
        return Color::white(0.5, 0.6);
    }
    const Color tint = tintColor();
    return (state & ControlStateHighlighted) != 0 ? tint.withAlpha(tint.alpha * 0.2) : tint;
}

bool Button::hasTitleColor(std::uint32_t state) const {
    return lookup(titleColors_, state).has_value();
}

void Button::setTitleShadowColor(std::optional<Color> color, std::uint32_t state) {
    if (color) {
        titleShadowColors_[state] = *color;
    } else {
        titleShadowColors_.erase(state);
    }
    refresh();
}

std::optional<Color> Button::titleShadowColor(std::uint32_t state) const {
    return lookup(titleShadowColors_, state);
}

void Button::setImage(ImageRef image, std::uint32_t state) {
    if (image) {
        images_[state] = std::move(image);
    } else {
        images_.erase(state);
    }
    refresh();
}

ImageRef Button::image(std::uint32_t state) const {
    return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(ImageRef image, std::uint32_t state) {
    if (image) {
        backgrounds_[state] = std::move(image);
    } else {
        backgrounds_.erase(state);
    }
    refresh();
}

ImageRef Button::backgroundImage(std::uint32_t state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
    adjustsImageWhenHighlighted_ = adjusts;
    refresh();
}

bool Button::drawsPressedDarkened() const {
    if (!adjustsImageWhenHighlighted_ || !isHighlighted()) return false;
    const std::uint32_t s = state();
    const bool ownBackground = backgrounds_.count(s) != 0;
    const bool ownImage = images_.count(s) != 0;
    return (backgroundImage(s) && !ownBackground) || (image(s) && !ownImage);
}

void Button::simulateTap() {
    if (!isEnabled()) {
        return;
    }
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchUpInside | ControlEventPrimaryActionTriggered);
}

void Button::stateDidChange() { refresh(); }

void Button::tintColorDidChange() { refresh(); }

void Button::refresh() {
    const std::uint32_t s = state();
    if (std::optional<AttributedString> attributed = attributedTitle(s)) {
        titleLabel_->setAttributedText(std::move(*attributed));
    } else {
        titleLabel_->setText(title(s).value_or(""));
    }
    titleLabel_->setTextColor(titleColor(s));
    titleLabel_->setHidden(titleLabel_->text().empty());
    ImageRef img = image(s);
    if (img && drawsPressedDarkened() && images_.count(s) == 0) {
        img = DarkenedForPress(*img);
    }
    imageView_->setImage(img);
    imageView_->setHidden(!img);
    if (img && img->isTemplate()) {
        imageView_->setTintColor(titleColor(s));
    }
    setNeedsDisplay();
    setNeedsLayout();
}

Size Button::contentSize() const {
    Size title;
    if (!titleLabel_->text().empty()) {
        title = titleLabel_->sizeThatFits({0, 0});
        title.width += titleInsets_.left + titleInsets_.right;
        title.height += titleInsets_.top + titleInsets_.bottom;
    }
    Size picture;
    if (ImageRef img = image(state())) {
        picture = img->size();
        picture.width += imageInsets_.left + imageInsets_.right;
        picture.height += imageInsets_.top + imageInsets_.bottom;
    }
    return {title.width + picture.width, std::max(title.height, picture.height)};
}

Rect Button::contentRectForBounds(const Rect& b) const { return b.inset(contentInsets_); }

Rect Button::imageRectForContentRect(const Rect& content) const {
    ImageRef img = image(state());
    if (!img) {
        return {};
    }
    const Size total = contentSize();
    const Size s = img->size();
    return {content.midX() - total.width / 2 + imageInsets_.left, content.midY() - s.height / 2,
            s.width, s.height};
}

Rect Button::titleRectForContentRect(const Rect& content) const {
    if (titleLabel_->text().empty()) {
        return {};
    }
    const Size total = contentSize();
    double x = content.midX() - total.width / 2;
    if (ImageRef img = image(state())) {
        x += img->size().width + imageInsets_.left + imageInsets_.right;
    }
    Size t = titleLabel_->sizeThatFits({0, 0});
    const double available =
        std::max(0.0, content.maxX() - x - titleInsets_.left - titleInsets_.right);
    t.width = std::min(t.width, available);
    return {x + titleInsets_.left, content.midY() - t.height / 2, t.width, t.height};
}

void Button::layoutSubviews() {
    const Rect content = contentRectForBounds(bounds());
    if (image(state())) {
        imageView_->setFrame(imageRectForContentRect(content));
    }
    if (!titleLabel_->text().empty()) {
        titleLabel_->setFrame(titleRectForContentRect(content));
    }
}

Size Button::sizeThatFits(Size) const {
    const Size c = contentSize();
    Size s{c.width + contentInsets_.left + contentInsets_.right,
           c.height + contentInsets_.top + contentInsets_.bottom};
    if (ImageRef bg = backgroundImage(state())) {
        s.width = std::max(s.width, bg->size().width);
        s.height = std::max(s.height, bg->size().height);
    }
    return {std::ceil(s.width), std::ceil(s.height)};
}

Size Button::intrinsicContentSize() const { return sizeThatFits({0, 0}); }

void Button::draw(GraphicsContext& context, const Rect&) {
    if (ImageRef bg = backgroundImage(state())) {
        context.drawImage(*bg, bounds());
        if (drawsPressedDarkened() && backgrounds_.count(state()) == 0) {
            // The picture's own shape darkened: its alpha filled with black.
            context.saveState();
            context.setAlpha(context.alpha() * kPressedDarkening);
            context.drawImage(*bg->tinted(Color::blackColor()), bounds());
            context.restoreState();
        }
    }
    // The title's shadow, under the title label (a subview, drawn after).
    const std::optional<Color> shadow = titleShadowColor(state());
    if (shadow && !titleLabel_->isHidden() && !titleLabel_->text().empty()) {
        TextAttributes attributes;
        attributes.font = titleLabel_->font();
        attributes.color = *shadow;
        Rect at = titleLabel_->frame();
        at.origin.y += 1;
        DrawText(context, AttributedString(titleLabel_->text(), attributes), at, 1);
    }
}

}  // namespace host
