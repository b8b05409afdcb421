#pragma once
// The records of the product-list database's rows as read back: one
// map_tiles row as StorageTileInfo, one map_products row as
// StorageImageInfo, and the coding of their blob columns. The blobs are
// written by this engine but read from a file that anything may have
// changed: a blob whose length is not what its count says makes the row
// inconsistent, and nothing is read past a blob's end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/uni/uni_string.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace Velmarsh::TileManager::Internal::ProductList {

// The map file's sub-file index: key to the low 16 bits of its value.
using SubfileIndex = std::unordered_map<uint32_t, uint16_t>;

struct StorageTileInfo {
    StorageTileInfo() { subfileIndex.max_load_factor(1.0F); }

    // Not stored: the caller sets the map file's path before a tile is
    // built from the record.
    UNI::String filePath;
    uint32_t mapId = 0;
    SubfileIndex subfileIndex;         // count_fdr_idx, fdr_idx
    std::vector<uint8_t> resolutions;  // count_layers, resolution
    uint32_t demResolution = 0;        // 0: none
    uint16_t productLine = 0;
    uint16_t vintageYear = 0;               // product_vintage bits 16-31
    std::array<uint8_t, 2> vintageBytes{};  // bits 8-15, then bits 0-7
    // south, west, north, east from the four bounding_box columns.
    Razurarez::Semicircles::BoundingBox boundingBox;
    uint16_t mapSeries = 0;
    std::set<int32_t> copyrightIds;  // count_copyrights, copyrights_uids
    uint32_t productInfoId = 0;
    uint32_t flagBits = 0;
    uint32_t contentTypeBits = 0;
    uint32_t marBits = 0;  // routing-graph node bits
};

struct StorageImageInfo {
    uint16_t diskNumber = 0;  // not stored: set by the caller
    uint16_t mpsIdx = 0;
    int64_t imageKey = 0;
    std::string partNumber;
    std::set<std::string> replacedPartNumbers;
};

// The blob columns, in the processor's byte order as the database has
// always held them. A reader answers false, the record untouched, when
// the blob's length is not exactly what the count says; a count of 0
// ignores the blob.
namespace StoredRow {

// 8 bytes an entry: the key, then the value widened to 32 bits; a key
// met twice keeps its first value.
bool ReadSubfileIndex(uint32_t count, const uint8_t* blob, size_t length, SubfileIndex& index);
std::vector<uint8_t> WriteSubfileIndex(const SubfileIndex& index);
// One byte a resolution, appended in order.
bool ReadResolutions(uint32_t count, const uint8_t* blob, size_t length,
                     std::vector<uint8_t>& resolutions);
// 4 bytes an id, ascending.
bool ReadCopyrightIds(uint32_t count, const uint8_t* blob, size_t length, std::set<int32_t>& ids);
std::vector<uint8_t> WriteCopyrightIds(const std::set<int32_t>& ids);

uint32_t PackVintage(uint16_t year, uint8_t first, uint8_t second);
void UnpackVintage(uint32_t packed, uint16_t& year, std::array<uint8_t, 2>& bytes);

// Texts each followed by a zero byte. A last text without its zero byte
// ends at the blob's end.
std::set<std::string> ReadPartNumbers(const uint8_t* blob, size_t length);
std::vector<uint8_t> WritePartNumbers(const std::set<std::string>& parts);
// The text up to its zero byte, or to the blob's end.
std::string ReadText(const uint8_t* blob, size_t length);

}  // namespace StoredRow

}  // namespace Velmarsh::TileManager::Internal::ProductList
