/*
 * Lists the photos of an aerial-photo index and reads its presence mark and chart information
 * through the chart cache. Each listing call finds the photo chain with ChainStart, begins at its
 * head or at the caller's resume offset, and walks record by record, filling up to ten items
 * through AddPhoto and ReadPhoto. The view listing also uses the spatial boxes to jump over
 * records and filters photos by position and level. The reading entry points run an OrThrow
 * function inside ch2_ReadBoundary, with AP_ERR_READ for a failed read. Only the listings take the
 * cache lock themselves.
 */
#include "engine/chartlib/aerial/ap_photo_index.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/view/ch2_rect.h"
#include "engine/chartregistry/orv_ap_check_file.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace {

constexpr uint32_t kInfoRecord = 16;
constexpr uint32_t kIndexRecord = 4;
constexpr uint32_t kPhotoRecord = 17;
constexpr uint32_t kBoxRecord = 19;
constexpr uint32_t kPhotoFixedBytes = 54;  // up to the name, without blocks

// Reads a long at an absolute file offset. It sets the offset first, so a caller may read fields
// in any order, but the walker's position is moved and has to be set again before the next record.
uint32_t Long(RecordContext2_tag* rc, uint32_t at) {
    rc->pos.offset = at;
    return read_long(ch2_ChartCache(), &rc->pos);
}

// Positions the walker at the first record of the photo chain (given by the
// index record right after the information record).
uint32_t ChainStart(uint32_t chartId, RecordContext2_tag* rc, uint32_t* start) {
    ap_SetRecordContext(rc, chartId, 0);
    if (ap_FindRecord(rc, kInfoRecord) == 0) {
        return AP_NO_CHART_INFO;
    }
    // The index record must follow the information record directly; any other type here, or a body
    // too short for the 4-byte chain offset, counts as a damaged chain.
    if (ap_GetNextRecordTypeAndLength(rc) != kIndexRecord || rc->length < 4) {
        return AP_ERR_CHAIN;
    }
    *start = Long(rc, rc->bodyStart);
    return 0x80000000u;
}

// Reads the photo record the walker stands on (body known) into item.
uint32_t ReadPhoto(RecordContext2_tag* rc, APPhotoItem_tag* item) {
    const uint32_t s = rc->bodyStart;
    // 54 bytes cover the fixed fields, the block count at 52 and the name length at 53, so a
    // shorter body cannot hold even a photo with no blocks and an empty name.
    if (rc->length < kPhotoFixedBytes) {
        return AP_ERR_CHAIN;
    }
    item->x1 = static_cast<int32_t>(Long(rc, s + 4));
    item->y1 = static_cast<int32_t>(Long(rc, s + 8));
    item->x2 = static_cast<int32_t>(Long(rc, s + 12));
    item->y2 = static_cast<int32_t>(Long(rc, s + 16));
    item->valueA = Long(rc, s + 20);
    item->valueB = Long(rc, s + 24);
    item->valueC = Long(rc, s + 28);
    rc->pos.offset = s + 32;
    item->valueD = read_word(ch2_ChartCache(), &rc->pos);
    // Both levels are stored as 4-byte fields of which only the low 16 bits count: 0x00090010
    // gives level 16.
    item->highestLevel = static_cast<uint16_t>(Long(rc, s + 36));
    item->lowestLevel = static_cast<uint16_t>(Long(rc, s + 40));
    item->valueG = Long(rc, s + 44);
    rc->pos.offset = s + 52;
    const uint32_t blocks = read_byte(ch2_ChartCache(), &rc->pos);
    // The name length comes after the 16-byte blocks. With two blocks it is at body offset 85 and
    // the name starts at 86. If this byte already lies past the record, the sum below exceeds the
    // record's length too, so a stray value is not used.
    rc->pos.offset = s + 53 + 16 * blocks;
    const uint32_t length = read_byte(ch2_ChartCache(), &rc->pos);
    // The name must lie inside the record.
    if (static_cast<uint64_t>(kPhotoFixedBytes) + 16 * blocks + length > rc->length) {
        return AP_ERR_CHAIN;
    }
    // The length comes from one byte, so at most 255 characters are read and the terminator still
    // fits in the 256-byte imageName.
    read_block(ch2_ChartCache(), &rc->pos, item->imageName, length);
    item->imageName[length] = '\0';
    return 0x80000000u;
}

// Adds the photo the walker stands on when its file passes the check; true
// when it was added.
uint32_t AddPhoto(RecordContext2_tag* rc, int chartId, int checkFiles, APPhotoItems_tag* items,
                  bool* added) {
    *added = false;
    // The photo is read straight into the next free slot, so the caller must have fewer than
    // kAPPhotosPerCall items. The listings keep to this by returning as soon as the tenth is
    // added.
    APPhotoItem_tag& item = items->items[items->count];
    const uint32_t status = ReadPhoto(rc, &item);
    if (status != 0x80000000u) {
        return status;
    }
    // A photo without its file is no error: the count stays as it is, and the next photo
    // overwrites the slot.
    if (checkFiles && !ap_CheckFile(chartId, item.imageName)) {
        return status;
    }
    ++items->count;
    *added = true;
    return status;
}

// The intersection call takes its second rectangle through a non-const pointer, so it gets a copy
// and the caller's rectangle stays as it was. The shift it reports is not needed here.
bool Meets(const ViewCorners_tag& a, const ViewCorners_tag& b) {
    ViewCorners_tag moved = b;
    int shift = 0;
    return ch2_IntersectRectsInMeters(&a, &moved, &shift) != 0;
}

// A world further west; an edge that would pass the int range (only a
// damaged index has one) stops at its end.
ViewCorners_tag West(ViewCorners_tag r) {
    const auto shifted = [](int32_t x) {
        return static_cast<int32_t>(std::max<int64_t>(int64_t{x} - QZ_WORLD_M, INT32_MIN));
    };
    r.x1 = shifted(r.x1);
    r.x2 = shifted(r.x2);
    return r;
}

// Compares y only, which needs no world shift. Rectangles that merely touch at an edge are not
// counted as apart.
bool AboveOrBelow(const ViewCorners_tag& r, const ViewCorners_tag& view) {
    return r.y1 > view.y2 || r.y2 < view.y1;
}

ViewCorners_tag ReadBox(RecordContext2_tag* rc) {
    const uint32_t s = rc->bodyStart;
    return {static_cast<int32_t>(Long(rc, s)), static_cast<int32_t>(Long(rc, s + 4)),
            static_cast<int32_t>(Long(rc, s + 8)), static_cast<int32_t>(Long(rc, s + 12))};
}

}  // namespace

void ap_SetRecordContext(RecordContext2_tag* ctx, uint32_t chartId, uint32_t position) {
    SetRecordContext(ctx, chartId, position);
}
void ap_SetRecordPointer(RecordContext2_tag* ctx, uint32_t position) {
    SetRecordPointer(ctx, position);
}
void ap_MoveRecordPointer(RecordContext2_tag* ctx, int32_t delta) { MoveRecordPointer(ctx, delta); }
void ap_NextRecord(RecordContext2_tag* ctx) { NextRecord(ctx); }
uint32_t ap_GetRecordTypeAndLength(RecordContext2_tag* ctx) { return GetRecordTypeAndLength(ctx); }
uint32_t ap_GetNextRecordTypeAndLength(RecordContext2_tag* ctx) {
    return GetNextRecordTypeAndLength(ctx);
}
uint32_t ap_FindRecord(RecordContext2_tag* ctx, uint32_t type) { return FindRecord(ctx, type); }
int ap_IsEndOfRecord(const RecordContext2_tag* ctx) { return IsEndOfRecord(ctx); }
int ap_IsRecordDeleted(const RecordContext2_tag* ctx) { return IsRecordDeleted(ctx); }

static uint32_t ChartPresenceOrThrow(int chartId) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), 4};
    return read_long(ch2_ChartCache(), &pos) == kAerialPresenceMark ? 0x80000000u : AP_NOT_AN_INDEX;
}

uint32_t ap_ChartPresence(int chartId) {
    return ch2_ReadBoundary(AP_ERR_READ, [&] { return ChartPresenceOrThrow(chartId); });
}

static uint32_t ChartInfoOrThrow(int chartId, EChartInfo2_tag* info) {
    const uint32_t presence = ap_ChartPresence(chartId);
    if (presence != 0x80000000u) {
        return presence;
    }
    RecordContext2_tag rc{};
    ap_SetRecordContext(&rc, static_cast<uint32_t>(chartId), 0);
    uint32_t type = ap_GetRecordTypeAndLength(&rc);
    // When the first record is deleted, the search starts again from offset 0 for an information
    // record. A first record that is valid but of another type is not searched past and ends in
    // AP_NO_CHART_INFO.
    if (ap_IsRecordDeleted(&rc)) {
        ap_SetRecordPointer(&rc, 0);
        type = ap_FindRecord(&rc, kInfoRecord);
    }
    if (type != kInfoRecord) {
        return AP_NO_CHART_INFO;
    }
    // The fixed-size read below needs the whole minimum body; without this check it would run on
    // into the next record.
    if (rc.length < kChartInfoMinBody) {
        return AP_ERR_INFO_TOO_SHORT;
    }
    uint8_t body[kChartInfoMinBody];
    rc.pos.offset = rc.bodyStart;
    read_block(ch2_ChartCache(), &rc.pos, body, kChartInfoMinBody);
    ch2_DecodeChartInfoBody(body, info);
    return 0x80000000u;
}

uint32_t ap_ChartInfo(int chartId, EChartInfo2_tag* info) {
    return ch2_ReadBoundary(AP_ERR_READ, [&] { return ChartInfoOrThrow(chartId, info); });
}

// Lists photos regardless of position, stepping over boxes and other record types. The resume
// offset is written only at the chain's end or when the list is full, so after an error it keeps
// its old value, while items may already hold the photos found before the damage.
static uint32_t GetAllTopDownHandlesOrThrow(const int* chartId, int first, unsigned* resume,
                                            APPhotoItems_tag* items, int checkFiles) {
    ChartCacheLock lock(ch2_ChartCache());
    items->count = 0;
    RecordContext2_tag rc{};
    uint32_t start = 0;
    const uint32_t status = ChainStart(static_cast<uint32_t>(*chartId), &rc, &start);
    if (status != 0x80000000u) {
        return status;
    }
    // ChainStart has run even for a resumed call, because it also binds the fresh walker to the
    // chart; only the position is then replaced.
    ap_SetRecordPointer(&rc, first ? start : *resume);
    for (;;) {
        const uint32_t at = rc.pos.offset;
        const uint32_t type = ap_GetRecordTypeAndLength(&rc);
        // Type 0 ends the chain. Resuming at this same offset meets the end again and gives
        // AP_NO_PHOTO.
        if (type == 0) {
            *resume = at;
            return items->count > 0 ? 0x80000000u : AP_NO_PHOTO;
        }
        // A record without a usable end gives no place to continue from.
        if (rc.bodyEnd == 0xFFFFFFFFu) {
            return AP_ERR_CHAIN;
        }
        if (type == kPhotoRecord) {
            bool added = false;
            const uint32_t read = AddPhoto(&rc, *chartId, checkFiles, items, &added);
            if (read != 0x80000000u) {
                return read;
            }
            // The tenth photo ends the call without looking ahead. With exactly ten photos the
            // first call gives AP_MORE_PHOTOS and the next one AP_NO_PHOTO.
            if (added && items->count == kAPPhotosPerCall) {
                *resume = rc.bodyEnd;
                return AP_MORE_PHOTOS;
            }
        }
        ap_SetRecordPointer(&rc, rc.bodyEnd);
    }
}

uint32_t ap_GetAllTopDownHandles(const int* chartId, int first, unsigned* resume,
                                 APPhotoItems_tag* items, int checkFiles) {
    return ch2_ReadBoundary(AP_ERR_READ, [&] {
        return GetAllTopDownHandlesOrThrow(chartId, first, resume, items, checkFiles);
    });
}

static uint32_t GetTopdownPhotosInfoInViewOrThrow(const ap_chartconfig_tag* config, int first,
                                                  QZ_MeterPoint corner1, QZ_MeterPoint corner2,
                                                  unsigned* resume, APPhotoItems_tag* items,
                                                  int checkFiles, float scale) {
    ChartCacheLock lock(ch2_ChartCache());
    items->count = 0;
    const int chartId = config->chartId;
    RecordContext2_tag rc{};
    uint32_t start = 0;
    const uint32_t status = ChainStart(static_cast<uint32_t>(chartId), &rc, &start);
    if (status != 0x80000000u) {
        return status;
    }
    // Rounds log2 of the scale to the nearest whole number and adds 3: scale 2048 gives floor(11 +
    // 3.5) = 14, scale 64 gives 9. Scale 0 has no logarithm and means no level filter, so its
    // level is never compared.
    const int level = scale != 0.0f ? static_cast<int>(std::floor(std::log2(scale) + 3.5)) : 0;
    const ViewCorners_tag view{corner1.x, corner1.y, corner2.x, corner2.y};
    ap_SetRecordPointer(&rc, first ? start : *resume);
    for (;;) {
        const uint32_t at = rc.pos.offset;
        const uint32_t type = ap_GetRecordTypeAndLength(&rc);
        if (type == 0) {
            *resume = at;
            return items->count > 0 ? 0x80000000u : AP_NO_PHOTO;
        }
        // Stricter than the full listing: anything but a photo or a box inside the chain is
        // treated as damage.
        if ((type != kPhotoRecord && type != kBoxRecord) || rc.bodyEnd == 0xFFFFFFFFu) {
            return AP_ERR_CHAIN;
        }
        if (type == kBoxRecord) {
            const ViewCorners_tag box = ReadBox(&rc);
            const uint32_t skip = Long(&rc, rc.bodyStart + 16);
            // The box is also tried one world further west, so that a box reaching past 180
            // degrees is still entered for a view on the western side.
            const bool outside =
                AboveOrBelow(box, view) || (!Meets(view, box) && !Meets(view, West(box)));
            if (outside) {
                // A skip that does not lead forward would loop.
                if (skip <= at) {
                    return AP_ERR_CHAIN;
                }
                ap_SetRecordPointer(&rc, skip);
            } else {
                // Entering a box only moves on to the record after it; the photos it covers are
                // still tested one by one.
                ap_SetRecordPointer(&rc, rc.bodyEnd);
            }
            continue;
        }
        const uint32_t s = rc.bodyStart;
        const ViewCorners_tag photo{
            static_cast<int32_t>(Long(&rc, s + 4)), static_cast<int32_t>(Long(&rc, s + 8)),
            static_cast<int32_t>(Long(&rc, s + 12)), static_cast<int32_t>(Long(&rc, s + 16))};
        // The two rectangles are compared in both orders, and each is also moved one world west in
        // turn, so a photo and a view on opposite sides of the date line can still meet.
        const bool meets =
            !AboveOrBelow(photo, view) && (Meets(view, photo) || Meets(view, West(photo)) ||
                                           Meets(photo, view) || Meets(photo, West(view)));
        const int highest = static_cast<uint16_t>(Long(&rc, s + 36));
        const int lowest = static_cast<uint16_t>(Long(&rc, s + 40));
        // Both ends of the level range are included: levels 4 to 16 accept a view level of 16 but
        // not 17.
        const bool inLevels = scale == 0.0f || (highest >= level && level >= lowest);
        if (meets && inLevels) {
            bool added = false;
            // Only photos that passed both filters get here, so the file check is not spent on the
            // others. AddPhoto reads the record again from its body start, whatever the position
            // is now.
            const uint32_t read = AddPhoto(&rc, chartId, checkFiles, items, &added);
            if (read != 0x80000000u) {
                return read;
            }
            if (added && items->count == kAPPhotosPerCall) {
                *resume = rc.bodyEnd;
                return AP_MORE_PHOTOS;
            }
        }
        ap_SetRecordPointer(&rc, rc.bodyEnd);
    }
}

uint32_t ap_GetTopdownPhotosInfoInView(const ap_chartconfig_tag* config, int first,
                                       QZ_MeterPoint corner1, QZ_MeterPoint corner2,
                                       unsigned* resume, APPhotoItems_tag* items, int checkFiles,
                                       float scale) {
    return ch2_ReadBoundary(AP_ERR_READ, [&] {
        return GetTopdownPhotosInfoInViewOrThrow(config, first, corner1, corner2, resume, items,
                                                 checkFiles, scale);
    });
}
