// Object icons drawn from legends, as the object-details screens ask for
// them with a fresh renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/formats/orv_image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace draw_icon_test {

// Pixels of a 32-bit image that are not the colour.
int CountOther(const OrvImage& image, uint32_t colour) {
    // The comparison includes alpha, so transparent white and opaque white count as different
    // colours.
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        // The stride is added to a 32-bit pointer, so it counts pixels, not bytes. Calling this on
        // a 16-bit image would read past its rows.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x)
            n += Color::FromPixel(row[x], image.format).argb != colour ? 1 : 0;
    }
    return n;
}

// The stored value of a pixel of a 16- or 32-bit image.
uint32_t PixelAt(const OrvImage& image, int x, int y) {
    // The index counts pixels, so it serves both pixel sizes; only the pointer type below changes.
    // The raw value is returned unconverted, so compare it only between images of one format.
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * image.stride + x;
    return image.depth == 4 ? reinterpret_cast<const uint32_t*>(image.pixels)[at]
                            : reinterpret_cast<const uint16_t*>(image.pixels)[at];
}

// Each test gets a fixture, and so a renderer, of its own: 32-bit output at pixel ratio 1. Sizes
// in these tests are therefore both points and pixels.
class ObjectIcons : public ::testing::Test {
protected:
    OrvPltk pltk_{0, 0, PixelFormat::Argb8888, true, 1};
};

TEST_F(ObjectIcons, ALegendOfNothingDrawsNothing) {
    PltkLegendInfo legend;
    OrvImage image;
    // A legend with no kind set is a success that leaves the image at zero width, while a null
    // legend is a failure. Callers can tell "nothing to show" from "bad request" by the result
    // alone.
    EXPECT_TRUE(pltk_.DrawIcon(&legend, image, PixelFormat::Argb8888, false));
    EXPECT_EQ(image.width, 0);
    EXPECT_FALSE(pltk_.DrawIcon(nullptr, image, PixelFormat::Argb8888, false));
    // A point legend without a symbol is refused.
    legend.kind = kLegendPoint;
    EXPECT_FALSE(pltk_.DrawIcon(&legend, image, PixelFormat::Argb8888, false));
}

TEST_F(ObjectIcons, PointSymbolsAreCroppedToWhatWasDrawn) {
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo buoy;
    buoy.objectCode = 17;
    buoy.icon = {52, 1, 1, 1};
    buoy.pivot = {8, 8};
    legend.points.push_back(buoy);
    OrvImage image;
    ASSERT_TRUE(pltk_.DrawIcon(&legend, image, PixelFormat::Argb8888, false));
    EXPECT_GT(image.width, 0);
    // A small symbol starts on a canvas of 64, twice 32, so any width below 64 shows that blank
    // margins were cut.
    EXPECT_LT(image.width, 64);
    // The size alone could come from an empty picture, so at least one pixel must differ from
    // transparent white.
    EXPECT_GT(CountOther(image, 0x00FFFFFFu), 0);
}

TEST_F(ObjectIcons, PinsAreDrawnLastOnACanvasOfAtLeast40) {
    PltkLegendInfo legend;
    legend.kind = kLegendPoint;
    PltkGroupInfo symbol;
    symbol.objectCode = 17;
    symbol.icon = {52, 1, 1, 1};
    PltkGroupInfo pin;
    pin.objectCode = 17;
    pin.icon = {76, 4, 1, 1};
    legend.points = {symbol, pin};
    OrvImage image;
    ASSERT_TRUE(pltk_.DrawIcon(&legend, image, PixelFormat::Argb8888, false));
    // The bound is on the finished image, after any cropping. A symbol without a pin may come out
    // much smaller than 40.
    EXPECT_GE(image.width, 40);
    EXPECT_GE(image.height, 40);
}

TEST_F(ObjectIcons, AreaAndLineStyles) {
    PltkLegendInfo area;
    area.kind = kLegendArea;
    area.area.flags = kAreaFill | kAreaStroke;
    area.area.fillColour = 0xFF3366CCu;
    area.area.border.colour = 0xFF000000u;
    area.area.border.thickness = 1;
    area.area.border.pattern = -1;
    OrvImage image;
    ASSERT_TRUE(pltk_.DrawIcon(&area, image, PixelFormat::Argb8888, false));
    EXPECT_GT(image.width, 20);
    EXPECT_LE(image.width, 32);
    // The subtraction leaves the pixels that are exactly the fill colour. In a 30 by 30 image with
    // a border one pixel wide, 900 less 116 border pixels would leave 784, well over the 100 asked
    // for.
    EXPECT_GT(image.width * image.height - CountOther(image, 0xFF3366CCu), 100);

    PltkLegendInfo line;
    line.kind = kLegendLine;
    line.lines.push_back({0xFFCC0000u, 0, 2, 0});
    OrvImage stroke;
    ASSERT_TRUE(pltk_.DrawIcon(&line, stroke, PixelFormat::Argb8888, false));
    EXPECT_GT(stroke.width, stroke.height);  // a horizontal stroke, cropped
}

TEST_F(ObjectIcons, AnotherFormatIsConverted) {
    PltkLegendInfo area;
    area.kind = kLegendArea;
    area.area.flags = kAreaFill;
    area.area.fillColour = 0xFF3366CCu;
    OrvImage image;
    // The renderer itself was built for 32-bit pixels; the format of the result follows this
    // argument instead.
    ASSERT_TRUE(pltk_.DrawIcon(&area, image, PixelFormat::Rgb565, false));
    EXPECT_EQ(image.format, PixelFormat::Rgb565);
    EXPECT_GT(image.width, 0);
}

TEST_F(ObjectIcons, SoundingsAndSeabedTextsAreText) {
    PltkLegendInfo sounding;
    sounding.kind = kLegendPoint;
    PltkGroupInfo depth;
    // Neither an icon nor a text is set, so whatever is drawn has to come from the object code and
    // the value.
    depth.objectCode = 136;
    depth.value = 12.5f;
    sounding.points.push_back(depth);
    OrvImage image;
    ASSERT_TRUE(pltk_.DrawIcon(&sounding, image, PixelFormat::Argb8888, false));
    EXPECT_GT(CountOther(image, 0x00FFFFFFu), 0);
    EXPECT_LT(image.width, 64);
}

TEST_F(ObjectIcons, DynamicIconsCarryTheirLabel) {
    // Both icon sets go through the same steps, and the set number is streamed into the messages
    // to tell which one failed.
    for (int set : {66, 69}) {
        PltkLegendInfo legend;
        legend.kind = kLegendPoint;
        PltkGroupInfo station;
        station.objectCode = 17;
        station.icon = {set, 5, 1, 1};
        station.text = UNI::String("1.5");
        station.value = 90.0f;  // a current's direction
        legend.points.push_back(station);
        OrvImage plain;
        ASSERT_TRUE(pltk_.DrawIcon(&legend, plain, PixelFormat::Rgb565, false)) << set;
        EXPECT_GT(plain.width, 0) << set;
        // The same legend is drawn again with only its label emptied: the icon must not depend on
        // having a text.
        legend.points.front().text = UNI::String();
        OrvImage unlabelled;
        ASSERT_TRUE(pltk_.DrawIcon(&legend, unlabelled, PixelFormat::Rgb565, false));
        EXPECT_GT(unlabelled.width, 0);
    }
}

// A current's arrow turns by its direction in every format; a direction
// that is no number leaves it as drawn.
TEST_F(ObjectIcons, CurrentArrowsTurnByTheirDirection) {
    const auto draw = [&](float direction, PixelFormat format) {
        PltkLegendInfo legend;
        legend.kind = kLegendPoint;
        PltkGroupInfo current;
        current.objectCode = 17;
        current.icon = {69, 5, 1, 1};
        current.value = direction;
        legend.points.push_back(current);
        OrvImage image;
        // EXPECT_TRUE is used because a fatal ASSERT returns without a value, which a lambda
        // returning an image cannot do.
        EXPECT_TRUE(pltk_.DrawIcon(&legend, image, format, false));
        return image;
    };
    for (const PixelFormat format : {PixelFormat::Argb8888, PixelFormat::Rgb565}) {
        const OrvImage north = draw(0.0f, format);
        const OrvImage east = draw(90.0f, format);
        // Something was drawn and cropped to it.
        ASSERT_GT(north.width, 0);
        EXPECT_LT(north.width, 64);
        EXPECT_LT(north.height, 64);
        // These two are fatal checks because the loop below uses the east arrow's coordinates,
        // swapped, to index the north arrow. With other sizes it would read outside the image.
        ASSERT_EQ(east.width, north.height);
        ASSERT_EQ(east.height, north.width);
        // A quarter turn clockwise: the east arrow's column x is the north
        // arrow's row from the bottom.
        int differ = 0;
        // With a north arrow 10 wide and 20 high, the east arrow is 20 wide and 10 high. Its
        // column 19 reads north row 0 and its column 0 reads north row 19, so the top of the north
        // arrow lands on the right edge.
        for (int y = 0; y < east.height; ++y) {
            for (int x = 0; x < east.width; ++x)
                differ += PixelAt(east, x, y) != PixelAt(north, y, north.height - 1 - x) ? 1 : 0;
        }
        EXPECT_EQ(differ, 0);
        // Drawn afresh in 32 bits whatever the loop's format is, because CountOther can read only
        // 32-bit pixels.
        EXPECT_GT(CountOther(draw(0.0f, PixelFormat::Argb8888), 0x00FFFFFFu), 20);
        // NaN stands for an unknown direction. Only the size is compared with the unturned arrow.
        const OrvImage unknown = draw(std::nanf(""), format);
        EXPECT_EQ(unknown.width, north.width);
        EXPECT_EQ(unknown.height, north.height);
    }
}

// Each kind of legend is drawn on its own canvas (area and line 32 points,
// texts 64, symbols twice the larger of 32 and their bitmap's side, pins at
// least 40) at the renderer's pixel ratio, then cropped to what was drawn.
TEST(ObjectIconSizes, EachLegendKindAtPixelRatiosOneAndTwo) {
    PltkLegendInfo area;
    area.kind = kLegendArea;
    area.area.flags = kAreaFill | kAreaStroke;
    area.area.fillColour = 0xFF3366CCu;
    area.area.border.colour = 0xFF000000u;
    area.area.border.thickness = 1;
    area.area.border.pattern = -1;
    PltkLegendInfo line;
    line.kind = kLegendLine;
    line.lines.push_back({0xFFCC0000u, 0, 2, 0});
    // Makes a point legend of one symbol. The legend is returned by value, so the cases below can
    // change their copy, adding a text or a pin, without touching another.
    const auto point = [](int code, int set, int index, int px, int py) {
        PltkLegendInfo legend;
        legend.kind = kLegendPoint;
        PltkGroupInfo symbol;
        symbol.objectCode = static_cast<uint8_t>(code);
        symbol.icon = {set, index, 1, 1};
        symbol.pivot = {px, py};
        legend.points.push_back(symbol);
        return legend;
    };
    PltkLegendInfo text = point(126, 255, 255, 0, 0);
    text.points.front().text = UNI::String("Mud");
    PltkLegendInfo pinned = point(17, 52, 1, 8, 8);
    PltkGroupInfo pin;
    pin.objectCode = 17;
    pin.icon = {76, 4, 1, 1};
    pinned.points.push_back(pin);
    // This renderer draws nothing; it only gives the size of the bitmap in set 90, so that the
    // limits of the large case follow the real artwork.
    OrvPltk probe(0, 0, PixelFormat::Argb8888, true, 1);
    Gr2D_RawImages current{};
    ASSERT_EQ(probe.GetIconContext()->GetBitmapInfo(90, current), 0x80000000u);
    // The bitmap has to be larger than 64, or the large case would fit the usual canvas and prove
    // nothing. A side of 100, for example, calls for a canvas of 200.
    ASSERT_GT(current.width, 64);
    const PltkLegendInfo big = point(17, 90, 12, current.width / 2, current.height / 2);
    const PltkLegendInfo symbol = point(17, 52, 1, 8, 8);

    // One legend with the inclusive size limits of its cropped image. The legend is only pointed
    // to, so it must outlive the table, as the locals above do.
    struct Case {
        const char* what;
        const PltkLegendInfo* legend;
        int minWidth;  // at ratio 1
        int maxWidth;
        int minHeight;
        int maxHeight;
    };
    const Case kCases[] = {
        {"area", &area, 29, 32, 29, 32},
        {"line", &line, 26, 30, 1, 4},
        {"seabed text", &text, 8, 64, 4, 64},
        {"symbol", &symbol, 4, 64, 4, 64},
        // The strongest current arrow, pointing north: taller than 64.
        {"symbol beyond 64 points, whole", &big, 16, current.width, 65, current.height},
        {"symbol with a pin", &pinned, 40, 64, 40, 64},
    };
    for (const Case& c : kCases) {
        OrvImage one;
        // The pixel ratio is the last constructor argument, so each ratio needs a renderer of its
        // own. Building them inside the loop also keeps one case from affecting the next.
        OrvPltk r1(0, 0, PixelFormat::Argb8888, true, 1);
        ASSERT_TRUE(r1.DrawIcon(c.legend, one, PixelFormat::Argb8888, false)) << c.what;
        EXPECT_GE(one.width, c.minWidth) << c.what;
        EXPECT_LE(one.width, c.maxWidth) << c.what;
        EXPECT_GE(one.height, c.minHeight) << c.what;
        EXPECT_LE(one.height, c.maxHeight) << c.what;
        OrvImage two;
        OrvPltk r2(0, 0, PixelFormat::Argb8888, true, 2);
        ASSERT_TRUE(r2.DrawIcon(c.legend, two, PixelFormat::Argb8888, false)) << c.what;
        // The doubled size may be off by two pixels either way: an image 30 wide at ratio 1 may be
        // 58 to 62 wide at ratio 2.
        EXPECT_NEAR(two.width, 2 * one.width, 2) << c.what;
        EXPECT_NEAR(two.height, 2 * one.height, 2) << c.what;
    }
}

}  // namespace draw_icon_test
