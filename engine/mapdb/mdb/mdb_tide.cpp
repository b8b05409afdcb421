/*
 * Decodes tide, current and tidal-stream data. Station records lie in the tide section of the
 * label sub-file and go through SectionReader, which stops at the section's end; predictions lie
 * in the feature sub-file and name their station by a reference. The header length from a
 * reference record starts the constituent walk, which MDB_get_nxt_tide_constituent continues.
 * MDB_get_simp_tide_ref_info must fill a record before its shallow-water factors or seasonal
 * constants are asked for, because those use its flags and table positions. Calls return 0, 3 for
 * no record, 1 for bad arguments or data, or the status of a failed read.
 */
#include "engine/mapdb/mdb/mdb_tide.h"

#include <algorithm>
#include <cmath>

#include "engine/mapdb/mdb/mdb_bitbuf.h"
#include "engine/mapdb/mdb/mdb_bytes.h"
#include "engine/mapdb/mdb/mdb_work_area.h"

namespace {

constexpr int kNoRecord = 3;
constexpr int kMalformed = 1;
constexpr uint16_t kNoRate = 9999;
constexpr uint16_t kNoDirection = 511;

// Turns a 12-bit angle into 32 bits with 2^32 as the full turn: 0x400, a quarter turn, becomes
// 0x40000000. Higher bits are masked off, so callers may pass a word that also carries flags.
uint32_t TurnAngle(uint32_t twelve_bits) { return (twelve_bits & 0xFFFu) << 20; }

// Bytes of the tide section read in order from a section offset; reads
// past the section's end give 3.
class SectionReader {
public:
    SectionReader(MDB_work_area_type* area, uint32_t offset) : area_(area), offset_(offset) {}

    // Must succeed before any other read: it sets up the buffer, and its null check lets the other
    // methods use area_ unchecked.
    int Start() {
        if (area_ == nullptr || offset_ >= area_->tide_section_len) return kNoRecord;
        return mdb_fbuf_init(&buffer_, area_->label_file,
                             area_->tide_section_pos + static_cast<int32_t>(offset_), storage_,
                             sizeof storage_);
    }
    int Byte(uint8_t& out) {
        if (offset_ >= area_->tide_section_len) return kNoRecord;
        if (int status = mdb_fbuf_fetch(&buffer_, &out, 1); status != 0) return status;
        ++offset_;
        return 0;
    }
    // Least significant byte first: 0x34 then 0x12 gives 0x1234. Zero bytes give 0 without
    // reading.
    int Number(uint32_t& out, unsigned bytes) {
        out = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            uint8_t b = 0;
            if (int status = Byte(b); status != 0) return status;
            out |= uint32_t{b} << (8 * i);
        }
        return 0;
    }
    // Landing exactly on the section's end is allowed; the next Byte then gives 3.
    int Skip(uint32_t bytes) {
        offset_ += bytes;
        if (offset_ > area_->tide_section_len) return kNoRecord;
        return mdb_fbuf_seek(&buffer_, area_->tide_section_pos + static_cast<int32_t>(offset_));
    }
    uint32_t Offset() const { return offset_; }

private:
    MDB_work_area_type* area_;
    uint32_t offset_;
    uint8_t storage_[8] = {};
    mdb_fbuf_type buffer_;
};

// Bytes of a prediction record on the feature sub-file.
class RecordReader {
public:
    RecordReader(const MDB_file_handle& file, int32_t position, uint32_t* unread)
        : unread_(unread) {
        // A constructor cannot return the status, so callers check Status() before reading.
        status_ = mdb_fbuf_init(&buffer_, file, position, storage_, sizeof storage_);
    }
    int Status() const { return status_; }
    int Number(uint32_t& out, unsigned bytes) {
        out = 0;
        for (unsigned i = 0; i < bytes; ++i) {
            uint8_t b = 0;
            if (int status = mdb_fbuf_fetch(&buffer_, &b, 1); status != 0) return status;
            out |= uint32_t{b} << (8 * i);
            // Counts down the caller's bytes left in the record as they are consumed, stopping at
            // 0. The pointer may be null.
            if (unread_ != nullptr && *unread_ > 0) --*unread_;
        }
        return 0;
    }
    // A station reference of the map's width; all ones is no station.
    int Reference(uint32_t& out, unsigned width) {
        // A width outside 1 to 4 means that the record carries no reference, so nothing is
        // consumed.
        if (width == 0 || width > 4) {
            out = kMdbNoStation;
            return 0;
        }
        if (int status = Number(out, width); status != 0) return status;
        // With width 2 the marker is 0xFFFF. Width 4 has its own value because shifting a 32-bit
        // number by 32 is undefined.
        const uint32_t all = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
        if (out == all) out = kMdbNoStation;
        return 0;
    }

private:
    uint8_t storage_[12] = {};
    mdb_fbuf_type buffer_;
    uint32_t* unread_;
    int status_;
};

bool IsStationType(uint16_t type) { return type == 340 || type == 29; }

// A prediction with no station, ratios of 100 and no differences.
MDB_tide_pred_info_type DefaultTidePrediction() {
    MDB_tide_pred_info_type record{};
    record.reference = kMdbNoStation;
    record.ratios[0] = record.ratios[1] = 100;
    return record;
}

// Reads the header of a tide or current reference record.
int ReadRefHeader(SectionReader& in, uint8_t& flags, int32_t& time_offset, uint32_t& value,
                  uint8_t& header_length) {
    // Layout: a flags byte, a minutes byte if 0x20 is set, then a 2-byte value, so the header
    // takes 3 or 4 bytes. The low four flag bits are hours and 0x10 negates the whole time: flags
    // 0x35 with minutes 30 gives -(5 * 60 + 30) = -330.
    if (int status = in.Start(); status != 0) return status;
    if (int status = in.Byte(flags); status != 0) return status;
    uint8_t minutes = 0;
    header_length = 3;
    if (flags & 0x20) {
        if (int status = in.Byte(minutes); status != 0) return status;
        header_length = 4;
    }
    time_offset = (flags & 0x0F) * 60 + minutes;
    if (flags & 0x10) time_offset = -time_offset;
    return in.Number(value, 2);
}

// Sums the first count entries of a table of entries of `bytes` bytes.
int SumEntries(SectionReader& in, unsigned count, unsigned bytes, bool is_signed, int32_t& sum) {
    // The tables store differences, so the value of an entry is the sum of all entries up to it. A
    // count of zero gives 0 without reading.
    sum = 0;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t raw = 0;
        if (int status = in.Number(raw, bytes); status != 0) return status;
        sum += is_signed ? mdb_sign_extend(raw, 8 * bytes) : static_cast<int32_t>(raw);
    }
    return 0;
}

}  // namespace

// Bytes needed to hold any offset inside a section of this length: 256 bytes have offsets 0 to 255
// and need one, 257 bytes need two. Sections above 16 MiB give 0, which callers take as no
// reference field.
unsigned mdb_get_ref_id_field_sz(uint32_t length) {
    if (length <= 256) return 1;
    if (length <= 65536) return 2;
    if (length <= 16777216) return 3;
    return 0;
}

int MDB_get_tide_ref_info(MDB_work_area_type* area, MDB_tide_ref_info_type* record) {
    if (record == nullptr) return kMalformed;
    // The caller sets offset; the other fields are filled from it. header_length is what
    // MDB_get_1st_tide_constituent needs to find the list behind the header.
    SectionReader in(area, record->offset);
    uint8_t flags = 0;
    uint32_t value = 0;
    if (int status = ReadRefHeader(in, flags, record->time_offset, value, record->header_length);
        status != 0) {
        return status;
    }
    record->value = static_cast<uint16_t>(value);
    return 0;
}

int MDB_get_current_ref_info(MDB_work_area_type* area, MDB_current_ref_info_type* record) {
    if (record == nullptr) return kMalformed;
    SectionReader in(area, record->offset);
    uint8_t flags = 0;
    uint32_t value = 0;
    if (int status = ReadRefHeader(in, flags, record->time_offset, value, record->header_length);
        status != 0) {
        return status;
    }
    record->value = static_cast<int16_t>(value);
    // The sign of the value is kept in the flags, apart from its magnitude.
    if (flags & 0x40) record->value = static_cast<int16_t>(-record->value);
    record->direction_flag = 0;
    record->direction_angle = 0;
    // Without this bit no direction byte follows the constituents, and both direction fields stay
    // zero.
    if ((flags & 0x80) == 0) return 0;
    // Skip the constituent list to the direction byte behind it.
    for (;;) {
        // A list that reaches the section's end between two entries leaves the direction at zero
        // and still succeeds. area is known to be non-null here because Start accepted it.
        if (in.Offset() >= area->tide_section_len) return 0;
        const uint32_t entry = in.Offset();
        uint32_t c = 0;
        if (int status = in.Number(c, 2); status != 0) return status;
        // A short entry takes 4 bytes. A long one takes 5 plus the count in the top three bits of
        // its second word: 0x6005 means 3 more, so 8 in all. These sizes must agree with
        // MDB_get_nxt_tide_constituent.
        uint32_t length = 4;
        if (c & 0x4000) {
            uint32_t ignored = 0;
            if (int status = in.Number(ignored, 1); status != 0) return status;
            uint32_t o = 0;
            if (int status = in.Number(o, 2); status != 0) return status;
            length = 5 + (o >> 13);
        }
        // Skips what is left of the entry after the words read so far: two bytes of a short one,
        // the extra bytes of a long one.
        if (int status = in.Skip(entry + length - in.Offset()); status != 0) return status;
        if (c & 0x8000) break;
    }
    uint8_t control = 0;
    if (int status = in.Byte(control); status != 0) return status;
    // Bits 2 to 5 of the control byte are the top four bits of the angle. Control 0x0D followed by
    // 0 gives 0x300, stored as 0x30000000, or 67.5 degrees.
    if (control & 1) {
        uint8_t b = 0;
        if (int status = in.Byte(b); status != 0) return status;
        record->direction_angle = TurnAngle(((control >> 2) & 0xFu) << 8 | b);
    }
    if (control & 2) record->direction_flag = 0x80000000u;
    return 0;
}

int MDB_get_1st_tide_constituent(MDB_work_area_type* area, uint32_t station_offset,
                                 uint8_t header_length, uint32_t direction_angle,
                                 MDB_tide_constituent_type* it) {
    if (it == nullptr) return kMalformed;
    // Marked as ended first, so an iterator that could not start gives 3 on the next call too.
    it->position = -1;
    it->station_direction = direction_angle;
    if (station_offset == kMdbNoStation || header_length == 0 || area == nullptr) return kNoRecord;
    // Added in 64 bits so that a large station offset cannot wrap back into the section.
    const uint64_t start = uint64_t{station_offset} + header_length;
    if (start >= area->tide_section_len) return kNoRecord;
    it->position = static_cast<int32_t>(start);
    return MDB_get_nxt_tide_constituent(area, it);
}

int MDB_get_nxt_tide_constituent(MDB_work_area_type* area, MDB_tide_constituent_type* it) {
    if (it == nullptr || area == nullptr) return kMalformed;
    // position is the section offset of the entry to read next, negative once the list has ended.
    // It moves only when an entry was decoded, so after a failed read the iterator still stands on
    // the same entry.
    if (it->position < 0) return kNoRecord;
    SectionReader in(area, static_cast<uint32_t>(it->position));
    if (int status = in.Start(); status != 0) return status;
    const uint32_t entry = in.Offset();
    uint32_t c = 0, number = 0;
    if (int status = in.Number(c, 2); status != 0) return status;
    if (int status = in.Number(number, 1); status != 0) return status;
    it->phase = TurnAngle(c);
    it->number = static_cast<uint8_t>(number);
    it->value = 0;
    // The station's direction holds unless the entry brings its own second angle.
    it->second_angle = it->station_direction;
    uint32_t next = entry + 4;
    if ((c & 0x4000) == 0) {
        uint32_t a = 0;
        if (int status = in.Number(a, 1); status != 0) return status;
        // Ten bits in all: a low byte of 16 with 2 in bits 12 and 13 gives 16 + 2 * 256 = 528.
        it->amplitude = a + ((c >> 12) & 3u) * 256;
    } else {
        uint32_t o = 0;
        if (int status = in.Number(o, 2); status != 0) return status;
        // The long form has 13 low bits and the same two high bits, up to 32767; bit 0 of the
        // first extra byte adds the sixteenth.
        it->amplitude = (o & 0x1FFFu) + ((c >> 12) & 3u) * 8192;
        const uint32_t extra = o >> 13;
        next = entry + 5 + extra;
        if (extra != 0) {
            uint32_t k = 0;
            if (int status = in.Number(k, 1); status != 0) return status;
            if (k & 1) it->amplitude += 32768;
            // One extra byte was k, and at most four more fit into x. Longer entries are still
            // passed over in full because next was computed from extra.
            const uint32_t r = std::min<uint32_t>(extra, 5) - 1;
            uint32_t x = 0;
            if (int status = in.Number(x, r); status != 0) return status;
            uint32_t u = 0;
            // A second angle takes the low 12 bits of x, which moves the start of the signed value
            // up to bit 12.
            if (k & 2) {
                it->second_angle = TurnAngle(x);
                u = 12;
            }
            const uint32_t v = (k >> 2) & 0xFu;
            // v is the width of the value including its sign, which is the lowest bit with the
            // magnitude above it. With u = 0, v = 5 and x = 23 (binary 10111) the sign is 1 and
            // the magnitude 11, so the value is -11.
            if (v != 0) {
                // A value wider than the bytes that were read is refused.
                if (r * 8 < u + v) return kMalformed;
                const uint32_t sign = (x >> u) & 1u;
                const uint32_t magnitude = v == 1 ? 0 : (x >> (u + 1)) & ((1u << (v - 1)) - 1);
                it->value =
                    sign ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
            }
        }
    }
    // The last entry still returns 0; the call after it gives 3. The section's end closes the list
    // as the flag does.
    it->position = (c & 0x8000) || next >= area->tide_section_len ? -1 : static_cast<int32_t>(next);
    return 0;
}

int MDB_get_simp_tide_ref_info(MDB_work_area_type* area, MDB_simp_tide_ref_info_type* record) {
    if (record == nullptr) return kMalformed;
    const uint32_t start = record->offset;
    SectionReader in(area, start);
    if (int status = in.Start(); status != 0) return status;
    // The flags word decides which optional fields exist and how wide they are. Each field shifts
    // those behind it, so the order of the reads below is the record's layout and cannot be
    // changed.
    uint32_t f = 0;
    if (int status = in.Number(f, 2); status != 0) return status;
    record->flags = static_cast<uint16_t>(f);
    uint32_t value = 0;
    if (int status = in.Number(value, (f & 0x80) ? 2 : 1); status != 0) return status;
    record->base = static_cast<uint16_t>(value);
    const unsigned m = (f >> 11) & 3u;
    // Three bytes hold two 12-bit angles, the lower one first: 0x800400 gives 0x40000000 and then
    // 0x80000000.
    auto read_angles = [&](unsigned first) {
        uint32_t group = 0;
        if (int status = in.Number(group, 3); status != 0) return status;
        record->angles[first] = TurnAngle(group);
        record->angles[first + 1] = TurnAngle(group >> 12);
        return 0;
    };
    if (int status = read_angles(0); status != 0) return status;
    if (int status = read_angles(2); status != 0) return status;
    for (uint32_t& amplitude : record->amplitudes) {
        if (int status = in.Number(amplitude, (f & 0x200) ? 2 : 1); status != 0) return status;
    }
    // Clears the optional angles, so a record used again does not keep those of another station.
    std::fill(std::begin(record->angles) + 4, std::end(record->angles), 0u);
    record->shallow_coefficients[0] = record->shallow_coefficients[1] = 0;
    if (m != 0) {
        if (int status = read_angles(4); status != 0) return status;
        // Byte widths of the two coefficients for each m; with m = 2 the first takes two bytes and
        // the second one. Row 0 is never reached here.
        const unsigned widths[4][2] = {{0, 0}, {1, 1}, {2, 1}, {2, 2}};
        for (int i = 0; i < 2; ++i) {
            if (int status = in.Number(value, widths[m][i]); status != 0) return status;
            record->shallow_coefficients[i] = static_cast<uint16_t>(value);
        }
    }
    uint32_t minutes = 0;
    if ((f & 0x20) != 0) {
        if (int status = in.Number(minutes, 1); status != 0) return status;
    }
    record->standard_station = kMdbNoStation;
    if (f & 0x400) {
        // The station is named by a section offset, so the length of the section sets the width of
        // the field.
        const unsigned width = mdb_get_ref_id_field_sz(area->tide_section_len);
        if (width != 0) {
            if (int status = in.Number(value, width); status != 0) return status;
            record->standard_station = value;
        }
    }
    record->shallow_control = record->seasonal_control = 0;
    record->shallow_table_at = record->seasonal_table_at = 0;
    if (f & 0x2000) {
        if (int status = in.Number(value, 1); status != 0) return status;
        record->shallow_control = static_cast<uint8_t>(value);
        // Table positions count from the record's start and point behind the control byte.
        // MDB_get_simp_tide_fswc adds them to offset again.
        record->shallow_table_at = static_cast<uint8_t>(in.Offset() - start);
        // Passes over eight entries of one or two bytes to reach the seasonal control byte.
        if (int status = in.Skip((value & 0x10) ? 16 : 8); status != 0) return status;
    }
    if (f & 0x4000) {
        if (int status = in.Number(value, 1); status != 0) return status;
        record->seasonal_control = static_cast<uint8_t>(value);
        record->seasonal_table_at = static_cast<uint8_t>(in.Offset() - start);
    }
    // The hours come from the flags word but the minutes from a later byte, so the time is put
    // together last. 9 hours and 30 minutes give 570, or -570 with 0x10 set.
    record->time_offset = static_cast<int32_t>((f & 0xFu) * 60 + minutes);
    if (f & 0x10) record->time_offset = -record->time_offset;
    return 0;
}

int MDB_get_simp_tide_fswc(MDB_work_area_type* area, const MDB_simp_tide_ref_info_type* record,
                           unsigned index, int32_t* value, int32_t* divisor) {
    if (record == nullptr || value == nullptr || divisor == nullptr || index > 7) return kMalformed;
    if ((record->flags & 0x2000) == 0) return kNoRecord;
    // Depends on flags, base, shallow_control and shallow_table_at as MDB_get_simp_tide_ref_info
    // left them.
    SectionReader in(area, record->offset + record->shallow_table_at);
    if (int status = in.Start(); status != 0) return status;
    int32_t sum = 0;
    const unsigned bytes = (record->shallow_control & 0x10) ? 2 : 1;
    // index counts from 0, so index 2 adds three entries: 3, 2 and 4 give 9.
    if (int status = SumEntries(in, index + 1, bytes, false, sum); status != 0) return status;
    const int32_t base = record->base;
    // The result is value / divisor, with sum and base brought to the finer of their units. For a
    // sum of 9 and a base of 85, neither flag gives 94 / 100, 0x08 alone gives (9 + 850) / 1000,
    // and 0x40 alone gives (90 + 85) / 1000.
    if (record->shallow_control & 0x08) {
        *divisor = 1000;
        *value = sum + ((record->flags & 0x40) ? 1 : 10) * base;
    } else if (record->flags & 0x40) {
        *divisor = 1000;
        *value = 10 * sum + base;
    } else {
        *divisor = 100;
        *value = sum + base;
    }
    return 0;
}

int MDB_get_simp_tide_seas_const(MDB_work_area_type* area, MDB_simp_tide_ref_info_type* record,
                                 unsigned month, unsigned selector, int32_t* value,
                                 int32_t* divisor) {
    if (record == nullptr || value == nullptr || divisor == nullptr || month < 1 || month > 12 ||
        (selector != 0 && selector != 2 && selector != 4 && selector != 6)) {
        return kMalformed;
    }
    if ((record->flags & 0x4000) == 0) return kNoRecord;
    // Blocks 0 and 1 correct the first two angles, blocks 2 and 3 the first two amplitudes. Each
    // has two control bits: 0 absent, 1 for one-byte entries, 2 for two-byte entries, 3 for
    // two-byte entries in tenths of the unit.
    const unsigned block = selector / 2;
    auto block_bits = [&](unsigned b) { return (record->seasonal_control >> (2 * b)) & 3u; };
    auto entry_bytes = [&](unsigned b) {
        return block_bits(b) == 0 ? 0u : block_bits(b) == 1 ? 1u : 2u;
    };
    if (block_bits(block) == 0) return kNoRecord;
    uint32_t skip = 0;
    // A block holds 11 entries, since January needs no difference. With control 0x09, block 0 has
    // one-byte entries and block 1 starts 11 bytes into the tables.
    for (unsigned b = 0; b < block; ++b) skip += 11 * entry_bytes(b);
    SectionReader in(area, record->offset + record->seasonal_table_at + skip);
    if (int status = in.Start(); status != 0) return status;
    int32_t sum = 0;
    // Month 1 adds nothing and yields the station's own constant. Entries of the angle blocks are
    // unsigned, those of the amplitude blocks signed.
    if (int status = SumEntries(in, month - 1, entry_bytes(block), block >= 2, sum); status != 0)
        return status;
    const bool tenths = block_bits(block) == 3;
    if (selector == 0 || selector == 2) {
        const double degrees = tenths ? sum / 10.0 : sum;
        // Degrees become 12-bit angle steps, 2048 to 180 degrees, rounded to the nearest with
        // halves away from zero: 90 degrees is 1024 steps, or 0x40000000 after the shift.
        const double steps = degrees * 2048.0 / 180.0;
        const int32_t rounded =
            static_cast<int32_t>(steps < 0 ? std::ceil(steps - 0.5) : std::floor(steps + 0.5));
        uint32_t& angle = record->angles[selector == 0 ? 0 : 1];
        // The correction is written back into the record, so each call builds on the angle the
        // previous one left. Unsigned arithmetic wraps at the full turn.
        angle += static_cast<uint32_t>(rounded) << 20;
        *value = static_cast<int32_t>(angle);
        *divisor = 1;
        return 0;
    }
    const bool f8 = (record->flags & 0x100) != 0;
    const int32_t amplitude = static_cast<int32_t>(record->amplitudes[selector == 4 ? 0 : 1]);
    int32_t factor = 1;
    int32_t multiplier = 1;
    // Sum and amplitude are brought to one unit, as in MDB_get_simp_tide_fswc. With a sum of 7 and
    // an amplitude of 120, tenths without 0x100 gives (7 + 1200) / 1000, and 0x100 without tenths
    // gives (70 + 120) / 1000.
    if (!tenths) {
        *divisor = f8 ? 1000 : 100;
        factor = f8 ? 10 : 1;
    } else {
        *divisor = 1000;
        multiplier = f8 ? 1 : 10;
    }
    *value = factor * sum + multiplier * amplitude;
    return 0;
}

int MDB_get_simp_tide_seas_ml_corr(MDB_work_area_type* area, int32_t table_offset, unsigned month,
                                   int32_t* value, int32_t* divisor) {
    if (value == nullptr || divisor == nullptr || month > 12) return kMalformed;
    if (table_offset < 0) return kNoRecord;
    SectionReader in(area, static_cast<uint32_t>(table_offset));
    if (int status = in.Start(); status != 0) return status;
    uint8_t c = 0;
    if (int status = in.Byte(c); status != 0) return status;
    *divisor = (c & 4) ? 100 : 10;
    // The control byte holds the mode in bits 0 and 1, the divisor choice in bit 2 and a signed
    // start value, -16 to 15, in the top five. Month 0 returns the start value alone.
    int32_t sum = mdb_sign_extend(c >> 3, 5);
    const unsigned mode = c & 3u;
    if (mode == 3) {
        int32_t entries = 0;
        if (int status = SumEntries(in, month, 2, true, entries); status != 0) return status;
        *value = sum + entries;
        return 0;
    }
    // Entry widths that divide 8, so no entry spans two bytes. Control 0xF9 means start -1 and
    // 4-bit entries; a byte 0x3F then holds -1 and 3, so month 2 gives -1 - 1 + 3 = 1, to be
    // divided by 10.
    const unsigned bits = 2u << mode;  // 2, 4 or 8
    uint8_t byte = 0;
    unsigned left = 0;
    for (unsigned i = 0; i < month; ++i) {
        if (left == 0) {
            if (int status = in.Byte(byte); status != 0) return status;
            left = 8;
        }
        const unsigned shift = 8 - left;
        sum += mdb_sign_extend((byte >> shift) & ((1u << bits) - 1), bits);
        left -= bits;
    }
    *value = sum;
    return 0;
}

int MDB_get_simp_tide_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                                uint16_t subtype, uint32_t* reference, uint32_t* unread,
                                unsigned width) {
    if (reference == nullptr) return kMalformed;
    // Of this subtype the reference alone is read; its details come from the station record.
    if (!IsStationType(type) || subtype != 2) return kNoRecord;
    RecordReader in(file, position, unread);
    if (in.Status() != 0) return in.Status();
    return in.Reference(*reference, width);
}

int MDB_get_tide_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                           uint16_t subtype, MDB_tide_pred_info_type* record, uint32_t* unread,
                           unsigned width) {
    if (record == nullptr) return kMalformed;
    if (!IsStationType(type) || (subtype != 0 && subtype != 1 && subtype != 6)) return kNoRecord;
    *record = DefaultTidePrediction();
    RecordReader in(file, position, unread);
    if (in.Status() != 0) return in.Status();
    if (int status = in.Reference(record->reference, width); status != 0) return status;
    // Subtypes 0 and 6 end here with the defaults: ratios of 100 and no differences.
    if (subtype != 1) return 0;
    // One word with flags and spare high bits: bits 0 to 5 extend the two time differences, 6 to 8
    // are hours, 9 the sign, 10 announces minutes, 11 chooses wide differences, 12 and 13 are
    // ninth bits, and 14 and 15 choose the layout at the end.
    uint32_t g = 0;
    if (int status = in.Number(g, 2); status != 0) return status;
    uint32_t minutes = 0;
    if (g & 0x400) {
        if (int status = in.Number(minutes, 1); status != 0) return status;
    }
    record->time_offset = static_cast<int32_t>((minutes & 0x3F) + ((g >> 6) & 7u) * 60);
    if (g & 0x200) record->time_offset = -record->time_offset;
    uint32_t t = 0;
    // Three high bits from g join eight or four low bits, giving a signed range of -1024 to 1023
    // or of -64 to 63. In the narrow form, 7 from g and 0xE from the byte make 0x7E, which is -2.
    if (g & 0x800) {
        if (int status = in.Number(t, 2); status != 0) return status;
        record->time_differences[0] =
            static_cast<int16_t>(mdb_sign_extend((g & 7u) << 8 | (t & 0xFF), 11));
        record->time_differences[1] =
            static_cast<int16_t>(mdb_sign_extend(((g >> 3) & 7u) << 8 | (t >> 8), 11));
    } else {
        if (int status = in.Number(t, 1); status != 0) return status;
        record->time_differences[0] =
            static_cast<int16_t>(mdb_sign_extend((g & 7u) << 4 | (t & 0xF), 7));
        record->time_differences[1] =
            static_cast<int16_t>(mdb_sign_extend(((g >> 3) & 7u) << 4 | (t >> 4), 7));
    }
    const uint32_t g12 = (g >> 12) & 1u;
    const uint32_t g13 = (g >> 13) & 1u;
    // Four layouts: one shared ratio, a shared ratio and height, two ratios, or two heights;
    // whatever a layout lacks keeps its default. Ratios reach 511 with the ninth bit, while
    // heights are signed, -256 to 255. In case 1, t = 0x0550 with both extra bits clear gives
    // ratio 80 and height 5.
    switch (g >> 14) {
        case 0:
            if (int status = in.Number(t, 1); status != 0) return status;
            record->ratios[0] = record->ratios[1] = static_cast<uint16_t>(t + 256 * g12);
            break;
        case 1:
            if (int status = in.Number(t, 2); status != 0) return status;
            record->ratios[0] = record->ratios[1] = static_cast<uint16_t>((t & 0xFF) + 256 * g12);
            record->height_differences[0] = record->height_differences[1] =
                static_cast<int16_t>(mdb_sign_extend(g13 << 8 | (t >> 8), 9));
            break;
        case 2:
            if (int status = in.Number(t, 2); status != 0) return status;
            record->ratios[0] = static_cast<uint16_t>((t & 0xFF) + 256 * g12);
            record->ratios[1] = static_cast<uint16_t>((t >> 8) + 256 * g13);
            break;
        default:
            if (int status = in.Number(t, 2); status != 0) return status;
            record->height_differences[0] =
                static_cast<int16_t>(mdb_sign_extend(g12 << 8 | (t & 0xFF), 9));
            record->height_differences[1] =
                static_cast<int16_t>(mdb_sign_extend(g13 << 8 | (t >> 8), 9));
            break;
    }
    return 0;
}

int MDB_get_current_pred_info(const MDB_file_handle& file, int32_t position, uint16_t type,
                              uint16_t subtype, uint8_t header, MDB_current_pred_info_type* record,
                              uint32_t* unread, unsigned width) {
    if (record == nullptr) return kMalformed;
    *record = MDB_current_pred_info_type{};
    record->reference = kMdbNoStation;
    record->ratios[0] = record->ratios[1] = 100;
    // Set ahead of the subtype check, so kind is filled even when the call returns 3.
    record->kind = ((type == 29 && (header & 0x08)) || (type == 340 && (header & 0x04))) ? 2 : 0;
    if (!IsStationType(type) || (subtype != 4 && subtype != 5 && subtype != 8)) return kNoRecord;
    RecordReader in(file, position, unread);
    if (in.Status() != 0) return in.Status();
    if (int status = in.Reference(record->reference, width); status != 0) return status;
    const bool has_directions =
        ((type == 29 && (header & 0x10)) || (type == 340 && (header & 0x08)));
    // Subtypes 4 and 5 carry two directions in any case; subtype 8 does so only when its header
    // bit says so. Each ninth bit comes from the header byte.
    if (subtype != 8 || has_directions) {
        uint32_t d = 0;
        if (int status = in.Number(d, 2); status != 0) return status;
        record->directions[0] = static_cast<uint16_t>((d & 0xFF) | (header & 1u) << 8);
        record->directions[1] = static_cast<uint16_t>((d >> 8) | ((header >> 1) & 1u) << 8);
    }
    if (subtype != 5) return 0;
    uint32_t h = 0;
    if (int status = in.Number(h, 2); status != 0) return status;
    uint32_t minutes = 0;
    if (h & 0x10) {
        if (int status = in.Number(minutes, 1); status != 0) return status;
    }
    record->time_offset = static_cast<int32_t>((minutes & 0x3F) + (h & 7u) * 60);
    if (h & 0x8) record->time_offset = -record->time_offset;
    uint32_t r = 0;
    if (int status = in.Number(r, 2); status != 0) return status;
    // The first ratio is the high byte here, the reverse of the order in MDB_get_tide_pred_info.
    record->ratios[0] = static_cast<uint16_t>((r >> 8) | ((h >> 8) & 1u) << 8);
    record->ratios[1] = static_cast<uint16_t>((r & 0xFF) | ((h >> 9) & 1u) << 8);
    uint32_t t = 0;
    if (int status = in.Number(t, 1); status != 0) return status;
    const int32_t base = mdb_sign_extend(((h >> 5) & 7u) << 8 | t, 11);
    record->base_time_difference = static_cast<int16_t>(base);
    int16_t differences[3];
    for (int i = 0; i < 3; ++i) {
        uint32_t d = 0;
        if (int status = in.Number(d, 1); status != 0) return status;
        // Differences are stored as signed 10-bit distances below the base: base 20 with deltas 5,
        // -3 and 8 gives 15, 23 and 12.
        const int32_t delta = mdb_sign_extend(((h >> (10 + 2 * i)) & 3u) << 8 | d, 10);
        differences[i] = static_cast<int16_t>(base - delta);
    }
    // The record keeps the first two in swapped order, so the example is stored as 23, 15, 12.
    record->time_differences[0] = differences[1];
    record->time_differences[1] = differences[0];
    record->time_differences[2] = differences[2];
    return 0;
}

int ExamineArray(unsigned short values[13], bool directions) {
    const unsigned short marker = directions ? kNoDirection : kNoRate;
    // An array with no value at all cannot be filled and gives 0. Otherwise one value is enough
    // for the loop below to fill the whole array and stop.
    if (std::all_of(values, values + 13, [marker](unsigned short v) { return v == marker; }))
        return 0;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < 13; ++i) {
            if (values[i] != marker) continue;
            // Gaps take the neighbour on the side of the middle first, then the outer one. With
            // only values[6] set, the first pass fills 5 and 7 to 12, and later passes fill 4 down
            // to 0 one at a time. near stays in range by this choice; far needs the check at both
            // ends.
            const int near = i <= 6 ? i + 1 : i - 1;
            const int far = i <= 6 ? i - 1 : i + 1;
            if (values[near] != marker) {
                values[i] = values[near];
                changed = true;
            } else if (far >= 0 && far <= 12 && values[far] != marker) {
                values[i] = values[far];
                changed = true;
            }
        }
    }
    return 1;
}

int MDB_get_tidal_stream_pred_info(MDB_work_area_type* area, const MDB_file_handle& file,
                                   int32_t position, uint16_t type, uint16_t subtype,
                                   MDB_tidal_stream_pred_info_type* record, uint32_t* unread,
                                   unsigned width) {
    if (area == nullptr || record == nullptr) return kMalformed;
    if (!IsStationType(type) || subtype != 7) return kNoRecord;
    *record = MDB_tidal_stream_pred_info_type{};
    record->reference = kMdbNoStation;
    // Checked after the record was reset, so a refused width still leaves no station in it.
    if (width == 0 || width > 3) return kMalformed;
    mdb_fbitbuf_tag_type bits;
    if (int status = mdb_fbitbuf_init(file, position, 0, &bits); status != 0) return status;
    uint32_t used = 0;
    // used counts the bits taken, so that the bytes consumed can be worked out once the tables are
    // done.
    auto take = [&](uint32_t n, uint32_t& value) {
        used += n;
        return mdb_fbitbuf_take(&bits, &value, n);
    };
    uint32_t reference = 0, level_offset = 0, flags = 0;
    if (int status = take(8 * width, reference); status != 0) return status;
    if (int status = take(8 * width, level_offset); status != 0) return status;
    if (int status = take(16, flags); status != 0) return status;
    record->reference = reference;
    // Reads 13 values of n bits, or fills an absent table with the marker. An all-ones rate
    // becomes 9999 whatever its width; a 9-bit direction needs no such step, since all ones is
    // 511, the marker itself.
    auto read_table = [&](uint16_t* table, bool present, uint32_t n, uint16_t missing) {
        for (int i = 0; i < 13; ++i) {
            uint32_t v = missing;
            if (present) {
                if (int status = take(n, v); status != 0) return status;
                if (missing == kNoRate && v == (1u << n) - 1) v = kNoRate;
            }
            table[i] = static_cast<uint16_t>(v);
        }
        return 0;
    };
    const uint32_t rate_bits = ((flags >> 4) & 0xFu) + 2;
    if (int status = read_table(record->directions_a, true, 9, kNoDirection); status != 0)
        return status;
    if (int status = read_table(record->directions_b, flags & 4, 9, kNoDirection); status != 0)
        return status;
    if (int status = read_table(record->rates_a, true, rate_bits, kNoRate); status != 0)
        return status;
    if (int status = read_table(record->rates_b, flags & 8, rate_bits, kNoRate); status != 0)
        return status;
    // Started bytes count in full: width 2, no second tables and 6-bit rates take 48 + 117 + 78 =
    // 243 bits, or 31 bytes. The minimum keeps the unsigned count from wrapping. A failed read
    // above leaves the count as it was.
    if (unread != nullptr) *unread -= std::min(*unread, (used + 7) / 8);

    // The first tables must hold at least one value. They are filled before they stand in for
    // empty second tables, so the copies have no gaps either.
    if (ExamineArray(record->rates_a, false) == 0 || ExamineArray(record->directions_a, true) == 0)
        return kMalformed;
    if (ExamineArray(record->rates_b, false) == 0)
        std::copy_n(record->rates_a, 13, record->rates_b);
    if (ExamineArray(record->directions_b, true) == 0)
        std::copy_n(record->directions_a, 13, record->directions_b);

    // The level data in the tide section.
    SectionReader in(area, level_offset);
    if (int status = in.Start(); status != 0) return status;
    uint8_t n = 0;
    if (int status = in.Byte(n); status != 0) return status;
    bool negative = false;
    // An extra byte with the sign of the first level follows only when the top bit is set.
    if (n & 0x80) {
        uint8_t sign = 0;
        if (int status = in.Byte(sign); status != 0) return status;
        negative = (sign & 1) != 0;
    }
    // The level values follow as a bit stream, least significant bit first.
    uint8_t byte = 0;
    unsigned left = 0;
    // Values may cross byte boundaries, so byte and left carry over from one call to the next.
    auto level_bits = [&](unsigned count, uint32_t& value) {
        value = 0;
        for (unsigned i = 0; i < count; ++i) {
            if (left == 0) {
                if (int status = in.Byte(byte); status != 0) return status;
                left = 8;
            }
            value |= uint32_t{(byte >> (8 - left)) & 1u} << i;
            --left;
        }
        return 0;
    };
    // Both widths are stored less 2: n = 0x23 means 4 bits for the first level and 5 for each of
    // the three steps, 19 bits in all.
    const unsigned first_bits = ((n >> 4) & 7u) + 2;
    const unsigned step_bits = (n & 0xFu) + 2;
    int32_t levels[4];
    uint32_t raw = 0;
    if (int status = level_bits(first_bits, raw); status != 0) return status;
    levels[0] = negative ? -static_cast<int32_t>(raw) : static_cast<int32_t>(raw);
    for (int i = 1; i < 4; ++i) {
        if (int status = level_bits(step_bits, raw); status != 0) return status;
        // Each later level is a signed step from the one before: 50 with steps -10, -15 and -5
        // gives 50, 40, 25 and 20.
        levels[i] = levels[i - 1] + mdb_sign_extend(raw, step_bits);
    }
    // The record's order differs from the stored one; the example becomes 20, 50, 25, 40.
    record->levels[0] = levels[3];
    record->levels[1] = levels[0];
    record->levels[2] = levels[2];
    record->levels[3] = levels[1];

    record->flags = static_cast<uint16_t>(flags & 3u);
    // With either flag set, the reference is the section offset of a simple tide record, which is
    // loaded at once and whose status is returned. Otherwise the port is described by a default
    // prediction that carries the reference.
    if (record->flags != 0) {
        record->port.offset = reference;
        return MDB_get_simp_tide_ref_info(area, &record->port);
    }
    record->port_prediction = DefaultTidePrediction();
    record->port_prediction.reference = reference;
    return 0;
}
