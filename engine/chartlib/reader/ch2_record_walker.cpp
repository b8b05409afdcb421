#include "engine/chartlib/reader/ch2_record_walker.h"

#include <sys/stat.h>

#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/platform/utl/utl_le_bytes.h"

void SetRecordContext(RecordContext2_tag* ctx, uint32_t chartId, uint32_t position) {
    ctx->pos.chartId = chartId;
    ctx->pos.offset = position;
}

void SetRecordPointer(RecordContext2_tag* ctx, uint32_t position) { ctx->pos.offset = position; }

void MoveRecordPointer(RecordContext2_tag* ctx, int32_t delta) {
    ctx->pos.offset += static_cast<uint32_t>(delta);
}

void ResetRecordPointer(RecordContext2_tag* ctx) { ctx->pos.offset = 0; }

uint32_t GetRecordTypeAndLength(RecordContext2_tag* ctx) {
    ChartCache_tag* const cache = ch2_ChartCache();
    // Header and length are at most 6 bytes. When the length starts in the
    // header's line too, both come from that line with one look-up (the line
    // keeps 4 bytes of the next, so the whole length is there); otherwise the
    // length is read where it starts, loading its own line.
    uint32_t room = 0;
    const uint8_t* bytes = ch2_CacheLineAt(cache, &ctx->pos, &room);
    const uint32_t width = StartRecordHeader(ctx, UTL_get_le16(bytes));
    uint32_t length;
    if (room > 2) {
        const uint8_t* b = bytes + 2;
        length = width == 1 ? b[0] : width == 2 ? UTL_get_le16(b) : UTL_get_le32(b);
        ctx->pos.offset += 2 + width;
    } else {
        ctx->pos.offset += 2;
        length = width == 1   ? read_byte(cache, &ctx->pos)
                 : width == 2 ? read_word(cache, &ctx->pos)
                              : read_long(cache, &ctx->pos);
    }
    return FinishRecordHeader(ctx, length);
}

uint32_t GetNextRecordTypeAndLength(RecordContext2_tag* ctx) {
    ctx->pos.offset = ctx->bodyEnd;
    return GetRecordTypeAndLength(ctx);
}

void NextRecord(RecordContext2_tag* ctx) { ctx->pos.offset = ctx->bodyEnd; }

uint32_t FindRecord(RecordContext2_tag* ctx, uint32_t type) {
    for (;;) {
        const uint32_t recordStart = ctx->pos.offset;
        const uint32_t found = GetRecordTypeAndLength(ctx);
        if ((ctx->header & 0x8000u) != 0 && found == type) {
            return type;
        }
        if (found == 0) {
            const uint32_t next = read_long(ch2_ChartCache(), &ctx->pos);
            // Only a continuation further on in the file keeps the search
            // finite; anything else (0xFFFFFFFF included) ends it.
            if (next == 0xFFFFFFFFu || next <= recordStart) {
                return 0;
            }
            ctx->pos.offset = next;
            continue;
        }
        if (ctx->bodyEnd == 0xFFFFFFFFu) {
            return 0;
        }
        ctx->pos.offset = ctx->bodyEnd;
    }
}

void SkipBlockWithinRecord(RecordContext2_tag* ctx) {
    const uint32_t n = read_word(ch2_ChartCache(), &ctx->pos);
    ctx->pos.offset += n;
}

int IsEndOfRecord(const RecordContext2_tag* ctx) { return ctx->pos.offset >= ctx->bodyEnd ? 1 : 0; }

int NotEndOfRecord(const RecordContext2_tag* ctx) { return ctx->pos.offset < ctx->bodyEnd ? 1 : 0; }

uint64_t ch2_ChartFileSize(uint32_t chartId) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (cache == nullptr || chartId >= cache->slotCapacity) {
        return 0;
    }
    const CacheSlot_tag& slot = cache->slots[chartId];
    if (slot.hash == 0) {
        return 0;
    }
    struct stat st {};
    if (::stat(slot.name, &st) != 0 || st.st_size < 0) {
        return 0;
    }
    return static_cast<uint64_t>(st.st_size);
}
