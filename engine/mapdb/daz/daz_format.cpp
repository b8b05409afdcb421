#include "engine/mapdb/daz/daz_format.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/utl/utl_le_bytes.h"

namespace Velmarsh::Daz::Internal {

namespace {

// Start of image, application segment 0 of length 16, "JFIF".
constexpr uint8_t kJpegLead[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46};
// The PNG signature and the length 13 of the header chunk.
constexpr uint8_t kPngLead[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A,
                                0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D};

constexpr uint8_t kRecordLength = 34;
constexpr uint32_t kMaxPictureSide = 0x7FFFFFFFu;

}  // namespace

void PutU32(uint8_t* bytes, uint32_t value) noexcept {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

bool IsSupportedVersion(const uint8_t* bytes, size_t count) noexcept {
    if (count < 8) return false;
    return std::memcmp(bytes, VERSION_STRING, 8) == 0 ||
           std::memcmp(bytes, OLDEST_SUPPORTED_VERSION, 8) == 0;
}

LeadingRecord ParseLeadingRecord(const uint8_t* bytes, size_t count, uint32_t& date) noexcept {
    if (count == 0) return LeadingRecord::Invalid;
    if (bytes[0] != kRecordLength) return LeadingRecord::Absent;
    if (count < kLeadingRecordBytes || bytes[1] != 0) return LeadingRecord::Invalid;
    for (int i = 2; i < 22; ++i) {
        if (bytes[i] != 0xFF) return LeadingRecord::Invalid;
    }
    date = UTL_get_le32(bytes + 30);
    return LeadingRecord::Present;
}

void WriteLeadingRecord(uint8_t* out, uint32_t tableBytes, uint32_t date) noexcept {
    out[0] = kRecordLength;
    out[1] = 0;
    std::memset(out + 2, 0xFF, 20);
    PutU32(out + 22, 0);
    PutU32(out + 26, tableBytes + kHeaderBytes);
    PutU32(out + 30, date);
}

uint32_t TileCount(uint32_t length, uint32_t edge) noexcept {
    if (edge == 0) return 0;
    return static_cast<uint32_t>((uint64_t{length} + edge - 1) / edge);
}

bool ParseHeader(const uint8_t* bytes, DazHeader& header) noexcept {
    if (!IsSupportedVersion(bytes, kHeaderBytes)) return false;
    DazHeader h;
    std::memcpy(h.version, bytes, 8);
    h.tileEdge = UTL_get_le32(bytes + 8);
    h.bytesPerPixel = UTL_get_le32(bytes + 12);
    h.contentWord = UTL_get_le32(bytes + 16);
    h.width = UTL_get_le32(bytes + 20);
    h.height = UTL_get_le32(bytes + 24);
    h.columns = UTL_get_le32(bytes + 28);
    h.rows = UTL_get_le32(bytes + 32);
    h.headerLength = UTL_get_le32(bytes + 36);
    h.blockOffset = UTL_get_le32(bytes + 40);
    h.blockLength = UTL_get_le32(bytes + 44);
    if (h.tileEdge == 0 || h.tileEdge > kMaxTileEdgePx) return false;
    if (h.width == 0 || h.height == 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
        return false;
    if (h.columns != TileCount(h.width, h.tileEdge) || h.rows != TileCount(h.height, h.tileEdge))
        return false;
    header = h;
    return true;
}

void WriteHeader(uint8_t* out, const DazHeader& header) noexcept {
    std::memcpy(out, header.version, 8);
    PutU32(out + 8, header.tileEdge);
    PutU32(out + 12, header.bytesPerPixel);
    PutU32(out + 16, header.contentWord);
    PutU32(out + 20, header.width);
    PutU32(out + 24, header.height);
    PutU32(out + 28, header.columns);
    PutU32(out + 32, header.rows);
    PutU32(out + 36, header.headerLength);
    PutU32(out + 40, header.blockOffset);
    PutU32(out + 44, header.blockLength);
    PutU32(out + 48, 0);
}

DazTileInfo ReadTileEntry(const uint8_t* bytes) noexcept {
    DazTileInfo entry;
    entry.x = static_cast<int32_t>(UTL_get_le32(bytes));
    entry.y = static_cast<int32_t>(UTL_get_le32(bytes + 4));
    entry.width = static_cast<int32_t>(UTL_get_le32(bytes + 8));
    entry.height = static_cast<int32_t>(UTL_get_le32(bytes + 12));
    entry.offset = UTL_get_le32(bytes + 16);
    entry.length = UTL_get_le32(bytes + 20);
    return entry;
}

void WriteTileEntry(uint8_t* out, const DazTileInfo& entry) noexcept {
    PutU32(out, static_cast<uint32_t>(entry.x));
    PutU32(out + 4, static_cast<uint32_t>(entry.y));
    PutU32(out + 8, static_cast<uint32_t>(entry.width));
    PutU32(out + 12, static_cast<uint32_t>(entry.height));
    PutU32(out + 16, entry.offset);
    PutU32(out + 20, entry.length);
}

DazTileInfo GridTileEntry(uint32_t column, uint32_t row, uint32_t edge, uint32_t width,
                          uint32_t height) noexcept {
    // 64-bit so that a last tile near 2^31 pixels does not wrap.
    const uint64_t x = uint64_t{column} * edge;
    const uint64_t y = uint64_t{row} * edge;
    DazTileInfo entry;
    entry.x = static_cast<int32_t>(x);
    entry.y = static_cast<int32_t>(y);
    entry.width = static_cast<int32_t>(std::min<uint64_t>(width, x + edge) - x);
    entry.height = static_cast<int32_t>(std::min<uint64_t>(height, y + edge) - y);
    return entry;
}

DazKeyDescriptor ReadKeyDescriptor(const uint8_t* bytes) noexcept {
    return DazKeyDescriptor{UTL_get_le32(bytes), UTL_get_le32(bytes + 4), UTL_get_le32(bytes + 8),
                            UTL_get_le32(bytes + 12)};
}

void WriteKeyDescriptor(uint8_t* out, const DazKeyDescriptor& descriptor) noexcept {
    PutU32(out, descriptor.word);
    PutU32(out + 4, descriptor.size);
    PutU32(out + 8, descriptor.offset);
    PutU32(out + 12, descriptor.count);
}

uint32_t SharedHeaderLength(uint8_t codec) noexcept {
    switch (codec) {
        case kCodecJpeg:
            return sizeof kJpegLead;
        case kCodecPng:
            return sizeof kPngLead;
        default:
            return 0;
    }
}

std::vector<uint8_t> ImpliedImageHeaderBlock(uint8_t codec, uint32_t length) {
    std::vector<uint8_t> block(length, 0);
    const uint8_t* lead = codec == kCodecJpeg ? kJpegLead : codec == kCodecPng ? kPngLead : nullptr;
    if (lead) std::copy_n(lead, std::min(length, SharedHeaderLength(codec)), block.begin());
    return block;
}

}  // namespace Velmarsh::Daz::Internal
