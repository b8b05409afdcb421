/*
 * Keeps an index file that links each tile, per resolution, to a 16-byte name and a rectangle, and
 * answers lookups from it. The file is a 28-byte header followed by tables of 32-byte entries, one
 * table per resolution, found through the header's offsets. Creating and resizing work on a path
 * and replace the whole file; reading and updating single entries go through a manager that must
 * be opened first. Lookups use the manager held in the context and can narrow the rectangle to a
 * sub-tile.
 */
#include "engine/tiles/terrain/dam_texture_link.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_dataset_mgr.h"
#include "engine/tiles/terrain/dam_le.h"
#include "engine/tiles/terrain/dam_refine.h"
#include "host/store/host_atomic_file.h"

namespace {

// Entries beyond this many per resolution would make offsets leave int32.
constexpr int64_t kMaxEntries = (int64_t{0x7FFFFFFF} - kDamTxlHeaderBytes) /
                                (int64_t{kDamTxlEntryBytes} * kDamTxlMaxResolutions);
// Creating and resizing hold the whole file in memory, and this bounds it. 64 MiB has room for
// 2097151 entries over all resolutions.
constexpr int64_t kMaxFileBytes = int64_t{64} << 20;

// Writes the low byte first whatever the machine's own order. The unsigned copy makes the shifts
// well defined for negative values.
void PutI32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
    p[2] = static_cast<uint8_t>(u >> 16);
    p[3] = static_cast<uint8_t>(u >> 24);
}

void HeaderBytes(int32_t resolutions, int32_t entries, const int32_t* offsets, uint8_t out[28]) {
    PutI32(out, resolutions);
    PutI32(out + 4, entries);
    for (int r = 0; r < kDamTxlMaxResolutions; ++r) PutI32(out + 8 + 4 * r, offsets[r]);
}

// r counts from 0 here. With 100 entries per resolution the tables start at 28, 3228, 6428 and so
// on.
int32_t OffsetOf(int32_t r, int32_t entries) {
    return static_cast<int32_t>(int64_t{r} * entries * kDamTxlEntryBytes + kDamTxlHeaderBytes);
}

// Writes bytes to path as an ordinary data file, replaced whole, so a reader
// sees the old file or the new one, never a part.
bool WriteAtomically(const char* path, const std::vector<uint8_t>& bytes) {
    return host::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644);
}

// mgr is changed only once both counts are within range. The offsets are taken as stored, without
// a check.
bool ParseHeader(const uint8_t b[28], DamTxlMgr* mgr) {
    const int32_t r = dam_le::I32(b);
    const int32_t e = dam_le::I32(b + 4);
    if (r < 0 || r > kDamTxlMaxResolutions || e < 0 || e > kMaxEntries) return false;
    mgr->resolutionCount = r;
    mgr->entriesPerResolution = e;
    for (int i = 0; i < kDamTxlMaxResolutions; ++i) mgr->offsets[i] = dam_le::I32(b + 8 + 4 * i);
    return true;
}

// The file position of an entry; -1 when the resolution or tile is outside
// the header's counts.
int64_t EntryPosition(const DamTxlMgr* mgr, int32_t resolution, int32_t tile) {
    // Resolutions count from 1 and tiles from 0. With 100 entries, resolution 2 and tile 3 lie at
    // 3228 + 96 = 3324.
    if (mgr->file == nullptr || resolution < 1 || resolution > mgr->resolutionCount || tile < 0 ||
        tile >= mgr->entriesPerResolution)
        return -1;
    const int64_t at = int64_t{mgr->offsets[resolution - 1]} + int64_t{tile} * kDamTxlEntryBytes;
    return at >= 0 ? at : -1;
}

}  // namespace

// Entries start as zeros. Zero resolutions or entries are allowed and give a file of just the
// header.
int32_t DamTxl_CreateIndexFile(const char* path, int32_t resolutions, int32_t entries) {
    if (path == nullptr || resolutions < 0 || resolutions > kDamTxlMaxResolutions || entries < 0 ||
        entries > kMaxEntries)
        return 0;
    const int64_t size = kDamTxlHeaderBytes + int64_t{resolutions} * entries * kDamTxlEntryBytes;
    if (size > kMaxFileBytes) return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
    int32_t offsets[kDamTxlMaxResolutions] = {};
    for (int32_t r = 0; r < resolutions; ++r) offsets[r] = OffsetOf(r, entries);
    HeaderBytes(resolutions, entries, offsets, bytes.data());
    return WriteAtomically(path, bytes) ? 1 : 0;
}

int32_t DamTxl_ResizeResolutionCount(const char* path, int32_t resolutions) {
    // The header has five offsets: no more resolutions than that.
    if (path == nullptr || resolutions > kDamTxlMaxResolutions) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        // Stops soon after the limit is passed; the size test below then rejects the file.
        if (static_cast<int64_t>(bytes.size()) > kMaxFileBytes) break;
    }
    std::fclose(f);
    DamTxlMgr header;
    if (bytes.size() < static_cast<size_t>(kDamTxlHeaderBytes) ||
        static_cast<int64_t>(bytes.size()) > kMaxFileBytes || !ParseHeader(bytes.data(), &header))
        return 0;
    // The count only grows: an equal or smaller one succeeds and leaves the file as it is.
    if (resolutions <= header.resolutionCount) return 1;
    // Existing offsets are kept, so the old entries stay where they are; only the added tables get
    // computed positions.
    for (int32_t r = header.resolutionCount; r < resolutions; ++r)
        header.offsets[r] = OffsetOf(r, header.entriesPerResolution);
    HeaderBytes(resolutions, header.entriesPerResolution, header.offsets, bytes.data());
    // The new entries exist on disk once written by DamTxl_UpdateEntry.
    return WriteAtomically(path, bytes) ? 1 : 0;
}

// mgr->file must be null or an open file on entry, because whatever it holds is closed first, even
// if the new open then fails. Mode 0 reads; mode 1 also writes and needs an existing file.
int32_t DamTxl_OpenTxlMgr(DamTxlMgr* mgr, const char* path, int32_t mode) {
    if (mgr == nullptr) return 0;
    mgr->resolutionCount = 0;
    DamTxl_CloseTxlMgr(mgr);
    if (path == nullptr || (mode != 0 && mode != 1)) return 0;
    mgr->file = std::fopen(path, mode == 0 ? "rb" : "r+b");
    if (mgr->file == nullptr) return 0;
    uint8_t b[kDamTxlHeaderBytes];
    if (std::fread(b, 1, sizeof b, mgr->file) != sizeof b || !ParseHeader(b, mgr)) {
        DamTxl_CloseTxlMgr(mgr);
        return 0;
    }
    return 1;
}

void DamTxl_CloseTxlMgr(DamTxlMgr* mgr) {
    if (mgr == nullptr) return;
    if (mgr->file != nullptr) std::fclose(mgr->file);
    // Cleared so that a second close does nothing and later lookups are refused.
    mgr->file = nullptr;
    mgr->resolutionCount = 0;
}

int32_t DamTxl_GetEntry(DamTxlMgr* mgr, int32_t resolution, int32_t tile, uint8_t entry[32]) {
    if (mgr == nullptr || entry == nullptr) return 0;
    const int64_t at = EntryPosition(mgr, resolution, tile);
    if (at < 0 || std::fseek(mgr->file, static_cast<long>(at), SEEK_SET) != 0) return 0;
    // A table added by resizing may lie past the end of the file until it is written; the short
    // read then gives 0.
    return std::fread(entry, 1, kDamTxlEntryBytes, mgr->file) == kDamTxlEntryBytes ? 1 : 0;
}

// Needs a manager opened with mode 1. The seek also satisfies the C rule that a read and a write
// on one stream be separated by a positioning call.
int32_t DamTxl_UpdateEntry(DamTxlMgr* mgr, int32_t resolution, int32_t tile,
                           const uint8_t entry[32]) {
    if (mgr == nullptr || entry == nullptr) return 0;
    const int64_t at = EntryPosition(mgr, resolution, tile);
    if (at < 0 || std::fseek(mgr->file, static_cast<long>(at), SEEK_SET) != 0) return 0;
    if (std::fwrite(entry, 1, kDamTxlEntryBytes, mgr->file) != kDamTxlEntryBytes) return 0;
    // Flushed at once, so a failed write is reported here and not lost at closing.
    return std::fflush(mgr->file) == 0 ? 1 : 0;
}

// Opened for reading, so entries cannot be updated through the context's manager.
int32_t Dam_OpenTextureLinkFile(DamContext* context, const char* path) {
    return context != nullptr ? DamTxl_OpenTxlMgr(&context->txlMgr, path, 0) : 0;
}

void Dam_CloseTextureLinkFile(DamContext* context) {
    if (context != nullptr) DamTxl_CloseTxlMgr(&context->txlMgr);
}

int32_t Dam_GetTextureLink(DamContext* context, int32_t tile, int32_t resolution, char name[17],
                           int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    return Dam_GetSubTileTextureLink(context, tile, resolution, name, nullptr, x, y, width, height);
}

int32_t Dam_GetSubTileTextureLink(DamContext* context, int32_t tile, int32_t resolution,
                                  char name[17], const int32_t* subRect, int32_t* x, int32_t* y,
                                  int32_t* width, int32_t* height) {
    if (context == nullptr || context->txlMgr.file == nullptr) return 0;
    uint8_t entry[kDamTxlEntryBytes];
    if (!DamTxl_GetEntry(&context->txlMgr, resolution, tile, entry)) return 0;
    // Held in 64 bits so that the sub-tile arithmetic cannot overflow.
    int64_t rx = dam_le::I32(entry + 16);
    int64_t ry = dam_le::I32(entry + 20);
    int64_t rw = dam_le::I32(entry + 24);
    int64_t rh = dam_le::I32(entry + 28);
    if (subRect != nullptr) {
        DamTile* loaded = context->datasetMgr != nullptr
                              ? DatasetMgr_GetLoadedTile(context->datasetMgr, tile)
                              : nullptr;
        int32_t level = 0, column = 0, row = 0;
        // A sub-tile can only be located in a loaded tile, while a whole-tile link needs just the
        // index. The level limit keeps the shifts below valid.
        if (loaded == nullptr ||
            DamTile_GetSubTileIndices(loaded, subRect, &level, &column, &row) != 0 || level < 0 ||
            level > 30)
            return 0;
        rw >>= level;
        rh >>= level;
        rx += rw * column;
        // Rows count from the opposite edge to y. For a 1024 square at (0, 0), level 2, column 1
        // and row 0 give size 256, x 256 and y 256 * 3 = 768.
        ry += rh * ((int64_t{1} << level) - 1 - row);
    }
    // The outputs are written after the last check, so a refused call leaves them alone. The
    // stored name may fill all 16 bytes, hence the added terminator.
    if (name != nullptr) {
        std::memcpy(name, entry, 16);
        name[16] = '\0';
    }
    if (x != nullptr) *x = static_cast<int32_t>(static_cast<uint32_t>(rx));
    if (y != nullptr) *y = static_cast<int32_t>(static_cast<uint32_t>(ry));
    if (width != nullptr) *width = static_cast<int32_t>(static_cast<uint32_t>(rw));
    if (height != nullptr) *height = static_cast<int32_t>(static_cast<uint32_t>(rh));
    return 1;
}
