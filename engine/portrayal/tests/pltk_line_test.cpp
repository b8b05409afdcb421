// The line renderer: styles by class and attributes, depth contours, passes
// for features of two styles, the road layer's two walks.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_line.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"
#include "engine/portrayal/tests/pltk_renderer_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::FakePiece;
using pltk_test::Features;
using pltk_test::ListAttr;
using pltk_test::RealAttr;
using Velmarsh::Daz::Image::Color;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// Layer codes are written out in the tests below and not derived from these classes. A line
// layer's code is its id times four plus 1: COALNE is drawn in layer 61 = 15 * 4 + 1.
enum : int {
    BRIDGE = 17,
    CBLOHD = 25,
    CBLSUB = 26,
    COALNE = 29,
    DEPCNT = 42,
    NAVLNE = 95,
    OBSTRN = 96,
    RAILWY = 113,
    RECTRC = 119,
    RIVERS = 122,
    STSLNE = 139,
    VEGATN = 155,
    roaedg = 208,
    CBLARE = 20,
};
enum : int {
    STATUS = 131,
    CATCBL = 13,
    DUNITS = 84,
    CATTRK = 65,
    VALDCO = 138,
    catroa = 158,
    CATVEG = 67,
    VALSOU = 143,
};

// The stride is counted in pixels, since it is added to a uint32_t pointer. The pixel is converted
// from the image's own format to ARGB so it can be compared with palette colours. Coordinates are
// not checked and must lie within the image.
uint32_t At(const OrvImage& image, int x, int y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(image.pixels) +
                          static_cast<std::ptrdiff_t>(y) * image.stride;
    return Color::FromPixel(row[x], image.format).argb;
}

// Tests the renderer at two depths: Styles asks for the styles of one feature without drawing,
// while Draw walks the features set in Features() and paints them into image_, where At can read
// the result.
class LineRenderer : public pltk_test::GeometryTest {
protected:
    OrvPltkLineRenderer line_{controller_};

    LineLayerData Styles(int layerCode, int cls, const std::vector<AttributeInfo_tag>& attrs) {
        auto& a = pltk_test::Fake().attributes[5];
        // Offset 5 is reused by every call, so attributes left from the last case would otherwise
        // take part in this one.
        a.clear();
        for (const auto& x : attrs) a[x.code] = x;
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(cls);
        f.featureOffset = 5;
        LineLayerData styles;
        line_.ProcessLineData(&ctx_, &f, layerCode, styles);
        return styles;
    }

    // The code also serves as the layer's offset. The return value is the status that ended the
    // walk, and kPltkEndOfFeatures is the normal one for a layer read to its end.
    uint32_t Draw(int layerCode) {
        layercontext2_tag layer{};
        layer.layerCode = static_cast<uint8_t>(layerCode);
        layer.layerOffset = static_cast<uint32_t>(layerCode);
        return line_.DrawLineLayerNoScale(engine_, &ctx_, &layer);
    }
};

TEST_F(LineRenderer, StyleTableHasARowPerLayerId) {
    const std::vector<int> notDrawn = {0, 1, 4, 13, 19, 35, 45, 46, 47, 48, 49, 51, 63};
    const auto& t = OrvPltkLineRenderer::LineDrawData();
    for (int id : notDrawn) EXPECT_EQ(t[id].pattern, kLinePatternNotDrawn) << id;
    struct Row {
        int id, entry, pattern, thickness;
    };
    // Row ids are layer codes without the two geometry bits. Id 6 is layer 25 (6 * 4 + 1), and its
    // entry 3, pattern 4 and thickness 1 are the style that an overhead cable without status gets
    // in the next test.
    for (const Row r : {Row{6, 3, 4, 1}, Row{11, 25, 3, 1}, Row{23, 0, 252, 3}, Row{27, 9, 254, 1},
                        Row{28, 32, 0, 1}, Row{43, 12, 0, 1}, Row{50, 24, 0, 1}}) {
        EXPECT_EQ(t[r.id].entry, r.entry) << r.id;
        EXPECT_EQ(t[r.id].pattern, r.pattern) << r.id;
        EXPECT_EQ(t[r.id].thickness, r.thickness) << r.id;
    }
    for (const auto& row : t) EXPECT_EQ(row.mode, 0);
}

TEST_F(LineRenderer, ClassRulesChooseTheStyles) {
    const auto P = [this](int n) { return PltkPaletteColour(s_, n); };
    struct Case {
        const char* name;
        int layer, cls;
        std::vector<AttributeInfo_tag> attrs;
        int level;
        LineLayerData styles;
    };
    // Obstruction depths are compared in metres after conversion: 10 ft is 3.05 m and takes the
    // colour of the 4 m case, while 3 fm is 5.49 m and takes that of the 6 m case. A track of
    // category 2 changes from pattern 4 to 0 with status 70, and a main road narrows from 2 to 1
    // between levels 9 and 10.
    const std::vector<Case> cases = {
        {"table style", 26, CBLARE, {}, 5, {{P(3), 4, 1, 0}}},
        {"bridge",
         33,
         BRIDGE,
         {},
         5,
         {{PltkFixedObjectColour(s_, 2), 0, 5, 0}, {PltkObjectColour(s_, 8), 0, 3, 0}}},
        {"overhead cable with status", 25, CBLOHD, {ListAttr(STATUS, {1})}, 5, {{P(3), 0, 1, 0}}},
        {"overhead cable without", 25, CBLOHD, {}, 5, {{P(3), 4, 1, 0}}},
        {"submarine cable", 25, CBLSUB, {}, 5, {{P(55), 255, 1, 0}}},
        {"submarine cable cat 6", 25, CBLSUB, {EnumAttr(CATCBL, 6)}, 5, {{P(0), 2, 1, 0}}},
        {"coastline", 61, COALNE, {}, 5, {{PltkFixedObjectColour(s_, 2), 0, 1, 0}}},
        {"navigation line", 149, NAVLNE, {}, 5, {{P(0), 3, 1, 0}}},
        {"obstruction 4 m", 93, OBSTRN, {RealAttr(VALSOU, 4.0f)}, 5, {{P(3), 252, 3, 0}}},
        {"obstruction 6 m", 93, OBSTRN, {RealAttr(VALSOU, 6.0f)}, 5, {{P(0), 252, 3, 0}}},
        {"obstruction 10 ft",
         93,
         OBSTRN,
         {RealAttr(VALSOU, 10.0f), EnumAttr(DUNITS, 3)},
         5,
         {{P(3), 252, 3, 0}}},
        {"obstruction 3 fm",
         93,
         OBSTRN,
         {RealAttr(VALSOU, 3.0f), EnumAttr(DUNITS, 4)},
         5,
         {{P(0), 252, 3, 0}}},
        {"railway out of use", 109, RAILWY, {ListAttr(STATUS, {71})}, 5, {{P(11), 254, 1, 0}}},
        {"track", 149, RECTRC, {}, 5, {{P(25), 4, 1, 0}}},
        {"track based on fixed marks", 149, RECTRC, {EnumAttr(CATTRK, 1)}, 5, {{P(25), 0, 1, 0}}},
        {"track cat 2 not recommended", 149, RECTRC, {EnumAttr(CATTRK, 2)}, 5, {{P(25), 4, 1, 0}}},
        {"track cat 2 recommended",
         149,
         RECTRC,
         {EnumAttr(CATTRK, 2), ListAttr(STATUS, {70})},
         5,
         {{P(25), 0, 1, 0}}},
        {"track cat 8", 149, RECTRC, {EnumAttr(CATTRK, 8)}, 5, {{P(25), 0, 3, 0}}},
        {"river periodic", 173, RIVERS, {ListAttr(STATUS, {5})}, 5, {{P(10), 4, 1, 0}}},
        {"straight territorial line", 9, STSLNE, {}, 5, {{P(25), 6, 1, 0}}},
        {"mangroves", 165, VEGATN, {ListAttr(CATVEG, {21})}, 5, {{P(22), 0, 1, 0}}},
        {"vegetation of two values",
         165,
         VEGATN,
         {ListAttr(CATVEG, {7, 21})},
         5,
         {{P(24), 0, 1, 0}}},
        {"road without category", 121, roaedg, {}, 5, {{P(0), 0, 1, 0}}},
        {"main road at level 9", 121, roaedg, {EnumAttr(catroa, 2)}, 9, {{P(9), 0, 2, 0}}},
        {"main road at level 10", 121, roaedg, {EnumAttr(catroa, 2)}, 10, {{P(9), 0, 1, 0}}},
        {"track road at level 10",
         121,
         roaedg,
         {EnumAttr(catroa, 8), ListAttr(STATUS, {71})},
         10,
         {{P(11), 4, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules read the level during the lookup, so it has to be set before Styles is called.
        Features().level = c.level;
        EXPECT_EQ(Styles(c.layer, c.cls, c.attrs), c.styles);
    }
}

TEST_F(LineRenderer, DepthContoursByDepthLimitAndMode) {
    const uint32_t contour = PltkObjectColour(s_, 6);
    struct Case {
        const char* name;
        float first;  // the first contour depth
        float valdco;
        int mode, photo;
        std::size_t count;
    };
    // The first contour depth acts as a limit that includes itself: with 10, a contour of 10 is
    // drawn and one of 12 is not. 255 lets every depth through and 0 draws none. Photo mode 4 adds
    // a second style.
    const Case cases[] = {
        {"every depth with 255", 255, 80, 1, 1, 1}, {"deeper than the limit", 10, 12, 1, 1, 0},
        {"within the limit", 10, 10, 1, 1, 1},      {"limit 0 draws none", 0, 1, 1, 1, 0},
        {"photo mode 4", 255, 5, 1, 4, 2},          {"mode 0", 255, 5, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_.contourDepthFirst = c.first;
        s_.depthAreaDrawingMode = c.mode;
        s_.topDownPhoto = c.photo;
        const LineLayerData styles = Styles(145, DEPCNT, {RealAttr(VALDCO, c.valdco)});
        // Asserted because back and front must not be called on an empty list.
        ASSERT_EQ(styles.size(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(styles.back(), (LineData{contour, 0, 1, 0}));
        }
        // The wider style comes first so that it is painted first and the ordinary contour lies on
        // top of it.
        if (c.count == 2) {
            EXPECT_EQ(styles.front().thickness, 2);
        }
    }
    // Back to the settings under which a contour is drawn, so that the empty results below can
    // come only from the absent or NaN depth and, in the last check, from the shading mode.
    s_.contourDepthFirst = 255;
    s_.depthAreaDrawingMode = 1;
    s_.topDownPhoto = 1;
    EXPECT_TRUE(Styles(145, DEPCNT, {}).empty());
    EXPECT_TRUE(Styles(145, DEPCNT, {RealAttr(VALDCO, std::nanf(""))}).empty());
    s_.depthsShadingMode = 1;
    EXPECT_TRUE(Styles(145, DEPCNT, {RealAttr(VALDCO, 5)}).empty());
}

TEST_F(LineRenderer, TwoStyleFeaturesAreDrawnInPasses) {
    // A bridge and a cable crossing it: the bridge's thin line lies over its
    // thick one; a layer of one-style features is walked once.
    Features().features = {{BRIDGE, 1, {{{{10, 32}, {54, 32}}, false}}}};
    EXPECT_EQ(Draw(34 + 1 - 2), kPltkEndOfFeatures);  // code 33: group 8 lines
    EXPECT_EQ(Features().featureReads, 4);            // two passes, each read to its end
    // Map y counts upwards and image rows downwards, so y = 32 is row 31. The thin line is 3 wide
    // and covers rows 30 to 32, the thick one is 5 wide and covers 29 to 33; row 29, tested next,
    // therefore shows the thick line's colour.
    EXPECT_EQ(At(image_, 30, 63 - 32), PltkObjectColour(s_, 8));
    EXPECT_EQ(At(image_, 30, 63 - 34), PltkFixedObjectColour(s_, 2));
    Features().featureReads = 0;
    Features().features = {{COALNE, 1, {{{{10, 10}, {54, 10}}, false}}}};
    EXPECT_EQ(Draw(61), kPltkEndOfFeatures);
    // Two reads are one pass: the feature itself and the read that finds the end.
    EXPECT_EQ(Features().featureReads, 2);
    EXPECT_EQ(At(image_, 30, 63 - 10), PltkFixedObjectColour(s_, 2));
}

TEST_F(LineRenderer, LayersNotDrawnAsLinesAreNotRead) {
    Features().features = {{COALNE, 1, {{{{10, 10}, {54, 10}}, false}}}};
    // Id 13 is among the table rows marked as not drawn. The result is kPltkOk and not
    // kPltkEndOfFeatures, because no walk was started.
    EXPECT_EQ(Draw(13 * 4 + 1), kPltkOk);
    EXPECT_EQ(Features().featureReads, 0);
}

TEST_F(LineRenderer, RoadLayerRestoresTheTrailTogglesOnEveryExit) {
    // Two groups get different values, neither of them plainly on, so that a restore which set the
    // groups to one common value would be caught.
    controller_.setLayerGroupItem(static_cast<eLayerGroup>(23), kToggleOff);
    controller_.setLayerGroupItem(static_cast<eLayerGroup>(25), kToggleExtended);
    const auto toggles = [this] {
        std::vector<PL_TOGGLE> t;
        // Groups 22 to 26 are compared, which includes the neighbours of the two changed above.
        for (int g = 22; g <= 26; ++g)
            t.push_back(controller_.getLayerGroupItem(static_cast<eLayerGroup>(g)));
        return t;
    };
    const auto before = toggles();
    Features().features = {{roaedg, 1, {{{{10, 10}, {54, 10}}, false}}}};
    EXPECT_EQ(Draw(121), kPltkEndOfFeatures);
    EXPECT_EQ(toggles(), before);
    // The walk ends in three ways here: at the last feature, on a read error, whose status comes
    // back unchanged, and on a stop request. The toggles have to be restored on each of these
    // paths.
    Features().featureError = 0x8119u;
    EXPECT_EQ(Draw(121), 0x8119u);
    EXPECT_EQ(toggles(), before);
    // The error is removed first so that the stop request alone ends the next walk.
    Features().featureError = 0;
    controller_.Window().RequestStop();
    EXPECT_EQ(Draw(121), kPltkStopped);
    EXPECT_EQ(toggles(), before);
    controller_.Window().ClearStop();
}

}  // namespace
