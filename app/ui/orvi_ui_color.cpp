/*
 * Makes the app's colours from fixed 8-bit components and its fonts by face name. One macro writes
 * the colour members, while the brand colour is read from the design system's palette on each
 * call. No state is kept here.
 */
#include "app/ui/orvi_ui_color.h"

#include "design/lumetta_palettes.h"

namespace brisel {

// Components out of 255, opaque.
#define BRISEL_FIXED_COLOUR(name, r, g, b) \
    host::Color OrviUIColor::name() { return host::Color::rgba8(r, g, b); }
// Each line defines one static member, so a new colour also needs its declaration in the class.
BRISEL_FIXED_COLOUR(lightBlueColor, 16, 151, 254)
BRISEL_FIXED_COLOUR(redColor, 255, 0, 0)
BRISEL_FIXED_COLOUR(greenColor, 0, 178, 0)
BRISEL_FIXED_COLOUR(linkBlueColor, 1, 115, 203)
BRISEL_FIXED_COLOUR(blueColor, 0, 100, 202)
BRISEL_FIXED_COLOUR(blackColor, 0, 0, 0)
BRISEL_FIXED_COLOUR(darkGrayColor, 114, 114, 118)
BRISEL_FIXED_COLOUR(grayColor, 177, 177, 180)
BRISEL_FIXED_COLOUR(lightGrayColor, 239, 239, 244)
BRISEL_FIXED_COLOUR(yellowPlusColor, 251, 186, 0)
BRISEL_FIXED_COLOUR(whiteColor, 255, 255, 255)
BRISEL_FIXED_COLOUR(darkBlueColor, 13, 40, 64)
BRISEL_FIXED_COLOUR(magentaRouteColor, 254, 35, 254)
BRISEL_FIXED_COLOUR(darkTextColor, 74, 74, 74)
BRISEL_FIXED_COLOUR(deptPinkColor, 254, 36, 145)
BRISEL_FIXED_COLOUR(deptVioletColor, 194, 45, 255)
BRISEL_FIXED_COLOUR(deptIndigoColor, 88, 86, 214)
BRISEL_FIXED_COLOUR(deptAcquaMarineColor, 91, 214, 194)
BRISEL_FIXED_COLOUR(deptRedColor, 255, 45, 85)
BRISEL_FIXED_COLOUR(deptOrangeColor, 255, 156, 51)
BRISEL_FIXED_COLOUR(deleteButtonColor, 208, 2, 27)
BRISEL_FIXED_COLOUR(silverBlueColor, 207, 222, 228)
#undef BRISEL_FIXED_COLOUR

host::Color OrviUIColor::blueOrvaneColor() {
    // Works on a local copy: forcing the alpha to 1 makes the answer opaque whatever the palette
    // gives, and leaves the palette's own colour alone.
    host::Color colour = lumetta::Palette::primary1();
    colour.alpha = 1.0;
    return colour;
}

// The weight is part of the face name, so each variant is a separate lookup and not a trait added
// to one font.
host::FontRef OrviUIFont::systemFontOfSize(double size) {
    return host::Font::named("HelveticaNeue", size);
}
host::FontRef OrviUIFont::boldSystemFontOfSize(double size) {
    return host::Font::named("HelveticaNeue-Bold", size);
}
host::FontRef OrviUIFont::condensedFontOfSize(double size) {
    return host::Font::named("HelveticaNeue-CondensedBlack", size);
}
host::FontRef OrviUIFont::condensedBoldFontOfSize(double size) {
    return host::Font::named("HelveticaNeue-CondensedBold", size);
}

}  // namespace brisel
