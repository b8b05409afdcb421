#pragma once
// The aerial-photo index (".ap"): a file in the chart record format with its
// own presence mark 0x1103EF70 at offset 4, a chart information record, and
// right after it a photo index record (type 4) whose body starts with the
// absolute offset of the photo chain: photo records (type 17) and spatial
// boxes (type 19: x1, y1, x2, y2 map metres and a skip offset), ended by a
// type-0 record. The listings return ten photos at a time and can be resumed
// with the offset they hand back.

#include <cstdint>

#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ctk2r_map_context.h"
#include "engine/chartlib/util/qz_nav_math.h"

inline constexpr uint32_t kAerialPresenceMark = 0x1103EF70u;

inline constexpr uint32_t AP_NOT_AN_INDEX = 0x10040001u;
inline constexpr uint32_t AP_NO_CHART_INFO = 0x10040005u;
inline constexpr uint32_t AP_MORE_PHOTOS = 0x1004000Du;
inline constexpr uint32_t AP_NO_PHOTO = 0x1004000Eu;
inline constexpr uint32_t AP_ERR_INFO_TOO_SHORT = 0x40008u;
inline constexpr uint32_t AP_ERR_CHAIN =
    0x40001u;  // no photo index, or a foreign record in the chain
inline constexpr uint32_t AP_ERR_READ = 0x400F1u;  // the file could not be positioned or read

inline constexpr int kAPPhotosPerCall = 10;

struct APPhotoItem_tag {
    char imageName[256];
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    uint32_t valueA;
    uint32_t valueG;
    uint32_t valueB;
    uint32_t valueC;
    uint16_t valueD;
    uint16_t highestLevel;
    uint16_t lowestLevel;
};

struct APPhotoItems_tag {
    APPhotoItem_tag items[kAPPhotosPerCall];
    uint16_t count;
};

// The aerial-photo chart's configuration; the readers use its chart id.
struct ap_chartconfig_tag {
    int32_t chartId;
};

// Need the cache lock held.
uint32_t ap_ChartPresence(int chartId);
uint32_t ap_ChartInfo(int chartId, EChartInfo2_tag* info);

// Take the cache lock. With checkFiles set only photos whose image file
// exists in the index's imagery folder are listed.
uint32_t ap_GetAllTopDownHandles(const int* chartId, int first, unsigned* resume,
                                 APPhotoItems_tag* items, int checkFiles);
uint32_t ap_GetTopdownPhotosInfoInView(const ap_chartconfig_tag* config, int first,
                                       QZ_MeterPoint corner1, QZ_MeterPoint corner2,
                                       unsigned* resume, APPhotoItems_tag* items, int checkFiles,
                                       float scale);

// The record walker of this file kind; the same behaviour as the chart
// file's walker. Need the cache lock held.
void ap_SetRecordContext(RecordContext2_tag* ctx, uint32_t chartId, uint32_t position);
void ap_SetRecordPointer(RecordContext2_tag* ctx, uint32_t position);
void ap_MoveRecordPointer(RecordContext2_tag* ctx, int32_t delta);
void ap_NextRecord(RecordContext2_tag* ctx);
uint32_t ap_GetRecordTypeAndLength(RecordContext2_tag* ctx);
uint32_t ap_GetNextRecordTypeAndLength(RecordContext2_tag* ctx);
uint32_t ap_FindRecord(RecordContext2_tag* ctx, uint32_t type);
int ap_IsEndOfRecord(const RecordContext2_tag* ctx);
int ap_IsRecordDeleted(const RecordContext2_tag* ctx);
