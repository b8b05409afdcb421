/*
 * Maps content types to bits of a 32-bit word and back, and finds which built-in region a box
 * falls in. Filter packs types into its word through BitOf, and GetContentTypesFromFlags unpacks a
 * word by testing the types in AllContentTypes. RegionOfBox merges the regions of the overlapping
 * boxes with UnionBuiltInRegions.
 */
#include "engine/products/tm_content_type.h"

namespace Velmarsh::TileManager {

namespace {

using CT = ContentType;

// The remainder keeps the shift below 32, where it is defined; two types whose values differ by 32
// would share a bit.
uint32_t BitOf(ContentType type) { return 1U << (static_cast<uint32_t>(type) % 32U); }

}  // namespace

namespace ContentTypes {

const std::vector<ContentType> AllContentTypes = {
    CT::Type0,     CT::Type1,         CT::Plain,  CT::Type3,        CT::Type4,
    CT::Elevation, CT::ReliefShading, CT::Sonar,  CT::Raster,       CT::Satellite,
    CT::Type10,    CT::Type11,        CT::Type12, CT::RoutingGraph, CT::G1Charts};
const std::vector<ContentType> ImageryTypes = {CT::ReliefShading, CT::Sonar, CT::Satellite,
                                               CT::Plain};
const std::vector<ContentType> AllDrawableTypes = {
    CT::Plain, CT::Elevation, CT::ReliefShading, CT::Sonar, CT::Satellite, CT::Type10, CT::Type11};
const std::vector<ContentType> RasterContentTypes = {CT::Raster};
const std::vector<ContentType> ChartTypesNgsr = {CT::RoutingGraph};
const std::vector<ContentType> ChartTypesG1 = {CT::G1Charts};
const std::vector<ContentType> ChartTypesWithDedicatedGeoRefMap = {CT::RoutingGraph, CT::G1Charts};
const std::vector<ContentType> ChartTypesWithNoResolutionFiltering = {CT::Type3, CT::Type12};
const std::vector<ContentType> ChartTypesNonDetailedTile = {CT::Type12, CT::Type0, CT::Type1};

// The result follows the order of AllContentTypes, and bits without a type in that list are
// ignored. A new type must be added to the list or it is lost when a filter is unpacked.
std::vector<ContentType> GetContentTypesFromFlags(uint32_t flags) {
    std::vector<ContentType> types;
    for (ContentType type : AllContentTypes) {
        if ((flags & BitOf(type)) != 0) {
            types.push_back(type);
        }
    }
    return types;
}

}  // namespace ContentTypes

Filter::Filter(ContentType type) : mWord(BitOf(type)) {}

Filter::Filter(const std::vector<ContentType>& types) {
    for (ContentType type : types) {
        // A type given twice sets the same bit, so duplicates and order make no difference.
        mWord |= BitOf(type);
    }
}

std::vector<ContentType> Filter::GetContentTypes() const {
    return ContentTypes::GetContentTypesFromFlags(mWord);
}

namespace Internal::BuiltInRegions {

namespace {

using Razurarez::Semicircles::BoundingBox;

// Takes south, west, north, east and reorders them for BoundingBox, which gets west first. The
// unsigned values are reread as signed semicircles, 2^31 being 180 degrees: 0xF7166000 becomes
// -149528576, about 12.5 degrees west.
BoundingBox RegionBox(uint32_t south, uint32_t west, uint32_t north, uint32_t east) {
    return BoundingBox(static_cast<int32_t>(west), static_cast<int32_t>(south),
                       static_cast<int32_t>(east), static_cast<int32_t>(north));
}

}  // namespace

// A region may have several boxes, hence the multimap. NorthAmerica crosses the 180 degree
// meridian and is split there: one box ends at 0x7FFFFFFF, the other starts at 0x80000000, which
// is -180 degrees.
const std::unordered_multimap<BuiltInRegion, BoundingBox> mRegionsMultiMap = {
    {BuiltInRegion::AustraliaNewZealand,
     RegionBox(0xDA3E1000U, 0x4D2EE400U, 0xF9999A00U, 0x7FFFFFFFU)},
    {BuiltInRegion::NorthAmerica, RegionBox(0x22210000U, 0x79200000U, 0x2B130000U, 0x7FFFFFFFU)},
    {BuiltInRegion::NorthAmerica, RegionBox(0x037D0000U, 0x80000000U, 0x33610000U, 0xDB9C4000U)},
    {BuiltInRegion::NorthWestEurope, RegionBox(0x221DD400U, 0xF7166000U, 0x2B609000U, 0x07655E00U)},
};

// NoRegion leaves the other value unchanged, MultipleRegions absorbs everything, and equal regions
// stay as they are. A box touching both parts of NorthAmerica therefore still yields NorthAmerica.
BuiltInRegion UnionBuiltInRegions(BuiltInRegion a, BuiltInRegion b) {
    if (a == BuiltInRegion::NoRegion) {
        return b;
    }
    if (a == BuiltInRegion::MultipleRegions || b == BuiltInRegion::MultipleRegions) {
        return BuiltInRegion::MultipleRegions;
    }
    if (b == BuiltInRegion::NoRegion || a == b) {
        return a;
    }
    return BuiltInRegion::MultipleRegions;
}

BuiltInRegion RegionOfBox(const BoundingBox& box) {
    BuiltInRegion region = BuiltInRegion::NoRegion;
    if (box.IsEmpty()) {
        return region;
    }
    // The map's iteration order is unspecified, but the union gives the same result in any order.
    for (const auto& [candidate, regionBox] : mRegionsMultiMap) {
        if (regionBox.Overlaps(box)) {
            region = UnionBuiltInRegions(region, candidate);
            // No further box can change MultipleRegions, so the search ends early.
            if (region == BuiltInRegion::MultipleRegions) {
                break;
            }
        }
    }
    return region;
}

}  // namespace Internal::BuiltInRegions

}  // namespace Velmarsh::TileManager
