// The portrayal's named icon files as the build wrote them: every name the
// engine registers has a picture at both pixel ratios, drawn (not the 1x
// picture doubled), with hard edges the engine can print without blending,
// and none is empty, one flat colour or the plain shapes that stood in for
// the artwork.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/mapdb/daz/daz_png_reader.h"
#include "engine/mapdb/image/color.h"
#include "engine/mapdb/image/image.h"
#include "engine/portrayal/pltk_artwork_names.h"
#include "engine/portrayal/tests/pltk_stand_in_shapes.h"

namespace {

using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::Image;
using Velmarsh::Daz::Image::PixelFormat;
using Velmarsh::Daz::Reader::Internal::PngReader;

// Pixels are kept row by row with no padding. A picture that failed to load keeps ok false, zero
// sizes and an empty argb.
struct Picture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    // No bounds check: x and y must lie inside the picture. With width 16, pixel (3, 2) is entry 2
    // * 16 + 3 = 35.
    uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * width + x)]; }
};

// Any failure returns the default Picture, so callers must test ok before reading pixels.
Picture Load(const std::string& path) {
    Picture p;
    PngReader reader{UNI::String(path.c_str())};
    Velmarsh::Daz::Reader::IImageReader::Info info;
    // The header comes first because the image must be allocated at its size before the pixels are
    // decoded.
    if (!reader.getInfo(info) || info.width <= 0 || info.height <= 0) return p;
    Image image(info.width, info.height, PixelFormat::Argb8888, static_cast<const void*>(nullptr));
    if (image.pixels == nullptr || !reader.load(image)) return p;
    p.width = info.width;
    p.height = info.height;
    for (int y = 0; y < p.height; ++y) {
        // The cast binds before the addition, so the stride advances in whole pixels, not bytes.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) + y * image.stride;
        for (int x = 0; x < p.width; ++x)
            p.argb.push_back(Color::FromPixel(row[x], PixelFormat::Argb8888).argb);
    }
    p.ok = true;
    return p;
}

using pltk_test::StandInInk;

TEST(PltkIcons, EveryNamedIconIsDrawnAtBothPixelRatios) {
    const std::string folder = QUENMAR_PLTK_ICONS_DIR "/";
    std::set<std::string> seen;
    for (const auto& files : Orvane::PltkArtwork::Names::kFileSets) {
        for (int i = 0; i < files.count; ++i) {
            const std::string name = files.names[i];
            // A name listed in several sets is checked once; the insert fails on a repeat.
            if (name.empty() || !seen.insert(name).second) continue;
            SCOPED_TRACE(name);
            const Picture one = Load(folder + name);
            const std::size_t dot = name.rfind('.');
            const std::string twoName = dot == std::string::npos
                                            ? name + "@2x"
                                            : name.substr(0, dot) + "@2x" + name.substr(dot);
            const Picture two = Load(folder + twoName);
            // A failed load ends the whole test here, as the checks below index the pixels.
            ASSERT_TRUE(one.ok);
            ASSERT_TRUE(two.ok);
            EXPECT_EQ(two.width, 2 * one.width);
            EXPECT_EQ(two.height, 2 * one.height);

            int ink = 0;
            std::set<uint32_t> colours;
            bool hardEdges = true;
            // One partly transparent pixel clears hardEdges for the rest of the icon. Fully
            // transparent pixels count neither as ink nor as a colour.
            for (uint32_t c : one.argb) {
                const uint32_t alpha = c >> 24;
                hardEdges = hardEdges && (alpha == 0 || alpha == 0xFF);
                if (alpha == 0) continue;
                ++ink;
                colours.insert(c);
            }
            EXPECT_TRUE(hardEdges);
            EXPECT_GE(ink, 6) << "empty";
            // Passing needs at least one fully transparent pixel.
            EXPECT_LT(ink, one.width * one.height) << "a flat block";
            EXPECT_GE(colours.size(), 2u) << "a single colour";
            // Only the silhouette is compared, not the colours. A single pixel that differs from
            // the shape is enough to pass.
            for (int shape = 0; shape < 4; ++shape) {
                int same = 0;
                for (int y = 0; y < one.height; ++y)
                    for (int x = 0; x < one.width; ++x)
                        same += ((one.at(x, y) >> 24) != 0) ==
                                        StandInInk(shape, one.width, one.height, x, y)
                                    ? 1
                                    : 0;
                EXPECT_LT(same, one.width * one.height) << "the stand-in shape " << shape;
            }
            // The size mismatch is already reported above; going on would read the 1x picture out
            // of range.
            if (two.width != 2 * one.width || two.height != 2 * one.height) continue;
            // Drawn at 2x, not the 1x picture with its pixels doubled.
            int doubledDiffers = 0;
            // Each 1x pixel covers a 2 x 2 square, so (5, 3) is compared with (2, 1).
            for (int y = 0; y < two.height; ++y)
                for (int x = 0; x < two.width; ++x)
                    doubledDiffers += two.at(x, y) != one.at(x / 2, y / 2) ? 1 : 0;
            EXPECT_GT(doubledDiffers, 0);
        }
    }
    // Keeps the test from passing on empty or shrunken name tables, where the loop would check
    // little or nothing.
    EXPECT_GT(seen.size(), 200u);
}

}  // namespace
