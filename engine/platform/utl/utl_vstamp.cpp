/*
 * Builds, advances, compares and prints version stamps from the bit widths of a definition.
 * layout_of turns the widths into bit ranges, build fills those ranges, and read_field takes a
 * part out again. An advance reads the old sequence, then goes through random_part and build, so
 * it draws new random bits and takes the sub part from the definition, not from the old stamp.
 * Nothing in a stamp records its layout, so it must be read with the definition that built it.
 */
#include "engine/platform/utl/utl_vstamp.h"

#include <cstdio>

#include "engine/platform/utl/utl_bit_field.h"
#include "engine/platform/utl/utl_rand.h"

const UTL_vstamp_def_type vstamp_def = {32, 0, 32, 0};

namespace {

struct Field {
    uint32_t offset;
    uint32_t width;
};

struct Layout {
    Field random;
    Field sub;
    Field sequence;
    // One past the highest bit that counts in a comparison.
    uint32_t significant_bits;  // W
};

uint32_t min_u32(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Example: Q 8, S 4 and R 16 put random at bits 0 to 15, sub at 16 to 19 and sequence at 20 to 27,
// which leaves 28 significant bits. vstamp_def gives a sequence at bits 32 to 63 and 64
// significant bits.
Layout layout_of(const UTL_vstamp_def_type* definition) {
    const uint32_t q = definition->sequence_bits;
    const uint32_t s = definition->sub_bits;
    const uint32_t r_bits = definition->random_bits;
    // The cap at 63 keeps 64 - r at 1 or more, so the unsigned subtraction below cannot wrap.
    const uint32_t r = min_u32(r_bits, 63);
    Layout layout{};
    layout.random = {0, min_u32(r_bits, 64)};
    layout.sub = {r, r_bits <= 62 ? min_u32(s, 64 - r) : (s != 0 ? 1u : 0u)};
    if (r + s <= 62) {
        layout.sequence = {r + s, min_u32(q, 64 - r - s)};
        layout.significant_bits = r + s + layout.sequence.width;
    } else {
        layout.sequence = {63, q != 0 ? 1u : 0u};
        layout.significant_bits = 63 + layout.sequence.width;
    }
    return layout;
}

// Goes through the same byte packing as build, so both agree on where a bit lies.
uint64_t read_field(uint64_t stamp, Field field) {
    uint8_t bytes[8];
    UTL_pack_bits(stamp, bytes, 0, 64);
    return UTL_unpack_unsigned_bits(bytes, field.offset, field.width);
}

// Width 64 needs its own case because shifting a 64-bit value by 64 is undefined. Width 0 gives 0.
uint64_t field_max(uint32_t width) { return width >= 64 ? UINT64_MAX : (uint64_t{1} << width) - 1; }

uint64_t random_part(const UTL_vstamp_def_type* definition) {
    uint64_t value = 0;
    uint8_t bytes[8] = {};
    UTL_rand_data(bytes, sizeof bytes);  // on failure the bytes are zero: still a usable stamp
    value = UTL_unpack_unsigned_bits(bytes, 0, 64);
    return value & field_max(min_u32(definition->random_bits, 64));
}

// Packs each part into its field, cut to the field's width; 0 becomes 1.
uint64_t build(const UTL_vstamp_def_type* definition, uint64_t sequence, uint64_t random) {
    const Layout layout = layout_of(definition);
    uint8_t bytes[8] = {};
    UTL_pack_bits(random, bytes, layout.random.offset, layout.random.width);
    UTL_pack_bits(definition->sub_value, bytes, layout.sub.offset, layout.sub.width);
    UTL_pack_bits(sequence, bytes, layout.sequence.offset, layout.sequence.width);
    const uint64_t stamp = UTL_unpack_unsigned_bits(bytes, 0, 64);
    // A definition without any bits ends here with 1 each time.
    return stamp != 0 ? stamp : 1;
}

}  // namespace

uint64_t UTL_vstamp_initial(const UTL_vstamp_def_type* definition) {
    return build(definition, 1, random_part(definition));
}

uint64_t UTL_vstamp_seq(const UTL_vstamp_def_type* definition, uint64_t sequence) {
    return build(definition, sequence != 0 ? sequence : 1, random_part(definition));
}

uint64_t UTL_vstamp_increment(const UTL_vstamp_def_type* definition, uint64_t stamp) {
    if (stamp == 0) {
        return 0;
    }
    const Field sequence_field = layout_of(definition).sequence;
    const uint64_t sequence = read_field(stamp, sequence_field);
    const uint64_t largest = sequence_field.width == 0 ? 0 : field_max(sequence_field.width);
    // With 32 bits, 7 becomes 8 and 4294967295 becomes 1. Skipping 0 keeps the stamp nonzero even
    // when the random part is 0.
    const uint64_t next = sequence < largest ? sequence + 1 : 1;
    return build(definition, next, random_part(definition));
}

uint64_t UTL_vstamp_increment_sub(const UTL_vstamp_def_type* definition, uint64_t stamp) {
    if (stamp == 0 || definition->random_bits == 0) {
        return stamp;
    }
    const Layout layout = layout_of(definition);
    const uint64_t sequence = read_field(stamp, layout.sequence);
    const uint64_t old_random = read_field(stamp, layout.random);
    uint64_t random = random_part(definition);
    // The draw can repeat the old value, often so in a narrow field. Stepping to the neighbour, or
    // from the largest value to 0, guarantees a change without drawing again.
    if (random == old_random) {
        random = old_random == field_max(layout.random.width) ? 0 : old_random + 1;
    }
    return build(definition, sequence, random);
}

uint64_t UTL_vstamp_increment_newest(const UTL_vstamp_def_type* definition, uint64_t a,
                                     uint64_t b) {
    return UTL_vstamp_increment(definition, UTL_vstamp_compare(definition, a, b) > 0 ? a : b);
}

// The difference is cut to the significant width and its top bit read as the sign, so order
// survives a wrap. With vstamp_def and zero random parts, sequence 1 against 4294967295 differs by
// 2 modulo 2^32, which is positive, so 1 is newer.
int64_t UTL_vstamp_compare(const UTL_vstamp_def_type* definition, uint64_t a, uint64_t b) {
    const uint32_t width = layout_of(definition).significant_bits;
    if (width == 0) {
        return 0;  // no significant bits: every stamp is the same
    }
    uint8_t bytes[8] = {};
    UTL_pack_bits(a - b, bytes, 0, width);
    return UTL_unpack_signed_bits(bytes, 0, width);
}

int UTL_vstamp_is_valid(const UTL_vstamp_def_type* /*definition*/, uint64_t stamp) {
    return stamp != 0 ? 1 : 0;
}

char* UTL_vstamp_print(const UTL_vstamp_def_type* definition, char* buffer, uint32_t size,
                       uint64_t stamp) {
    if (buffer == nullptr || size == 0) {
        return buffer;
    }
    const Layout layout = layout_of(definition);
    std::snprintf(buffer, size, "%llu.%llu.%llu",
                  static_cast<unsigned long long>(read_field(stamp, layout.sequence)),
                  static_cast<unsigned long long>(read_field(stamp, layout.sub)),
                  static_cast<unsigned long long>(read_field(stamp, layout.random)));
    return buffer;
}

// The caller vouches for the buffer's size. The longest text for vstamp_def has 23 characters,
// while a definition with a wider layout may be cut short.
char* UTL_vstamp_p(const UTL_vstamp_def_type* definition, char* buffer, uint64_t stamp) {
    return UTL_vstamp_print(definition, buffer, UTL_VSTAMP_PRINT_SIZE, stamp);
}

int64_t udb_item_vstamp_compare(uint64_t a, uint64_t b) {
    return UTL_vstamp_compare(&vstamp_def, a, b);
}

uint64_t udb_item_vstamp_initial() { return UTL_vstamp_initial(&vstamp_def); }

uint64_t udb_item_vstamp_increment(uint64_t stamp) {
    return UTL_vstamp_increment(&vstamp_def, stamp);
}

int udb_item_vstamp_is_valid(uint64_t stamp) { return UTL_vstamp_is_valid(&vstamp_def, stamp); }

char* udb_item_vstamp_p(char* buffer, uint64_t stamp) {
    return UTL_vstamp_p(&vstamp_def, buffer, stamp);
}
