#include "engine/draw/orv_coverage_drawers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/mapdb/image/image.h"

namespace Orvane {

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;

constexpr std::size_t kMaxPaletteEntries = 256;

int Bpp(const Image& image) { return Color::FormatToBpp(image.format); }

template <typename T>
T* Row(Image& image, int32_t y) {
    return reinterpret_cast<T*>(image.pixels) + static_cast<std::size_t>(y) * image.stride;
}

template <typename T>
const T* Row(const Image& image, int32_t y) {
    return reinterpret_cast<const T*>(image.pixels) + static_cast<std::size_t>(y) * image.stride;
}

// The tint of one colour, with the mode chosen once outside the pixel loops.
template <bool Brighten>
Color Tinted(Color color, OrvCoverageDrawers::LuminosityAmount amount) {
    OrvCoverageDrawers::Change_Color_Luminosity(
        color, Brighten ? OrvCoverageDrawers::kBrighten : OrvCoverageDrawers::kDarken, amount);
    return color;
}

bool Transparent(Color color) { return (color.argb >> 24) == 0; }

// Direct colours: each selected, non-transparent pixel is tinted in place.
template <typename P, bool Brighten, typename Selected>
void TintDirect(Image& image, OrvCoverageDrawers::LuminosityAmount amount, Selected selected) {
    for (int32_t y = 0; y < image.height; ++y) {
        P* row = Row<P>(image, y);
        for (int32_t x = 0; x < image.width; ++x) {
            if (!selected(x, y, row[x])) continue;
            const Color color = Color::FromPixel(row[x], image.format);
            if (Transparent(color)) continue;
            row[x] = static_cast<P>(Tinted<Brighten>(color, amount).Pixel(image.format));
        }
    }
}

// 8-bit images: pixels move to palette entries of their tinted colours,
// reused by colour; the walk stops when the palette is full. Entries are only
// ever appended, so the entry an index moves to is looked up once and kept
// for the rest of the walk. What the pixel loop reads is kept in locals: its
// byte stores may alias any memory, so nothing read through a pointer would
// stay in a register across them.
template <bool Brighten, typename M>
void TintIndexedByColour(Image& image, OrvCoverageDrawers::LuminosityAmount amount,
                         const Image& mask, uint32_t maskValue) {
    std::vector<Color> palette = image.palette;
    std::unordered_map<uint32_t, uint8_t> indexOf;
    for (std::size_t i = palette.size(); i-- > 0;)
        if (i < kMaxPaletteEntries) indexOf[palette[i].argb] = static_cast<uint8_t>(i);
    constexpr int16_t kUnknown = -1;
    int16_t movesTo[kMaxPaletteEntries];
    std::fill(std::begin(movesTo), std::end(movesTo), kUnknown);
    std::size_t paletteSize = palette.size();
    const int32_t width = image.width;
    const int32_t height = image.height;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = Row<uint8_t>(image, y);
        const M* selected = Row<M>(mask, y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t from = row[x];
            if (static_cast<uint32_t>(selected[x]) != maskValue || from >= paletteSize) continue;
            const int16_t known = movesTo[from];
            if (known != kUnknown) {
                row[x] = static_cast<uint8_t>(known);
                continue;
            }
            Color color = palette[from];
            if (!Transparent(color)) color = Tinted<Brighten>(color, amount);
            const auto found = indexOf.find(color.argb);
            if (found != indexOf.end()) {
                row[x] = found->second;
                movesTo[from] = found->second;
                continue;
            }
            if (paletteSize >= kMaxPaletteEntries) {
                image.palette = std::move(palette);
                return;
            }
            const auto index = static_cast<uint8_t>(paletteSize);
            palette.push_back(color);
            paletteSize = palette.size();
            indexOf.emplace(color.argb, index);
            row[x] = index;
            movesTo[from] = index;
        }
    }
    image.palette = std::move(palette);
}

// The 32-bit formats hold premultiplied channels, which an opaque pixel
// holds as they are: its colour bytes are tinted in place, with no
// conversion. The tint treats each channel alike, so the order of the colour
// bytes does not matter, only where alpha is (A, its shift).

// Darkening of every byte of a word at once, as Apply_Darkening_To_Channels
// does a channel: 1/2, plus 1/4 and 1/8 as the amount asks. Each shift's mask
// drops the bits that would come in from the next byte, and the sum of a
// byte's parts stays below 256, so no byte carries into another.
struct DarkenBytes {
    uint32_t quarter;
    uint32_t eighth;
    uint32_t operator()(uint32_t p) const {
        return ((p >> 1) & 0x7F7F7F7Fu) + ((p >> 2) & quarter) + ((p >> 3) & eighth);
    }
};

DarkenBytes DarkenFor(OrvCoverageDrawers::LuminosityAmount amount) {
    switch (amount) {
        case OrvCoverageDrawers::kKeepSevenEighths:
            return {0x3F3F3F3Fu, 0x1F1F1F1Fu};
        case OrvCoverageDrawers::kKeepHalf:
            return {0, 0};
        default:
            return {0x3F3F3F3Fu, 0};
    }
}

// Brightening of every byte of a word, as Apply25_Brigthening_To_Channel.
struct BrightenBytes {
    uint32_t operator()(uint32_t p) const {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t c = (p >> shift) & 0xFFu;
            c = c < 38u ? 38u : c;
            c += c >> 2;
            out |= (c > 255u ? 255u : c) << shift;
        }
        return out;
    }
};

// Tints the selected opaque pixels of one row; true when a selected pixel
// has partial alpha, which the caller tints through the colour conversion.
// Written without branches, so that the compiler takes several pixels a
// step.
template <int A, typename M, typename Bytes>
bool TintOpaqueRow(uint32_t* row, const M* mask, uint32_t maskValue, int32_t width, Bytes bytes) {
    constexpr uint32_t kAlpha = 0xFFu << A;
    uint32_t partial = 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        const uint32_t a = (p >> A) & 0xFFu;
        const uint32_t selected = static_cast<uint32_t>(mask[x]) == maskValue;
        const uint32_t tinted = (bytes(p) & ~kAlpha) | (p & kAlpha);
        row[x] = (selected & (a == 0xFFu)) != 0 ? tinted : p;
        partial |= selected & (a - 1u < 0xFEu);
    }
    return partial != 0;
}

template <int A, bool Brighten, typename M>
void Tint8888(Image& image, const Image& mask, uint32_t maskValue,
              OrvCoverageDrawers::LuminosityAmount amount) {
    const DarkenBytes darken = DarkenFor(amount);
    for (int32_t y = 0; y < image.height; ++y) {
        uint32_t* row = Row<uint32_t>(image, y);
        const M* m = Row<M>(mask, y);
        const bool partial = Brighten
                                 ? TintOpaqueRow<A>(row, m, maskValue, image.width, BrightenBytes{})
                                 : TintOpaqueRow<A>(row, m, maskValue, image.width, darken);
        if (!partial) continue;
        // Alpha 0 is never tinted, 255 is done.
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t a = (row[x] >> A) & 0xFFu;
            if (static_cast<uint32_t>(m[x]) != maskValue || a == 0 || a == 0xFFu) continue;
            const Color color = Color::FromPixel(row[x], image.format);
            row[x] = Tinted<Brighten>(color, amount).Pixel(image.format);
        }
    }
}

template <typename M, bool Brighten>
void TileCoverageWith(Image& image, const Image& mask, uint32_t maskValue,
                      OrvCoverageDrawers::LuminosityAmount amount) {
    auto masked = [&](int32_t x, int32_t y) {
        return static_cast<uint32_t>(Row<M>(mask, y)[x]) == maskValue;
    };
    switch (Bpp(image)) {
        case 8:
            TintIndexedByColour<Brighten, M>(image, amount, mask, maskValue);
            break;
        case 16:
            TintDirect<uint16_t, Brighten>(
                image, amount, [&](int32_t x, int32_t y, uint16_t) { return masked(x, y); });
            break;
        case 32:
            if (image.format == PixelFormat::Argb8888 || image.format == PixelFormat::Abgr8888) {
                Tint8888<24, Brighten, M>(image, mask, maskValue, amount);
            } else if (image.format == PixelFormat::Rgba8888 ||
                       image.format == PixelFormat::Bgra8888) {
                Tint8888<0, Brighten, M>(image, mask, maskValue, amount);
            } else {
                TintDirect<uint32_t, Brighten>(
                    image, amount, [&](int32_t x, int32_t y, uint32_t) { return masked(x, y); });
            }
            break;
        default:
            break;
    }
}

template <typename M>
void TileCoverageMask(Image& image, const Image& mask, uint32_t maskValue,
                      OrvCoverageDrawers::CoverageMode mode,
                      OrvCoverageDrawers::LuminosityAmount amount) {
    if (mode == OrvCoverageDrawers::kDarken) {
        TileCoverageWith<M, false>(image, mask, maskValue, amount);
    } else {
        TileCoverageWith<M, true>(image, mask, maskValue, amount);
    }
}

template <bool Brighten>
void RegionCoverageWith(Image& image, Color key, OrvCoverageDrawers::LuminosityAmount amount) {
    if (Bpp(image) == 8) {
        // Each selected index is tinted once into a new entry.
        std::vector<Color> palette = image.palette;
        std::unordered_map<uint8_t, uint8_t> tintedIndex;
        for (int32_t y = 0; y < image.height; ++y) {
            uint8_t* row = Row<uint8_t>(image, y);
            for (int32_t x = 0; x < image.width; ++x) {
                if (row[x] >= image.palette.size()) continue;
                const Color color = image.palette[row[x]];
                if (Transparent(color) || color == key) continue;
                const auto found = tintedIndex.find(row[x]);
                if (found != tintedIndex.end()) {
                    row[x] = found->second;
                    continue;
                }
                if (palette.size() >= kMaxPaletteEntries) {
                    image.palette = std::move(palette);
                    return;
                }
                const auto index = static_cast<uint8_t>(palette.size());
                palette.push_back(Tinted<Brighten>(color, amount));
                tintedIndex.emplace(row[x], index);
                row[x] = index;
            }
        }
        image.palette = std::move(palette);
        return;
    }
    const uint32_t keyPixel = key.Pixel(image.format);
    if (Bpp(image) == 16) {
        TintDirect<uint16_t, Brighten>(image, amount,
                                       [&](int32_t, int32_t, uint16_t p) { return p != keyPixel; });
    } else if (Bpp(image) == 32) {
        TintDirect<uint32_t, Brighten>(image, amount,
                                       [&](int32_t, int32_t, uint32_t p) { return p != keyPixel; });
    }
}

}  // namespace

void OrvCoverageDrawers::Apply25_Brigthening_To_Channel(int& channel) {
    channel = std::max(channel, 38);
    channel = std::min(channel + (channel >> 2), 255);
}

void OrvCoverageDrawers::Apply_Darkening_To_Channels(int& red, int& green, int& blue,
                                                     LuminosityAmount amount) {
    for (int* c : {&red, &green, &blue}) {
        switch (amount) {
            case kKeepSevenEighths:
                *c = (*c >> 1) + (*c >> 2) + (*c >> 3);
                break;
            case kKeepHalf:
                *c = *c >> 1;
                break;
            default:
                *c = (*c >> 1) + (*c >> 2);
                break;
        }
    }
}

void OrvCoverageDrawers::Change_Color_Luminosity(Color& color, CoverageMode mode,
                                                 LuminosityAmount amount) {
    int red = static_cast<int>((color.argb >> 16) & 0xFF);
    int green = static_cast<int>((color.argb >> 8) & 0xFF);
    int blue = static_cast<int>(color.argb & 0xFF);
    if (mode == kDarken) {
        Apply_Darkening_To_Channels(red, green, blue, amount);
    } else {
        Apply25_Brigthening_To_Channel(red);
        Apply25_Brigthening_To_Channel(green);
        Apply25_Brigthening_To_Channel(blue);
    }
    color.argb = (color.argb & 0xFF000000u) | (static_cast<uint32_t>(red) << 16) |
                 (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
}

void OrvCoverageDrawers::TileCoverage(Image& image, const Image& mask, uint32_t maskValue,
                                      CoverageMode mode, LuminosityAmount amount) {
    if (image.pixels == nullptr || mask.pixels == nullptr) return;
    // A smaller mask would be read beyond its rows.
    if (mask.width < image.width || mask.height < image.height) return;
    switch (Bpp(mask)) {
        case 8:
            TileCoverageMask<uint8_t>(image, mask, maskValue, mode, amount);
            break;
        case 16:
            TileCoverageMask<uint16_t>(image, mask, maskValue, mode, amount);
            break;
        case 32:
            TileCoverageMask<uint32_t>(image, mask, maskValue, mode, amount);
            break;
        default:
            break;
    }
}

void OrvCoverageDrawers::RegionCoverage(Image& image, Color key, CoverageMode mode,
                                        LuminosityAmount amount) {
    if (image.pixels == nullptr) return;
    if (mode == kDarken) {
        RegionCoverageWith<false>(image, key, amount);
    } else {
        RegionCoverageWith<true>(image, key, amount);
    }
}

}  // namespace Orvane
