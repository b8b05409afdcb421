#include "engine/chartlib/reader/ch2_vector.h"

#include <algorithm>
#include <cstddef>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartlib/reader/ch2_status.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

constexpr uint32_t kSegmentOffsetMask = 0x3FFFFFFFu;
constexpr uint32_t kSegmentEntryBytes = 4;
// A point is appended only while the buffer holds at most 125 numbers, so a
// chunk ends full at 128 (64 points).
constexpr int32_t kChunkTrigger = 125;

constexpr int32_t Nibble(uint32_t n) {
    return n < 8 ? static_cast<int32_t>(n) : static_cast<int32_t>(n) - 16;
}

struct Tables {
    int8_t shortTab[kVectorShifts][256][4];
    int8_t mediumTab[kVectorShifts][256][2];
};

constexpr Tables MakeTables() {
    Tables t{};
    for (int s = 0; s < kVectorShifts; ++s) {
        const int32_t d = 1 << s;
        for (int b = 0; b < 256; ++b) {
            const int32_t dx = Nibble(static_cast<uint32_t>(b) >> 4);
            const int32_t dy = Nibble(static_cast<uint32_t>(b) & 0xF);
            t.shortTab[s][b][0] = static_cast<int8_t>(dx / d);
            t.shortTab[s][b][1] = static_cast<int8_t>(dy / d);
            t.shortTab[s][b][2] = static_cast<int8_t>(dx % d);
            t.shortTab[s][b][3] = static_cast<int8_t>(dy % d);
            const int32_t v = static_cast<int8_t>(static_cast<uint8_t>(b));
            t.mediumTab[s][b][0] = static_cast<int8_t>(v / d);
            t.mediumTab[s][b][1] = static_cast<int8_t>(v % d);
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

// Which first bytes are one-byte codes: every byte but the end of a segment
// (0x00) and those with a nibble of 8 (the absolute point 0x88 and the
// medium deltas). A one-byte code never steps by zero.
struct OneByteCodes {
    bool is[256];
};

constexpr OneByteCodes MakeOneByteCodes() {
    OneByteCodes t{};
    for (int b = 0; b < 256; ++b) {
        t.is[b] = b != 0x00 && (b & 0xF0) != 0x80 && (b & 0x0F) != 0x08;
    }
    return t;
}

constexpr OneByteCodes kOneByteCodes = MakeOneByteCodes();

void Append(mapdata2_tag* data, int32_t x, int32_t y) {
    data->data[data->count++] = x;
    data->data[data->count++] = y;
}

// Reads the vector's fields and codes at rc->pos, one cache look-up per line:
// a value that starts in the line looked up last is taken from it (the line
// keeps 4 bytes of the next, so a value of up to 5 bytes is whole there),
// any other looks up its own line. The lines are thus loaded in the order a
// field-by-field read loads them, and rc->pos moves field by field, so a
// failed read leaves it as before. While one is in use every read of the
// vector goes through it, so no other read can replace its line.
class LineCursor {
public:
    LineCursor(ChartCache_tag* cache, RecordContext2_tag* rc) : cache_(cache), rc_(rc) {}

    uint16_t Word() { return UTL_get_le16(Take(2)); }
    uint32_t Long() { return UTL_get_le32(Take(4)); }
    uint32_t Count(uint8_t width) { return width == 1 ? *Take(1) : width == 2 ? Word() : Long(); }

    // The bytes from rc->pos on and how many positions from there still lie
    // in their line (at least 1); rc->pos does not move. No line is held
    // until the first look-up (room_ is 0).
    const uint8_t* Line(uint32_t* startsInLine) {
        const uint32_t at = rc_->pos.offset;
        uint32_t into = at - lineBase_;
        if (into >= room_) {
            line_ = ch2_CacheLineAt(cache_, &rc_->pos, &room_);
            lineBase_ = at;
            into = 0;
        }
        *startsInLine = room_ - into;
        return line_ + into;
    }

    // The long at rc->pos, which does not move.
    uint32_t PeekLong() {
        uint32_t room = 0;
        return UTL_get_le32(Line(&room));
    }

private:
    const uint8_t* Take(uint32_t size) {
        uint32_t room = 0;
        const uint8_t* b = Line(&room);
        rc_->pos.offset += size;
        return b;
    }

    ChartCache_tag* cache_;
    RecordContext2_tag* rc_;
    const uint8_t* line_ = nullptr;
    uint32_t lineBase_ = 0;
    uint32_t room_ = 0;
};

// Reads the next segment entry, jumps to its coordinate record and reads the
// start point (map pixels).
void StartSegment(LineCursor& in, RecordContext2_tag* rc, vectorcontext2_tag* v, int32_t* x,
                  int32_t* y) {
    const uint32_t entry = in.Long();
    v->nextSegmentEntry = rc->pos.offset;
    v->coordOffset = entry & kSegmentOffsetMask;
    v->flag30 = (entry >> 30) & 1u;
    rc->pos.offset = v->coordOffset;
    *x = in.Word();
    *y = in.Word();
}

// A segment ended: more segments (state 6, status by bit 31 of the next
// entry) or done (state 3).
uint32_t EndSegment(LineCursor& in, RecordContext2_tag* rc, layercontext2_tag* layer,
                    vectorcontext2_tag* v) {
    ++v->segmentsDone;
    if (v->segmentsDone < v->segmentCount) {
        layer->walkState = 6;
        rc->pos.offset = v->nextSegmentEntry;
        const uint32_t next = in.PeekLong();
        return (next & 0x80000000u) != 0 ? CH2_SUCCESS : CH2_SEGMENT_END;
    }
    layer->walkState = 3;
    return CH2_SUCCESS;
}

// One code decoded from memory: an absolute point (kind 2), a delta (kind 1)
// or the end of the segment (kind 0). A delta keeps how it was coded, for
// the scaled tables: a short code's byte, or the bytes of its medium halves
// (-1 where the code has none).
struct Code {
    int kind;
    uint32_t length;  // bytes of the code (1 .. 5)
    int32_t dx;
    int32_t dy;
    int shortIndex;
    int mediumX;
    int mediumY;
    int32_t absX;
    int32_t absY;
};

inline Code DecodeCode(const uint8_t* p) {
    Code c{};
    const uint8_t b = p[0];
    c.shortIndex = -1;
    c.mediumX = -1;
    c.mediumY = -1;
    if (b == 0x00) {
        c.kind = 0;
        c.length = 1;
        return c;
    }
    if (b == 0x88) {
        const uint8_t* cursor = p + 1;
        c.absX = static_cast<uint16_t>(read_word_from_memory(&cursor));
        c.absY = static_cast<uint16_t>(read_word_from_memory(&cursor));
        c.kind = 2;
        c.length = 5;
        return c;
    }
    c.kind = 1;
    if (b == 0x89) {
        c.mediumX = p[1];
        c.mediumY = p[2];
        c.length = 3;
    } else if ((b & 0xF0) == 0x80) {
        c.mediumX = p[1];
        // The nibble half is looked up as the signed byte of its value.
        c.mediumY = static_cast<uint8_t>(Nibble(b & 0xFu));
        c.length = 2;
    } else if ((b & 0x0F) == 0x08) {
        c.mediumX = static_cast<uint8_t>(Nibble(static_cast<uint32_t>(b) >> 4));
        c.mediumY = p[1];
        c.length = 2;
    } else {
        c.shortIndex = b;
        c.length = 1;
    }
    if (c.shortIndex >= 0) {
        c.dx = kTables.shortTab[0][b][0];
        c.dy = kTables.shortTab[0][b][1];
    }
    if (c.mediumX >= 0) {
        c.dx = kTables.mediumTab[0][c.mediumX][0];
    }
    if (c.mediumY >= 0) {
        c.dy = kTables.mediumTab[0][c.mediumY][0];
    }
    return c;
}

// One code at the read position, which moves past it. A code is at most 5
// bytes: all of them lie in the line that holds its first byte, so it is
// decoded from there, looking up only a line the cursor does not hold.
int ReadCode(LineCursor& in, RecordContext2_tag* rc, int32_t* dx, int32_t* dy, int* shortIndex,
             int* mediumX, int* mediumY, int32_t* absX, int32_t* absY) {
    uint32_t room = 0;
    const Code c = DecodeCode(in.Line(&room));
    rc->pos.offset += c.length;
    *shortIndex = c.shortIndex;
    *mediumX = c.mediumX;
    *mediumY = c.mediumY;
    if (c.kind == 2) {
        *absX = c.absX;
        *absY = c.absY;
    } else if (c.kind == 1) {
        *dx = c.dx;
        *dy = c.dy;
    }
    return c.kind;
}

// Quotient and remainder of one axis of a delta at shift s, from the tables
// (shifts 0..6) or by division (truncating toward zero) beyond them.
void ScaledAxis(int32_t delta, int shortIndex, int shortAxis, int mediumIndex, int s, int32_t* q,
                int32_t* r) {
    if (s < kVectorShifts) {
        if (mediumIndex >= 0) {
            *q = kTables.mediumTab[s][mediumIndex][0];
            *r = kTables.mediumTab[s][mediumIndex][1];
        } else {
            *q = kTables.shortTab[s][shortIndex][shortAxis];
            *r = kTables.shortTab[s][shortIndex][shortAxis + 2];
        }
        return;
    }
    const int32_t d = s > 30 ? 0x40000000 : (1 << s);
    *q = delta / d;
    *r = delta % d;
}

int32_t Wrap(int64_t v) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// Reduces an absolute value (already relative to the chart view's origin)
// to view pixels at shift s, keeping the remainder.
void ReduceAbsolute(int32_t value, int s, int32_t* pixel, int32_t* rem) {
    if (s > 30) {
        *pixel = value < 0 ? -1 : 0;
        *rem = 0;
        return;
    }
    *pixel = value >> s;
    *rem = value & ((1 << s) - 1);
}

// Carries the remainder back into 0 .. 2^s - 1, moving the point by one.
void Carry(int32_t* value, int32_t* rem, int s) {
    const int32_t d = s > 30 ? 0x40000000 : (1 << s);
    if (*rem >= d) {
        *rem -= d;
        *value += 1;
    } else if (*rem < 0) {
        *rem += d;
        *value -= 1;
    }
}

// End of the feature's record, for bounding its segment list. The feature
// walk has as a rule just read that record's header into the map context's
// record, and a header read whose body starts where the feature's body
// starts (same length width) was read at the feature's offset: its end is
// taken as it is instead of reading the header again.
uint32_t FeatureRecordEnd(const RecordContext2_tag* current, const featurecontext2_tag* feature) {
    const uint32_t bodyStart = feature->featureOffset + 2u + feature->width;
    if (current->lengthWidth == feature->width && current->bodyStart == bodyStart) {
        return current->bodyEnd;
    }
    RecordContext2_tag rc{};
    SetRecordContext(&rc, current->pos.chartId, feature->featureOffset);
    GetRecordTypeAndLength(&rc);
    return rc.bodyEnd;
}

}  // namespace

const int8_t (&glShortTab)[kVectorShifts][256][4] = kTables.shortTab;
const int8_t (&glMediumTab)[kVectorShifts][256][2] = kTables.mediumTab;

uint32_t ch2_ReadNumberOfLineSegments(RecordContext2_tag* rc, const featurecontext2_tag* feature) {
    ChartCache_tag* const cache = ch2_ChartCache();
    if (feature->width == 1) {
        return read_byte_from_file(cache, &rc->pos);
    }
    if (feature->width == 2) {
        return read_word_from_file(cache, &rc->pos);
    }
    return read_long_from_file(cache, &rc->pos);
}

static uint32_t ProcessDataNoScaleOrThrow(LineCursor& in, RecordContext2_tag* rc,
                                          layercontext2_tag* layer, vectorcontext2_tag* v,
                                          mapdata2_tag* data) {
    // The codes are decoded line by line: one cache look-up serves every code
    // that starts in the line, and the point, the chunk and the position are
    // kept in locals meanwhile. They are stored back before each look-up, so
    // a failed read leaves them as a code-by-code walk would.
    int32_t x = v->x;
    int32_t y = v->y;
    int32_t* out = data->data + data->count;
    // The chunk goes back to the caller once a point was appended after more
    // than kChunkTrigger numbers (it then holds 128).
    const int32_t* const lastRoom = data->data + kChunkTrigger;
    for (;;) {
        uint32_t room = 0;
        const uint8_t* const line = in.Line(&room);
        const uint8_t* p = line;
        // A code may start at any of the line's positions and run into the 4
        // bytes it keeps of the next line.
        const uint8_t* const lineEnd = line + room;
        while (p < lineEnd) {
            // A run of one-byte codes, the common code: each is one byte and
            // one point (never a zero step), so a run that ends within the
            // line and before the point that fills the chunk needs no other
            // test. A code is told by a flag of its byte that only the branch
            // waits on, so the next code's position waits on no load.
            const ptrdiff_t appends = out <= lastRoom ? (lastRoom - out) / 2 + 1 : 0;
            const uint8_t* const runEnd = lineEnd - p < appends ? lineEnd : p + appends;
            while (p < runEnd && kOneByteCodes.is[*p]) {
                const uint8_t code = *p++;
                x += kTables.shortTab[0][code][0];
                y += kTables.shortTab[0][code][1];
                out[0] = x;
                out[1] = y;
                out += 2;
            }
            if (p >= lineEnd) {
                break;
            }
            // Any other code, or the one-byte code whose point ends the chunk.
            const uint8_t first = *p;
            if (kOneByteCodes.is[first]) {
                p += 1;
                x += kTables.shortTab[0][first][0];
                y += kTables.shortTab[0][first][1];
            } else {
                const Code c = DecodeCode(p);
                p += c.length;
                if (c.kind == 0) {
                    v->x = x;
                    v->y = y;
                    data->count = static_cast<int32_t>(out - data->data);
                    rc->pos.offset += static_cast<uint32_t>(p - line);
                    return EndSegment(in, rc, layer, v);
                }
                if (c.kind == 2) {
                    x = c.absX;
                    y = c.absY;
                } else if (c.dx != 0 || c.dy != 0) {
                    x += c.dx;
                    y += c.dy;
                } else {
                    continue;
                }
            }
            const bool chunkFull = out > lastRoom;
            out[0] = x;
            out[1] = y;
            out += 2;
            if (chunkFull) {
                v->x = x;
                v->y = y;
                data->count = static_cast<int32_t>(out - data->data);
                rc->pos.offset += static_cast<uint32_t>(p - line);
                layer->walkState = 5;
                v->resumeOffset = rc->pos.offset;
                return CH2_MORE_DATA;
            }
        }
        v->x = x;
        v->y = y;
        data->count = static_cast<int32_t>(out - data->data);
        rc->pos.offset += static_cast<uint32_t>(p - line);
    }
}

uint32_t ch2_ProcessDataNoScale(RecordContext2_tag* rc, layercontext2_tag* layer,
                                vectorcontext2_tag* v, mapdata2_tag* data) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] {
        LineCursor in(ch2_ChartCache(), rc);
        return ProcessDataNoScaleOrThrow(in, rc, layer, v, data);
    });
}

static uint32_t ProcessDataOrThrow(LineCursor& in, RecordContext2_tag* rc,
                                   const MapContext2_tag* ctx, layercontext2_tag* layer,
                                   vectorcontext2_tag* v, mapdata2_tag* data) {
    const int32_t s = ctx->chartView.zoomShift;
    const int32_t ox = ctx->chartView.originX;
    const int32_t oy = ctx->chartView.originY;
    for (;;) {
        int32_t dx = 0;
        int32_t dy = 0;
        int shortIndex;
        int mediumX;
        int mediumY;
        int32_t ax = 0;
        int32_t ay = 0;
        const int kind = ReadCode(in, rc, &dx, &dy, &shortIndex, &mediumX, &mediumY, &ax, &ay);
        if (kind == 0) {
            return EndSegment(in, rc, layer, v);
        }
        bool produce;
        if (kind == 2) {
            const int32_t rx = Wrap(static_cast<int64_t>(ax) - ox);
            const int32_t ry = Wrap(static_cast<int64_t>(ay) - oy);
            if (s < 0) {
                v->x = Wrap(static_cast<int64_t>(rx) * (int64_t{1} << std::min(-s, 31)));
                v->y = Wrap(static_cast<int64_t>(ry) * (int64_t{1} << std::min(-s, 31)));
                v->remX = 0;
                v->remY = 0;
            } else {
                ReduceAbsolute(rx, s, &v->x, &v->remX);
                ReduceAbsolute(ry, s, &v->y, &v->remY);
            }
            produce = true;
        } else if (s < 0) {
            // Finer than the map: every code moves by the delta scaled up,
            // and every code produces a point, a zero step included.
            const int64_t factor = int64_t{1} << std::min(-s, 31);
            v->x = Wrap(v->x + dx * factor);
            v->y = Wrap(v->y + dy * factor);
            produce = true;
        } else {
            int32_t qx = 0;
            int32_t rx = 0;
            int32_t qy = 0;
            int32_t ry = 0;
            ScaledAxis(dx, shortIndex, 0, mediumX, s, &qx, &rx);
            ScaledAxis(dy, shortIndex, 1, mediumY, s, &qy, &ry);
            const int32_t oldX = v->x;
            const int32_t oldY = v->y;
            v->x += qx;
            v->y += qy;
            v->remX += rx;
            v->remY += ry;
            Carry(&v->x, &v->remX, s);
            Carry(&v->y, &v->remY, s);
            produce = v->x != oldX || v->y != oldY;
        }
        if (!produce) {
            continue;
        }
        const int32_t before = data->count;
        Append(data, v->x, v->y);
        if (before > kChunkTrigger) {
            layer->walkState = 5;
            v->resumeOffset = rc->pos.offset;
            return CH2_MORE_DATA;
        }
    }
}

uint32_t ch2_ProcessData(RecordContext2_tag* rc, const MapContext2_tag* ctx,
                         layercontext2_tag* layer, vectorcontext2_tag* v, mapdata2_tag* data) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] {
        LineCursor in(ch2_ChartCache(), rc);
        return ProcessDataOrThrow(in, rc, ctx, layer, v, data);
    });
}

static uint32_t InterpretCOORDDataOrThrow(MapContext2_tag* ctx, layercontext2_tag* layer,
                                          const featurecontext2_tag* feature, vectorcontext2_tag* v,
                                          mapdata2_tag* data, int scaled, int bridge) {
    data->count = 0;
    RecordContext2_tag* rc = &ctx->record;
    const uint32_t state = layer->walkState;
    int32_t sx = 0;
    int32_t sy = 0;
    // Only after the feature's own record has been read: from here on every
    // read of the vector goes through the cursor.
    const uint32_t recordEnd = state == 2 ? FeatureRecordEnd(rc, feature) : 0;
    LineCursor in(ch2_ChartCache(), rc);
    if (state == 2) {
        rc->pos.offset = feature->geometryOffset;
        if (bridge != 0) {
            const uint64_t first = in.Count(feature->width);
            const uint64_t skipTo = rc->pos.offset + kSegmentEntryBytes * first;
            if (skipTo > recordEnd) {
                return CH2_ERR_CORRUPT_RECORD;
            }
            rc->pos.offset = static_cast<uint32_t>(skipTo);
        }
        v->segmentCount = in.Count(feature->width);
        v->segmentsDone = 0;
        // The entries belong to the feature record: a count it cannot hold
        // is corrupt, not a reason to read on through the file.
        if (static_cast<uint64_t>(rc->pos.offset) +
                static_cast<uint64_t>(kSegmentEntryBytes) * v->segmentCount >
            recordEnd) {
            return CH2_ERR_CORRUPT_RECORD;
        }
        if (v->segmentCount == 0) {
            layer->walkState = 3;
            return CH2_SUCCESS;
        }
        StartSegment(in, rc, v, &sx, &sy);
    } else if (state == 6) {
        rc->pos.offset = v->nextSegmentEntry;
        StartSegment(in, rc, v, &sx, &sy);
    } else if (state == 5) {
        rc->pos.offset = v->resumeOffset;
        Append(data, v->x, v->y);
        return scaled != 0 ? ProcessDataOrThrow(in, rc, ctx, layer, v, data)
                           : ProcessDataNoScaleOrThrow(in, rc, layer, v, data);
    } else {
        return CH2_SUCCESS;
    }

    // A new segment: its start point opens the chunk.
    if (scaled != 0) {
        const int32_t s = ctx->chartView.zoomShift;
        const int32_t rx = Wrap(static_cast<int64_t>(sx) - ctx->chartView.originX);
        const int32_t ry = Wrap(static_cast<int64_t>(sy) - ctx->chartView.originY);
        if (s < 0) {
            v->x = Wrap(static_cast<int64_t>(rx) * (int64_t{1} << std::min(-s, 31)));
            v->y = Wrap(static_cast<int64_t>(ry) * (int64_t{1} << std::min(-s, 31)));
            v->remX = 0;
            v->remY = 0;
        } else {
            ReduceAbsolute(rx, s, &v->x, &v->remX);
            ReduceAbsolute(ry, s, &v->y, &v->remY);
        }
    } else {
        v->x = sx;
        v->y = sy;
    }
    Append(data, v->x, v->y);
    // Already inside this reader's boundary: the chunk readers are called
    // without entering another, and go on with the cursor's line.
    return scaled != 0 ? ProcessDataOrThrow(in, rc, ctx, layer, v, data)
                       : ProcessDataNoScaleOrThrow(in, rc, layer, v, data);
}

uint32_t ch2_InterpretCOORDData(MapContext2_tag* ctx, layercontext2_tag* layer,
                                const featurecontext2_tag* feature, vectorcontext2_tag* v,
                                mapdata2_tag* data, int scaled, int bridge) {
    return ch2_ReadBoundary(CH2_ERR_READ, [&] {
        return InterpretCOORDDataOrThrow(ctx, layer, feature, v, data, scaled, bridge);
    });
}

uint32_t ch2_GetVectorNoScale(MapContext2_tag* ctx, layercontext2_tag* layer,
                              const featurecontext2_tag* feature, vectorcontext2_tag* v,
                              mapdata2_tag* data) {
    return ch2_InterpretCOORDData(ctx, layer, feature, v, data, 0, 0);
}

uint32_t ch2_GetVector(MapContext2_tag* ctx, layercontext2_tag* layer,
                       const featurecontext2_tag* feature, vectorcontext2_tag* v,
                       mapdata2_tag* data) {
    return ch2_InterpretCOORDData(ctx, layer, feature, v, data, 1, 0);
}

uint32_t ch2_GetVectorForBridge(MapContext2_tag* ctx, layercontext2_tag* layer,
                                const featurecontext2_tag* feature, vectorcontext2_tag* v,
                                mapdata2_tag* data) {
    return ch2_InterpretCOORDData(ctx, layer, feature, v, data, 1, 1);
}

uint32_t ch2_GetVectorInMeters(MapContext2_tag* ctx, layercontext2_tag* layer,
                               const featurecontext2_tag* feature, vectorcontext2_tag* v,
                               mapdata2_tag* data) {
    const uint32_t status = ch2_GetVectorNoScale(ctx, layer, feature, v, data);
    if (ch2_IsError(status)) {
        return status;
    }
    for (int32_t i = 0; i + 1 < data->count; i += 2) {
        const CH2_Point fine{Wrap(static_cast<int64_t>(data->data[i]) * 16384),
                             Wrap(static_cast<int64_t>(data->data[i + 1]) * 16384)};
        CH2_Point metres{0, 0};
        ch2_PixelToMeter(ctx, &fine, &metres);
        data->data[i] = metres.x;
        data->data[i + 1] = metres.y;
    }
    return status;
}

uint32_t ch2_GetVectorInMetersWithLock(MapContext2_tag* ctx, layercontext2_tag* layer,
                                       const featurecontext2_tag* feature, vectorcontext2_tag* v,
                                       mapdata2_tag* data) {
    ChartCacheLock lock(ch2_ChartCache());
    return ch2_GetVectorInMeters(ctx, layer, feature, v, data);
}
