/*
 * Opens a port-services table inside a chart file and answers queries about it. Where the table
 * starts is worked out from the origin set in the table struct; its directory is then read into
 * section descriptors, which most later queries use instead of walking the directory again. The
 * calls therefore go in order: reset, set the origin, read the directory, then query. Text and
 * icon tables are not directory sections: they are located when a language or graphic mode is
 * chosen, so text lookups need a language first. Some functions take the read cache's lock
 * themselves and others take none, which matters when calls are combined.
 */
#include "engine/chartlib/ports/bp_table.h"

#include <algorithm>
#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_read.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/util/ut_date.h"

using bpread::Present;
using bpread::RecordAt;
using bpread::U16;
using bpread::U32;

namespace {

// Base address of the table and the length of an optional ".bp2" header in
// front of its directory.
uint32_t LocateBase(const tag_BPTable* table, int32_t chartId, uint32_t* base, uint32_t* skip) {
    *skip = 0;
    // Origin 1 means the table sits inside a chart file whose header holds the table's address at
    // byte 54. The header length is checked first, and an address that would fall within the
    // header is refused; originAddress is ignored here.
    if (table->origin == 1) {
        const uint16_t headerLength = U16(chartId, 0);
        const uint32_t b = U32(chartId, 54);
        if (headerLength != kBPFileHeaderLength || b < kBPFileHeaderLength) {
            return BP_BAD_FILE_HEADER;
        }
        *base = b;
    } else {
        uint32_t b = static_cast<uint32_t>(table->originAddress);
        // Differing caller values mean a length-prefixed block precedes the table: a u16 length,
        // then that many bytes. With originAddress 500 and a stored length of 30, the base becomes
        // 532. A freshly reset table has both values at -1, so nothing is skipped.
        if (table->callerValue[0] != table->callerValue[1]) {
            b = b + U16(chartId, b) + 2;
        }
        *base = b;
    }
    // The skip moves only the directory. Section offsets still count from the base, so the two
    // values are returned separately and must not be merged by a caller.
    if (table->origin == 3 && U32(chartId, *base + 4) == kBPPresenceMark) {
        *skip = U16(chartId, *base);
    }
    return BP_OK;
}

// Maps a section type to the field that caches it. A null result is normal: the directory loop
// passes over such a type, and bp_GetTableAddr can still find it because it compares raw type
// numbers.
BPSection_tag* DescriptorOf(tag_BPTable* t, uint16_t type) {
    switch (type) {
        case kBPLanguages:
            return &t->languages;
        case kBPGraphicModes:
            return &t->grphModes;
        case kBPGroups:
            return &t->groups;
        case kBPItems:
            return &t->items;
        case kBPPositions:
            return &t->positions;
        case kBPNames:
            return &t->names;
        case kBPPorts:
            return &t->ports;
        case kBPServiceMap:
            return &t->serviceMap;
        case kBPCommonData:
            return &t->commonData;
        case kBPTideStations:
            return &t->tideData;
        case kBPCurrentStations:
            return &t->currentData;
        case kBPObjectLists:
            return &t->objectLists;
        case kBPExternalFiles:
            return &t->externalFiles;
        case kBPAttributeDescs:
            return &t->attributeDescs;
        default:
            return nullptr;
    }
}

// The descriptor of a text or icon table whose start is at `at`.
BPSection_tag TableAt(int32_t chartId, uint32_t at) {
    // The u32 at the start is the table's length including its header, so start plus length gives
    // the end. Clamping to the file end keeps a wrong length or count from leading later loops
    // past the file.
    BPSection_tag s{};
    s.start = static_cast<int32_t>(at);
    s.end = static_cast<int32_t>(at + U32(chartId, at));
    s.count = U16(chartId, at + 10);
    s.recordSize = U16(chartId, at + 8);
    bpread::ClampToFile(&s, bpread::FileEnd(chartId));
    return s;
}

// yyyymmdd of a date field of six characters, spaces read as zeros.
uint32_t HeaderDate(int32_t chartId, uint32_t at) {
    char c[6];
    for (int i = 0; i < 6; ++i) {
        const char ch = static_cast<char>(bpread::U8(chartId, at + static_cast<uint32_t>(i)));
        c[i] = ch == ' ' ? '0' : ch;
    }
    // The six characters are regrouped in pairs for the date parser. For example, "24 315" first
    // becomes "240315" and then "24 03 15". A field the parser rejects gives 0, so callers must
    // treat 0 as no date.
    const char text[9] = {c[0], c[1], ' ', c[2], c[3], ' ', c[4], c[5], '\0'};
    uint32_t packed = 0;
    if (ut_ascdate(text, &packed, 1) != 1) {
        return 0;
    }
    int day = 0, month = 0, year = 0;
    ut_getday(packed, &day);
    ut_getmonth(packed, &month);
    ut_getyear(packed, &year);
    // The year is added to 2000, so year 24, month 3 and day 15 give 20240315.
    return 20000000u + static_cast<uint32_t>(year * 10000 + month * 100 + day);
}

}  // namespace

// Wipes every field before setting the non-zero defaults, so it has to run before
// bp_SetBluePagesStatus; running it afterwards would discard the origin and address just stored.
uint32_t bp_ResetBPTable(tag_BPTable* table) {
    std::memset(table, 0, sizeof(*table));
    table->chartId = -1;
    table->callerValue[0] = -1;
    table->callerValue[1] = -1;
    table->selection = 3;
    table->origin = 2;
    table->originAddress = 0;
    return BP_OK;
}

// Only stores the two values that LocateBase works from. Nothing is read or checked here, so a bad
// address shows up later, when the directory is read, and cached sections stay as they were until
// then.
uint32_t bp_SetBluePagesStatus(tag_BPTable* table, uint8_t origin, int32_t address) {
    table->origin = origin;
    table->originAddress = address;
    return BP_OK;
}

uint8_t bp_GetChartFormat(const tag_BPTable* table) { return table->origin; }

// Fills the descriptors from the directory while holding the cache lock throughout. If the base
// cannot be located, the table is left untouched; once past that point the old sections are gone,
// even when the directory then proves unusable.
static uint32_t ReadBPTableAddrOrThrow(tag_BPTable* table, int32_t chartId) {
    ChartCacheLock lock(ch2_ChartCache());
    uint32_t base = 0;
    uint32_t skip = 0;
    const uint32_t located = LocateBase(table, chartId, &base, &skip);
    if (located != BP_OK) {
        return located;
    }
    table->filter = PORT;
    table->chartId = chartId;
    table->nameScan = {};
    table->base = static_cast<int32_t>(base);
    // Every descriptor the directory fills is cleared, the three later ones
    // too, so that a reload never keeps a section of the previous table.
    for (BPSection_tag* s :
         {&table->languages, &table->grphModes, &table->items, &table->groups, &table->positions,
          &table->names, &table->ports, &table->textTable, &table->iconTable, &table->serviceMap,
          &table->commonData, &table->tideData, &table->currentData, &table->objectLists,
          &table->externalFiles, &table->attributeDescs}) {
        // Only the start is cleared; end, count and record size keep old values until a directory
        // entry overwrites them. Code must test for presence before using the other three.
        s->start = 0;
    }
    const uint32_t directory = base + skip;
    const uint16_t sections = U16(chartId, directory + 10);
    if (sections < kBPMinSections) {
        return BP_ERR_DIRECTORY;
    }
    const uint32_t fileEnd = bpread::FileEnd(chartId);
    unsigned seen = 0;  // bit t: a section of type t
    for (uint32_t i = 0; i < sections; ++i) {
        // Directory entries are u32 offsets from the base, beginning 12 bytes into the directory.
        // With base 1000 and skip 40, the directory is at 1040, its count at 1050 and its first
        // entry at 1052; an entry of 200 puts the section at 1200.
        const uint32_t start = base + U32(chartId, directory + 12 + 4 * i);
        const uint32_t length = U32(chartId, start);
        const uint16_t type = U16(chartId, start + 4);
        // Shifting a 32-bit value by 32 or more is undefined, so larger types are left out of the
        // mask. They are not an error.
        if (type < 32) {
            seen |= 1u << type;
        }
        BPSection_tag* s = DescriptorOf(table, type);
        // When a type is listed twice, the later entry overwrites the earlier one.
        if (s != nullptr) {
            s->start = static_cast<int32_t>(start);
            s->end = static_cast<int32_t>(start + length);
            s->recordSize = U16(chartId, start + 8);
            s->count = U16(chartId, start + 10);
            bpread::ClampToFile(s, fileEnd);
        }
    }
    // Types 3 to 10 must all occur, giving the mask 0x7F8. The service map, type 11, is not among
    // them, which is why the service functions test for it separately. On failure the sections
    // that were found stay in the table.
    constexpr unsigned kRequired = (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7) |
                                   (1u << 8) | (1u << 9) | (1u << 10);
    return (seen & kRequired) == kRequired ? BP_OK : BP_ERR_DIRECTORY;
}

uint32_t bp_ReadBPTableAddr(tag_BPTable* table, int32_t chartId) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return ReadBPTableAddrOrThrow(table, chartId); });
}

// Walks the directory in the file rather than the cached descriptors, so it works for any section
// type and for a chart id other than the table's own. The first match wins, and the address is an
// absolute file position, or 0 when nothing is found. It takes no lock.
static uint32_t GetTableAddrOrThrow(const tag_BPTable* table, uint16_t type, int32_t* address,
                                    int32_t chartId) {
    *address = 0;
    uint32_t base = 0;
    uint32_t skip = 0;
    const uint32_t located = LocateBase(table, chartId, &base, &skip);
    if (located != BP_OK) {
        return located;
    }
    const uint32_t directory = base + skip;
    const uint16_t sections = U16(chartId, directory + 10);
    if (sections < kBPMinSections) {
        return BP_ERR_NO_SECTION;
    }
    for (uint32_t i = 0; i < sections; ++i) {
        const uint32_t start = base + U32(chartId, directory + 12 + 4 * i);
        if (U16(chartId, start + 4) == type) {
            *address = static_cast<int32_t>(start);
            return BP_OK;
        }
    }
    return BP_ERR_NO_SECTION;
}

uint32_t bp_GetTableAddr(const tag_BPTable* table, uint16_t type, int32_t* address,
                         int32_t chartId) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetTableAddrOrThrow(table, type, address, chartId); });
}

// Gives a status code, not a boolean, so compare it with BP_OK. A table without the map is still
// valid.
uint32_t bp_ItemToDataPresence(const tag_BPTable* table) {
    return Present(table->serviceMap) ? BP_OK : BP_NO_SERVICE_MAP;
}

// The map's records are 4 bytes {u16 section type, u16 item index}.
static uint32_t GetItemIdOrThrow(const tag_BPTable* table, uint16_t sectionType, int32_t* item) {
    // Looks up the first map record of a section type. The item is written only on success, so a
    // caller must check the result before using it.
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    const uint32_t first = static_cast<uint32_t>(table->serviceMap.start) + kBPSectionHeaderBytes;
    for (int32_t i = 0; i < table->serviceMap.count; ++i) {
        const uint32_t at = first + 4 * static_cast<uint32_t>(i);
        if (U16(table, at) == sectionType) {
            *item = U16(table, at + 2);
            return BP_OK;
        }
    }
    return BP_TYPE_NOT_MAPPED;
}

uint32_t bp_GetItemId(const tag_BPTable* table, uint16_t sectionType, int32_t* item) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetItemIdOrThrow(table, sectionType, item); });
}

// The reverse of bp_GetItemId, carried one step further: item to section type through the map,
// then type to file address through the directory. An item that is mapped to a type the directory
// lacks yields the error of bp_GetTableAddr, not BP_ERR_NOT_MAPPED.
static uint32_t GetServiceTableAddrOrThrow(const tag_BPTable* table, int32_t item,
                                           int32_t* address) {
    *address = 0;
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    const uint32_t first = static_cast<uint32_t>(table->serviceMap.start) + kBPSectionHeaderBytes;
    for (int32_t i = 0; i < table->serviceMap.count; ++i) {
        const uint32_t at = first + 4 * static_cast<uint32_t>(i);
        // A negative item turns into a large unsigned number here and can match no 16-bit field,
        // so it ends as not mapped.
        if (U16(table, at + 2) == static_cast<uint32_t>(item)) {
            return bp_GetTableAddr(table, U16(table, at), address, table->chartId);
        }
    }
    return BP_ERR_NOT_MAPPED;
}

uint32_t bp_GetServiceTableAddr(const tag_BPTable* table, int32_t item, int32_t* address) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetServiceTableAddrOrThrow(table, item, address); });
}

static uint32_t CheckValidDescTableOrThrow(uint32_t value, int32_t chartId, int32_t address,
                                           int32_t* index, int32_t* found) {
    *found = 0;
    const uint32_t at = static_cast<uint32_t>(address);
    const uint32_t fileEnd = bpread::FileEnd(chartId);
    // The sum is made in 64 bits so that an address near the top of the 32-bit range cannot wrap
    // to a small number and make the room look large.
    const uint64_t first = static_cast<uint64_t>(at) + 12;
    const uint32_t room = fileEnd > first ? static_cast<uint32_t>((fileEnd - first) / 8) : 0;
    // The stored count is limited to the 8-byte records that fit before the file end. With address
    // 1000 and file end 1050, 38 bytes remain after the header, so a count of 10 is cut to 4. The
    // index handed back is 1-based and is left unwritten when no record matches.
    const uint32_t count = std::min<uint32_t>(U16(chartId, at + 10), room);
    for (uint32_t i = 0; i < count; ++i) {
        if (U32(chartId, at + 12 + 8 * i) == value) {
            *index = static_cast<int32_t>(i + 1);
            *found = 1;
            return BP_OK;
        }
    }
    return BP_NO_DATA;
}

uint32_t bp_CheckValidDescTable(uint32_t value, int32_t chartId, int32_t address, int32_t* index,
                                int32_t* found) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return CheckValidDescTableOrThrow(value, chartId, address, index, found);
    });
}

// Reads the file header without needing a table struct. The output is written only after both the
// mark and the header length match, so a file of another kind leaves it unchanged.
static uint32_t ChartInfoOrThrow(int32_t chartId, BPChartInfo_tag* info) {
    ChartCacheLock lock(ch2_ChartCache());
    uint32_t h = 0;
    // The header may stand behind a prefix or at the start of the file. The prefixed place is
    // tried first, and h shifts every later field offset to suit.
    if (U32(chartId, kBPPrefixedHeaderOffset + 4) == kBPPresenceMark) {
        h = kBPPrefixedHeaderOffset;
    } else if (U32(chartId, 4) != kBPPresenceMark) {
        return BP_NOT_PORT_FILE;
    }
    if (U16(chartId, h) != kBPFileHeaderLength) {
        return BP_NOT_PORT_FILE;
    }
    info->headerByte1 = bpread::U8(chartId, h + 2);
    info->headerByte2 = bpread::U8(chartId, h + 3);
    for (uint32_t i = 0; i < 8; ++i) {
        info->fileCode[i] = static_cast<char>(bpread::U8(chartId, h + 8 + i));
    }
    // The text fields have fixed widths and no terminator in the file, so a zero is added after
    // the eighth and, further down, the twentieth character. Padding is not trimmed.
    info->fileCode[8] = '\0';
    info->firstDate = HeaderDate(chartId, h + 16);
    info->secondDate = HeaderDate(chartId, h + 24);
    info->number1 = U16(chartId, h + 32);
    info->number2 = U16(chartId, h + 34);
    info->number3 = U16(chartId, h + 36);
    for (uint32_t i = 0; i < 20; ++i) {
        info->text[i] = static_cast<char>(bpread::U8(chartId, h + 38 + i));
    }
    info->text[20] = '\0';
    return BP_OK;
}

uint32_t bp_ChartInfo(int32_t chartId, BPChartInfo_tag* info) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return ChartInfoOrThrow(chartId, info); });
}

static uint32_t GetExtentsOrThrow(tag_BPTable* table, ViewCorners_tag* rect) {
    ChartCacheLock lock(ch2_ChartCache());
    // The rectangle is input as well as output: a left edge greater than the right one says the
    // area crosses the date line. This must be read before the next lines overwrite it.
    table->dateLine = rect->x1 > rect->x2 ? 1 : 0;
    // The starting extents are inverted, so the first position replaces both y bounds. A caller
    // gets this inverted rectangle back when the section is missing or empty, and the empty case
    // still reports BP_OK.
    rect->x1 = QZ_HALF_WORLD_M;
    rect->y1 = QZ_MAX_Y_M;
    rect->x2 = -QZ_HALF_WORLD_M;
    rect->y2 = -QZ_MAX_Y_M;
    const BPSection_tag& p = table->positions;
    if (!Present(p)) {
        return BP_NO_PORTS_SECTION;
    }
    if (p.count <= 0) {
        return BP_OK;  // no position: the empty extents
    }
    for (int32_t i = 0; i < p.count; ++i) {
        const uint32_t at = RecordAt(p, i);
        const int32_t y = bpread::S32(table, at + 4);
        rect->y1 = std::min(rect->y1, y);
        rect->y2 = std::max(rect->y2, y);
        if (table->dateLine) {
            const int32_t x = qz_AllAround(bpread::S32(table, at));
            // The first position seeds both x bounds, because unwrapped values may lie beyond half
            // the world. Starting from the inverted extents would hold the minimum at
            // QZ_HALF_WORLD_M even if every x were larger.
            rect->x1 = i == 0 ? x : std::min(rect->x1, x);
            rect->x2 = i == 0 ? x : std::max(rect->x2, x);
        }
    }
    if (!table->dateLine) {
        // Away from the date line the x bounds come straight from the first and last records,
        // which relies on the positions being sorted by x. Only y needs the full scan.
        rect->x1 = bpread::S32(table, RecordAt(p, 0));
        rect->x2 = bpread::S32(table, RecordAt(p, p.count - 1));
    } else {
        // Brings unwrapped bounds back into the normal range. A right edge 100 past
        // QZ_HALF_WORLD_M has QZ_WORLD_M subtracted and lands at the other side of the map.
        if (rect->x2 > QZ_HALF_WORLD_M) {
            rect->x2 -= QZ_WORLD_M;
        }
        if (rect->x1 < -QZ_HALF_WORLD_M) {
            rect->x1 += QZ_WORLD_M;
        }
    }
    return BP_OK;
}

uint32_t bp_GetExtents(tag_BPTable* table, ViewCorners_tag* rect) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return GetExtentsOrThrow(table, rect); });
}

// Language records: u16 code, u32 text-table offset from B, u16 name offset
// from the section start.
static uint32_t GetSupportedLanguageOrThrow(tag_BPTable* table, uint32_t* list, int32_t capacity) {
    // Capacity counts 32-bit elements, not languages or bytes. Element 0 holds the number of
    // languages, followed for each by its code, its name with one character per element, and a
    // zero.
    if (list == nullptr || capacity < 1) {
        return BP_ERR_ARGUMENT;
    }
    list[0] = 0;
    const BPSection_tag& s = table->languages;
    if (!Present(s)) {
        return BP_ERR_NO_SECTION;
    }
    int32_t used = 1;
    for (int32_t i = 0; i < s.count; ++i) {
        const uint32_t at = RecordAt(s, i);
        const uint32_t code = U16(table, at);
        uint32_t name = static_cast<uint32_t>(s.start) + U16(table, at + 6);
        // Code, characters and zero must all fit; the name is measured first.
        int32_t length = 0;
        for (uint32_t p = name;; ++p) {
            // The name must end within the section; the search for its zero stops at the section
            // end instead of running on into other data.
            if (p >= static_cast<uint32_t>(s.end)) {
                return BP_ERR_PAST_END;
            }
            if (bpread::U8(table, p) == 0) {
                break;
            }
            ++length;
        }
        // A 7-letter name needs 9 elements: code, letters and zero. As the first language it fits
        // exactly in a capacity of 10. The sum is 64-bit so it cannot overflow.
        if (static_cast<int64_t>(used) + 1 + length + 1 > capacity) {
            return BP_MORE;
        }
        list[used++] = code;
        for (int32_t c = 0; c <= length; ++c) {
            list[used++] = bpread::U8(table, name++);
        }
        // Updated only after a whole entry is stored, so on BP_MORE or a bad name the list still
        // describes the complete entries before it.
        list[0] = static_cast<uint32_t>(i + 1);
    }
    return BP_OK;
}

uint32_t bp_GetSupportedLanguage(tag_BPTable* table, uint32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetSupportedLanguageOrThrow(table, list, capacity); });
}

static uint32_t GetSupportedLanguageCodesOrThrow(tag_BPTable* table, int32_t* codes,
                                                 int32_t* count) {
    // The count carries the array size in and the number of codes out, so the size is saved before
    // the count is cleared. On BP_MORE the array is full and the count equals that size.
    const int32_t room = *count;
    *count = 0;
    const BPSection_tag& s = table->languages;
    if (!Present(s)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t i = 0; i < s.count; ++i) {
        if (*count >= room) {
            return BP_MORE;
        }
        codes[(*count)++] = U16(table, RecordAt(s, i));
    }
    return BP_OK;
}

uint32_t bp_GetSupportedLanguageCodes(tag_BPTable* table, int32_t* codes, int32_t* count) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetSupportedLanguageCodesOrThrow(table, codes, count); });
}

static uint32_t SetLanguageOrThrow(tag_BPTable* table, int32_t code) {
    // Choosing the current language again costs no reads. Code 0 is excluded because a reset table
    // also has language 0, without any text table having been located.
    if (code != 0 && code == table->language) {
        return BP_OK;
    }
    const BPSection_tag& s = table->languages;
    if (!Present(s)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t i = 0; i < s.count; ++i) {
        const uint32_t at = RecordAt(s, i);
        if (U16(table, at) == static_cast<uint32_t>(code)) {
            // The text table and the language change together, after a match. An unknown code
            // leaves the previous language in use.
            table->textTable =
                TableAt(table->chartId, static_cast<uint32_t>(table->base) + U32(table, at + 2));
            table->language = code;
            return BP_OK;
        }
    }
    return BP_NO_LANGUAGE;
}

uint32_t bp_SetLanguage(tag_BPTable* table, int32_t code) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return SetLanguageOrThrow(table, code); });
}

// For callers that do not already hold the cache lock; bp_SetLanguage itself takes none.
uint32_t bp_SetLanguageWithLock(tag_BPTable* table, int32_t code) {
    ChartCacheLock lock(ch2_ChartCache());
    return bp_SetLanguage(table, code);
}

static uint32_t GetSupportedGrphModeOrThrow(tag_BPTable* table, int32_t* list, int32_t capacity) {
    ChartCacheLock lock(ch2_ChartCache());
    list[0] = 0;
    const BPSection_tag& s = table->grphModes;
    if (!Present(s)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t i = 0; i < s.count; ++i) {
        // Here capacity counts modes and leaves out the leading count, so the list needs capacity
        // + 1 elements: 5 for a capacity of 4. This differs from bp_GetSupportedLanguage, where
        // the count is included.
        if (list[0] >= capacity) {
            return BP_MORE;
        }
        list[1 + list[0]] = U16(table, RecordAt(s, i));
        ++list[0];
    }
    return BP_OK;
}

uint32_t bp_GetSupportedGrphMode(tag_BPTable* table, int32_t* list, int32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetSupportedGrphModeOrThrow(table, list, capacity); });
}

// The chosen mode is not remembered in the table, only the icon table it leads to, so each call
// searches again. A missing section and an unknown mode give the same result, and both keep the
// previous icon table.
static uint32_t SetGrphModeOrThrow(tag_BPTable* table, int32_t mode) {
    ChartCacheLock lock(ch2_ChartCache());
    const BPSection_tag& s = table->grphModes;
    if (!Present(s)) {
        return BP_NO_GRAPHIC_MODE;
    }
    for (int32_t i = 0; i < s.count; ++i) {
        const uint32_t at = RecordAt(s, i);
        if (U16(table, at) == static_cast<uint32_t>(mode)) {
            table->iconTable =
                TableAt(table->chartId, static_cast<uint32_t>(table->base) + U32(table, at + 2));
            return BP_OK;
        }
    }
    return BP_NO_GRAPHIC_MODE;
}

uint32_t bp_SetGrphMode(tag_BPTable* table, int32_t mode) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return SetGrphModeOrThrow(table, mode); });
}

static uint32_t GetTokenStringByIdOrThrow(const tag_BPTable* table, int32_t textId, char* buffer,
                                          int32_t length) {
    if (buffer == nullptr || length < 1) {
        return BP_ERR_ARGUMENT;
    }
    // Set early so that a missing table or an id out of range leaves an empty string rather than
    // old buffer contents.
    buffer[0] = '\0';
    const BPSection_tag& t = table->textTable;
    if (!Present(t)) {
        return BP_ERR_NO_SECTION;
    }
    if (textId < 1 || textId > t.count) {
        return BP_INDEX_RANGE;
    }
    // Text ids start at 1, so id 1 reads record 0. The record begins with a u16 offset counted
    // from the start of the text table, not from the base or the end of the header.
    const uint32_t string = static_cast<uint32_t>(t.start) + U16(table, RecordAt(t, textId - 1));
    bpread::CopyString(table->chartId, string, buffer, length, 0);
    return BP_OK;
}

uint32_t bp_GetTokenStringById(const tag_BPTable* table, int32_t textId, char* buffer,
                               int32_t length) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetTokenStringByIdOrThrow(table, textId, buffer, length); });
}

uint32_t bp_ChartPresence() { return BP_OK; }
