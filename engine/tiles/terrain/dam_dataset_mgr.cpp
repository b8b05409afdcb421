/*
 * Reads a dataset file's header and record tables into the manager's fixed arrays, answers
 * position and rectangle queries from them, and loads or frees tile objects on demand.
 * DatasetMgr_OpenDataset comes first: it fills the tables, sets the counts the other methods check
 * against, and builds the fast grid. Loading then goes from a tile index to a file name and
 * offset, to a DamTile kept in the loaded table, and on to its stages. Opening also rewrites the
 * data folder, so DatasetMgr_SetDataPath must follow it. Closing frees the tiles and the grid.
 */
#include "engine/tiles/terrain/dam_dataset_mgr.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/tiles/terrain/dam_context.h"
#include "engine/tiles/terrain/dam_le.h"

namespace {

using namespace dam_le;

// Eight characters with no terminating zero, so string functions must not be used on it.
constexpr char kMinVersion[8] = {'D', 'N', 'V', '2', '0', '0', 'a', '0'};

// The signature starts with "DNV" and the eight bytes, compared as unsigned
// characters up to a zero byte, are not below "DNV200a0".
bool VersionAccepted(const uint8_t* field) {
    // The first differing byte decides: '3' in the fourth place beats '2' whatever follows, while
    // a zero byte after "DNV2" is below '0' and refuses the file.
    if (field[0] != 'D' || field[1] != 'N' || field[2] != 'V') return false;
    for (int i = 0; i < 8; ++i) {
        const uint8_t a = field[i];
        const uint8_t b = static_cast<uint8_t>(kMinVersion[i]);
        if (a != b) return a > b;
        if (a == 0) break;
    }
    return true;
}

// x8 truncated toward zero, saturated to int32 (NaN gives 0).
int32_t TruncEighths(double v) {
    // Truncation pulls values toward zero: -1.3 gives -10.4 and then -10. The limits are tested
    // before the cast because converting a double outside the int32 range is undefined.
    const double e = v * 8.0;
    if (std::isnan(e)) return 0;
    if (e >= 2147483647.0) return INT32_MAX;
    if (e <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(e);
}

// Round to nearest with halves away from zero, within [lo, hi]; false for a
// value that is not a number or falls outside.
bool RoundWithin(double v, int64_t lo, int64_t hi, int64_t* out) {
    // The range is tested after rounding, so -0.4 passes a lower bound of 0. On false, *out is
    // left untouched.
    if (!std::isfinite(v)) return false;
    const double r = std::round(v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return false;
    *out = static_cast<int64_t>(r);
    return true;
}

// A file name stem that stays inside the data folder.
bool SafeStem(const char* stem) {
    // The stem is read from the dataset file and pasted after the data folder. An empty name, the
    // two dot names and either kind of slash are refused, so it can only name an entry directly in
    // that folder.
    if (stem[0] == '\0') return false;
    if (std::strcmp(stem, ".") == 0 || std::strcmp(stem, "..") == 0) return false;
    for (const char* c = stem; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\') return false;
    return true;
}

// Fields are picked by byte offset, so the struct's padding and order do not matter. Bytes 40 to
// 47 hold the signature, which the caller has already checked, and the raw bytes are kept beside
// the parsed fields.
void ParseHeader(const uint8_t* b, DamDatasetHeader* h) {
    std::memcpy(h->raw, b, kDamDatasetHeaderBytes);
    h->xmin = F64(b + 8);
    h->ymin = F64(b + 16);
    h->xmax = F64(b + 24);
    h->ymax = F64(b + 32);
    h->originX = F64(b + 48);
    h->originY = F64(b + 56);
    h->zmin = F32(b + 64);
    h->zmax = F32(b + 68);
    h->resolution = F64(b + 80);
    h->tileCount = U32(b + 88);
    h->flagsA = U16(b + 92);
    h->flagsB = U16(b + 94);
    h->superCols = U16(b + 96);
    h->superRows = U16(b + 98);
    h->tileTableOffset = U32(b + 100);
    h->locatorOffset = U32(b + 104);
    h->superTableOffset = U32(b + 108);
}

void ParseTileRecord(const uint8_t* b, DamTileRecord* t) {
    // The name may fill its 24 bytes without a zero, so a terminator is added in the 25th.
    std::memcpy(t->name, b, 24);
    t->name[24] = '\0';
    t->x0 = F64(b + 24);
    t->y0 = F64(b + 32);
    t->x1 = F64(b + 40);
    t->y1 = F64(b + 48);
    t->zmin = F32(b + 56);
    t->zmax = F32(b + 60);
    t->step = F64(b + 64);
    t->gridSize = U16(b + 72);
    t->stageCount = U16(b + 74);
    t->dataSize = U32(b + 76);
}

void ParseSuperTile(const uint8_t* b, DamSuperTileRecord* s) {
    s->x0 = F64(b + 8);
    s->y0 = F64(b + 16);
    s->x1 = F64(b + 24);
    s->y1 = F64(b + 32);
    // Eight stem bytes plus an added terminator, hence the 9 bytes copied when the stem is handed
    // out.
    std::memcpy(s->stem, b + 40, 8);
    s->stem[8] = '\0';
    s->zmin = F32(b + 48);
    s->zmax = F32(b + 52);
    s->firstOffset = U16(b + 56);
    s->tileCount = U16(b + 58);
    s->baseIndex = U32(b + 60);
}

// True only when the whole n bytes arrived; a short read counts as a failure.
bool ReadAt(std::FILE* f, uint32_t offset, void* out, size_t n) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return n == 0 || std::fread(out, 1, n, f) == n;
}

bool Overlaps(double ax0, double ay0, double ax1, double ay1, const double r[4]) {
    // Strict comparisons: rectangles that only share an edge do not overlap, as 0 to 10 and 10 to
    // 20 give 10 < 10.
    return std::fmax(ax0, r[0]) < std::fmin(ax1, r[2]) &&
           std::fmax(ay0, r[1]) < std::fmin(ay1, r[3]);
}

bool Contains(double x0, double y0, double x1, double y1, double x, double y) {
    // Edges count as inside, so a point on a shared edge lies in both tiles and the search order
    // decides which one is returned.
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Applies a rectangle mode; false for an unknown mode.
bool ApplyMode(const DatasetMgr* mgr, const double in[4], int32_t mode, double out[4]) {
    // Mode 1 takes the rectangle as it is; mode 0 subtracts the origin, since the tile extents are
    // relative to it.
    if (mode != 0 && mode != 1) return false;
    for (int i = 0; i < 4; ++i) out[i] = in[i];
    if (mode == 0) {
        // The origin passes through single precision before it is subtracted: 1234567.89 becomes
        // 1234567.875. Dropping the cast would shift the rectangle slightly.
        const double ox = static_cast<float>(mgr->header.originX);
        const double oy = static_cast<float>(mgr->header.originY);
        out[0] -= ox;
        out[2] -= ox;
        out[1] -= oy;
        out[3] -= oy;
    }
    return true;
}

bool ValidIndex(const DatasetMgr* mgr, int32_t index) {
    // A failed open sets tileCount to 0 and so refuses any index, but closing keeps the count;
    // DatasetMgr_LoadTile therefore tests open as well.
    return index >= 0 && static_cast<uint32_t>(index) < mgr->tileCount;
}

// The tiles of super-tile s that exist in the tile table: [first, end).
void SuperTileRange(const DatasetMgr* mgr, int32_t s, uint32_t* first, uint32_t* end) {
    // The sums are taken in 64 bits so that large file values cannot wrap, then cut to the tile
    // table. Base 90, offset 5 and count 10 in a table of 100 tiles give [95, 100).
    const DamSuperTileRecord& st = mgr->superTiles[s];
    const uint64_t a = static_cast<uint64_t>(st.baseIndex) + st.firstOffset;
    const uint64_t b = a + st.tileCount;
    *first = static_cast<uint32_t>(a < mgr->tileCount ? a : mgr->tileCount);
    *end = static_cast<uint32_t>(b < mgr->tileCount ? b : mgr->tileCount);
}

bool StageInUse(const DamTile* tile) {
    for (uint16_t s = 0; s < tile->stageCount; ++s)
        if (tile->stageStates[s] == kDamStageInUse) return true;
    return false;
}

void FreeTile(DatasetMgr* mgr, DamContext* context, int32_t index) {
    // Frees without looking at stages in use; callers that must respect them ask StageInUse first.
    // The tile's own resources go before the object, and slot and count change together.
    DamTile* tile = mgr->loaded[index];
    if (tile == nullptr) return;
    DamTile_Destructor(tile, context);
    delete tile;
    mgr->loaded[index] = nullptr;
    --mgr->loadedCount;
}

}  // namespace

// Sets the starting state without freeing anything, so it belongs on a fresh manager, not one with
// a dataset open. The tile and locator tables stay unset; the zero counts keep them from being
// read.
void DatasetMgr_DatasetMgr(DatasetMgr* mgr) {
    mgr->open = 0;
    mgr->dataPath[0] = '\0';
    mgr->tileCount = 0;
    mgr->loadedCount = 0;
    std::memset(mgr->loaded, 0, sizeof mgr->loaded);
    for (auto& e : mgr->tileFix) e = DamFixExtents{};
    mgr->superTileCount = 0;
    mgr->fastTable = nullptr;
    DatasetMgr_InitDatasetInfo(mgr);
}

// Runs before each open so that a super-tile's filled mark from an earlier dataset cannot survive.
// The tile marks are cleared later, once the tile count is known.
void DatasetMgr_InitDatasetInfo(DatasetMgr* mgr) {
    mgr->header = DamDatasetHeader{};
    mgr->originFix[0] = mgr->originFix[1] = 0;
    for (auto& e : mgr->superFix) e = DamFixExtents{};
}

// The folder is put directly before the file stem, so it must end with its separator. One that
// does not fit is refused and the former path stays.
int32_t DatasetMgr_SetDataPath(DatasetMgr* mgr, const char* folder) {
    if (folder == nullptr) return 0;
    const size_t n = std::strlen(folder);
    if (n >= sizeof mgr->dataPath) return 0;
    std::memcpy(mgr->dataPath, folder, n + 1);
    return 1;
}

int32_t DatasetMgr_OpenDataset(DatasetMgr* mgr, DamContext* context, const char* path) {
    // Closing first frees the old tiles and grid, whose pointers would otherwise be overwritten
    // further down.
    if (mgr->open) DatasetMgr_CloseDataset(mgr, context);
    DatasetMgr_InitDatasetInfo(mgr);
    if (path == nullptr) return 0;
    const size_t pathLength = std::strlen(path);
    // This one test covers both later copies: the folder part into dataPath and the whole path
    // into the context.
    if (pathLength >= kDamPathBytes) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    // The data folder: up to and including the last backslash; the terrain
    // manager sets the real folder afterwards.
    const char* cut = std::strrchr(path, '\\');
    // A path "data\area" gives length 5 and the folder "data\"; without a backslash the folder is
    // empty.
    const size_t folderLength = cut != nullptr ? static_cast<size_t>(cut - path) + 1 : 0;
    std::memcpy(mgr->dataPath, path, folderLength);
    mgr->dataPath[folderLength] = '\0';

    // Zeroing the counts puts half-read tables out of reach. The open flag is already 0 at this
    // point.
    auto fail = [&]() {
        std::fclose(f);
        mgr->tileCount = 0;
        mgr->superTileCount = 0;
        return 0;
    };
    uint8_t header[kDamDatasetHeaderBytes];
    if (!ReadAt(f, 0, header, sizeof header)) return fail();
    if (!VersionAccepted(header + 40)) return fail();
    ParseHeader(header, &mgr->header);
    mgr->originFix[0] = DamToEighths(mgr->header.originX);
    mgr->originFix[1] = DamToEighths(mgr->header.originY);
    // Must be checked against the limit before it is used, as it bounds the writes into the fixed
    // tables below.
    const uint32_t count = mgr->header.tileCount;
    if (count > static_cast<uint32_t>(kDamMaxTiles)) {
        // The tables hold one slot more than a dataset may use; the message
        // names the slot count as the limit.
        std::printf("Error: dataset tile number=%ld exceeding MAX_TILENUM=%ld\n",
                    static_cast<long>(count), static_cast<long>(kDamTileSlots));
        std::fflush(stdout);
        return fail();
    }

    // Only the slots this dataset uses are cleared. Nothing is lost by that, since the close above
    // has already freed their tiles.
    std::memset(mgr->loaded, 0, sizeof(mgr->loaded[0]) * count);
    for (uint32_t i = 0; i < count; ++i) mgr->tileFix[i] = DamFixExtents{};
    // The tables are read through the manager's work area one record at a
    // time: no allocation, and a short table is noticed at its first
    // missing record.
    if (std::fseek(f, static_cast<long>(mgr->header.tileTableOffset), SEEK_SET) != 0) return fail();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rec[kDamTileRecordBytes];
        if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return fail();
        ParseTileRecord(rec, &mgr->tiles[i]);
    }
    if (std::fseek(f, static_cast<long>(mgr->header.locatorOffset), SEEK_SET) != 0) return fail();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t rec[kDamLocatorBytes];
        if (std::fread(rec, 1, sizeof rec, f) != sizeof rec) return fail();
        // The record's first two bytes are skipped. The super-tile number is stored unchecked, so
        // its users compare it with superTileCount.
        mgr->locators[i].superTile = U16(rec + 2);
        mgr->locators[i].offset = U32(rec + 4);
    }
    mgr->superTileCount = 0;
    // The cast keeps the product out of signed arithmetic; 65535 x 65535 still fits in 32 unsigned
    // bits.
    const uint32_t superCount =
        static_cast<uint32_t>(mgr->header.superCols) * mgr->header.superRows;
    // Trouble with the super-tile table does not fail the open: the count stays 0, and the dataset
    // is handled as one file per tile.
    if (superCount > 0 && superCount <= static_cast<uint32_t>(kDamMaxSuperTiles) &&
        std::fseek(f, static_cast<long>(mgr->header.superTableOffset), SEEK_SET) == 0) {
        bool complete = true;
        for (uint32_t s = 0; s < superCount && complete; ++s) {
            uint8_t rec[kDamSuperTileRecordBytes];
            complete = std::fread(rec, 1, sizeof rec, f) == sizeof rec;
            if (complete) ParseSuperTile(rec, &mgr->superTiles[s]);
        }
        // Set only after the last record was read, so a short table leaves no partly usable count.
        if (complete) mgr->superTileCount = static_cast<int32_t>(superCount);
    }
    // The count and the open flag must be set before the grid is built, because
    // DatasetMgr_BuildFastLocateTable returns at once without them.
    mgr->tileCount = count;
    mgr->open = 1;
    if (context != nullptr) {
        std::memcpy(context->datasetPath, path, pathLength + 1);
    }
    // The result is ignored on purpose: without a grid, rectangle queries scan the tables instead.
    DatasetMgr_BuildFastLocateTable(mgr);
    std::fclose(f);
    return 1;
}

void DatasetMgr_CloseDataset(DatasetMgr* mgr, DamContext* context) {
    // A second close does nothing, which lets the destructor and a new open call this freely.
    if (!mgr->open) return;
    // Every loaded tile goes, stages in use or not: the next open clears the
    // table, so a tile kept here would be lost.
    for (uint32_t i = 0; i < mgr->tileCount; ++i) FreeTile(mgr, context, static_cast<int32_t>(i));
    mgr->loadedCount = 0;
    if (context != nullptr) context->datasetPath[0] = '\0';
    mgr->open = 0;
    if (mgr->fastTable != nullptr) {
        delete[] mgr->fastTable->cells;
        delete mgr->fastTable;
        mgr->fastTable = nullptr;
    }
}

void DatasetMgr_Destructor(DatasetMgr* mgr, DamContext* context) {
    // Frees what the manager holds but not the manager itself; that stays with its owner.
    DatasetMgr_CloseDataset(mgr, context);
}

int32_t DatasetMgr_ReadDatasetBounds(const char* path, uint8_t out[40]) {
    if (path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    // Forty bytes to hand out plus the eight of the signature. The caller gets them raw, with four
    // doubles (xmin, ymin, xmax, ymax) starting at byte 8; out is written only on success.
    uint8_t header[48];
    const bool ok = ReadAt(f, 0, header, sizeof header) && VersionAccepted(header + 40);
    std::fclose(f);
    if (!ok) return 0;
    std::memcpy(out, header, 40);
    return 1;
}

int32_t DatasetMgr_BuildFastLocateTable(DatasetMgr* mgr) {
    // Must run without a grid in place, as the pointer is replaced at the end and the old table is
    // not freed.
    if (!mgr->open || mgr->tileCount == 0) return 0;
    const DamTileRecord& t0 = mgr->tiles[0];
    // Tile 0's width becomes the cell size for both directions, so the grid suits tiles of one
    // common square size.
    const double cell = t0.x1 - t0.x0;
    // Without a positive cell size there is no grid to index (a zero-width
    // tile 0 would divide by zero).
    if (!(cell > 0.0) || !std::isfinite(cell)) return 0;
    const double w = mgr->header.xmax - mgr->header.xmin;
    const double h = mgr->header.ymax - mgr->header.ymin;
    int64_t columns = 0;
    int64_t rows = 0;
    // Rounding absorbs small differences in the extents: 1000.2 over 100 gives 10 columns. The
    // upper limit matches the 16-bit fields that hold the counts.
    if (!RoundWithin(w / cell, 1, 65535, &columns) || !RoundWithin(h / cell, 1, 65535, &rows))
        return 0;
    // The entry width counts only toward the size limit; the array itself holds 32-bit entries
    // either way.
    const bool wide = mgr->tileCount >= 65536;
    const int64_t bytes = columns * rows * (wide ? 4 : 2);
    if (bytes > kDamMaxFastTableBytes) return 0;
    auto* table = new (std::nothrow) DamFastTable;
    if (table == nullptr) return 0;
    // The trailing parentheses zero the array, and 0 means an empty cell.
    table->cells = new (std::nothrow) uint32_t[static_cast<size_t>(columns * rows)]();
    if (table->cells == nullptr) {
        delete table;
        return 0;
    }
    table->columns = static_cast<uint16_t>(columns);
    table->rows = static_cast<uint16_t>(rows);
    table->cellSize = cell;
    table->wide = wide ? 1 : 0;
    // Tile positions are measured from the middle of the dataset, so half the extent is added to
    // count from the edge: with width 1000 and cell 100, x0 = -200 lands in column 3. The lookup
    // repeats the same single-precision rounding, and the two must stay alike.
    const double halfW = static_cast<float>(w / 2);
    const double halfH = static_cast<float>(h / 2);
    auto place = [&](uint32_t t) {
        int64_t c = 0;
        int64_t r = 0;
        // A tile whose cell falls outside the table is left out.
        if (!RoundWithin((mgr->tiles[t].x0 + halfW) / cell, 0, columns - 1, &c) ||
            !RoundWithin((mgr->tiles[t].y0 + halfH) / cell, 0, rows - 1, &r))
            return;
        // Stored as index + 1 so that tile 0 differs from an empty cell. If two tiles round to one
        // cell, the later one replaces the earlier.
        table->cells[c + columns * r] = t + 1;
    };
    // With super-tiles, only tiles that belong to one are entered, matching what the scanning
    // queries return.
    if (mgr->superTileCount > 0) {
        for (int32_t s = 0; s < mgr->superTileCount; ++s) {
            uint32_t first = 0;
            uint32_t end = 0;
            SuperTileRange(mgr, s, &first, &end);
            for (uint32_t t = first; t < end; ++t) place(t);
        }
    } else {
        for (uint32_t t = 0; t < mgr->tileCount; ++t) place(t);
    }
    mgr->fastTable = table;
    return 1;
}

int32_t DatasetMgr_FindTileByPos(DatasetMgr* mgr, double x, double y) {
    if (!mgr->open) return -1;
    const DamDatasetHeader& h = mgr->header;
    // The point is relative to the origin while the header's bounds are not, so the origin is
    // added for this test only.
    if (!Contains(h.xmin, h.ymin, h.xmax, h.ymax, x + h.originX, y + h.originY)) return -1;
    if (mgr->superTileCount > 0) {
        for (int32_t s = 0; s < mgr->superTileCount; ++s) {
            const DamSuperTileRecord& st = mgr->superTiles[s];
            // The super-tile's extent serves as a quick filter. If none of its tiles holds the
            // point, the search goes on with the next super-tile.
            if (st.tileCount == 0 || !Contains(st.x0, st.y0, st.x1, st.y1, x, y)) continue;
            uint32_t first = 0;
            uint32_t end = 0;
            SuperTileRange(mgr, s, &first, &end);
            for (uint32_t t = first; t < end; ++t) {
                const DamTileRecord& r = mgr->tiles[t];
                if (Contains(r.x0, r.y0, r.x1, r.y1, x, y)) return static_cast<int32_t>(t);
            }
        }
        return -1;
    }
    for (uint32_t t = 0; t < mgr->tileCount; ++t) {
        const DamTileRecord& r = mgr->tiles[t];
        if (Contains(r.x0, r.y0, r.x1, r.y1, x, y)) return static_cast<int32_t>(t);
    }
    return -1;
}

int32_t DatasetMgr_FastGetTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t* out,
                                      int32_t capacity, int32_t* more) {
    const DamFastTable* table = mgr->fastTable;
    // Expects a rectangle already relative to the origin. It leaves *more alone unless the output
    // overflows, so the caller clears it first.
    if (capacity <= 0 || table == nullptr || out == nullptr) return -1;
    const double w = mgr->header.xmax - mgr->header.xmin;
    const double h = mgr->header.ymax - mgr->header.ymin;
    const double halfW = static_cast<float>(w / 2);
    const double halfH = static_cast<float>(h / 2);
    const double cell = table->cellSize;
    // Quotients are clamped as doubles before they become integers, so a
    // rectangle far outside (or not a number) selects nothing.
    auto firstOf = [](double q, int32_t n) -> int32_t {
        // The negated test also catches NaN, which gives n, a start past the end; a negative
        // quotient starts at 0.
        if (!(q >= 0.0)) return std::isnan(q) ? n : 0;
        const double f = std::floor(q);
        return f >= n ? n : static_cast<int32_t>(f);
    };
    auto lastOf = [](double q, int32_t n) -> int32_t {
        if (std::isnan(q) || q < 0.0) return -1;
        double f = std::floor(q);
        // An end exactly on a cell border steps back one cell: 3.0 gives 2, and 0.0 gives -1,
        // which selects nothing. Tiles touching only the rectangle's edge are thus left out, as in
        // Overlaps.
        if (f == q) f -= 1.0;
        return f >= n - 1 ? n - 1 : static_cast<int32_t>(f);
    };
    const int32_t c0 = firstOf((rect[0] + halfW) / cell, table->columns);
    const int32_t r0 = firstOf((rect[1] + halfH) / cell, table->rows);
    const int32_t c1 = lastOf((rect[2] + halfW) / cell, table->columns);
    const int32_t r1 = lastOf((rect[3] + halfH) / cell, table->rows);
    int32_t count = 0;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            const uint32_t v = table->cells[c + static_cast<int64_t>(table->columns) * r];
            if (v == 0) continue;
            // Tested only once another filled cell has been found, so *more means that a further
            // tile exists, not merely that the output is full.
            if (count == capacity) {
                if (more != nullptr) *more = 1;
                return count;
            }
            out[count++] = static_cast<int32_t>(v - 1);
        }
    }
    return count;
}

uint32_t DatasetMgr_GetTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t mode,
                                   int32_t* out, int32_t capacity, int32_t* more) {
    if (more != nullptr) *more = 0;
    double r[4];
    if (!ApplyMode(mgr, rect, mode, r)) return 0xFFFFFFFFu;
    if (!mgr->open) return 0;
    // These conditions rule out the fast form's -1, which would turn into the unknown-mode value
    // in the cast.
    if (mgr->fastTable != nullptr && capacity > 0 && out != nullptr)
        return static_cast<uint32_t>(DatasetMgr_FastGetTilesInRect(mgr, r, out, capacity, more));
    int32_t count = 0;
    // Returns false once the scan can stop.
    auto visit = [&](uint32_t t) {
        // With no room in the output the scan continues only to the first further hit, so capacity
        // 0 together with more asks whether anything overlaps at all.
        const DamTileRecord& rec = mgr->tiles[t];
        if (!Overlaps(rec.x0, rec.y0, rec.x1, rec.y1, r)) return true;
        if (count < capacity && out != nullptr) {
            out[count++] = static_cast<int32_t>(t);
            return true;
        }
        if (more == nullptr) return false;
        *more = 1;
        return false;
    };
    if (mgr->superTileCount > 0) {
        for (int32_t s = 0; s < mgr->superTileCount; ++s) {
            const DamSuperTileRecord& st = mgr->superTiles[s];
            // A super-tile that misses the rectangle spares the test of its tiles.
            if (st.tileCount == 0 || !Overlaps(st.x0, st.y0, st.x1, st.y1, r)) continue;
            uint32_t first = 0;
            uint32_t end = 0;
            SuperTileRange(mgr, s, &first, &end);
            for (uint32_t t = first; t < end; ++t)
                if (!visit(t)) return static_cast<uint32_t>(count);
        }
    } else {
        for (uint32_t t = 0; t < mgr->tileCount; ++t)
            if (!visit(t)) return static_cast<uint32_t>(count);
    }
    return static_cast<uint32_t>(count);
}

uint32_t DatasetMgr_GetSuperTilesInRect(DatasetMgr* mgr, const double rect[4], int32_t mode,
                                        int32_t* out, int32_t capacity, int32_t* more) {
    if (more != nullptr) *more = 0;
    double r[4];
    if (!ApplyMode(mgr, rect, mode, r)) return 0xFFFFFFFFu;
    int32_t count = 0;
    for (int32_t s = 0; s < mgr->superTileCount; ++s) {
        const DamSuperTileRecord& st = mgr->superTiles[s];
        // Same overflow rule as for tiles: the first hit beyond the capacity sets *more and ends
        // the scan. A dataset without super-tiles gives 0.
        if (st.tileCount == 0 || !Overlaps(st.x0, st.y0, st.x1, st.y1, r)) continue;
        if (count < capacity && out != nullptr) {
            out[count++] = s;
            continue;
        }
        if (more != nullptr) *more = 1;
        break;
    }
    return static_cast<uint32_t>(count);
}

int32_t DatasetMgr_GetTileFileInfo(DatasetMgr* mgr, int32_t index, char path[kDamPathBytes],
                                   uint32_t* offset) {
    if (!ValidIndex(mgr, index)) return -1;
    const char* stem = nullptr;
    const char* format = nullptr;
    uint32_t at = 0;
    // With super-tiles, several tiles can share one .tdm file and the locator tells where the tile
    // starts; otherwise the tile has its own .dam file, read from offset 0.
    if (mgr->superTileCount > 0) {
        const DamLocator& loc = mgr->locators[index];
        if (loc.superTile >= mgr->superTileCount) return -1;
        stem = mgr->superTiles[loc.superTile].stem;
        format = "%s%s.tdm";
        at = loc.offset;
    } else {
        stem = mgr->tiles[index].name;
        format = "%s%s.dam";
    }
    if (!SafeStem(stem)) return -1;
    const int n = std::snprintf(path, kDamPathBytes, format, mgr->dataPath, stem);
    // snprintf returns the length it needed, so a value of kDamPathBytes or more means the path
    // was cut; it is emptied rather than handed out. Success returns the length: "data/" and "a1"
    // give "data/a1.tdm" and 11.
    if (n < 0 || n >= kDamPathBytes) {
        path[0] = '\0';
        return -1;
    }
    if (offset != nullptr) *offset = at;
    return n;
}

int32_t DatasetMgr_GetSuperTileFileNameByTileIndex(DatasetMgr* mgr, int32_t index, char name[25]) {
    // A result of 0 has two meanings: a bad index or super-tile number leaves name untouched,
    // while a dataset without super-tiles fills in the tile's own name. Only 1 means a super-tile
    // stem.
    if (!ValidIndex(mgr, index)) return 0;
    if (mgr->superTileCount > 0) {
        const uint16_t s = mgr->locators[index].superTile;
        if (s >= mgr->superTileCount) return 0;
        std::memcpy(name, mgr->superTiles[s].stem, 9);
        return 1;
    }
    std::memcpy(name, mgr->tiles[index].name, 25);
    return 0;
}

uint32_t DatasetMgr_GetTileSuperTileId(DatasetMgr* mgr, int32_t index) {
    if (mgr->superTileCount <= 0 || !ValidIndex(mgr, index)) return 0xFFFFFFFFu;
    const uint16_t s = mgr->locators[index].superTile;
    // Super-tile numbers have 16 bits, so the all-ones value for "none" cannot be mistaken for
    // one.
    return s < mgr->superTileCount ? s : 0xFFFFFFFFu;
}

void DatasetMgr_InitTileInfoFix(DatasetMgr* mgr, int32_t index) {
    // Checked against the table size, not the tile count, so the caller must know that the record
    // has been read.
    if (index < 0 || index >= kDamTileSlots) return;
    const DamTileRecord& t = mgr->tiles[index];
    DamFixExtents& e = mgr->tileFix[index];
    // Positions are truncated while heights are rounded: 1.99 becomes 15 eighths as a position and
    // 16 as a height.
    e.x0 = TruncEighths(t.x0);
    e.y0 = TruncEighths(t.y0);
    e.x1 = TruncEighths(t.x1);
    e.y1 = TruncEighths(t.y1);
    e.zmin = DamToEighths(t.zmin);
    e.zmax = DamToEighths(t.zmax);
    // DatasetMgr_LoadTile tests this mark so that a tile's extents are converted once per open
    // dataset.
    e.filled = 1;
}

void DatasetMgr_InitSupertileInfoFix(DatasetMgr* mgr, int32_t index) {
    // Follows the tile version, with positions truncated and heights rounded, but into the
    // super-tile table.
    if (index < 0 || index >= kDamMaxSuperTiles) return;
    const DamSuperTileRecord& s = mgr->superTiles[index];
    DamFixExtents& e = mgr->superFix[index];
    e.x0 = TruncEighths(s.x0);
    e.y0 = TruncEighths(s.y0);
    e.x1 = TruncEighths(s.x1);
    e.y1 = TruncEighths(s.y1);
    e.zmin = DamToEighths(s.zmin);
    e.zmax = DamToEighths(s.zmax);
    e.filled = 1;
}

DamTile* DatasetMgr_GetLoadedTile(DatasetMgr* mgr, int32_t index) {
    // Null stands for a bad index as well as for a tile not loaded; the accessors below rely on
    // this as their only check.
    return ValidIndex(mgr, index) ? mgr->loaded[index] : nullptr;
}

int32_t DatasetMgr_LoadTile(DatasetMgr* mgr, DamContext* context, int32_t index) {
    if (!mgr->open || !ValidIndex(mgr, index)) return 0;
    // Loading a tile twice counts as success and keeps the existing object; tiles are not
    // reference counted.
    if (mgr->loaded[index] != nullptr) return 1;
    char path[kDamPathBytes];
    uint32_t offset = 0;
    if (DatasetMgr_GetTileFileInfo(mgr, index, path, &offset) < 0) return 0;
    const DamTileRecord& rec = mgr->tiles[index];
    int64_t levelOffset = 0;
    // How coarse the tile is compared with the dataset: step 4 at resolution 2 gives 2. A zero
    // resolution yields infinity or NaN, which RoundWithin refuses.
    if (!RoundWithin(rec.step / mgr->header.resolution, 0, kDamRadiusLevels - 1, &levelOffset))
        return 0;
    if (!mgr->tileFix[index].filled) DatasetMgr_InitTileInfoFix(mgr, index);
    auto* tile = new (std::nothrow) DamTile;
    if (tile == nullptr) return 0;
    DamTile_DamTile(tile, index);
    // Entered in the table before its data is read, so FreeTile, which works through the table,
    // can undo both slot and count if the read fails.
    mgr->loaded[index] = tile;
    ++mgr->loadedCount;
    if (DamTile_LoadDamData(tile, context, path, offset, static_cast<int32_t>(levelOffset),
                            &mgr->tileFix[index]) != kDamOk) {
        FreeTile(mgr, context, index);
        return 0;
    }
    return 1;
}

int32_t DatasetMgr_ReleaseTile(DatasetMgr* mgr, DamContext* context, int32_t index) {
    DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    // A tile that is not loaded counts as released; 0 is returned only when a stage in use keeps
    // it.
    if (tile == nullptr) return 1;
    if (StageInUse(tile)) return 0;
    FreeTile(mgr, context, index);
    return 1;
}

void DatasetMgr_ReleaseAllTileInfo(DatasetMgr* mgr, DamContext* context) {
    // Tiles with a stage in use stay loaded and counted, unlike in DatasetMgr_CloseDataset, which
    // frees them regardless.
    for (uint32_t i = 0; i < mgr->tileCount; ++i) {
        DamTile* tile = mgr->loaded[i];
        if (tile != nullptr && !StageInUse(tile)) FreeTile(mgr, context, static_cast<int32_t>(i));
    }
}

int32_t DatasetMgr_GetTileLoadedStages(DatasetMgr* mgr, int32_t index) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    if (tile == nullptr || tile->stageCount == 0 || tile->stageStates[0] != kDamStageLoaded)
        return -1;
    // Finds the end of the unbroken run from stage 0: with stages 0, 1 and 3 loaded the answer is
    // 1. A tile without stage 0 gives -1.
    int32_t s = 0;
    while (s + 1 < tile->stageCount && tile->stageStates[s + 1] == kDamStageLoaded) ++s;
    return s;
}

int32_t DatasetMgr_LoadTileStage(DatasetMgr* mgr, DamContext* context, int32_t index,
                                 int32_t stage) {
    // Stage bookkeeping: a stage whose blocks all became resident is marked
    // loaded here, so a second call does nothing.
    if (!DatasetMgr_LoadTile(mgr, context, index)) return 0;
    DamTile* tile = mgr->loaded[index];
    // A negative stage asks for the tile alone. One past the last stage is refused, but the tile
    // loaded above stays.
    if (stage < 0) return 1;
    if (stage >= tile->stageCount) return 0;
    if (tile->stageStates[stage] == kDamStageLoaded) return 1;
    // The stage is marked only after full success, so a failed load is tried again on the next
    // call.
    if (DoLoadStageContext(context, index, stage) != kDamOk) return 0;
    tile->stageStates[stage] = kDamStageLoaded;
    return 1;
}

int32_t DatasetMgr_ReleaseTileStage(DatasetMgr* mgr, int32_t index, int32_t stage) {
    DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    return tile != nullptr ? DamTile_ReleaseStage(tile, stage) : 0;
}

uint32_t DatasetMgr_GetTileLoadedSize(DatasetMgr* mgr, int32_t index) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    if (tile == nullptr) return 0;
    uint32_t total = 0;
    // Adds the sizes from both trees for the loaded stages; the second bound keeps the index
    // within kDamMaxStages whatever count the tile carries.
    for (uint16_t s = 0; s < tile->stageCount && s < kDamMaxStages; ++s)
        if (tile->stageStates[s] == kDamStageLoaded)
            total += tile->trees[0].stageSize[s] + tile->trees[1].stageSize[s];
    return total;
}

int32_t DatasetMgr_GetTileLastUsedStage(DatasetMgr* mgr, int32_t index) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    // -1 is returned for a tile that is not loaded.
    return tile != nullptr ? tile->lastUsedStage : -1;
}

int32_t DatasetMgr_GetTileLoadedBlocks(DatasetMgr* mgr, int32_t index) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    // 0 can mean no loaded blocks or no loaded tile; DatasetMgr_GetLoadedTile tells the two apart.
    return tile != nullptr ? tile->loadedBlocks : 0;
}

int32_t DatasetMgr_GetTileBlocks(DatasetMgr* mgr, int32_t index) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    return tile != nullptr ? tile->totalBlocks : 0;
}

void DatasetMgr_DiscardAllTileBlocks(DatasetMgr* mgr, DamContext* context, int32_t index) {
    DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    // The tile object itself stays in the loaded table; only its blocks are given up.
    if (tile != nullptr) DamTile_DiscardAllBlocks(tile, context);
}

int32_t DatasetMgr_GetHMapMinMax(DatasetMgr* mgr, int32_t index, float* min, float* max) {
    const DamTile* tile = DatasetMgr_GetLoadedTile(mgr, index);
    // Without a loaded tile the result is 0 and neither min nor max is written.
    return tile != nullptr ? DamTile_GetHMapMinMax(tile, min, max) : 0;
}
