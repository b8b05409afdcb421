/*
 * Follows a port's service entries to the data behind them: station data blocks, linked file
 * names, chart-object lists and attribute values, along with keyed common records that belong to
 * no port. A lookup by item gives an offset, ItemSection turns the item into a section address and
 * checks that offset, and a reader then follows distances counted from the section start. Paged
 * reads keep their position in the caller's list, file or attribute structure, so a call with
 * first set must come before the continuing calls, which need the same structure. Functions ending
 * in OrThrow run inside ch2_ReadBoundary, which is given BP_ERR_READ. Only bp_GetExternFileName
 * and bp_GetOtherDataByName take the cache lock here; the others expect it to be held.
 */
#include "engine/chartlib/ports/bp_service_data.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_port_query.h"
#include "engine/chartlib/ports/bp_read.h"
#include "engine/chartlib/util/ut_string.h"

using bpread::Present;
using bpread::RecordAt;
using bpread::U16;
using bpread::U32;
using bpread::U8;

namespace {

// Section types below this value are passed over when the service map is searched for attribute
// sections.
constexpr uint16_t kFirstAttributeSectionType = 256;
// The fields sit at +0 (type), +1 (kind), +2 (name id, a word) and +4 (count, a byte). Type 0 adds
// count two-byte text ids after them, so a descriptor with 3 choices takes 5 + 6 = 11 bytes.
constexpr uint32_t kDescriptorBytes = 5;  // type, kind, name id, count

// memcpy is used because out is a plain byte buffer that need not be aligned for a 32-bit store.
void PutU32(uint8_t* out, uint32_t v) { std::memcpy(out, &v, sizeof(v)); }

// The data section of a service item and the check of a port's record
// offset against its records.
uint32_t ItemSection(const tag_BPTable* t, int32_t item, uint32_t offset, uint32_t* section) {
    int32_t address = 0;
    const uint32_t status = bp_GetServiceTableAddr(t, item, &address);
    // BP_ERR_NO_SECTION is let through because the zero address test below gives the same answer
    // for it.
    if (bp_IsError(status) && status != BP_ERR_NO_SECTION) {
        return status;
    }
    if (address == 0) {
        return BP_ERR_NO_SECTION;
    }
    *section = static_cast<uint32_t>(address);
    // The word at +10 is the record count and the word at +8 the record size; the product is
    // formed in 64 bits. Offsets count from the section start with the header included, so 10
    // records of 6 bytes accept the header size up to the header size plus 59.
    const uint64_t records = static_cast<uint64_t>(U16(t, *section + 10)) * U16(t, *section + 8);
    if (offset < kBPSectionHeaderBytes || offset >= kBPSectionHeaderBytes + records) {
        return BP_ERR_OFFSET;
    }
    return BP_OK;
}

// Station block of a port's record: {u16, u32, u16 data length, data}.
uint32_t StationBlock(const tag_BPTable* t, int32_t item, uint32_t offset, uint32_t* block,
                      uint16_t* first) {
    // The record at offset holds a word, handed back in first, then a 32-bit distance from the
    // section start to the block. Both outputs are written only on BP_OK.
    uint32_t section = 0;
    const uint32_t status = ItemSection(t, item, offset, &section);
    if (status != BP_OK) {
        return status;
    }
    *first = U16(t, section + offset);
    *block = section + U32(t, section + offset + 2);
    return BP_OK;
}

// Searches the common data section from its start for key. A record is 8 bytes: key word, length
// word, and a 32-bit distance from the section start, which is returned as an absolute position.
// The first match wins, and an unknown key gives BP_ERR_NOT_MAPPED with both outputs untouched.
uint32_t CommonRecord(const tag_BPTable* t, uint16_t key, uint32_t* data, uint16_t* length) {
    const uint32_t presence = bp_ItemToDataPresence(t);
    if (presence != BP_OK) {
        return presence;
    }
    const BPSection_tag& c = t->commonData;
    if (!Present(c)) {
        return BP_ERR_NO_SECTION;
    }
    for (int32_t i = 0; i < c.count; ++i) {
        const uint32_t at =
            static_cast<uint32_t>(c.start) + kBPSectionHeaderBytes + 8 * static_cast<uint32_t>(i);
        if (U16(t, at) == key) {
            *length = U16(t, at + 2);
            *data = static_cast<uint32_t>(c.start) + U32(t, at + 4);
            return BP_OK;
        }
    }
    return BP_ERR_NOT_MAPPED;
}

// One position is carried through the loop and read_byte moves it on, so it must not be rebuilt
// for each byte. With n equal to 0 nothing is read.
void CopyBytes(const tag_BPTable* t, uint32_t from, uint8_t* to, uint32_t n) {
    ReadPosition_tag pos{static_cast<uint32_t>(t->chartId), from};
    for (uint32_t i = 0; i < n; ++i) {
        to[i] = read_byte(ch2_ChartCache(), &pos);
    }
}

// Section type that the service-to-section map gives a service item.
bool ItemMapsTo(const tag_BPTable* t, uint32_t item, uint16_t type) {
    // A map record is 4 bytes, the section type first and the item second. The first record with
    // the item decides the answer, even if a later one would give the wanted type.
    const uint32_t first = static_cast<uint32_t>(t->serviceMap.start) + kBPSectionHeaderBytes;
    for (int32_t i = 0; i < t->serviceMap.count; ++i) {
        const uint32_t at = first + 4 * static_cast<uint32_t>(i);
        if (U16(t, at + 2) == item) {
            return U16(t, at) == type;
        }
    }
    return false;
}

// The next of the port's service entries from `from` that links an external
// file, or 0.
uint32_t NextLinkedEntry(const tag_BPTable* t, uint32_t from, uint32_t end) {
    // Only whole 6-byte entries before end are looked at: an item word and a 32-bit offset. A zero
    // offset means the port has no data for that item, so such an entry is not a link.
    for (uint32_t p = from; p + 6 <= end; p += 6) {
        if (U32(t, p + 2) != 0 && ItemMapsTo(t, U16(t, p), kBPExternalFiles)) {
            return p;
        }
    }
    return 0;
}

// The current block of a chart-object list.
void LoadBlock(const tag_BPTable* t, BPChartObjectList_tag* list, uint32_t at) {
    // A block starts with a 32-bit entry count and a code word, of which only the low byte is
    // kept; its 6-byte entries follow. Entry position and entriesRead must be reset together,
    // since NextEntry tests both.
    list->blockPos = at;
    list->code = static_cast<uint8_t>(U16(t, at + 4) & 0xFF);
    list->entryPos = at + 6;
    list->entriesRead = 0;
}

// A block at 1000 with 3 entries ends at 1000 + 6 + 18 = 1024, where the next block's header would
// begin. The sum is 64 bits wide so that a huge count in a damaged file cannot wrap back to a low
// position.
uint64_t BlockEnd(const tag_BPTable* t, const BPChartObjectList_tag* list) {
    return static_cast<uint64_t>(list->blockPos) + 6 + 6ull * U32(t, list->blockPos);
}

// Reads the next entry of the current block into the list; false when the
// block has no further entry.
uint32_t NextEntry(const tag_BPTable* t, BPChartObjectList_tag* list, bool* read) {
    *read = false;
    // Stops at the block's own count or where a whole entry no longer fits before blocksEnd,
    // whichever comes first, so a count that is too large cannot lead into another port's blocks.
    if (list->entriesRead >= U32(t, list->blockPos) ||
        static_cast<uint64_t>(list->entryPos) + 6 > list->blocksEnd) {
        return BP_OK;
    }
    // The entry goes into the slot at count, so the caller must make sure that count is below
    // kBPObjectsPerPage first.
    BPChartObject_tag& e = list->entries[list->count];
    const uint16_t fileIndex = U16(t, list->entryPos);
    e.value = U32(t, list->entryPos + 2);
    e.objectCode = list->code;
    // The entry's first word is a 1-based index into the external file section, hence the index
    // mode (0).
    const uint32_t status = bp_GetExtFileName(t, fileIndex, e.fileName, 0);
    if (status != BP_OK) {
        return status;
    }
    // The position moves only after the name was found. A failed entry is therefore not counted,
    // and a continuing call meets it again.
    list->entryPos += 6;
    ++list->entriesRead;
    ++list->count;
    *read = true;
    return BP_OK;
}

// A full page gives BP_MORE without looking ahead, so the entries may end exactly there. The next
// call then returns an empty page, with BP_NO_DATA from the all-codes reader or BP_NO_MORE_DATA
// from the single-code reader.
uint32_t PageStatus(const BPChartObjectList_tag* list) {
    if (list->count >= static_cast<uint32_t>(kBPObjectsPerPage)) {
        return BP_MORE;
    }
    return list->count > 0 ? BP_OK : BP_NO_DATA;
}

// Slots are character arrays, so a number is stored as its 4 raw bytes and has to be copied out
// the same way, according to the attribute's kind.
void SlotNumber(BPAttribute_tag* a, uint32_t slot, uint32_t bits) {
    std::memcpy(a->values[slot], &bits, 4);
}

// The float's own bytes are stored, not a converted integer; kBPReal tells the reader which of the
// two it has.
void SlotReal(BPAttribute_tag* a, uint32_t slot, float value) {
    std::memcpy(a->values[slot], &value, 4);
}

// Size in bytes of a numeric or code value of a (scale-free) kind.
uint32_t ValueWidth(uint32_t kind) { return (kind & 0x7F) == 2 || (kind & 0x7F) == 4 ? 4 : 2; }

}  // namespace

// There are three outcomes to tell apart: BP_NO_DATA when the port lists the item with a zero
// offset, BP_OK with *offset 0 when the port does not list it at all, and BP_OK with a nonzero
// offset when there is data. Callers have to test the offset as well as the status.
static uint32_t CheckPortDataServiceOrThrow(const tag_BPTable* table, int32_t code, int32_t item,
                                            uint32_t* offset) {
    *offset = 0;
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    uint32_t data = 0;
    uint16_t services = 0;
    uint32_t status = bp_GetPortData(table, code, &data, &services);
    if (status != BP_OK) {
        return status;
    }
    for (uint32_t i = 0; i < services; ++i) {
        // The service entries follow 8 bytes of port data, 6 bytes each: item word, then 32-bit
        // offset. Entry 2 is thus at data + 20.
        const uint32_t at = data + 8 + 6 * i;
        if (U16(table, at) == static_cast<uint32_t>(item)) {
            *offset = U32(table, at + 2);
            if (*offset == 0) {
                return BP_NO_DATA;
            }
            break;
        }
    }
    // The qualifier itself is not used, only its status. BP_FILTERED and errors are passed on, any
    // other status counts as BP_OK, and *offset is already filled in even when the port turns out
    // to be filtered.
    int32_t kind = 0;
    status = bp_GetSiteQualifier(table, code, &kind);
    return status == BP_FILTERED || bp_IsError(status) ? status : BP_OK;
}

uint32_t bp_CheckPortDataService(const tag_BPTable* table, int32_t code, int32_t item,
                                 uint32_t* offset) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return CheckPortDataServiceOrThrow(table, code, item, offset); });
}

// firstValue comes from the port's record, the other three values from the block it points to: a
// word at +0, a long at +2 and the data length at +6. If the block cannot be located, none of the
// outputs is written.
static uint32_t GetPortServiceDataInfoOrThrow(const tag_BPTable* table, int32_t item,
                                              uint32_t offset, uint16_t* firstValue,
                                              uint16_t* dataLength, uint16_t* blockWord,
                                              uint32_t* blockLong) {
    uint32_t block = 0;
    const uint32_t status = StationBlock(table, item, offset, &block, firstValue);
    if (status != BP_OK) {
        return status;
    }
    *blockWord = U16(table, block);
    *blockLong = U32(table, block + 2);
    *dataLength = U16(table, block + 6);
    return BP_OK;
}

uint32_t bp_GetPortServiceDataInfo(const tag_BPTable* table, int32_t item, uint32_t offset,
                                   uint16_t* firstValue, uint16_t* dataLength, uint16_t* blockWord,
                                   uint32_t* blockLong) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetPortServiceDataInfoOrThrow(table, item, offset, firstValue, dataLength, blockWord,
                                             blockLong);
    });
}

// start goes in as the first data byte wanted and comes back as the full data length, not as the
// next position. The buffer receives a 4-byte count and then the bytes, so it must hold capacity +
// 4. With 100 bytes of data, start 90 and capacity 64, the count is 10, ten bytes follow and
// *start becomes 100.
static uint32_t GetPortServiceDataOffsetOrThrow(const tag_BPTable* table, int32_t item,
                                                uint32_t offset, uint32_t* start, uint8_t* buffer,
                                                uint32_t capacity) {
    uint32_t block = 0;
    uint16_t first = 0;
    const uint32_t status = StationBlock(table, item, offset, &block, &first);
    if (status != BP_OK) {
        return status;
    }
    const uint32_t length = U16(table, block + 6);
    uint32_t copied = 0;
    const uint32_t from = *start;
    // Counts the bytes both available and wanted. The sum is 64 bits wide, so a start near the top
    // of the range cannot wrap; a start at or past the end simply copies nothing.
    while (static_cast<uint64_t>(from) + copied < length && copied < capacity) {
        ++copied;
    }
    // The data begins after the block's 8 header bytes, and the first 4 bytes of the buffer are
    // left for the count.
    CopyBytes(table, block + 8 + from, buffer + 4, copied);
    PutU32(buffer, copied);
    *start = length;
    return BP_OK;
}

uint32_t bp_GetPortServiceDataOffset(const tag_BPTable* table, int32_t item, uint32_t offset,
                                     uint32_t* start, uint8_t* buffer, uint32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetPortServiceDataOffsetOrThrow(table, item, offset, start, buffer, capacity);
    });
}

// Passes length as the start position, so it must be 0 going in and holds the full data length
// coming out. A length larger than the count at the front of the buffer shows that the data was
// cut. On failure it stays 0.
uint32_t bp_GetPortServiceData(const tag_BPTable* table, int32_t item, uint32_t offset,
                               uint32_t* length, uint8_t* buffer, uint32_t capacity) {
    *length = 0;
    return bp_GetPortServiceDataOffset(table, item, offset, length, buffer, capacity);
}

// Writes a 4-byte count and then the bytes, so out must hold capacity + 4. A record longer than
// capacity is cut and still gives BP_OK, with nothing to show the full length.
static uint32_t GetCommonDataOrThrow(const tag_BPTable* table, uint16_t key, uint8_t* out,
                                     uint32_t capacity) {
    uint32_t data = 0;
    uint16_t length = 0;
    const uint32_t status = CommonRecord(table, key, &data, &length);
    if (status != BP_OK) {
        return status;
    }
    const uint32_t n = length < capacity ? length : capacity;
    CopyBytes(table, data, out + 4, n);
    PutU32(out, n);
    return BP_OK;
}

uint32_t bp_GetCommonData(const tag_BPTable* table, uint16_t key, uint8_t* out, uint32_t capacity) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return GetCommonDataOrThrow(table, key, out, capacity); });
}

static uint32_t GetnCommonDataOrThrow(const tag_BPTable* table, uint16_t key, uint32_t start,
                                      uint32_t capacity, uint8_t* out) {
    uint32_t data = 0;
    uint16_t length = 0;
    const uint32_t status = CommonRecord(table, key, &data, &length);
    if (status != BP_OK) {
        return status;
    }
    // The subtraction is made only when start lies inside the record; otherwise it would wrap to a
    // huge length. A 50-byte record with start 40 and capacity 32 gives 10 bytes, and with start
    // 50 it gives a count of 0 and BP_OK.
    const uint32_t left = start < length ? length - start : 0;
    const uint32_t n = left < capacity ? left : capacity;
    CopyBytes(table, data + start, out + 4, n);
    PutU32(out, n);
    return BP_OK;
}

uint32_t bp_GetnCommonData(const tag_BPTable* table, uint16_t key, uint32_t start,
                           uint32_t capacity, uint8_t* out) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetnCommonDataOrThrow(table, key, start, capacity, out); });
}

// Finds the record in one of two ways: by 1-based index when offsetMode is 0, otherwise by its
// distance from the section start. Object list entries use the first form and port service entries
// the second.
static uint32_t GetExtFileNameOrThrow(const tag_BPTable* table, uint32_t indexOrOffset,
                                      char* buffer, int32_t offsetMode) {
    // Emptied before any check, so the buffer is a valid string on every error return.
    buffer[0] = '\0';
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    const BPSection_tag& s = table->externalFiles;
    if (!Present(s)) {
        return BP_ERR_NO_SECTION;
    }
    uint32_t record = 0;
    if (!offsetMode) {
        // Index 0 has to be refused here, because the subtraction below would wrap it to a very
        // large record number.
        if (indexOrOffset < 1 || indexOrOffset > static_cast<uint32_t>(s.count)) {
            return BP_ERR_OFFSET;
        }
        record = RecordAt(s, indexOrOffset - 1);
    } else {
        // Adding in 64 bits keeps a large offset from wrapping round and passing the test.
        if (static_cast<uint64_t>(static_cast<uint32_t>(s.start)) + indexOrOffset >
            static_cast<uint32_t>(s.end)) {
            return BP_ERR_PAST_END;
        }
        record = static_cast<uint32_t>(s.start) + indexOrOffset;
    }
    // The record's first long is again a distance from the section start, not from the record.
    const uint32_t string = static_cast<uint32_t>(s.start) + U32(table, record);
    // At most 126 characters and the zero: the callers' buffers hold 128.
    if (bpread::CopyString(table->chartId, string, buffer, kBPFileNameBytes - 1, 0) !=
        bpread::StringEnd::kFits) {
        // A name that does not fit is dropped entirely, since a shortened one could pass for the
        // name of another file.
        buffer[0] = '\0';
        return BP_ERR_NAME_LENGTH;
    }
    return BP_OK;
}

uint32_t bp_GetExtFileName(const tag_BPTable* table, uint32_t indexOrOffset, char* buffer,
                           int32_t offsetMode) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetExtFileNameOrThrow(table, indexOrOffset, buffer, offsetMode);
    });
}

// Fills one page across block borders, so a single page can mix object codes; each entry carries
// the code of the block it came from. The position stays in the list, and a later call resumes
// inside the block where this one stopped.
static uint32_t getAllS57CodeDataOrThrow(const tag_BPTable* table, BPChartObjectList_tag* list,
                                         ReadPosition_tag*) {
    while (list->count < static_cast<uint32_t>(kBPObjectsPerPage)) {
        bool read = false;
        const uint32_t status = NextEntry(table, list, &read);
        if (status != BP_OK) {
            return status;
        }
        if (read) {
            continue;
        }
        const uint64_t next = BlockEnd(table, list);
        // A further block needs room for at least its 6-byte header. Blocks without entries are
        // passed over, because NextEntry reads nothing from them and the loop comes back here.
        if (next + 6 > list->blocksEnd) {
            break;
        }
        LoadBlock(table, list, static_cast<uint32_t>(next));
    }
    return PageStatus(list);
}

uint32_t bp_getAllS57CodeData(const tag_BPTable* table, BPChartObjectList_tag* list,
                              ReadPosition_tag* unnamed2) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return getAllS57CodeDataOrThrow(table, list, unnamed2); });
}

// Stays inside the block already loaded and never moves to the next one, so every entry has the
// same object code.
static uint32_t getSpecificS57CodeDataOrThrow(const tag_BPTable* table, BPChartObjectList_tag* list,
                                              ReadPosition_tag*) {
    // Taken before reading to tell an empty block from a finished one. An empty page means
    // BP_NO_DATA if nothing had been read from the block earlier, and BP_NO_MORE_DATA if something
    // had.
    const uint32_t readBefore = list->entriesRead;
    while (list->count < static_cast<uint32_t>(kBPObjectsPerPage)) {
        bool read = false;
        const uint32_t status = NextEntry(table, list, &read);
        if (status != BP_OK) {
            return status;
        }
        if (!read) {
            break;
        }
    }
    if (list->count == 0 && readBefore > 0) {
        return BP_NO_MORE_DATA;
    }
    return PageStatus(list);
}

uint32_t bp_getSpecificS57CodeData(const tag_BPTable* table, BPChartObjectList_tag* list,
                                   ReadPosition_tag* unnamed2) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return getSpecificS57CodeDataOrThrow(table, list, unnamed2); });
}

// With first set, finds the port's blocks and loads the starting one; otherwise it goes on from
// the position in the list. Continuing calls should pass the same objectCode, because it selects
// the reader, while the block was chosen on the first call.
static uint32_t GetXF2ServiceDataOrThrow(const tag_BPTable* table, int32_t code, int32_t objectCode,
                                         int32_t first, BPChartObjectList_tag* list) {
    if (first) {
        list->count = 0;
        int32_t item = 0;
        uint32_t status = bp_GetItemId(table, kBPObjectLists, &item);
        if (status != BP_OK) {
            return status;
        }
        uint32_t offset = 0;
        status = bp_CheckPortDataService(table, code, item, &offset);
        if (status != BP_OK) {
            return status;
        }
        // BP_OK with a zero offset means that the port has no entry for object lists, which is
        // reported separately from an entry without data.
        if (offset == 0) {
            return BP_VALUE_UNKNOWN;
        }
        uint32_t section = 0;
        status = ItemSection(table, item, offset, &section);
        if (status != BP_OK) {
            return status;
        }
        const uint32_t recordSize = U16(table, section + 8);
        const uint64_t records = U16(table, section + 10);
        const uint64_t recordsEnd = kBPSectionHeaderBytes + records * recordSize;
        // The port's record starts with a 32-bit distance from the section start to its first
        // block.
        const uint32_t firstBlock = section + U32(table, section + offset);
        // The port's blocks end where the next port's begin; the last port's
        // 4 bytes before the section end.
        if (offset + recordSize < recordsEnd) {
            // Reads the same field of the following record, whose first block begins where this
            // port's blocks stop.
            list->blocksEnd = section + U32(table, section + offset + recordSize);
        } else {
            // The section's first long serves as its length: a section at 2000 with length 500
            // gives 2000 + 500 - 4 = 2496.
            list->blocksEnd = section + U32(table, section) - 4;
        }
        // Both ends above come from the file's own values, so the limit is also held to the file
        // size before any block is walked.
        list->blocksEnd = std::min(list->blocksEnd, bpread::FileEnd(table->chartId));
        LoadBlock(table, list, firstBlock);
        if (objectCode != 0) {
            // Skips whole blocks by their entry counts without reading the entries. Only low bytes
            // are compared, because LoadBlock keeps just 8 bits of the code.
            while (list->code != static_cast<uint8_t>(objectCode & 0xFF)) {
                const uint64_t next = BlockEnd(table, list);
                if (next + 6 > list->blocksEnd) {
                    return BP_NO_DATA;
                }
                LoadBlock(table, list, static_cast<uint32_t>(next));
            }
        }
    }
    // Every call starts a fresh page that overwrites the previous entries. entryPos and
    // entriesRead are left alone, since they hold the place to resume.
    list->count = 0;
    ReadPosition_tag pos{static_cast<uint32_t>(table->chartId), list->entryPos};
    return objectCode == 0 ? bp_getAllS57CodeData(table, list, &pos)
                           : bp_getSpecificS57CodeData(table, list, &pos);
}

uint32_t bp_GetXF2ServiceData(const tag_BPTable* table, int32_t code, int32_t objectCode,
                              int32_t first, BPChartObjectList_tag* list) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] {
        return GetXF2ServiceDataOrThrow(table, code, objectCode, first, list);
    });
}

// Returns one linked file name for each call and keeps the remaining range of the port's service
// entries in file. Without first, file must come from an earlier call, and code is not used.
static uint32_t GetExternFileNameNoLockOrThrow(const tag_BPTable* table, int32_t code,
                                               int32_t first, BPExternFile_tag* file) {
    file->fileName[0] = '\0';
    if (first) {
        uint32_t data = 0;
        uint16_t services = 0;
        const uint32_t status = bp_GetPortData(table, code, &data, &services);
        if (status != BP_OK) {
            return status;
        }
        file->start = data + 8;
        // Entries are 6 bytes each, so a port with 4 services covers start to start + 24.
        file->end = file->start + 6u * services;
        file->current = file->start;
    }
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    const uint32_t entry = NextLinkedEntry(table, file->current, file->end);
    if (entry == 0) {
        // Parking at the end makes further calls give BP_NO_MORE_DATA again.
        file->current = file->end;
        return first ? BP_NO_SERVICES : BP_NO_MORE_DATA;
    }
    // The entry's 32-bit value is the distance of the file record from its section start, so the
    // offset mode (1) is used.
    const uint32_t status = bp_GetExtFileName(table, U32(table, entry + 2), file->fileName, 1);
    // Moved on before the status is tested, so a name that could not be read is passed over by the
    // next call and does not block the ones after it.
    file->current = entry + 6;
    if (status != BP_OK) {
        return status;
    }
    // Looks ahead for another linked entry, not just any service entry, so BP_MORE means that one
    // really follows.
    return NextLinkedEntry(table, file->current, file->end) != 0 ? BP_MORE : BP_OK;
}

uint32_t bp_GetExternFileNameNoLock(const tag_BPTable* table, int32_t code, int32_t first,
                                    BPExternFile_tag* file) {
    return ch2_ReadBoundary(
        BP_ERR_READ, [&] { return GetExternFileNameNoLockOrThrow(table, code, first, file); });
}

// For callers that do not hold the cache lock; it covers the whole lookup, including the nested
// name read.
uint32_t bp_GetExternFileName(const tag_BPTable* table, int32_t code, int32_t first,
                              BPExternFile_tag* file) {
    ChartCacheLock lock(ch2_ChartCache());
    return bp_GetExternFileNameNoLock(table, code, first, file);
}

// Expects pos at the port's record in an attribute section, which starts with two longs: where the
// port's values begin and end, both counted from base. The reads move pos, so their order is the
// order of the fields.
static uint32_t FillDescSectionContextOrThrow(BPAttribute_tag* attribute, ReadPosition_tag* pos,
                                              uint32_t base) {
    attribute->valueStart = base + read_long(ch2_ChartCache(), pos);
    attribute->valueEnd = base + read_long(ch2_ChartCache(), pos);
    attribute->valuePos = attribute->valueStart;
    return BP_OK;
}

uint32_t bp_FillDescSectionContext(BPAttribute_tag* attribute, ReadPosition_tag* pos,
                                   uint32_t base) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return FillDescSectionContextOrThrow(attribute, pos, base); });
}

// Expects pos at an 8-byte record of the descriptor section, whose second long is the distance to
// its descriptor list. The list's end is taken from the same field of the following record, so for
// the last record the caller has to replace descEnd.
static uint32_t FillFieldSectionContextOrThrow(const tag_BPTable* table, BPAttribute_tag* attribute,
                                               ReadPosition_tag* pos) {
    const uint32_t base = static_cast<uint32_t>(table->attributeDescs.start);
    pos->offset += 4;
    attribute->descStart = base + read_long(ch2_ChartCache(), pos);
    pos->offset += 4;
    attribute->descEnd = base + read_long(ch2_ChartCache(), pos);
    return BP_OK;
}

uint32_t bp_FillFieldSectionContext(const tag_BPTable* table, BPAttribute_tag* attribute,
                                    ReadPosition_tag* pos) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return FillFieldSectionContextOrThrow(table, attribute, pos); });
}

// Finds the port's next attribute section with data, starting at mapIndex, and sets up two ranges
// that are read side by side: descriptors, which say what each value is, and the port's packed
// values. descPos is left at the list's leading word, which callers step over by adding 2.
static uint32_t FillSectionContextOrThrow(const tag_BPTable* table, int32_t code,
                                          BPAttribute_tag* attribute) {
    const uint32_t presence = bp_ItemToDataPresence(table);
    if (presence != BP_OK) {
        return presence;
    }
    const BPSection_tag& descs = table->attributeDescs;
    const BPSection_tag& map = table->serviceMap;
    int32_t entry = 0;
    int32_t item = 0;
    uint32_t offset = 0;
    bool skippedWithoutData = false;
    // Kept from before the search, because mapIndex is overwritten before the final status is
    // chosen.
    const bool fromStart = attribute->mapIndex == 0;
    int32_t index = attribute->mapIndex;
    // Without a descriptor section the loop ends at once and the result is BP_NO_MORE_DATA.
    for (; index < map.count && Present(descs); ++index) {
        const uint16_t type =
            U16(table, static_cast<uint32_t>(map.start) + kBPSectionHeaderBytes + 4u * index);
        int32_t found = 0;
        // A type also has to have a descriptor table; the check gives its 1-based record number in
        // entry.
        if (type < kFirstAttributeSectionType ||
            bp_CheckValidDescTable(type, table->chartId, descs.start, &entry, &found) != BP_OK) {
            continue;
        }
        uint32_t status = bp_GetItemId(table, type, &item);
        if (status != BP_OK) {
            return status;
        }
        status = bp_CheckPortDataService(table, code, item, &offset);
        if (status == BP_NO_DATA || (status == BP_OK && offset == 0)) {
            // A port without data for this attribute section may still have
            // data in a later one.
            skippedWithoutData = true;
            continue;
        }
        if (status != BP_OK) {
            return status;
        }
        break;
    }
    // Stores the place after the section found, so a hit at index 4 resumes at 5. After a full
    // search it stays at map.count, and later calls find nothing more.
    attribute->mapIndex = static_cast<uint16_t>(index < map.count ? index + 1 : map.count);
    // The offset is nonzero only when the loop was left by its break, because each check that
    // failed to find data left it 0.
    if (offset == 0) {
        attribute->descPos = -1;
        // A port whose attribute sections all lack its data has no data.
        return fromStart && skippedWithoutData ? BP_NO_DATA : BP_NO_MORE_DATA;
    }
    uint32_t section = 0;
    const uint32_t status = ItemSection(table, item, offset, &section);
    if (status != BP_OK) {
        attribute->descPos = -1;
        return status;
    }
    ReadPosition_tag pos{static_cast<uint32_t>(table->chartId), section + offset};
    // The port's record gives the value range, counted from the attribute section; the descriptor
    // range below is counted from the descriptor section. The same pos serves both and has to be
    // moved between the calls.
    bp_FillDescSectionContext(attribute, &pos, section);
    pos.offset = static_cast<uint32_t>(descs.start) + kBPSectionHeaderBytes +
                 8u * static_cast<uint32_t>(entry - 1);
    bp_FillFieldSectionContext(table, attribute, &pos);
    // The last record has no following one, so the descEnd just read does not belong to a list.
    if (entry >= U16(table, static_cast<uint32_t>(descs.start) + 10)) {
        attribute->descEnd =
            static_cast<uint32_t>(descs.end);  // the last list ends with the section
    }
    attribute->descPos = static_cast<int32_t>(attribute->descStart);
    return BP_OK;
}

uint32_t bp_FillSectionContext(const tag_BPTable* table, int32_t code, BPAttribute_tag* attribute) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return FillSectionContextOrThrow(table, code, attribute); });
}

// Decodes the value at valuePos as the descriptor at descPos describes it, then moves both past
// it. A decoded value gives BP_MORE whether or not another follows; the callers settle that. A
// value that would run past valueEnd or an unsupported type or kind returns without moving either
// position.
static uint32_t FillAttributeValueOrThrow(const tag_BPTable* table, BPAttribute_tag* a) {
    const uint32_t d = static_cast<uint32_t>(a->descPos);
    const uint8_t type = U8(table, d);
    const uint8_t kind = U8(table, d + 1);
    // Only type 0 has text ids behind the descriptor; for the other types the count byte is
    // ignored and the next descriptor is 5 bytes on.
    const uint32_t enumCount = type == 0 ? U8(table, d + 4) : 0;
    const uint32_t ids = d + kDescriptorBytes;
    const uint32_t descAfter = ids + 2 * enumCount;
    uint32_t v = a->valuePos;
    a->count = 0;
    // v is captured by reference, so the room is measured from wherever v stands at the time of
    // the call.
    auto need = [&](uint64_t bytes) { return static_cast<uint64_t>(v) + bytes <= a->valueEnd; };
    // Both positions have to move together: values carry no marks of their own, and a descriptor
    // paired with the wrong value would spoil all that follow.
    auto finish = [&](uint32_t status) {
        a->valuePos = v;
        a->descPos = static_cast<int32_t>(descAfter);
        return status;
    };
    auto text = [&](uint32_t slot, uint32_t textId) {
        return bp_GetTokenStringById(table, static_cast<int32_t>(textId), a->values[slot],
                                     kBPAttributeSlotBytes);
    };
    // Choice numbers are 1-based: number 3 takes the third id, at ids + 4. Zero or a number above
    // the count has no text and gives BP_ERR_OFFSET.
    auto enumText = [&](uint32_t slot, uint32_t i) -> uint32_t {
        if (i == 0 || i > enumCount) {
            return BP_ERR_OFFSET;
        }
        return text(slot, U16(table, ids + 2 * (i - 1)));
    };
    switch (type) {
        case 0: {
            a->kind = kBPText;
            if (kind == 0) {
                if (!need(1)) {
                    return BP_ERR_PAST_END;
                }
                const uint32_t status = enumText(0, U8(table, v++));
                a->count = status == BP_OK ? 1 : 0;
                return finish(status == BP_OK ? BP_MORE : status);
            }
            if (kind == 128) {
                // A count byte is followed by that many choice numbers. If even the count byte is
                // missing, m becomes 0 and the next test fails.
                const uint32_t m = need(1) ? U8(table, v) : 0;
                if (!need(1 + static_cast<uint64_t>(m))) {
                    return BP_ERR_PAST_END;
                }
                ++v;
                for (uint32_t j = 0; j < m; ++j) {
                    const uint32_t status = enumText(j, U8(table, v++));
                    if (status != BP_OK) {
                        a->count = j;
                        // v already stands behind number j, so the rest of the list is added to
                        // reach the next attribute's value. With 5 numbers and a failure at j = 1,
                        // three more bytes are skipped.
                        v += m - j - 1;
                        return finish(status);
                    }
                }
                a->count = m;
                return finish(BP_MORE);
            }
            return BP_ERR_ATTRIBUTE;
        }
        case 1: {
            a->kind = kBPText;
            if (kind == 0 || kind == 6) {
                const uint32_t length = need(1) ? U8(table, v) : 0;
                if (!need(1 + static_cast<uint64_t>(length))) {
                    return BP_ERR_PAST_END;
                }
                // Text too long for a slot is cut to leave room for the zero, while v still moves
                // by the full stored length so that the next value is read from the right place.
                const uint32_t kept =
                    length < kBPAttributeSlotBytes - 1 ? length : kBPAttributeSlotBytes - 1;
                ReadPosition_tag pos{static_cast<uint32_t>(table->chartId), v + 1};
                for (uint32_t i = 0; i < kept; ++i) {
                    a->values[0][i] = static_cast<char>(read_byte(ch2_ChartCache(), &pos));
                }
                a->values[0][kept] = '\0';
                v += 1 + length;
                a->count = 1;
                return finish(BP_MORE);
            }
            if (kind == 1) {
                if (!need(2)) {
                    return BP_ERR_PAST_END;
                }
                const uint16_t id = U16(table, v);
                v += 2;
                // The two highest ids are not text ids but stand for unknown and not applicable.
                // count stays 0 for them, yet the positions still move.
                if (id == 0xFFFF) {
                    return finish(BP_VALUE_UNKNOWN);
                }
                if (id == 0xFFFE) {
                    return finish(BP_NOT_APPLICABLE);
                }
                const uint32_t status = text(0, id);
                a->count = status == BP_OK ? 1 : 0;
                return finish(status == BP_OK ? BP_MORE : status);
            }
            return BP_ERR_ATTRIBUTE;
        }
        case 2:
        case 4: {
            // For type 2, bits 0x60 of the kind are a divisor of 32, 64 or 96, and the rest gives
            // the base kind. Kind 0x22 has divisor 32 and base 2, so a stored 320 comes out as
            // 10.0.
            const uint32_t scale = type == 2 ? (kind & 0x60u) : 0;
            const uint32_t base = type == 2 ? (kind & ~0x60u) : kind;
            // Base kinds from 129 on are lists of the kind 128 lower: 131 is a list of kind 3
            // values, with a count byte in front.
            const bool list = base >= 129;
            const uint32_t single = list ? base - 128 : base;
            const bool valid =
                type == 2 ? (single >= 1 && single <= 4) : (single == 1 || single == 2);
            if (!valid) {
                return BP_ERR_ATTRIBUTE;
            }
            const uint32_t width = ValueWidth(single);
            const uint32_t m = list ? (need(1) ? U8(table, v) : 0) : 1;
            // The whole value is checked before any of it is read: a list of 3 four-byte numbers
            // needs 1 + 12 = 13 bytes.
            if (!need((list ? 1 : 0) + static_cast<uint64_t>(m) * width)) {
                return BP_ERR_PAST_END;
            }
            v += list ? 1 : 0;
            a->kind = type == 4 ? kBPCode : (single <= 2 ? kBPUnsigned : kBPSigned);
            if (scale != 0) {
                // A divisor overrides the integer kind, because the slots then hold floats.
                a->kind = kBPReal;
            }
            for (uint32_t j = 0; j < m; ++j) {
                const uint32_t raw = width == 4 ? U32(table, v) : U16(table, v);
                v += width;
                if (scale != 0) {
                    const float value = single == 4 ? static_cast<float>(static_cast<int32_t>(raw))
                                                    : static_cast<float>(raw);
                    SlotReal(a, j, value / static_cast<float>(scale));
                    continue;
                }
                if (!list) {
                    // A single unscaled value reserves the top two numbers of its range: 0xFFFF is
                    // unknown and 0xFFFE not applicable for an unsigned word, 0x7FFF and 0x7FFE
                    // for kind 3. count is still 0 on these returns. List elements and scaled
                    // values are not compared with them.
                    const uint32_t unknown = single == 3   ? 0x7FFFu
                                             : single == 4 ? 0x7FFFFFFFu
                                             : width == 4  ? 0xFFFFFFFFu
                                                           : 0xFFFFu;
                    if (raw == unknown) {
                        return finish(BP_VALUE_UNKNOWN);
                    }
                    if (raw == unknown - 1) {
                        return finish(BP_NOT_APPLICABLE);
                    }
                }
                SlotNumber(a, j, raw);
            }
            a->count = m;
            return finish(BP_MORE);
        }
        default:
            return BP_ERR_ATTRIBUTE;
    }
}

uint32_t bp_FillAttributeValue(const tag_BPTable* table, BPAttribute_tag* a) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return FillAttributeValueOrThrow(table, a); });
}

// Moves past a value without decoding it, leaving name, kind, count and slots alone. The sizes
// must agree with those bp_FillAttributeValue consumes; a layout changed in one has to be changed
// in the other.
static uint32_t SkipAttributeValueOrThrow(const tag_BPTable* table, BPAttribute_tag* a) {
    const uint32_t d = static_cast<uint32_t>(a->descPos);
    const uint8_t type = U8(table, d);
    const uint8_t kind = U8(table, d + 1);
    const uint32_t enumCount = type == 0 ? U8(table, d + 4) : 0;
    const uint32_t v = a->valuePos;
    uint32_t size = 0;
    // The divisor bits do not affect the stored size, so they are removed before the kinds are
    // compared.
    const uint32_t base = type == 2 ? (kind & ~0x60u) : kind;
    if (type == 0 && kind == 0) {
        size = 1;
    } else if (type == 0 && kind == 128) {
        size = 1 + U8(table, v);
    } else if (type == 1 && (kind == 0 || kind == 6)) {
        size = 1 + U8(table, v);
    } else if (type == 1 && kind == 1) {
        size = 2;
    } else if ((type == 2 || type == 4) && (base == 1 || base == 3)) {
        size = 2;
    } else if ((type == 2 || type == 4) && (base == 2 || base == 4)) {
        size = 4;
    } else if ((type == 2 || type == 4) && (base == 129 || base == 131)) {
        // A count byte and two bytes for each element: 5 elements take 11 bytes.
        size = 1 + 2u * U8(table, v);
    } else if ((type == 2 || type == 4) && (base == 130 || base == 132)) {
        size = 1 + 4u * U8(table, v);
    } else {
        return BP_ERR_ATTRIBUTE;
    }
    a->valuePos = v + size;
    a->descPos = static_cast<int32_t>(d + kDescriptorBytes + 2 * enumCount);
    return BP_OK;
}

uint32_t bp_SkipAttributeValue(const tag_BPTable* table, BPAttribute_tag* a) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return SkipAttributeValueOrThrow(table, a); });
}

namespace {

// Tells whether a whole fixed descriptor part still fits, both in the current list and in the
// descriptor section. A descPos of -1, the mark for the end, gives false.
bool DescriptorLeft(const tag_BPTable* t, const BPAttribute_tag* a) {
    const uint64_t after =
        static_cast<uint64_t>(static_cast<uint32_t>(a->descPos)) + kDescriptorBytes;
    return a->descPos >= 0 && after <= a->descEnd &&
           after <= static_cast<uint32_t>(t->attributeDescs.end);
}

// Moves to the port's next attribute section whose list still has a
// descriptor; false at the end (descPos -1).
uint32_t NextSection(const tag_BPTable* t, int32_t code, BPAttribute_tag* a) {
    // Each successful round moves mapIndex forward, so sections with an empty list are passed over
    // and the loop ends. The result is a status, BP_OK when a descriptor is ready.
    for (;;) {
        const uint32_t status = bp_FillSectionContext(t, code, a);
        if (status != BP_OK) {
            a->descPos = -1;
            return status;
        }
        a->descPos += 2;  // the list's leading word
        if (DescriptorLeft(t, a)) {
            return BP_OK;
        }
    }
}

}  // namespace

// Reads the current attribute and then looks ahead, moving into the next section if needed, so
// that BP_MORE is returned only when another descriptor exists.
static uint32_t FillOtherDataInfoOrThrow(const tag_BPTable* table, int32_t code,
                                         BPAttribute_tag* a) {
    if (a->descPos < 0) {
        return BP_NO_MORE_DATA;
    }
    // The previous call normally left a ready descriptor; this covers a first section whose list
    // is empty.
    if (!DescriptorLeft(table, a)) {
        const uint32_t status = NextSection(table, code, a);
        if (status != BP_OK) {
            return bp_IsError(status) ? status : BP_NO_MORE_DATA;
        }
    }
    const uint32_t d = static_cast<uint32_t>(a->descPos);
    uint32_t status = bp_GetTokenStringById(table, U16(table, d + 2), a->name, kBPFileNameBytes);
    // Without a text section no name can be found at all, so reading stops. Any other status of
    // the name lookup still lets the value be read.
    if (status == BP_ERR_NO_SECTION) {
        return status;
    }
    status = bp_FillAttributeValue(table, a);
    // These three mean that the value was consumed and the positions moved; with any other status
    // they cannot be relied on for looking ahead.
    if (status != BP_MORE && status != BP_VALUE_UNKNOWN && status != BP_NOT_APPLICABLE) {
        return status;
    }
    if (DescriptorLeft(table, a)) {
        return status;
    }
    const uint32_t next = NextSection(table, code, a);
    // The structure now points into the next section, but the name and value just read are
    // untouched, because NextSection changes only positions.
    if (next == BP_OK) {
        return status;
    }
    if (bp_IsError(next)) {
        return next;
    }
    a->descPos = -1;
    // Only BP_MORE is turned into BP_OK. An unknown or not applicable last value keeps its status,
    // and the caller learns of the end on the next call, through descPos -1.
    return status == BP_MORE ? BP_OK : status;
}

uint32_t bp_FillOtherDataInfo(const tag_BPTable* table, int32_t code, BPAttribute_tag* a) {
    return ch2_ReadBoundary(BP_ERR_READ, [&] { return FillOtherDataInfoOrThrow(table, code, a); });
}

// Reads one attribute for each call. With first set the search restarts at the beginning of the
// service map; without it, the structure must be the one from the previous call.
uint32_t bp_GetOtherData(const tag_BPTable* table, int32_t code, int32_t first,
                         BPAttribute_tag* a) {
    if (first) {
        a->mapIndex = 0;
        a->name[0] = '\0';
        a->kind = 0;
        a->count = 0;
        a->descStart = 0;
        const uint32_t status = bp_FillSectionContext(table, code, a);
        if (status != BP_OK) {
            return status;
        }
        // Steps over the leading word of the descriptor list, as NextSection does for later
        // sections.
        a->descPos += 2;
    }
    return bp_FillOtherDataInfo(table, code, a);
}

// Walks the port's attributes in order until one has the given name, skipping the values of the
// others, and gives BP_NO_DATA if none matches. The table is not const because its language is
// switched for each comparison.
static uint32_t FillSpecificOtherDataInfoOrThrow(tag_BPTable* table, int32_t code, const char* name,
                                                 BPAttribute_tag* a) {
    char candidate[kBPFileNameBytes];
    for (;;) {
        if (!DescriptorLeft(table, a)) {
            const uint32_t status = NextSection(table, code, a);
            if (status != BP_OK) {
                return bp_IsError(status) ? status : BP_NO_DATA;
            }
        }
        const uint32_t nameId = U16(table, static_cast<uint32_t>(a->descPos) + 2);
        // Names are compared in language 1; the caller's language is put
        // back as it was, even when none was chosen.
        const int32_t savedLanguage = table->language;
        // The text table is saved along with the language, because both are put back after
        // bp_SetLanguage.
        const BPSection_tag savedText = table->textTable;
        uint32_t status = bp_SetLanguage(table, 1);
        if (status == BP_OK) {
            status = bp_GetTokenStringById(table, static_cast<int32_t>(nameId), candidate,
                                           kBPFileNameBytes);
        }
        // Put back before the status is looked at, so that each return below leaves the table in
        // the caller's language.
        table->language = savedLanguage;
        table->textTable = savedText;
        if (status == BP_ERR_NO_SECTION || status == BP_NO_LANGUAGE) {
            return status;
        }
        // A name that cannot be read counts as a mismatch. Its value must still be skipped to keep
        // values and descriptors in step.
        if (status != BP_OK || ut_strcmp(candidate, name) != 0) {
            status = bp_SkipAttributeValue(table, a);
            if (status != BP_OK) {
                return status;
            }
            continue;
        }
        // candidate holds the name in language 1, so the name is looked up again, now in the
        // caller's language.
        bp_GetTokenStringById(table, static_cast<int32_t>(nameId), a->name, kBPFileNameBytes);
        status = bp_FillAttributeValue(table, a);
        // The search ends at the first match, so BP_MORE would tell the caller nothing here.
        return status == BP_MORE ? BP_OK : status;
    }
}

uint32_t bp_FillSpecificOtherDataInfo(tag_BPTable* table, int32_t code, const char* name,
                                      BPAttribute_tag* a) {
    return ch2_ReadBoundary(BP_ERR_READ,
                            [&] { return FillSpecificOtherDataInfoOrThrow(table, code, name, a); });
}

// Finds one attribute by its name in language 1 and hands back its name, kind, count and values.
// Takes the cache lock itself.
uint32_t bp_GetOtherDataByName(tag_BPTable* table, int32_t code, const char* name,
                               BPAttribute_tag* attribute) {
    ChartCacheLock lock(ch2_ChartCache());
    if (name == nullptr || attribute == nullptr) {
        return BP_ERR_ARGUMENT;
    }
    // The search runs on a scratch structure, so the caller's attribute is unchanged unless the
    // result is BP_OK.
    auto work = std::make_unique<BPAttribute_tag>();
    // Zero starts at the first map record and also lets a port without any attribute data be
    // reported as BP_NO_DATA.
    work->mapIndex = 0;
    uint32_t status = bp_FillSectionContext(table, code, work.get());
    if (status != BP_OK) {
        return status;
    }
    work->descPos += 2;
    status = bp_FillSpecificOtherDataInfo(table, code, name, work.get());
    // An unknown or not applicable value leaves here too, so the caller gets that status and no
    // name or kind.
    if (status != BP_OK) {
        return status;
    }
    // Only the result is copied, not the positions, so attribute cannot be used to continue with
    // bp_GetOtherData.
    std::memcpy(attribute->name, work->name, sizeof(attribute->name));
    attribute->kind = work->kind;
    attribute->count = work->count;
    std::memcpy(attribute->values, work->values, sizeof(attribute->values));
    return BP_OK;
}
