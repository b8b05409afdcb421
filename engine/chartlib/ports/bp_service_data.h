#pragma once
// Per-service data of a port in a port-services table: station data blocks,
// common data blocks, chart-object lists, external file names and
// self-describing attribute lists.
//
// The service-to-section map (type 11) pairs a section type with a service
// item; a port offers data for an item when one of its service entries names
// it, and the entry's u32 is the offset of the port's record in that item's
// section.
//
// bp_GetExternFileName and bp_GetOtherDataByName take the read cache's lock;
// every other function needs it held.

#include <cstdint>

#include "engine/chartlib/ports/bp_table.h"

struct ReadPosition_tag;

inline constexpr int32_t kBPObjectsPerPage = 10;
inline constexpr int32_t kBPFileNameBytes = 128;
inline constexpr int32_t kBPAttributeSlots = 256;
inline constexpr int32_t kBPAttributeSlotBytes = 128;

struct BPChartObject_tag {
    char fileName[kBPFileNameBytes];
    uint8_t objectCode;  // low 8 bits of the block's code
    uint32_t value;      // the object's identifier in that file
};

// Output of bp_GetXF2ServiceData and its iteration state.
struct BPChartObjectList_tag {
    uint32_t count;
    BPChartObject_tag entries[kBPObjectsPerPage];
    uint32_t blockPos;     // current block
    uint32_t blocksEnd;    // end of the port's blocks
    uint32_t entryPos;     // next entry of the current block
    uint32_t entriesRead;  // entries read in the current block
    uint8_t code;          // code of the current block
    uint16_t lastIndex;    // the entry the chart-object search returned last
};

struct BPExternFile_tag {
    char fileName[kBPFileNameBytes];
    uint32_t start;  // the port's service entries
    uint32_t end;
    uint32_t current;
};

// Value kinds of an attribute.
enum BPValueKind : uint32_t {
    kBPSigned = 0,
    kBPReal = 1,
    kBPUnsigned = 2,
    kBPCode = 3,
    kBPText = 4,
};

struct BPAttribute_tag {
    char name[kBPFileNameBytes];
    uint32_t kind;   // BPValueKind
    uint32_t count;  // values in the slots
    // A text of up to 127 characters and a zero, or a number in the first 4
    // bytes (int32, uint32 or float by kind).
    char values[kBPAttributeSlots][kBPAttributeSlotBytes];
    uint16_t mapIndex;  // next service-to-section record to examine
    uint32_t valueStart;
    uint32_t valueEnd;
    uint32_t valuePos;
    uint32_t descStart;
    uint32_t descEnd;
    int32_t descPos;  // -1 when the iteration has ended
};

uint32_t bp_CheckPortDataService(const tag_BPTable* table, int32_t code, int32_t item,
                                 uint32_t* offset);

uint32_t bp_GetPortServiceDataInfo(const tag_BPTable* table, int32_t item, uint32_t offset,
                                   uint16_t* firstValue, uint16_t* dataLength, uint16_t* blockWord,
                                   uint32_t* blockLong);
// The buffer receives a u32 byte count, then the bytes: capacity + 4 bytes.
uint32_t bp_GetPortServiceData(const tag_BPTable* table, int32_t item, uint32_t offset,
                               uint32_t* length, uint8_t* buffer, uint32_t capacity);
// *start: in, the data offset to copy from; out, the block's data length.
uint32_t bp_GetPortServiceDataOffset(const tag_BPTable* table, int32_t item, uint32_t offset,
                                     uint32_t* start, uint8_t* buffer, uint32_t capacity);

// Output {u32 count, bytes}: capacity + 4 bytes.
uint32_t bp_GetCommonData(const tag_BPTable* table, uint16_t key, uint8_t* out, uint32_t capacity);
uint32_t bp_GetnCommonData(const tag_BPTable* table, uint16_t key, uint32_t start,
                           uint32_t capacity, uint8_t* out);

// Object code 0 lists every block of the port.
uint32_t bp_GetXF2ServiceData(const tag_BPTable* table, int32_t code, int32_t objectCode,
                              int32_t first, BPChartObjectList_tag* list);
uint32_t bp_getAllS57CodeData(const tag_BPTable* table, BPChartObjectList_tag* list,
                              ReadPosition_tag* pos);
uint32_t bp_getSpecificS57CodeData(const tag_BPTable* table, BPChartObjectList_tag* list,
                                   ReadPosition_tag* pos);

// Index mode (offsetMode 0): the 1-based record of the file-name section;
// offset mode: a record offset from the section start.
uint32_t bp_GetExtFileName(const tag_BPTable* table, uint32_t indexOrOffset, char* buffer,
                           int32_t offsetMode);
uint32_t bp_GetExternFileName(const tag_BPTable* table, int32_t code, int32_t first,
                              BPExternFile_tag* file);
uint32_t bp_GetExternFileNameNoLock(const tag_BPTable* table, int32_t code, int32_t first,
                                    BPExternFile_tag* file);

uint32_t bp_GetOtherData(const tag_BPTable* table, int32_t code, int32_t first,
                         BPAttribute_tag* attribute);
// Switches the table's language to 1 while it compares names and back.
uint32_t bp_GetOtherDataByName(tag_BPTable* table, int32_t code, const char* name,
                               BPAttribute_tag* attribute);
uint32_t bp_FillSectionContext(const tag_BPTable* table, int32_t code, BPAttribute_tag* attribute);
uint32_t bp_FillOtherDataInfo(const tag_BPTable* table, int32_t code, BPAttribute_tag* attribute);
uint32_t bp_FillSpecificOtherDataInfo(tag_BPTable* table, int32_t code, const char* name,
                                      BPAttribute_tag* attribute);
uint32_t bp_FillAttributeValue(const tag_BPTable* table, BPAttribute_tag* attribute);
uint32_t bp_SkipAttributeValue(const tag_BPTable* table, BPAttribute_tag* attribute);
uint32_t bp_FillDescSectionContext(BPAttribute_tag* attribute, ReadPosition_tag* pos,
                                   uint32_t base);
uint32_t bp_FillFieldSectionContext(const tag_BPTable* table, BPAttribute_tag* attribute,
                                    ReadPosition_tag* pos);
