#pragma once
// Small readers shared by the port-services modules: little-endian values at
// absolute offsets of the table's chart through the read cache, and record
// addressing inside a section. Callers hold the cache lock.

#include <cstdint>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_table.h"
#include "engine/chartlib/reader/ch2_record_walker.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

namespace bpread {

inline uint8_t U8(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    return read_byte(ch2_ChartCache(), &pos);
}
inline uint16_t U16(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    return read_word(ch2_ChartCache(), &pos);
}
inline uint32_t U32(int32_t chartId, uint32_t at) {
    ReadPosition_tag pos{static_cast<uint32_t>(chartId), at};
    return read_long(ch2_ChartCache(), &pos);
}
inline int32_t S32(int32_t chartId, uint32_t at) { return static_cast<int32_t>(U32(chartId, at)); }

inline uint8_t U8(const tag_BPTable* t, uint32_t at) { return U8(t->chartId, at); }
inline uint16_t U16(const tag_BPTable* t, uint32_t at) { return U16(t->chartId, at); }
inline uint32_t U32(const tag_BPTable* t, uint32_t at) { return U32(t->chartId, at); }
inline int32_t S32(const tag_BPTable* t, uint32_t at) { return S32(t->chartId, at); }

inline bool Present(const BPSection_tag& s) { return s.start != 0; }

// End of the chart's file, the bound of every section read from it (the
// largest offset when the size is unknown).
inline uint32_t FileEnd(int32_t chartId) {
    const uint64_t size = ch2_ChartFileSize(static_cast<uint32_t>(chartId));
    return size == 0 || size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

// Keeps a section read from a file inside the file: its end at most the
// file's end and its record count at most the records that fit before its
// end, so that no walk over a damaged table runs beyond the file.
inline void ClampToFile(BPSection_tag* s, uint32_t fileEnd) {
    const uint32_t start = static_cast<uint32_t>(s->start);
    if (static_cast<uint32_t>(s->end) > fileEnd || static_cast<uint32_t>(s->end) < start) {
        s->end = static_cast<int32_t>(fileEnd < start ? start : fileEnd);
    }
    const uint32_t room = static_cast<uint32_t>(s->end) - start;
    if (s->recordSize > 0) {
        const uint32_t fit =
            room > kBPSectionHeaderBytes ? (room - kBPSectionHeaderBytes) / s->recordSize : 0;
        if (static_cast<uint32_t>(s->count) > fit) {
            s->count = static_cast<int32_t>(fit);
        }
    }
}

// Address of the 0-based record i of a section.
inline uint32_t RecordAt(const BPSection_tag& s, int64_t i) {
    return static_cast<uint32_t>(static_cast<uint32_t>(s.start) + kBPSectionHeaderBytes +
                                 static_cast<uint64_t>(i) * static_cast<uint32_t>(s.recordSize));
}

enum class StringEnd { kFits, kCut, kPastLimit };

// Copies a zero-terminated string at `at` into buffer (capacity >= 1 bytes),
// always terminating it. Reading stops at the zero, when the buffer is full
// (kCut: more characters follow), or at `limit`, an absolute end (0 = none;
// kPastLimit: no zero before it). *length receives the characters copied.
inline StringEnd CopyString(int32_t chartId, uint32_t at, char* buffer, int32_t capacity,
                            uint32_t limit, int32_t* length = nullptr) {
    int32_t n = 0;
    StringEnd end = StringEnd::kFits;
    for (;;) {
        if (limit != 0 && at >= limit) {
            end = StringEnd::kPastLimit;
            break;
        }
        const uint8_t c = U8(chartId, at++);
        if (c == 0) {
            break;
        }
        if (n >= capacity - 1) {
            end = StringEnd::kCut;
            break;
        }
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    if (length != nullptr) {
        *length = n;
    }
    return end;
}

}  // namespace bpread
