/*
 * Checks the counting that a filler keeps over region memberships when several contexts add the
 * same region to the same set. A context holds a membership once however often it asks for it, and
 * the static region tables lose it only when the filler's count comes down to nothing. The fixture
 * loads two generated regions and gives one filler two contexts, so each test can let them share,
 * refuse, release or clear memberships and then read the outcome from the context, the filler and
 * the tables.
 */
#include "engine/tiles/orv_regions_filler.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/tiles/tests/region_kml.h"
#include "tests/support/temp_dir.h"

using Orvane::OrvRegionsDataSet;
using Orvane::OrvRegionsFiller;
using namespace regionkml;

namespace regions_filler_test {

// Regions "R" and "S" loaded; every test starts and ends with empty tables.
class RegionsFillerTest : public testing::Test {
protected:
    void SetUp() override {
        OrvRegionsDataSet::UninstallAllRegions();
        for (const char* code : {"R", "S"}) {
            KmlSpec spec;
            spec.code = code;
            spec.rings = {Square(1, 1, 2, 2)};
            const auto path = dir / (std::string(code) + ".erpd");
            WriteFile(path, Kml(spec));
            UNI::String loaded;
            ASSERT_TRUE(OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
        }
        a = filler.CreateContext();
        b = filler.CreateContext();
    }
    void TearDown() override {
        // Runs before the tables are cleared. A test that has already released a context sets its
        // pointer to null, which ReleaseContext answers with false.
        filler.ReleaseContext(a);
        filler.ReleaseContext(b);
        OrvRegionsDataSet::UninstallAllRegions();
    }
    static bool InStandard(const char* code) {
        return OrvRegionsDataSet::IsSetContainsRegion(UNI::String(code),
                                                      OrvRegionsDataSet::kStandard);
    }

    testsupport::TempDir dir;
    OrvRegionsFiller filler;
    OrvRegionsFiller::Context* a = nullptr;
    OrvRegionsFiller::Context* b = nullptr;
    const UNI::String r{"R"};
};

TEST_F(RegionsFillerTest, TheLastHolderRemovesTheMembership) {
    EXPECT_TRUE(filler.AddRegion(a, r, OrvRegionsDataSet::kStandard));
    // A repeated add by the same context is refused and not counted. Were it counted, the total
    // after b's add would be 3, and b's removal further down would leave 1 and return false.
    EXPECT_FALSE(filler.AddRegion(a, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(filler.AddRegion(b, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(InStandard("R"));
    EXPECT_FALSE(filler.RemoveRegion(a, r, OrvRegionsDataSet::kStandard));  // b still holds it
    EXPECT_TRUE(InStandard("R"));
    EXPECT_FALSE(a->Check(r, OrvRegionsDataSet::kStandard));
    // Context a gave up its hold above, so this does not lower the count a second time, and b is
    // still found to be the last holder below.
    EXPECT_FALSE(filler.RemoveRegion(a, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(filler.RemoveRegion(b, r, OrvRegionsDataSet::kStandard));
    EXPECT_FALSE(InStandard("R"));
    EXPECT_FALSE(filler.Check(r, OrvRegionsDataSet::kStandard));
}

TEST_F(RegionsFillerTest, RefusalsChangeNothing) {
    // No region "Z" is loaded, and the refused add leaves no trace in the filler's count.
    EXPECT_FALSE(filler.AddRegion(a, UNI::String("Z"), OrvRegionsDataSet::kBasic));
    EXPECT_FALSE(filler.Check(UNI::String("Z"), OrvRegionsDataSet::kBasic));
    // The custom id is refused as a set. Custom sets are addressed by name through the other
    // overload.
    EXPECT_FALSE(filler.AddRegion(a, r, OrvRegionsDataSet::kCustom));
    // ALL is accepted and counted, but the data set never gives it back.
    EXPECT_TRUE(filler.AddRegion(a, r, OrvRegionsDataSet::kAll));
    EXPECT_FALSE(filler.RemoveRegion(a, r, OrvRegionsDataSet::kAll));
    EXPECT_TRUE(a->Check(r, OrvRegionsDataSet::kAll));

    // A context belongs to the filler that created it. Another filler neither adds through it nor
    // releases it, and its owner can go on using it.
    OrvRegionsFiller other;
    OrvRegionsFiller::Context* foreign = other.CreateContext();
    EXPECT_FALSE(filler.AddRegion(foreign, r, OrvRegionsDataSet::kStandard));
    EXPECT_FALSE(filler.ReleaseContext(foreign));
    EXPECT_FALSE(filler.ReleaseContext(nullptr));
    EXPECT_TRUE(other.AddRegion(foreign, r, OrvRegionsDataSet::kStandard));  // still usable
    EXPECT_TRUE(other.ReleaseContext(foreign));
}

TEST_F(RegionsFillerTest, CustomMembershipsAreCountedApart) {
    const UNI::String mine("mine");
    ASSERT_TRUE(OrvRegionsDataSet::AddCustomDataset(mine));
    EXPECT_TRUE(filler.AddRegion(a, r, mine));
    EXPECT_TRUE(filler.AddRegion(b, r, mine));
    EXPECT_FALSE(filler.AddRegion(b, r, mine));
    EXPECT_TRUE(filler.AddRegion(a, r, OrvRegionsDataSet::kStandard));
    std::vector<UNI::String> codes;
    EXPECT_TRUE(filler.GetAddedRegions(a, codes));
    // The list has one entry for each membership and not for each region: R is held in "mine" and
    // in STANDARD, hence twice.
    EXPECT_EQ(codes, (std::vector<UNI::String>{r, r}));
    // Having nothing in the set is still a success, and the two entries of the previous call are
    // gone from the vector.
    EXPECT_TRUE(filler.GetAddedRegionsInDataset(a, codes, OrvRegionsDataSet::kBasic));
    EXPECT_TRUE(codes.empty());
    // The count for "mine" goes from 2 to 1, so the custom set keeps R until b lets go as well.
    EXPECT_FALSE(filler.RemoveRegion(a, r, mine));
    EXPECT_TRUE(OrvRegionsDataSet::IsCustomSetContainsRegion(r, mine));
    EXPECT_TRUE(filler.RemoveRegion(b, r, mine));
    EXPECT_FALSE(OrvRegionsDataSet::IsCustomSetContainsRegion(r, mine));
}

TEST_F(RegionsFillerTest, AReleasedContextKeepsItsCounts) {
    EXPECT_TRUE(filler.AddRegion(a, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(filler.AddRegion(b, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(filler.ReleaseContext(a));
    // Cleared so that TearDown does not hand the released pointer back to the filler.
    a = nullptr;
    // b is no longer the last holder in the filler's count.
    EXPECT_FALSE(filler.RemoveRegion(b, r, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(InStandard("R"));
}

TEST_F(RegionsFillerTest, RemoveAllRegions) {
    // Nothing known: the listing's answer.
    EXPECT_TRUE(filler.RemoveAllRegions(a, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(filler.AddRegion(b, r, OrvRegionsDataSet::kStandard));
    // R is in STANDARD but a does not hold it, so nothing is removed on behalf of b.
    EXPECT_FALSE(filler.RemoveAllRegions(a, OrvRegionsDataSet::kStandard));
    EXPECT_TRUE(InStandard("R"));
    EXPECT_TRUE(filler.AddRegion(b, UNI::String("S"), OrvRegionsDataSet::kStandard));
    // Here b is the last holder of both regions, so the two memberships leave the tables in one
    // call.
    EXPECT_TRUE(filler.RemoveAllRegions(b, OrvRegionsDataSet::kStandard));
    EXPECT_FALSE(InStandard("R"));
    EXPECT_FALSE(InStandard("S"));
}

}  // namespace regions_filler_test
