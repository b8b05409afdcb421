// The symbol rules of the point classes: a row per (layer, class,
// attributes, settings) with the symbol and label the chart feature gets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/orv_2d_engine.h"
#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/orv_pltk_layer.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_geometry_fixture.h"

using namespace Orvane;
using pltk_test::EnumAttr;
using pltk_test::Features;
using pltk_test::ListAttr;
using pltk_test::RealAttr;
using Velmarsh::Daz::Image::PixelFormat;

namespace {

namespace cls {
// Class codes as the rows use them. Symbol narrows them to 8 bits, so a code above 255 would
// silently turn into another class.
constexpr int ACHARE = 1, AIRARE = 4, BUISGL = 19, CGUSTA = 27, CHKPNT = 28, CTNARE = 34,
              CTRPNT = 35, FORSTC = 57, FSHFAC = 59, LNDMRK = 76, MARCUL = 92, MORFAC = 94,
              PILBOP = 100, PRDARE = 107, PYLONS = 108, RDOCAL = 117, RSCSTA = 123, SBDARE = 126,
              SILTNK = 128, SISTAT = 129, SLCONS = 131, SNDWAV = 135, WEDKLP = 158, WRECKS = 159,
              TSSLPT = 150, poiwrk = 213, psgiio = 214, panpho = 215, hotspt = 218;
}
namespace attr {
// Attribute codes, used as keys of the fake attribute table. Some, such as 258, do not fit in a
// byte, unlike the class codes.
constexpr int BOYSHP = 2, CATCTR = 19, CATLMK = 36, CATMOR = 39, CATPRA = 48, CATSIL = 59,
              CATSLC = 62, CATWRK = 70, COLOUR = 72, COMCHA = 74, FUNCTN = 89, NATSUR = 108,
              ORIENT = 110, RESTRN = 120, TRAFIC = 136, category = 204, subCategory = 205,
              hotSpotKind = 258;
}

// The two presentations that the rows choose between. The same feature can differ: PYLONS on layer
// 32 is image 6 with kUs and image 12 with kIntl.
constexpr PresentationType kUs = PresentationType::First;
constexpr PresentationType kIntl = PresentationType::Second;

// Makes a text attribute whose length is given by count, without a terminator. The text has to fit
// in data, because the copy does not check.
AttributeInfo_tag Text(int code, const std::string& text) {
    AttributeInfo_tag a{};
    a.code = static_cast<uint16_t>(code);
    a.kind = kAttrKindText;
    a.value.count = static_cast<uint32_t>(text.size());
    std::copy(text.begin(), text.end(), a.data);
    return a;
}

// The defaults are what an empty {} in a row means: kIntl, small symbols, level 2, day. Rows fill
// the fields by position, so their order matters.
struct Settings {
    PresentationType presentation = kIntl;
    bool large = false;
    int level = 2;
    bool night = false;
};

// One feature with the symbol and label expected for it. Leaving out the text means that an empty
// label is expected, not that the label goes unchecked.
struct Row {
    int layer;
    int cls;
    std::vector<AttributeInfo_tag> attrs;
    Settings settings;
    int set;
    int image;
    std::string text = "";
};

// Members are built in the order written and destroyed in reverse. The fake features are therefore
// in place before pltk_ is made and outlast it, and the pointer and references below are taken
// from a finished pltk_.
class PointRules : public ::testing::Test {
protected:
    pltk_test::FakeFeatureScope scope_;
    OrvPltk pltk_{64, 64, PixelFormat::Argb8888, true, 1};
    Orv2DEngine* engine_ = pltk_.GetContext();
    OrvPltkLayer& controller_ = pltk_.GetLayerController();
    OrvPltkPointRenderer point_{controller_};
    PltkConstDatabase& s_ = pltk_.GetSettings();
    MapContext2_tag ctx_{};

    // Sets up the feature of one row and returns its picture. The expected columns of the row are
    // not looked at here, so callers may put anything in them. The status is handed out only on
    // request, and the picture is returned whatever the status is.
    PointLayerData Symbol(const Row& r, uint32_t* status = nullptr) {
        // All four settings are written on each call, so a row never inherits them from the row
        // before.
        s_.presentation = r.settings.presentation;
        s_.easyView = r.settings.large ? kToggleOn : kToggleOff;
        s_.displayMode = r.settings.night ? DisplayMode::Night : DisplayMode::Day;
        Features().level = r.settings.level;
        // Entry 5 is the one the feature points to through featureOffset below. It is emptied
        // first, or attributes of an earlier row would still be found.
        auto& a = pltk_test::Fake().attributes[5];
        a.clear();
        for (const auto& x : r.attrs) a[x.code] = x;
        featurecontext2_tag f{};
        f.cls = static_cast<uint8_t>(r.cls);
        f.layerCode = static_cast<uint8_t>(r.layer);
        f.featureOffset = 5;
        f.newRecord = 1;
        PointLayerData d;
        const uint32_t st = point_.GetPointDataNoLock(engine_, &ctx_, nullptr, &f, r.layer, false,
                                                      d, nullptr, nullptr, 0);
        if (status != nullptr) *status = st;
        return d;
    }

    // Runs each row and compares set, image, label and, where one is known, the pivot. A failed
    // row does not stop the others.
    void Check(const std::vector<Row>& rows) {
        int n = 0;
        for (const Row& r : rows) {
            SCOPED_TRACE("row " + std::to_string(n++) + " layer " + std::to_string(r.layer) +
                         " class " + std::to_string(r.cls));
            const PointLayerData d = Symbol(r);
            EXPECT_EQ(d.icon.set, r.set);
            EXPECT_EQ(d.icon.index, r.image);
            EXPECT_EQ(d.text.toUtf8(), r.text);
            // Image 255 has no pivot to compare. Set 64 is left out here, and one of its pivots is
            // checked directly in the port service test.
            if (r.image != 255 && r.set != 64) {
                Gr2D_Point pivot{-1, -1};
                // If the table has no pivot for the image, the comparison is skipped and the row
                // still passes.
                if (OrvPltkUtil::GetPivot(r.set, r.image, pivot)) {
                    EXPECT_EQ(d.pivot.x, pivot.x);
                    EXPECT_EQ(d.pivot.y, pivot.y);
                }
            }
        }
    }
};

TEST_F(PointRules, AnchoragesControlPointsCulturalAndFishing) {
    // In these rows large keeps kIntl and switches easyView on.
    const Settings us{kUs}, large{kIntl, true};
    // For ACHARE the whole RESTRN list counts: {3, 2} gives image 46 although the 2 comes second,
    // while {3, 4} gives the same image 0 as no list. With large symbols that image 0 is taken
    // from set 79 and not 52.
    Check({
        {12, cls::ACHARE, {}, {}, 52, 0},
        {12, cls::ACHARE, {ListAttr(attr::RESTRN, {3, 2})}, {}, 52, 46},
        {12, cls::ACHARE, {ListAttr(attr::RESTRN, {3, 4})}, large, 79, 0},
        {28, cls::CTRPNT, {EnumAttr(attr::CATCTR, 2)}, us, 52, 5},
        {28, cls::CTRPNT, {EnumAttr(attr::CATCTR, 1)}, {}, 52, 36},
        {28, cls::CTRPNT, {EnumAttr(attr::CATCTR, 2)}, {}, 52, 24},
        {28, cls::CTRPNT, {EnumAttr(attr::CATCTR, 3)}, {}, 52, 12},
        {28, cls::CTRPNT, {EnumAttr(attr::CATCTR, 4)}, large, 79, 1},
        {28, cls::CTRPNT, {}, {}, 52, 5},
        {32, cls::PYLONS, {}, us, 52, 6},
        {32, cls::PYLONS, {}, {}, 52, 12},
        {32, cls::AIRARE, {}, {}, 52, 6},
        {48, cls::MARCUL, {}, us, 61, 4},
        {48, cls::MARCUL, {}, {}, 61, 6},
        {48, cls::FSHFAC, {}, large, 97, 4},
    });
    // Without RESTRN the lookup reports the absent attribute.
    uint32_t status = 0;
    // The same input as the first row above, which does get symbol 52/0. An absent attribute is
    // thus reported even though a default symbol was found.
    Symbol({12, cls::ACHARE, {}, {}, 52, 0}, &status);
    EXPECT_EQ(status, CH2_ATTRIBUTE_ABSENT);
}

TEST_F(PointRules, Landmarks) {
    // Builds the attributes of a landmark. A functn of 0 leaves FUNCTN out altogether, which tests
    // the fallback for the category alone.
    const auto lmk = [](int catlmk, int functn) {
        std::vector<AttributeInfo_tag> a{ListAttr(attr::CATLMK, {catlmk})};
        if (functn != 0) a.push_back(ListAttr(attr::FUNCTN, {functn}));
        return a;
    };
    const Settings large{kIntl, true};
    // Category and function work together. For CATLMK 17, FUNCTN 21 gives image 3, FUNCTN 31 gives
    // 37, and no function gives 38. Category 7 with function 30 also depends on the presentation:
    // image 16 with kUs, 22 with kIntl. A landmark without attributes falls back to image 16.
    Check({
        {64, cls::LNDMRK, lmk(7, 30), {kUs}, 52, 16},
        {64, cls::BUISGL, {ListAttr(attr::FUNCTN, {21})}, {}, 52, 3},
        {64, cls::BUISGL, {ListAttr(attr::FUNCTN, {24})}, {}, 61, 8},
        {64, cls::BUISGL, {ListAttr(attr::FUNCTN, {26})}, {}, 52, 21},
        {64, cls::BUISGL, {ListAttr(attr::FUNCTN, {35})}, {}, 52, 34},
        {64, cls::BUISGL, {}, {}, 52, 2},
        {64, cls::FORSTC, {}, {}, 52, 11},
        {64, cls::LNDMRK, lmk(1, 0), {}, 50, 152},
        {64, cls::LNDMRK, lmk(1, 0), large, 78, 152},
        {64, cls::LNDMRK, lmk(2, 0), {}, 52, 4},
        {64, cls::LNDMRK, lmk(3, 0), {}, 61, 1},
        {64, cls::LNDMRK, lmk(4, 0), {}, 52, 8},
        {64, cls::LNDMRK, lmk(5, 0), {}, 52, 10},
        {64, cls::LNDMRK, lmk(6, 0), large, 97, 3},
        {64, cls::LNDMRK, lmk(7, 30), {}, 52, 22},
        {64, cls::LNDMRK, lmk(7, 0), {}, 52, 23},
        {64, cls::LNDMRK, lmk(12, 0), {}, 52, 18},
        {64, cls::LNDMRK, lmk(15, 20), {}, 52, 3},
        {64, cls::LNDMRK, lmk(15, 0), {}, 52, 16},
        {64, cls::LNDMRK, lmk(17, 21), {}, 52, 3},
        {64, cls::LNDMRK, lmk(17, 31), {}, 52, 37},
        {64, cls::LNDMRK, lmk(17, 0), {}, 52, 38},
        {64, cls::LNDMRK, lmk(18, 0), {}, 52, 42},
        {64, cls::LNDMRK, lmk(19, 0), {}, 52, 41},
        {64, cls::LNDMRK, lmk(20, 27), {}, 52, 21},
        {64, cls::LNDMRK, lmk(20, 0), {}, 52, 16},
        {64, cls::LNDMRK, {}, {}, 52, 16},
        {64, cls::PRDARE, {EnumAttr(attr::CATPRA, 2)}, {}, 52, 17},
        {64, cls::PRDARE, {EnumAttr(attr::CATPRA, 5)}, {}, 61, 3},
        {64, cls::PRDARE, {EnumAttr(attr::CATPRA, 8)}, {}, 52, 34},
        {64, cls::PRDARE, {EnumAttr(attr::CATPRA, 9)}, {}, 52, 41},
        {64, cls::PRDARE, {}, {}, 52, 33},
        {64, cls::SILTNK, {EnumAttr(attr::CATSIL, 3)}, {}, 52, 38},
        {64, cls::SILTNK, {EnumAttr(attr::CATSIL, 4)}, {}, 52, 39},
        {64, cls::SILTNK, {}, {}, 52, 34},
    });
}

TEST_F(PointRules, SeabedLabelsServiceStationsAndShorelines) {
    const Settings us{kUs};
    // The first NATSUR value decides the label: {4, 1} reads "S" and the 1 adds nothing. A value
    // without a label, such as 10, leaves the text empty. These seabed rows have no icon, hence
    // 255 and 255. The SLCONS row with CATSLC 4 differs: it keeps set 52 and only the image is
    // 255.
    Check({
        {84, cls::SBDARE, {ListAttr(attr::NATSUR, {4, 1})}, {}, 255, 255, "S"},
        {84, cls::SBDARE, {ListAttr(attr::NATSUR, {18})}, {}, 255, 255, "R"},
        {84, cls::SBDARE, {ListAttr(attr::NATSUR, {103})}, {}, 255, 255, "BS"},
        {84, cls::SBDARE, {ListAttr(attr::NATSUR, {10})}, {}, 255, 255, ""},
        {84, cls::SBDARE, {}, {}, 255, 255, ""},
        {84, cls::WEDKLP, {}, {}, 255, 255, "Wd"},
        {84, cls::SNDWAV, {}, {}, 255, 255, ""},
        {128, cls::CGUSTA, {}, us, 61, 7},
        {128, cls::CGUSTA, {}, {}, 61, 0},
        {128, cls::PILBOP, {}, us, 52, 26},
        {128, cls::RSCSTA, {}, {}, 52, 29},
        {128, cls::SISTAT, {}, {}, 61, 7},
        {128, cls::CHKPNT, {}, {}, 52, 12},
        {128, cls::CHKPNT, {}, us, 61, 7},
        {136, cls::SLCONS, {EnumAttr(attr::CATSLC, 12)}, {}, 52, 27},
        {136, cls::SLCONS, {EnumAttr(attr::CATSLC, 4)}, {}, 52, 255},
    });
    // A seabed label is centred in the small label font, in black.
    const PointLayerData d =
        Symbol({84, cls::SBDARE, {ListAttr(attr::NATSUR, {4})}, {}, 255, 255, "S"});
    EXPECT_EQ(d.textAlignment, 18);
    // The font is compared with the one held by the same controller that point_ was built on, so
    // the check does not depend on a particular font.
    EXPECT_EQ(d.textFont, controller_.Window().fonts[1]);
    EXPECT_EQ(d.textColour, 0xFF000000u);
}

TEST_F(PointRules, PortsAndMooringBuoys) {
    // Category 7 is fixed because only then are shape and colour of interest; the rows vary just
    // those two.
    const auto buoy = [](int shape, int colour) {
        return std::vector<AttributeInfo_tag>{EnumAttr(attr::CATMOR, 7),
                                              EnumAttr(attr::BOYSHP, shape),
                                              ListAttr(attr::COLOUR, {colour})};
    };
    // The level changes both set and image: buoy(2, 3) is 50/54 at level 2 and 57/50 at level 3.
    // With large symbols it is 78/54 at level 3, so the image number is again that of level 2. The
    // last row passes a presentation that is neither kUs nor kIntl and must get no symbol at all.
    Check({
        {104, cls::MORFAC, {}, {kUs}, 52, 19},
        {104, cls::PILBOP, {}, {kUs}, 52, 7},
        {104, cls::PILBOP, {}, {}, 52, 7},
        {104, cls::MORFAC, {EnumAttr(attr::CATMOR, 1)}, {}, 52, 47},
        {104, cls::MORFAC, {EnumAttr(attr::CATMOR, 5)}, {}, 52, 7},
        {104, cls::MORFAC, {EnumAttr(attr::CATMOR, 4)}, {kIntl, false, 2}, 50, 179},
        {104, cls::MORFAC, {EnumAttr(attr::CATMOR, 4)}, {kIntl, false, 3}, 57, 156},
        {104, cls::MORFAC, buoy(2, 3), {kIntl, false, 2}, 50, 54},
        {104, cls::MORFAC, buoy(2, 3), {kIntl, false, 3}, 57, 50},
        {104, cls::MORFAC, buoy(2, 3), {kIntl, true, 3}, 78, 54},
        {104, cls::MORFAC, buoy(6, 8), {kIntl, false, 2}, 50, 35},
        {104, cls::MORFAC, buoy(7, 7), {kIntl, false, 4}, 57, 136},
        {104, cls::MORFAC, buoy(7, 1), {kIntl, false, 2}, 50, 138},
        {104, cls::MORFAC, buoy(3, 3), {kIntl, false, 3}, 57, 134},
        {104, cls::MORFAC, {}, {static_cast<PresentationType>(3)}, 255, 255},
    });
}

TEST_F(PointRules, TracksAndRoutes) {
    // Makes the two attributes that choose the arrow of a calling-in point; the rows without them
    // test the defaults.
    const auto call = [](int trafic, float orient) {
        return std::vector<AttributeInfo_tag>{EnumAttr(attr::TRAFIC, trafic),
                                              RealAttr(attr::ORIENT, orient)};
    };
    // The arrow is found in steps of 22.5 degrees, rounded down. With TRAFIC 3, 200 / 22.5 gives
    // step 8, and images start at 1, so it is image 9. With TRAFIC 4 opposite directions are the
    // same: 200 becomes 20, step 0, and images start at 17. Outside 0 up to but not including 360
    // there is no symbol, though TRAFIC 1 ignores the angle, as the row with 500 shows.
    Check({
        {148, cls::CTNARE, {}, {}, 56, 26},
        {148, cls::TSSLPT, {}, {kIntl, true}, 82, 25},
        {148, cls::RDOCAL, call(4, 200.0f), {}, 56, 17},
        {148, cls::RDOCAL, call(4, 20.0f), {}, 56, 17},
        {148, cls::RDOCAL, call(4, 179.9f), {}, 56, 24},
        {148, cls::RDOCAL, call(3, 200.0f), {}, 56, 9},
        {148, cls::RDOCAL, call(3, 0.0f), {}, 56, 1},
        {148, cls::RDOCAL, call(3, 359.0f), {}, 56, 16},
        {148, cls::RDOCAL, call(3, 360.0f), {}, 255, 255},
        {148, cls::RDOCAL, call(4, -1.0f), {}, 255, 255},
        {148, cls::RDOCAL, call(1, 500.0f), {}, 56, 0},
        {148, cls::RDOCAL, {}, {}, 56, 0},
        {148, cls::RDOCAL, {EnumAttr(attr::TRAFIC, 3), Text(attr::COMCHA, "16")}, {}, 56, 1, "16"},
    });
    const PointLayerData labelled =
        Symbol({148, cls::RDOCAL, {Text(attr::COMCHA, "16")}, {}, 56, 0, "16"});
    EXPECT_EQ(labelled.textAlignment, 18);
    EXPECT_EQ(labelled.textFont, controller_.Window().fonts[1]);
    // The alignment depends on the label: 18 with one, 12 without.
    EXPECT_EQ(Symbol({148, cls::RDOCAL, {}, {}, 56, 0}).textAlignment, 12);
}

TEST_F(PointRules, WrecksAndPanoramicPhotos) {
    // Only the last field differs from the defaults, so the first two wreck rows compare night
    // with day.
    const Settings night{kIntl, false, 2, true};
    // A wreck with CATWRK 2 is image 9 at night and 4 by day. Large symbols replace the set at
    // level 3 (81) but not at level 4 (55) for WRECKS, while poiwrk still gets set 81 at level 6.
    // On layer 184 a class other than panpho keeps set 59 without an image.
    Check({
        {176, cls::WRECKS, {EnumAttr(attr::CATWRK, 2)}, night, 55, 9},
        {176, cls::WRECKS, {EnumAttr(attr::CATWRK, 2)}, {}, 55, 4},
        {176, cls::WRECKS, {EnumAttr(attr::CATWRK, 5)}, {kIntl, false, 3}, 53, 5},
        {176, cls::WRECKS, {}, {kIntl, true, 3}, 81, 3},
        {176, cls::WRECKS, {}, {kIntl, true, 4}, 55, 3},
        {176, cls::poiwrk, {}, {kIntl, false, 6}, 55, 3},
        {176, cls::poiwrk, {}, {kIntl, true, 6}, 81, 3},
        {184, cls::panpho, {RealAttr(attr::ORIENT, 100.0f)}, {}, 59, 4},
        {184, cls::panpho, {RealAttr(attr::ORIENT, 100.0f)}, {kIntl, true}, 83, 4},
        {184, cls::panpho, {}, {}, 59, 0},
        {184, cls::ACHARE, {}, {}, 59, 255},
    });
    // The photo direction minus the map rotation is rounded to the nearest of 16 steps of 22.5
    // degrees. For 349 that is 15.5, rounded to 16, which wraps to image 0, while 337 gives 15. An
    // angle of 10 with rotation 20 is -10, or 350, and wraps to 0 too. Without a direction the
    // image is 0 whatever the rotation.
    struct Case {
        bool has;
        double orient, rotation;
        int image;
    };
    for (const Case c : {Case{true, 10, 20, 0}, Case{true, 100, 0, 4}, Case{false, 100, 90, 0},
                         Case{true, 22.5, 0, 1}, Case{true, 349, 0, 0}, Case{true, 337, 0, 15},
                         Case{true, 0, 720, 0}})
        EXPECT_EQ(OrvPltkPointRenderer::PanoramicImage(c.has, c.orient, c.rotation), c.image)
            << c.orient << " " << c.rotation;
}

TEST_F(PointRules, PortServicesAndHotSpots) {
    // Builds the attributes of a port service. A negative sub leaves subCategory out, because 0
    // and above are taken as real values.
    const auto service = [](int category, int sub) {
        std::vector<AttributeInfo_tag> a{EnumAttr(attr::category, category)};
        if (sub >= 0) a.push_back(ListAttr(attr::subCategory, {sub}));
        return a;
    };
    // Only some categories look at the subcategory: 116 gives image 9 with 28, but 14 with 3 or
    // with none. The level matters too, as category 1 is 60/14 at level 2 and 76/3 at level 3. A
    // hot spot of kind 3 gets no symbol, while one without a kind still gets 95/3 at level 5 with
    // large symbols.
    Check({
        {188, cls::psgiio, service(116, 28), {}, 64, 9},
        {188, cls::psgiio, service(116, 3), {}, 64, 14},
        {188, cls::psgiio, service(116, -1), {}, 64, 14},
        {188, cls::psgiio, service(54, -1), {}, 60, 255},
        {188, cls::psgiio, service(1, -1), {}, 60, 14},
        {188, cls::psgiio, service(10, -1), {}, 60, 8},
        {188, cls::psgiio, service(29, -1), {kIntl, true}, 84, 3},
        {188, cls::psgiio, service(135, -1), {}, 60, 44},
        {188, cls::psgiio, service(79, -1), {}, 62, 13},
        {188, cls::psgiio, service(93, -1), {kIntl, true}, 96, 23},
        {188, cls::psgiio, service(99, -1), {}, 64, 6},
        {188, cls::psgiio, service(1, -1), {kIntl, false, 3}, 76, 3},
        {188, cls::hotspt, {}, {kIntl, true, 5}, 95, 3},
        {188, cls::hotspt, {EnumAttr(attr::hotSpotKind, 1)}, {}, 60, 34},
        {188, cls::hotspt, {EnumAttr(attr::hotSpotKind, 2)}, {}, 60, 32},
        {188, cls::hotspt, {EnumAttr(attr::hotSpotKind, 3)}, {}, 255, 255},
    });
    // Check skips the pivots of set 64, so one of them is compared here with fixed numbers.
    const PointLayerData picture = Symbol({188, cls::psgiio, service(61, -1), {}, 64, 26});
    EXPECT_EQ(picture.pivot.x, 8);
    EXPECT_EQ(picture.pivot.y, 9);
    uint32_t status = 0;
    // The zeros in this row and the next call are placeholders that Symbol does not read; only the
    // status counts. Both classes have to report their missing main attribute.
    Symbol({188, cls::psgiio, {}, {}, 0, 0}, &status);
    EXPECT_EQ(status, CH2_ATTRIBUTE_ABSENT);
    Symbol({188, cls::hotspt, {}, {}, 0, 0}, &status);
    EXPECT_EQ(status, CH2_ATTRIBUTE_ABSENT);
}

}  // namespace
