/*
 * Stacks an icon in a coloured circle over a title and derives the button's size from both. A
 * style number passes through the fill, tint and accent choices into the image view, its layer and
 * the title. One measurement of icon and title feeds the two rectangle methods and the fitted
 * size, so the three agree as long as they share it and the common content width. The overrides
 * let the host act first and then put the stored icon tint back, so a new tint has to be stored
 * before anything triggers them.
 */
#include "app/ui/orvi_ui_round_button.h"

#include <algorithm>
#include <limits>

#include "design/lumetta_palettes.h"
#include "design/lumetta_typography.h"
#include "host/text/host_attributed_string.h"
#include "host/text/host_text_layout.h"
#include "host/ui/host_image_view.h"
#include "host/ui/host_label.h"
#include "host/view/host_layer.h"

namespace brisel {
namespace {

using lumetta::CommonPalette;

// Guards the accent colour only. For style 7 the tables still give a blue fill and the default
// tint, but title and ring keep the colours they had.
bool IsKnownStyle(std::int64_t style) { return style >= 0 && style <= 5; }

// Ring and title are red for styles 1 and 3, blue for 0, 2, 4 and 5.
host::Color AccentForStyle(std::int64_t style) {
    return style == 1 || style == 3 ? CommonPalette::red() : CommonPalette::blue();
}

}  // namespace

// Styles 2 to 5 fill with the screen's background colour, so the circle shows through its ring. In
// style 1 the ring has the fill's own red and merges with it.
host::Color OrviUIRoundButton::FillForStyle(std::int64_t style) {
    switch (style) {
        case 1:
            return CommonPalette::red();
        case 2:
        case 3:
        case 4:
        case 5:
            return CommonPalette::primary_background();
        default:
            return CommonPalette::blue();
    }
}

// Styles 0 and 1 take the default, a background-coloured icon on a solid circle. Style 4 is the
// one whose icon differs from its ring: yellow inside blue.
host::Color OrviUIRoundButton::TintForStyle(std::int64_t style) {
    switch (style) {
        case 2:
        case 5:
            return CommonPalette::blue();
        case 3:
            return CommonPalette::red();
        case 4:
            return CommonPalette::icons_yellow();
        default:
            return CommonPalette::primary_background();
    }
}

OrviUIRoundButton::OrviUIRoundButton() : OrviUIRoundButton(host::Rect{}) {}

OrviUIRoundButton::OrviUIRoundButton(const host::Rect& frame)
    : host::Button(frame, host::ButtonType::Custom) {
    // Needs the host button already built, because it reaches into the title label and image view.
    // Virtual calls made from here reach this class's overrides, not those of a derived class.
    setDefaults();
}

void OrviUIRoundButton::setDefaults() {
    shouldReloadOnTraitCollectionChanges_ = false;
    // Must come before setButtonBackgroundColor below, which reads the style to choose the title
    // colour.
    buttonStyle_ = 0;
    host::Label& label = titleLabel();
    label.setNumberOfLines(0);
    label.setFont(lumetta::Typography::buttonSmall());
    label.setTextAlignment(host::TextAlignment::Center);
    // calcImageAndTitleSize measures with this label's font and the same word wrapping. Change the
    // wrapping in both places, or the measured box no longer fits the drawn text.
    label.setLineBreakMode(host::LineBreakMode::WordWrap);
    imageLabelGap_ = 0;
    padding_ = {};
    applyAutomaticPadding_ = false;
    backgroundColor_ = CommonPalette::blue();
    iconTintColor_ = CommonPalette::primary_background();
    setRoundedBackground();
    setButtonBackgroundColor(backgroundColor_);
    setButtonTintColor(iconTintColor_);
}

void OrviUIRoundButton::setRoundButtonStyle(std::int64_t style) {
    // Stored first because both the title colour and the ring colour are looked up from it. Style
    // 3, for example, ends with a background fill and a red icon, title and ring.
    buttonStyle_ = style;
    backgroundColor_ = FillForStyle(style);
    iconTintColor_ = TintForStyle(style);
    setRoundedBackground();
    setButtonBackgroundColor(backgroundColor_);
    setButtonTintColor(iconTintColor_);
    addBorder();
}

void OrviUIRoundButton::setButtonBackgroundColor(const host::Color& color) {
    imageView().setBackgroundColor(color);
    // setTitleColor ends by applying iconTintColor_ again, which is why the style methods store
    // the new tint before calling here.
    if (IsKnownStyle(buttonStyle_)) setTitleColor(AccentForStyle(buttonStyle_));
}

void OrviUIRoundButton::setButtonTintColor(const host::Color& color) {
    // Keeping the colour lets it survive later host refreshes. The next style or enabled
    // appearance change replaces it with the table's tint.
    iconTintColor_ = color;
    // The host dims no tints while a modal view shows, so the icon keeps its
    // colour without a tint adjustment mode.
    KeepIconTint();
}

void OrviUIRoundButton::addBorder() {
    host::Layer& ring = imageView().layer();
    if (IsKnownStyle(buttonStyle_)) ring.setBorderColor(AccentForStyle(buttonStyle_));
    ring.setBorderWidth(kRingWidthPt);
}

void OrviUIRoundButton::setRoundedBackground() {
    // Half the height makes a circle only when the image view is square. The radius does not
    // follow later frame changes; setImage sets it again from the icon.
    imageView().layer().setCornerRadius(imageView().frame().height() / 2);
    imageView().setContentMode(host::ContentMode::Center);
}

void OrviUIRoundButton::traitCollectionDidChange() {
    if (!shouldReloadOnTraitCollectionChanges_) return;
    // Colours come from the style again, so a fill or tint set directly is replaced here. The
    // corner radius does not depend on appearance and stays.
    backgroundColor_ = FillForStyle(buttonStyle_);
    iconTintColor_ = TintForStyle(buttonStyle_);
    setButtonBackgroundColor(backgroundColor_);
    setButtonTintColor(iconTintColor_);
    addBorder();
}

void OrviUIRoundButton::KeepIconTint() { imageView().setTintColor(iconTintColor_); }

void OrviUIRoundButton::setImage(host::ImageRef image, std::uint32_t state) {
    // Read before the image is moved away on the next line. A 44-point icon gives a radius of 22,
    // and no image gives 0.
    const double height = image ? image->size().height : 0;
    host::Button::setImage(std::move(image), state);
    imageView().layer().setCornerRadius(height / 2);
    KeepIconTint();
}

void OrviUIRoundButton::setTitle(std::optional<std::string> title, std::uint32_t state) {
    host::Button::setTitle(std::move(title), state);
    KeepIconTint();
}

void OrviUIRoundButton::setTitleColor(std::optional<host::Color> color, std::uint32_t state) {
    host::Button::setTitleColor(color, state);
    KeepIconTint();
}

void OrviUIRoundButton::stateDidChange() {
    host::Button::stateDidChange();
    KeepIconTint();
}

void OrviUIRoundButton::tintColorDidChange() {
    host::Button::tintColorDidChange();
    KeepIconTint();
}

// Works from the normal state's icon and title whatever state the button is in, so the layout does
// not shift when it is pressed or disabled.
bool OrviUIRoundButton::calcImageAndTitleSize(host::Rect& titleRect, host::Size& imageSize) const {
    const host::ImageRef icon = image(host::ControlStateNormal);
    if (!icon) return false;
    imageSize = icon->size();
    if (const std::optional<std::string> text = title(host::ControlStateNormal)) {
        host::TextAttributes attributes;
        attributes.font = titleLabel().font();
        attributes.paragraph.lineBreakMode = host::LineBreakMode::WordWrap;
        host::TextLayoutLimits limits;
        limits.width = kTitleMeasureWidthPt;
        // Height is left open so that the measured height shows whether the title wrapped within
        // the fixed width.
        limits.height = std::numeric_limits<float>::max();
        const host::Size measured =
            host::MeasureText(host::AttributedString(*text, attributes), limits);
        // The measured height only selects one of two box heights. A title measured at 60 by 32
        // gets a box of 60 by 46 with automatic padding, and 60 by 26 without it.
        const bool tall = measured.height > kTallTitleThresholdPt && applyAutomaticPadding_;
        titleRect = {0, 0, measured.width, tall ? kTallTitleHeightPt : kTitleHeightPt};
    }
    return true;
}

// A fixed width below 1 means automatic: an icon of 44 and a title of 60 give 60. A fixed width
// replaces that maximum even when the content is wider, and padding is added outside it.
double OrviUIRoundButton::ContentWidth(double imageWidth, std::optional<double> titleWidth) const {
    if (fixedWidth_ >= 1) return fixedWidth_;
    return titleWidth ? std::max(imageWidth, *titleWidth) : imageWidth;
}

host::Rect OrviUIRoundButton::imageRectForContentRect(const host::Rect&) const {
    host::Rect titleRect;
    host::Size imageSize;
    if (!calcImageAndTitleSize(titleRect, imageSize)) return {};
    std::optional<double> titleWidth;
    if (title(host::ControlStateNormal)) titleWidth = titleRect.width();
    const double width = ContentWidth(imageSize.width, titleWidth);
    // With left padding 8, an icon 44 wide and a title 60 wide, x is 8 + (60 - 44) / 2 = 16.
    return {padding_.left + (width - imageSize.width) / 2, padding_.top, imageSize.width,
            imageSize.height};
}

host::Rect OrviUIRoundButton::titleRectForContentRect(const host::Rect&) const {
    if (!title(host::ControlStateNormal)) return {};
    host::Rect titleRect;
    host::Size imageSize;
    if (!calcImageAndTitleSize(titleRect, imageSize)) return {};
    const double width = ContentWidth(imageSize.width, titleRect.width());
    return {padding_.left + (width - titleRect.width()) / 2,
            padding_.top + imageSize.height + imageLabelGap_, titleRect.width(),
            titleRect.height()};
}

// Adds up the same parts that place the title, plus the far padding. With padding 8 all round, a
// 44-point square icon, gap 4 and a title box of 60 by 26, the size is 76 by 90.
bool OrviUIRoundButton::calcFitSize(host::Size& size) const {
    host::Rect titleRect;
    host::Size imageSize;
    if (!calcImageAndTitleSize(titleRect, imageSize)) return false;
    const double horizontal = padding_.left + padding_.right;
    if (title(host::ControlStateNormal)) {
        size = {ContentWidth(imageSize.width, titleRect.width()) + horizontal,
                padding_.top + imageSize.height + imageLabelGap_ + titleRect.height() +
                    padding_.bottom};
    } else {
        // The gap counts only when there is a title to separate from the icon.
        size = {ContentWidth(imageSize.width, std::nullopt) + horizontal,
                padding_.top + imageSize.height + padding_.bottom};
    }
    return true;
}

host::Size OrviUIRoundButton::sizeThatFits(host::Size size) const {
    host::Size fit;
    if (calcFitSize(fit)) return fit;
    return host::Button::sizeThatFits(size);
}

host::Size OrviUIRoundButton::intrinsicContentSize() const {
    host::Size fit;
    // The result is ignored on purpose of the return value: without an icon the size stays as
    // default-constructed, whereas sizeThatFits asks the host.
    calcFitSize(fit);
    return fit;
}

}  // namespace brisel
