// The feature record: names and short descriptions, whether details follow,
// its order, its URL's key order, copies, the icon's name and file (checked
// by pngcheck), and the icon's offset by zoom.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/features/orv_feature_info.h"
#include "engine/features/orv_feature_url.h"
#include "engine/features/orv_price_list.h"
#include "engine/portrayal/pltk_geometry.h"
#include "engine/portrayal/pltk_legend.h"
#include "tests/support/temp_dir.h"

namespace feature_record {

using Orvane::OrvFeatureInfo;
using Orvane::PltkGroupInfo;
using Orvane::PltkLegendInfo;

// Tests the feature record on its own: naming, sorting, URL attributes, copying, icon names and
// files, and icon offsets by zoom. Group, Points, Line and Area build legends by hand, and
// IconName runs one through a fresh record, so a table row is just legend, scale and expected
// text. The same name, percent-encoded where needed and with .png added, becomes the file name in
// the IconFile tests, which write into a temporary folder.
PltkGroupInfo Group(int code, int set, int index, const char* text = "", float value = 0.0f) {
    PltkGroupInfo group;
    group.objectCode = code;
    group.icon = {set, index, 1, 1};
    group.text = UNI::String(text);
    group.value = value;
    return group;
}

PltkLegendInfo Points(std::vector<PltkGroupInfo> groups) {
    PltkLegendInfo legend;
    legend.kind = Orvane::kLegendPoint;
    legend.points = std::move(groups);
    return legend;
}

PltkLegendInfo Line(uint32_t colour, int width, int style) {
    PltkLegendInfo legend;
    legend.kind = Orvane::kLegendLine;
    Orvane::LineData line;
    line.colour = colour;
    line.thickness = width;
    line.pattern = style;
    legend.lines.push_back(line);
    return legend;
}

// The flags choose the parts of the name: 1 is the border, 2 the fill, and 3 both, fill first.
// With fillKind -1 the fill is named by its plain colour, and from 0 up by palette colours
// followed by the kind and param.
PltkLegendInfo Area(int flags, int fillKind, int param = 0) {
    PltkLegendInfo legend;
    legend.kind = Orvane::kLegendArea;
    legend.area.flags = flags;
    legend.area.fillColour = 0xFF112233u;
    legend.area.patternSet = fillKind;
    legend.area.patternIndex = param;
    // The name carries a bit mask of the coloured slots it uses. Kind 1 finds slots 0 and 2, so 1
    // + 4 gives x00000005 and two colours follow. Kind 0 takes slot 0 alone, kinds 7 and 8 also
    // reach slot 15 and give x00008005, and kind 9 names no colour at all.
    legend.area.palette.fill(Orvane::kPltkTransparentKey);
    // Slots 0 and 2 and 15 coloured; 1 and 3 the empty mark.
    legend.area.palette[0] = 0xFF000001u;
    legend.area.palette[2] = 0xFF000003u;
    legend.area.palette[15] = 0xFF00000Fu;
    legend.area.border.colour = 0xFF445566u;
    legend.area.border.thickness = 3;
    legend.area.border.pattern = 1;
    return legend;
}

// A failed call is returned as marked text with whatever the name then holds. One string
// comparison thus covers the result and tells a name left alone from one that was cleared.
std::string IconName(const PltkLegendInfo& legend, int scale) {
    OrvFeatureInfo info;
    info.SetIconInfo(legend);
    UNI::String name("untouched");
    if (!info.GetIconName(name, scale)) return "<false:" + name.toUtf8() + ">";
    return name.toUtf8();
}

TEST(IconName, Table) {
    struct Case {
        PltkLegendInfo legend;
        int scale;
        const char* name;
    };
    // Point names start with 1, and each group adds its icon set and index, joined by a plus sign.
    // Object codes 126 and 158 give their text instead, and 136 its value with two decimals, so
    // 12.5 becomes f12.50. Codes 259 and 260 append theirs after the icon, leaving out an empty
    // text. A scale above 1 ends the name with a suffix such as @2x.
    const Case kCases[] = {
        {Points({Group(17, 77, 12)}), 1, "1#77#12"},
        {Points({Group(17, 77, 12)}), 2, "1#77#12@2x"},
        {Points({Group(17, 77, 12)}), 3, "1#77#12@3x"},
        {Points({Group(14, 52, 1), Group(143, 60, 2), Group(71, 9, 3)}), 1, "1#52#1+#60#2+#9#3"},
        {Points({}), 1, "1"},
        {Points({}), 2, "1@2x"},
        {Points({Group(126, 1, 1, "S")}), 1, "1#sS"},
        {Points({Group(158, 1, 1, "Fishing")}), 1, "1#sFishing"},
        {Points({Group(136, 1, 1, "", 12.5f)}), 1, "1#f12.50"},
        {Points({Group(259, 4, 5, "3.2 m")}), 1, "1#4#5#s3.2 m"},
        {Points({Group(259, 4, 5)}), 1, "1#4#5"},
        {Points({Group(260, 4, 6, "1.2 kn", 45.0f)}), 1, "1#4#6#s1.2 kn#f45.00"},
        {Line(0xFFFF0000u, 2, 0), 1, "2#xffff0000#2#0"},
        {Line(0xFFFF0000u, 2, 0), 2, "2#xffff0000#2#0@2x"},
        {Area(1, -1), 1, "31#xff445566#3#1"},
        {Area(3, -1), 1, "33#xff112233+#xff445566#3#1"},
        {Area(2, -1), 1, "32#xff112233"},
        {Area(2, 0, 7), 1, "32#x00000001#xff000001#0#7"},
        {Area(2, 1, 7), 1, "32#x00000005#xff000001#xff000003#1#7"},
        {Area(2, 6, 7), 1, "32#x00000005#xff000001#xff000003#6#7"},
        {Area(2, 7, 7), 1, "32#x00008005#xff000001#xff000003#xff00000f#7#7"},
        {Area(2, 8, 7), 1, "32#x00008005#xff000001#xff000003#xff00000f#8#7"},
        {Area(3, 9, 7), 1, "33#x00000000#9#7+#xff445566#3#1"},
        {PltkLegendInfo{}, 1, "<false:untouched>"},
    };
    for (const Case& c : kCases) EXPECT_EQ(IconName(c.legend, c.scale), c.name);
}

TEST(IconName, UnknownKindIsClearedAndFalse) {
    PltkLegendInfo legend;
    // An unknown kind clears the name, whereas the default legend at the end of the table above
    // leaves it untouched.
    legend.kind = 7;
    EXPECT_EQ(IconName(legend, 1), "<false:>");
    // A legend of nothing that still carries point groups is named by them.
    PltkLegendInfo groups = Points({Group(17, 77, 12)});
    groups.kind = 7;
    EXPECT_EQ(IconName(groups, 1), "1#77#12");
}

TEST(FeatureRecord, NameFallsBackToTheCategory) {
    OrvFeatureInfo info;
    info.SetCategory("Wreck");
    EXPECT_EQ(info.GetName(), "Wreck");
    UNI::String text;
    EXPECT_TRUE(info.GetShortDescription(text));
    EXPECT_EQ(text.toUtf8(), "Wreck");
    info.SetName("Golden Gate 1");
    EXPECT_EQ(info.GetName(), "Golden Gate 1");
    // With neither name nor category there is nothing to describe, and the call says so by
    // returning false.
    OrvFeatureInfo empty;
    EXPECT_FALSE(empty.GetShortDescription(text));
}

TEST(FeatureRecord, ShortDescriptionsOfDepths) {
    struct Case {
        int category;
        const char* name;
        const char* shortText;
    };
    // For the depth categories 41, 42 and 136 the text runs from the first opening bracket to the
    // last closing one, which is why the sounding keeps the inner pair in "3.5 m) (drying".
    // Without brackets, or for another category such as 17, the whole name is used.
    const Case kCases[] = {
        {42, "Depth contour (10 m)", "10 m"}, {41, "Depth area (2 - 5 m)", "2 - 5 m"},
        {41, "Depth area", "Depth area"},     {136, "Sounding (3.5 m) (drying)", "3.5 m) (drying"},
        {17, "Buoy (red)", "Buoy (red)"},
    };
    for (const Case& c : kCases) {
        OrvFeatureInfo info;
        info.SetCategoryID(c.category);
        info.SetName(c.name);
        UNI::String text;
        EXPECT_TRUE(info.GetShortDescription(text)) << c.name;
        EXPECT_EQ(text.toUtf8(), c.shortText);
    }
}

TEST(FeatureRecord, MoreDetailsByCategory) {
    struct Case {
        int category;
        bool more;
        bool expected;
    };
    // The flag alone is not enough: categories 0, 3, 160, 199, 255 and 264 answer false even with
    // it set. For 1 and 258 both flag values are tried, and there the flag decides.
    const Case kCases[] = {{264, true, false}, {0, true, false},   {1, true, true},
                           {1, false, false},  {3, true, false},   {160, true, false},
                           {199, true, false}, {200, true, true},  {255, true, false},
                           {258, true, true},  {258, false, false}};
    for (const Case& c : kCases) {
        OrvFeatureInfo info;
        info.SetCategoryID(c.category);
        info.SetMore(c.more);
        EXPECT_EQ(info.HasMoreDetails(), c.expected) << c.category;
    }
}

TEST(FeatureRecord, OrderByDistanceThenNameIgnoringCase) {
    // Distance outranks the name: zulu at 1.0 comes before alpha at 2.0.
    OrvFeatureInfo near;
    near.SetDistance(1.0f);
    near.SetName("zulu");
    OrvFeatureInfo far;
    far.SetDistance(2.0f);
    far.SetName("alpha");
    EXPECT_TRUE(near < far);
    EXPECT_FALSE(far < near);
    // At equal distance the names decide. Compared as bytes the capital B would come before the
    // small a, so this order holds only when case is ignored.
    OrvFeatureInfo upper;
    upper.SetDistance(2.0f);
    upper.SetName("Bravo");
    EXPECT_TRUE(OrvFeatureInfo::CompareFirstByDistance(&far, &upper));
    EXPECT_FALSE(OrvFeatureInfo::CompareFirstByDistance(&upper, &far));
    // The name field itself: an unnamed record sorts before named ones.
    OrvFeatureInfo unnamed;
    unnamed.SetDistance(2.0f);
    // GetName would answer zzz here and put the record after alpha. Sorting must not use that
    // fallback.
    unnamed.SetCategory("zzz");
    EXPECT_TRUE(unnamed < far);
}

TEST(FeatureUrl, KeysSerialiseInAscendingOrder) {
    const Orvane::OrvFeatureURL url(UNI::String("a.qz2"), 1, 5);
    EXPECT_EQ(url.Serialize().toUtf8(), "category=1&code=5&filename=a.qz2");
    // After the file name the arguments are category, code, map id, layer offset, feature offset
    // and second feature offset. A zero offset is still written to the text.
    const Orvane::OrvXF2URL object(UNI::String("a.qz2"), 14, 88, 2, 100, 200, 0);
    EXPECT_EQ(object.Serialize().toUtf8(),
              "category=14&code=88&featureofs=200&featureofs2=0&filename=a.qz2&layerofs=100&"
              "mapid=2");
    long layer = 0;
    long feature = 0;
    // Seeded with 7 because the expected value is 0, which an untouched variable could otherwise
    // imitate.
    long second = 7;
    object.GetFeatureOffsets(layer, feature, second);
    EXPECT_EQ(layer, 100);
    EXPECT_EQ(feature, 200);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(object.GetMapID(), 2);
    // Missing attributes read as 0 and empty.
    const Orvane::OrvFeatureURL bare(UNI::String("other=1"));
    EXPECT_EQ(bare.GetCategoryID(), 0);
    EXPECT_EQ(bare.GetCodeID(), 0);
    EXPECT_TRUE(bare.GetFileName().empty());
}

TEST(FeatureRecord, CodeIdAndLayerGroupFromTheUrl) {
    OrvFeatureInfo info;
    // A record without a URL answers -1, unlike an OrvFeatureURL that lacks the code attribute,
    // which reads 0.
    EXPECT_EQ(info.GetCodeID(), -1);
    // An empty URL stands for layer code 255, an area layer.
    EXPECT_EQ(info.LayerGroup(), OrvFeatureInfo::LAYER_GROUP_AREAS);
    EXPECT_FALSE(info.IsSelectable());
    struct Case {
        int code;
        int group;
        bool selectable;
    };
    const Case kCases[] = {{88, 0, true}, {37, 1, false}, {38, 2, false}, {39, 2, false}};
    for (const Case& c : kCases) {
        // The extra text after the URL must not disturb reading the code.
        info.SetUrl(Orvane::OrvFeatureURL(UNI::String("a.qz2"), 14, c.code).Text() + " x=1");
        EXPECT_EQ(info.GetCodeID(), c.code);
        EXPECT_EQ(info.LayerGroup(), c.group) << c.code;
        EXPECT_EQ(info.IsSelectable(), c.selectable) << c.code;
    }
    // The URL still carries code 39 from the last row, which gave group 2 and no selection.
    // Category 258 overrides both answers.
    info.SetCategoryID(258);
    EXPECT_EQ(info.LayerGroup(), OrvFeatureInfo::LAYER_GROUP_POINTS);
    EXPECT_TRUE(info.IsSelectable());
    // Not every category has an S-57 name: 258 gives an empty string, 159 gives one.
    EXPECT_TRUE(info.GetS57CategoryString().empty());
    info.SetCategoryID(159);
    EXPECT_EQ(info.GetS57CategoryString().toUtf8(), "WRECKS");
}

TEST(FeatureRecord, ACopyStartsWithoutDiamondOffsets) {
    OrvFeatureInfo source;
    source.SetName("Annotation");
    source.SetCategoryID(220);
    source.SetUgcStatus(Orvane::kUgcModify);
    source.SetPartnerCode(1);
    source.SetPriceList("GAS: 1.000 on 2021-05-04");
    source.SetIconFlag(true);
    source.SetIconInfo(Points({Group(17, 77, 12)}));
    source.SetZoomOffsets({{3, {1, 2}}, {4, {5, 6}}});
    // Non-zero pairs, so that the zeros found in the copy cannot have come from the source.
    source.SetDiamondOffsets({7, 8}, {9, 10});
    source.mPosition = Orvane::OrvGeoPoint(10, 20);

    const OrvFeatureInfo copy(source);
    EXPECT_EQ(copy.GetName(), "Annotation");
    EXPECT_EQ(copy.GetUgcStatus(), Orvane::kUgcModify);
    EXPECT_EQ(copy.GetPartnerCode(), 1);
    EXPECT_TRUE(copy.GetIconFlag());
    ASSERT_NE(copy.GetIconInfo(), nullptr);
    EXPECT_EQ(copy.GetIconInfo()->points.size(), 1u);
    EXPECT_EQ(copy.GetZoomOffsets().size(), 2u);
    // The first pair given to SetDiamondOffsets answers for false and the second for true. Copy
    // construction resets both.
    EXPECT_EQ(copy.GetDiamondOffset(false), (OrvFeatureInfo::PixelOffset{0, 0}));
    EXPECT_EQ(copy.GetDiamondOffset(true), (OrvFeatureInfo::PixelOffset{0, 0}));
    EXPECT_EQ(copy.GetGeoIconPosX(), 10);
    Orvane::OrvPriceList prices;
    EXPECT_TRUE(copy.GetPriceList(prices));
    EXPECT_EQ(prices.GetCount(), 1);

    OrvFeatureInfo target;
    // Assignment differs from copy construction: the target keeps its own {1, 1}, neither taking
    // {7, 8} from the source nor falling back to zero.
    target.SetDiamondOffsets({1, 1}, {2, 2});
    target = source;
    EXPECT_EQ(target.GetDiamondOffset(false), (OrvFeatureInfo::PixelOffset{1, 1}));
    EXPECT_EQ(target.GetName(), "Annotation");
    OrvFeatureInfo& self = target;
    // An assignment that cleared the target before copying would lose the name here.
    target = self;
    EXPECT_EQ(target.GetName(), "Annotation");
    OrvFeatureInfo none;
    EXPECT_FALSE(none.GetPriceList(prices));
}

TEST(FeatureRecord, PixelOffsetByZoom) {
    OrvFeatureInfo info;
    int dx = 99;
    int dy = 99;
    // With no zoom offsets set there is nothing to choose from, so the call fails.
    EXPECT_FALSE(info.GetPixelOffsetForZoomLvl(1.0f, dx, dy, false));
    // A wide span of zooms around what a metre a pixel gives.
    std::map<int32_t, OrvFeatureInfo::PixelOffset> offsets;
    // Each zoom gets an offset that spells out its own number, so the result reveals which entry
    // was used.
    for (int z = 0; z <= 20; ++z) offsets[z] = {z, -z};
    info.SetZoomOffsets(offsets);
    info.SetDiamondOffsets({100, 200}, {1000, 2000});
    ASSERT_TRUE(info.GetPixelOffsetForZoomLvl(1.0f, dx, dy, false));
    // The result is the diamond offset plus the zoom's entry. If zoom 15 were chosen, dx would be
    // 100 + 15 = 115 and dy 200 - 15 = 185. Taking the zoom from dx keeps the test free of a fixed
    // level, and dy has to agree with it.
    const int zoom = dx - 100;
    EXPECT_EQ(dy, 200 - zoom);
    ASSERT_TRUE(info.GetPixelOffsetForZoomLvl(1.0f, dx, dy, true));
    // True selects the second diamond pair, so the sum starts at 1000 instead of 100.
    EXPECT_GE(dx, 1000);

    // Below the least key its entry answers; above the greatest, false.
    std::map<int32_t, OrvFeatureInfo::PixelOffset> high{{zoom + 5, {4, 4}}, {zoom + 6, {5, 5}}};
    info.SetZoomOffsets(high);
    ASSERT_TRUE(info.GetPixelOffsetForZoomLvl(1.0f, dx, dy, false));
    // The least key, zoom + 5, answers with {4, 4}: 100 + 4 and 200 + 4.
    EXPECT_EQ(dx, 104);
    EXPECT_EQ(dy, 204);
    std::map<int32_t, OrvFeatureInfo::PixelOffset> low{{zoom - 3, {4, 4}}, {zoom - 2, {5, 5}}};
    info.SetZoomOffsets(low);
    // A marker value: when the call fails, dx must keep it.
    dx = 77;
    EXPECT_FALSE(info.GetPixelOffsetForZoomLvl(1.0f, dx, dy, false));
    EXPECT_EQ(dx, 77);
}

bool PngcheckAccepts(const std::string& path) {
    // Quoted because icon names may hold characters that mean something to the shell. The result
    // is also false when pngcheck is not installed, since the shell then returns a non-zero
    // status.
    const std::string command = "pngcheck -q '" + path + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class IconFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the checks that count a folder's
    // entries do not see another test's files.
    testsupport::TempDir tmp_;
    std::string Folder() const { return tmp_.path().string(); }
};

TEST_F(IconFile, WritesAPngThatPngcheckAccepts) {
    OrvFeatureInfo info;
    info.SetIconInfo(Points({Group(17, 52, 1)}));
    UNI::String name;
    ASSERT_TRUE(info.CreateIconFile(UNI::String(Folder()), name, 2));
    // The file name is the icon name with its scale suffix, followed by the extension.
    EXPECT_EQ(name.toUtf8(), "1#52#1@2x.png");
    const std::string path = Folder() + "/" + name.toUtf8();
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_TRUE(PngcheckAccepts(path));
    // Nothing but the file is left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Folder()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(IconFile, APresentFileIsKept) {
    OrvFeatureInfo info;
    info.SetIconInfo(Points({Group(17, 52, 1)}));
    // This is the name the legend and ratio 1 produce, so the call below finds its target already
    // there.
    const std::string path = Folder() + "/1#52#1.png";
    std::ofstream(path) << "kept";
    UNI::String name;
    // The folder ends in a slash here and has none in the other tests. Both forms must lead to the
    // same path.
    ASSERT_TRUE(info.CreateIconFile(UNI::String(Folder() + "/"), name, 1));
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept");
}

TEST_F(IconFile, LabelTextCannotLeaveTheFolder) {
    struct Case {
        const char* label;
        const char* file;
    };
    // Separators, spaces and bytes outside ASCII are percent-encoded one byte at a time, so the
    // two UTF-8 bytes of the umlaut become %C3%BC. Dots stay as they are, since without a
    // separator they cannot name a parent folder.
    const Case kCases[] = {
        {"../../evil", "1#s..%2F..%2Fevil.png"},
        {"/etc/passwd", "1#s%2Fetc%2Fpasswd.png"},
        {"a b\\c", "1#sa%20b%5Cc.png"},
        {"Zürich", "1#sZ%C3%BCrich.png"},
    };
    for (const Case& c : kCases) {
        OrvFeatureInfo info;
        info.SetIconInfo(Points({Group(126, 1, 1, c.label)}));
        UNI::String name;
        // The result is not checked: the name must be right whether or not the label could be
        // drawn.
        info.CreateIconFile(UNI::String(Folder()), name, 1);
        EXPECT_EQ(name.toUtf8(), c.file);
        EXPECT_EQ(name.toUtf8().find('/'), std::string::npos);
    }
    // Whatever was drawn, every file stayed inside the folder.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().parent_path(), tmp_.path());
    // This is where "../../evil" would land if it were joined to the folder unencoded.
    EXPECT_FALSE(std::filesystem::exists(tmp_.path().parent_path().parent_path() / "evil.png"));
}

TEST_F(IconFile, NoLegendNoFile) {
    OrvFeatureInfo info;
    // The old text shows that a failed call clears the name.
    UNI::String name("old");
    EXPECT_FALSE(info.CreateIconFile(UNI::String(Folder()), name, 1));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(std::filesystem::is_empty(tmp_.path()));
}

TEST_F(IconFile, AnUnwritableFolderFails) {
    OrvFeatureInfo info;
    info.SetIconInfo(Points({Group(17, 52, 1)}));
    UNI::String name;
    // Missing folders are not created on the way to the file, so the call fails.
    EXPECT_FALSE(info.CreateIconFile(UNI::String(Folder() + "/missing/deeper"), name, 1));
}

}  // namespace feature_record
