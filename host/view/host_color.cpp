#include "host/view/host_color.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

std::uint8_t To8(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::hsb(double hue, double saturation, double brightness, double a) {
    const double h = (hue - std::floor(hue)) * 6.0;
    const int sector = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double v = brightness;
    const double p = v * (1 - saturation);
    const double q = v * (1 - saturation * f);
    const double t = v * (1 - saturation * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

std::optional<Color> Color::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return rgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::uint8_t Color::red8() const { return To8(red); }
std::uint8_t Color::green8() const { return To8(green); }
std::uint8_t Color::blue8() const { return To8(blue); }
std::uint8_t Color::alpha8() const { return To8(alpha); }

std::vector<double> Color::components() const {
    switch (spaceKind) {
        case ColorSpaceKind::Monochrome:
            return {red, alpha};
        case ColorSpaceKind::Rgb:
            return {red, green, blue, alpha};
        case ColorSpaceKind::Other:
            break;
    }
    return {};
}

Color Color::interpolated(const Color& to, double t) const {
    return {red + (to.red - red) * t, green + (to.green - green) * t, blue + (to.blue - blue) * t,
            alpha + (to.alpha - alpha) * t};
}

}  // namespace host
