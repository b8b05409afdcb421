// The symbols of objects given as descriptions: a row per (class,
// attribute values, scale level) with the symbol or label of the picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/portrayal/orv_pltk.h"
#include "engine/portrayal/pltk_navaid.h"
#include "engine/portrayal/pltk_obj_descr.h"
#include "engine/portrayal/pltk_point.h"
#include "engine/portrayal/tests/pltk_renderer_fixture.h"

using namespace Orvane;

namespace {

// One attribute of a description. The value is taken from real if isReal is set, from text if
// isText is set, and otherwise from ints.
struct Attr {
    int code;
    std::vector<int> ints;
    float real = 0.0f;
    std::string text = "";
    int unit = 0;
    bool isReal = false;
    bool isText = false;
};

// These three helpers fill Attr by position, so a field added or moved in the struct has to be
// followed here.
Attr Ints(int code, std::vector<int> v) { return {code, std::move(v)}; }
Attr Real(int code, float v, int unit = 0) { return {code, {}, v, "", unit, true}; }
Attr Text(int code, const std::string& v) { return {code, {}, 0.0f, v, 0, false, true}; }

// Builds the flat list that the search expects: the object item first, then its attributes in the
// order given.
PltkObjDescr Describe(int cls, const std::vector<Attr>& attrs) {
    PltkObjDescr d;
    PltkObjectDescrItem object;
    object.header = kPltkItemObject;
    object.code = cls;
    d.items.push_back(object);
    for (const Attr& a : attrs) {
        PltkObjectDescrItem item;
        // The unit sits above the low four bits, which hold the item kind. Unit 2 adds 2 * 16 = 32
        // to the header.
        item.header = kPltkItemAttribute | (a.unit << 4);
        item.code = a.code;
        if (a.isReal) {
            item.valueType = kPltkValueReal;
            item.value.setValue(a.real);
        } else if (a.isText) {
            item.valueType = kPltkValueText;
            item.value.setValue(UNI::String(a.text.c_str()));
        } else {
            // Exactly one number makes an enumerated value; several, or none, make a list. The
            // vector is handed to setValue in both cases.
            item.valueType = a.ints.size() == 1 ? kPltkValueEnum : kPltkValueList;
            item.value.setValue(a.ints);
        }
        d.items.push_back(item);
    }
    return d;
}

// The two groups belong to the fixture, so successive Picture calls in one test record into the
// same groups and their order can change a symbol.
class DescribedPoints : public pltk_test::GeometryTest {
protected:
    OrvPltkPointRenderer point_{controller_};
    NavaidGroupData navaids_;
    LightGroupData lights_;

    void SetUp() override {
        GeometryTest::SetUp();
        ClearNavaidGroupData(&navaids_);
        ClearLightGroupData(&lights_);
    }

    // Describes one object and returns its picture at the given level. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    PointLayerData Picture(int cls, const std::vector<Attr>& attrs, int level = 2) {
        const PltkObjDescr d = Describe(cls, attrs);
        PointLayerData data;
        EXPECT_EQ(point_.GetPointDataFromObjDescr(&navaids_, &lights_, level, &d, &data), kPltkOk);
        return data;
    }
};

TEST_F(DescribedPoints, ClassRulesFromDescribedValues) {
    struct Row {
        int cls;
        std::vector<Attr> attrs;
        int level;
        int set, image;
    };
    // Class 96 shows the depth limit at work: 5 m is about 16.4 feet, so with attribute 84 set to
    // 3 a depth of 16 gives image 13 and 17 gives image 0. Without a depth it is image 0 as well.
    // A pair of 255 and 255 means that no symbol is chosen.
    const Row rows[] = {
        // Obstructions: 5 m in the unit of DUNITS.
        {96, {Ints(84, {3}), Real(143, 16.0f)}, 2, 55, 13},
        {96, {Ints(84, {3}), Real(143, 17.0f)}, 2, 55, 0},
        {96, {Real(143, 4.9f)}, 3, 53, 13},
        {96, {}, 2, 55, 0},
        {154, {Ints(151, {3}), Real(143, 4.0f)}, 5, 53, 11},
        {159, {Ints(70, {5})}, 2, 55, 5},
        {213, {}, 5, 55, 3},
        {77, {Ints(37, {17, 14})}, 2, 62, 76},
        {77, {Ints(37, {2, 12, 13})}, 2, 62, 255},
        {77, {Ints(37, {18})}, 2, 52, 17},
        {77, {Ints(37, {5})}, 2, 52, 15},
        {94, {Ints(39, {7}), Ints(2, {2}), Ints(72, {3})}, 2, 50, 54},
        {94, {Ints(39, {7}), Ints(2, {2}), Ints(72, {3})}, 3, 57, 50},
        {120, {Ints(52, {1, 5})}, 2, 62, 78},
        {120, {Ints(52, {1})}, 2, 62, 255},
        {120, {}, 2, 255, 255},
        {132, {Ints(63, {4})}, 2, 62, 67},
        {131, {Ints(62, {12})}, 2, 52, 27},
        {216, {Ints(257, {1})}, 2, 62, 84},
        {216, {Ints(257, {1}), Ints(230, {3, 6})}, 2, 62, 68},
        {216, {Ints(257, {1}), Ints(230, {1})}, 2, 62, 255},
        {216, {Ints(257, {3}), Ints(256, {2})}, 2, 62, 51},
        {216, {Ints(257, {2})}, 2, 62, 255},
        {217, {}, 2, 62, 73},
        {39, {}, 2, 62, 80},
        {156, {}, 2, 62, 82},
        {74, {}, 2, 52, 15},
        {108, {}, 2, 52, 12},
        {35, {}, 2, 255, 255},
        {35, {Ints(19, {2})}, 2, 52, 24},
        {117, {Ints(136, {4}), Real(110, 200.0f)}, 2, 56, 17},
        {201, {Ints(199, {5})}, 2, 61, 2},
        {214, {Ints(204, {116}), Ints(205, {28, 3})}, 2, 64, 9},
        {218, {Ints(258, {2})}, 2, 60, 32},
        {218, {}, 2, 255, 255},
        {76, {Ints(36, {18})}, 2, 52, 42},
        {2, {}, 2, 52, 0},  // ACHBRT: the default of its layer
    };
    int n = 0;
    for (const Row& r : rows) {
        // The checks do not stop the loop, so the trace names the row, counted from 0, to tell
        // failures apart.
        SCOPED_TRACE("row " + std::to_string(n++) + " class " + std::to_string(r.cls));
        // The groups are not cleared between rows. A new row whose symbol depends on them could be
        // affected by the rows before it.
        const PointLayerData d = Picture(r.cls, r.attrs, r.level);
        EXPECT_EQ(d.icon.set, r.set);
        EXPECT_EQ(d.icon.index, r.image);
    }
}

TEST_F(DescribedPoints, LabelsOfSeabedSoundingsAndElevations) {
    EXPECT_EQ(Picture(158, {}).text.toUtf8(), "Wd");
    const PointLayerData sand = Picture(126, {Ints(108, {4})});
    EXPECT_EQ(sand.text.toUtf8(), "S");
    EXPECT_EQ(sand.textAlignment, 18);
    // Without attribute 108 there is nothing to name, so the label stays empty.
    EXPECT_TRUE(Picture(126, {}).text.empty());

    // A sounding labels like the chart's own, in the unit DUNITS names.
    featurecontext2_tag f{};
    f.value = 12.3f;
    // The first comparison gives the description no attribute 84, so its default has to match
    // depth unit 2. The second sets both sides to 3.
    f.depthUnit = 2;
    PointLayerData chart;
    // The expected text is produced by the chart path and not written out, so both paths must
    // format a depth alike.
    point_.ProcessSpotSounding(&f, chart);
    EXPECT_EQ(Picture(136, {Real(143, 12.3f)}).text.toUtf8(), chart.text.toUtf8());
    f.depthUnit = 3;
    point_.ProcessSpotSounding(&f, chart);
    EXPECT_EQ(Picture(136, {Real(143, 12.3f), Ints(84, {3})}).text.toUtf8(), chart.text.toUtf8());

    // Elevations: name and height up to level 2, the height up to 4.
    const std::vector<Attr> hill{Text(109, "Hill"), Real(85, 123.0f, 2)};
    PointLayerData d = Picture(75, hill, 2);
    EXPECT_EQ(d.text.toUtf8(), "Hill\n123");
    EXPECT_EQ(d.icon.index, 45);
    EXPECT_EQ(d.textAlignment, 10);
    EXPECT_EQ(Picture(75, hill, 3).text.toUtf8(), "123");
    EXPECT_TRUE(Picture(75, hill, 5).text.empty());
    // Without a name the same class changes from image 45 to image 7.
    EXPECT_EQ(Picture(75, {Real(85, 123.0f, 2)}, 2).icon.index, 7);
    // Switched only now because the setting stays for the rest of the test. A height of 10 m is
    // 32.8 feet, so the label is converted to the display unit.
    s_.depthUnit = DepthUnit::Feet;
    EXPECT_EQ(Picture(75, {Real(85, 10.0f, 2)}, 2).text.toUtf8(), "32.8");
}

TEST_F(DescribedPoints, NavaidPartsAreRecordedIntoTheGivenGroups) {
    const PointLayerData buoy = Picture(11, {Ints(2, {4}), Ints(11, {1}), Ints(72, {2, 6})}, 3);
    EXPECT_EQ(buoy.icon.set, 50);
    EXPECT_EQ(buoy.icon.index, 86);
    // The buoy recorded by the call above is still in navaids_, and that makes this light image 6
    // and not 10.
    const PointLayerData light = Picture(71, {Ints(72, {3})}, 3);
    EXPECT_EQ(light.icon.set, 54);
    EXPECT_EQ(light.icon.index, 6);  // on a structure
    // last is the index of the newest entry, so 0 means one entry in each group.
    EXPECT_EQ(navaids_.last, 0);
    EXPECT_EQ(lights_.last, 0);
    // A light after a mooring facility counts as standing on it.
    ClearNavaidGroupData(&navaids_);
    ClearLightGroupData(&lights_);
    // Called only for its effect on navaids_; the picture is not needed.
    Picture(94, {Ints(39, {1})});
    EXPECT_EQ(navaids_.classes[0], 94);
    EXPECT_EQ(Picture(71, {Ints(72, {3})}, 3).icon.index, 6);
    ClearNavaidGroupData(&navaids_);
    ClearLightGroupData(&lights_);
    EXPECT_EQ(Picture(71, {Ints(72, {3})}, 3).icon.index, 10);  // alone
}

TEST_F(DescribedPoints, TheRendererKeepsItsOwnGroupsUntilAskedToClear) {
    const PltkObjDescr mooring = Describe(94, {Ints(39, {1})});
    const PltkObjDescr light = Describe(71, {Ints(72, {3})});
    PointLayerData data;
    // The flag clears the groups before the object is recorded, not after, so the mooring is there
    // to be read on the next line.
    EXPECT_EQ(pltk_.GetIconInfo(&mooring, 2, true, &data), kPltkOk);
    EXPECT_EQ(pltk_.GetNavaidGroupData().classes[0], 94);
    data = {};
    EXPECT_EQ(pltk_.GetIconInfo(&light, 3, false, &data), kPltkOk);
    EXPECT_EQ(data.icon.index, 6);  // the mooring is still in the group
    // The light is the first entry of its own group, although the navaid group was already in use.
    EXPECT_EQ(pltk_.GetLightGroupData().last, 0);
    data = {};
    // This clear drops both the mooring and the light recorded by the previous call.
    EXPECT_EQ(pltk_.GetIconInfo(&light, 3, true, &data), kPltkOk);
    EXPECT_EQ(data.icon.index, 10);  // alone after the clear
    pltk_.ClearNavaidLightGroupData();
    // An empty group has last at -1, which keeps it apart from a group with one entry at index 0.
    EXPECT_EQ(pltk_.GetNavaidGroupData().last, -1);
    EXPECT_EQ(pltk_.GetLightGroupData().last, -1);
    // Null for the description, for the result or for the pointers after the context has to come
    // back as an error status.
    EXPECT_NE(pltk_.GetIconInfo(nullptr, 3, false, &data), kPltkOk);
    EXPECT_NE(pltk_.GetIconInfo(&light, 3, false, nullptr), kPltkOk);
    EXPECT_NE(pltk_.ProcessPointDataLock(&ctx_, nullptr, nullptr, 12, false, nullptr, 0), kPltkOk);
}

TEST_F(DescribedPoints, TheRendererDrawsChartSoundingsOnItsMainEngine) {
    s_.spotSoundingsLimit = -1.0f;
    const OrvImage& image = *pltk_.GetImage();
    // Counts the pixels that are not opaque white. The stride is used as a number of 32-bit
    // pixels, not bytes. The image is read anew on each call, so the count follows what has been
    // drawn.
    auto marked = [&image] {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += reinterpret_cast<const uint32_t*>(image.pixels)[y * image.stride + x] !=
                     0xFFFFFFFFu;
        return n;
    };
    // A depth that is not a number still returns 0 but leaves no mark. The zero count also shows
    // that the image starts out white, which the last check relies on.
    EXPECT_EQ(pltk_.DrawSpotSounding({32, 32}, std::nanf(""), 2, false), 0);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(pltk_.DrawSpotSounding({32, 32}, 12.0f, 2, false), 0);
    EXPECT_GT(marked(), 0);
}

}  // namespace
