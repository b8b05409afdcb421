#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A colour in the sRGB space with straight (not premultiplied) alpha, each
// component from 0 to 1. It remembers the kind of space it was made in, as
// code that reads a colour's own components asks: grey (one white
// component), RGB, or another space such as a pattern or a printing space,
// whose components are not red, green and blue. Drawing always uses the
// sRGB values.

namespace host {

enum class ColorSpaceKind { Monochrome, Rgb, Other };

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    ColorSpaceKind spaceKind = ColorSpaceKind::Rgb;
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color rgba(double r, double g, double b, double a = 1.0) {
        return {r, g, b, a};
    }
    static constexpr Color white(double w, double a = 1.0) { return {w, w, w, a}; }
    // A colour of the grey space: one white component and alpha.
    static constexpr Color grey(double w, double a = 1.0) {
        return {w, w, w, a, ColorSpaceKind::Monochrome};
    }
    // A colour of another space (a pattern, a printing space), drawn as `shown`.
    static constexpr Color inOtherSpace(const Color& shown) {
        return {shown.red, shown.green, shown.blue, shown.alpha, ColorSpaceKind::Other};
    }
    // From 8-bit components.
    static constexpr Color rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                 std::uint8_t a = 255) {
        return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
    }
    // From hue, saturation and brightness (each 0..1).
    static Color hsb(double hue, double saturation, double brightness, double a = 1.0);
    // "#RRGGBB" or "#RRGGBBAA" (the "#" optional); empty when malformed.
    static std::optional<Color> fromHex(std::string_view text);

    static constexpr Color clearColor() { return {0, 0, 0, 0}; }
    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
    static constexpr Color grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color redColor() { return {1, 0, 0, 1}; }
    static constexpr Color greenColor() { return {0, 1, 0, 1}; }
    static constexpr Color blueColor() { return {0, 0, 1, 1}; }
    static constexpr Color yellowColor() { return {1, 1, 0, 1}; }
    static constexpr Color orangeColor() { return {1, 0.5, 0, 1}; }
    // The platform's default tint (the blue of buttons and links).
    static constexpr Color systemBlue() { return {0, 122 / 255.0, 1, 1}; }

    Color withAlpha(double a) const { return {red, green, blue, a, spaceKind}; }
    bool isClear() const { return alpha <= 0; }

    // Components rounded to 8 bits, clamped to 0..255.
    std::uint8_t red8() const;
    std::uint8_t green8() const;
    std::uint8_t blue8() const;
    std::uint8_t alpha8() const;

    // The components in the colour's own space, alpha last: white and alpha
    // (grey), red, green, blue and alpha (RGB); none for another space.
    std::vector<double> components() const;

    // Componentwise blend: t = 0 gives this colour, t = 1 gives `to`.
    Color interpolated(const Color& to, double t) const;
};

}  // namespace host
