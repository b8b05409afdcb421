/*
 * Reads the type-16 record at the head of a chart file, either whole into an EChartInfo2_tag or
 * just its four extents. Both paths share one record search and the same type and length checks.
 * The public readers wrap a static worker in ch2_ReadBoundary, passing CH2_ERR_READ as the status
 * for a failed read. Only ch2_ChartInfo takes the cache lock itself; callers of the presence and
 * extents readers must already hold it.
 */
#include "engine/chartlib/reader/ch2_chart_info.h"

#include <cstring>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// Positions the context at the body of the chart information record: the
// first record, or the first valid type-16 record when the first one is
// deleted. 0 when there is none.
uint32_t FindChartInfoRecord(RecordContext2_tag* ctx, uint32_t chartId) {
    SetRecordContext(ctx, chartId, 0);
    uint32_t type = GetRecordTypeAndLength(ctx);
    // The deleted test relies on the header just read into the context. A valid first record of
    // another type starts no search: its type is returned, and the callers refuse anything but 16.
    if (IsRecordDeleted(ctx)) {
        SetRecordPointer(ctx, 0);
        type = FindRecord(ctx, 16);
    }
    return type;
}

}  // namespace

// Indexes count from body offset 0, so the presence mark in b[0..3] is skipped. The last byte used
// is 123, within the 130 that callers must supply.
void ch2_DecodeChartInfoBody(const uint8_t* b, EChartInfo2_tag* info) {
    info->byte4 = b[4];
    info->word5 = UTL_get_le16(b + 5);
    info->value7 = UTL_get_le32(b + 7);
    info->word11 = UTL_get_le16(b + 11);
    info->nameTextId = UTL_get_le16(b + 13);
    info->word15 = UTL_get_le16(b + 15);
    info->word17 = UTL_get_le16(b + 17);
    info->word19 = UTL_get_le16(b + 19);
    info->word21 = UTL_get_le16(b + 21);
    info->prodSpec = UTL_get_le16(b + 23);
    std::memcpy(info->editionDate, b + 25, 8);
    info->editionDate[8] = '\0';
    std::memcpy(info->text33, b + 33, 8);
    info->text33[8] = '\0';
    info->extents.x1 = static_cast<int32_t>(UTL_get_le32(b + 41));
    info->extents.y1 = static_cast<int32_t>(UTL_get_le32(b + 45));
    info->extents.x2 = static_cast<int32_t>(UTL_get_le32(b + 49));
    info->extents.y2 = static_cast<int32_t>(UTL_get_le32(b + 53));
    // Eleven words fill offsets 57 to 78, ending just before byte79.
    for (int i = 0; i < 11; ++i) {
        info->words57[i] = UTL_get_le16(b + 57 + 2 * i);
    }
    info->byte79 = b[79];
    info->word80 = UTL_get_le16(b + 80);
    info->word82 = UTL_get_le16(b + 82);
    info->byte84 = b[84];
    info->byte85 = b[85];
    info->word86 = UTL_get_le16(b + 86);
    for (int i = 0; i < 7; ++i) {
        info->values88[i] = UTL_get_le32(b + 88 + 4 * i);
    }
    info->word116 = UTL_get_le16(b + 116);
    info->value118 = UTL_get_le32(b + 118);
    info->word122 = UTL_get_le16(b + 122);
}

static uint32_t ChartPresenceOrThrow(uint32_t chartId) {
    // A fixed file offset is read without walking any record header, so this works before the file
    // is known to be a chart.
    ReadPosition_tag pos{chartId, 4};
    return read_long(ch2_ChartCache(), &pos) == kChartPresenceMark ? CH2_SUCCESS : CH2_NOT_A_CHART;
}

uint32_t ch2_ChartPresence(uint32_t chartId) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return ChartPresenceOrThrow(chartId); });
}

static uint32_t ChartInfoOrThrow(uint32_t chartId, EChartInfo2_tag* info) {
    ChartCache_tag* const cache = ch2_ChartCache();
    ChartCacheLock lock(cache);
    const uint32_t presence = ch2_ChartPresence(chartId);
    if (presence != CH2_SUCCESS) {
        return presence;
    }
    RecordContext2_tag ctx{};
    if (FindChartInfoRecord(&ctx, chartId) != 16) {
        return CH2_NO_CHART_INFO;
    }
    // Checked before the read because the buffer below has a fixed size: a length of 129 is
    // refused with `info` untouched, and bytes past 130 are ignored.
    if (ctx.length < kChartInfoMinBody) {
        return CH2_ERR_INFO_TOO_SHORT;
    }
    uint8_t body[kChartInfoMinBody];
    read_block(cache, &ctx.pos, body, kChartInfoMinBody);
    ch2_DecodeChartInfoBody(body, info);
    return CH2_SUCCESS;
}

uint32_t ch2_ChartInfo(uint32_t chartId, EChartInfo2_tag* info) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return ChartInfoOrThrow(chartId, info); });
}

static uint32_t ChartExtentsOrThrow(uint32_t chartId, ViewCorners_tag* rect) {
    ChartCache_tag* const cache = ch2_ChartCache();
    RecordContext2_tag ctx{};
    if (FindChartInfoRecord(&ctx, chartId) != 16) {
        return CH2_NO_CHART_INFO;
    }
    if (ctx.length < kChartInfoMinBody) {
        return CH2_ERR_INFO_TOO_SHORT;
    }
    // Each read advances the position by 4, giving body offsets 41, 45, 49 and 53. A read failing
    // midway leaves the earlier corners already stored.
    ctx.pos.offset = ctx.bodyStart + 41;
    rect->x1 = static_cast<int32_t>(read_long(cache, &ctx.pos));
    rect->y1 = static_cast<int32_t>(read_long(cache, &ctx.pos));
    rect->x2 = static_cast<int32_t>(read_long(cache, &ctx.pos));
    rect->y2 = static_cast<int32_t>(read_long(cache, &ctx.pos));
    return CH2_SUCCESS;
}

uint32_t ch2_ChartExtents(uint32_t chartId, ViewCorners_tag* rect) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] { return ChartExtentsOrThrow(chartId, rect); });
}

uint32_t ch2_GetProdSpecID(const EChartInfo2_tag* info, short* id) {
    *id = static_cast<short>(info->prodSpec & 0x7FFF);
    // The id is stored even when refused: 0x8002 gives 2 and success, 3 gives CH2_NO_CHART_INFO.
    // With bit 15 masked off it cannot be negative.
    return *id > 2 ? CH2_NO_CHART_INFO : CH2_SUCCESS;
}

uint32_t ch2_GetProdSpecCSPresence(const EChartInfo2_tag* /*info*/, int* present) {
    *present = 0;
    return CH2_NOT_SUPPORTED;
}
