/*
 * Decodes the packed extra fields of marine map features into one shared MDB_aux_info_type. Each
 * decoder takes the field's offset in the feature sub-file and, in most cases, a header byte whose
 * spare bits hold small values or say which parts follow. A FieldCursor then reads those parts
 * strictly in order, so an optional part that is skipped or misjudged shifts everything after it.
 * The four tide and current decoders instead hand the field to outside prediction readers and
 * share one tail check. Several decoders report an unknown layout through aux->kind with status 0,
 * so a caller has to look at both.
 */
#include "engine/mapdb/mdb/mdb_marine_fields.h"

#include "engine/mapdb/mdb/mdb_aux_info.h"
#include "engine/mapdb/mdb/mdb_bytes.h"
#include "engine/mapdb/mdb/mdb_file.h"
#include "engine/mapdb/mdb/mdb_light.h"
#include "engine/mapdb/mdb/mdb_tide.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace {

// Sequential little-endian reads from the feature sub-file.
struct FieldCursor {
    MDB_work_area_type* area;
    // Moves forward only after a successful read, so after an error it still points at the part
    // that failed.
    int position;

    // A count of 0 succeeds without touching the file, which lets callers pass a computed width
    // that may be zero.
    int Bytes(uint8_t* out, unsigned count) {
        if (count == 0) return 0;
        const int status = mdb_fread(area->feature_file, position, out, count);
        if (status == 0) position += static_cast<int>(count);
        return status;
    }
    // count 0 to 4 bytes, little-endian.
    int Number(unsigned count, uint32_t* value) {
        // Four bytes is the widest number, so a larger count is refused before it could overrun
        // this buffer. On any failure *value keeps its old content.
        uint8_t bytes[4] = {};
        if (count > 4) return 1;
        const int status = Bytes(bytes, count);
        if (status != 0) return status;
        *value = UTL_get_le(bytes, count);
        return 0;
    }
    int Byte(uint8_t* value) { return Bytes(value, 1); }
    int Reference(int32_t* value) {
        uint8_t bytes[3] = {};
        const int status = Bytes(bytes, 3);
        if (status == 0) *value = MDB_aux_ref24(bytes);
        return status;
    }
};

// value shifted into 32-bit map units at the current level's coordinate bits.
int32_t ToMapUnits(const MDB_work_area_type* area, int16_t value) {
    // The mask keeps the level index within 0 to 15. The result depends on current_level at the
    // time of the call, so the level has to be the one the feature belongs to.
    const unsigned bits = area->level_bits[area->current_level & 15u];
    const unsigned shift = bits >= 32 ? 0 : 32 - bits;
    // Widening to 64 bits first keeps the sign and makes a shift of 32 (bits equal to 0) well
    // defined; it then yields 0. With 24 bits the shift is 8, so -2 becomes -512.
    return static_cast<int32_t>(
        static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)) << shift));
}

// Prediction readers share this tail: the field may end in a 24-bit station
// reference; any other unread remainder is malformed.
template <typename Reader>
int ReadPrediction(MDB_work_area_type* area, int offset, unsigned length, int32_t* trailing,
                   Reader read) {
    // This test has to come before read runs, because the callers' lambdas dereference area.
    if (area == nullptr || trailing == nullptr) return 1;
    // Handed to read by reference: it starts as the whole field length and has to come back as the
    // number of bytes the reader did not use.
    uint32_t unread = length;
    const unsigned width = mdb_get_ref_id_field_sz(area->tide_section_len);
    const int status = read(unread, width);
    if (status != 0) return status;
    // A fully used field has no station reference, and *trailing is left as the caller had it.
    if (unread == 0) return 0;
    if (unread != 3) return 1;
    // The reference is located from the end of the field, not from where the reader stopped:
    // offset 100 and length 9 give bytes 106 to 108.
    FieldCursor cursor{area, offset + static_cast<int>(length) - 3};
    return cursor.Reference(trailing);
}

}  // namespace

// Picks one of four layouts from the length and header bit 2. It does not clear aux, and the
// single-value layouts leave kind alone, so the caller has to prepare aux beforehand.
int mdb_get_depth_height_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    FieldCursor cursor{area, offset};
    if (length == 0) {
        // Header bit 6 moves down to bit 1, so the units here are either 0 or 2. Header 0x45 gives
        // units 2 and value 5.
        aux->dh_units = static_cast<uint8_t>((header & 0x40) >> 5);
        aux->dh_value = header & 0x3F;
        return 0;
    }
    if (length <= 3) {
        aux->dh_value = 0;
        aux->dh_units = (header >> 3) & 3;
        if (length == 1) {
            uint8_t b = 0;
            if (int status = cursor.Byte(&b); status != 0) return status;
            // Eleven bits in all, the top three from the header: header 0x0A with byte 0x34 gives
            // units 1 and value 0x234, or 564.
            aux->dh_value = static_cast<int32_t>(b | (header & 7u) << 8);
            return 0;
        }
        uint32_t v = 0;
        if (int status = cursor.Number(length, &v); status != 0) {
            // The field is marked as a pair even when its bytes can't be read, so kind agrees with
            // the header on both paths.
            if (header & 4) aux->kind = kMdbAuxDepthPair;
            return status;
        }
        if (header & 4) {
            // Two values of 4 x length bits, each with a ninth (or 13th) bit
            // from the header.
            aux->kind = kMdbAuxDepthPair;
            // Two bytes hold two 8-bit halves and three bytes two 12-bit halves, the first value
            // in the low half. With length 2, header 5 and v 0x1234, the first value is 0x134
            // (308) and the second 0x12 (18).
            const unsigned n = 4 * length;
            const uint32_t mask = (1u << n) - 1;
            aux->dh_value = static_cast<int32_t>((v & mask) | (header & 1u) << n);
            aux->dh_value2 = static_cast<int32_t>(((v >> n) & mask) | ((header >> 1) & 1u) << n);
        } else {
            const unsigned bits = 8 * length;
            // The two low header bits sit above the file bytes and the topmost is the sign. With
            // length 2, v 0xFFFE and both bits set, the 18-bit pattern is 0x3FFFE, which stands
            // for -2.
            aux->dh_value = mdb_sign_extend(v | (header & 3u) << bits, bits + 2);
        }
        return 0;
    }
    aux->kind = kMdbAuxDepthPair;
    // Both values are zeroed first, so a failed read leaves 0 in whichever value was not reached.
    aux->dh_value = aux->dh_value2 = 0;
    aux->dh_units = (header >> 3) & 3;
    aux->dh_extra = (header >> 1) & 3;
    // Header bit 0 picks 2 or 3 bytes, and the same width serves both values.
    const unsigned width = 2u + (header & 1u);
    uint32_t v = 0;
    if (int status = cursor.Number(width, &v); status != 0) return status;
    aux->dh_value = static_cast<int32_t>(v);
    const int status = cursor.Number(width, &v);
    if (status == 0) aux->dh_value2 = static_cast<int32_t>(v);
    return status;
}

// With no bytes, colour and style both come from the header: 0x35 gives colour 5 and style 3. One
// byte moves the style out of the header and adds a second style value, which the empty form
// leaves unset.
int mdb_get_color_linestyle_data(MDB_work_area_type* area, int offset, unsigned char header,
                                 unsigned length, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    if (length == 0) {
        aux->cl_colour = header & 0x0F;
        aux->cl_style = (header >> 4) & 7;
        return 0;
    }
    if (length == 1) {
        aux->cl_colour = header & 0x0F;
        FieldCursor cursor{area, offset};
        uint8_t b = 0;
        if (int status = cursor.Byte(&b); status != 0) return status;
        aux->cl_style = b & 7;
        aux->cl_style2 = (b >> 3) & 3;
        return 0;
    }
    // An unknown length is not an error status; the caller learns of it from kind alone.
    aux->kind = kMdbAuxUnsupported;
    return 0;
}

int mdb_get_isolated_danger_data(MDB_work_area_type* area, int offset, unsigned char header,
                                 unsigned length, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    MDB_aux_clear(aux);
    // Taken from the header for every length, so it is also filled in when the field turns out to
    // be unsupported.
    aux->id_code = header & 7;
    if (length == 0) {
        aux->id_kind = (header >> 3) & 7;
        return 0;
    }
    if (length > 3) {
        aux->kind = kMdbAuxUnsupported;
        return 0;
    }
    // Fields with bytes have no room for a kind in the header, since bits 3 and 4 now carry the
    // units; the kind is fixed at 5.
    aux->id_kind = 5;
    aux->id_units = (header >> 3) & 3;
    FieldCursor cursor{area, offset};
    unsigned left = length;
    // Code 7 is an escape: the real code and an extra value come from the next byte, leaving one
    // byte less for the value. Header 0x0F with byte 0x12 gives units 1, code 2 and extra 2. A
    // field of one byte then has no value bytes left.
    if (aux->id_code == 7) {
        uint8_t g = 0;
        if (int status = cursor.Byte(&g); status != 0) return status;
        aux->id_code = g & 7;
        aux->id_extra = (g >> 3) & 3;
        --left;
    }
    uint32_t v = 0;
    const int status = cursor.Number(left, &v);
    if (status == 0) aux->id_value = v;
    return status;
}

// The identifier is 7 bits from the header alone, or 13 bits with one byte, the header giving the
// top five: header 0x03 and byte 0x21 give 0x321, or 801.
int mdb_get_chart_id_data(MDB_work_area_type* area, int offset, unsigned char header,
                          unsigned length, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    MDB_aux_clear(aux);
    if (length == 0) {
        aux->chart_id = header & 0x7F;
        return 0;
    }
    if (length == 1) {
        FieldCursor cursor{area, offset};
        uint8_t b = 0;
        if (int status = cursor.Byte(&b); status != 0) return status;
        aux->chart_id = b | (header & 0x1Fu) << 8;
        return 0;
    }
    aux->kind = kMdbAuxUnsupported;
    return 0;
}

int mdb_get_marine_route_data(MDB_work_area_type* area, int offset, unsigned char, unsigned length,
                              bool prefixed, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    aux->route_id = 0;
    // A prefixed field may also be empty or four bytes long; without the prefix only 1 to 3 bytes
    // are accepted. If the read fails, route_id stays 0.
    if ((length >= 1 && length <= 3) || (length <= 4 && prefixed)) {
        FieldCursor cursor{area, offset};
        uint32_t v = 0;
        const int status = cursor.Number(length, &v);
        if (status == 0) aux->route_id = v;
        return status;
    }
    aux->kind = kMdbAuxUnsupported;
    return 0;
}

// Two layouts share the leading number byte. The unprefixed one is chosen by bits of that byte,
// while the prefixed one has a control byte announcing up to three optional groups.
int mdb_get_rcmnd_route_data(MDB_work_area_type* area, int offset, unsigned char header,
                             unsigned length, bool prefixed, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    aux->rr_has_a = aux->rr_has_b = 0;
    // These defaults stand unless a prefixed field carries the code group.
    aux->rr_code_c = 8;
    aux->rr_code_d = 0;
    if (!prefixed && (length == 0 || length > 3)) {
        aux->kind = kMdbAuxUnsupported;
        return 0;
    }
    // A prefixed field holds at least the number byte and the control byte;
    // no byte past the field is ever read.
    if (prefixed && length < 2) return 1;
    FieldCursor cursor{area, offset};
    uint8_t b0 = 0;
    if (int status = cursor.Byte(&b0); status != 0) return status;
    aux->rr_kind = header & 3;
    // Header bits 2 and 3 become bits 8 and 9 of the number: header 0x06 and byte 0x21 give kind 2
    // and number 0x121, or 289.
    aux->rr_number = static_cast<uint16_t>(b0 | (header & 0x0Cu) << 6);
    aux->rr_value_a = aux->rr_value_b = 0;
    if (!prefixed) {
        // Bits 1 to 3 are tested before bits 4 to 6, so value b wins when both sets are present.
        // It needs the full three bytes: the number and a 16-bit value.
        if (b0 & 0x0E) {
            if (length != 3) return 1;
            uint32_t v = 0;
            if (int status = cursor.Number(2, &v); status != 0) return status;
            aux->rr_value_b = static_cast<uint16_t>(v);
            aux->rr_has_b = 1;
        } else if (b0 & 0x70) {
            if (length < 2) return 1;
            uint8_t b1 = 0;
            if (int status = cursor.Byte(&b1); status != 0) return status;
            aux->rr_value_a = b1 >> 1;
            // Bit 0 says that another byte follows, so a two-byte field that sets it is malformed.
            if (b1 & 1) {
                if (length == 2) return 1;
                uint8_t b2 = 0;
                if (int status = cursor.Byte(&b2); status != 0) return status;
                aux->rr_value_a = static_cast<uint16_t>(aux->rr_value_a + b2 * 256u);
            }
            aux->rr_has_a = 1;
        }
        return 0;
    }
    uint8_t c = 0;
    if (int status = cursor.Byte(&c); status != 0) return status;
    // Cannot wrap, because prefixed fields shorter than two bytes were refused above. Every group
    // checks left before reading, which is what keeps the reads inside the field.
    unsigned left = length - 2;
    if (c & 1) {
        if (left < 1) return 1;
        uint8_t b2 = 0;
        if (int status = cursor.Byte(&b2); status != 0) return status;
        aux->rr_value_a = b2 >> 1;
        aux->rr_has_a = 1;
        --left;
        if (b2 & 1) {
            if (left < 1) return 1;
            uint8_t high = 0;
            if (int status = cursor.Byte(&high); status != 0) return status;
            aux->rr_value_a = static_cast<uint16_t>(aux->rr_value_a + high * 256u);
            --left;
        }
    }
    if (c & 2) {
        if (left < 2) return 1;
        uint32_t v = 0;
        if (int status = cursor.Number(2, &v); status != 0) return status;
        aux->rr_value_b = static_cast<uint16_t>(v);
        aux->rr_has_b = 1;
        left -= 2;
    }
    // The last group, so left needs no further update; bytes remaining after it are ignored.
    if (c & 4) {
        if (left < 1) return 1;
        uint8_t e = 0;
        if (int status = cursor.Byte(&e); status != 0) return status;
        aux->rr_code_c = e & 0x0F;
        aux->rr_code_d = (e >> 4) & 7;
    }
    return 0;
}

// A header with bit 7 clear is the whole description and nothing is read from the file. Otherwise
// bits 5 to 7 all have to be set, and a 16-bit word then says what follows.
int mdb_get_marine_buoy_data(MDB_work_area_type* area, int offset, unsigned char header, unsigned,
                             MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    MDB_aux_clear(aux);
    aux->kind = kMdbAuxBuoy;
    // Set after the clear, so an absent reference can be told from a real one on each return path
    // below.
    aux->by_ref1 = aux->by_ref2 = aux->by_ref3 = kMdbNoReference;
    aux->by_flag = header & 1;
    if ((header & 0x80) == 0) {
        aux->by_type = header >> 1;
        return 0;
    }
    if ((header & 0xE0) != 0xE0) {
        aux->kind = kMdbAuxUnsupported;
        return 0;
    }
    FieldCursor cursor{area, offset};
    uint32_t w = 0;
    if (int status = cursor.Number(2, &w); status != 0) return status;
    aux->by_type = w & 0x3F;
    // The 4-bit shape in bits 10 to 13 takes precedence; the 3-bit one in bits 6 to 8 counts only
    // when the wider is 0.
    aux->by_shape = static_cast<uint8_t>(((w >> 10) & 0x0F) != 0 ? (w >> 10) & 0x0F : (w >> 6) & 7);
    int32_t* refs[3] = {&aux->by_ref1, &aux->by_ref2, &aux->by_ref3};
    for (unsigned i = 0; i < 3; ++i) {
        // Header bits 1, 2 and 3 announce the three references, stored in that order without gaps.
        if (header & (2u << i)) {
            if (int status = cursor.Reference(refs[i]); status != 0) return status;
        }
    }
    if (aux->by_shape != 0) {
        uint8_t c = 0;
        if (int status = cursor.Byte(&c); status != 0) return status;
        aux->by_code = c & 0x3F;
        // Tests bits 6 and 7 together: below 64 neither is set and no value follows the code.
        if (c >= 64) {
            uint32_t v = 0;
            if (c & 0x80) {
                if (int status = cursor.Number(1, &v); status != 0) return status;
                aux->by_ref3 |= static_cast<int32_t>((c >> 6) & 1u) << 8;
            } else {
                if (int status = cursor.Number(2, &v); status != 0) return status;
            }
            aux->by_value = static_cast<uint16_t>(v);
        }
    }
    if (w & 0x200) {
        uint8_t p = 0;
        if (int status = cursor.Byte(&p); status != 0) return status;
        aux->by_phase_count = p & 0x7F;
        // The phase list is the last part, so its start is recorded and the list itself is left
        // unread.
        if (p & 0x80) aux->by_phases_at = static_cast<uint32_t>(cursor.position);
    }
    return 0;
}

// Two flag sources steer the walk: the 16-bit f16 and the byte f after it, with the references
// announced by the header. The parts are read in file order, and the two inner lists have to be
// walked to their ends before what follows them can be found.
int mdb_get_marine_light_data(MDB_work_area_type* area, int offset, unsigned char header, unsigned,
                              MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    MDB_aux_clear(aux);
    aux->kind = kMdbAuxLight;
    // Lies outside the 12-bit range of a stored bearing, so it marks a light that has none.
    aux->lt_bearing = 0xFFFF;
    aux->lt_ref1 = aux->lt_ref2 = aux->lt_ref3 = kMdbNoReference;
    aux->lt_flag = header & 1;
    FieldCursor cursor{area, offset};
    uint32_t f16 = 0;
    if (int status = cursor.Number(2, &f16); status != 0) return status;
    aux->lt_type = f16 & 0x3F;
    uint8_t f = 0;
    if (int status = cursor.Byte(&f); status != 0) return status;
    aux->lt_code_a = (f >> 4) & 3;
    aux->lt_code_b = f & 3;
    uint32_t v = 0;
    // The widths of the next two values are stored as 2-bit counts in f, where 0 means the value
    // is absent.
    if (const unsigned n = (f >> 6) & 3u; n > 0) {
        if (int status = cursor.Number(n, &v); status != 0) return status;
        aux->lt_value_c = v;
    }
    if (const unsigned m = (f >> 2) & 3u; m > 0) {
        if (int status = cursor.Number(m, &v); status != 0) return status;
        aux->lt_value_d = v;
    }
    // With bit 7 set the value is one byte and bit 6 serves as its ninth bit: both set and byte
    // 0x10 give 0x110, or 272. With bit 7 clear, bit 6 instead announces a full 16-bit value.
    if (f16 & 0x80) {
        if (int status = cursor.Number(1, &v); status != 0) return status;
        aux->lt_value_e = static_cast<uint16_t>(v | (f16 & 0x40u) << 2);
    } else if (f16 & 0x40) {
        if (int status = cursor.Number(2, &v); status != 0) return status;
        aux->lt_value_e = static_cast<uint16_t>(v);
    }
    int32_t* refs[3] = {&aux->lt_ref1, &aux->lt_ref2, &aux->lt_ref3};
    for (unsigned i = 0; i < 3; ++i) {
        if (header & (2u << i)) {
            if (int status = cursor.Reference(refs[i]); status != 0) return status;
        }
    }
    if (f16 & 0x200) {
        if (int status = cursor.Number(2, &v); status != 0) return status;
        aux->lt_bearing = static_cast<uint16_t>(v & 0xFFF);
    }
    if (f16 & 0x400) {
        uint8_t b = 0;
        if (int status = cursor.Byte(&b); status != 0) return status;
        aux->lt_code_f = b & 0x0F;
    }
    if ((f16 & 0x800) == 0) {
        uint8_t k = 0;
        if (int status = cursor.Byte(&k); status != 0) return status;
        aux->lt_range = k & 0x1F;
        aux->lt_colour = (k >> 5) & 7;
        // 31 is the largest range five bits can hold and acts as an escape: k 0x5F gives colour 2,
        // and a following byte of 4 makes the range 35.
        if (aux->lt_range == 31) {
            uint8_t more = 0;
            if (int status = cursor.Byte(&more); status != 0) return status;
            aux->lt_range = static_cast<uint8_t>(31 + more);
        }
    } else {
        // The sector list has no length of its own: walk it to find its end.
        aux->lt_sectors_at = static_cast<uint32_t>(cursor.position);
        MDB_light_sctr_state_type state{};
        MDB_light_sector_type sector{};
        int status = MDB_get_1st_light_sctr(area, aux, &state, &sector);
        while (status == 0) status = MDB_get_nxt_light_sctr(area, &state, &sector);
        // Status 3 is the normal end of the list; any other nonzero status is a real error. The
        // cursor then resumes from the position the walk reached.
        if (status != 3) return status;
        cursor.position = static_cast<int>(state.position);
    }
    if (f16 & 0x100) {
        uint8_t q = 0;
        if (int status = cursor.Byte(&q); status != 0) return status;
        aux->lt_phase_count = q & 0x7F;
        if (q & 0x80) {
            // Stored before the walk starts, because the walker is given aux and no position of
            // its own.
            aux->lt_phases_at = static_cast<uint32_t>(cursor.position);
            MDB_light_flash_state_type state{};
            uint16_t first = 0, second = 0;
            int status = MDB_get_1st_light_flash(area, aux, &state, &first, &second);
            // Remembers whether there was a first entry. If the list ended at once, the cursor
            // stays where the list begins instead of taking a position from the state.
            const bool walked = status == 0;
            while (status == 0) status = MDB_get_nxt_light_flash(area, &state, &first, &second);
            if (status != 3) return status;
            if (walked) cursor.position = static_cast<int>(state.second_position);
        }
    }
    if (f16 & 0x8000) {
        uint8_t r = 0;
        if (int status = cursor.Byte(&r); status != 0) return status;
        if (r & 1) {
            aux->lt_colours_at = static_cast<uint32_t>(cursor.position);
            // A position of 0 means no sector list was found above. Only then does one colour byte
            // follow, and its four bits replace the 3-bit colour read with the range.
            if (aux->lt_sectors_at == 0) {
                uint8_t b = 0;
                if (int status = cursor.Byte(&b); status != 0) return status;
                aux->lt_colour = b & 0x0F;
            }
        }
    }
    return 0;
}

// The offsets are two signed 16-bit numbers, scaled with the current level's coordinate bits. A
// short field and a failed read are treated alike: kind becomes unsupported and the status is 1,
// whatever the file layer returned.
int mdb_get_text_offset_data(MDB_work_area_type* area, int offset, unsigned length,
                             MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    uint32_t dx = 0, dy = 0;
    FieldCursor cursor{area, offset};
    if (length < 4 || cursor.Number(2, &dx) != 0 || cursor.Number(2, &dy) != 0) {
        aux->kind = kMdbAuxUnsupported;
        return 1;
    }
    // The cast to int16_t restores the sign: 0xFFFE has to become -2 before it is scaled.
    aux->text_dx = ToMapUnits(area, static_cast<int16_t>(dx));
    aux->text_dy = ToMapUnits(area, static_cast<int16_t>(dy));
    return 0;
}

// Needs at least five bytes and, unlike most decoders here, returns 1 for a shorter field as well
// as marking it unsupported.
int mdb_get_m4_photo_ref_data(MDB_work_area_type* area, int offset, unsigned char header,
                              unsigned length, MDB_aux_info_type* aux) {
    if (area == nullptr || aux == nullptr) return 1;
    MDB_aux_clear(aux);
    if (length <= 4) {
        aux->kind = kMdbAuxUnsupported;
        return 1;
    }
    uint8_t bytes[5] = {};
    FieldCursor cursor{area, offset};
    if (cursor.Bytes(bytes, 5) != 0) return 1;
    aux->photo_flag = (header >> 1) & 1;
    // The first byte counts only when header bit 1 is set, and it lands in the top byte of
    // photo_high. It is read either way, so the identifier is always in the four bytes after it.
    if (aux->photo_flag) aux->photo_high = uint32_t{bytes[0]} << 24;
    aux->photo_id = UTL_get_le32(bytes + 1);
    return 0;
}

int mdb_get_tide_simp_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char, unsigned length, int, MDB_aux_info_type* aux) {
    // Checked here because the address of a member of aux is formed before ReadPrediction runs;
    // area is checked there. The same split holds for the three decoders below.
    if (aux == nullptr) return 1;
    return ReadPrediction(area, offset, length, &aux->simple_tide_trailing_ref,
                          [&](uint32_t& unread, unsigned width) {
                              return MDB_get_simp_tide_pred_info(
                                  area->feature_file, offset, type, subtype,
                                  &aux->simple_tide_reference, &unread, width);
                          });
}

int mdb_get_tide_strm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char, unsigned length, int, MDB_aux_info_type* aux) {
    if (aux == nullptr) return 1;
    return ReadPrediction(area, offset, length, &aux->tidal_stream_trailing_ref,
                          [&](uint32_t& unread, unsigned width) {
                              return MDB_get_tidal_stream_pred_info(
                                  area, area->feature_file, offset, type, subtype,
                                  &aux->tidal_stream, &unread, width);
                          });
}

int mdb_get_tide_harm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char, unsigned length, int, MDB_aux_info_type* aux) {
    if (aux == nullptr) return 1;
    return ReadPrediction(area, offset, length, &aux->harmonic_tide_trailing_ref,
                          [&](uint32_t& unread, unsigned width) {
                              return MDB_get_tide_pred_info(area->feature_file, offset, type,
                                                            subtype, &aux->harmonic_tide, &unread,
                                                            width);
                          });
}

// The only one of the four prediction decoders that passes the header byte on to its reader.
int mdb_get_curr_harm_data(MDB_work_area_type* area, int offset, uint16_t type, uint16_t subtype,
                           unsigned char header, unsigned length, int, MDB_aux_info_type* aux) {
    if (aux == nullptr) return 1;
    return ReadPrediction(area, offset, length, &aux->harmonic_current_trailing_ref,
                          [&](uint32_t& unread, unsigned width) {
                              return MDB_get_current_pred_info(
                                  area->feature_file, offset, type, subtype, header,
                                  &aux->harmonic_current, &unread, width);
                          });
}
