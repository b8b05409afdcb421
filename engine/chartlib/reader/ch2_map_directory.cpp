/*
 * Loads the map headers that a chart's map index points at into one growing array, and removes
 * them again chart by chart. A load finds the index record under the cache lock, makes room for
 * the worst case, then reads, checks and filters each header straight into the next open slot. A
 * bad header costs only its own slot, so the rest of the chart still loads. After the lock is
 * released, the extent is worked out from the entries and the array is cut to size. A directory
 * has to be cleared before its first load, because the load reads its count, entries, levels and
 * extent.
 */
#include "engine/chartlib/reader/ch2_map_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/view/ch2_map_view.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

// Map coordinates run from -20038300 to 20038300 in x, so a full turn is twice this value.
// ch2_ClearMapDirectory also uses it for the inside-out extent that marks a directory without one.
constexpr int32_t kHalfCircumferenceM = 20038300;
constexpr int32_t kCircumferenceM = 40076600;
constexpr int32_t kMaxLatitudeM = 17779936;
constexpr int kFineShift = 14;
// Largest scale value whose fine-unit form (S - 1) * 16384 fits 31 bits.
constexpr uint32_t kMaxScaleValue = 131072;
constexpr size_t kMapIndexEntryBytes = 4;

// Widens before negating, because the negative of INT32_MIN does not fit 32 bits and these values
// come straight from the file.
int64_t Abs64(int32_t v) { return v < 0 ? -static_cast<int64_t>(v) : v; }

// Number of map index entries the file can hold from `bodyStart`, or
// UINT32_MAX when the file size is unknown.
uint64_t EntriesThatFit(uint32_t chartId, uint32_t bodyStart) {
    // A size of 0 means unknown and lifts the limit. Otherwise a file of 100 bytes with the body
    // at 60 can hold (100 - 60) / 4 = 10 entries. A body starting at or past the end gives 0,
    // which also keeps the unsigned subtraction from wrapping.
    const uint64_t size = ch2_ChartFileSize(chartId);
    if (size == 0) {
        return UINT32_MAX;
    }
    return size > bodyStart ? (size - bodyStart) / kMapIndexEntryBytes : 0;
}

// Position of the highest set bit: 6 is shifted to 3, 1 and 0, so n ends at 2. Zero gives -1,
// which is why the scale check comes before the call.
int FloorLog2(uint32_t v) {
    int n = -1;
    while (v != 0) {
        v >>= 1;
        ++n;
    }
    return n;
}

}  // namespace

// Fills `entry` in place as it reads, so after an error the entry is partly written and must not
// be used. The positions are set from the body start before each group of fields, which skips the
// bytes between the groups. The caller has to hold the cache lock, as the load does.
static uint32_t ReadMapHeaderOrThrow(RecordContext2_tag* ctx, int mapIndex, MapHeader2_tag* entry) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (GetRecordTypeAndLength(ctx) != 17) {
        return CH2_ERR_NO_MAP_ROOM;
    }
    const uint32_t body = ctx->bodyStart;
    entry->chartId = static_cast<uint16_t>(ctx->pos.chartId);
    entry->mapIndex = static_cast<uint16_t>(mapIndex);
    entry->level = 0;
    entry->mapNumber = read_word(cache, &ctx->pos);
    ctx->pos.offset = body + 4;
    entry->x1 = static_cast<int32_t>(read_long(cache, &ctx->pos));
    entry->y1 = static_cast<int32_t>(read_long(cache, &ctx->pos));
    entry->x2 = static_cast<int32_t>(read_long(cache, &ctx->pos));
    entry->y2 = static_cast<int32_t>(read_long(cache, &ctx->pos));
    ctx->pos.offset = body + 24;
    const uint32_t s1 = read_long(cache, &ctx->pos);
    const uint32_t s2 = read_long(cache, &ctx->pos);
    ctx->pos.offset = body + 36;
    entry->upperLevel = static_cast<uint16_t>(read_long(cache, &ctx->pos));
    entry->mapLevel = static_cast<uint16_t>(read_long(cache, &ctx->pos));
    ctx->pos.offset = body + 48;
    entry->firstLayerOffset = read_long(cache, &ctx->pos);
    // Placeholder spans, replaced further down only when ch2_CalcField succeeds.
    entry->latSpan = 6.0f;
    entry->latSpanPerLevel = -14.0f;
    entry->s1 = 0;
    entry->s2 = 0;

    // The corners are checked before the arithmetic below. Within these bounds x2 - x1 is at most
    // 40076600 in size, so the loader can subtract them in 32 bits.
    if (Abs64(entry->x1) > kHalfCircumferenceM || Abs64(entry->x2) > kHalfCircumferenceM) {
        return CH2_ERR_LONGITUDE;
    }
    if (Abs64(entry->y1) > kMaxLatitudeM || Abs64(entry->y2) > kMaxLatitudeM) {
        return CH2_ERR_LATITUDE;
    }
    // A zero scale would divide by zero and take log2(0); one beyond the
    // fine-unit range would overflow the stored form. Both mean a broken map.
    if (s1 == 0 || s2 == 0 || s1 > kMaxScaleValue || s2 > kMaxScaleValue) {
        return CH2_ERR_ZERO_DIVISOR;
    }
    // The level follows the size of s2: 1 gives 7, 6 gives 9, and the largest accepted value,
    // 131072, gives 24. It therefore stays below 32, as the shift 1u << level below requires.
    const int level = 7 + FloorLog2(s2);
    entry->level = static_cast<int16_t>(level);
    const double ratio = static_cast<double>(s2) / static_cast<double>(s1);
    // Scales the map height by s1 / s2: with s1 = 2, s2 = 4 and a height of 1000 the span is 500.
    // A small s2 with a large s1 can push the top edge far outside 32 bits, hence the 64-bit sum
    // and the clamp.
    const double span = static_cast<double>(static_cast<int64_t>(entry->y2) - entry->y1) / ratio;
    int64_t top = static_cast<int64_t>(entry->y1) + static_cast<int64_t>(span);
    if (top > INT32_MAX) {
        top = INT32_MAX;
    } else if (top < INT32_MIN) {
        top = INT32_MIN;
    }
    float latSpan = 0.0f;
    const uint32_t status = ch2_CalcField(entry->y1, static_cast<int32_t>(top), 0, 0, &latSpan);
    if (status == CH2_SUCCESS) {
        entry->latSpan = latSpan;
        entry->latSpanPerLevel =
            static_cast<float>(static_cast<double>(latSpan) / static_cast<double>(1u << level));
    }
    // Stored in fine units, so a scale value of 3 becomes 2 * 16384 = 32768 and a value of 1
    // becomes 0.
    entry->s1 = static_cast<int32_t>((s1 - 1) << kFineShift);
    entry->s2 = static_cast<int32_t>((s2 - 1) << kFineShift);
    return status;
}

uint32_t ch2_ReadMapHeader(RecordContext2_tag* ctx, int mapIndex, MapHeader2_tag* entry) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return ReadMapHeaderOrThrow(ctx, mapIndex, entry); });
}

// Overwrites the entries pointer without freeing it, so a directory that owns an array goes
// through ch2_FreeMapDirectory first. The levels start at the far ends so that the first header
// read can replace them.
uint32_t ch2_ClearMapDirectory(MapDirectory2_tag* dir) {
    dir->extent = {kHalfCircumferenceM, kHalfCircumferenceM, -kHalfCircumferenceM,
                   -kHalfCircumferenceM};
    dir->upperLevel = 0;
    dir->lowestLevel = 18;
    dir->count = 0;
    dir->chartId = -1;
    dir->entries = nullptr;
    return CH2_SUCCESS;
}

// Resets only the array and the count. Extent, levels and chart id keep their old values, so a
// directory that is to be loaded afresh also needs ch2_ClearMapDirectory.
uint32_t ch2_FreeMapDirectory(MapDirectory2_tag* dir) {
    std::free(dir->entries);
    dir->entries = nullptr;
    dir->count = 0;
    return CH2_SUCCESS;
}

// Appends behind the entries already present. *count is written only at the end, so an early
// return leaves it alone. The returned status is that of the last header read.
static uint32_t LoadMapsWithFilterOrThrow(const ChartRef2_tag* chart, MapDirectory2_tag* dir,
                                          int* count, int filter) {
    ChartCache_tag* const cache = ch2_ChartCache();
    const uint32_t chartId = chart->pos.chartId;
    dir->chartId = static_cast<int32_t>(chartId);
    uint32_t status = CH2_SUCCESS;
    bool crossing = false;
    {
        ChartCacheLock lock(cache);
        RecordContext2_tag ctx{};
        SetRecordContext(&ctx, chartId, 0);
        if (FindRecord(&ctx, 4) != 4) {
            return CH2_ERR_NO_MAP_INDEX;
        }
        const uint32_t indexBody = ctx.bodyStart;
        const uint64_t n = ctx.length / kMapIndexEntryBytes;
        // The index length comes from the file: it must be held by the file
        // before it sizes an allocation, and an empty index loads nothing.
        if (n == 0 || n > EntriesThatFit(chartId, indexBody)) {
            return CH2_ERR_NO_MAP_ROOM;
        }
        // Each index entry can yield two headers, the map and its eastern copy. Reserving 2 * n up
        // front means the loop does not reallocate, so the references into the array stay valid.
        const uint64_t room = static_cast<uint64_t>(dir->count) + 2 * n;
        if (room > static_cast<uint64_t>(INT32_MAX) || room > SIZE_MAX / sizeof(MapHeader2_tag)) {
            return CH2_ERR_NO_MAP_ROOM;
        }
        auto* grown =
            static_cast<MapHeader2_tag*>(std::realloc(dir->entries, room * sizeof(MapHeader2_tag)));
        // A failed realloc leaves the old block in place, still owned by the directory.
        if (grown == nullptr) {
            return CH2_ERR_NO_MAP_ROOM;
        }
        dir->entries = grown;

        for (uint64_t j = 0; j < n; ++j) {
            ReadPosition_tag at{chartId,
                                static_cast<uint32_t>(indexBody + j * kMapIndexEntryBytes)};
            const uint32_t offset = read_long(cache, &at);
            SetRecordPointer(&ctx, offset);
            // The slot is claimed only when count is raised below. A header that fails or is
            // filtered out is overwritten by the next one.
            MapHeader2_tag& entry = dir->entries[dir->count];
            status = ch2_ReadMapHeader(&ctx, static_cast<int>(j), &entry);
            if (ch2_IsError(status)) {
                continue;
            }
            // Levels are taken before the filter, so maps it drops still widen the level range.
            if (entry.upperLevel > dir->upperLevel) {
                dir->upperLevel = entry.upperLevel;
            }
            if (entry.mapLevel < dir->lowestLevel) {
                dir->lowestLevel = entry.mapLevel;
            }
            if (filter != 0 && entry.mapLevel > 7) {
                continue;
            }
            ++dir->count;
            if (entry.x2 < entry.x1) {
                crossing = true;
            }
            // Maps tall enough for the gap around the globe get a copy one
            // circumference east, so a view past the meridian finds them.
            int32_t width = entry.x2 - entry.x1;
            if (width < 0) {
                width += kCircumferenceM;
            }
            const int32_t gap = kCircumferenceM - width;
            // Dividing first keeps the product within 32 bits. A map from x1 = 20000000 to x2 =
            // -20000000 has width 76600 and gap 40000000, which gives 19531 * 128 = 2499968.
            const int32_t threshold = (gap / 2048) * 128;
            if (entry.latSpan >= static_cast<float>(threshold)) {
                MapHeader2_tag& copy = dir->entries[dir->count];
                copy = entry;
                copy.mapIndex = static_cast<uint16_t>(entry.mapIndex + 1);
                if (entry.x2 < entry.x1) {
                    copy.x2 = qz_AllAround(entry.x2);
                } else {
                    copy.x1 = entry.x1 + kCircumferenceM;
                    copy.x2 = entry.x2 + kCircumferenceM;
                }
                ++dir->count;
            }
        }
    }

    const ViewCorners_tag& e = dir->extent;
    // Worked out only while the extent still holds its cleared values. Once set, it is kept when
    // further charts are appended.
    if (dir->count > 0 && e.x1 == kHalfCircumferenceM && e.y1 == kHalfCircumferenceM &&
        e.x2 == -kHalfCircumferenceM && e.y2 == -kHalfCircumferenceM) {
        ViewCorners_tag u{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int i = 0; i < dir->count; ++i) {
            const MapHeader2_tag& m = dir->entries[i];
            const int32_t x1 = crossing ? qz_AllAround(m.x1) : m.x1;
            const int32_t x2 = crossing ? qz_AllAround(m.x2) : m.x2;
            u.x1 = std::min(u.x1, x1);
            u.y1 = std::min(u.y1, m.y1);
            u.x2 = std::max(u.x2, x2);
            u.y2 = std::max(u.y2, m.y2);
        }
        if (crossing) {
            // Takes the east edge back by one turn: 20076600 becomes -20000000.
            u.x2 -= kCircumferenceM;
        }
        dir->extent = u;
    }

    // Freed explicitly, since realloc to size 0 has no dependable result. In the other branch a
    // failed shrink keeps the larger block, which is still valid.
    if (dir->count == 0) {
        std::free(dir->entries);
        dir->entries = nullptr;
    } else {
        auto* shrunk = static_cast<MapHeader2_tag*>(
            std::realloc(dir->entries, static_cast<size_t>(dir->count) * sizeof(MapHeader2_tag)));
        if (shrunk != nullptr) {
            dir->entries = shrunk;
        }
    }
    *count = dir->count;
    return status;
}

uint32_t ch2_LoadMapsWithFilter(const ChartRef2_tag* chart, MapDirectory2_tag* dir, int* count,
                                int filter) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return LoadMapsWithFilterOrThrow(chart, dir, count, filter); });
}

uint32_t ch2_LoadMapDirectory(const ChartRef2_tag* chart, MapDirectory2_tag* dir, int* count) {
    return ch2_LoadMapsWithFilter(chart, dir, count, 0);
}

// Ids are compared as 16 bits, the width stored in each header. With entries of charts 5, 5, 7,
// releasing 5 finds first = 0 and end = 2, moves one entry down and leaves a count of 1. Extent
// and levels are not recomputed.
uint32_t ch2_ReleaseMaps(MapDirectory2_tag* dir, int chartId) {
    const uint16_t id = static_cast<uint16_t>(chartId);
    int first = 0;
    while (first < dir->count && dir->entries[first].chartId != id) {
        ++first;
    }
    if (first == dir->count) {
        return CH2_NOT_A_CHART;
    }
    int end = first;
    while (end < dir->count && dir->entries[end].chartId == id) {
        ++end;
    }
    // The ranges can overlap when the tail is longer than the gap, so memcpy would not do.
    std::memmove(dir->entries + first, dir->entries + end,
                 static_cast<size_t>(dir->count - end) * sizeof(MapHeader2_tag));
    dir->count -= end - first;
    if (dir->count == 0) {
        std::free(dir->entries);
        dir->entries = nullptr;
    } else {
        auto* shrunk = static_cast<MapHeader2_tag*>(
            std::realloc(dir->entries, static_cast<size_t>(dir->count) * sizeof(MapHeader2_tag)));
        if (shrunk != nullptr) {
            dir->entries = shrunk;
        }
    }
    return CH2_SUCCESS;
}

// One failing chart does not stop the others. The last error is returned even if later charts
// load, so an error here can come with a usable, partly filled directory. With n = 0 the result is
// success and an empty directory.
uint32_t ctk2r_InitMapDirectory(MapDirectory2_tag* dir, const ChartRef2_tag* charts, int n,
                                int* count) {
    *count = 0;
    ch2_ClearMapDirectory(dir);
    uint32_t status = CH2_SUCCESS;
    uint32_t lastError = 0;
    bool errorSeen = false;
    for (int i = 0; i < n; ++i) {
        status = ch2_LoadMapDirectory(&charts[i], dir, count);
        if (ch2_IsError(status)) {
            lastError = status;
            errorSeen = true;
        }
    }
    return errorSeen ? lastError : status;
}
