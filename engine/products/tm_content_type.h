#pragma once
// What a chart tile holds, how callers select tiles by it, and the three
// fixed regions a built-in map image can belong to.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager {

// Fifteen kinds of tile content. Among them: 2 the plain content of a tile
// that carries none of 0, 1 and 3 to 10; 5 elevation data; 6 relief shading;
// 7 sonar imagery; 8 raster content; 9 satellite imagery; 13 the routing
// graph of automatic routing; 14 charts of ".G1" files.
enum class ContentType : int32_t {
    Type0 = 0,
    Type1 = 1,
    Plain = 2,
    Type3 = 3,
    Type4 = 4,
    Elevation = 5,
    ReliefShading = 6,
    Sonar = 7,
    Raster = 8,
    Satellite = 9,
    Type10 = 10,
    Type11 = 11,
    Type12 = 12,
    RoutingGraph = 13,
    G1Charts = 14,
};

namespace ContentTypes {

// The order of each list is part of its value.
extern const std::vector<ContentType> AllContentTypes;
extern const std::vector<ContentType> ImageryTypes;
extern const std::vector<ContentType> AllDrawableTypes;
extern const std::vector<ContentType> RasterContentTypes;
extern const std::vector<ContentType> ChartTypesNgsr;
extern const std::vector<ContentType> ChartTypesG1;
// The types whose tiles have a geographic index of their own.
extern const std::vector<ContentType> ChartTypesWithDedicatedGeoRefMap;
extern const std::vector<ContentType> ChartTypesWithNoResolutionFiltering;
extern const std::vector<ContentType> ChartTypesNonDetailedTile;

// The types whose bits are set, ascending; bits 15 to 31 name no type.
std::vector<ContentType> GetContentTypesFromFlags(uint32_t flags);

}  // namespace ContentTypes

// A set of content types as one word, bit t for type t. A word taken as it
// is keeps the bits above 14, which no type sets.
class Filter {
public:
    Filter() = default;
    explicit Filter(uint32_t word) : mWord(word) {}
    explicit Filter(ContentType type);
    explicit Filter(const std::vector<ContentType>& types);

    std::vector<ContentType> GetContentTypes() const;
    bool Overlaps(const Filter& other) const { return (mWord & other.mWord) != 0; }
    bool Overlaps(ContentType type) const { return Overlaps(Filter(type)); }
    // An empty filter is a subset of nothing.
    bool IsSubsetOf(const Filter& other) const { return mWord != 0 && (mWord & ~other.mWord) == 0; }
    uint32_t GetWord() const { return mWord; }
    bool operator==(const Filter&) const = default;

private:
    uint32_t mWord = 0;
};

namespace Internal {

enum class BuiltInRegion : uint8_t {
    NoRegion = 0,
    MultipleRegions = 1,
    AustraliaNewZealand = 2,
    NorthAmerica = 3,
    NorthWestEurope = 4,
};

namespace BuiltInRegions {

// The boxes of the regions; North America has one either side of the 180th
// meridian.
extern const std::unordered_multimap<BuiltInRegion, Razurarez::Semicircles::BoundingBox>
    mRegionsMultiMap;

// Commutative, with NoRegion as its neutral element.
BuiltInRegion UnionBuiltInRegions(BuiltInRegion a, BuiltInRegion b);
// The regions whose boxes the box overlaps, combined; an empty box has none.
BuiltInRegion RegionOfBox(const Razurarez::Semicircles::BoundingBox& box);

}  // namespace BuiltInRegions

}  // namespace Internal

}  // namespace Velmarsh::TileManager
