/*
 * Checks the content types, the filters built from them and the built-in map regions. A filter is
 * a word with one bit per type, so the tests move between flag words, type lists and filters and
 * compare the results. The region tests cover how two regions combine and which region a bounding
 * box falls in. They are plain calls that keep no state between tests.
 */
#include "engine/products/tm_content_type.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/products/tests/support/tm_test_boxes.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::ContentType;
using Tm::Filter;
using Tm::Internal::BuiltInRegion;
using Tm::Internal::BuiltInRegions::RegionOfBox;
using Tm::Internal::BuiltInRegions::UnionBuiltInRegions;
using Velmarsh::Razurarez::Semicircles::BoundingBox;

using tmtest::Box;
using tmtest::Sc;

TEST(ContentTypes, FlagsGiveTheTypesOfTheirBitsInAscendingOrder) {
    EXPECT_TRUE(Tm::ContentTypes::GetContentTypesFromFlags(0).empty());
    // Bit 0 gives Type0 and bit 2 gives Plain, lowest bit first. Bit 31 names no type and is
    // dropped without an error.
    EXPECT_EQ(Tm::ContentTypes::GetContentTypesFromFlags((1U << 31) | (1U << 2) | 1U),
              (std::vector<ContentType>{ContentType::Type0, ContentType::Plain}));
    // With all 32 bits set the answer is still the 15 known types, so the other 17 bits add
    // nothing.
    EXPECT_EQ(Tm::ContentTypes::GetContentTypesFromFlags(0xFFFFFFFFU),
              Tm::ContentTypes::AllContentTypes);
    EXPECT_EQ(Tm::ContentTypes::AllContentTypes.size(), 15U);
}

TEST(ContentTypes, TheNamedListsKeepTheirOrder) {
    using CT = ContentType;
    // Vectors compare element by element, so a reordered list fails here even if it holds the same
    // types.
    EXPECT_EQ(Tm::ContentTypes::ImageryTypes,
              (std::vector<CT>{CT::ReliefShading, CT::Sonar, CT::Satellite, CT::Plain}));
    EXPECT_EQ(Tm::ContentTypes::ChartTypesNonDetailedTile,
              (std::vector<CT>{CT::Type12, CT::Type0, CT::Type1}));
    EXPECT_EQ(Tm::ContentTypes::ChartTypesWithDedicatedGeoRefMap,
              (std::vector<CT>{CT::RoutingGraph, CT::G1Charts}));
    // The numbers are the bit positions in a filter word, so changing them would change the
    // meaning of existing flag words.
    EXPECT_EQ(static_cast<int>(CT::RoutingGraph), 13);
    EXPECT_EQ(static_cast<int>(CT::G1Charts), 14);
}

TEST(Filter, OverlapsAndSubsetsFollowTheBits) {
    const Filter routing(ContentType::RoutingGraph);
    EXPECT_TRUE(routing.Overlaps(Filter(Tm::ContentTypes::ChartTypesNgsr)));
    EXPECT_TRUE(routing.Overlaps(ContentType::RoutingGraph));
    EXPECT_FALSE(routing.Overlaps(ContentType::G1Charts));
    const Filter dedicated(Tm::ContentTypes::ChartTypesWithDedicatedGeoRefMap);
    EXPECT_TRUE(Filter(std::vector<ContentType>{ContentType::RoutingGraph, ContentType::G1Charts})
                    .IsSubsetOf(dedicated));
    // Sharing RoutingGraph is not enough: Type3 lies outside the dedicated list, and a subset
    // needs every type inside.
    EXPECT_FALSE(Filter(std::vector<ContentType>{ContentType::Type3, ContentType::RoutingGraph})
                     .IsSubsetOf(dedicated));
    // An empty filter is a subset of nothing, not even of a filter with all bits set. This differs
    // from the usual rule for sets, so callers cannot take an empty filter as a match.
    EXPECT_FALSE(Filter(std::vector<ContentType>{}).IsSubsetOf(dedicated));
    EXPECT_FALSE(Filter().IsSubsetOf(Filter(0xFFFFFFFFU)));
    EXPECT_EQ(Filter(std::vector<ContentType>{}), Filter(0U));
    EXPECT_EQ(Filter(ContentType::Satellite).GetContentTypes(),
              std::vector<ContentType>{ContentType::Satellite});
}

TEST(Filter, AWordKeepsBitsThatNameNoType) {
    // Bit 16 is above the 15 types. The word keeps it, so this filter lists no types and yet is
    // not equal to the empty filter.
    const Filter high(1U << 16);
    EXPECT_EQ(high.GetWord(), 1U << 16);
    EXPECT_TRUE(high.GetContentTypes().empty());
    for (ContentType type : Tm::ContentTypes::AllContentTypes) {
        EXPECT_FALSE(high.Overlaps(type));
        EXPECT_FALSE(high == Filter(type));
    }
    EXPECT_FALSE(high == Filter(std::vector<ContentType>{}));
    EXPECT_FALSE(high.IsSubsetOf(Filter(Tm::ContentTypes::AllContentTypes)));
}

TEST(BuiltInRegions, UnionIsCommutativeWithNoRegionNeutral) {
    struct Case {
        int a, b, union_;
    };
    // 0 is no region and leaves the other side unchanged. Two different single regions, such as 3
    // and 4, give 1, the value for several regions, and 1 stays 1 whatever is added.
    const Case kCases[] = {{0, 3, 3}, {3, 3, 3}, {3, 4, 1}, {2, 0, 2},
                           {1, 0, 1}, {0, 0, 0}, {1, 2, 1}, {4, 2, 1}};
    for (const Case& c : kCases) {
        const auto a = static_cast<BuiltInRegion>(c.a);
        const auto b = static_cast<BuiltInRegion>(c.b);
        EXPECT_EQ(static_cast<int>(UnionBuiltInRegions(a, b)), c.union_) << c.a << " " << c.b;
        EXPECT_EQ(static_cast<int>(UnionBuiltInRegions(b, a)), c.union_) << c.b << " " << c.a;
    }
}

TEST(BuiltInRegions, ABoxFallsInTheRegionsItOverlaps) {
    // Four entries but fewer regions, as North America has two boxes; hence a multimap.
    EXPECT_EQ(Tm::Internal::BuiltInRegions::mRegionsMultiMap.size(), 4U);
    EXPECT_EQ(Tm::Internal::BuiltInRegions::mRegionsMultiMap.count(BuiltInRegion::NorthAmerica),
              2U);
    struct Case {
        BoundingBox box;
        BuiltInRegion region;
    };
    // Boxes are given as south, west, north, east. The first one lies at a positive longitude and
    // still belongs to North America. The fifth reaches from -60 to -5 and touches two regions. A
    // default box overlaps none.
    const Case kCases[] = {
        {Box(51.9, 174.9, 52.1, 175.1), BuiltInRegion::NorthAmerica},  // western Aleutians
        {Box(40, -75, 41, -74), BuiltInRegion::NorthAmerica},
        {Box(-34, 151, -33, 152), BuiltInRegion::AustraliaNewZealand},
        {Box(51, 1, 52, 2), BuiltInRegion::NorthWestEurope},
        {Box(50, -60, 55, -5), BuiltInRegion::MultipleRegions},  // Europe and America
        {Box(0, 20, 1, 21), BuiltInRegion::NoRegion},
        {BoundingBox(), BuiltInRegion::NoRegion},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(RegionOfBox(c.box), c.region) << c.box.south << " " << c.box.west;
    }
}

}  // namespace
