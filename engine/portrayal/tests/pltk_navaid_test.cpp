// Navigation aids: the bitmap rule lists of both presentations, light
// bitmaps, the groups that collect the parts of one aid, topmark correction
// and the light sectors drawn at an aid's last part.

#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_navaid.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::Features;
using pltk_test::ListAttr;
using pltk_test::RealAttr;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

constexpr int BCNLAT = 7;
constexpr int BOYCAR = 11;
constexpr int BOYLAT = 14;
constexpr int DAYMAR = 40;
constexpr int LIGHTS = 71;
constexpr int RADLNE = 109;
constexpr int RADSTA = 112;
constexpr int TOPMAR = 143;
// The low two bits of 88 are 0, which makes this a point layer.
constexpr int kNavaidLayer = 88;
constexpr int COLOUR = 72;
constexpr int BOYSHP = 2;
constexpr int CATCAM = 11;
constexpr int SECTR1 = 122;
constexpr int SECTR2 = 123;
constexpr int TOPSHP = 135;
constexpr int VALNMR = 142;
constexpr PresentationType kUs = PresentationType::First;
constexpr PresentationType kIntl = PresentationType::Second;

// Builds one part of an aid for the rule tests. In shape, category and marks system 255 stands for
// no value, and unused colour slots hold kNavaidEmpty. The colours are copied without a check
// against the size of the array, so a caller must not pass more than it holds.
NavaidData Part(int shape, int category, int marsys, const std::vector<int>& colours) {
    NavaidData n{};
    n.colours.fill(kNavaidEmpty);
    for (std::size_t i = 0; i < colours.size(); ++i) n.colours[i] = colours[i];
    n.colourCount = static_cast<int32_t>(colours.size());
    n.shape = shape;
    n.category = category;
    n.marsys = marsys;
    return n;
}

// A light with one colour and at most one character. With character 255 the light has none, and
// the rules then go by its nominal range.
LightData Light(int colour, int character, float range) {
    LightData l{};
    l.colours.fill(kNavaidEmpty);
    l.characters.fill(kNavaidEmpty);
    l.visibility.fill(kNavaidEmpty);
    l.colours[0] = colour;
    l.characters[0] = character;
    l.nominalRange = range;
    return l;
}

// The counts guard the rule lists against a row being lost or the reading stopping too early. A
// row added to or taken from a list has to be matched by its number here.
TEST(NavaidRules, EveryListIsReadWhole) {
    struct Case {
        PresentationType p;
        int cls;
        int rows;
    };
    // Rows of the lists as written (the last one included); a class without
    // a list of its own reads the one-row list of any other class.
    for (const Case c : {Case{kIntl, BOYCAR, 33}, Case{kIntl, 12, 37},     Case{kIntl, 13, 14},
                         Case{kIntl, BOYLAT, 57}, Case{kIntl, 15, 21},     Case{kIntl, 16, 65},
                         Case{kIntl, 5, 17},      Case{kIntl, 6, 7},       Case{kIntl, 8, 9},
                         Case{kIntl, 9, 20},      Case{kIntl, BCNLAT, 23}, Case{kIntl, DAYMAR, 6},
                         Case{kIntl, RADSTA, 3},  Case{kIntl, TOPMAR, 30}, Case{kIntl, 200, 1},
                         Case{kUs, BOYLAT, 7},    Case{kUs, BCNLAT, 19},   Case{kUs, 10, 1},
                         Case{kUs, TOPMAR, 6},    Case{kUs, 16, 3}})
        EXPECT_EQ(OrvPltkRir::RuleCount(c.cls, c.p), c.rows) << c.cls;
}

TEST(NavaidRules, RowsChooseTheBitmapByScaleAndIconStyle) {
    struct Case {
        PresentationType p;
        int cls;
        NavaidData part;
        int level;
        bool easy;
        int set;
        int index;
    };
    // Shape 4, category 1, no marks system, colours 2 and 6: the same part is put through several
    // levels, so the differences between its rows come from the scale and icon style alone.
    const NavaidData northPillar = Part(4, 1, 255, {2, 6});
    // The normal set 50 gives way to the small set 57 at level 4. The easy view is one level
    // behind: at level 4 it still has its own set 78, and at level 5 it falls back to 50, not 57.
    const Case cases[] = {
        {kIntl, BOYCAR, northPillar, 3, false, 50, 86},
        {kIntl, BOYCAR, northPillar, 4, false, 57, 82},
        {kIntl, BOYCAR, northPillar, 4, true, 78, 86},
        {kIntl, BOYCAR, northPillar, 5, true, 50, 86},
        // Colours that no row names: the last row.
        {kIntl, BOYCAR, Part(4, 1, 255, {3}), 3, false, 50, 77},
        {kIntl, BOYCAR, Part(4, 1, 255, {3}), 5, false, 57, 73},
        // Without a shape the colour rows of the marks system decide.
        {kIntl, BOYLAT, Part(255, 255, 2, {3, 4}), 1, false, 50, 75},
        {kIntl, BOYLAT, Part(255, 255, 1, {3, 4}), 1, false, 50, 52},
        {kIntl, BOYLAT, Part(2, 255, 1, {}), 1, false, 50, 37},
        {kIntl, TOPMAR, Part(3, 255, 255, {3}), 4, false, 57, 155},
        {kIntl, TOPMAR, Part(3, 255, 255, {4}), 2, false, 50, 169},
        {kIntl, DAYMAR, Part(24, 255, 255, {}), 2, false, 50, 154},
        // Rows without a small bitmap keep the normal one at every scale.
        {kIntl, RADSTA, Part(255, 1, 255, {}), 5, false, 50, 151},
        {kIntl, RADSTA, Part(255, 1, 255, {}), 5, true, 78, 151},
        {kIntl, RADSTA, Part(255, 3, 255, {}), 5, false, 52, 7},
        {kIntl, RADSTA, Part(255, 3, 255, {}), 2, true, 79, 7},
        {kIntl, 200, Part(255, 255, 255, {}), 2, false, 52, 12},
        {kIntl, RADLNE, Part(255, 255, 255, {}), 2, false, 255, 255},
        {kUs, BCNLAT, Part(255, 255, 1, {3}), 3, false, 50, 19},
        {kUs, BCNLAT, Part(255, 255, 1, {3}), 4, false, 57, 157},
        {kUs, BCNLAT, Part(255, 255, 9, {4, 3}), 2, false, 50, 2},
        {kUs, BOYLAT, Part(1, 255, 255, {4, 3}), 2, false, 50, 150},
        {kUs, BOYCAR, northPillar, 2, false, 50, 81},
        {kUs, 200, Part(255, 255, 255, {}), 2, true, 79, 12},
    };
    for (const Case& c : cases) {
        // A value that no bitmap is expected to produce, so an untouched pivot can be told from
        // one that was written.
        Gr2D_Point pivot{-7, -7};
        const PltkBitmapInfo b = OrvPltkRir::NavaidBitmap(c.level, c.cls, c.part, &pivot, c.p,
                                                          c.easy ? kToggleOn : kToggleOff);
        EXPECT_EQ(b.set, c.set) << c.cls << " level " << c.level;
        EXPECT_EQ(b.index, c.index) << c.cls << " level " << c.level;
        EXPECT_EQ(b.zoomX, 1);
        if (c.index == 255) {
            EXPECT_EQ(pivot.x, -7);  // nothing drawn, the pivot is left alone
        } else {
            Gr2D_Point expected{-7, -7};
            // The pivot is looked up for the expected bitmap, so the test also fails if the rule
            // picks the right bitmap but returns the pivot of another, such as the normal one for
            // a small one.
            OrvPltkUtil::GetPivot(c.set, c.index, expected);
            EXPECT_EQ(pivot.x, expected.x) << c.cls;
            EXPECT_EQ(pivot.y, expected.y) << c.cls;
        }
    }
}

TEST(NavaidRules, LightBitmapsByHostColourAndRange) {
    struct Case {
        PresentationType p;
        int host;
        LightData light;
        int level;
        bool easy;
        bool small;
        int set;
        int index;
    };
    // The host decides first: colour 3 gives index 1 on a lateral buoy and 6 on a beacon. For a
    // light alone of colour 6 the range decides, with 12 at range 10 and 21 at range 15. The small
    // set 58 numbers some bitmaps one lower, so 21 becomes 20 there.
    const Case cases[] = {
        // A red light on a buoy of the other presentation: index 1 whatever
        // the scale; on a beacon 6, one lower in the small set.
        {kUs, BOYLAT, Light(3, 255, 5), 2, false, false, 54, 1},
        {kUs, BOYLAT, Light(3, 255, 5), 5, false, false, 58, 1},
        {kUs, BCNLAT, Light(3, 255, 5), 2, false, false, 54, 6},
        {kUs, BCNLAT, Light(3, 255, 5), 5, false, false, 58, 5},
        {kUs, BCNLAT, Light(3, 255, 5), 2, false, true, 58, 5},
        {kUs, BOYLAT, Light(4, 8, 5), 5, false, false, 54, 4},
        // Alone: the light character, else the nominal range.
        {kIntl, LIGHTS, Light(1, 9, 5), 2, false, false, 54, 22},
        {kIntl, LIGHTS, Light(1, 9, 5), 5, false, true, 54, 22},
        {kIntl, LIGHTS, Light(1, 11, 5), 2, true, false, 80, 4},
        {kIntl, LIGHTS, Light(6, 255, 10), 2, false, false, 54, 12},
        {kIntl, LIGHTS, Light(6, 255, 15), 2, false, false, 54, 21},
        {kIntl, LIGHTS, Light(6, 255, 15), 5, false, false, 58, 20},
        {kIntl, LIGHTS, Light(1, 255, 10), 4, true, false, 80, 9},
        {kIntl, LIGHTS, Light(1, 255, 10), 5, true, false, 54, 9},
        // On a structure: the structure light of its colour.
        {kIntl, 16, Light(4, 9, 5), 2, false, false, 54, 7},
        {kIntl, 16, Light(3, 255, 5), 5, false, false, 58, 5},
        {kIntl, 17, Light(7, 255, 5), 2, false, false, 54, 5},
        {static_cast<PresentationType>(3), LIGHTS, Light(1, 255, 5), 2, false, false, 54, 255},
    };
    for (const Case& c : cases) {
        Gr2D_Point pivot{-7, -7};
        // The last argument asks for the small set whatever the level: the beacon's light at level
        // 2 becomes set 58, index 5, as it does at level 5 without it.
        const PltkBitmapInfo b = OrvPltkRir::LightBitmap(c.level, c.host, c.light, &pivot, c.p,
                                                         c.easy ? kToggleOn : kToggleOff, c.small);
        EXPECT_EQ(b.set, c.set) << c.host << " colour " << c.light.colours[0];
        EXPECT_EQ(b.index, c.index) << c.host << " colour " << c.light.colours[0];
    }
}

TEST(NavaidGeometry, SectorsExtentsAndTopmarkAmounts) {
    // A sector may run through north. From 300 to 20 the size is 20 - 300 + 360 = 80 degrees and
    // not -280.
    EXPECT_FLOAT_EQ(ArcSize(300.0f, 20.0f), 80.0f);
    EXPECT_FLOAT_EQ(ArcSize(0.0f, 120.0f), 120.0f);
    struct Inside {
        double angle, start, end;
        bool inside;
    };
    // Both limits are outside the arc: 0 and 120 are not inside 0 to 120. For an arc through
    // north, 350 and 10 are inside 300 to 20, and 100 is not.
    for (const Inside c :
         {Inside{10, 0, 120, true}, Inside{0, 0, 120, false}, Inside{120, 0, 120, false},
          Inside{350, 300, 20, true}, Inside{10, 300, 20, true}, Inside{100, 300, 20, false}})
        EXPECT_EQ(IsAngleInsideArc(c.angle, c.start, c.end), c.inside) << c.angle;

    struct Amount {
        int image, level;
        bool large;
        int amount;
    };
    // The amount depends on image, level and size together. Image 163 gives 6 at level 3, then 10
    // at level 4 and 6 at level 5 when large. An image or level without an entry gives 0, so the
    // topmark is not moved.
    const Amount amounts[] = {
        {140, 4, false, 6}, {155, 6, false, 6}, {142, 5, false, 11}, {147, 4, false, 11},
        {148, 4, false, 9}, {152, 4, false, 9}, {149, 4, false, 7},  {163, 3, false, 6},
        {163, 4, true, 10}, {163, 5, true, 6},  {165, 2, true, 20},  {170, 3, false, 11},
        {171, 5, true, 9},  {172, 4, true, 12}, {172, 2, false, 7},  {178, 1, true, 10},
        {150, 3, false, 0}, {165, 4, false, 0}, {200, 2, false, 0},
    };
    for (const Amount& a : amounts)
        EXPECT_EQ(TopmarkCorrectionAmount(a.image, a.level, a.large), a.amount) << a.image;

    // The search accepts a distance of up to 8 in each direction: from (28, 12) the entry at (20,
    // 20) is 8 away both ways and is found, while from (29, 20) it is 9 away and is not.
    PL_NAVAID_ABBRSTR_INFO entries[] = {{100, 100, UNI::String("Fl")}, {20, 20, UNI::String("Oc")}};
    bool found = true;
    UNI::String text;
    EXPECT_EQ(SearchNavaidAbbrvString({28, 12}, &found, text, entries, 2), kPltkOk);
    EXPECT_TRUE(found);
    EXPECT_EQ(text.toUtf8(), "Oc");
    SearchNavaidAbbrvString({29, 20}, &found, text, entries, 2);
    EXPECT_FALSE(found);
    int values[5] = {1, 1, 1, 1, 1};
    // Both ends are included: 1 to 3 clears three entries and leaves the first and last alone.
    // With the start after the end nothing is cleared, so the last entry keeps its 1.
    InitializeNavaidAbbrvInfoArray(1, 3, values);
    EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{1, 0, 0, 0, 1}));
    InitializeNavaidAbbrvInfoArray(3, 1, values);
    EXPECT_EQ(values[4], 1);
}

TEST(NavaidGeometry, AnOverlappedSmallerSectorIsDrawnFurtherOut) {
    LightGroupData lights;
    ClearLightGroupData(&lights);
    // An index and not a count: 2 means that sectors 0, 1 and 2 are filled.
    lights.last = 2;
    // The first sector spans 120 degrees and the second 40, and they share the range from 100 to
    // 120. The smaller of the two moves out from radius 60 to 90, and the third, which overlaps
    // neither, stays at 60.
    lights.sectors[0] = {0.0f, 120.0f, 1};
    lights.sectors[1] = {100.0f, 140.0f, 1};
    lights.sectors[2] = {200.0f, 250.0f, 1};
    EXPECT_EQ(OrvPltkPointRenderer::SectorRadius(lights, 0), 60);
    EXPECT_EQ(OrvPltkPointRenderer::SectorRadius(lights, 1), 90);
    EXPECT_EQ(OrvPltkPointRenderer::SectorRadius(lights, 2), 60);
}

// Follows the parts of one aid as they arrive. Lookup sends a single part through the point rules
// and collects it in navaids_ and lights_, which stay filled from call to call until the part
// marked as last clears them. Walk draws the features set in Features() without using these two
// groups. A test that leaves an aid open therefore affects its next Lookup.
class NavaidGroups : public ::testing::Test {
protected:
    pltk_test::FakeFeatureScope scope_;
    OrvPltk pltk_{256, 256, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
    // A reference to the image that pltk_ owns, so pltk_ has to be declared before it; the other
    // references taken from pltk_ depend on the same order.
    OrvImage& image_ = *pltk_.GetImage();
    OrvPltkLayer& controller_ = pltk_.GetLayerController();
    OrvPltkPointRenderer point_{controller_};
    PltkConstDatabase& s_ = pltk_.GetSettings();
    MapContext2_tag ctx_{};
    // Right and bottom are inclusive: 0 to 255 covers the whole image of 256 by 256. The window
    // holds a pointer to this member and not a copy.
    PltkClipRect clip_{0, 0, 255, 255};
    NavaidGroupData navaids_;
    LightGroupData lights_;

    void SetUp() override {
        // Every group is switched on first, so a test that needs one off or extended sets just
        // that one.
        for (int g = 0; g < static_cast<int>(kLayerGroupCount); ++g)
            controller_.setLayerGroupItem(static_cast<eLayerGroup>(g), kToggleOn);
        MapToView_tag& t = controller_.Window().mapToView;
        t = MapToView_tag{};
        // With scale 1 a map unit is a pixel, which lets the tests give distances on the map as
        // distances in the image.
        t.scaleX = 1.0;
        t.scaleY = 1.0;
        controller_.Window().clipRects = &clip_;
        controller_.Window().clipRectCount = 1;
        // Drawn counts what is not white, so the background has to be exactly this colour.
        pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
        ClearNavaidGroupData(&navaids_);
        ClearLightGroupData(&lights_);
        // Level 2 selects the bitmaps of normal size; tests about small ones raise it themselves.
        Features().level = 2;
    }

    // Unlike a fixture with one fixed offset, this stores attributes per offset, so the parts of
    // an aid can each have their own set at the same time.
    void Attrs(uint32_t offset, const std::vector<AttributeInfo_tag>& attrs) {
        auto& a = pltk_test::Fake().attributes[offset];
        a.clear();
        for (const auto& x : attrs) a[x.code] = x;
    }

    // One part through the lookup; `more` when further parts follow.
    PointLayerData Lookup(int cls, uint32_t offset, bool more, float* value = nullptr,
                          uint32_t* status = nullptr) {
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(cls);
        f.featureOffset = offset;
        // The flag is the reverse of `more`: 1 says that the next feature starts a new aid, which
        // makes this part the last and closes both groups.
        f.newRecord = more ? 0 : 1;
        // Starts at -1 so that a 0 written by the lookup can be told from a value that was never
        // set.
        f.value = -1.0f;
        PointLayerData d;
        const uint32_t st = point_.GetPointDataNoLock(engine_, &ctx_, nullptr, &f, kNavaidLayer,
                                                      false, d, &navaids_, &lights_, 0);
        if (value != nullptr) *value = f.value;
        if (status != nullptr) *status = st;
        return d;
    }

    uint32_t Walk() {
        layercontext2_tag layer{};
        layer.layerCode = kNavaidLayer;
        return point_.DrawPointLayerNoScale(engine_, &ctx_, nullptr, &layer);
    }

    uint32_t Pixel(int x, int y) const {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image_.pixels) +
                              static_cast<std::ptrdiff_t>(y) * image_.stride;
        return Color::FromPixel(row[x], image_.format).argb;
    }

    // Pixels that are not white within the box.
    int Drawn(int x1, int y1, int x2, int y2) const {
        // Both corners belong to the box: 126 to 130 in each direction is 25 pixels.
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += Pixel(x, y) != 0xFFFFFFFFu ? 1 : 0;
        return n;
    }
};

TEST_F(NavaidGroups, TheLastPartReportsTheNominalRangeOfTheLastLight) {
    Attrs(1, {ListAttr(COLOUR, {3}), EnumAttr(BOYSHP, 2)});
    Attrs(2, {ListAttr(COLOUR, {3}), RealAttr(VALNMR, 10.0f)});
    Attrs(3, {ListAttr(COLOUR, {1}), RealAttr(VALNMR, 15.0f)});
    float value = 0.0f;
    const PointLayerData buoy = Lookup(BOYLAT, 1, true, &value);
    EXPECT_EQ(buoy.icon.set, 50);
    EXPECT_EQ(buoy.icon.index, 38);  // a red can buoy
    // Parts before the last report 0, including a light with a range of its own. The range appears
    // at the part that closes the aid, where it is 15 from the second light and not 10 from the
    // first.
    EXPECT_EQ(value, 0.0f);
    Lookup(LIGHTS, 2, true, &value);
    EXPECT_EQ(value, 0.0f);
    // This is the index of the newest light, so 0 means one light, and an empty group has -1.
    EXPECT_EQ(lights_.last, 0);
    Lookup(LIGHTS, 3, false, &value);
    EXPECT_EQ(value, 15.0f);
    EXPECT_EQ(lights_.last, -1);  // both groups cleared
    EXPECT_EQ(navaids_.last, -1);
    // An aid of one part and no light.
    Lookup(BOYLAT, 1, false, &value);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(NavaidGroups, ALightKnowsItsHost) {
    Attrs(1, {ListAttr(COLOUR, {2, 6}), EnumAttr(BOYSHP, 4), EnumAttr(CATCAM, 1)});
    Attrs(2, {ListAttr(COLOUR, {3}), RealAttr(VALNMR, 5.0f)});
    struct Case {
        PresentationType p;
        int structure;  // 0: the light alone
        int index;
    };
    // A cardinal buoy hosts a light only in the international presentation;
    // lateral buoys in both.
    for (const Case c : {Case{kIntl, BOYCAR, 6}, Case{kIntl, 0, 10}, Case{kUs, BOYCAR, 6},
                         Case{kUs, BOYLAT, 1}, Case{kUs, 0, 6}}) {
        s_.presentation = c.p;
        // The structure must come first and be marked as followed by more; the light then joins
        // its group and finds the host there. The light is the last part, so it also empties the
        // groups for the next case.
        if (c.structure != 0) Lookup(c.structure, 1, true);
        const PointLayerData light = Lookup(LIGHTS, 2, false);
        EXPECT_EQ(light.icon.set, 54) << c.structure;
        // In the first presentation the cardinal buoy gives index 6, the same as the light alone,
        // which shows that it is not taken as a host. The lateral buoy gives 1 there.
        EXPECT_EQ(light.icon.index, c.index) << c.structure;
    }
}

TEST_F(NavaidGroups, SectoredLightsTakeTheSectorSymbol) {
    Attrs(2, {ListAttr(COLOUR, {3}), RealAttr(SECTR1, 90.0f), RealAttr(SECTR2, 180.0f)});
    struct Case {
        PresentationType p;
        bool onBuoy;
        int level;
        bool easy;
        int set, index;
    };
    Attrs(1, {ListAttr(COLOUR, {3}), EnumAttr(BOYSHP, 2)});
    // A sectored light has a symbol of its own that still follows level and icon style: alone in
    // the second presentation it is 54/17 at level 3, 58/16 in the small set at level 4, and 80/17
    // in the easy view at level 4.
    for (const Case c : {Case{kUs, false, 2, false, 52, 43}, Case{kUs, false, 2, true, 79, 43},
                         Case{kIntl, true, 2, false, 52, 44}, Case{kIntl, false, 3, false, 54, 17},
                         Case{kIntl, false, 4, false, 58, 16}, Case{kIntl, false, 4, true, 80, 17},
                         Case{kIntl, false, 5, true, 54, 17}}) {
        s_.presentation = c.p;
        s_.easyView = c.easy ? kToggleOn : kToggleOff;
        Features().level = c.level;
        if (c.onBuoy) Lookup(BOYLAT, 1, true);
        const PointLayerData light = Lookup(LIGHTS, 2, false);
        EXPECT_EQ(light.icon.set, c.set) << c.level;
        EXPECT_EQ(light.icon.index, c.index) << c.level;
    }
    // With the light-sector group off the sector is not read.
    s_.presentation = kIntl;
    s_.easyView = kToggleOff;
    Features().level = 2;
    controller_.setLayerGroupItem(kLayerGroupLightSectors, kToggleOff);
    // Index 10 is what the earlier host test expects for a light of this colour standing alone, so
    // the limits in the attributes no longer count.
    EXPECT_EQ(Lookup(LIGHTS, 2, false).icon.index, 10);
}

TEST_F(NavaidGroups, AGroupHoldsThirtyParts) {
    Attrs(1, {ListAttr(COLOUR, {2}), EnumAttr(TOPSHP, 1)});
    // Each lookup leaves the aid open, so thirty topmarks pile up in one group and take the
    // indices 0 to 29.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Lookup(TOPMAR, 1, true).icon.index, 163) << i;
    EXPECT_EQ(navaids_.last, 29);
    // The next part finds the group full: it gets no bitmap, which is index 255, and is not
    // stored. A last part still clears the group when it is full, as the check after it shows.
    EXPECT_EQ(Lookup(TOPMAR, 1, true).icon.index, 255);
    EXPECT_EQ(navaids_.last, 29);
    Lookup(TOPMAR, 1, false);
    EXPECT_EQ(navaids_.last, -1);
}

TEST_F(NavaidGroups, TheWalkSitsTheTopmarkOnItsBuoyAndDrawsTheSectors) {
    Attrs(1, {ListAttr(COLOUR, {3}), EnumAttr(BOYSHP, 2)});
    Attrs(2, {ListAttr(COLOUR, {3}), EnumAttr(TOPSHP, 3)});
    Attrs(3, {ListAttr(COLOUR, {4}), RealAttr(SECTR1, 90.0f), RealAttr(SECTR2, 180.0f),
              RealAttr(VALNMR, 10.0f)});
    // The three parts share one position, as the parts of one aid do. Their final field is true
    // for the buoy and the topmark and false for the light, which ends the aid and has its sectors
    // drawn.
    const pltk_test::FakePiece at{{{128, 128}}, false};
    Features().features = {{BOYLAT, 1, {at}, 0.0f, 2, true},
                           {TOPMAR, 2, {at}, 0.0f, 2, true},
                           {LIGHTS, 3, {at}, 0.0f, 2, false}};
    EXPECT_EQ(Walk(), kPltkOk);
    // The sector (bearings 90 to 180 from seaward) lies north-west of the
    // light, its limit lines run 140 pixels out from 5 pixels off the light.
    const int arc = Drawn(60, 60, 125, 125);
    EXPECT_GT(arc, 0);
    EXPECT_GT(Drawn(0, 120, 20, 136), 0);  // the limit line towards the west
    EXPECT_GT(Drawn(120, 0, 136, 20), 0);  // and towards the north
    EXPECT_EQ(Drawn(180, 180, 255, 255), 0);

    // The navaid group at 3: no icons, the sectors still drawn.
    pltk_.ClearContext(engine_, Color(0xFFFFFFFFu));
    controller_.setLayerGroupItem(kLayerGroupNavaids, kToggleExtended);
    EXPECT_EQ(Walk(), kPltkOk);
    // The box reaches 2 pixels from the light. The limit lines start 5 pixels off, so they cannot
    // colour it, and a pixel here could only come from an icon.
    EXPECT_EQ(Drawn(126, 126, 130, 130), 0);
    EXPECT_GT(Drawn(60, 60, 125, 125), 0);
}

}  // namespace
