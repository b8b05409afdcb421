// A feature's icon as the object details draw it: from the feature's legend
// by a renderer of its own, in the format and pixel ratio asked, following
// the global display mode, the detailed bitmaps only in detailed mode with
// the icon flag set; nothing without a legend.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/features/orv_feature_info.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/pltk_legend.h"

namespace feature_info_icon {

using Orvane::OrvFeatureInfo;
using Orvane::OrvImage;
using Orvane::PltkGroupInfo;
using Orvane::PltkLegendInfo;
using Velmarsh::Daz::Image::PixelFormat;

PltkLegendInfo PointLegend(int objectCode, int set, int index, float value = 0.0f) {
    PltkLegendInfo legend;
    legend.kind = Orvane::kLegendPoint;
    PltkGroupInfo symbol;
    symbol.objectCode = static_cast<uint8_t>(objectCode);
    symbol.icon = {set, index, 1, 1};
    symbol.pivot = {8, 8};
    symbol.value = value;
    legend.points.push_back(symbol);
    return legend;
}

// The pixels of a 32-bit image, row by row.
std::vector<uint32_t> Pixels(const OrvImage& image) {
    std::vector<uint32_t> out;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image.stride;
        out.insert(out.end(), row, row + image.width);
    }
    return out;
}

class FeatureIcon : public ::testing::Test {
protected:
    void SetUp() override { Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(kDay); }
    void TearDown() override { Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(kDay); }
    static constexpr Orvane::DisplayMode kDay = Orvane::DisplayMode::Day;
};

TEST_F(FeatureIcon, WithoutALegendTheImageIsCleared) {
    OrvFeatureInfo info;
    OrvImage image;
    ASSERT_TRUE(image.Set(8, 8, PixelFormat::Argb8888, nullptr));
    EXPECT_FALSE(info.GetIcon(image, PixelFormat::Argb8888, Orvane::kFeatureIconNormal, 1));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.pixels, nullptr);
    // A legend of nothing is no icon either.
    info.SetIconInfo(PltkLegendInfo{});
    ASSERT_TRUE(image.Set(8, 8, PixelFormat::Argb8888, nullptr));
    EXPECT_FALSE(info.GetIcon(image, PixelFormat::Argb8888, Orvane::kFeatureIconNormal, 1));
    EXPECT_EQ(image.width, 0);
}

TEST_F(FeatureIcon, DrawnInTheFormatAndRatioAsked) {
    OrvFeatureInfo info;
    info.SetIconInfo(PointLegend(17, 52, 1));
    struct Case {
        PixelFormat format;
        int ratio;
    };
    int width1 = 0;
    for (const Case c : {Case{PixelFormat::Argb8888, 1}, Case{PixelFormat::Rgb565, 1},
                         Case{PixelFormat::Argb8888, 2}, Case{PixelFormat::Rgb565, 3}}) {
        OrvImage image;
        ASSERT_TRUE(info.GetIcon(image, c.format, Orvane::kFeatureIconNormal, c.ratio));
        EXPECT_EQ(image.format, c.format);
        ASSERT_GT(image.width, 0);
        if (c.ratio == 1) width1 = image.width;
        // The same symbol at that many pixels a point, cropped alike.
        EXPECT_NEAR(image.width, width1 * c.ratio, c.ratio) << c.ratio;
    }
}

TEST_F(FeatureIcon, DetailedBitmapsOnlyInDetailedModeWithTheIconFlag) {
    OrvFeatureInfo info;
    // This symbol has a larger detailed bitmap.
    info.SetIconInfo(PointLegend(17, 84, 11));
    const auto draw = [&](Orvane::FeatureInfoIconMode mode) {
        OrvImage image;
        EXPECT_TRUE(info.GetIcon(image, PixelFormat::Argb8888, mode, 1));
        return std::vector<int>{image.width, image.height};
    };
    const std::vector<int> normal = draw(Orvane::kFeatureIconNormal);
    EXPECT_EQ(draw(Orvane::kFeatureIconDetailed), normal);
    info.SetIconFlag(true);
    EXPECT_EQ(draw(Orvane::kFeatureIconNormal), normal);
    EXPECT_NE(draw(Orvane::kFeatureIconDetailed), normal);
}

TEST_F(FeatureIcon, FollowsTheGlobalDisplayMode) {
    OrvFeatureInfo info;
    // A sounding's figures take an object colour of the display mode.
    info.SetIconInfo(PointLegend(136, 255, 255, 12.5f));
    const auto draw = [&] {
        OrvImage image;
        EXPECT_TRUE(info.GetIcon(image, PixelFormat::Argb8888, Orvane::kFeatureIconNormal, 1));
        return Pixels(image);
    };
    const std::vector<uint32_t> day = draw();
    ASSERT_FALSE(day.empty());
    Orvane::OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Night);
    EXPECT_NE(draw(), day);
}

}  // namespace feature_info_icon
