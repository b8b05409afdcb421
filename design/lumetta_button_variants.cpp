/*
 * Gives each button class its look and guards that look against later changes. An applyStyle()
 * override runs its parent's version first, down to Buttons for shape and insets, and then sets
 * what is its own, with two helpers shared by the filled and the outlined styles. The setters are
 * virtual, so the helpers' calls also pass through the overrides that drop or replace a caller's
 * value. No class here adds a field: colours and borders live in the platform's button and layer,
 * and FilledWithStates reads them back when the enabled state changes.
 */
#include "design/lumetta_button_variants.h"

#include "design/lumetta_palettes.h"
#include "host/ui/host_label.h"

namespace lumetta {
namespace {

constexpr double kBorderWidthPt = 2;
constexpr double kDisabledAlpha = 0.4;
constexpr double kIconDisabledAlpha = 0.6;

// Created once and kept, unlike the palette colours, which are fetched at each use.
const host::Color kWhite = host::Color::whiteColor();

}  // namespace

// --- Icon

void Icon::applyStyle() {
    // The base must run first: it sets insets of 8 and h/2 (8 and 24 at height 48), which the zero
    // insets below replace. In the other order the icon would be squeezed.
    Buttons::applyStyle();
    setBackgroundColor(host::Color::clearColor());
    setContentEdgeInsets({0, 0, 0, 0});
    setContentMode(host::ContentMode::Center);
}

void Icon::setImage(host::ImageRef image) {
    // Through the platform's setter: the override below ignores images.
    for (std::uint32_t state : {host::ControlStateDisabled, host::ControlStateSelected,
                                host::ControlStateNormal, host::ControlStateHighlighted}) {
        host::Button::setImage(image, state);
    }
}

void Icon::enableButton(bool enable) {
    setUserInteractionEnabled(enable);
    // This alpha fades the whole view, where FilledWithStates fades its colours one by one.
    setAlpha(enable ? 1.0 : kIconDisabledAlpha);
}

double Icon::borderWidth() const { return layer().borderWidth(); }
// The argument is dropped, so setBorderWidth(0) also gives 2 and cannot take the border away.
void Icon::setBorderWidth(double) { layer().setBorderWidth(kBorderWidthPt); }

// This also swallows the calls Buttons::loadingIndicator makes to blank and restore the disabled
// title, so an icon stays without a title there too.
void Icon::setTitle(std::optional<std::string>, std::uint32_t) {}
void Icon::setTitleColor(std::optional<host::Color>, std::uint32_t) {}
void Icon::setImage(host::ImageRef, std::uint32_t) {}
void Icon::setButtonSize(ButtonSize size) { Buttons::setButtonSize(size); }

// --- Plain and Text

void Plain::applyStyle() {
    Buttons::applyStyle();
    setTitleFontToButtonStyle();
}

void Plain::setBackgroundColor(std::optional<host::Color>) {
    // The qualified call goes past this override; an unqualified one would recurse without end.
    // None is turned into clear as well.
    Buttons::setBackgroundColor(host::Color::clearColor());
}
void Plain::setImage(host::ImageRef, std::uint32_t) {}
void Plain::setBackgroundImage(host::ImageRef, std::uint32_t) {}
void Plain::setTitleShadowColor(std::optional<host::Color>, std::uint32_t) {}

void Text::applyStyle() {
    Plain::applyStyle();
    // Both colours are handed over per state, so Text needs no setHighlighted override as
    // FilledWithStates does.
    setTitleColor(ButtonPalette::button_primary_normal(), host::ControlStateNormal);
    setTitleColor(ButtonPalette::button_primary_pressed(), host::ControlStateHighlighted);
}

// --- Filled and its variants

void Filled::applyStyle() {
    Buttons::applyStyle();
    setTitleFontToButtonStyle();
}

void Filled::setImage(host::ImageRef, std::uint32_t) {}
void Filled::setBackgroundImage(host::ImageRef, std::uint32_t) {}
void Filled::setTitleShadowColor(std::optional<host::Color>, std::uint32_t) {}

void FilledWithStates::setTitleColor(std::optional<host::Color> color, std::uint32_t) {
    // The state is dropped, so a colour meant for the highlighted state overwrites the normal one.
    Filled::setTitleColor(color, host::ControlStateNormal);
}

void FilledWithStates::setHighlighted(bool highlighted) {
    // The base call comes first because the next line picks the fill from isHighlighted(), the
    // state the platform then holds, not from the argument.
    Filled::setHighlighted(highlighted);
    setBackgroundColor(isHighlighted() ? pressedColor() : normalColor());
}

void FilledWithStates::setEnabled(bool enabled) {
    // withAlpha replaces the alpha, so disabling twice still gives 0.4, not 0.16. Equally, a
    // background assigned at alpha 0.5 comes back at 1 once the button is enabled.
    const double a = enabled ? 1.0 : kDisabledAlpha;
    // A button without a background keeps none; there is no colour to fade.
    if (const std::optional<host::Color> background = backgroundColor()) {
        setBackgroundColor(background->withAlpha(a));
    }
    if (hasTitleColor(host::ControlStateNormal)) {
        const host::Color title = titleColor(host::ControlStateNormal).withAlpha(a);
        setTitleColor(title, host::ControlStateNormal);
        // The label has its own text colour beside the one stored for the state, so both are set.
        // The title already carries the alpha, and setting it again changes nothing.
        titleLabel().setTextColor(title.withAlpha(a));
    }
    // Last, as the platform records the state after the look has changed.
    Filled::setEnabled(enabled);
}

void FilledWithStates::setButtonSize(ButtonSize size) { Filled::setButtonSize(size); }

namespace {

// The common part of the filled styles: fill, title colour and label colour.
void StyleFilled(Filled& button, const host::Color& fill, const host::Color& title) {
    // On the concrete buttons setTitleColor lands in FilledWithStates. The stored title colour and
    // the label colour written here are the pair that setEnabled later fades.
    button.setBackgroundColor(fill);
    button.setTitleColor(title, host::ControlStateNormal);
    button.titleLabel().setTextColor(title);
}

}  // namespace

void Primary::applyStyle() {
    Filled::applyStyle();
    // The fill must match normalColor(): setHighlighted(false) paints that colour, so a different
    // one here would change the button after its first press.
    StyleFilled(*this, ButtonPalette::button_primary_normal(), kWhite);
}
host::Color Primary::normalColor() const { return ButtonPalette::button_primary_normal(); }
host::Color Primary::pressedColor() const { return ButtonPalette::button_primary_pressed(); }

void Secondary::applyStyle() {
    Filled::applyStyle();
    // Unlike the other filled styles, the title colour comes from the palette instead of being
    // white.
    StyleFilled(*this, ButtonPalette::button_secondary_normal(),
                ButtonPalette::secondary_button_text());
}
host::Color Secondary::normalColor() const { return ButtonPalette::button_secondary_normal(); }
host::Color Secondary::pressedColor() const { return ButtonPalette::button_secondary_pressed(); }

void FilledDestructive::applyStyle() {
    Filled::applyStyle();
    StyleFilled(*this, ButtonPalette::button_error_normal(), kWhite);
}
host::Color FilledDestructive::normalColor() const { return ButtonPalette::button_error_normal(); }
host::Color FilledDestructive::pressedColor() const {
    return ButtonPalette::button_error_pressed();
}

// --- Stroke and the outlined variants

void Stroke::applyStyle() {
    Buttons::applyStyle();
    setTitleFontToButtonStyle();
}

void Stroke::setImage(host::ImageRef, std::uint32_t) {}
void Stroke::setBackgroundImage(host::ImageRef, std::uint32_t) {}
void Stroke::setTitleShadowColor(std::optional<host::Color>, std::uint32_t) {}

namespace {

// A layer's border colour as an optional colour: clear stands for none.
std::optional<host::Color> BorderColorOf(const host::Layer& layer) {
    const host::Color c = layer.borderColor();
    // OutLinedGeneric stores a missing border colour as clear, so this turns it back into none. A
    // colour that was assigned as clear reads as none too.
    if (c.isClear()) return std::nullopt;
    return c;
}

// The layer is written directly, as the button classes' own border setters are not part of Stroke.
// For OutLinedDestructive the locked setters receive the same white and red they would put in
// anyway.
void StyleOutlined(Stroke& button, const host::Color& colour) {
    button.setBackgroundColor(kWhite);
    button.setTitleColor(colour, host::ControlStateNormal);
    button.titleLabel().setTextColor(colour);
    button.layer().setBorderWidth(kBorderWidthPt);
    button.layer().setBorderColor(colour);
}

}  // namespace

void OutLinedDestructive::applyStyle() {
    Stroke::applyStyle();
    StyleOutlined(*this, CommonPalette::red());
}

double OutLinedDestructive::borderWidth() const { return layer().borderWidth(); }
void OutLinedDestructive::setBorderWidth(double) { layer().setBorderWidth(kBorderWidthPt); }
std::optional<host::Color> OutLinedDestructive::borderColor() const {
    return BorderColorOf(layer());
}
void OutLinedDestructive::setBorderColor(std::optional<host::Color>) {
    layer().setBorderColor(CommonPalette::red());
}
void OutLinedDestructive::setBackgroundColor(std::optional<host::Color>) {
    // Replaces the argument even when StyleOutlined calls it, so the fill cannot drift from white
    // through this setter.
    Stroke::setBackgroundColor(kWhite);
}
void OutLinedDestructive::setTitleColor(std::optional<host::Color>, std::uint32_t) {
    Stroke::setTitleColor(CommonPalette::red(), host::ControlStateNormal);
}
void OutLinedDestructive::setButtonSize(ButtonSize size) { Stroke::setButtonSize(size); }

void OutLinedGeneric::applyStyle() {
    Stroke::applyStyle();
    StyleOutlined(*this, CommonPalette::blue());
}

double OutLinedGeneric::borderWidth() const { return layer().borderWidth(); }
void OutLinedGeneric::setBorderWidth(double) { layer().setBorderWidth(kBorderWidthPt); }
std::optional<host::Color> OutLinedGeneric::borderColor() const { return BorderColorOf(layer()); }
void OutLinedGeneric::setBorderColor(std::optional<host::Color> color) {
    // The layer takes a plain colour, not an optional one, so none is stored as clear and
    // borderColor() gives none back.
    layer().setBorderColor(color.value_or(host::Color::clearColor()));
}
void OutLinedGeneric::setTitleColor(std::optional<host::Color> color, std::uint32_t) {
    // The colour is kept as given, and the class has no background override, so callers may change
    // both title and fill after styling.
    Stroke::setTitleColor(color, host::ControlStateNormal);
}
void OutLinedGeneric::setButtonSize(ButtonSize size) { Stroke::setButtonSize(size); }

}  // namespace lumetta
