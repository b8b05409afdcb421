#pragma once
// The two directories of a chart file that lead to port-service data: the
// port-services directory (record type 6, a list of 32-bit addresses of
// port-services tables) and the point-of-interest directory (record type 9,
// 5-byte entries {category, absolute offset of the category's entry record}).
// An entry record (type 20) holds 18-byte entries {u16 kind, s32 y, s32 x,
// u32 master id, u32 own id}; an entry whose master id is its own id is a
// master, any other is a slave of the entry whose own id is its master id.

#include <cstdint>

#include "engine/chartlib/util/qz_nav_math.h"

inline constexpr uint32_t CH2_NO_BP_DIRECTORY = 0x10008126u;
inline constexpr uint32_t CH2_NO_MORE_ADDRESS = 0x10008127u;
inline constexpr uint32_t CH2_NO_PSGII_DIRECTORY = 0x1000812Cu;
inline constexpr uint32_t CH2_PSGII_EMPTY_DIRECTORY = 0x10008129u;
inline constexpr uint32_t CH2_PSGII_NO_CATEGORY = 0x1000812Du;
inline constexpr uint32_t CH2_PSGII_EMPTY_CATEGORY = 0x1000812Au;
inline constexpr uint32_t CH2_PSGII_NO_SLAVE = 0x1000812Eu;
inline constexpr uint32_t CH2_PSGII_BAD_ID = 0x1000812Fu;  // id 0, or the id of a master
inline constexpr uint32_t CH2_PSGII_ID_NOT_FOUND = 0x10008130u;
inline constexpr uint32_t CH2_ERR_PSGII_ENTRY_RECORD =
    0x8127u;  // offset does not lead to an entry record

inline constexpr int kPSGIIMaxCategories = 60;
inline constexpr int kPSGIIPageItems = 70;

struct BluePagesDirectory_tag {
    int32_t chartId;  // -1 when none
    int32_t bodyStart;
    int32_t bodyEnd;
    int32_t cursor;  // -1 before the first read
};

struct PSGIIDirectory_tag {
    int32_t chartId;  // -1 none, -2 the chart has no directory
    int32_t bodyStart;
    int32_t bodyEnd;
    int32_t categories;
    int32_t entrySize;
};

struct PSGIICategories_tag {
    uint8_t categories[kPSGIIMaxCategories];
    int32_t count;
};

struct PSGIIItem_tag {
    uint16_t kind;
    int32_t y;
    int32_t x;
    uint32_t masterId;  // 0 in a page for a master entry
    uint32_t ownId;
};

struct PSGIIPage_tag {
    int32_t count;
    PSGIIItem_tag items[kPSGIIPageItems];
    int32_t category;  // the category being paged
    int32_t returned;  // entries of it already returned
};

struct PSGIINearest_tag {
    float distance;  // nautical miles
    uint16_t kind;
    int32_t y;
    int32_t x;
    uint32_t masterId;
    uint32_t ownId;
};

// Take the cache lock.
uint32_t ch2_LoadBluePagesDirectory(int chartId, BluePagesDirectory_tag* ctx);
uint32_t ch2_GetBluePagesAddress(BluePagesDirectory_tag* ctx, int* address, int first);
uint32_t ch2_LoadPSGIIDirectory(int chartId, PSGIIDirectory_tag* ctx);
uint32_t ch2_GetAllCategories(const PSGIIDirectory_tag* ctx, PSGIICategories_tag* list);
uint32_t ch2_GetPSGIIByCategory(const PSGIIDirectory_tag* ctx, int category, int first,
                                PSGIIPage_tag* page);
// `list` holds `wanted` items; *found receives how many were kept.
uint32_t ch2_FindNearestPSGIIByCategory(const PSGIIDirectory_tag* ctx, const QZ_MeterPoint* point,
                                        int category, int wanted, int* found,
                                        PSGIINearest_tag* list);

// Need the cache lock held.
uint32_t ch2_GetPSGIIByMasterID(const PSGIIDirectory_tag* ctx, int masterId, int first,
                                PSGIIPage_tag* page);
uint32_t ch2_GetMasterPSGIIForSlaveID(const PSGIIDirectory_tag* ctx, int slaveId,
                                      PSGIIItem_tag* item);
