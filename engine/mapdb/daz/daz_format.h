#pragma once
// The bytes of a DAZ tiled-image file. One large picture is cut into square
// tiles, each compressed on its own (JPEG, PNG or WebP), so that a reader
// decodes only the tiles a view needs. All numbers are little-endian.
//
//   0                 leading record (34 bytes; absent in the oldest files)
//   B                 header (52 bytes); B is 34, or 0 without the record
//   B + 52            tile table, 24 bytes a tile, row by row
//   B + 52 + 24 T     u32 L, then L bytes of tile data
//   ...               metadata section, from the first added key on
//
// Offsets in the header and the tile table are relative to B.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmarsh::Daz {

// Identifiers below 1000 name a range of the file (two u32 values: absolute
// offset and length); identifiers from 1000 on carry data.
using DazKeyID = uint16_t;

inline constexpr DazKeyID kKeyHeaderRange = 0;
inline constexpr DazKeyID kFirstDataKey = 1000;
inline constexpr DazKeyID kKeyExtent = 2000;     // i32 west, north, east, south
inline constexpr DazKeyID kKeyMapId = 2001;      // opaque
inline constexpr DazKeyID kKeyTileSizes = 2002;  // i32 column width, then each row's height
inline constexpr DazKeyID kKeyProducts = 3000;   // opaque records of one size
inline constexpr DazKeyID kKeyDigest = 3001;     // opaque digest record

// What the file says about its content beside the pixels.
struct ContentInfo {
    uint32_t date = 19700101;   // decimal yyyymmdd
    uint16_t contentValue = 0;  // carried unchanged from writer to reader
    uint8_t codec = 0;          // 0 JPEG, 1 PNG, 2 WebP
    int32_t quality = 35;       // 0..100
};

namespace Internal {

inline constexpr char VERSION_STRING[] = "DAZ123a0";
inline constexpr char OLDEST_SUPPORTED_VERSION[] = "DAZ100a0";
inline constexpr char METADATA_VERSION_STRING[] = "0100";

inline constexpr uint32_t kLeadingRecordBytes = 34;
inline constexpr uint32_t kHeaderBytes = 52;
inline constexpr uint32_t kTileEntryBytes = 24;
inline constexpr uint32_t kKeyDescriptorBytes = 16;
// "0100" and the key count.
inline constexpr uint32_t kMetadataPreambleBytes = 8;
inline constexpr uint32_t kNoContentDate = 19700101;
// Far above any edge the system writes (256) and below the codecs' own
// limits; a larger edge is a damaged header, not a picture.
inline constexpr uint32_t kMaxTileEdgePx = 4096;

enum Codec : uint8_t {
    kCodecJpeg = 0,
    kCodecPng = 1,
    kCodecWebP = 2,
};

// One entry of the tile table.
struct DazTileInfo {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t offset = 0;  // relative to B
    uint32_t length = 0;  // 0: the tile has no data

    bool operator==(const DazTileInfo&) const = default;
};

// One key of the metadata section.
struct DazKeyDescriptor {
    uint32_t word = 0;    // bits 0-15 identifier, 24-31 signature position
    uint32_t size = 0;    // bytes of one value
    uint32_t offset = 0;  // of the first value, from the section's start
    uint32_t count = 0;

    DazKeyID id() const noexcept { return static_cast<DazKeyID>(word & 0xFFFFu); }
    int position() const noexcept { return static_cast<int>(word >> 24); }
};

// The 52-byte header as stored.
struct DazHeader {
    char version[8] = {};
    uint32_t tileEdge = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t contentWord = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t columns = 0;
    uint32_t rows = 0;
    uint32_t headerLength = kHeaderBytes;
    uint32_t blockOffset = 0;
    uint32_t blockLength = 0;

    int32_t quality() const noexcept { return static_cast<int32_t>(contentWord & 0xFFu); }
    uint16_t contentValue() const noexcept {
        return static_cast<uint16_t>((contentWord >> 8) & 0xFFFFu);
    }
    uint8_t codec() const noexcept { return static_cast<uint8_t>(contentWord >> 24); }
};

void PutU32(uint8_t* bytes, uint32_t value) noexcept;

// True when the 8 bytes are one of the two versions read by this system.
bool IsSupportedVersion(const uint8_t* bytes, size_t count) noexcept;

enum class LeadingRecord { Absent, Present, Invalid };
// Classifies the first bytes of a file; with a record, date is its content
// date. A file whose first byte is not 0x22 has no record; one that starts
// with 0x22 needs all 34 bytes and the fixed 0, 0xFF... pattern.
LeadingRecord ParseLeadingRecord(const uint8_t* bytes, size_t count, uint32_t& date) noexcept;
// tableBytes: 24 x T.
void WriteLeadingRecord(uint8_t* out, uint32_t tableBytes, uint32_t date) noexcept;

// Reads the header and checks that it describes a grid this system can hold:
// a supported version, a tile edge of 1 to kMaxTileEdgePx, a width and height
// of 1 to 2^31 - 1, and column and row counts that match them. False for
// anything else, so no later step divides by a zero edge or sizes an
// allocation by an unchecked count.
bool ParseHeader(const uint8_t* bytes, DazHeader& header) noexcept;
void WriteHeader(uint8_t* out, const DazHeader& header) noexcept;

// Tiles needed to cover length pixels with tiles of edge pixels.
uint32_t TileCount(uint32_t length, uint32_t edge) noexcept;

DazTileInfo ReadTileEntry(const uint8_t* bytes) noexcept;
void WriteTileEntry(uint8_t* out, const DazTileInfo& entry) noexcept;
// The rectangle every entry of a sound table has: (c E, r E) with the full
// edge, or what remains of the picture in the last column and row.
DazTileInfo GridTileEntry(uint32_t column, uint32_t row, uint32_t edge, uint32_t width,
                          uint32_t height) noexcept;

DazKeyDescriptor ReadKeyDescriptor(const uint8_t* bytes) noexcept;
void WriteKeyDescriptor(uint8_t* out, const DazKeyDescriptor& descriptor) noexcept;

// The leading bytes that tiles of the codec share when the file strips them:
// 10 for JPEG, 12 for PNG, 0 otherwise.
uint32_t SharedHeaderLength(uint8_t codec) noexcept;
// The image-header block a file implies when it stores none: the codec's
// standard leading bytes, zero bytes beyond them or for other codecs.
std::vector<uint8_t> ImpliedImageHeaderBlock(uint8_t codec, uint32_t length);

}  // namespace Internal
}  // namespace Velmarsh::Daz
