/*
 * Reads port-service table addresses and point-of-interest entries out of a chart file through the
 * shared chart cache. A load call finds the directory record and stores its bounds in a
 * caller-owned context, which the later calls use to compute absolute file positions, so loading
 * comes first. Category lookups go from a 5-byte directory entry to an entry record and then to
 * its 18-byte entries. Paged calls keep their resume point in the caller's cursor or page, so the
 * same object must be passed back. Each public function runs a static worker inside
 * ch2_ReadBoundary; the two searches by id take no lock themselves.
 */
#include "engine/chartlib/ports/ch2_blue_pages_dir.h"

#include <algorithm>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

constexpr uint32_t kBluePagesRecord = 6;
constexpr uint32_t kPSGIIRecord = 9;
constexpr uint32_t kEntryRecord = 20;
// The size in the file, 2 + 4 * 4 bytes as ReadEntry consumes them. The struct in memory is
// usually larger because of padding, so sizeof must not replace this stride.
constexpr uint32_t kEntryBytes = 18;
constexpr uint32_t kDirectoryEntryBytes = 5;

uint32_t Long(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    return read_long(ch2_ChartCache(), &pos);
}

uint8_t Byte(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    return read_byte(ch2_ChartCache(), &pos);
}

// Relies on each read moving pos forward, so the statements must stay in file order, with y before
// x.
PSGIIItem_tag ReadEntry(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    PSGIIItem_tag item{};
    item.kind = read_word(ch2_ChartCache(), &pos);
    item.y = static_cast<int32_t>(read_long(ch2_ChartCache(), &pos));
    item.x = static_cast<int32_t>(read_long(ch2_ChartCache(), &pos));
    item.masterId = read_long(ch2_ChartCache(), &pos);
    item.ownId = read_long(ch2_ChartCache(), &pos);
    return item;
}

// The entries of the category at directory position `index`: first entry
// address and count.
uint32_t CategoryEntries(const PSGIIDirectory_tag* ctx, int32_t index, uint32_t* first,
                         uint32_t* count) {
    // With bodyStart 1000 and index 3 the directory entry is at 1015: the category byte sits there
    // and the 32-bit record offset at 1016, hence the + 1 below.
    const uint32_t at =
        static_cast<uint32_t>(ctx->bodyStart) + kDirectoryEntryBytes * static_cast<uint32_t>(index);
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(ctx->chartId), Long(ctx->chartId, at + 1));
    // The offset comes from the file, so the record type is checked before any of its bytes are
    // taken as entries.
    if (GetRecordTypeAndLength(&rc) != kEntryRecord) {
        return CH2_ERR_PSGII_ENTRY_RECORD;
    }
    if (rc.length < kEntryBytes) {
        return CH2_PSGII_EMPTY_CATEGORY;
    }
    *first = rc.bodyStart;
    // Entries read from the file stay inside it, whatever the length says.
    const uint64_t size = ch2_ChartFileSize(static_cast<uint32_t>(ctx->chartId));
    // With a file size of 10000, a body at 9900 and a length of 180, room is 100 and the count is
    // 5 instead of 10. A size of 0 gives no bound, so the record length is used alone.
    const uint64_t room = size > rc.bodyStart ? size - rc.bodyStart : 0;
    *count = static_cast<uint32_t>(std::min<uint64_t>(rc.length, size == 0 ? rc.length : room) /
                                   kEntryBytes);
    // Still needed after the length check above, because cutting to the file size can leave less
    // than one entry.
    if (*count == 0) {
        return CH2_PSGII_EMPTY_CATEGORY;
    }
    return CH2_SUCCESS;
}

// Directory position of the first category with that byte, or -1.
int32_t CategoryIndex(const PSGIIDirectory_tag* ctx, int category) {
    // A linear scan that reads one byte per directory entry. Byte yields 0 to 255, so a category
    // outside that range matches nothing and gives -1.
    for (int32_t i = 0; i < ctx->categories; ++i) {
        if (Byte(ctx->chartId, static_cast<uint32_t>(ctx->bodyStart) + kDirectoryEntryBytes * i) ==
            category) {
            return i;
        }
    }
    return -1;
}

uint32_t FindCategory(const PSGIIDirectory_tag* ctx, int category, uint32_t* first,
                      uint32_t* count) {
    // A negative chart id covers both -1 (not loaded) and -2 (chart without a directory), so the
    // bounds are not used in either state.
    if (ctx->chartId < 0) {
        return CH2_NO_PSGII_DIRECTORY;
    }
    const int32_t index = CategoryIndex(ctx, category);
    if (index < 0) {
        return CH2_PSGII_NO_CATEGORY;
    }
    return CategoryEntries(ctx, index, first, count);
}

}  // namespace

static uint32_t LoadBluePagesDirectoryOrThrow(int chartId, BluePagesDirectory_tag* ctx) {
    ChartCacheLock lock(ch2_ChartCache());
    // Failing here leaves the context as the caller passed it, cursor included.
    if (ch2_ChartPresence(static_cast<uint32_t>(chartId)) != CH2_SUCCESS) {
        return CH2_NOT_A_CHART;
    }
    ctx->cursor = -1;
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(chartId), 0);
    if (FindRecord(&rc, kBluePagesRecord) == 0) {
        // All bounds are reset so that a context reused from another chart cannot go on delivering
        // that chart's addresses.
        ctx->chartId = -1;
        ctx->bodyStart = -1;
        ctx->bodyEnd = -1;
        return CH2_NO_BP_DIRECTORY;
    }
    ctx->chartId = chartId;
    ctx->bodyStart = static_cast<int32_t>(rc.bodyStart);
    ctx->bodyEnd = static_cast<int32_t>(rc.bodyEnd);
    // Presence is checked again after the reads. The context is already filled by now, so callers
    // must go by the status and not by chartId.
    return ch2_ChartPresence(static_cast<uint32_t>(chartId)) == CH2_SUCCESS ? CH2_SUCCESS
                                                                            : CH2_NOT_A_CHART;
}

uint32_t ch2_LoadBluePagesDirectory(int chartId, BluePagesDirectory_tag* ctx) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return LoadBluePagesDirectoryOrThrow(chartId, ctx); });
}

static uint32_t GetBluePagesAddressOrThrow(BluePagesDirectory_tag* ctx, int* address, int first) {
    *address = -1;
    if (ctx->chartId == -1) {
        return CH2_NO_BP_DIRECTORY;
    }
    // The cursor is an absolute file position, not an index. The -1 set by loading makes the first
    // call start at the body even when `first` is 0.
    if (first || ctx->cursor < 0) {
        ctx->cursor = ctx->bodyStart;
    }
    // A record whose length is no multiple of 4 ends before its last bytes.
    if (static_cast<int64_t>(ctx->cursor) + 4 > ctx->bodyEnd) {
        return CH2_NO_MORE_ADDRESS;
    }
    ChartCacheLock lock(ch2_ChartCache());
    if (ch2_ChartPresence(static_cast<uint32_t>(ctx->chartId)) != CH2_SUCCESS) {
        return CH2_NOT_A_CHART;
    }
    *address = static_cast<int>(Long(ctx->chartId, static_cast<uint32_t>(ctx->cursor)));
    // Moves only after the read has returned, so an interrupted read leaves the same address to be
    // fetched by the next call.
    ctx->cursor += 4;
    return CH2_SUCCESS;
}

uint32_t ch2_GetBluePagesAddress(BluePagesDirectory_tag* ctx, int* address, int first) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetBluePagesAddressOrThrow(ctx, address, first); });
}

static uint32_t LoadPSGIIDirectoryOrThrow(int chartId, PSGIIDirectory_tag* ctx) {
    ChartCacheLock lock(ch2_ChartCache());
    *ctx = {-1, -1, -1, 0, 0};
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(chartId), 0);
    if (FindRecord(&rc, kPSGIIRecord) == 0) {
        // Only the id changes here; the category count stays 0 from the reset, so loops over the
        // categories do nothing.
        ctx->chartId = -2;
        return CH2_NO_PSGII_DIRECTORY;
    }
    ctx->chartId = chartId;
    ctx->bodyStart = static_cast<int32_t>(rc.bodyStart);
    ctx->bodyEnd = static_cast<int32_t>(rc.bodyEnd);
    const uint64_t size = ch2_ChartFileSize(static_cast<uint32_t>(chartId));
    // The same bound as for entry records: a length reaching past the file's end cannot add
    // categories. A length of 23 gives 4 categories and the last 3 bytes are ignored.
    const uint64_t room = size > rc.bodyStart ? size - rc.bodyStart : 0;
    ctx->categories = static_cast<int32_t>(
        std::min<uint64_t>(rc.length, size == 0 ? rc.length : room) / kDirectoryEntryBytes);
    ctx->entrySize = static_cast<int32_t>(kDirectoryEntryBytes);
    return CH2_SUCCESS;
}

uint32_t ch2_LoadPSGIIDirectory(int chartId, PSGIIDirectory_tag* ctx) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return LoadPSGIIDirectoryOrThrow(chartId, ctx); });
}

static uint32_t GetAllCategoriesOrThrow(const PSGIIDirectory_tag* ctx, PSGIICategories_tag* list) {
    list->count = 0;
    if (ctx->categories <= 0 || ctx->chartId < 0) {
        return CH2_PSGII_EMPTY_DIRECTORY;
    }
    ChartCacheLock lock(ch2_ChartCache());
    // The list is cut at kPSGIIMaxCategories without a special status. Categories beyond it can
    // still be looked up, since CategoryIndex scans the whole directory.
    for (int32_t i = 0; i < ctx->categories && i < kPSGIIMaxCategories; ++i) {
        list->categories[i] =
            Byte(ctx->chartId, static_cast<uint32_t>(ctx->bodyStart) + kDirectoryEntryBytes * i);
        ++list->count;
    }
    return CH2_SUCCESS;
}

uint32_t ch2_GetAllCategories(const PSGIIDirectory_tag* ctx, PSGIICategories_tag* list) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return GetAllCategoriesOrThrow(ctx, list); });
}

static uint32_t GetPSGIIByCategoryOrThrow(const PSGIIDirectory_tag* ctx, int category, int first,
                                          PSGIIPage_tag* page) {
    ChartCacheLock lock(ch2_ChartCache());
    // Cleared before the lookup, so a first call that fails leaves an empty page. A failing
    // follow-up call leaves the page as it was.
    if (first) {
        page->count = 0;
        page->category = category;
        page->returned = 0;
    }
    uint32_t entries = 0;
    uint32_t n = 0;
    const uint32_t status = FindCategory(ctx, category, &entries, &n);
    if (status != CH2_SUCCESS) {
        return status;
    }
    // The resume point is an entry index within the category. It is not compared with
    // page->category, so a change of category needs `first` set.
    const uint32_t start =
        first ? 0 : static_cast<uint32_t>(page->returned < 0 ? 0 : page->returned);
    page->count = 0;
    uint32_t i = start;
    // 150 entries come as 70, 70 and 10, with `returned` at 70, 140 and 150. Exactly 70 entries
    // end with CH2_SUCCESS on the first call, because i has then reached n.
    for (; i < n && page->count < kPSGIIPageItems; ++i) {
        PSGIIItem_tag item = ReadEntry(ctx->chartId, entries + kEntryBytes * i);
        // A master is stored in the file with its own id as master id; callers of the page see 0
        // there and still get ownId.
        if (item.masterId == item.ownId) {
            item.masterId = 0;
        }
        page->items[page->count++] = item;
    }
    page->category = category;
    page->returned = static_cast<int32_t>(i);
    return i < n ? CH2_MORE_DATA : CH2_SUCCESS;
}

uint32_t ch2_GetPSGIIByCategory(const PSGIIDirectory_tag* ctx, int category, int first,
                                PSGIIPage_tag* page) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetPSGIIByCategoryOrThrow(ctx, category, first, page); });
}

static uint32_t FindNearestPSGIIByCategoryOrThrow(const PSGIIDirectory_tag* ctx,
                                                  const QZ_MeterPoint* point, int category,
                                                  int wanted, int* found, PSGIINearest_tag* list) {
    ChartCacheLock lock(ch2_ChartCache());
    *found = 0;
    uint32_t entries = 0;
    uint32_t n = 0;
    const uint32_t status = FindCategory(ctx, category, &entries, &n);
    if (status != CH2_SUCCESS) {
        return status;
    }
    QZ_GeoPoint from{};
    // A point that cannot be converted gives success with *found at 0, not an error.
    if (ch2_IsError(qz_MeterToDegr(point, &from))) {
        return CH2_SUCCESS;
    }
    for (uint32_t i = 0; i < n && wanted > 0; ++i) {
        const PSGIIItem_tag item = ReadEntry(ctx->chartId, entries + kEntryBytes * i);
        const QZ_MeterPoint at{item.x, item.y};
        float bearing = 0;
        QZ_GeoPoint to{};
        float distance = 0;
        // The order matters: the distance calculation takes the bearing and the converted position
        // produced by the two calls before it.
        if (ch2_IsError(qz_RouteAngle(point, &at, &bearing)) ||
            ch2_IsError(qz_MeterToDegr(&at, &to)) ||
            ch2_IsError(qz_CalcDistance(&from, &to, &distance, bearing))) {
            break;  // the list built so far stands
        }
        int slot = 0;
        // Finds the insertion place in a list kept in ascending distance. Entries at equal
        // distance are passed over, so ties stay in file order.
        while (slot < *found && !(list[slot].distance > distance)) {
            ++slot;
        }
        if (slot >= wanted) {
            continue;
        }
        // With wanted 3 and distances 1, 4, 6 kept, a new 2 gets slot 1; 4 moves to the last place
        // and 6 drops out. While the list is not full, last is the free place behind it and
        // nothing is lost.
        const int last = *found < wanted ? *found : wanted - 1;
        for (int k = last; k > slot; --k) {
            list[k] = list[k - 1];
        }
        // The master id is passed on as stored, so a master shows its own id here, unlike in a
        // page.
        list[slot] = {distance, item.kind, item.y, item.x, item.masterId, item.ownId};
        if (*found < wanted) {
            ++*found;
        }
    }
    return CH2_SUCCESS;
}

uint32_t ch2_FindNearestPSGIIByCategory(const PSGIIDirectory_tag* ctx, const QZ_MeterPoint* point,
                                        int category, int wanted, int* found,
                                        PSGIINearest_tag* list) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] {
        return FindNearestPSGIIByCategoryOrThrow(ctx, point, category, wanted, found, list);
    });
}

static uint32_t GetPSGIIByMasterIDOrThrow(const PSGIIDirectory_tag* ctx, int masterId, int first,
                                          PSGIIPage_tag* page) {
    // Collects the entries of all categories that name this master. The resume point is the pair
    // of category byte and entry index kept in the page; a finished search resets it, so calling
    // again without `first` starts over.
    if (masterId == 0) {
        return CH2_PSGII_BAD_ID;
    }
    if (ctx->chartId < 0) {
        return CH2_NO_PSGII_DIRECTORY;
    }
    int32_t index = 0;
    uint32_t entry = 0;
    if (first) {
        page->category = -1;
        page->returned = 0;
    } else if (page->category >= 0) {
        index = CategoryIndex(ctx, page->category);
        // If the remembered category is not in the directory, the loop is skipped and the call
        // ends with CH2_PSGII_NO_SLAVE.
        if (index < 0) {
            index = ctx->categories;
        }
        entry = static_cast<uint32_t>(page->returned);
    }
    page->count = 0;
    const uint32_t wanted = static_cast<uint32_t>(masterId);
    // Only the resumed category starts in its middle; `entry` returns to 0 for each later one.
    for (; index < ctx->categories; ++index, entry = 0) {
        uint32_t entries = 0;
        uint32_t n = 0;
        const uint32_t status = CategoryEntries(ctx, index, &entries, &n);
        if (status == CH2_PSGII_EMPTY_CATEGORY) {
            continue;
        }
        if (status != CH2_SUCCESS) {
            return status;
        }
        for (; entry < n; ++entry) {
            const PSGIIItem_tag item = ReadEntry(ctx->chartId, entries + kEntryBytes * entry);
            // The second test leaves out the master's own entry, which also carries the wanted
            // master id.
            if (item.masterId != wanted || item.ownId == wanted) {
                continue;
            }
            // Checked only once a further match is known, so exactly 70 matches end with
            // CH2_SUCCESS. The match that does not fit is remembered by its index and read again
            // by the next call.
            if (page->count >= kPSGIIPageItems) {
                const uint32_t at =
                    static_cast<uint32_t>(ctx->bodyStart) + kDirectoryEntryBytes * index;
                page->category = Byte(ctx->chartId, at);
                page->returned = static_cast<int32_t>(entry);
                return CH2_MORE_DATA;
            }
            page->items[page->count++] = item;
        }
    }
    page->category = -1;
    page->returned = 0;
    return page->count > 0 ? CH2_SUCCESS : CH2_PSGII_NO_SLAVE;
}

uint32_t ch2_GetPSGIIByMasterID(const PSGIIDirectory_tag* ctx, int masterId, int first,
                                PSGIIPage_tag* page) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetPSGIIByMasterIDOrThrow(ctx, masterId, first, page); });
}

static uint32_t GetMasterPSGIIForSlaveIDOrThrow(const PSGIIDirectory_tag* ctx, int slaveId,
                                                PSGIIItem_tag* item) {
    if (slaveId == 0) {
        return CH2_PSGII_BAD_ID;
    }
    if (ctx->chartId < 0) {
        return CH2_NO_PSGII_DIRECTORY;
    }
    const uint32_t wanted = static_cast<uint32_t>(slaveId);
    // Searches for the entry whose own id is slaveId and returns that entry; its masterId names
    // the master. *item is written only on success.
    for (int32_t index = 0; index < ctx->categories; ++index) {
        uint32_t entries = 0;
        uint32_t n = 0;
        const uint32_t status = CategoryEntries(ctx, index, &entries, &n);
        if (status == CH2_PSGII_EMPTY_CATEGORY) {
            continue;
        }
        if (status != CH2_SUCCESS) {
            return status;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const PSGIIItem_tag entry = ReadEntry(ctx->chartId, entries + kEntryBytes * i);
            if (entry.ownId != wanted) {
                continue;
            }
            // The first entry with the id decides: if it is a master itself, the search stops here
            // and later categories are not tried.
            if (entry.masterId == entry.ownId) {
                return CH2_PSGII_BAD_ID;
            }
            *item = entry;
            return CH2_SUCCESS;
        }
    }
    return CH2_PSGII_ID_NOT_FOUND;
}

uint32_t ch2_GetMasterPSGIIForSlaveID(const PSGIIDirectory_tag* ctx, int slaveId,
                                      PSGIIItem_tag* item) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetMasterPSGIIForSlaveIDOrThrow(ctx, slaveId, item); });
}
