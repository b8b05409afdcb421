/*
 * Builds tiles from a map record, a manifest entry or a stored row and checks what the
 * constructors derive: content-type bits, flags, resolutions, timestamp and the like. The sources
 * encode the same facts differently, so small helpers make a minimal source and a test changes the
 * fields it is about. Later tests ask finished tiles about filters, map info, families, partial
 * descriptions and unloading. Two tests install a file reader or a tile manager through free
 * functions and set it back to null, so that it does not leak into later tests.
 */
#include "engine/products/tm_tile.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/mapdb/mdb/data_reader_rpd.h"
#include "engine/mapdb/mdb/mdb_tile_info.h"
#include "engine/mapdb/tests/support/mdb_rpd_reader_for_tests.h"
#include "engine/products/tests/support/tm_tile_test_access.h"
#include "engine/products/tm_image_map.h"
#include "engine/products/tm_internal_tile_manager.h"
#include "engine/products/tm_manifest_tile_info.h"
#include "engine/products/tm_storage_records.h"

namespace {

namespace Tm = Velmarsh::TileManager;
using Tm::ContentType;
using Tm::Filter;
using Tm::ManifestTileInfo;
using Tm::Internal::Image;
using Tm::Internal::Tile;
using Tm::Internal::TileTestAccess;
using Tm::Internal::ProductList::StorageTileInfo;
using Velmarsh::Mdb::TileInfo;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Velmarsh::Razurarez::Semicircles::Point;
using Velmarsh::Razurarez::Semicircles::Points;
using Velmarsh::Razurarez::Semicircles::Polygon;

// Series and product line are the parameters because the chart type follows from them, and the
// extended resolution depends on that in turn.
TileInfo MapRecord(uint16_t series, uint16_t productLine) {
    TileInfo record;
    record.map_id = 0x10;
    record.path = "/maps/A";
    record.map_series = series;
    record.product_line = productLine;
    record.vintage_year = 2020;
    record.bbox = {100, 200, -100, -200};  // north, east, south, west
    return record;
}

// The tile gets no image and neither built-in mark; of the two flags, remote comes first and local
// second. The last argument, 7, is the product info id.
std::shared_ptr<Tile> FromRecord(const TileInfo& record) {
    return std::make_shared<Tile>(record, nullptr, false, false, std::set<int32_t>{3, 1}, 7);
}

// The name matters as much as the flags: its digits give the quad key, and an extension such as
// .SRPD settles the content type. Day 10 becomes 10 * 86400 = 864000 seconds in GetTimestamp.
ManifestTileInfo Manifest(const char* name, uint64_t flags) {
    ManifestTileInfo info;
    info.mapId = 0x20;
    info.fileName = name;
    info.fileFlags = flags;
    info.creationDay = 10;
    return info;
}

// The base folder is joined to the file name to form the path, and it also decides whether the
// tile is built in.
std::shared_ptr<Tile> FromManifest(const ManifestTileInfo& info, const char* base = "/data/ngsr") {
    return std::make_shared<Tile>(info, UNI::String(base), false);
}

// The type is 64 bits wide because the file flags go past bit 31; shifting a plain int that far is
// undefined.
constexpr uint64_t Bit(unsigned n) { return uint64_t{1} << n; }

// Top resolution r, count c (file-flag bits 0-4 and 5-8).
constexpr uint64_t Resolutions(uint64_t top, uint64_t count) { return top | count << 5; }

TEST(TileChartType, BySeriesThenProductLine) {
    struct Case {
        uint16_t series, line;
        uint32_t type;
    };
    const Case kCases[] = {{9, 0, 6},  {10, 2, 6}, {15, 11, 0}, {30, 0, 0}, {34, 0, 0},
                           {23, 0, 5}, {58, 0, 4}, {0, 2, 0},   {0, 13, 0}, {0, 11, 1},
                           {0, 17, 3}, {0, 24, 3}, {0, 25, 2},  {0, 35, 4}, {1, 16, 2}};
    for (const Case& c : kCases) {
        EXPECT_EQ(Tile::GetChartType(c.series, c.line), c.type) << c.series << "/" << c.line;
    }
}

TEST(TileFromMapRecord, ContentBits) {
    struct Case {
        const char* what;
        uint16_t series, line;
        int contentByte;  // a content type whose byte is set, or -1
        uint32_t flags, elevation;
        uint32_t bits;
    };
    // Type 2 (0x4) is the fallback when no type from 0 to 10 was found, so it also joins types 11
    // and 12, which lie outside that range. Series 33 gives type 1 and therefore gets no fallback.
    const Case kCases[] = {
        {"series 33 alone", 33, 0, -1, 0, 0, 0x2},
        {"no content", 1, 0, -1, 0, 0, 0x4},
        {"chart type 0 has type 12 and still 2", 1, 2, -1, 0, 0, 0x4 | 0x1000},
        {"type 0 from map flag 30", 1, 0, -1, 1U << 30, 0, 0x1},
        {"elevation model", 1, 0, -1, 0, 5, 0x20},
        {"type 4 from elevation bit 24", 1, 0, -1, 0, 1U << 24, 0x10},
        {"type 8 from product line 14", 1, 14, -1, 0, 0, 0x100},
        {"type 3 byte", 1, 0, 3, 0, 0, 0x8},
        {"type 9 byte", 1, 0, 9, 0, 0, 0x200},
        {"type 11 byte, outside 0-10", 1, 0, 11, 0, 0, 0x800 | 0x4},
    };
    for (const Case& c : kCases) {
        TileInfo record = MapRecord(c.series, c.line);
        record.map_flags = c.flags;
        record.elevation = c.elevation;
        if (c.contentByte >= 0) {
            // The array is indexed through MdbContentByteIndex, not by the content type number.
            record.content_bytes[static_cast<size_t>(
                Velmarsh::Mdb::MdbContentByteIndex(c.contentByte))] = 1;
        }
        EXPECT_EQ(FromRecord(record)->GetContentTypeBits(), c.bits) << c.what;
    }
}

TEST(TileFromMapRecord, PropertyBitsAndPredicates) {
    TileInfo record = MapRecord(1, 0);
    record.map_flags = 1U << 23 | 1U << 1 | 1U << 14 | 1U << 15;
    // The low bits carry the value 3 that GetDemResolution must return, without bits 26 and 28
    // mixed in.
    record.elevation = 3 | 1U << 26 | 1U << 28;
    record.find_menu_bits = 0x81;  // marine points, OEM dealers
    record.green_zones = 1;
    record.lake_level_dynamic = 1;
    const auto tile = std::make_shared<Tile>(record, nullptr, true, false, std::set<int32_t>{}, 0);
    EXPECT_TRUE(tile->HasPrecollidedLabels());
    EXPECT_TRUE(tile->HasLink());
    EXPECT_TRUE(tile->IsRoutable());
    EXPECT_TRUE(tile->IsWaterBackground());
    EXPECT_TRUE(tile->IsInlandMap());
    EXPECT_TRUE(tile->HasImagery());
    EXPECT_FALSE(tile->IsDemoMap());
    EXPECT_TRUE(tile->HasMarinePoints());
    EXPECT_TRUE(tile->HasOemDealers());
    EXPECT_FALSE(tile->HasTidePoints());
    EXPECT_TRUE(tile->HasGreenZones());
    EXPECT_TRUE(tile->HasDynamicLakeLevel());
    EXPECT_TRUE(tile->HasDemsShading());
    // Inland map of a series other than 29 still has 3D.
    EXPECT_TRUE(tile->HasDems3d());
    EXPECT_TRUE(tile->IsBuiltIn());  // the remote built-in argument
    EXPECT_EQ(tile->GetDemResolution(), 3u);
    EXPECT_EQ(tile->GetMapSeries(), 1u);
    EXPECT_EQ(tile->GetProductInfoId(), 0u);
    EXPECT_TRUE(tile->HasNoImage());
    // A map tile reports its record's family even when that is 0, so the set has one member and is
    // not empty.
    EXPECT_EQ(tile->GetFamilies(), (std::unordered_set<uint16_t>{0}));

    // The elevation bits stay as they were, so the series alone takes away the 3D answer, and the
    // shading answer for series 9 below.
    record.map_series = 29;
    EXPECT_FALSE(FromRecord(record)->HasDems3d());
    record.map_series = 9;
    EXPECT_FALSE(FromRecord(record)->HasDemsShading());
}

TEST(TileFromMapRecord, ExtendedResolutionAndTimestamp) {
    TileInfo record = MapRecord(1, 0);  // chart type 2
    // The count says how many entries of the array are valid; the rest must not appear in
    // GetResolutions.
    record.resolution_count = 2;
    record.resolutions = {24, 20};
    // Chart type 2 lifts a top resolution of 24 by 4 to 28, while chart type 1 below leaves it at
    // 24.
    EXPECT_EQ(FromRecord(record)->GetExtendedResolution(), 28);
    EXPECT_EQ(FromRecord(record)->GetResolutions(), (std::vector<uint8_t>{24, 20}));
    record.product_line = 11;  // chart type 1
    EXPECT_EQ(FromRecord(record)->GetExtendedResolution(), 24);
    // 1 January 1990 is one day after the epoch.
    record.vintage_year = 1990;
    EXPECT_EQ(FromRecord(record)->GetTimestamp(), 86400u);
    record.vintage_year = 1900;  // before the epoch
    // A time before the epoch has no unsigned count of seconds, so the answer is the all-ones
    // value.
    EXPECT_EQ(FromRecord(record)->GetTimestamp(), 0xFFFFFFFFu);
}

TEST(TileFromManifest, Fields) {
    // Top 20 and count 3 pack into 20 | 3 << 5 = 116 and unpack to 20, 19, 18, one step down per
    // entry. Bit 12 gives content type 2.
    const auto tile = FromManifest(Manifest("A0312.DAZ", Resolutions(20, 3) | Bit(12)));
    EXPECT_TRUE(tile->IsTileBasedMap());
    EXPECT_EQ(tile->GetQuadKeyString(), UNI::String("0312"));
    EXPECT_EQ(tile->GetChartType(), 4u);
    EXPECT_EQ(tile->GetContentTypeBits(), 0x4u);
    EXPECT_EQ(tile->GetResolutions(), (std::vector<uint8_t>{20, 19, 18}));
    EXPECT_EQ(tile->GetExtendedResolution(), 20);
    EXPECT_EQ(tile->GetTimestamp(), 864000u);
    // The helper sets no product line or series; 35 and 58 are values that GetChartType maps to
    // the tile's chart type, 4.
    EXPECT_EQ(tile->GetProductLine(), 35u);
    EXPECT_EQ(tile->GetMapSeries(), 58u);
    EXPECT_EQ(tile->GetProductInfoId(), 0xFFFFFFFFu);
    EXPECT_TRUE(tile->IsWaterBackground());
    EXPECT_FALSE(tile->IsBuiltIn());
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdPartialUnknown);
    EXPECT_FALSE(tile->IsWWbasemap());
    EXPECT_TRUE(tile->GetFamilies().empty());
}

TEST(TileFromManifest, ExtendedResolutionSteps) {
    struct Case {
        const char* name;
        uint64_t flags;
        uint8_t extended;
    };
    // The value stored from bit 38 up can raise the result: 3 lifts 20 to 22, while 1 leaves it at
    // 20. A top of 24 becomes 28 for .GMP but stays 24 for .DAZ, and without resolutions the
    // result is 0.
    const Case kCases[] = {
        {"A0312.DAZ", Resolutions(20, 1) | uint64_t{3} << 38, 22},
        {"A0312.DAZ", Resolutions(20, 1) | uint64_t{1} << 38, 20},
        {"A0312.GMP", Resolutions(24, 1), 28},
        {"A0312.DAZ", Resolutions(24, 1), 24},
        {"A0312.DAZ", 0, 0},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(FromManifest(Manifest(c.name, c.flags))->GetExtendedResolution(), c.extended)
            << c.name << " " << c.flags;
    }
}

TEST(TileFromManifest, ContentBitsByFlag) {
    // Content type, then the file-flag bit that gives it.
    const std::pair<unsigned, unsigned> kFlagOfType[] = {
        {0, 14}, {1, 35},  {2, 12},  {5, 13},  {6, 20},  {7, 18},  {8, 16},
        {9, 19}, {10, 34}, {11, 36}, {12, 11}, {13, 15}, {14, 37},
    };
    for (const auto& [type, flag] : kFlagOfType) {
        // The exact comparison shows that manifest tiles have no fallback type: flag 36 gives
        // 0x800 alone, where the type 11 byte of a map record also brings in type 2.
        EXPECT_EQ(FromManifest(Manifest("A0.DAZ", Bit(flag)))->GetContentTypeBits(), 1U << type)
            << "flag " << flag;
    }
    // Type 3 has no flag in the table; the .SRPD extension gives it.
    EXPECT_EQ(FromManifest(Manifest("A0.SRPD", 0))->GetContentTypeBits(), 1U << 3);
}

TEST(TileFromManifest, ChartTypeZeroIsAWorldBasemap) {
    // Bit 11 gives type 12 and with it chart type 0, which settles the tile as not partial from
    // the start.
    const auto tile = FromManifest(Manifest("A0.DAZ", Bit(11)));
    EXPECT_EQ(tile->GetChartType(), 0u);
    EXPECT_TRUE(tile->IsContentType(static_cast<ContentType>(12)));
    EXPECT_EQ(tile->GetRpdPartialState(), Tile::kRpdNotPartial);
    EXPECT_TRUE(tile->IsWWbasemap());
    // The product text is the product info id in decimal: 4294967295 is 0xFFFFFFFF, the id that
    // manifest tiles carry.
    EXPECT_EQ(tile->GetProductPriorityKey().GetProductText(), UNI::String("4294967295"));
    // Chart type 4 has no product text.
    EXPECT_TRUE(
        FromManifest(Manifest("A0.DAZ", 0))->GetProductPriorityKey().GetProductText().empty());
}

TEST(TileFromManifest, SettledStatesAndTileBasedFlag) {
    // The extension settles the state for .G1 and .SRPD, whereas a .DAZ tile of chart type 4
    // starts as unknown.
    EXPECT_EQ(FromManifest(Manifest("A0.G1", 0))->GetRpdPartialState(), Tile::kRpdNotPartial);
    EXPECT_EQ(FromManifest(Manifest("A0.SRPD", 0))->GetRpdPartialState(), Tile::kRpdNotPartial);
    // Bit 37 gives type 14, and such a tile does not count as tile-based despite coming from a
    // manifest.
    EXPECT_FALSE(FromManifest(Manifest("A0.DAZ", Bit(37)))->IsTileBasedMap());
}

TEST(TileFromManifest, QuadKeyStrings) {
    // The quad key is what stands between the first letter and the extension, so this name leaves
    // it empty. A tile from a map record has none either.
    EXPECT_EQ(FromManifest(Manifest("A.DAZ", 0))->GetQuadKeyString(), UNI::String());
    EXPECT_EQ(FromRecord(MapRecord(1, 0))->GetQuadKeyString(), UNI::String());
}

TEST(TileFromManifest, BuiltInFolders) {
    EXPECT_TRUE(FromManifest(Manifest("A0.DAZ", 0), "/maps/Charts")->IsBuiltIn());
    EXPECT_TRUE(FromManifest(Manifest("A0.DAZ", 0), "/mnt/maps/Charts")->IsBuiltIn());
    // The folder name must match as a whole; /mapsX merely begins like /maps.
    EXPECT_FALSE(FromManifest(Manifest("A0.DAZ", 0), "/mapsX/Charts")->IsBuiltIn());
}

TEST(TileFromStoredRow, TakesTheStoredBitsAndItsOwnBuiltInBits) {
    StorageTileInfo row;
    row.filePath = "/a/B";
    row.mapId = 0x33;
    row.resolutions = {24, 22};
    row.demResolution = 4;
    row.productLine = 1;
    row.vintageYear = 1990;
    row.vintageBytes = {3, 4};
    row.boundingBox = BoundingBox(-10, -20, 10, 20);
    row.mapSeries = 1;
    row.copyrightIds = {5};
    row.productInfoId = 9;
    // The row says local built-in, while the constructor is told remote and not local. The
    // arguments win over the stored built-in bit, and the routable bit is kept.
    row.flagBits = 1U << Tile::kLocalBuiltIn | 1U << Tile::kRoutable;
    row.contentTypeBits = 0x40;
    row.marBits = 0x5;
    const auto tile = std::make_shared<Tile>(row, nullptr, true, false);
    EXPECT_EQ(tile->GetMapId(), 0x33u);
    EXPECT_EQ(tile->GetFlagBits(), 1U << Tile::kRemoteBuiltIn | 1U << Tile::kRoutable);
    EXPECT_EQ(tile->GetContentTypeBits(), 0x40u);
    EXPECT_EQ(tile->GetExtendedResolution(), 28);
    EXPECT_EQ(tile->GetTimestamp(), 86400u);
    EXPECT_EQ(tile->GetMarBits(), 0x5u);
    EXPECT_EQ(tile->GetCopyrightIds(), (std::set<int32_t>{5}));
    EXPECT_EQ(tile->GetFileInfo().GetMdbFileInfo().map_id, 0x33u);
    // The fourth constructor argument of BoundingBox is north, whereas the box of a map record
    // starts with north.
    EXPECT_EQ(tile->GetBoundingBox().north, 20);
    EXPECT_EQ(tile->GetProductPriorityKey().GetProductText(), UNI::String("9"));
    EXPECT_EQ(tile->GetProductPriorityKey().GetVintageStep(), 3);
}

TEST(TileFilters, SubsetAndMatch) {
    const auto none = FromManifest(Manifest("A0.DAZ", 0));
    // A tile without content types is a subset of nothing, not even of the full filter, although a
    // plain bit test would say yes.
    EXPECT_FALSE(none->IsSubsetOf(Filter(0xFFFFFFFFU)));
    EXPECT_FALSE(none->MatchesFilter(Filter(0xFFFFFFFFU)));
    const auto two = FromManifest(Manifest("A0.DAZ", Bit(12) | Bit(13)));  // types 2 and 5
    // Types 2 and 5 make 0x24. IsSubsetOf needs both bits in the filter, while MatchesFilter is
    // content with one.
    EXPECT_TRUE(two->IsSubsetOf(Filter(0x24)));
    EXPECT_FALSE(two->IsSubsetOf(Filter(0x4)));
    EXPECT_TRUE(two->MatchesFilter(Filter(0x4)));
    EXPECT_FALSE(two->MatchesFilter(Filter(0x8)));
    EXPECT_EQ(two->GetContentTypes(),
              (std::vector<ContentType>{static_cast<ContentType>(2), static_cast<ContentType>(5)}));
    EXPECT_TRUE(two->IsContentType(static_cast<ContentType>(2 + 32)));  // modulo 32
}

TEST(TileMapInfo, FillsTheRecord) {
    TileInfo record = MapRecord(1, 3);
    record.resolution_count = 2;
    record.resolutions = {22, 20};
    record.map_info_byte = 0x5A;
    record.family_id = 77;
    record.map_flags = 1U << 30 | 1U << 14 | 1U << 1;
    record.elevation = 7 | 1U << 24 | 1U << 27;
    record.find_menu_bits = 0x42;  // tide points, marine services
    const auto tile =
        std::make_shared<Tile>(record, nullptr, false, false, std::set<int32_t>{}, 0x12345);
    MDB_map_info_type info;
    // The array is prefilled so that the zero expected in entry 2 proves that GetMapInfo clears
    // entries past the count.
    info.resolutions.fill(0xEE);
    tile->GetMapInfo(info);
    EXPECT_EQ(info.resolution_count, 2);
    EXPECT_EQ(info.resolutions[0], 22);
    EXPECT_EQ(info.resolutions[2], 0);
    EXPECT_EQ(info.map_info_byte, 0x5A);
    EXPECT_EQ(info.map_id, 0x10u);
    // Bits 24 and 25 are not in the record's map_flags; the tile adds them from what else it
    // knows.
    EXPECT_EQ(info.map_flags, 1U << 30 | 1U << 14 | 1U << 1 | 1U << 24 | 1U << 25);
    EXPECT_EQ(info.bbox.north, 100);
    EXPECT_EQ(info.bbox.west, -200);
    EXPECT_EQ(info.family_id, 77);
    EXPECT_EQ(info.elevation, 7 | 1U << 24 | 1U << 27);
    EXPECT_EQ(info.product_line, 3);
    EXPECT_EQ(info.vintage_year, 2020);
    // The low 16 bits are kept, so 0x12345 comes out as 0x2345.
    EXPECT_EQ(info.product_info_id, 0x2345);
    tile->GetMapInfo(info, false);
    // The record still held 77 from the first call, so the 0 shows that the family is overwritten
    // and not just left alone.
    EXPECT_EQ(info.family_id, 0);
}

TEST(TileMapInfo, MoreThanNineResolutionsKeepToTheRecord) {
    StorageTileInfo row;
    row.resolutions = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const auto tile = std::make_shared<Tile>(row, nullptr, false, false);
    MDB_map_info_type info;
    tile->GetMapInfo(info, false);
    // The list is cut at its end: 11 entries become 9, and the first nine keep their places.
    EXPECT_EQ(info.resolution_count, 9);
    EXPECT_EQ(info.resolutions[8], 9);
}

TEST(TileMapProperties, ByPosition) {
    TileInfo record = MapRecord(23, 5);
    record.vintage_year = 2016;
    record.find_menu_bits = 0x01;
    record.content_bytes[static_cast<size_t>(Velmarsh::Mdb::MdbContentByteIndex(8))] = 1;
    // The true argument is the local built-in mark, which position 14 below depends on.
    const auto tile = std::make_shared<Tile>(record, nullptr, false, true, std::set<int32_t>{}, 0);
    const Tm::Internal::MapProperties properties = tile->GetMapProperties();
    EXPECT_TRUE(properties.Get(0));    // content 8
    EXPECT_TRUE(properties.Get(14));   // local built-in, line <= 34, not tiled
    EXPECT_TRUE(properties.Get(15));   // series 23
    EXPECT_TRUE(properties.Get(17));   // line 5 before 2017
    EXPECT_TRUE(properties.Get(20));   // marine points
    EXPECT_FALSE(properties.Get(18));  // tide points
    EXPECT_FALSE(properties.Get(2));
}

TEST(TileFamilies, ReadFromTheProductDescriptionOnceAndReplacedBySet) {
    // Hands out family 41 for whatever path it is given and counts the calls, so that a cached
    // answer shows as a count that stays at 1.
    class CountingReader : public Velmarsh::Mdb::DataReader::IRpdFileReader {
    public:
        std::shared_ptr<Velmarsh::Mdb::DataReader::RpdData> Read(const UNI::String& path) override {
            ++reads;
            lastPath = path.cString();
            auto data = std::make_shared<Velmarsh::Mdb::DataReader::RpdData>();
            data->family.familyId = 41;
            return data;
        }
        int reads = 0;
        std::string lastPath;
    };
    auto reader = std::make_shared<CountingReader>();
    // The reader goes in before the tile is made, so that the first read reaches it whenever it
    // happens.
    Velmarsh::Mdb::DataReader::RpdFactory_SetFileReaderForTests(reader);
    const auto tile = FromManifest(Manifest("D0.SRPD", 0));
    EXPECT_EQ(tile->GetFamilies(), (std::unordered_set<uint16_t>{41}));
    EXPECT_EQ(tile->GetFamilies(), (std::unordered_set<uint16_t>{41}));
    EXPECT_EQ(reader->reads, 1);
    EXPECT_EQ(reader->lastPath, "/data/ngsr/D0.SRPD");
    // The first member of an entry is the family id. The new set replaces 41 and is not merged
    // with it.
    tile->SetFamilies({{5, 0, 0, 0}, {6, 1, 0, 0}});
    EXPECT_EQ(tile->GetFamilies(), (std::unordered_set<uint16_t>{5, 6}));
    Velmarsh::Mdb::DataReader::RpdFactory_SetFileReaderForTests(nullptr);
    // Without a reader a description's families are empty, and stay so.
    const auto unread = FromManifest(Manifest("D1.SRPD", 0));
    EXPECT_TRUE(unread->GetFamilies().empty());
    EXPECT_EQ(Velmarsh::Mdb::DataReader::RpdFactory::GetFileData("/x.SRPD"), nullptr);
}

// A manifest tile of box 0..1000 in both directions with the given partial
// state and descriptions.
std::shared_ptr<Tile> PartialTile(uint32_t state, Tm::PartialTileRpds rpds) {
    TileTestAccess::Fields fields;
    fields.mapId = 1;
    fields.box = BoundingBox(0, 0, 1000, 1000);
    auto tile = TileTestAccess::MakeTileForTests(fields);
    // Without this mark the partial state set next would not make IsRPDPartial true.
    TileTestAccess::SetTileBased(*tile, true);
    // The tile holds the descriptions weakly, so the caller has to keep them alive for as long as
    // they should count.
    TileTestAccess::SetRpdPartial(*tile, state, std::move(rpds));
    return tile;
}

TEST(TileRpd, ExcludedByItsPartialDescriptions) {
    auto covering = std::make_shared<Velmarsh::Mdb::DataReader::RpdData>();
    Velmarsh::Mdb::DataReader::RpdBound bound;
    // The square from 0 to 500 covers a quarter of the tile's box, which leaves room for a point
    // inside the box but uncovered.
    bound.polygon = Polygon(Points{Point{0, 0}, Point{0, 500}, Point{500, 500}, Point{500, 0}});
    covering->bounds.push_back(bound);
    auto empty = std::make_shared<Velmarsh::Mdb::DataReader::RpdData>();
    // One covering description is enough to keep a point; the second has no bounds and covers
    // nothing.
    const auto tile = PartialTile(Tile::kRpdPartial, {covering, empty});
    EXPECT_TRUE(tile->IsRPDPartial());
    EXPECT_FALSE(tile->IsExcludedByRpd(Point{200, 200}));    // covered
    EXPECT_TRUE(tile->IsExcludedByRpd(Point{800, 800}));     // in the box, uncovered
    EXPECT_FALSE(tile->IsExcludedByRpd(Point{2000, 2000}));  // outside the box

    // Every description gone: the whole box is excluded.
    covering.reset();
    // The tile's weak pointer no longer leads to the polygon, so the point that was covered before
    // is now excluded.
    EXPECT_TRUE(tile->IsExcludedByRpd(Point{200, 200}));
    EXPECT_FALSE(tile->IsExcludedByRpd(Point{-5, 200}));

    // In this state nothing is excluded, even though no description covers the point.
    EXPECT_FALSE(PartialTile(Tile::kRpdNotPartial, {})->IsExcludedByRpd(Point{200, 200}));
}

TEST(TileRpd, UnsettledStateIsPartialOnlyWhileABuildRuns) {
    const auto manager = std::make_shared<Tm::Internal::TileManager>();
    // The tile learns from the installed manager whether a build runs, so the manager must be set
    // before SetBuilding can have an effect.
    Tm::Internal::TileManager_Set(manager);
    const auto tile = PartialTile(Tile::kRpdPartialUnknown, {});
    EXPECT_FALSE(tile->IsRPDPartial());
    manager->SetBuilding(true);
    EXPECT_TRUE(tile->IsRPDPartial());
    manager->SetBuilding(false);
    Tm::Internal::TileManager_Set(nullptr);
    // With no manager installed the unsettled state reads as not partial.
    EXPECT_FALSE(tile->IsRPDPartial());
    // A tile that is not tile-based is never partial.
    const auto map = FromRecord(MapRecord(1, 0));
    EXPECT_FALSE(map->IsRPDPartial());
}

TEST(TileRpd, PartialListIsACopyThatOutlivesChanges) {
    auto rpd = std::make_shared<Velmarsh::Mdb::DataReader::RpdData>();
    const auto tile = PartialTile(Tile::kRpdPartial, {rpd});
    // The list is copied but its entries are weak, so rpd has to stay held for the lock below to
    // succeed.
    const Tm::PartialTileRpds copy = tile->GetPartialTileRpds();
    std::thread writer([&] { TileTestAccess::SetRpdPartial(*tile, Tile::kRpdPartial, {}); });
    writer.join();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0].lock(), rpd);
    EXPECT_TRUE(tile->GetPartialTileRpds().empty());
}

TEST(TileUnloading, OnlyAMapWhoseImagesAreAllGone) {
    Image::Record imageRecord;
    auto image = std::make_shared<Image>(imageRecord, false);
    TileInfo record = MapRecord(1, 0);
    const auto inImage =
        std::make_shared<Tile>(record, image, false, false, std::set<int32_t>{}, 0);
    EXPECT_FALSE(inImage->DoesTileNeedUnloading());
    // The tile does not keep its image alive, so this reset destroys it and leaves the tile with
    // no living image.
    image.reset();
    EXPECT_TRUE(inImage->DoesTileNeedUnloading());
    // Also outside any image: kept.
    EXPECT_FALSE(FromRecord(record)->DoesTileNeedUnloading());
    EXPECT_FALSE(FromManifest(Manifest("A0.DAZ", 0))->DoesTileNeedUnloading());
}

TEST(TileManagerMarNodeBits, AMaximumNotAUnion) {
    Tm::Internal::TileManager manager;
    // The values tell the rules apart: a union would give 7, the last value is 4, and the maximum
    // is 5.
    for (uint32_t bits : {0x5U, 0x3U, 0x4U}) {
        StorageTileInfo row;
        row.marBits = bits;
        manager.AggregateMarNodeBits(Tile(row, nullptr, false, false));
    }
    EXPECT_EQ(manager.GetMarNodeBits(), 0x5u);
    manager.SetBuilding(true);
    // During a build the getter answers 0, but the maximum is kept and comes back once the build
    // ends.
    EXPECT_EQ(manager.GetMarNodeBits(), 0u);
    manager.SetBuilding(false);
    EXPECT_EQ(manager.GetMarNodeBits(), 0x5u);
}

}  // namespace
