#pragma once

#include "host/text/host_font.h"
#include "host/view/host_color.h"

// The app's fixed colours and its font family, outside the design system.
// The colours named like the platform's own replace them only when asked of
// OrviUIColor; host::Color's stay as they are.
namespace brisel {

class OrviUIColor {
public:
    OrviUIColor() = delete;
    static host::Color blueOrvaneColor();  // the design system's primary colour
    static host::Color lightBlueColor();
    static host::Color redColor();
    static host::Color greenColor();
    static host::Color linkBlueColor();
    static host::Color blueColor();
    static host::Color blackColor();
    static host::Color darkGrayColor();
    static host::Color grayColor();
    static host::Color lightGrayColor();
    static host::Color yellowPlusColor();
    static host::Color whiteColor();
    static host::Color darkBlueColor();
    static host::Color magentaRouteColor();
    static host::Color darkTextColor();
    static host::Color deptPinkColor();
    static host::Color deptVioletColor();
    static host::Color deptIndigoColor();
    static host::Color deptAcquaMarineColor();
    static host::Color deptRedColor();
    static host::Color deptOrangeColor();
    static host::Color deleteButtonColor();
    static host::Color silverBlueColor();
};

class OrviUIFont {
public:
    OrviUIFont() = delete;
    static host::FontRef systemFontOfSize(double size);
    static host::FontRef boldSystemFontOfSize(double size);
    static host::FontRef condensedFontOfSize(double size);
    static host::FontRef condensedBoldFontOfSize(double size);
};

}  // namespace brisel
