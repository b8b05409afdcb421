/*
 * Finds texts by numeric id, in the built-in table or in a chart's text records, and returns them
 * as bytes, 16-bit units or UTF-8. Loading a context reads the chart's language directory, chooses
 * a language from the selected code and indexes that language's text records; the look-ups then
 * need nothing but this context and the chart. Chart reads go through the shared read cache, and
 * only the WithLock functions take its lock, so callers of the others must already hold it. The
 * OrThrow functions let a failed read escape, and their public counterparts turn it into
 * CH2_ERR_READ.
 */
#include "engine/chartlib/reader/ch2_text_resource.h"

#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "host/text/host_utf8.h"

namespace {

constexpr uint32_t kLanguageDirectoryType = 5;
constexpr uint32_t kTextRecordType = 48;
// Two code letters, one encoding byte and a 4-byte offset.
constexpr uint32_t kDirectoryEntryBytes = 7;
constexpr uint32_t kTextRecordHeadBytes = 4;  // first id, last id
constexpr uint32_t kTextEntryHeadBytes = 4;   // id, length in bytes
// The value at which FinishRecordHeader holds a body end that would pass 32 bits; no record can
// follow it, so the walks stop there.
constexpr uint32_t kNoEnd = 0xFFFFFFFFu;

// Where a text lies: a built-in text, or `bytes` bytes at `offset` of the
// chart, in 16-bit units when `wide`.
struct TextSource {
    // When set, it decides the source and the other three fields are not used.
    const char* builtIn = nullptr;
    uint32_t offset = 0;
    uint32_t bytes = 0;
    bool wide = false;

    // Length in the units a caller counts: characters of a built-in text, else bytes or 16-bit
    // units. An odd last byte of a wide text is dropped, so 7 bytes give 3 units.
    uint32_t Units() const {
        if (builtIn != nullptr) {
            return static_cast<uint32_t>(std::strlen(builtIn));
        }
        return wide ? bytes / 2 : bytes;
    }
};

// Compares exactly two bytes, so neither code needs a terminator; letter case matters.
bool SameCode(const char* a, const char* b) { return a[0] == b[0] && a[1] == b[1]; }

// Checks the index against the loaded count and the array size. With no directory loaded the count
// is 0, so even language 0 is missing.
bool HasLanguage(const ResourceContext2_tag* ctx, int index) {
    return index >= 0 && index < ctx->languageCount && index < kMaxLanguages;
}

// Searches the entries of a text record body from `position` up to `end`.
// Entries are in increasing id order, so an id beyond the wanted one ends the
// search. CH2_SUCCESS with `out` set, CH2_TEXT_NOT_FOUND, or
// CH2_ERR_CORRUPT_RECORD for an entry whose text runs past the record.
uint32_t SearchEntries(uint32_t chartId, uint32_t position, uint32_t end, int id, bool stopBeyond,
                       TextSource* out) {
    ReadPosition_tag pos{chartId, position};
    // The sum is taken in 64 bits so that an offset near the 32-bit limit cannot wrap and pass the
    // test. Fewer than 4 bytes left over at the end hold no entry and are ignored.
    while (static_cast<uint64_t>(pos.offset) + kTextEntryHeadBytes <= end) {
        const uint16_t entryId = read_word(ch2_ChartCache(), &pos);
        const uint16_t bytes = read_word(ch2_ChartCache(), &pos);
        const uint64_t textEnd = static_cast<uint64_t>(pos.offset) + bytes;
        // A text may end exactly at the record's end: with `end` 100, an entry at 90 has its text
        // at 94, so a length of 6 fits and 7 is corrupt.
        if (textEnd > end) {
            return CH2_ERR_CORRUPT_RECORD;
        }
        if (entryId == id) {
            out->offset = pos.offset;
            out->bytes = bytes;
            return CH2_SUCCESS;
        }
        // Only the indexed look-up asks for this early stop; Scan passes false and has the record
        // searched to its end.
        if (stopBeyond && entryId > id) {
            return CH2_TEXT_NOT_FOUND;
        }
        // Fits 32 bits, as textEnd is at most `end` here. Every step moves at least the 4 head
        // bytes forward, so the loop ends even with empty texts.
        pos.offset = static_cast<uint32_t>(textEnd);
    }
    return CH2_TEXT_NOT_FOUND;
}

// Walks the text records from `offset` up to a type-0 record; the first
// record whose id range holds the id decides.
uint32_t Scan(uint32_t chartId, uint32_t offset, int id, TextSource* out) {
    RecordContext2_tag rc{};
    SetRecordContext(&rc, chartId, offset);
    for (;;) {
        const uint32_t type = GetRecordTypeAndLength(&rc);
        if (type == 0) {
            return CH2_TEXT_NOT_FOUND;
        }
        // A text record too short for its two range ids is passed over like a record of another
        // type.
        if (type == kTextRecordType && rc.length >= kTextRecordHeadBytes) {
            const uint16_t first = read_word(ch2_ChartCache(), &rc.pos);
            const uint16_t last = read_word(ch2_ChartCache(), &rc.pos);
            if (id >= first && id <= last) {
                return SearchEntries(chartId, rc.pos.offset, rc.bodyEnd, id, false, out);
            }
        }
        if (rc.bodyEnd == kNoEnd) {
            return CH2_TEXT_NOT_FOUND;
        }
        NextRecord(&rc);
    }
}

// Binary search over inclusive id ranges, which must be in increasing order. With ranges 100-199,
// 200-299 and 300-399, id 350 first meets the middle one, moves `lo` to 2 and hits the third. An
// id in a gap between ranges, or an empty index (`hi` starts at -1), is not found.
uint32_t IndexLookUp(const ResourceContext2_tag* ctx, int id, TextSource* out) {
    int lo = 0;
    int hi = ctx->indexCount - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (id < ctx->indexFirst[mid]) {
            hi = mid - 1;
        } else if (id > ctx->indexLast[mid]) {
            lo = mid + 1;
        } else {
            return SearchEntries(static_cast<uint32_t>(ctx->chartId), ctx->indexOffset[mid],
                                 ctx->indexEnd[mid], id, true, out);
        }
    }
    return CH2_TEXT_NOT_FOUND;
}

// Looks the id up in the current language (through its index) and then in
// language 0. Wide languages are passed over unless `allowWide`.
uint32_t Locate(const ResourceContext2_tag* ctx, int id, bool allowWide, TextSource* out) {
    // Built-in ids are answered before the chart is looked at, so they work with no chart loaded
    // and the chart cannot replace them.
    if (id >= 0 && id < kBuiltInTextIds) {
        out->builtIn = ch2_GetResourceTextSystem(id);
        return CH2_SYSTEM_TEXT;
    }
    // Ids are stored in 16 bits in the chart, so a larger one cannot match.
    if (ctx->chartId < 0 || id < 0 || id > 0xFFFF) {
        return CH2_TEXT_NOT_FOUND;
    }
    const uint32_t chartId = static_cast<uint32_t>(ctx->chartId);
    const int current = ctx->languageIndex;
    uint32_t status = CH2_TEXT_NOT_FOUND;
    if (HasLanguage(ctx, current)) {
        const LanguageEntry2_tag& language = ctx->languages[current];
        // Set before the search, because SearchEntries fills in only offset and length.
        out->wide = language.encoding == kLanguageWide;
        if (allowWide || !out->wide) {
            if (ctx->indexCount == 0) {
                status = Scan(chartId, language.offset, id, out);
            } else if (id > ctx->indexLast[ctx->indexCount - 1]) {
                status = Scan(chartId, ctx->afterLastIndexed, id, out);
            } else {
                status = IndexLookUp(ctx, id, out);
            }
        }
    }
    // Only a text that was not found, or a wide language passed over, leads to language 0; a
    // corrupt record is reported as it is. `wide` is set anew, since the two languages may differ
    // in encoding.
    if (status == CH2_TEXT_NOT_FOUND && current != 0 && HasLanguage(ctx, 0)) {
        const LanguageEntry2_tag& language = ctx->languages[0];
        out->wide = language.encoding == kLanguageWide;
        if (allowWide || !out->wide) {
            status = Scan(chartId, language.offset, id, out);
        }
    }
    return status;
}

// The i-th unit of a located text.
uint16_t UnitAt(const ResourceContext2_tag* ctx, const TextSource& src, uint32_t i) {
    if (src.builtIn != nullptr) {
        // Without the cast a character above 0x7F could be sign-extended, 0xE9 becoming 0xFFE9
        // instead of 0x00E9.
        return static_cast<unsigned char>(src.builtIn[i]);
    }
    ReadPosition_tag pos{static_cast<uint32_t>(ctx->chartId), src.offset + (src.wide ? 2 * i : i)};
    return src.wide ? read_word(ch2_ChartCache(), &pos) : read_byte(ch2_ChartCache(), &pos);
}

// The count alone empties the index; the old entries stay in the arrays but are no longer looked
// at.
void ClearIndex(ResourceContext2_tag* ctx) {
    ctx->indexCount = 0;
    ctx->afterLastIndexed = 0;
}

}  // namespace

uint32_t ctk2r_InitResourceContext(ResourceContext2_tag* ctx) {
    // No chart has this id, so the first load of a real chart is not mistaken for a repeated one.
    ctx->chartId = -1;
    ctx->languageIndex = 0;
    ctx->languageCount = 0;
    std::memset(ctx->languages, 0, sizeof(ctx->languages));
    ClearIndex(ctx);
    ctx->selectedLanguage[0] = 'E';
    ctx->selectedLanguage[1] = 'N';
    return CH2_SUCCESS;
}

// A call for the chart the context already names reads nothing, so a language selected since then
// is not applied here. The selected code itself is kept when the chart changes.
uint32_t ctk2r_LoadResourceContext(ResourceContext2_tag* ctx, int chartId, int* languageCount) {
    if (ctx->chartId == chartId) {
        if (languageCount != nullptr) {
            *languageCount = ctx->languageCount;
        }
        return CH2_SUCCESS;
    }
    // The directory and index of the previous chart point into that chart's
    // file; none of it may survive a failed load of this one.
    ctx->chartId = chartId;
    ctx->languageIndex = 0;
    ctx->languageCount = 0;
    ClearIndex(ctx);
    int count = 0;
    uint32_t status = ch2_LoadLanguageDirectory(chartId, ctx, &count);
    if (languageCount != nullptr) {
        *languageCount = count;
    }
    if (status == CH2_SUCCESS) {
        // Must follow the directory, from which it takes the language and its start offset.
        // CH2_TEXT_INDEX_FULL may come back from here; the texts are still all reachable, as
        // Locate scans on behind the index.
        status = ch2_LoadTextResourceTable(ctx);
    }
    return status;
}

uint32_t ctk2r_LoadResourceContextWithLock(ResourceContext2_tag* ctx, int chartId,
                                           int* languageCount) {
    // Held until the return, so directory and index are read under one lock.
    ChartCacheLock lock(ch2_ChartCache());
    return ctk2r_LoadResourceContext(ctx, chartId, languageCount);
}

static uint32_t LoadLanguageDirectoryOrThrow(int chartId, ResourceContext2_tag* ctx, int* count) {
    int unused = 0;
    // Lets the rest write the count without testing for null each time.
    if (count == nullptr) {
        count = &unused;
    }
    *count = 0;
    if (chartId < 0 || ch2_ChartPresence(static_cast<uint32_t>(chartId)) != CH2_SUCCESS) {
        return CH2_NOT_A_CHART;
    }
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(chartId), 0);
    if (FindRecord(&rc, kLanguageDirectoryType) == 0) {
        return CH2_ERR_NO_LANGUAGE_DIRECTORY;
    }
    // Entries are counted locally and ctx->languageCount is set after the last read. When
    // ctk2r_LoadResourceContext has cleared it, a read failing midway therefore leaves no language
    // usable.
    int stored = 0;
    // Only whole entries are taken: a body of 30 bytes gives four of 7 bytes, and the last 2 are
    // ignored.
    while (static_cast<uint64_t>(rc.pos.offset) + kDirectoryEntryBytes <= rc.bodyEnd &&
           stored < kMaxLanguages) {
        LanguageEntry2_tag& entry = ctx->languages[stored];
        entry.code[0] = static_cast<char>(read_byte(ch2_ChartCache(), &rc.pos));
        entry.code[1] = static_cast<char>(read_byte(ch2_ChartCache(), &rc.pos));
        entry.encoding = read_byte(ch2_ChartCache(), &rc.pos);
        entry.unused = 0;
        // An absolute offset in the chart file, where the walk over this language's text records
        // starts.
        entry.offset = read_long(ch2_ChartCache(), &rc.pos);
        ++stored;
    }
    // A directory of more than ten entries keeps the first ten; the count
    // reported is that of the entries kept, so that no caller indexes past them.
    ctx->languageCount = stored;
    *count = stored;
    return CH2_SUCCESS;
}

uint32_t ch2_LoadLanguageDirectory(int chartId, ResourceContext2_tag* ctx, int* count) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return LoadLanguageDirectoryOrThrow(chartId, ctx, count); });
}

// Also stores its result in ctx->languageIndex. With no match the answer is 0, the first language
// of the directory.
int ch2_GetLanguageIndex(ResourceContext2_tag* ctx) {
    int index = 0;
    const int count = ctx->languageCount < kMaxLanguages ? ctx->languageCount : kMaxLanguages;
    // A directory that starts with "LL" serves "EN" from that first entry, even if an "EN" entry
    // follows. For LL, FR, EN the selection "EN" gives 0, "FR" gives 1 and "DE" gives 0.
    if (!(count > 0 && SameCode(ctx->languages[0].code, "LL") &&
          SameCode(ctx->selectedLanguage, "EN"))) {
        for (int i = 0; i < count; ++i) {
            if (SameCode(ctx->languages[i].code, ctx->selectedLanguage)) {
                index = i;
                break;
            }
        }
    }
    ctx->languageIndex = static_cast<uint16_t>(index);
    return index;
}

// Answers the language in use, which differs from the selected one when the chart lacks it;
// without a loaded directory it answers the selected code. Two bytes are written and no
// terminator.
void ch2_GetLanguage(char code[2], const ResourceContext2_tag* ctx) {
    const char* src = HasLanguage(ctx, ctx->languageIndex) ? ctx->languages[ctx->languageIndex].code
                                                           : ctx->selectedLanguage;
    code[0] = src[0];
    code[1] = src[1];
}

// Only records the wish. The language in use changes when ch2_LoadTextResourceTable chooses it
// again and rebuilds the index to match.
void ch2_SetLanguage(const char code[2], ResourceContext2_tag* ctx) {
    ctx->selectedLanguage[0] = code[0];
    ctx->selectedLanguage[1] = code[1];
}

static uint32_t LoadTextResourceTableOrThrow(ResourceContext2_tag* ctx) {
    const int language = ch2_GetLanguageIndex(ctx);
    ClearIndex(ctx);
    // Having no chart or no language is no failure here: the index stays empty and built-in texts
    // remain available.
    if (ctx->chartId < 0 || !HasLanguage(ctx, language)) {
        return CH2_SUCCESS;
    }
    RecordContext2_tag rc{};
    SetRecordContext(&rc, static_cast<uint32_t>(ctx->chartId), ctx->languages[language].offset);
    // Until a text record is indexed, "after the index" means the start of the language.
    ctx->afterLastIndexed = rc.pos.offset;
    for (;;) {
        const uint32_t type = GetRecordTypeAndLength(&rc);
        if (type == 0) {
            return CH2_SUCCESS;
        }
        if (type == kTextRecordType && rc.length >= kTextRecordHeadBytes) {
            // Always a free slot, because the loop returns as soon as the index is full.
            const int n = ctx->indexCount;
            ctx->indexFirst[n] = read_word(ch2_ChartCache(), &rc.pos);
            ctx->indexLast[n] = read_word(ch2_ChartCache(), &rc.pos);
            ctx->indexOffset[n] = rc.pos.offset;
            ctx->indexEnd[n] = rc.bodyEnd;
            // Counted only when all four fields are set, so a read that throws on the ids leaves
            // the earlier entries and afterLastIndexed in agreement.
            ctx->indexCount = n + 1;
            ctx->afterLastIndexed = rc.bodyEnd;
            if (ctx->indexCount == kTextIndexSize) {
                return CH2_TEXT_INDEX_FULL;
            }
        }
        if (rc.bodyEnd == kNoEnd) {
            return CH2_SUCCESS;
        }
        NextRecord(&rc);
    }
}

uint32_t ch2_LoadTextResourceTable(ResourceContext2_tag* ctx) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return LoadTextResourceTableOrThrow(ctx); });
}

// `length` holds the buffer's capacity on entry and the bytes written on return. Longer texts are
// cut without a special status: 25 bytes into a buffer of 10 give 10. Wide languages are passed
// over, so every unit is one byte. Texts from the chart get no terminator; callers must go by the
// length.
static uint32_t GetResourceTextOrThrow(int id, const ResourceContext2_tag* ctx, char* buffer,
                                       unsigned short* length) {
    const unsigned capacity = *length;
    TextSource src;
    const uint32_t status = Locate(ctx, id, false, &src);
    if (status != CH2_SUCCESS && status != CH2_SYSTEM_TEXT) {
        *length = 0;
        return status;
    }
    const uint32_t units = src.Units();
    const uint32_t n = units < capacity ? units : capacity;
    if (src.builtIn != nullptr) {
        std::memcpy(buffer, src.builtIn, n);
        // Built-in texts are terminated when there is room; nothing is ever
        // written past the capacity.
        if (n < capacity) {
            buffer[n] = '\0';
        }
    } else if (n > 0) {
        ReadPosition_tag pos{static_cast<uint32_t>(ctx->chartId), src.offset};
        read_block(ch2_ChartCache(), &pos, buffer, n);
    }
    *length = static_cast<unsigned short>(n);
    return status;
}

uint32_t ch2_GetResourceText(int id, const ResourceContext2_tag* ctx, char* buffer,
                             unsigned short* length) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetResourceTextOrThrow(id, ctx, buffer, length); });
}

// As the byte version, but capacity and length count 16-bit units, wide languages are accepted,
// and no terminator is written, not even for built-in texts. Single-byte texts are widened unit by
// unit.
static uint32_t GetUnicodeResourceTextOrThrow(int id, const ResourceContext2_tag* ctx,
                                              uint16_t* buffer, unsigned short* length) {
    const unsigned capacity = *length;
    TextSource src;
    const uint32_t status = Locate(ctx, id, true, &src);
    if (status != CH2_SUCCESS && status != CH2_SYSTEM_TEXT) {
        *length = 0;
        return status;
    }
    const uint32_t units = src.Units();
    const uint32_t n = units < capacity ? units : capacity;
    for (uint32_t i = 0; i < n; ++i) {
        buffer[i] = UnitAt(ctx, src, i);
    }
    *length = static_cast<unsigned short>(n);
    return status;
}

uint32_t ch2_GetUnicodeResourceText(int id, const ResourceContext2_tag* ctx, uint16_t* buffer,
                                    unsigned short* length) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetUnicodeResourceTextOrThrow(id, ctx, buffer, length); });
}

static uint32_t GetUTF8ResourceTextOrThrow(int id, const ResourceContext2_tag* ctx, char* buffer,
                                           unsigned short* length) {
    const unsigned capacity = *length;
    *length = 0;
    TextSource src;
    const uint32_t status = Locate(ctx, id, true, &src);
    if (status != CH2_SUCCESS && status != CH2_SYSTEM_TEXT) {
        // A status that is no error becomes success with length 0, so a caller cannot tell such a
        // missing text from an empty one.
        return ch2_IsError(status) ? status : CH2_SUCCESS;
    }
    // Each unit takes at least one byte in UTF-8, so units beyond the capacity could never fit and
    // need not be read.
    const uint32_t units = src.Units() < capacity ? src.Units() : capacity;
    unsigned written = 0;
    for (uint32_t i = 0; i < units; ++i) {
        // Each 16-bit unit is written on its own: a surrogate becomes a
        // three-byte sequence of its own, never joined with its partner, and
        // no unit lies beyond U+10FFFF, so the encoder always writes one.
        char bytes[4];
        const size_t size = host::EncodeUtf8(UnitAt(ctx, src, i), bytes);
        // The last byte of the buffer always stays free.
        if (written + size + 1 > capacity) {
            // Stops before a sequence that does not fit whole, so the output never ends in half a
            // character. With capacity 10 and three-byte sequences, three fit (6 + 3 + 1 = 10) and
            // the length is 9. The free byte leaves the caller room for a terminator, which is not
            // written here.
            break;
        }
        std::memcpy(buffer + written, bytes, size);
        written += static_cast<unsigned>(size);
    }
    *length = static_cast<unsigned short>(written);
    return CH2_SUCCESS;
}

uint32_t ch2_GetUTF8ResourceText(int id, const ResourceContext2_tag* ctx, char* buffer,
                                 unsigned short* length) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetUTF8ResourceTextOrThrow(id, ctx, buffer, length); });
}

uint32_t ch2_GetUTF8ResourceTextWithLock(int id, const ResourceContext2_tag* ctx, char* buffer,
                                         unsigned short* length) {
    // Covers the search and the reading of every unit, which all go through the cache.
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetUTF8ResourceText(id, ctx, buffer, length);
}

// Asks only the index of the current language: built-in texts, records behind a full index and
// language 0 are not consulted, so an id can be missing here that the text functions do find. The
// length is in units, so 10 bytes of a wide text count as 5.
static uint32_t GetResourceTextLengthOrThrow(const ResourceContext2_tag* ctx, int id,
                                             unsigned short* length) {
    *length = 0;
    if (ctx->chartId < 0 || !HasLanguage(ctx, ctx->languageIndex) || id < 0 || id > 0xFFFF) {
        return CH2_TEXT_NOT_FOUND;
    }
    TextSource src;
    src.wide = ctx->languages[ctx->languageIndex].encoding == kLanguageWide;
    const uint32_t status = IndexLookUp(ctx, id, &src);
    if (status == CH2_SUCCESS) {
        *length = static_cast<unsigned short>(src.Units());
    }
    return status;
}

uint32_t ch2_GetResourceTextLength(const ResourceContext2_tag* ctx, int id,
                                   unsigned short* length) {
    return ch2_ReadBoundary(CH2_ERR_READ,
                            [&] { return GetResourceTextLengthOrThrow(ctx, id, length); });
}
