/*
 * Reads and writes the table of known tiles as one small binary file, with the same field order on
 * both sides. Loading checks the guard, the exact length and the tile states on a local copy and
 * hands the result over only when everything fits. Saving builds the bytes in memory and writes
 * them in one call.
 */
#include "engine/autorouting/grid/persistent_cache.h"

#include <cstring>
#include <string>

#include "engine/autorouting/grid/ar_file_bytes.h"

namespace Orvane {

namespace {

constexpr size_t kHeaderBytes = 20;
constexpr size_t kRecordBytes = 14;
constexpr size_t kGuardBytes = 4;
// Far more tiles than a routing window ever keeps.
constexpr size_t kMaxTableBytes = kHeaderBytes + kRecordBytes * (1u << 22);
constexpr uint32_t kLargestTileState = 2;

}  // namespace

bool PersistentCache::LoadLookupTable(const UNI::String& path, LookupTable& table) {
    std::vector<uint8_t> bytes;
    const std::string file = path.toUtf8();
    if (!ARFileBytes::ReadFile(file.c_str(), kMaxTableBytes, bytes)) {
        return false;
    }
    ARFileBytes::Reader in(bytes.data(), bytes.size());
    char guard[kGuardBytes] = {};
    if (!in.Bytes(guard, kGuardBytes) || std::memcmp(guard, kLTGuardStr, kGuardBytes) != 0) {
        return false;
    }
    LookupTable read;
    int32_t count = 0;
    // The order of the tests matters: a negative count is refused before the cast to size_t. Two
    // records must leave exactly 28 bytes, so cut and trailing data both fail, and the reserve
    // below is bounded by the file's real size.
    if (!in.F32(read.draught) || !in.F32(read.verticalClearance) || !in.F32(read.beam) ||
        !in.I32(count) || count < 0 || static_cast<size_t>(count) * kRecordBytes != in.Left()) {
        return false;
    }
    read.tiles.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        LookupTableTile tile;
        uint8_t grid = 0;
        uint8_t pov = 0;
        if (!in.I32(tile.row) || !in.I32(tile.column) || !in.U32(tile.state) || !in.U8(grid) ||
            !in.U8(pov) || tile.state > kLargestTileState) {
            return false;
        }
        // Any nonzero byte counts as set; saving writes 1 for it.
        tile.gridFileValid = grid != 0;
        tile.povFileValid = pov != 0;
        read.tiles.push_back(tile);
    }
    table.draught = read.draught;
    table.verticalClearance = read.verticalClearance;
    table.beam = read.beam;
    // Records are added behind those already in the table, so a caller that wants only the file's
    // content passes an empty one.
    table.tiles.insert(table.tiles.end(), read.tiles.begin(), read.tiles.end());
    return true;
}

bool PersistentCache::SaveLookupTable(const UNI::String& path, const LookupTable& table) {
    ARFileBytes::Writer out;
    out.Bytes(kLTGuardStr, kGuardBytes);
    out.F32(table.draught);
    out.F32(table.verticalClearance);
    out.F32(table.beam);
    out.I32(static_cast<int32_t>(table.tiles.size()));
    for (const LookupTableTile& tile : table.tiles) {
        out.I32(tile.row);
        out.I32(tile.column);
        out.U32(tile.state);
        out.U8(tile.gridFileValid ? 1 : 0);
        out.U8(tile.povFileValid ? 1 : 0);
    }
    const std::string file = path.toUtf8();
    return ARFileBytes::WriteFile(file.c_str(), out.Data());
}

}  // namespace Orvane
