#pragma once
// Coverage tinting: darkens (or, on a dark display, brightens) the parts of a
// drawn chart image outside the installed coverage or outside the selected
// region, so that covered areas stand out. Transparent pixels (alpha 0) are
// never changed, and a changed colour keeps its alpha.
//
// 8-bit palette images are tinted through palette entries: a tinted colour
// reuses an entry of the same colour or is appended. A palette holds at most
// 256 entries; when one more would be needed the tinting stops there and the
// pixels not reached stay as they were.
//
// Stateless; the caller owns the images.

#include <cstdint>

#include "engine/mapdb/image/color.h"

namespace Velmarsh::Daz::Image {
class Image;
}

namespace Orvane {

class OrvCoverageDrawers {
public:
    enum CoverageMode : int32_t { kDarken = 0, kBrighten = 1 };  // any value but 0 brightens
    // Darkening keeps 7/8 (1), 1/2 (2) or 3/4 (any other value) of a channel.
    enum LuminosityAmount : int32_t {
        kKeepThreeQuarters = 0,
        kKeepSevenEighths = 1,
        kKeepHalf = 2
    };

    // Tints every pixel whose mask pixel (same row and column) equals
    // `maskValue`. Masks of 8, 16 or 32 bits per pixel; any other mask, and a
    // mask narrower or lower than the image, leaves the image unchanged.
    static void TileCoverage(Velmarsh::Daz::Image::Image& image,
                             const Velmarsh::Daz::Image::Image& mask, uint32_t maskValue,
                             CoverageMode mode, LuminosityAmount amount);
    // Tints every pixel whose colour is not `key`.
    static void RegionCoverage(Velmarsh::Daz::Image::Image& image, Velmarsh::Daz::Image::Color key,
                               CoverageMode mode, LuminosityAmount amount);

    static void Change_Color_Luminosity(Velmarsh::Daz::Image::Color& color, CoverageMode mode,
                                        LuminosityAmount amount);
    static void Apply25_Brigthening_To_Channel(int& channel);
    static void Apply_Darkening_To_Channels(int& red, int& green, int& blue,
                                            LuminosityAmount amount);
};

}  // namespace Orvane
