#pragma once
// The record walker over the tagged records of a chart file. A record starts
// with a 16-bit header word (bits 0..5 type, bits 6..7 width of the length
// field: 00 one byte, 01 two, 10/11 four; bits 8..13 belong to the type;
// bit 14 a feature flag; bit 15 set = valid, clear = deleted) followed by the
// body length. A type-0 record ends a chain; where FindRecord searches, its
// first 4 body bytes are the absolute offset at which the chain continues
// (0xFFFFFFFF: no continuation).
//
// Every function reads through the read cache (ch2_ChartCache()) and must be
// called with the cache lock held; none locks.

#include <cstdint>

#include "engine/chartlib/reader/ctk2r_map_context.h"

void SetRecordContext(RecordContext2_tag* ctx, uint32_t chartId, uint32_t position);
void SetRecordPointer(RecordContext2_tag* ctx, uint32_t position);
void MoveRecordPointer(RecordContext2_tag* ctx, int32_t delta);
void ResetRecordPointer(RecordContext2_tag* ctx);

// Reads the header word and length at the position; stores header, length,
// width, body start and end; leaves the position at the body start and
// returns the type. A body end past 0xFFFFFFFF is held at 0xFFFFFFFF, so the
// next record never lies before this one.
uint32_t GetRecordTypeAndLength(RecordContext2_tag* ctx);

// GetRecordTypeAndLength in two halves, for a reader that takes the header
// word and the length at the record's start itself. The first stores the
// header word and the width of the length field and returns that width; the
// second, with the position moved past the length to the body, stores length,
// body start and end and returns the type. Between them the length is read.
inline uint32_t StartRecordHeader(RecordContext2_tag* ctx, uint16_t header) {
    const uint32_t code = (header >> 6) & 0x3u;
    ctx->header = header;
    ctx->lengthWidth = code == 0 ? 1 : code == 1 ? 2 : 4;
    return ctx->lengthWidth;
}

inline uint32_t FinishRecordHeader(RecordContext2_tag* ctx, uint32_t length) {
    ctx->length = length;
    ctx->bodyStart = ctx->pos.offset;
    // A length that would wrap the 32-bit offset would put the next record
    // before this one; hold the end at the largest offset instead (reading
    // there fails as any read past the file end does).
    const uint64_t end = static_cast<uint64_t>(ctx->bodyStart) + length;
    ctx->bodyEnd = end > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
    return ctx->header & 0x3Fu;
}

// Moves to the current body end first, then as GetRecordTypeAndLength.
uint32_t GetNextRecordTypeAndLength(RecordContext2_tag* ctx);
void NextRecord(RecordContext2_tag* ctx);
// From the position, the first valid record of `type` (position at its body
// start), or 0. Type-0 records are followed to their continuation; a
// continuation that does not lie beyond the type-0 record ends the search
// with 0, so a crafted chain cannot loop.
uint32_t FindRecord(RecordContext2_tag* ctx, uint32_t type);
// Reads an unsigned 16-bit count n and advances the position by n.
void SkipBlockWithinRecord(RecordContext2_tag* ctx);
int IsEndOfRecord(const RecordContext2_tag* ctx);
int NotEndOfRecord(const RecordContext2_tag* ctx);
// Bit 15 of the header word read last; inline, as every record of a walk
// is tested.
inline int IsRecordValid(const RecordContext2_tag* ctx) {
    return (ctx->header & 0x8000u) != 0 ? 1 : 0;
}
inline int IsRecordDeleted(const RecordContext2_tag* ctx) {
    return (ctx->header & 0x8000u) == 0 ? 1 : 0;
}

// Byte size of the registered file of chartId, or 0 when it cannot be
// determined. Used to bound counts read from a file before allocating.
uint64_t ch2_ChartFileSize(uint32_t chartId);
