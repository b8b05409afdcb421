/*
 * Checks how a context turns the "vantor3d" subfolder of a data set folder into a route helper,
 * and how features keep their attributes by code. The context tests lay out a temporary folder
 * tree with tiny files, add the folder above "vantor3d" and look at what the context then answers.
 * A helper exists only between a successful AddDataSet and the CloseDataSet after it, so a test
 * asserts the add before it uses the helper.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_vantor3d_context.h"
#include "tests/support/temp_dir.h"

using Orvane::OrvVantor3DContext;

namespace {

void Touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(Vantor3DContext, AddDataSet_ListsTheFilesOfTheVantorFolder) {
    testsupport::TempDir dir;
    // The names are out of order and mix upper and lower case on purpose: a.bin must win over
    // b.bin, t1.G3D must be found and come before t2.g3d, and readme.txt must turn up in no list.
    for (const char* name : {"b.bin", "a.bin", "t2.g3d", "t1.G3D", "roads.net", "readme.txt"}) {
        Touch(dir / "region" / "vantor3d" / name);
    }
    OrvVantor3DContext context;
    EXPECT_EQ(context.GetRouteHelper(), nullptr);
    ASSERT_TRUE(context.AddDataSet(UNI::String((dir / "region").string())));
    Orvane::RouteHelper* helper = context.GetRouteHelper();
    ASSERT_NE(helper, nullptr);
    const std::string base = (dir / "region" / "vantor3d").string() + "/";
    EXPECT_EQ(helper->GetDataFile(), UNI::String(base + "a.bin"));
    EXPECT_EQ(helper->GetGeometryFiles(), (std::vector<UNI::String>{UNI::String(base + "t1.G3D"),
                                                                    UNI::String(base + "t2.g3d")}));
    EXPECT_EQ(helper->GetNetworkFiles(), std::vector<UNI::String>{UNI::String(base + "roads.net")});
    EXPECT_TRUE(context.CloseDataSet());
    // Nothing is open any more, so a second close has to report false.
    EXPECT_FALSE(context.CloseDataSet());
    EXPECT_EQ(context.GetRouteHelper(), nullptr);
}

TEST(Vantor3DContext, AddDataSet_FailsWithoutTheDataFile) {
    testsupport::TempDir dir;
    Touch(dir / "region" / "vantor3d" / "t1.g3d");
    OrvVantor3DContext context;
    EXPECT_FALSE(context.AddDataSet(UNI::String((dir / "region").string())));
    // Here the folder itself is missing, not just the data file inside it.
    EXPECT_FALSE(context.AddDataSet(UNI::String((dir / "nowhere").string())));
    EXPECT_EQ(context.GetRouteHelper(), nullptr);
}

TEST(Vantor3DContext, QueriesOfADataSetWithoutNetwork_AnswerNone) {
    testsupport::TempDir dir;
    Touch(dir / "vantor3d" / "d.bin");
    OrvVantor3DContext context;
    // The trailing slash checks that a folder given in this form is accepted too.
    ASSERT_TRUE(context.AddDataSet(UNI::String(dir.path().string() + "/")));
    const Orvane::RouteHelper& helper = *context.GetRouteHelper();
    int x1 = 7, y1 = 7, x2 = 7, y2 = 7;
    EXPECT_FALSE(helper.GetNetworkExtents(x1, y1, x2, y2));
    std::vector<ORV_FEATUREID> links;
    EXPECT_FALSE(helper.GetNetworkLinksInRect(-100, -100, 100, 100, links));
    EXPECT_TRUE(links.empty());
    std::vector<ORV_POINT> shape;
    EXPECT_FALSE(helper.GetShapeForFeatureId(ORV_FEATUREID{1, 1}, shape));
    Orvane::COrvFeature feature;
    EXPECT_FALSE(helper.GetFeatureFromId(ORV_FEATUREID{1, 1}, feature));
    // Starts with one entry so that the emptiness check below proves that the failing call clears
    // the list.
    std::vector<ORV_LINKID> connected{ORV_LINKID{}};
    EXPECT_FALSE(
        Orvane::NetworkRoute(&helper).GetConnectedSegments(ORV_FEATUREID{1, 1}, connected, 1));
    EXPECT_TRUE(connected.empty());
}

TEST(Vantor3DTypes, FeatureAttributes_ByCode) {
    Orvane::COrvFeature feature;
    Orvane::COrvAttribute depth;
    depth.SetSigned(-125, 1);
    feature.SetAttribute(82, depth);
    Orvane::COrvAttribute unit;
    unit.SetByte(3);
    feature.SetAttribute(84, unit);

    Orvane::COrvAttribute out;
    ASSERT_TRUE(feature.GetAttribute(82, out));
    EXPECT_EQ(out.GetRepresentation(), Orvane::COrvAttribute::Signed);
    EXPECT_EQ(out.GetInteger(), -125);
    EXPECT_EQ(out.GetScale(), 1);
    ASSERT_TRUE(feature.GetAttribute(84, out));
    EXPECT_EQ(out.GetRepresentation(), Orvane::COrvAttribute::Byte);
    // Code 294 was never set, so the lookup must fail although other attributes are present.
    EXPECT_FALSE(feature.GetAttribute(294, out));
    feature.Clear();
    EXPECT_FALSE(feature.GetAttribute(82, out));
}

}  // namespace
