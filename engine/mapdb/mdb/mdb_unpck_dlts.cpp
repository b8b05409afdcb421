/*
 * Unpacks bit-packed coordinate deltas from the feature sub-file into points, and refines points
 * already unpacked with further deltas or small corrections. mdb_unpck_dlts starts the bit reader
 * at the file's current position, reads the header that fixes each axis's bit width, then appends
 * or refines; mdb_unpck_nbit_er_dlts is a separate entry whose stream has no header. Every bit is
 * taken through TakeBits, so reads must keep the stream's order: longitude, latitude, then any
 * extra bits. Running out of stream is the normal end of appending.
 */
#include "engine/mapdb/mdb/mdb_unpck_dlts.h"

#include <algorithm>
#include <climits>

#include "engine/mapdb/mdb/mdb_work_area.h"

// Indexed by a 4-bit header field, so the 16 entries cover every index. The widest base, 23, grows
// to 24 bits with a sign bit, still within the 32 that TakeBits can take.
const uint8_t dsz_tbl[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

namespace {

// For k below 32 a real result has a 0 in its lowest bit, so 1 cannot be mistaken for data.
constexpr uint32_t kEnd = 1;

// Starts the bit reader at the feature sub-file's current position. False
// when the file is missing or empty.
bool StartBits(mdb_dlt_bits_type& bits, const MDB_work_area_type* area) {
    bits = mdb_dlt_bits_type{};
    if (area == nullptr || area->feature_file == nullptr) {
        return false;
    }
    // The position must be read before the seek to the end, which is done only to learn the size.
    // Later reads pass file_pos as their own offset.
    const int position = mdb_ftell(area->feature_file);
    const int size = mdb_fseek(area->feature_file, 0, 2);
    if (size < 1 || position < 0) {
        return false;
    }
    bits.file_pos = position;
    bits.file_size = size;
    return true;
}

// The next byte of the stream, or false at its end (stream bytes used up,
// the file's end, or a failed read).
bool NextByte(mdb_dlt_bits_type& bits, uint32_t& stream_bytes, const MDB_work_area_type* area,
              uint8_t& out) {
    if (stream_bytes == 0) {
        return false;
    }
    if (bits.chunk_pos == bits.chunk_len) {
        if (bits.file_pos >= bits.file_size) {
            return false;
        }
        // Chunks are bounded by the file, not by the stream: with 300 bytes of file left the reads
        // are 128, 128 and 44. stream_bytes is what stops the reader inside a chunk.
        const uint32_t n =
            static_cast<uint32_t>(std::min<int32_t>(128, bits.file_size - bits.file_pos));
        if (mdb_fread(area->feature_file, bits.file_pos, bits.chunk, n) != 0) {
            return false;
        }
        bits.file_pos += static_cast<int32_t>(n);
        bits.chunk_pos = 0;
        bits.chunk_len = n;
    }
    out = bits.chunk[bits.chunk_pos++];
    --stream_bytes;
    return true;
}

// Takes the reader and the byte counter separately so that both stream states can share it. The
// counter is the caller's field and goes down as bytes are loaded, not as bits are used.
uint32_t TakeBits(mdb_dlt_bits_type& bits, uint32_t& stream_bytes, const MDB_work_area_type* area,
                  uint32_t k) {
    if (k == 0 || k > 32) {
        return 0;
    }
    // At most 31 bits are left when a load starts, so 32 more always fit in the 64-bit word.
    while (bits.bits_left < k) {
        // A word load takes at most four of the stream's bytes; only the
        // bytes taken count.
        uint32_t loaded = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t byte = 0;
            if (!NextByte(bits, stream_bytes, area, byte)) {
                break;
            }
            bits.word |= uint64_t{byte} << (bits.bits_left + 8 * loaded);
            ++loaded;
        }
        if (loaded == 0) {
            return kEnd;
        }
        bits.bits_left += 8 * loaded;
    }
    // With 0xB5 loaded, taking 4 bits gives 5, returned as 0x50000000, and the next 4 give
    // 0xB0000000. Left alignment lets Signed extend the sign with one shift: the second value
    // reads as -5 signed and 11 unsigned.
    const uint64_t value = bits.word & ((uint64_t{1} << k) - 1);
    bits.word >>= k;
    bits.bits_left -= k;
    return static_cast<uint32_t>(value << (32 - k));
}

// The top k bits of a taken value as a signed or unsigned number.
int32_t Signed(uint32_t top, uint32_t k) { return static_cast<int32_t>(top) >> (32 - k); }
// A k of 0 has its own case because shifting a 32-bit value by 32 is undefined.
uint32_t Unsigned(uint32_t top, uint32_t k) { return k == 0 ? 0 : top >> (32 - k); }

// One delta of an axis, shifted into place. False at the end of the stream.
bool ReadDelta(mdb_unpck_dlts_ws_type* s, const mdb_dlt_width_type& width, int32_t& delta) {
    const uint32_t k = width.bits;
    uint32_t top = get_stream_bits(s, k);
    if (top == kEnd) {
        return false;
    }
    int64_t value;
    if (width.same_sign) {
        value = Unsigned(top, k);
        if (width.negative) {
            value = -value;
        }
    } else {
        int32_t part = Signed(top, k);
        int64_t escapes = 0;
        // The most negative pattern is not a value but adds one step in the direction of the part
        // that follows. With k = 3 the escape is -4 and the step 3: -4 then 2 gives 5, and -4 then
        // -1 gives -4. Escapes may repeat, so the sum is kept in 64 bits.
        while (part == width.escape) {
            top = get_stream_bits_more(s, k);
            if (top == kEnd) {
                return false;
            }
            part = Signed(top, k);
            ++escapes;
        }
        const int64_t step = (int64_t{1} << (k - 1)) - 1;
        value = part >= 0 ? part + escapes * step : part - escapes * step;
    }
    // Clamping coord_bits to 1..32 keeps the shift within 0..31. At 24 bits the shift is 8, so a
    // delta of 5 becomes 1280 and the low byte of the result is 0.
    const uint32_t shift = 32 - std::min<uint32_t>(std::max<uint32_t>(s->coord_bits, 1), 32);
    const int32_t shifted =
        static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) << shift));
    if (shifted == 1) {
        return false;
    }
    delta = shifted;
    return true;
}

// The extra value of a point: count bits after a presence bit when optional.
bool ReadExtra(mdb_unpck_dlts_ws_type* s, uint32_t& extra) {
    extra = 0;
    const uint32_t count = s->extra_control >> 4;
    if (s->extra_control & 0x4) {
        const uint32_t present = get_stream_bits(s, 1);
        if (present == kEnd) {
            return false;
        }
        // A clear presence bit means no value bits follow; reading on would put the stream out of
        // step.
        if (present == 0) {
            return true;
        }
    }
    const uint32_t top = get_stream_bits(s, count);
    if (top == kEnd) {
        return false;
    }
    extra = Unsigned(top, count);
    return true;
}

// A signed axis needs one bit more than its base: base 5 gives 6 bits, an escape of -32 and plain
// values from -31 to 31. The same base with a fixed sign stays at 5 bits and holds magnitudes 0 to
// 31.
mdb_dlt_width_type AxisWidth(uint32_t base, bool same_sign, bool negative) {
    mdb_dlt_width_type width;
    width.same_sign = same_sign;
    width.negative = negative;
    width.bits = same_sign ? base : base + 1;
    // A same-sign axis never escapes; its escape is kept as for base + 1.
    width.escape = -(int32_t{1} << base);
    return width;
}

// Reads the header: the two axis widths and the extra-bit set-up, and the
// first point's extra value. False at the end of the stream.
bool ReadHeader(mdb_unpck_dlts_ws_type* s) {
    // Both indexes come before either axis's sign fields. Two signed axes use 10 bits here, and a
    // same-sign axis adds one bit for its sign.
    const uint32_t lon_index = get_stream_bits(s, 4);
    if (lon_index == kEnd) return false;
    const uint32_t lat_index = get_stream_bits(s, 4);
    if (lat_index == kEnd) return false;
    const uint32_t lon_base = dsz_tbl[Unsigned(lon_index, 4)];
    const uint32_t lat_base = dsz_tbl[Unsigned(lat_index, 4)];
    mdb_dlt_width_type* widths[2] = {&s->lon_width, &s->lat_width};
    const uint32_t bases[2] = {lon_base, lat_base};
    for (int axis = 0; axis < 2; ++axis) {
        const uint32_t same = get_stream_bits(s, 1);
        if (same == kEnd) return false;
        bool negative = false;
        if (same != 0) {
            const uint32_t sign = get_stream_bits(s, 1);
            if (sign == kEnd) return false;
            negative = sign != 0;
        }
        *widths[axis] = AxisWidth(bases[axis], same != 0, negative);
    }
    s->extra_control = static_cast<uint8_t>((s->stream_flags & kMdbDltExtraInLatitude) << 2);
    s->has_extra = false;
    if (s->stream_flags & kMdbDltDeclaresExtra) {
        const uint32_t declared = get_stream_bits(s, 1);
        if (declared == kEnd) return false;
        if (declared != 0) {
            const uint32_t optional = get_stream_bits(s, 1);
            if (optional == kEnd) return false;
            const uint32_t count = get_stream_bits(s, 3);
            if (count == kEnd) return false;
            // The stored count is one less than the real one, giving 1 to 8 bits. A stored 2 with
            // the optional bit set makes 0x34: count 3 in the high half, 0x4 for optional.
            s->extra_control = static_cast<uint8_t>(
                s->extra_control | ((Unsigned(count, 3) + 1) << 4) | (optional != 0 ? 0x4 : 0));
            s->has_extra = true;
        }
    } else if (s->stream_flags & kMdbDltExtraBit) {
        s->extra_control = static_cast<uint8_t>(s->extra_control | (1u << 4));
        s->has_extra = true;
    }
    // The first point's extra value must be read even when it does not go into the latitude, since
    // the first delta starts right after it.
    if (s->has_extra) {
        uint32_t extra = 0;
        if (!ReadExtra(s, extra)) return false;
        if (s->stream_flags & kMdbDltExtraInLatitude) {
            s->running.lat = static_cast<int32_t>(static_cast<uint32_t>(s->running.lat) + extra);
        }
    }
    return true;
}

// Adds through unsigned so that a longitude passing the end of the int32 range wraps round instead
// of overflowing, which is undefined for signed numbers.
int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The box of refined or corrected points; a longitude of INT32_MIN is no value.
template <typename State>
void TakeIntoBox(State* s, const scposn_type_& p, bool first) {
    if (first) {
        s->max_lat = s->min_lat = p.lat;
        // Starting from the opposite extremes lets the first real longitude set both sides. If no
        // point has one, max_lon stays below min_lon.
        s->max_lon = INT32_MIN;
        s->min_lon = INT32_MAX;
    } else {
        s->max_lat = std::max(s->max_lat, p.lat);
        s->min_lat = std::min(s->min_lat, p.lat);
    }
    if (p.lon != INT32_MIN) {
        s->max_lon = std::max(s->max_lon, p.lon);
        s->min_lon = std::min(s->min_lon, p.lon);
    }
}

}  // namespace

uint32_t get_stream_bits(mdb_unpck_dlts_ws_type* s, uint32_t k) {
    return TakeBits(s->bits, s->stream_bytes, s->work_area, k);
}

// Reads on from the same position; ReadDelta uses it for the parts that follow an escape.
uint32_t get_stream_bits_more(mdb_unpck_dlts_ws_type* s, uint32_t k) {
    return get_stream_bits(s, k);
}

uint32_t get_er_dlt(mdb_unpck_er_dlts_ws_type* s, uint32_t k) {
    return TakeBits(s->bits, s->stream_bytes, s->work_area, k);
}

uint32_t mdb_unpck_dlts(mdb_unpck_dlts_ws_type* s, std::vector<scposn_type_>& points,
                        uint16_t limit, bool refine) {
    s->running = s->first;
    // Only appending needs a starting box. When refining, TakeIntoBox starts it from the first
    // refined point. The longitude sides start at 0 because they are kept relative to the first
    // point until the end.
    if (!refine) {
        s->max_lat = s->min_lat = s->first.lat;
        s->max_lon = s->min_lon = 0;
    }
    if (!StartBits(s->bits, s->work_area)) {
        return 0;
    }
    if (!ReadHeader(s)) {
        return 0;
    }
    return refine ? mdb_unpck_dlt_er_dlts_pl(s, points) : mdb_unpck_more_dlts_pl(s, points, limit);
}

// Appends the running point before reading the delta to the next one, so a stream of 3 complete
// deltas yields 4 points. A limit of 0 appends nothing and returns 0, leaving the box as the
// result.
uint32_t mdb_unpck_more_dlts_pl(mdb_unpck_dlts_ws_type* s, std::vector<scposn_type_>& points,
                                uint16_t limit) {
    const bool append = limit != 0;
    if (append && points.size() > limit) {
        return 0;
    }
    uint32_t appended = 0;
    int32_t relative_lon = 0;
    for (;;) {
        if (append) {
            points.push_back(s->running);
            ++appended;
        }
        int32_t dlon = 0;
        int32_t dlat = 0;
        // A stream ending between the two axes drops the unfinished point, as it has been neither
        // appended nor taken into the box.
        if (!ReadDelta(s, s->lon_width, dlon) || !ReadDelta(s, s->lat_width, dlat)) {
            break;
        }
        s->running.lat = Add(s->running.lat, dlat);
        uint32_t extra = 0;
        if (s->has_extra) {
            if (!ReadExtra(s, extra)) {
                break;
            }
            // Removes the previous point's extra value, which the running latitude still carries
            // in its low byte. The new one is put in only after the box is updated, so the box's
            // latitudes leave extra values out.
            s->running.lat = static_cast<int32_t>(static_cast<uint32_t>(s->running.lat) & ~0xFFu);
        }
        s->max_lat = std::max(s->max_lat, s->running.lat);
        s->min_lat = std::min(s->min_lat, s->running.lat);
        // Extremes are tracked relative to the first point because absolute longitudes may wrap,
        // and a wrapped value would compare as the far side of the range.
        relative_lon = Add(relative_lon, dlon);
        s->max_lon = std::max(s->max_lon, relative_lon);
        s->min_lon = std::min(s->min_lon, relative_lon);
        if (s->stream_flags & kMdbDltExtraInLatitude) {
            s->running.lat = static_cast<int32_t>(static_cast<uint32_t>(s->running.lat) | extra);
        }
        s->running.lon = Add(s->running.lon, dlon);
        // Returning here leaves the points appended so far in the vector and the longitude box
        // still relative to the first point.
        if (append && points.size() > limit) {
            return 0;
        }
    }
    s->max_lon = Add(s->max_lon, s->first.lon);
    s->min_lon = Add(s->min_lon, s->first.lon);
    return appended;
}

// Each point gets its own delta; nothing accumulates from point to point. If the stream ends early
// the remaining points stay in the vector unrefined, and the result tells how many were done.
uint32_t mdb_unpck_dlt_er_dlts_pl(mdb_unpck_dlts_ws_type* s, std::vector<scposn_type_>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        int32_t dlon = 0;
        int32_t dlat = 0;
        if (!ReadDelta(s, s->lon_width, dlon) || !ReadDelta(s, s->lat_width, dlat)) {
            return static_cast<uint32_t>(i);
        }
        points[i].lon = Add(points[i].lon, dlon);
        points[i].lat = Add(points[i].lat, dlat);
        TakeIntoBox(s, points[i], i == 0);
    }
    return static_cast<uint32_t>(points.size());
}

uint32_t mdb_unpck_nbit_er_dlts(mdb_unpck_er_dlts_ws_type* s, std::vector<scposn_type_>& points) {
    if (!StartBits(s->bits, s->work_area)) {
        return 0;
    }
    const uint32_t n = s->n;
    // Corrections are n + 1 bits and scaled to 8 fraction bits.
    if (n > 30) {
        // With n at most 30, both the n + 1 bit read and the power of two below stay within 32
        // bits.
        return 0;
    }
    const uint32_t k = n + 1;
    // The most negative pattern ends the corrections. For n = 4 the 5-bit values run from -15 to
    // 15 and -16 stops.
    const int32_t stop = -(int32_t{1} << n);
    auto correction = [&](int32_t& value) {
        const uint32_t top = get_er_dlt(s, k);
        if (top == kEnd) return false;
        const int32_t v = static_cast<int32_t>(top) >> (32 - k);
        if (v == stop) return false;
        // For n = 4 a stored 3 becomes 3 * 16 = 48; for n = 10 the value loses its two lowest bits
        // instead. Multiplying avoids a left shift of a negative number.
        value = n <= 8 ? v * (1 << (8 - n)) : v >> (n - 8);
        return true;
    };
    for (size_t i = 0; i < points.size(); ++i) {
        int32_t dlon = 0;
        int32_t dlat = 0;
        if (!correction(dlon) || !correction(dlat)) {
            // Cuts this point too, even if its longitude correction was read, so each point kept
            // has both corrections.
            points.resize(i);
            return static_cast<uint32_t>(i);
        }
        points[i].lon = Add(points[i].lon, dlon);
        points[i].lat = Add(points[i].lat, dlat);
        TakeIntoBox(s, points[i], i == 0);
    }
    return static_cast<uint32_t>(points.size());
}
