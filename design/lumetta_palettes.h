#pragma once

#include "host/view/host_color.h"

// The design system's colours, one palette class a role. Most members are
// named colours of the resource bundle's catalogue (light and dark values),
// each with a fixed fallback when the catalogue has no entry of its name;
// `Palette` adds fixed colours for the states of route legs and repeats
// several common colours under other names. Every member works its colour
// out again on each call, so a later change of appearance is picked up by
// asking again; nothing but the bundle is cached. Safe from any thread.

namespace lumetta {

// Colours shared by every screen.
class CommonPalette {
public:
    static host::Color blue();
    static host::Color dark_blue();
    static host::Color green();
    static host::Color grey();
    static host::Color light_blue();
    static host::Color orange();
    static host::Color red();
    static host::Color secondary_grey();
    static host::Color tertiary_grey();
    static host::Color icons_blue();
    static host::Color icons_green();
    static host::Color icons_light_blue();
    static host::Color icons_magenta();
    static host::Color icons_orange();
    static host::Color icons_purple();
    static host::Color icons_red();
    static host::Color icons_yellow();
    static host::Color primary_background();
    static host::Color secondary_background();
    static host::Color selected();
    static host::Color unselected();
    static host::Color keyboard_unitsbar_background();
    static host::Color navigation_Bar_Background();
    static host::Color tableview_separator_color();
};

// Text colours.
class TextPalette {
public:
    static host::Color primary_font_color();
    static host::Color secondary_font_color();
    static host::Color tertiary_font_color();
};

// Button fills and titles; separate catalogue entries from the common
// colours that share their fallbacks.
class ButtonPalette {
public:
    static host::Color button_primary_normal();
    static host::Color button_primary_pressed();
    static host::Color button_secondary_normal();
    static host::Color button_secondary_pressed();
    static host::Color button_error_normal();
    static host::Color button_error_pressed();
    static host::Color secondary_button_text();
};

// Route-leg state colours (fixed, never from the catalogue) and other names
// of common colours.
class Palette {
public:
    static host::Color primary1();
    static host::Color secondary1();
    static host::Color white();
    static host::Color red();
    static host::Color green();
    static host::Color lightGray();
    static host::Color gray();
    static host::Color darkGray();
    static host::Color yellowPlus();
    static host::Color magenta();
    static host::Color violet();
    static host::Color blue();
    static host::Color blueOrvane();
    static host::Color lightBlue();
    static host::Color yellowWarningColor();
    static host::Color yellowWarningBorderColor();
    static host::Color lightGrayNotNavigableColor();
    static host::Color lightGrayNotNavigableBorderColor();
    static host::Color grayEditColor();
    static host::Color grayEditBorderColor();
    static host::Color redDangerousColor();
    static host::Color redDangerousBorderColor();
    static host::Color magentaRouteBorderColor();
    static host::Color darkGrey();
};

}  // namespace lumetta
