// The point renderer: default symbols, obstruction and rock symbols, spot
// soundings, rock labels, label placement and the layer walk.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/draw/orv_2d_engine.h"
#include "engine/draw/text/gr2d_text_types.h"
#include "engine/portrayal/ipltk_process_delegate.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"
#include "engine/portrayal/tests/pltk_renderer_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::Features;
using pltk_test::RealAttr;
using pltk_test::TextAttr;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// The first four are feature classes and the last three attribute codes. The classes go through
// the uint8_t cast in Symbol, so a value above 255 would be cut to another class.
constexpr int OBSTRN = 96;
constexpr int UWTROC = 154;
constexpr int SOUNDG = 136;
constexpr int ACHARE = 1;
constexpr int CATOBS = 42;
constexpr int VALSOU = 143;
constexpr int WATLEV = 151;

// Counts the pixels that differ from the given ARGB colour. Each pixel is converted from the
// image's own format first, so one expected value serves whatever format the surface uses. The
// stride is added to a uint32_t pointer, so it counts pixels and not bytes.
int CountNot(const OrvImage& image, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image.stride;
        for (int x = 0; x < image.width; ++x)
            n += Color::FromPixel(row[x], image.format).argb != colour ? 1 : 0;
    }
    return n;
}

// Fixture that pairs a point renderer with a fake chart. Symbol looks up the icon of one feature
// without drawing it, while Walk draws a whole layer from the features set in Features().
class PointRenderer : public pltk_test::GeometryTest {
protected:
    OrvPltkPointRenderer point_{controller_};
    PltkClipRect clip_{0, 0, 63, 63};

    void SetUp() override {
        GeometryTest::SetUp();
        // The window receives a pointer to the member, not a copy, so clip_ has to stay in place
        // as long as a test draws.
        controller_.Window().clipRects = &clip_;
        controller_.Window().clipRectCount = 1;
    }

    // Stores the attributes in the fake chart under offset 3 and asks for the symbol of a feature
    // whose featureOffset points there. The two 3s must match, or the lookup would read another
    // feature's attributes.
    PointLayerData Symbol(int layerCode, int cls, const std::vector<AttributeInfo_tag>& attrs,
                          uint32_t* status = nullptr) {
        auto& a = pltk_test::Fake().attributes[3];
        // Drops what the previous case left, since table tests call this repeatedly and an old
        // depth would change the next icon. Entries are keyed by code, so of two attributes with
        // the same code the last one counts.
        a.clear();
        for (const auto& x : attrs) a[x.code] = x;
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(cls);
        f.featureOffset = 3;
        PointLayerData d;
        const uint32_t st = point_.GetPointDataNoLock(engine_, &ctx_, nullptr, &f, layerCode, false,
                                                      d, nullptr, nullptr, 0);
        if (status != nullptr) *status = st;
        return d;
    }

    // Only the layer code is filled in; the features come from the fake chart. The walk's status
    // is returned as it is, so tests can tell a finished, a stopped and a failed walk apart.
    uint32_t Walk(int layerCode) {
        layercontext2_tag layer{};
        layer.layerCode = static_cast<uint8_t>(layerCode);
        return point_.DrawPointLayerNoScale(engine_, &ctx_, nullptr, &layer);
    }
};

// Easy view switches the icon set and leaves the image number alone: code 12 gives image 0 from
// set 52 when off and from set 79 when on. Codes without a default symbol give 255 for both set
// and image.
TEST_F(PointRenderer, DefaultSymbolsFollowTheTableAndTheIconStyle) {
    struct Case {
        int code;
        bool large;
        int set, image;
    };
    const Case cases[] = {
        {12, false, 52, 0},   {12, true, 79, 0},      {48, false, 61, 4},     {48, true, 97, 4},
        {88, false, 52, 12},  {148, false, 56, 25},   {148, true, 79, 25},    {172, false, 52, 9},
        {8, false, 255, 255}, {184, false, 255, 255}, {204, false, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        s_.easyView = c.large ? kToggleOn : kToggleOff;
        PointLayerData d;
        point_.DefaultSymbol(c.code, d);
        EXPECT_EQ(d.icon.set, c.set);
        EXPECT_EQ(d.icon.index, c.image);
        Gr2D_Point pivot{0, 0};
        // The pivot is compared only where there is an icon and the utility knows its pivot; the
        // 255 cases have none to compare.
        if (c.image != 255 && OrvPltkUtil::GetPivot(c.set, c.image, pivot)) {
            EXPECT_EQ(d.pivot.x, pivot.x);
            EXPECT_EQ(d.pivot.y, pivot.y);
        }
    }
    // Set 53 is also what most of the layer 92 cases in the next test expect at normal size.
    EXPECT_EQ(OrvPltkPointRenderer::PointDrawData()[23].set, 53);    // obstructions
    EXPECT_EQ(OrvPltkPointRenderer::PointDrawData()[21].image, 30);  // seabed
}

// A depth is judged in its own unit. With feet, 16 still gets the danger image 13 and 17 gets
// image 0, so the limit lies between them. A depth of 10 ft also gets the danger image, although a
// rock at 6 m is already past the limit; reading the 10 as metres would pick the wrong icon.
TEST_F(PointRenderer, ObstructionAndRockSymbolsUseTheDangerDepthOfTheirUnit) {
    struct Case {
        const char* name;
        int code, cls;
        std::vector<AttributeInfo_tag> attrs;
        int level;
        bool large, night;
        int set, image;
    };
    // CATOBS 5 and 9 bypass the depth rule and give the small default icons of codes 48 and 12.
    // Night changes the image but not the set: 13 becomes 14, 0 becomes 6, and for rocks 1 becomes
    // 7. Level and easy view change the set only, and differently per class: large obstructions
    // use set 81, large rocks set 55.
    const std::vector<Case> cases = {
        {"foul ground", 92, OBSTRN, {EnumAttr(CATOBS, 5)}, 3, false, false, 61, 4},
        {"fish haven", 92, OBSTRN, {EnumAttr(CATOBS, 9)}, 3, false, false, 52, 0},
        {"4.9 m small", 92, OBSTRN, {RealAttr(VALSOU, 4.9f)}, 3, false, false, 53, 13},
        {"4.9 m level 2", 92, OBSTRN, {RealAttr(VALSOU, 4.9f)}, 2, false, false, 55, 13},
        {"4.9 m large", 92, OBSTRN, {RealAttr(VALSOU, 4.9f)}, 3, true, false, 81, 13},
        {"4.9 m night", 92, OBSTRN, {RealAttr(VALSOU, 4.9f)}, 3, false, true, 53, 14},
        {"no depth", 92, OBSTRN, {}, 3, false, false, 53, 0},
        {"no depth night", 92, OBSTRN, {}, 3, false, true, 53, 6},
        {"10 ft", 92, OBSTRN, {RealAttr(VALSOU, 10.0f, 3)}, 3, false, false, 53, 13},
        {"16 ft", 92, OBSTRN, {RealAttr(VALSOU, 16.0f, 3)}, 3, false, false, 53, 13},
        {"17 ft", 92, OBSTRN, {RealAttr(VALSOU, 17.0f, 3)}, 3, false, false, 53, 0},
        {"2.5 fm", 92, OBSTRN, {RealAttr(VALSOU, 2.5f, 4)}, 3, false, false, 53, 13},
        {"rock awash 4 m",
         124,
         UWTROC,
         {EnumAttr(WATLEV, 3), RealAttr(VALSOU, 4.0f)},
         3,
         false,
         false,
         53,
         11},
        {"rock 4 m large",
         124,
         UWTROC,
         {EnumAttr(WATLEV, 3), RealAttr(VALSOU, 4.0f)},
         3,
         true,
         false,
         55,
         11},
        {"rock 10 ft",
         124,
         UWTROC,
         {EnumAttr(WATLEV, 3), RealAttr(VALSOU, 10.0f, 3)},
         3,
         false,
         false,
         53,
         11},
        {"rock 6 m",
         124,
         UWTROC,
         {EnumAttr(WATLEV, 3), RealAttr(VALSOU, 6.0f)},
         3,
         false,
         false,
         53,
         1},
        {"rock 6 m night",
         124,
         UWTROC,
         {EnumAttr(WATLEV, 3), RealAttr(VALSOU, 6.0f)},
         3,
         false,
         true,
         53,
         7},
        {"rock covers", 124, UWTROC, {EnumAttr(WATLEV, 5)}, 3, false, false, 53, 2},
        {"rock dry", 124, UWTROC, {EnumAttr(WATLEV, 2)}, 3, false, false, 53, 10},
        {"rock level 6", 124, UWTROC, {EnumAttr(WATLEV, 6)}, 3, false, false, 53, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level, icon style and display mode are all written for every case, as they persist
        // between lookups and would otherwise carry over.
        Features().level = c.level;
        s_.easyView = c.large ? kToggleOn : kToggleOff;
        s_.displayMode = c.night ? DisplayMode::Night : DisplayMode::Day;
        uint32_t status = 0;
        const PointLayerData d = Symbol(c.code, c.cls, c.attrs, &status);
        // Missing attributes are no error here: the cases without a depth must also report
        // kPltkOk.
        EXPECT_EQ(status, kPltkOk);
        EXPECT_EQ(d.icon.set, c.set);
        EXPECT_EQ(d.icon.index, c.image);
    }
}

// A limit of -1 means no limit, so 25 is hidden at limit 20 and shown at -1. A depth of -1 is
// hidden at pool level 1, and NaN is hidden even without a limit.
TEST_F(PointRenderer, SoundingsAreHiddenByTheLimitAndThePoolLevel) {
    struct Case {
        float depth, limit, pool;
        bool shown;
    };
    const Case cases[] = {
        {25.0f, 20.0f, 0.0f, false},         {25.0f, -1.0f, 0.0f, true},
        {-1.0f, -1.0f, 1.0f, false},         {15.0f, 20.0f, 0.0f, true},
        {std::nanf(""), -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        s_.spotSoundingsLimit = c.limit;
        s_.poolWaterLevel = c.pool;
        // Back to plain white, so that the pixel count below sees this case's drawing alone.
        pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
        // The return value and the pixels must agree: a sounding reported as hidden may leave no
        // mark.
        EXPECT_EQ(point_.DrawSpotSounding(engine_, {32, 32}, c.depth, 2, false), c.shown);
        EXPECT_EQ(CountNot(image_, 0xFFFFFFFFu) > 0, c.shown);
    }
}

// Text and value are rounded together: -1.26 becomes -1.3 in both. The larger depth 45.7 loses its
// decimals and reads 46. Icon index 255 marks the record as text without a symbol.
TEST_F(PointRenderer, SoundingRecordsCarryTheirText) {
    featurecontext2_tag f{};
    f.value = -1.26f;
    f.depthUnit = 2;
    f.pixelX = 7;
    f.pixelY = 9;
    PointLayerData d;
    ASSERT_EQ(point_.ProcessSpotSounding(&f, d), 1);
    EXPECT_EQ(d.text.toUtf8(), "-1.3");
    EXPECT_FLOAT_EQ(d.value, -1.3f);
    EXPECT_EQ(d.textPosition.x, 7);
    EXPECT_EQ(d.icon.index, 255);
    f.value = 45.7f;
    ASSERT_EQ(point_.ProcessSpotSounding(&f, d), 1);
    EXPECT_EQ(d.text.toUtf8(), "46");
    s_.spotSoundingsLimit = 20.0f;
    // A fresh record is needed, since d still holds the text 46 and the check for an empty text
    // would fail on it.
    d = PointLayerData{};
    EXPECT_EQ(point_.ProcessSpotSounding(&f, d), 0);
    EXPECT_TRUE(d.text.empty());
    f.value = std::numeric_limits<float>::infinity();
    EXPECT_EQ(point_.ProcessSpotSounding(&f, d), 0);
}

// Each rock with a label adds a box, and its flag tells whether the label was drawn. The second
// rock lies 2 pixels beside the first, so its label is dropped with flag 0, yet its box stays in
// the list and the size is 3.
TEST_F(PointRenderer, RockLabelsKeepAwayOnlyFromDrawnLabels) {
    Features().level = 1;
    s_.rocksLabel = kToggleOn;
    // Three rocks: the second overlaps the first, the third stands apart.
    Features().features = {{UWTROC, 3, {{{{10, 40}}, false}}},
                           {UWTROC, 3, {{{{12, 40}}, false}}},
                           {UWTROC, 3, {{{{10, 10}}, false}}}};
    // All three rocks use offset 3 and so share this depth, which makes their labels the same and
    // leaves position as the only difference.
    pltk_test::Fake().attributes[3] = {{WATLEV, EnumAttr(WATLEV, 3)},
                                       {VALSOU, RealAttr(VALSOU, 4.5f)}};
    EXPECT_EQ(Walk(124), kPltkOk);
    const auto& labels = point_.Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].flag, 1);
    EXPECT_EQ(labels[1].flag, 0);
    EXPECT_EQ(labels[2].flag, 1);
    EXPECT_GT(labels[0].width, 0);
    // Above scale level 1 no box is saved and no label drawn.
    Features().level = 2;
    // The same renderer walks again, so the empty list also shows that a walk does not keep the
    // labels of the one before.
    EXPECT_EQ(Walk(124), kPltkOk);
    EXPECT_TRUE(point_.Labels().empty());
}

// Offsets are built from the measured text instead of fixed pixels, so the test holds for whatever
// font the window has.
TEST_F(PointRenderer, LabelPlacement) {
    const int font = controller_.Window().fonts[1];
    const UNI::String text("Harbour");
    Gr2D_Font m{};
    engine_->GetTextInfo(text, font, m);
    ASSERT_GT(m.width, 0);
    // Both halves use integer division, and the expected offsets rely on that rounding. With
    // height 12 and descent 2, mid is 2 + 10 / 2 = 7.
    const int g = m.width / 2, mid = m.descent + (m.height - m.descent) / 2;
    struct Case {
        int type, x, y;
    };
    // x moves left by nothing, half or all of the width; y moves up by the full height, mid, the
    // descent or nothing. The unknown type -1 leaves the anchor as it is.
    const Case cases[] = {
        {0, 0, -m.height},    {1, -g, -m.height}, {2, -m.width, -m.height},
        {4, -g, -mid},        {6, 0, 0},          {8, -m.width, 0},
        {10, -g, -m.descent}, {12, 0, 0},         {-1, 0, 0},
    };
    for (const Case& c : cases) {
        const Gr2D_Point p =
            OrvPltkPointRenderer::CalcsTextPos(engine_, {100, 50}, text, font, c.type);
        EXPECT_EQ(p.x, 100 + c.x) << c.type;
        EXPECT_EQ(p.y, 50 + c.y) << c.type;
    }
    // Anchor positions to alignments, and the stacking of a two-part label.
    const int alignments[] = {33, 34, 36, 17, 18, 20, 9, 10, 12, 33};
    // Each alignment joins a horizontal bit (1, 2 or 4) with a vertical one (8, 16 or 32), as in
    // 33 = 32 + 1. Position 9 falls back to the value of position 0.
    for (int a = 0; a <= 9; ++a) EXPECT_EQ(OrvPltkPointRenderer::GetAlignment(a), alignments[a]);
    // The vertical bit decides the stacking. With 8 the body stays at 100 and the header moves by
    // the body height to 120; with 32 the header stays and the body moves back by the header
    // height to 90. With 16 each moves by half of the other's height, to 110 and 95. Alignment 5
    // has no vertical bit, so both stay at 100.
    struct Stack {
        int alignment, header, body;
    };
    // oy 100, header height 10, body height 20.
    for (const Stack s :
         {Stack{9, 120, 100}, Stack{18, 110, 95}, Stack{34, 100, 90}, Stack{5, 100, 100}}) {
        EXPECT_EQ(OrvPltkPointRenderer::RecalculateHeaderYPosition(s.alignment, 100, 10, 20),
                  s.header)
            << s.alignment;
        EXPECT_EQ(OrvPltkPointRenderer::CalculateBodyYPosition(s.alignment, 100, 10, 20), s.body)
            << s.alignment;
    }
    PointLayerData d;
    // DARK contains the letters RK but is not numerical, so a plain search for the rock prefix
    // would be too loose.
    for (const auto& [t, numerical] : std::vector<std::pair<const char*, bool>>{{"12FT", true},
                                                                                {"RK 3", true},
                                                                                {"3 MT", true},
                                                                                {"4'", true},
                                                                                {"Rocky", false},
                                                                                {"DARK", false}}) {
        d.text = UNI::String(t);
        EXPECT_EQ(OrvPltkPointRenderer::isNumericalLabel(d), numerical) << t;
    }
}

TEST_F(PointRenderer, WalkDrawsSymbolsInsideTheClipAndEndsOnStop) {
    // The second point lies at x 200, beyond the clip's right edge of 63; it must not turn the
    // walk into an error.
    Features().features = {{ACHARE, 3, {{{{32, 32}}, false}}}, {ACHARE, 3, {{{{200, 32}}, false}}}};
    EXPECT_EQ(Walk(12), kPltkOk);
    EXPECT_GT(CountNot(image_, 0xFFFFFFFFu), 0);
    // Soundings are drawn by the walk itself.
    pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
    // The depth 12.3 and its unit 2 are part of the feature record itself, so no attributes have
    // to be set up.
    Features().features = {{SOUNDG, 3, {{{{32, 32}}, false}}, 12.3f, 2}};
    EXPECT_EQ(Walk(140), kPltkOk);
    EXPECT_GT(CountNot(image_, 0xFFFFFFFFu), 0);
    // An empty layer, the stop request, a read error.
    Features().features.clear();
    EXPECT_EQ(Walk(12), kPltkOk);
    controller_.Window().RequestStop();
    Features().features = {{ACHARE, 3, {{{{32, 32}}, false}}}};
    EXPECT_EQ(Walk(12), kPltkStopped);
    // The stop request is withdrawn first, so that the read error, and not the stop, ends the next
    // walk. The error code then comes back unchanged.
    controller_.Window().ClearStop();
    Features().featureError = 0x8119u;
    EXPECT_EQ(Walk(12), 0x8119u);
}

TEST_F(PointRenderer, DelegateDrawsEveryPointAsOnePixelBlock) {
    struct Pixels : IPltkProcessDelegate {
        bool ProcessFeature(IFeatureContext*, float, float, AreaFeatureDrawInfo& info) override {
            // The size 3 gives a block of 3 by 3 pixels, hence the 9 counted below; a symbol drawn
            // as well would raise that count.
            info = {Color(0xFF00FF00u), 3};
            return true;
        }
    } delegate;
    pltk_.SetUserProcessingDelegate(&delegate);
    Features().features = {{ACHARE, 3, {{{{20, 20}}, false}}}};
    EXPECT_EQ(Walk(12), kPltkOk);
    EXPECT_EQ(CountNot(image_, 0xFFFFFFFFu), 9);
    // The delegate is a local object, so the renderer must let go of its address before the test
    // returns.
    pltk_.SetUserProcessingDelegate(nullptr);
}

TEST_F(PointRenderer, TheLockedLookupHoldsTheReadCacheLockForOneFeature) {
    // Empties the call log, so that the comparison below sees only the calls of this one lookup.
    pltk_test::Fake().calls.clear();
    featurecontext2_tag f{};
    f.cls = ACHARE;
    PointLayerData d;
    EXPECT_EQ(point_.GetPointData(engine_, &ctx_, nullptr, &f, 12, false, d, nullptr, nullptr, 0),
              CH2_ATTRIBUTE_ABSENT);  // the anchorage rule's RESTRN read
    // The icon is filled in although the status reports an absent attribute, and the lock is
    // released on that path too.
    EXPECT_EQ(d.icon.index, 0);
    EXPECT_EQ(pltk_test::Fake().calls, (std::vector<std::string>{"lock", "unlock"}));
    EXPECT_EQ(pltk_test::Fake().lockDepth, 0);
}

}  // namespace
