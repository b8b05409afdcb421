// The area renderer's walk over a layer (delegate and rule paths, the dredged
// pass, the border buffer, the stop request, errors), the depth-band colours
// and the zigzag outline.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/orv_pltk_util.h"
#include "engine/portrayal/pltk_area.h"
#include "engine/portrayal/pltk_feature_context.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"
#include "engine/portrayal/tests/pltk_renderer_fixture.h"

using namespace Orvane;
using pltk_test::FakeFeature;
using pltk_test::FakePiece;
using pltk_test::Features;
using pltk_test::Square;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// Drives the area renderer against a small white frame and a list of fake features, then judges it
// by status code, painted pixels, kept border and vertex count. A walk test fills Features(), sets
// the layer and calls Draw(), which rewinds the feature list and hands the layer to the renderer.
// The image and the dredged flag live on between draws, so tests clear them where an earlier draw
// would show. The depth tests skip the drawing: they call InitAreaData and then ProcessDepthData,
// or SelectSafetyDepthColor alone, and compare colours.
constexpr int kDRGARE = 46;
constexpr int kDEPARE = 41;
constexpr int kLNDARE = 74;

// The stride counts pixels, not bytes, because it is added to a uint32_t pointer. Color::FromPixel
// turns the frame's own format into ARGB, so expected colours can be written as 0xAARRGGBB.
uint32_t At(const OrvImage& image, int x, int y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                          static_cast<std::ptrdiff_t>(y) * image.stride;
    return Color::FromPixel(row[x], image.format).argb;
}

// Only exact matches of all four channels count, so a pixel of a blended shade is left out.
int Count(const OrvImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += At(image, x, y) == colour ? 1 : 0;
    return n;
}

// A delegate that answers every feature with one colour and width and keeps
// what it was shown.
class TestDelegate : public IPltkProcessDelegate {
public:
    bool answer = true;
    // A width of -1 asks for the fill alone; 0 or more asks for a stroked border as well.
    AreaFeatureDrawInfo info{Color(0xFF123456u), -1};
    // Gets one entry per call and is not emptied here, so several draws with one delegate add up.
    std::vector<int> classes;
    float draught = 0;
    float clearance = 0;
    bool ProcessFeature(IFeatureContext* feature, float d, float c,
                        AreaFeatureDrawInfo& out) override {
        uint8_t code = 0, cls = 0;
        int32_t v1 = 0, v2 = 0;
        feature->GetBaseInfo(code, v1, v2, cls);
        classes.push_back(cls);
        draught = d;
        clearance = c;
        // On a refusal, out keeps whatever the renderer put in it.
        if (answer) out = info;
        return answer;
    }
};

class AreaWalk : public pltk_test::GeometryTest {
protected:
    // controller_ is an inherited member, so it exists before the renderer and outlives it. The
    // tests set the stop request and read the vertex count through that same controller.
    OrvPltkAreaRenderer area_{controller_};
    // A reference to the fixture's s_, not a copy: a change made in a test reaches the shared
    // settings.
    PltkConstDatabase& settings_ = s_;
    layercontext2_tag layer_{};
    // Becomes 1 when a walk meets a dredged area. Draw() does not reset it, so a test sets it to 0
    // before each walk it wants to judge.
    uint8_t dredgedSeen_ = 0;

    // A depth band layer (values in tenths of metres).
    void Band(int s1, int s2) {
        // Starts from an empty layer so that no field of an earlier band carries over.
        layer_ = layercontext2_tag{};
        layer_.layerCode = 38;
        layer_.depthUnit = 2;
        layer_.value1 = s1;
        layer_.value2 = s2;
    }

    // Rewinds the fake feature list, so a second draw in the same test reads the same features
    // again instead of finding the list used up. The return value is the renderer's status code.
    uint32_t Draw(bool dredged = false) {
        Features().next = 0;
        return area_.DrawAreaLayerNoScale(engine_, &ctx_, nullptr, &layer_, &dredgedSeen_, dredged);
    }
};

TEST_F(AreaWalk, GroupsNotDrawnAsAreasAreNotRead) {
    Features().features = {{kLNDARE, 1, {Square(8, 8, 40)}}};
    layer_.layerCode = 18;  // group 4
    EXPECT_EQ(Draw(), kPltkOk);
    layer_.layerCode = 62;  // land, but the dredged pass takes only depth areas
    EXPECT_EQ(Draw(true), kPltkOk);
    // The counter is not reset between the two draws, so one zero covers both. kPltkOk instead of
    // kPltkEndOfFeatures likewise shows that the walk never began.
    EXPECT_EQ(Features().featureReads, 0);
    EXPECT_EQ(Count(image_, 0xFFFFFFFFu), 64 * 64);
}

TEST_F(AreaWalk, FillsTheFeatureAndReportsTheEndOfTheLayer) {
    Features().features = {{kLNDARE, 1, {Square(8, 8, 40)}}};
    layer_.layerCode = 62;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    const int land = Count(image_, PltkObjectColour(settings_, 0));
    // The side is 40, and one pixel either way is allowed for how the edges are rasterised: 39 *
    // 39 = 1521 to 41 * 41 = 1681.
    EXPECT_GE(land, 39 * 39);
    EXPECT_LE(land, 41 * 41);
    // Four corners and the closing point that repeats the first.
    EXPECT_EQ(controller_.Window().vertexCount, 5u);
}

TEST_F(AreaWalk, DredgedAreasAreFilledInTheNormalPassAndOutlinedInTheDredgedOne) {
    Features().features = {{kDRGARE, 1, {Square(8, 8, 40)}}};
    Band(0, 50);
    settings_.depthAreaDrawingMode = 3;  // the background fill is drawn
    pltk_.ClearContext(engine_, Color(0xFF000000u));
    EXPECT_EQ(Draw(false), kPltkEndOfFeatures);
    EXPECT_EQ(dredgedSeen_, 1);
    EXPECT_GE(Count(image_, PltkObjectColour(settings_, 4)), 39 * 39);
    EXPECT_EQ(area_.Border().pieceCount, 0);  // fill only: no border kept

    // Still 1 from the pass above, which would hide a dredged pass that fails to set it.
    dredgedSeen_ = 0;
    // Wipes the fill of the first pass; otherwise the count of 0 below would find it.
    pltk_.ClearContext(engine_, Color(0xFF000000u));
    EXPECT_EQ(Draw(true), kPltkEndOfFeatures);
    EXPECT_EQ(dredgedSeen_, 1);
    EXPECT_EQ(Count(image_, PltkObjectColour(settings_, 4)), 0);
    EXPECT_EQ(area_.Border().pieceCount, 1);
    // Other depth features are left to the normal pass.
    Features().features = {{kDEPARE, 2, {Square(8, 8, 40)}}};
    dredgedSeen_ = 0;
    EXPECT_EQ(Draw(true), kPltkEndOfFeatures);
    EXPECT_EQ(dredgedSeen_, 0);
}

TEST_F(AreaWalk, BorderKeepsPiecesWithoutRepeatsAndDropsSinglePoints) {
    // Only neighbouring repeats go: (10,10) (30,10) (30,30) (10,10) remain. The last point equals
    // the first but does not follow it directly, so it stays and closes the ring.
    FakePiece repeated{{{10, 10}, {10, 10}, {30, 10}, {30, 10}, {30, 30}, {10, 10}}, false};
    FakePiece single{{{5, 5}}, false};
    FakePiece unmarked = Square(40, 40, 10);
    unmarked.noOutline = true;
    Features().features = {{96, 1, {repeated, single, unmarked}}};  // an obstruction: border only
    layer_.layerCode = 94;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    const PL_POLYGONLINEDATA& b = area_.Border();
    // An assertion that ends the test, because the lines below index both pieces.
    ASSERT_EQ(b.pieceCount, 2);
    // starts holds offsets into a flat array of x and y values, so four points take 8 places.
    EXPECT_EQ(b.starts[1] - b.starts[0], 8);  // four points kept of six
    EXPECT_EQ(b.noOutline[0], 0);
    EXPECT_EQ(b.noOutline[1], 1);
    // Counts the points as read, before repeats and the single point are dropped: 6 + 1 + 5 = 12.
    EXPECT_EQ(controller_.Window().vertexCount, 12u);
    // The marked piece is not stroked without a delegate.
    const uint32_t border = PltkPaletteColour(settings_, 0);
    // Feature y counts up from the bottom row while At() counts rows down from the top, hence 63 -
    // y in a frame of 64 rows.
    for (int y = 40; y <= 50; ++y)
        for (int x = 40; x <= 50; ++x) EXPECT_NE(At(image_, x, 63 - y), border);
}

TEST_F(AreaWalk, LongPiecesArriveInChunksAndStayOnePiece) {
    FakePiece ring;
    // Runs to 150 inclusive, which gives 151 points, the last one back on the first. With the two
    // repeated joins this makes the 153 vertices expected below.
    for (int i = 0; i <= 150; ++i) {
        const double a = 2 * M_PI * i / 150;
        ring.points.push_back(
            {32 + static_cast<int>(20 * std::cos(a)), 32 + static_cast<int>(20 * std::sin(a))});
    }
    Features().features = {{96, 1, {ring}}};
    layer_.layerCode = 94;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    EXPECT_EQ(area_.Border().pieceCount, 1);
    EXPECT_EQ(controller_.Window().vertexCount, 153u);  // two chunk joins repeat a point
}

TEST_F(AreaWalk, FeaturesOffTheFrameAreSkippedWithoutAReport) {
    // In a frame of 0 to 63, the first square spans 100 to 120 and the second -50 to -30, so each
    // lies wholly outside, on opposite sides.
    Features().features = {{kLNDARE, 1, {Square(100, 100, 20)}},
                           {kLNDARE, 2, {Square(-50, -50, 20)}}};
    layer_.layerCode = 62;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    EXPECT_EQ(Count(image_, 0xFFFFFFFFu), 64 * 64);
}

TEST_F(AreaWalk, DelegateStylesEveryFeatureAndMayRefuse) {
    TestDelegate delegate;
    pltk_.SetUserProcessingDelegate(&delegate);
    FakePiece marked = Square(10, 10, 40);
    marked.noOutline = true;
    Features().features = {{kLNDARE, 1, {marked}}};
    layer_.layerCode = 62;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    EXPECT_GE(Count(image_, 0xFF123456u), 39 * 39);
    EXPECT_EQ(area_.Border().pieceCount, 0);  // width -1: fill only
    // The delegate is given sums: the boat's own figure plus its safety margin, for draught and
    // for clearance alike.
    EXPECT_FLOAT_EQ(delegate.draught, settings_.boatDraught + settings_.boatSafetyDraught);
    EXPECT_FLOAT_EQ(delegate.clearance,
                    settings_.boatVertClearance + settings_.boatSafetyVertClearance);

    // A border width of 0 or more strokes too, also the pieces without outline.
    pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
    delegate.info = {Color(0xFF00FF00u), 1};
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    // The piece is marked noOutline, yet it is kept, because the delegate's width decides here.
    EXPECT_EQ(area_.Border().pieceCount, 1);

    pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
    delegate.answer = false;
    EXPECT_EQ(Draw(), kPltkEndOfFeatures);
    EXPECT_EQ(Count(image_, 0xFFFFFFFFu), 64 * 64);
    // One entry for each of the three draws: a refused feature was still shown to the delegate.
    EXPECT_EQ(delegate.classes, (std::vector<int>{kLNDARE, kLNDARE, kLNDARE}));
    // The delegate is a local of this test while pltk_ belongs to the fixture, so the pointer is
    // taken back before the delegate is destroyed.
    pltk_.SetUserProcessingDelegate(nullptr);
}

TEST_F(AreaWalk, StopRequestAndReadErrorsEndTheLayer) {
    Features().features = {{kLNDARE, 1, {Square(8, 8, 40)}}};
    layer_.layerCode = 62;
    controller_.Window().RequestStop();
    EXPECT_EQ(Draw(), kPltkStopped);
    // Cleared so that the next status comes from the failed read and not from the stop request.
    controller_.Window().ClearStop();
    Features().featureError = 0x8119u;
    // The reader's error code comes back from the walk unchanged.
    EXPECT_EQ(Draw(), 0x8119u);
    EXPECT_EQ(Count(image_, 0xFFFFFFFFu), 64 * 64);
}

TEST_F(AreaWalk, DepthBandsTakeTheirColoursByDepth) {
    const uint32_t o1 = PltkObjectColour(settings_, 1);
    const uint32_t o2 = PltkObjectColour(settings_, 2);
    const uint32_t o3 = PltkObjectColour(settings_, 3);
    const uint32_t background = PltkObjectColour(settings_, 4);
    struct Case {
        const char* name;
        int s1, s2;
        uint32_t fill;
        // When this is false the colour is still set, to the background, but the kAreaFill flag is
        // off.
        bool filled;
    };
    // The limits are in tenths. A band from -0.5 m counts as drying while its deep limit is 0.9 m
    // and as water once that limit reaches 1.0 m. At 19.9 m the colour still comes from the
    // gradient; at 20.0 m the background takes over.
    const Case cases[] = {
        {"drying, deep limit 0", -20, 0, o1, true},
        {"drying, deep limit 9", -5, 9, o1, true},
        {"deep limit 10 is water", -5, 10, o2, true},
        {"zero", 0, 50, o2, true},
        {"19.9", 199, 250, OrvPltkUtil::GetLogInterpolatedColor(19.9, 20, o2, o3), true},
        {"safety depth", 200, 300, background, false},
        {"deep", 500, 1000, background, false},
        {"unknown depth", 2147483646, 2147483647, o2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Band(c.s1, c.s2);
        AreaLayerData d;
        // InitAreaData comes first on each fresh AreaLayerData; ProcessDepthData then works on
        // what it set up.
        area_.InitAreaData(38, d);
        area_.ProcessDepthData(layer_, d);
        EXPECT_EQ(d.fillColour, c.fill);
        EXPECT_EQ((d.flags & kAreaFill) != 0, c.filled);
    }
    // With the pool water level below zero an unknown depth is land.
    settings_.poolWaterLevel = -1.0f;
    // The same values gave the water colour in the last row of the table; only the pool level has
    // changed.
    Band(2147483646, 2147483647);
    AreaLayerData d;
    area_.InitAreaData(38, d);
    area_.ProcessDepthData(layer_, d);
    EXPECT_EQ(d.fillColour, PltkObjectColour(settings_, 0));
}

TEST_F(AreaWalk, ShallowBandsGetTheMarkedPattern) {
    settings_.shallowDepthLimit = 2.0f;
    // From 1.5 m to 3.0 m: the shallow end lies under the limit of 2.0 m, which is enough for the
    // pattern.
    Band(15, 30);
    AreaLayerData d;
    area_.InitAreaData(38, d);
    area_.ProcessDepthData(layer_, d);
    EXPECT_EQ(d.flags, kAreaFill);
    // The pattern does the painting, so the plain fill colour is the transparent key. Palette
    // entry 0 colours the marks and entry 1 the ground between them, here the usual colour for 1.5
    // m.
    EXPECT_EQ(d.fillColour, kPltkTransparentKey);
    EXPECT_EQ(d.patternSet, 1);
    EXPECT_EQ(d.patternIndex, 4);
    EXPECT_EQ(d.paletteCount, 4);
    EXPECT_EQ(d.palette[0], PltkFixedObjectColour(settings_, 1));
    EXPECT_EQ(d.palette[1], area_.SelectSafetyDepthColor(1.5f));
    // Without bit 0 of the drawing mode only the marks are painted.
    settings_.depthAreaDrawingMode = 0;
    area_.InitAreaData(38, d);
    area_.ProcessDepthData(layer_, d);
    EXPECT_EQ(d.palette[0], PltkFixedObjectColour(settings_, 1));
    EXPECT_EQ(d.palette[1], kPltkTransparentKey);
    // The fill flag stays on even with mode 0, since the marks are painted through the fill.
    EXPECT_EQ(d.flags, kAreaFill);
}

TEST_F(AreaWalk, DepthColoursFollowTheStripAndTheShadingRanges) {
    const uint32_t o2 = PltkObjectColour(settings_, 2);
    const uint32_t o3 = PltkObjectColour(settings_, 3);
    const uint32_t f3 = PltkFixedObjectColour(settings_, 3);
    settings_.depthRangeBehaviour = kToggleOn;
    settings_.depthStripFrom = 5.0f;
    settings_.depthStripTo = 10.0f;
    EXPECT_EQ(area_.SelectSafetyDepthColor(7.0f), f3);
    EXPECT_EQ(area_.SelectSafetyDepthColor(12.0f), o3);
    // Below the strip the gradient is stretched so that the strip's start stands for the full 20:
    // 2.0 * 20 / 5 = 8 of 20.
    EXPECT_EQ(area_.SelectSafetyDepthColor(2.0f),
              OrvPltkUtil::GetLogInterpolatedColor(2.0 * 20 / 5, 20, o2, o3));
    // Strip off: below the strip the gradient, inside it the strip colour.
    settings_.depthRangeBehaviour = kToggleExtended;
    EXPECT_EQ(area_.SelectSafetyDepthColor(7.0f), f3);
    EXPECT_EQ(area_.SelectSafetyDepthColor(11.0f), o3);
    // Multi-range shading: the first range that holds the depth.
    settings_.multiDepthShadingBehaviour = kToggleOn;
    settings_.depthShadingRanges.clear();
    settings_.depthShadingRanges.AddRange({Color(0xFF0000FFu), Color(0xFFFF0000u), 0.0f, 10.0f});
    settings_.depthShadingRanges.AddRange({Color(0xFF00FF00u), Color(0xFF000000u), 5.0f, 60.0f});
    // 4 m lies only in the first range, as the second starts at 5 m, and enters the gradient as 4
    // of 20.
    EXPECT_EQ(area_.SelectSafetyDepthColor(4.0f),
              OrvPltkUtil::GetLogInterpolatedColor(4.0, 20, 0xFFFF0000u, 0xFF0000FFu));
    // 40 m lies only in the second range. Its start is subtracted and its span of 55 m is mapped
    // to 20: 35 * 20 / 55 is about 12.7.
    EXPECT_EQ(area_.SelectSafetyDepthColor(40.0f),
              OrvPltkUtil::GetLogInterpolatedColor(35.0 * 20 / 55, 20, 0xFF000000u, 0xFF00FF00u));
    // Inverting swaps the two colours of the range; the position in the gradient stays 4 of 20.
    settings_.invertDepthShading = kToggleOn;
    EXPECT_EQ(area_.SelectSafetyDepthColor(4.0f),
              OrvPltkUtil::GetLogInterpolatedColor(4.0, 20, 0xFF0000FFu, 0xFFFF0000u));
    // Outside every range: the gradient up to the safety depth, then the background.
    EXPECT_EQ(area_.SelectSafetyDepthColor(70.0f), PltkObjectColour(settings_, 4));
    // A depth that is not a number is coloured as depth 0. Comparing two calls keeps this check
    // independent of the ranges set above.
    EXPECT_EQ(area_.SelectSafetyDepthColor(std::nanf("")), area_.SelectSafetyDepthColor(0.0f));
}

TEST(AreaZigzag, PeaksAlternateAlongEachSegment) {
    std::vector<int32_t> out;
    const int32_t shortSegment[] = {0, 0, 10, 0};
    // The count is in points, so 2 covers the four integers. The segment of 10 is shorter than the
    // step of 12: it gets one peak at its middle, x = 5, of height 10 instead of 12.
    OrvPltkAreaRenderer::ProcessGeometryTransform({1, 12, 12}, shortSegment, 2, out);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0, 5, 10, 10, 0}));
    const int32_t longSegment[] = {0, 0, 40, 0};
    // Peaks start half a step in and follow every 12: x = 6, 18 and 30, with offsets 12, -12 and
    // 12. The next would be at 42, past the end, so the line closes at (40, 0). The earlier
    // contents of out are replaced.
    OrvPltkAreaRenderer::ProcessGeometryTransform({1, 12, 12}, longSegment, 2, out);
    EXPECT_EQ(out, (std::vector<int32_t>{0, 0, 6, 12, 18, -12, 30, 12, 40, 0}));
    // No transform, or fewer than two points: nothing.
    OrvPltkAreaRenderer::ProcessGeometryTransform({0, 12, 12}, longSegment, 2, out);
    EXPECT_TRUE(out.empty());
    OrvPltkAreaRenderer::ProcessGeometryTransform({1, 12, 12}, longSegment, 1, out);
    EXPECT_TRUE(out.empty());
    // A step of 0 cannot loop forever.
    OrvPltkAreaRenderer::ProcessGeometryTransform({1, 0, 3}, longSegment, 2, out);
    // Checks only that the call returns with some points; their positions are not pinned.
    EXPECT_FALSE(out.empty());
}

}  // namespace
