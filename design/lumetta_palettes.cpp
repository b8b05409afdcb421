/*
 * Supplies the design system's colours through four groups of functions. The common, text and
 * button groups each hand a colour name and four components to NamedColorOr, while Palette sits on
 * top, forwarding to CommonPalette or building a fixed colour from byte values. Nothing is stored
 * here, so each call asks again, and a change to a common entry reaches the Palette names that
 * forward to it.
 */
#include "design/lumetta_palettes.h"

#include "design/lumetta_resource_bundle.h"

namespace lumetta {
// Components run from 0 to 1 in the order red, green, blue, alpha, unlike the 0 to 255 of rgba8
// further down: 0, 0.463, 0.839 is about 0, 118, 214.
host::Color CommonPalette::blue() { return NamedColorOr("common_blue", 0, 0.463, 0.839, 1); }
host::Color CommonPalette::dark_blue() {
    return NamedColorOr("common_dark_blue", 0, 0.298, 0.569, 1);
}
host::Color CommonPalette::green() { return NamedColorOr("common_green", 0.137, 0.522, 0.349, 1); }
// Also the colour of the hairlines between key/value entries, and what three Palette names forward
// to.
host::Color CommonPalette::grey() { return NamedColorOr("common_grey", 0.886, 0.894, 0.91, 1); }
host::Color CommonPalette::light_blue() {
    return NamedColorOr("common_light_blue", 0.561, 0.796, 1, 1);
}
host::Color CommonPalette::orange() { return NamedColorOr("common_orange", 0.922, 0.443, 0, 1); }
host::Color CommonPalette::red() { return NamedColorOr("common_red", 0.737, 0.118, 0.267, 1); }
host::Color CommonPalette::secondary_grey() {
    return NamedColorOr("common_secondary_grey", 0.667, 0.686, 0.733, 1);
}
host::Color CommonPalette::tertiary_grey() {
    return NamedColorOr("common_tertiary_grey", 0.302, 0.31, 0.329, 1);
}
host::Color CommonPalette::icons_blue() {
    return NamedColorOr("icons_blue", 0.18, 0.384, 0.918, 1);
}
host::Color CommonPalette::icons_green() {
    return NamedColorOr("icons_green", 0.176, 0.753, 0.149, 1);
}
host::Color CommonPalette::icons_light_blue() {
    return NamedColorOr("icons_light_blue", 0.063, 0.592, 0.996, 1);
}
host::Color CommonPalette::icons_magenta() {
    return NamedColorOr("icons_magenta", 0.933, 0.145, 0.929, 1);
}
host::Color CommonPalette::icons_orange() {
    return NamedColorOr("icons_orange", 0.984, 0.494, 0, 1);
}
host::Color CommonPalette::icons_purple() { return NamedColorOr("icons_purple", 0.6, 0.529, 1, 1); }
host::Color CommonPalette::icons_red() { return NamedColorOr("icons_red", 0.816, 0.008, 0.106, 1); }
host::Color CommonPalette::icons_yellow() {
    return NamedColorOr("icons_yellow", 0.976, 0.675, 0.169, 1);
}
// Fills the background of the option screens.
host::Color CommonPalette::primary_background() {
    return NamedColorOr("primary_background", 0.945, 0.949, 0.957, 1);
}
// Fills the background of the key/value stack's content view.
host::Color CommonPalette::secondary_background() {
    return NamedColorOr("secondary_background", 1, 1, 1, 1);
}
// The lookup name differs from the method's, here and in unselected, so search for the string when
// tracing the colour.
host::Color CommonPalette::selected() { return NamedColorOr("selected_color_common", 1, 1, 1, 1); }
// Has the same components as secondary_grey but its own name; a change to one does not carry over
// to the other.
host::Color CommonPalette::unselected() {
    return NamedColorOr("unselected_color_common", 0.667, 0.686, 0.733, 1);
}
host::Color CommonPalette::keyboard_unitsbar_background() {
    return NamedColorOr("keyboard_unitsbar_background", 0.82, 0.827, 0.851, 0);
}
host::Color CommonPalette::navigation_Bar_Background() {
    return NamedColorOr("navigation_Bar_Background", 0.976, 0.976, 0.976, 1);
}
host::Color CommonPalette::tableview_separator_color() {
    return NamedColorOr("tableview_separator_color", 0.784, 0.784, 0.792, 1);
}

// Used for the option screens' message and for the values of a key/value stack; the keys above
// those values take secondary_font_color.
host::Color TextPalette::primary_font_color() {
    return NamedColorOr("primary_font_color", 0.176, 0.176, 0.176, 1);
}
host::Color TextPalette::secondary_font_color() {
    return NamedColorOr("secondary_font_color", 0.561, 0.562, 0.565, 1);
}
host::Color TextPalette::tertiary_font_color() {
    return NamedColorOr("tertiary_font_color", 0.322, 0.329, 0.349, 1);
}

// Repeats the components of CommonPalette::blue under a separate name, so the two have to be
// changed together if they are to stay equal. The same holds for button_error_normal with red and
// secondary_button_text with dark_blue.
host::Color ButtonPalette::button_primary_normal() {
    return NamedColorOr("button_primary_normal", 0, 0.463, 0.839, 1);
}
host::Color ButtonPalette::button_primary_pressed() {
    return NamedColorOr("button_primary_pressed", 0, 0.134, 0.757, 1);
}
host::Color ButtonPalette::button_secondary_normal() {
    return NamedColorOr("button_secondary_normal", 0.698, 0.859, 1, 1);
}
host::Color ButtonPalette::button_secondary_pressed() {
    return NamedColorOr("button_secondary_pressed", 0.573, 0.784, 1, 1);
}
host::Color ButtonPalette::button_error_normal() {
    return NamedColorOr("button_error_normal", 0.737, 0.118, 0.267, 1);
}
host::Color ButtonPalette::button_error_pressed() {
    return NamedColorOr("button_error_pressed", 0.659, 0.075, 0.188, 1);
}
host::Color ButtonPalette::secondary_button_text() {
    return NamedColorOr("secondary_button_text", 0, 0.298, 0.569, 1);
}

host::Color Palette::primary1() { return CommonPalette::dark_blue(); }
host::Color Palette::secondary1() { return CommonPalette::blue(); }
// Built from bytes without a name, so it does not go through NamedColorOr as the forwarding
// entries around it do.
host::Color Palette::white() { return host::Color::rgba8(255, 255, 255); }
host::Color Palette::red() { return CommonPalette::red(); }
host::Color Palette::green() { return CommonPalette::green(); }
host::Color Palette::lightGray() { return CommonPalette::secondary_grey(); }
host::Color Palette::gray() { return CommonPalette::grey(); }
// Gives the same colour as gray and darkGrey, so a change to CommonPalette::grey shows in all
// three.
host::Color Palette::darkGray() { return CommonPalette::grey(); }
host::Color Palette::yellowPlus() { return CommonPalette::icons_yellow(); }
host::Color Palette::magenta() { return CommonPalette::icons_magenta(); }
host::Color Palette::violet() { return CommonPalette::icons_purple(); }
host::Color Palette::blue() { return CommonPalette::blue(); }
host::Color Palette::blueOrvane() { return CommonPalette::dark_blue(); }
host::Color Palette::lightBlue() { return CommonPalette::light_blue(); }
host::Color Palette::yellowWarningColor() { return host::Color::rgba8(255, 149, 0); }
// The border is the fill at 0.6 of its strength: 255 becomes 153 and 149 becomes 89. The dangerous
// red pair below keeps the same ratio, the grey pairs do not.
host::Color Palette::yellowWarningBorderColor() { return host::Color::rgba8(153, 89, 0); }
host::Color Palette::lightGrayNotNavigableColor() { return host::Color::rgba8(209, 209, 214); }
host::Color Palette::lightGrayNotNavigableBorderColor() {
    return host::Color::rgba8(155, 155, 165);
}
host::Color Palette::grayEditColor() { return host::Color::rgba8(151, 151, 151); }
host::Color Palette::grayEditBorderColor() { return host::Color::rgba8(99, 99, 99); }
host::Color Palette::redDangerousColor() { return host::Color::rgba8(255, 0, 0); }
host::Color Palette::redDangerousBorderColor() { return host::Color::rgba8(153, 0, 0); }
// Fixed bytes, whereas magenta goes through a named colour; changing icons_magenta leaves this
// border as it is.
host::Color Palette::magentaRouteBorderColor() { return host::Color::rgba8(140, 34, 148); }
host::Color Palette::darkGrey() { return CommonPalette::grey(); }

}  // namespace lumetta
