// Object icons drawn from legends, as the object-details screens ask for
// them with a fresh renderer.

#include <gtest/gtest.h>

#include "engine/foundation/formats/orv_image.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_legend.h"

using namespace Orvane;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace draw_icon_test {

// Pixels of a 32-bit image that are not the colour.
int CountOther(const OrvImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x)
            n += Color::FromPixel(row[x], image.format).argb != colour ? 1 : 0;
    }
    return n;
}

class ObjectIcons : public ::testing::Test {
protected:
    OrvPltk pltk_{0, 0, PixelFormat::Argb8888, true, 1};
};

TEST_F(ObjectIcons, ALegendOfNothingDrawsNothing) {
    PltkLegendInfo legend;
    OrvImage image;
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
    EXPECT_LT(image.width, 64);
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
    ASSERT_TRUE(pltk_.DrawIcon(&area, image, PixelFormat::Rgb565, false));
    EXPECT_EQ(image.format, PixelFormat::Rgb565);
    EXPECT_GT(image.width, 0);
}

TEST_F(ObjectIcons, SoundingsAndSeabedTextsAreText) {
    PltkLegendInfo sounding;
    sounding.kind = kLegendPoint;
    PltkGroupInfo depth;
    depth.objectCode = 136;
    depth.value = 12.5f;
    sounding.points.push_back(depth);
    OrvImage image;
    ASSERT_TRUE(pltk_.DrawIcon(&sounding, image, PixelFormat::Argb8888, false));
    EXPECT_GT(CountOther(image, 0x00FFFFFFu), 0);
    EXPECT_LT(image.width, 64);
}

TEST_F(ObjectIcons, DynamicIconsCarryTheirLabel) {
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
        legend.points.front().text = UNI::String();
        OrvImage unlabelled;
        ASSERT_TRUE(pltk_.DrawIcon(&legend, unlabelled, PixelFormat::Rgb565, false));
        EXPECT_GT(unlabelled.width, 0);
    }
}

}  // namespace draw_icon_test
