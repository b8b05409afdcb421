// The built-in symbol bitmaps: every image of every set is a picture (not
// empty, not one flat colour, not the plain shapes that stood in for the
// artwork), symbols that mean different things look different, and each
// reads in the colours of its meaning. The pictures are also printed
// through a 2D engine, as the renderer prints them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_artwork.h"
#include "engine/portrayal/pltk_artwork_tables.h"
#include "engine/portrayal/tests/pltk_stand_in_shapes.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// Checks the built-in symbol images in two ways: as palette indices read straight from the tables,
// and as pixels after printing. SetOf finds a set by its id and Pixels copies one image, and the
// tests then look for ink, for differences between symbols, for required colours and for ink at
// the pivot. The last test prints symbols through a 2D engine and compares the frame with the same
// tables. An unknown id is recorded as a failure, but SetOf still returns the first set so that
// the caller has a valid reference.
const PltkImageSet& SetOf(int id) {
    int count = 0;
    const PltkImageSet* sets = OrvPltkUtil::BitmapSets(count);
    for (int i = 0; i < count; ++i)
        if (sets[i].id == id) return sets[i];
    ADD_FAILURE() << "no set " << id;
    return sets[0];
}

// Copies one image row by row, so pixel (x, y) is at y * width + x. The values are palette
// indices, not colours, and two images of one set give vectors of equal length.
std::vector<uint8_t> Pixels(const PltkImageSet& set, int index) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<std::size_t>(set.width * set.height));
    for (int y = 0; y < set.height; ++y)
        for (int x = 0; x < set.width; ++x) out.push_back(PltkArtwork::PixelAt(set, index, x, y));
    return out;
}

using pltk_test::StandInInk;

TEST(PltkArtwork, EveryImageOfEverySetIsAPicture) {
    int count = 0;
    const PltkImageSet* sets = OrvPltkUtil::BitmapSets(count);
    for (int s = 0; s < count; ++s) {
        const PltkImageSet& set = sets[s];
        // The transparent index is asked for per set. The pivot and printing tests further down
        // compare with 7 directly for the sets they use.
        const uint8_t key = PltkArtwork::TransparentIndex(set.id);
        for (int i = 0; i < set.count; ++i) {
            SCOPED_TRACE(testing::Message() << "set " << set.id << " image " << i);
            const std::vector<uint8_t> pixels = Pixels(set, i);
            std::set<uint8_t> values(pixels.begin(), pixels.end());
            // Ink means any pixel that is not transparent, whatever its colour.
            int ink = 0;
            for (uint8_t v : pixels) ink += v != key ? 1 : 0;
            EXPECT_GE(ink, 6) << "empty";
            // At least one pixel must be transparent, or the symbol would print as a solid
            // rectangle.
            EXPECT_LT(ink, set.width * set.height) << "a flat block";
            EXPECT_GE(values.size(), 2u) << "a single colour";
            for (int shape = 0; shape < 4; ++shape) {
                int same = 0;
                for (int y = 0; y < set.height; ++y)
                    for (int x = 0; x < set.width; ++x)
                        same += (pixels[static_cast<std::size_t>(y * set.width + x)] != key) ==
                                        StandInInk(shape, set.width, set.height, x, y)
                                    ? 1
                                    : 0;
                EXPECT_LT(same, set.width * set.height) << "the stand-in shape " << shape;
            }
        }
    }
}

TEST(PltkArtwork, SymbolsOfDifferentMeaningDiffer) {
    struct Pair {
        // The set's id, not its place in the table, followed by two image indices within that set.
        int set, a, b;
        const char* what;
    };
    const Pair kPairs[] = {
        {50, 38, 39, "red and green can"},
        {50, 61, 62, "red and green cone"},
        {50, 38, 61, "red can and red cone"},
        {50, 86, 87, "north and south cardinal pillar"},
        {50, 88, 89, "east and west cardinal pillar"},
        {50, 90, 91, "isolated danger and safe water pillar"},
        {50, 77, 111, "pillar and spar"},
        {50, 94, 37, "sphere and can"},
        {50, 165, 166, "north and south topmark"},
        {50, 167, 168, "east and west topmark"},
        {50, 19, 21, "US square and triangular daybeacon"},
        {57, 34, 35, "small red and green can"},
        {57, 82, 83, "small north and south cardinal pillar"},
        {78, 86, 87, "large north and south cardinal pillar"},
        {54, 9, 18, "minor and major light"},
        {54, 6, 7, "red and green light on a structure"},
        {55, 1, 12, "underwater rock and rock that covers"},
        {55, 3, 4, "wreck and dangerous wreck"},
        {55, 0, 13, "obstruction and dangerous obstruction"},
        {52, 0, 46, "anchorage and anchoring prohibited"},
        {56, 1, 9, "one-way routes north and south"},
        {56, 1, 17, "one-way and two-way route"},
        {66, 0, 3, "low and high tide, rising"},
        {66, 3, 5, "rising and falling tide"},
        {66, 0, 8, "day and night tide"},
        {69, 0, 12, "weak and strong current"},
        {69, 12, 13, "current and slack water"},
        {59, 0, 4, "photos looking north and east"},
    };
    for (const Pair& p : kPairs) {
        const PltkImageSet& set = SetOf(p.set);
        // Indices are compared, so two symbols of the same outline pass if their colours differ.
        // Both images come from one set, so a difference can only lie in the pixels, never in the
        // size.
        EXPECT_NE(Pixels(set, p.a), Pixels(set, p.b)) << p.what;
    }
}

TEST(PltkArtwork, SymbolsCarryTheColoursOfTheirMeaning) {
    // Day symbol palette: 0 black, 2 green, 9 red, 10 light green, 11
    // yellow, 13 magenta, 15 white.
    struct Case {
        int set, index;
        // Every index listed must occur in the image; others may occur too.
        std::vector<uint8_t> colours;
        const char* what;
    };
    const std::vector<Case> kCases = {
        {50, 38, {9}, "red can"},
        {50, 39, {2}, "green can"},
        {50, 86, {0, 11}, "north cardinal: black and yellow"},
        {50, 90, {0, 9}, "isolated danger: black and red"},
        {50, 91, {9, 15}, "safe water: red and white"},
        {50, 84, {9, 2}, "preferred channel: red and green"},
        {50, 156, {13}, "fog signal in magenta"},
        {50, 160, {13}, "radio station in magenta"},
        {50, 173, {11}, "special-mark topmark in yellow"},
        {57, 34, {9}, "small red can"},
        {78, 39, {2}, "large green can"},
        {54, 9, {13}, "light flare in magenta"},
        {54, 10, {9}, "red light"},
        {54, 11, {10}, "green light"},
        {54, 12, {11}, "yellow light"},
        {58, 8, {13}, "small light flare"},
        {80, 18, {13}, "large major light"},
        {52, 0, {13}, "anchorage in magenta"},
        {56, 5, {13}, "route in magenta"},
        {76, 0, {6, 8}, "pin in the recoloured entries"},
        {69, 0, {9}, "current arrow in the recoloured entry"},
        {59, 0, {10}, "photo wedge in the recoloured entry"},
        {52, 15, {11}, "land in the recoloured entry"},
    };
    for (const Case& c : kCases) {
        const std::vector<uint8_t> pixels = Pixels(SetOf(c.set), c.index);
        const std::set<uint8_t> have(pixels.begin(), pixels.end());
        // Presence alone is checked, not amount or place. Image 86 of set 50, for example, must
        // contain both 0 and 11, and one pixel of each would do.
        for (uint8_t colour : c.colours)
            EXPECT_TRUE(have.count(colour)) << c.what << ": no colour " << int(colour);
    }
}

// A pivot counts its y from the bottom row (the engine stacks a bitmap's
// rows upwards from its pen): the pixel of the feature's point, counted
// from the top.
int PointRow(const PltkImageSet& set, const Gr2D_Point& pivot) { return set.height - 1 - pivot.y; }

TEST(PltkArtwork, LightsAndBuoysStandOnTheirPivots) {
    // A light's flare starts at its pivot; a buoy's foot is at its pivot.
    for (int set : {54, 58, 80}) {
        const PltkImageSet& s = SetOf(set);
        Gr2D_Point pivot{};
        for (int index : {9, 10, 18}) {
            // Ends the test if there is no pivot, since the lines below use its coordinates to
            // pick pixels.
            ASSERT_TRUE(OrvPltkUtil::GetPivot(set, index, pivot));
            // Turns the pivot's upward y into a row from the top: in an image of 20 rows, a pivot
            // y of 0 is row 19.
            const int row = PointRow(s, pivot);
            // Counts ink in the 3 by 3 block around the pivot. One inked pixel is enough, so the
            // flare may start a pixel away from the exact point.
            int near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near += PltkArtwork::PixelAt(s, index, pivot.x + dx, row + dy) != 7 ? 1 : 0;
            EXPECT_GT(near, 0) << "set " << set << " light " << index;
        }
    }
    for (int set : {50, 57, 78}) {
        const PltkImageSet& s = SetOf(set);
        Gr2D_Point pivot{};
        ASSERT_TRUE(OrvPltkUtil::GetPivot(set, 38, pivot));
        // Also the reference for the loop below, which wants every row from 2 + height / 10 under
        // the foot to be empty. In an image of 20 rows that starts 4 rows down, so up to 3 rows
        // under the foot may still hold ink.
        const int row = PointRow(s, pivot);
        // Stricter than for the lights: the pivot pixel itself must be inked.
        EXPECT_NE(PltkArtwork::PixelAt(s, 38, pivot.x, row), 7) << set;
        // The body stands above its foot: nothing of the can further below.
        for (int y = row + 2 + s.height / 10; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                EXPECT_EQ(PltkArtwork::PixelAt(s, 38, x, y), 7) << set << ": " << x << "," << y;
    }
}

TEST(PltkArtwork, PrintedThroughTheEngineInTheSymbolPalette) {
    // Opaque white, the colour expected wherever a symbol is transparent.
    constexpr uint32_t kGround = 0xFFFFFFFFu;
    OrvPltk pltk{96, 96, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine = pltk.GetContext();
    const OrvImage& image = *pltk.GetImage();
    for (auto [set, index] : {std::pair{50, 38}, std::pair{50, 86}, std::pair{54, 10},
                              std::pair{78, 91}, std::pair{55, 4}}) {
        SCOPED_TRACE(testing::Message() << "set " << set << " image " << index);
        // All five symbols go to the same spot of one frame, so each needs a clean ground; ink
        // left by the one before would count as mismatches.
        ASSERT_TRUE(pltk.ClearContext(engine, Color(kGround)));
        // Must come before the icon is drawn: the expected colours are those of the day symbol
        // table, and the image itself holds only indices.
        pltk.SetBitmapPalette(engine);
        const PltkBitmapInfo info{set, index, 1, 1};
        // A zero pivot means no shift, so the image's lower left pixel lands on the given point.
        const Gr2D_Point pivot{0, 0};
        ASSERT_TRUE(OrvPltkUtil::DrawIcon(engine, {8, 40}, &pivot, info, 1, 0xFFC0C0C0u));
        const PltkImageSet& s = SetOf(set);
        const int symbol = index;  // clang 14 cannot capture a structured binding
        // Compares the whole image rectangle with the frame and returns the number of wrong
        // pixels. dx and dy give the frame position of the image's top left pixel; a 20-row image
        // whose bottom row is on frame row 55 starts at row 36.
        auto mismatches = [&](int dx, int dy) {
            int n = 0;
            for (int y = 0; y < s.height; ++y) {
                const uint32_t* row =
                    reinterpret_cast<const uint32_t*>(image.pixels) + (dy + y) * image.stride;
                for (int x = 0; x < s.width; ++x) {
                    const uint8_t v = PltkArtwork::PixelAt(s, symbol, x, y);
                    // Index 7 must leave the ground untouched; each other index must give exactly
                    // its day colour, with no blending.
                    const uint32_t want = v == 7 ? kGround : PltkArtwork::kDaySymbols[v];
                    // The frame's pixel is converted to ARGB first, so the comparison does not
                    // depend on the frame's pixel format.
                    n += Color::FromPixel(row[dx + x], image.format).argb != want ? 1 : 0;
                }
            }
            return n;
        };
        // Printed at (8, 40) in the engine's coordinates, whose y counts
        // up from the frame's bottom row: the image's bottom row lands on
        // frame row 95 - 40.
        EXPECT_EQ(mismatches(8, 95 - 40 - (s.height - 1)), 0);
    }
}

}  // namespace
