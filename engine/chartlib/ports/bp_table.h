#pragma once
// The port-services table ("blue pages") and its caller-owned context.
//
// One table layout lives in two places: inside a vector chart file (the
// chart's port-services directory gives its address) and as a stand-alone
// ".bp2" file. The table starts at its base address B with a section
// directory (u16 not read, u16 section count N, N u32 section offsets
// relative to B); every section starts with a 12-byte header {u32 length,
// u16 type, u16 not read, u16 record size, u16 record count} and its records
// follow at +12. `tag_BPTable` caches where each section lies, the current
// language and graphic mode and the query filters.
//
// Every read goes through the chart read cache (ch2_ChartCache()). Functions
// documented as "takes the lock" take the read cache's lock for their
// duration; all others must be called with it held. A context belongs to one
// thread at a time.

#include <cstdint>

// Result codes shared by the port-services modules. Top four bits 8 success,
// 1 an outcome that is no error, 0 an error.
inline constexpr uint32_t BP_OK = 0x80000000u;
inline constexpr uint32_t BP_NO_PORTS_SECTION = 0x10010001u;  // ports / positions / names absent
inline constexpr uint32_t BP_NO_MAIN_PORT = 0x10010002u;
inline constexpr uint32_t BP_NO_PORT = 0x10010003u;      // no port satisfies the query
inline constexpr uint32_t BP_NO_SERVICES = 0x10010004u;  // also: no external file (first call)
inline constexpr uint32_t BP_LIST_FULL = 0x10010005u;
inline constexpr uint32_t BP_NO_SERVICE_SECTIONS = 0x10010006u;
inline constexpr uint32_t BP_NO_STANDARD_ICON = 0x10010007u;
inline constexpr uint32_t BP_NO_LANGUAGE = 0x10010008u;
inline constexpr uint32_t BP_NO_GRAPHIC_MODE = 0x10010009u;
inline constexpr uint32_t BP_ITEM_HAS_NO_SUBS = 0x1001000Au;
inline constexpr uint32_t BP_NO_SUB_SERVICES = 0x1001000Bu;
inline constexpr uint32_t BP_INDEX_RANGE = 0x1001000Cu;
inline constexpr uint32_t BP_NAME_NOT_FOUND = 0x1001000Du;
inline constexpr uint32_t BP_NO_X_IN_RANGE = 0x1001000Eu;
inline constexpr uint32_t BP_NO_Y_IN_RANGE = 0x1001000Fu;
inline constexpr uint32_t BP_MORE = 0x10010010u;
inline constexpr uint32_t BP_BAD_FILE_HEADER = 0x10010011u;
inline constexpr uint32_t BP_FILTERED = 0x10010012u;  // site kind differs from the filter
inline constexpr uint32_t BP_NOT_PORT_FILE = 0x10010013u;
inline constexpr uint32_t BP_NO_DATA = 0x10010014u;
inline constexpr uint32_t BP_NO_SERVICE_MAP = 0x10010015u;
inline constexpr uint32_t BP_VALUE_UNKNOWN = 0x10010017u;  // also: no chart-object list
inline constexpr uint32_t BP_TYPE_NOT_MAPPED = 0x10010020u;
inline constexpr uint32_t BP_NO_MORE_DATA = 0x10010022u;
inline constexpr uint32_t BP_NOT_APPLICABLE = 0x10010023u;
inline constexpr uint32_t BP_ERR_ARGUMENT = 0x00010001u;
inline constexpr uint32_t BP_ERR_NO_SECTION = 0x00010008u;
inline constexpr uint32_t BP_ERR_OFFSET = 0x00010009u;  // record offset outside its section
inline constexpr uint32_t BP_ERR_SITE_KIND = 0x0001000Au;
inline constexpr uint32_t BP_ERR_PAST_END = 0x0001000Cu;  // record runs past its section's end
inline constexpr uint32_t BP_ERR_DIRECTORY = 0x0001000Du;
inline constexpr uint32_t BP_ERR_NOT_MAPPED = 0x00010011u;
inline constexpr uint32_t BP_ERR_ATTRIBUTE = 0x00010025u;
inline constexpr uint32_t BP_ERR_NAME_LENGTH = 0x00010027u;
inline constexpr uint32_t BP_ERR_READ = 0x000100F1u;  // the file could not be positioned or read

inline constexpr bool bp_IsError(uint32_t status) { return (status & 0xF0000000u) == 0; }

// Presence mark shared with the chart files.
inline constexpr uint32_t kBPPresenceMark = 0x081273ABu;
inline constexpr uint32_t kBPFileHeaderLength = 58;
inline constexpr uint32_t kBPPrefixedHeaderOffset = 126;
inline constexpr uint32_t kBPSectionHeaderBytes = 12;
inline constexpr uint32_t kBPMinSections = 9;

// Section types of the table.
enum BPSectionType : uint16_t {
    kBPLanguages = 2,
    kBPTextTable = 3,
    kBPGraphicModes = 4,
    kBPIconTable = 5,
    kBPGroups = 6,
    kBPItems = 7,
    kBPPositions = 8,
    kBPNames = 9,
    kBPPorts = 10,
    kBPServiceMap = 11,
    kBPCommonData = 12,
    kBPTideStations = 13,
    kBPCurrentStations = 14,
    kBPObjectLists = 15,
    kBPExternalFiles = 16,
    kBPAttributeDescs = 17,
};

// Site kinds. As a filter GENERIC_SITE accepts every kind.
enum tag_SiteQualifier : int32_t {
    VOID_QUALIFIER = 0,
    PORT = 1,
    POINT_OF_INTEREST = 2,
    LAKE_POND = 3,
    TOWN = 4,
    TIDE = 5,
    CURRENT = 6,
    HUT = 7,
    STARTING_POINT = 8,
    RESORT = 9,
    PARK = 10,
    GENERIC_SITE = 11,
};

// Where a section lies: absolute start (0 = absent) and end, record count and
// record size.
struct BPSection_tag {
    int32_t start;
    int32_t end;
    int32_t count;
    int32_t recordSize;
};

// Name-scan state: indices into the names section.
struct BPNameScan_tag {
    int32_t firstIdx;  // first accepted name
    int32_t lastIdx;   // last accepted name
    int32_t prevIdx;   // previous-page marker
    int32_t nextIdx;   // next-page marker
};

// Room the tide and current predictor keeps in the context: its settings,
// the station record last read and its scratch (tides/tc_station_work.h);
// this library only clears it.
struct BPStationArea_tag {
    alignas(8) uint8_t bytes[12288];
};

struct tag_BPTable {
    int32_t dateLine;        // 1 when the extents cross the 180-degree meridian
    int32_t xOffset;         // metres added to position x: 0, +-40076600
    int32_t chartId;         // read-cache chart id, -1 unset
    int32_t callerValue[2];  // when they differ a u16 length word precedes the table
    int32_t filter;          // tag_SiteQualifier
    int32_t selection;       // 1 main ports, 2 secondary ports, 3 all
    BPNameScan_tag nameScan;
    int32_t language;           // current language code, 0 none
    int32_t base;               // table base address B
    BPSection_tag languages;    // type 2
    BPSection_tag grphModes;    // type 4
    BPSection_tag items;        // type 7
    BPSection_tag groups;       // type 6
    BPSection_tag positions;    // type 8
    BPSection_tag names;        // type 9
    BPSection_tag ports;        // type 10
    BPSection_tag textTable;    // type 3 of the current language
    BPSection_tag iconTable;    // type 5 of the current graphic mode
    BPSection_tag serviceMap;   // type 11
    BPSection_tag commonData;   // type 12
    BPSection_tag tideData;     // type 13
    BPSection_tag currentData;  // type 14
    BPStationArea_tag stations;
    uint8_t origin;  // 1 stand-alone file, 2 inside a chart, 3 ".bp2"
    int32_t originAddress;
    BPSection_tag objectLists;     // type 15
    BPSection_tag externalFiles;   // type 16
    BPSection_tag attributeDescs;  // type 17
};

// File information header of a port-services file.
struct BPChartInfo_tag {
    uint8_t headerByte1;
    uint8_t headerByte2;
    char fileCode[9];
    uint32_t firstDate;   // yyyymmdd
    uint32_t secondDate;  // yyyymmdd
    uint16_t number1;
    uint16_t number2;
    uint16_t number3;
    char text[21];
};

// Clears the context (chart id -1, both caller values -1, selection 3,
// origin 2 at address 0). Always succeeds.
uint32_t bp_ResetBPTable(tag_BPTable* table);
uint32_t bp_SetBluePagesStatus(tag_BPTable* table, uint8_t origin, int32_t address);
uint8_t bp_GetChartFormat(const tag_BPTable* table);

// Takes the lock. Locates the table of the chart and fills the section
// descriptors: 0x10010011 for a bad origin-1 header, 0x1000D for fewer than
// 9 sections or a missing one of types 3 to 10. A failed load leaves the
// context partly filled; discard it.
uint32_t bp_ReadBPTableAddr(tag_BPTable* table, int32_t chartId);
// The start of the first section of `type` (0 and 0x10008 when none).
uint32_t bp_GetTableAddr(const tag_BPTable* table, uint16_t type, int32_t* address,
                         int32_t chartId);
// Item index that the service-to-section map pairs with the section type.
uint32_t bp_GetItemId(const tag_BPTable* table, uint16_t sectionType, int32_t* item);
// Start of the data section of a service item.
uint32_t bp_GetServiceTableAddr(const tag_BPTable* table, int32_t item, int32_t* address);
// Index (1-based) of `value` in the attribute-description section at address.
uint32_t bp_CheckValidDescTable(uint32_t value, int32_t chartId, int32_t address, int32_t* index,
                                int32_t* found);
// Succeeds when the service-to-section map exists, else 0x10010015.
uint32_t bp_ItemToDataPresence(const tag_BPTable* table);

// Takes the lock. Reads the file information header at 126 or 0.
uint32_t bp_ChartInfo(int32_t chartId, BPChartInfo_tag* info);
// Takes the lock. The date-line flag is taken from the rectangle passed in
// (x1 > x2); the rectangle receives the extents of the positions section.
struct ViewCorners_tag;
uint32_t bp_GetExtents(tag_BPTable* table, ViewCorners_tag* rect);

// Languages. `list` receives in element 0 the number of languages written,
// then per language its code and its name, one 32-bit value per character
// with the terminating zero. `capacity` is the number of 32-bit elements of
// `list` (element 0 included): a language whose entry does not fit is not
// written and 0x10010010 reports that more remain.
uint32_t bp_GetSupportedLanguage(tag_BPTable* table, uint32_t* list, int32_t capacity);
// Codes only, up to *count; *count receives the number written.
uint32_t bp_GetSupportedLanguageCodes(tag_BPTable* table, int32_t* codes, int32_t* count);
uint32_t bp_SetLanguage(tag_BPTable* table, int32_t code);
uint32_t bp_SetLanguageWithLock(tag_BPTable* table, int32_t code);

// Graphic modes; both take the lock. `list` holds capacity + 1 values:
// element 0 the number written, then one mode per element.
uint32_t bp_GetSupportedGrphMode(tag_BPTable* table, int32_t* list, int32_t capacity);
uint32_t bp_SetGrphMode(tag_BPTable* table, int32_t mode);

// Text of a 1-based text identifier in the current language, cut to the
// buffer and always terminated; 0x1001000C for an identifier outside the
// text table.
uint32_t bp_GetTokenStringById(const tag_BPTable* table, int32_t textId, char* buffer,
                               int32_t length);

// Presence hook every query calls around its reads; always succeeds.
uint32_t bp_ChartPresence();
