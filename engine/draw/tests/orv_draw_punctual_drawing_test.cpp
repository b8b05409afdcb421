// Punctual data drawn on the chart image, billboard images of single items,
// numeric labels and the split of multi-line annotations.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_context.h"
#include "engine/draw/orv_chart_view.h"
#include "engine/draw/orv_draw.h"
#include "engine/draw/tests/support/recording_2d_engine.h"
#include "engine/foundation/formats/orv_image.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/portrayal/orv_pltk.h"

namespace draw_punctual {

using Orvane::OrvContext;
using Orvane::OrvDraw;
using Orvane::OrvGeoPoint;
using Orvane::OrvGlobalSettings;
using Orvane::OrvImage;
using Orvane::SPunctualData;
using Orvane::SPunctualItem;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

// Builds one drawable part from an icon set and an image number. The text stays at its default,
// and `kind` is narrowed to eight bits, so only values from 0 to 255 survive unchanged.
SPunctualItem Symbol(int set, int image, int kind = 17) {
    SPunctualItem item;
    item.kind = static_cast<uint8_t>(kind);
    item.iconTable = set;
    item.icon = image;
    return item;
}

// For a text part the `icon` field carries the font index instead of an image number; the
// annotation test relies on this when it expects the font number in the recorded PrintString call.
SPunctualItem TextPart(const char* text, int kind, int font) {
    SPunctualItem item;
    item.kind = static_cast<uint8_t>(kind);
    item.icon = font;
    item.text = UNI::String(text);
    return item;
}

// The view covers 4096 x 4096 map units on 256 x 256 pixels, 16 units to a pixel, so the records
// placed at (2048, 2048) lie in the middle, at pixel 128. Members are built in declaration order
// and destroyed in reverse, so the recording engines exist before the drawer and outlive it.
class PunctualDrawing : public ::testing::Test {
protected:
    // The display mode lives in a process-wide singleton, so each test sets it to Day instead of
    // relying on what an earlier test left. Clearing the recorded calls comes last, so the tests
    // count from an empty log.
    void SetUp() override {
        OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
        ASSERT_TRUE(draw_.GetChartView().SetView(OrvGeoPoint(0, 0), OrvGeoPoint(4096, 4096)));
        // The font index is read from the drawer's own table, which keeps the expected call
        // strings independent of its actual value.
        font_ = draw_.GetPltk().GetWindowInfo().fonts[1];
        engines_.Clear();
    }

    // The calls of one kind made on the main engine.
    std::vector<std::string> MainCalls(const std::string& prefix) const {
        std::vector<std::string> out;
        // `rfind` with start position 0 can match only at the beginning of the string, which makes
        // it a prefix test.
        for (const std::string& c : engines_.CallsOf("main"))
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    testsupport::RecordingEngines engines_;
    OrvContext context_{256, 256};
    OrvDraw draw_{context_, false, true, true, PixelFormat::Argb8888, 1, false};
    Color halo_{0x00FFFFF0u};
    int font_ = 0;
};

// With `aux` 1 the three symbols of the record collapse into one drawn bitmap; with 0 or 2 all
// three are drawn.
TEST_F(PunctualDrawing, ALightGroupDrawsOnlyItsStrongestLight) {
    struct Case {
        int aux;
        std::size_t drawn;
    };
    for (const Case c : {Case{1, 1}, Case{0, 3}, Case{2, 3}}) {
        SPunctualData record;
        record.category = 88;
        record.x = 2048;
        record.y = 2048;
        record.aux = c.aux;
        record.items = {Symbol(52, 1), Symbol(52, 2), Symbol(52, 3)};
        // Without this the log would add up over the cases, giving 1, 4 and 7 bitmaps instead of
        // 1, 3 and 3.
        engines_.Clear();
        EXPECT_TRUE(draw_.DrawPunctualData(&record, 1, halo_));
        EXPECT_EQ(MainCalls("PrintBitmapWithType").size(), c.drawn) << c.aux;
    }
}

TEST_F(PunctualDrawing, AnnotationsDrawTheirTextsAndIcons) {
    SPunctualData record;
    record.category = 16;
    record.x = 2048;
    record.y = 2048;
    record.aux = 2;
    // An icon set of -1 means no icon, even though the image number 9 is filled in; both texts are
    // still printed.
    SPunctualItem noIcon = Symbol(-1, 9, 0);
    record.items = {noIcon, TextPart("Seabed", 126, font_), TextPart("Name", 220, font_)};
    EXPECT_TRUE(draw_.DrawPunctualData(&record, 1, halo_));
    EXPECT_TRUE(MainCalls("PrintBitmapWithType").empty());
    const auto texts = MainCalls("PrintString");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "PrintString " + std::to_string(font_) + " Seabed");

    // The same kind of part with a real set, 61, now yields exactly one bitmap.
    record.items = {Symbol(61, 9, 0), TextPart("Name", 220, font_)};
    engines_.Clear();
    draw_.DrawPunctualData(&record, 1, halo_);
    EXPECT_EQ(MainCalls("PrintBitmapWithType"),
              (std::vector<std::string>{"PrintBitmapWithType 61 9"}));
}

TEST_F(PunctualDrawing, SoundingsWithoutTextDrawNothing) {
    SPunctualData record;
    record.category = 140;
    record.x = 2048;
    record.y = 2048;
    // The value alone prints nothing: the label comes from the item's text, which is still empty
    // in the first call and becomes "4.5" for the second.
    record.value = 4.5f;
    SPunctualItem text;
    text.kind = 136;
    text.iconTable = -1;
    text.icon = -1;
    record.items = {text};
    draw_.DrawPunctualData(&record, 1, halo_);
    EXPECT_TRUE(MainCalls("PrintString").empty());
    record.items.front().text = UNI::String("4.5");
    engines_.Clear();
    draw_.DrawPunctualData(&record, 1, halo_);
    const auto printed = MainCalls("PrintString");
    ASSERT_EQ(printed.size(), 2u);  // whole part and decimal
    EXPECT_NE(printed[0].find(" 4"), std::string::npos);
}

TEST_F(PunctualDrawing, AStopLeavesTheRestUndrawn) {
    std::vector<SPunctualData> records(3);
    for (SPunctualData& r : records) {
        r.category = 88;
        r.x = 2048;
        r.y = 2048;
        r.items = {Symbol(52, 1)};
    }
    // The stop is requested before drawing starts, so even the first of the three records is
    // skipped.
    draw_.GetPltk().RequestStop();
    draw_.DrawPunctualData(records.data(), 3, halo_);
    EXPECT_TRUE(MainCalls("PrintBitmapWithType").empty());
    draw_.GetPltk().ClearStop();
}

TEST_F(PunctualDrawing, NumericLabelsAreTwoPixelsWiderWithARedEdge) {
    OrvImage image;
    // Empty text is refused and the image keeps its width of 0.
    EXPECT_FALSE(draw_.DrawNumericLabel(Color(0xFFFFFFFFu), UNI::String(), true, 259, &image,
                                        Color(0xFF000000u)));
    EXPECT_EQ(image.width, 0);

    int w = 0;
    int h = 0;
    // The size query takes the same text and category as the drawing below; the image must be two
    // pixels wider than it reports, with the same height.
    ASSERT_TRUE(draw_.GetNumericLabelSize("1.8", w, h, true, false, 259));
    ASSERT_TRUE(draw_.DrawNumericLabel(Color(0xFFFFFFFFu), UNI::String("1.8"), true, 259, &image,
                                       Color(0xFF000000u)));
    EXPECT_EQ(image.width, w + 2);
    EXPECT_EQ(image.height, h);
    const auto pixel = [&](const OrvImage& im, int x, int y) {
        // The stride is added to a 32-bit pointer, so it counts pixels, not bytes.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(im.pixels) +
                              static_cast<std::ptrdiff_t>(y) * im.stride;
        return Color::FromPixel(row[x], im.format).argb;
    };
    int red = 0;
    // Counts the pure red pixels of the last column; the check below lets one row differ.
    for (int y = 0; y < image.height; ++y) red += pixel(image, image.width - 1, y) == 0xFFFF0000u;
    EXPECT_GE(red, image.height - 1);
}

TEST_F(PunctualDrawing, AReusedLargerLabelImageKeepsNothingOfItsPast) {
    OrvImage image;
    ASSERT_TRUE(image.Set(200, 100, PixelFormat::Argb8888, nullptr));
    image.Fill(Color(0xFF00FF00u));  // stale green
    ASSERT_TRUE(draw_.DrawNumericLabel(Color(0xFFFFFFFFu), UNI::String("2"), true, 260, &image,
                                       Color(0xFF000000u)));
    // The label must be narrower than the old image, or the case of reusing a larger one would not
    // be exercised.
    ASSERT_LT(image.width, 200);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x)
            ASSERT_NE(Color::FromPixel(row[x], image.format).argb, 0xFF00FF00u) << x << "," << y;
    }
}

TEST_F(PunctualDrawing, NumericLabelSizesAndOffsetsFollowThePixelRatio) {
    OrvContext context{256, 256};
    // A second drawer that differs from the fixture's in its pixel ratio, 2 instead of 1.
    OrvDraw two{context, false, true, true, PixelFormat::Argb8888, 2, false};
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_TRUE(draw_.GetNumericLabelSize("3.5", w1, h1, true, false, 140));
    ASSERT_TRUE(two.GetNumericLabelSize("3.5", w2, h2, true, false, 140));
    EXPECT_EQ(w2 % 2, 0);
    EXPECT_EQ(h2 % 2, 0);
    EXPECT_GT(w2, 0);

    SPunctualData record;
    record.category = 259;
    int dx = 0, dy = 0, pdx = 0, pdy = 0;
    // A record without items has no label, so both offset queries fail until a text part is added.
    EXPECT_FALSE(draw_.GetPltkNumericLabelOffset(record, pdx, pdy, false));
    EXPECT_FALSE(draw_.GetNumericLabelOffset(record, dx, dy, false));
    record.items.push_back(TextPart("1.2", 0, 0));
    ASSERT_TRUE(two.GetPltkNumericLabelOffset(record, pdx, pdy, false));
    ASSERT_TRUE(two.GetNumericLabelOffset(record, dx, dy, false));
    // The Pltk offset is in unscaled units; the drawer's own offset is that value times the pixel
    // ratio.
    EXPECT_EQ(dx, pdx * 2);
    EXPECT_EQ(dy, pdy * 2);
}

// The result is an index into the three label colours. A sounding of 5.0 takes entry 0 by day and
// entry 2 by night.
TEST_F(PunctualDrawing, ColourIndexOfSoundingLabels) {
    SPunctualData record;
    record.category = 88;
    EXPECT_EQ(draw_.GetNumericLabelColorIndex(record), 0);
    record.category = 140;
    record.value = 5.0f;
    EXPECT_EQ(draw_.GetNumericLabelColorIndex(record), 0);
    OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Night);
    EXPECT_EQ(draw_.GetNumericLabelColorIndex(record), 2);
    OrvGlobalSettings::GetInstance().SetDisplayMode(Orvane::DisplayMode::Day);
    const auto colours = OrvDraw::GetNumericLabelColors();
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[2].argb, 0xFF20B5FFu);
}

TEST_F(PunctualDrawing, BillboardsOfSingleItems) {
    OrvImage image;
    // Image 255 of the set is refused, while image 1 of the same set is drawn into the same image
    // object.
    EXPECT_FALSE(draw_.DrawNavaid(52, 255, Color(0xFF000000u), &image));
    EXPECT_TRUE(draw_.DrawNavaid(52, 1, Color(0xFFFFFFFFu), &image));
    EXPECT_GT(image.width, 0);
    OrvImage text;
    EXPECT_TRUE(draw_.DrawAnnotation("Harbour", static_cast<unsigned>(font_), Color(0xFF000000u),
                                     Color(0xFFFFFFFFu), &text, true));
    EXPECT_GT(text.width, 0);
    OrvImage sounding;
    EXPECT_TRUE(
        draw_.DrawSpotSounding(12.5f, true, Color(0xFF000000u), Color(0xFFFFFFFFu), &sounding));
    EXPECT_GT(sounding.width, 0);
    OrvImage nothing;
    EXPECT_FALSE(
        draw_.DrawSpotSounding(12.0f, false, Color(0xFF000000u), Color(0xFFFFFFFFu), &nothing));
}

TEST_F(PunctualDrawing, ZoomLevelOfNumericLabels) {
    struct Case {
        double metresPerPixel;
        bool draw;
    };
    // Zoom level: log2 of the scale, rounded, plus 3.
    for (const Case c : {Case{0.125, true}, Case{0.25, true}, Case{4, false}, Case{16, false}}) {
        // The context is 256 pixels wide, so this side makes the scale equal to the case's value:
        // 0.125 gives 32 metres. The levels are then -3 + 3 = 0, -2 + 3 = 1, 2 + 3 = 5 and 4 + 3 =
        // 7, and labels are drawn below 2.
        const double side = c.metresPerPixel * 256;
        ASSERT_TRUE(draw_.GetChartView().SetView(OrvGeoPoint(0, 0), OrvGeoPoint(side, side)));
        EXPECT_EQ(draw_.ShouldDrawNumericLabel(), draw_.GetChartView().GetZoomLevel() < 2);
        EXPECT_EQ(draw_.ShouldDrawNumericLabel(), c.draw) << c.metresPerPixel;
    }
}

TEST_F(PunctualDrawing, MultiLineAnnotationsSplitByLine) {
    SPunctualData in;
    in.category = 16;
    in.x = 10;
    in.aux = 12;
    in.fileName = UNI::String("A.T08");
    // Three parts go in and three come out, but not the same ones: the symbol stays first,
    // "North\nBay" becomes two parts, and the text of kind 17 is dropped.
    in.items = {Symbol(61, 9, 0), TextPart("North\nBay", 220, font_), TextPart("x", 17, font_)};
    SPunctualData out;
    ASSERT_TRUE(draw_.SplitMultilineAnnotation(in, out));
    ASSERT_EQ(out.items.size(), 3u);
    EXPECT_EQ(out.items[0].kind, 0);
    EXPECT_EQ(std::string(out.items[1].text.cString()), "Bay");  // last line first
    EXPECT_EQ(std::string(out.items[2].text.cString()), "North");
    EXPECT_NE(out.items[1].dy, out.items[2].dy);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(std::string(out.fileName.cString()), "A.T08");

    SPunctualData merged;
    merged.category = 16;
    // Nothing here holds a line break, so the split answers false and leaves the output record as
    // it was.
    merged.items = {TextPart("North Bay", 17, font_)};
    SPunctualData untouched;
    untouched.items = {Symbol(1, 1)};
    EXPECT_FALSE(draw_.SplitMultilineAnnotation(merged, untouched));
    EXPECT_EQ(untouched.items.size(), 1u);
    // The text still has its line break, but a record of category 88 is not split.
    in.category = 88;
    EXPECT_FALSE(draw_.SplitMultilineAnnotation(in, untouched));
}

}  // namespace draw_punctual
