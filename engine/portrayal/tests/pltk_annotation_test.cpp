// Annotation labels: annota placement from the per-level display control,
// annote one- and two-part labels and the diamond icon, and the rock-label
// boxes that hide numerical annotations next to a rock.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_feature_access.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::Features;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

// The first two are class numbers, which Feature stores in a single byte; the last three are
// attribute codes, which key the fake attribute store.
constexpr int kAnnota = 201;
constexpr int kAnnote = 220;
constexpr int kObjnam = 109;
constexpr int kDspcnt = 164;
constexpr int kIconKind = 199;

// The text is copied without a terminating zero and its byte count goes into value.count, so the
// name must fit into the data array of the attribute.
AttributeInfo_tag Name(const std::string& text) {
    AttributeInfo_tag a{};
    a.code = kObjnam;
    a.kind = kAttrKindText;
    a.value.count = static_cast<uint32_t>(text.size());
    std::memcpy(a.data, text.data(), text.size());
    return a;
}

// One entry of a display control before packing. The anchor must fit in four bits, and dx and dy
// in a signed byte, -128 to 127, because DisplayControl narrows them.
struct Level {
    int anchor;
    bool given;  // the position is given, not computed from the anchor type
    bool mark;
    int fontSize;
    int dx, dy;
};

// Packs the levels one behind the other, so the position in the vector is the level index that the
// renderer looks up; value.count holds the number of entries, not bytes.
AttributeInfo_tag DisplayControl(const std::vector<Level>& levels) {
    AttributeInfo_tag a{};
    a.code = kDspcnt;
    a.kind = kAttrKindDisplayControl;
    a.value.count = static_cast<uint32_t>(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        DisplayControlEntry2_tag e{};
        // The anchor shares a byte with the two flags: anchor 4 with given and mark set packs to
        // 0x04 | 0x10 | 0x80 = 0x94.
        e.flags =
            static_cast<uint8_t>((l.anchor & 0x0F) | (l.given ? 0x10 : 0) | (l.mark ? 0x80 : 0));
        // The font size sits above the low nine bits, so size 1 is stored as 512 and the bits
        // below it stay zero.
        e.word = l.fontSize << 9;
        // The offsets are stored as two's complement bytes, so a dy of -4 becomes 0xFC and has to
        // be read back as signed.
        e.byte1 = static_cast<uint8_t>(static_cast<int8_t>(l.dx));
        e.byte2 = static_cast<uint8_t>(static_cast<int8_t>(l.dy));
        std::memcpy(a.data + i * sizeof e, &e, sizeof e);
    }
    return a;
}

// Members are built in declaration order: the fake feature scope comes before the portrayal object
// and outlives it, and the engine, controller, renderer and settings are all taken from pltk_, so
// they must stay below it.
class Annotations : public ::testing::Test {
protected:
    pltk_test::FakeFeatureScope scope_;
    OrvPltk pltk_{64, 64, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
    OrvPltkLayer& controller_ = pltk_.GetLayerController();
    OrvPltkPointRenderer point_{controller_};
    PltkConstDatabase& s_ = pltk_.GetSettings();
    MapContext2_tag ctx_{};

    // With both scales at 1 and the rest of the transform zeroed, positions are easy to predict.
    // Level 2 matches the features built with highest level 2, whose level index is then 2 - 2 =
    // 0, the first display control entry.
    void SetUp() override {
        MapToView_tag& t = controller_.Window().mapToView;
        t = MapToView_tag{};
        t.scaleX = 1.0;
        t.scaleY = 1.0;
        Features().level = 2;
    }

    // Every feature uses offset 7 in the fake store, and each call clears that slot first. A
    // feature built earlier therefore reads the attributes of the latest call, so a test must
    // finish with one before building the next.
    featurecontext2_tag Feature(int cls, const std::vector<AttributeInfo_tag>& attrs,
                                int highestLevel = 4, int x = 100, int y = 60) {
        auto& a = pltk_test::Fake().attributes[7];
        a.clear();
        for (const auto& v : attrs) a[v.code] = v;
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(cls);
        f.featureOffset = 7;
        f.highestLevel = static_cast<uint8_t>(highestLevel);
        f.x = x;
        f.y = y;
        return f;
    }

    // Runs the renderer on a fresh result, so nothing carries over from an earlier call. The
    // reference is handed on unchanged and selects special handling, such as the icons for 208 or
    // the rock rule for 154.
    PointLayerData Annotation(featurecontext2_tag& f, int reference, uint32_t* status = nullptr) {
        PointLayerData d;
        const uint32_t st = point_.GetPointDataNoLock(engine_, &ctx_, nullptr, &f, 16, false, d,
                                                      nullptr, nullptr, reference);
        if (status != nullptr) *status = st;
        return d;
    }

    // Expected positions go through the same feature-to-pixel conversion as the renderer's input,
    // so the tests check the offset from the feature and not the projection itself.
    Gr2D_Point PixelOf(const featurecontext2_tag& f) {
        int32_t x = 0, y = 0;
        PltkFeatures().feature_pixel(controller_.Window(), &f, x, y);
        return {x, y};
    }

    // Measures with the engine under test, so that expected positions follow the real font metrics
    // instead of fixed pixel sizes.
    Gr2D_Font Metrics(const std::string& text, int font) {
        Gr2D_Font m{};
        engine_->GetTextInfo(UNI::String(text.c_str()), font, m);
        return m;
    }
};

TEST_F(Annotations, AnnotaLevelIndexPicksTheDisplayControlEntry) {
    // Level index = display level - max(scale level, base level).
    const AttributeInfo_tag control =
        DisplayControl({{6, false, false, 0, 3, -4}, {6, false, false, 0, 10, 20}});
    struct Case {
        int highest, scale, base;
        bool text;
        int dx;
    };
    // With display level 4 and two entries: scale 3 gives index 1 (dx 10), scale 4 gives 0 (dx 3),
    // and base 4 beats scale 2 and also gives 0. Scale 5 gives -1 and scale 2 gives 2, both
    // outside the entries, so the text is empty.
    for (const Case c : {Case{4, 3, 0, true, 10}, Case{4, 4, 0, true, 3}, Case{4, 2, 4, true, 3},
                         Case{4, 5, 0, false, 0}, Case{4, 2, 0, false, 0}}) {
        Features().level = c.scale;
        ctx_.map.mapLevel = static_cast<uint16_t>(c.base);
        featurecontext2_tag f = Feature(kAnnota, {Name("Pier 4"), control}, c.highest);
        const PointLayerData d = Annotation(f, 0);
        EXPECT_EQ(d.text.toUtf8(), c.text ? "Pier 4" : "") << c.highest << " " << c.scale;
        if (!c.text) continue;
        // Anchor type 6 leaves the offset as it is: the label starts there.
        const Gr2D_Point at = PixelOf(f);
        EXPECT_EQ(d.textPosition.x, at.x + c.dx);
        EXPECT_EQ(d.icon.index, 255);
        EXPECT_EQ(d.pivot.x, c.dx);  // without an icon, the pivot is the offset
        EXPECT_EQ(d.textAlignment, 12);
        EXPECT_EQ(d.textFont, controller_.Window().fonts[1]);
        EXPECT_EQ(d.textFlag, 0);
    }
    // Without a display control the label is dropped with the read's status.
    ctx_.map.mapLevel = 0;
    uint32_t status = 0;
    // The highest level stays at the default 4; the missing attribute alone empties the text here,
    // and its status reaches the caller.
    featurecontext2_tag f = Feature(kAnnota, {Name("Pier 4")});
    EXPECT_TRUE(Annotation(f, 0, &status).text.empty());
    EXPECT_EQ(status, CH2_ATTRIBUTE_ABSENT);
}

TEST_F(Annotations, AnnotaFontsOffsetsAndIcons) {
    // Big font and a computed position (anchor type 4: centred, middle).
    featurecontext2_tag f =
        Feature(kAnnota, {Name("Marina"), DisplayControl({{4, false, false, 1, 5, 6}})}, 2);
    PointLayerData d = Annotation(f, 0);
    const int big = controller_.Window().fonts[3];
    const Gr2D_Font m = Metrics("Marina", big);
    const Gr2D_Point at = PixelOf(f);
    EXPECT_EQ(d.textFont, big);
    EXPECT_EQ(d.textFlag, 1);
    EXPECT_EQ(d.textPosition.x, at.x + 5 - m.width / 2);
    // The vertical middle lies halfway up the part above the descent. With height 20 and descent 4
    // the shift is 4 + 16 / 2 = 12, which puts y at at.y + 6 - 12.
    EXPECT_EQ(d.textPosition.y, at.y + 6 - (m.descent + (m.height - m.descent) / 2));

    // The large icon style doubles a given offset; the mark flag sets the flag.
    s_.easyView = kToggleOn;
    // The position is given, so anchor 4 no longer centres the text: 5 and -6 are just doubled to
    // 10 and -12.
    f = Feature(kAnnota, {Name("Marina"), DisplayControl({{4, true, true, 0, 5, -6}})}, 2);
    d = Annotation(f, 0);
    EXPECT_EQ(d.textPosition.x, at.x + 10);
    EXPECT_EQ(d.textPosition.y, at.y - 12);
    EXPECT_EQ(d.textFont, controller_.Window().fonts[5]);
    EXPECT_EQ(d.textFlag, 1);
    s_.easyView = kToggleOff;

    // Road-edge annotations carry an icon by kind and a centred label.
    struct Icon {
        int kind, set, image, entry;
    };
    // Kind 4 is the case without an icon: the index is 255, while the set is still expected to be
    // 52. Its entry of -1 skips the alignment and colour checks.
    for (const Icon c : {Icon{1, 52, 32, 57}, Icon{2, 52, 31, 50}, Icon{3, 52, 28, 50},
                         Icon{5, 61, 2, 50}, Icon{4, 52, 255, -1}}) {
        f = Feature(
            kAnnota,
            {Name("A1"), EnumAttr(kIconKind, c.kind), DisplayControl({{6, true, false, 0, 0, 0}})},
            2);
        d = Annotation(f, 208);
        EXPECT_EQ(d.icon.set, c.set) << c.kind;
        EXPECT_EQ(d.icon.index, c.image) << c.kind;
        if (c.entry < 0) continue;
        EXPECT_EQ(d.textAlignment, 18) << c.kind;
        EXPECT_EQ(d.textColour, PltkPaletteColour(s_, c.entry)) << c.kind;
    }
    // Other references never have an icon.
    f = Feature(kAnnota,
                {Name("A1"), EnumAttr(kIconKind, 1), DisplayControl({{6, true, false, 0, 0, 0}})},
                2);
    // The attributes repeat the kind 1 case above, so the reference, 12 instead of 208, is what
    // removes the icon.
    EXPECT_EQ(Annotation(f, 12).icon.index, 255);
}

TEST_F(Annotations, RockAnnotationsGiveWayToTheRocksOwnLabels) {
    const AttributeInfo_tag control = DisplayControl({{6, true, false, 0, 0, 0}});
    // The annotations of underwater rocks are dropped while rocks label
    // themselves.
    s_.rocksLabel = kToggleOn;
    featurecontext2_tag f = Feature(kAnnota, {Name("3 MT"), control}, 2);
    EXPECT_TRUE(Annotation(f, 154).text.empty());
    s_.rocksLabel = kToggleOff;
    // The same feature gets its text back once the setting is off, because the settings are read
    // on every call and not when the feature is built.
    EXPECT_EQ(Annotation(f, 154).text.toUtf8(), "3 MT");

    // A rock saved at (1000, 1000): numerical labels strictly within 50 m go.
    featurecontext2_tag rock{};
    rock.x = 1000;
    rock.y = 1000;
    point_.SaveLabelBBoxForAnnotationFiltering(engine_, &rock, {10, 20}, 2, 3.4f);
    // An assertion that ends the test, since the next lines index the first element.
    ASSERT_EQ(point_.Labels().size(), 1u);
    EXPECT_EQ(point_.Labels()[0].left, 10);
    EXPECT_EQ(point_.Labels()[0].top, 20);
    EXPECT_GT(point_.Labels()[0].width, 0);
    EXPECT_EQ(point_.Labels()[0].flag, 0);
    struct Case {
        int x, y, reference;
        const char* text;
        bool rocksLabel;
        bool kept;
    };
    // The distance is taken per axis, not as a straight line: (1049, 951) is 49 off on both axes,
    // about 69 in a line, and still goes, while 50 on one axis stays. "RK 2" counts as numerical
    // and "Rocky" does not; reference 12 is not filtered at all.
    for (const Case c :
         {Case{1030, 960, 201, "12FT", true, false}, Case{1049, 951, 300, "RK 2", true, false},
          Case{1050, 1000, 201, "12FT", true, true}, Case{1000, 950, 201, "12FT", true, true},
          Case{1030, 960, 201, "Rocky", true, true}, Case{1030, 960, 12, "12FT", true, true},
          Case{1030, 960, 201, "12FT", false, true}}) {
        s_.rocksLabel = c.rocksLabel ? kToggleOn : kToggleOff;
        f = Feature(kAnnota, {Name(c.text), control}, 2, c.x, c.y);
        EXPECT_EQ(Annotation(f, c.reference).text.empty(), !c.kept) << c.x << " " << c.text;
    }
}

TEST_F(Annotations, AnnoteLabelsAndTheDiamondIcon) {
    // Without display attributes: nothing.
    featurecontext2_tag f = Feature(kAnnote, {Name("Harbour\nInner basin")});
    PointLayerData d = Annotation(f, 0);
    EXPECT_EQ(d.icon.index, 255);
    EXPECT_TRUE(d.text.empty());

    // Two parts, centred in the middle (anchor 4), header in the big font.
    annotedisplay2_tag display{0, 4, 1, 1, 1, 7, -3};
    Features().annoteDisplays[7] = display;
    d = Annotation(f, 0);
    const int big = controller_.Window().fonts[3], small = controller_.Window().fonts[1];
    const int hh = Metrics("Harbour", big).height, bh = Metrics("Inner basin", small).height;
    EXPECT_EQ(d.icon.index, 255);
    EXPECT_EQ(d.text.toUtf8(), "Harbour");
    EXPECT_EQ(d.textFont, big);
    EXPECT_EQ(d.textAlignment, 18);
    EXPECT_EQ(d.textColour, PltkObjectColour(s_, 7));
    // Unlike the annota labels, the position is relative to the feature, so the offset is expected
    // without the feature's pixel added.
    EXPECT_EQ(d.textPosition.x, 7);
    // Header and body are centred as one block around the offset. With heights 20 and 10 the
    // header centre is -3 + 10 + 10 - 15 = 2 and the body centre -3 + 5 - 15 = -13, so the two
    // boxes touch at -8.
    EXPECT_EQ(d.textPosition.y, -3 + bh + hh / 2 - (hh + bh) / 2);
    EXPECT_EQ(d.secondText.toUtf8(), "Inner basin");
    EXPECT_EQ(d.secondFont, small);
    EXPECT_EQ(d.secondAlignment, 18);
    EXPECT_EQ(d.secondPosition.x, 7);
    EXPECT_EQ(d.secondPosition.y, -3 + bh / 2 - (hh + bh) / 2);

    // Without the body flag the body is not shown; a small header font.
    Features().annoteDisplays[7] = {0, 7, 1, 0, 0, 7, -3};
    d = Annotation(f, 0);
    EXPECT_EQ(d.textAlignment, 10);
    EXPECT_EQ(d.textFont, small);
    EXPECT_EQ(d.textPosition.y, -3);
    EXPECT_TRUE(d.secondText.empty());

    // The diamond icon: the header beside it only with the body flag.
    Features().annoteDisplays[7] = {1, 1, 1, 0, 1, 7, -3};
    d = Annotation(f, 0);
    const Gr2D_Point diamond = OrvPltkPointRenderer::GetDiamondIconPivotPos(false);
    EXPECT_EQ(d.icon.set, 61);
    EXPECT_EQ(d.icon.index, 9);
    EXPECT_EQ(d.pivot.x, -7);
    // The offset is subtracted from the icon's own pivot, so a dy of -3 raises the pivot by 3.
    EXPECT_EQ(d.pivot.y, diamond.y + 3);
    EXPECT_EQ(d.text.toUtf8(), "Harbour");
    // The header starts two pivot widths beyond the offset; a pivot x of 6 would put it at 7 + 12
    // = 19.
    EXPECT_EQ(d.textPosition.x, 7 + 2 * diamond.x);
    EXPECT_EQ(d.textAlignment, 34);
    Features().annoteDisplays[7] = {1, 1, 1, 0, 0, 7, -3};
    // Clearing the body flag drops the header text too, but the icon remains, as the next check on
    // its set relies on.
    EXPECT_TRUE(Annotation(f, 0).text.empty());
    s_.easyView = kToggleOn;
    EXPECT_EQ(Annotation(f, 0).icon.set, 97);
}

}  // namespace
