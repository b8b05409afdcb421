#include "engine/platform/utl/utl_bit_field.h"

#include <cstring>

namespace {

constexpr uint32_t kValueBits = 64;

// Reads `count` (1-8) bits of `source` starting at bit `position`. Touches
// the second byte only when the bits straddle into it, so a stream of width
// w is never read beyond its byte (w - 1) / 8.
unsigned read_source_bits(const uint8_t* source, uint64_t position, uint32_t count) {
    const uint64_t byte = position / 8;
    const uint32_t shift = static_cast<uint32_t>(position % 8);
    unsigned bits = static_cast<unsigned>(source[byte]) >> shift;
    if (shift + count > 8) {
        bits |= static_cast<unsigned>(source[byte + 1]) << (8 - shift);
    }
    return bits & ((1u << count) - 1u);
}

// Copies `width` bits from bit `source_offset` of `source` to bit
// `target_offset` of `target`, one target byte part at a time: a leading
// part up to the first byte boundary, whole bytes, then a trailing part.
void copy_bits(uint8_t* target, uint64_t target_offset, const uint8_t* source,
               uint64_t source_offset, uint64_t width) {
    uint64_t done = 0;
    while (done < width) {
        const uint64_t target_bit = target_offset + done;
        const uint32_t shift = static_cast<uint32_t>(target_bit % 8);
        const uint64_t left = width - done;
        const uint32_t count = static_cast<uint32_t>(left < 8u - shift ? left : 8u - shift);
        const unsigned mask = ((1u << count) - 1u) << shift;
        const unsigned bits = read_source_bits(source, source_offset + done, count) << shift;
        uint8_t& cell = target[target_bit / 8];
        cell = static_cast<uint8_t>((cell & ~mask) | (bits & mask));
        done += count;
    }
}

void value_to_bytes(uint64_t value, uint8_t (&bytes)[8]) {
    for (uint32_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t bytes_to_value(const uint8_t (&bytes)[8]) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < 8; ++i) {
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

}  // namespace

void UTL_pack_bits(uint64_t value, void* buffer, uint32_t offset, uint32_t width) {
    // A field wider than the value would read past its 8 bytes.
    if (width > kValueBits) {
        width = kValueBits;
    }
    uint8_t bytes[8];
    value_to_bytes(value, bytes);
    copy_bits(static_cast<uint8_t*>(buffer), offset, bytes, 0, width);
}

void UTL_pack_bits_ptr(const void* source, void* buffer, uint32_t offset, uint32_t width) {
    copy_bits(static_cast<uint8_t*>(buffer), offset, static_cast<const uint8_t*>(source), 0, width);
}

void UTL_unpack_bits_ptr(const void* buffer, void* destination, uint32_t offset, uint32_t width,
                         uint32_t destination_size) {
    std::memset(destination, 0, destination_size);
    // Never write past the destination, whatever width is asked for.
    const uint64_t room = static_cast<uint64_t>(destination_size) * 8;
    const uint64_t bits = width < room ? width : room;
    copy_bits(static_cast<uint8_t*>(destination), 0, static_cast<const uint8_t*>(buffer), offset,
              bits);
}

uint64_t UTL_unpack_unsigned_bits(const void* buffer, uint32_t offset, uint32_t width) {
    uint8_t bytes[8] = {};
    UTL_unpack_bits_ptr(buffer, bytes, offset, width, sizeof bytes);
    return bytes_to_value(bytes);
}

int64_t UTL_unpack_signed_bits(const void* buffer, uint32_t offset, uint32_t width) {
    if (width == 0) {
        return 0;  // no sign bit to extend from
    }
    uint8_t bytes[8] = {};
    UTL_unpack_bits_ptr(buffer, bytes, offset, width, sizeof bytes);
    const uint32_t sign_bit = (width > kValueBits ? kValueBits : width) - 1;
    UTL_sign_extnd_ex(bytes, sizeof bytes, sign_bit);
    return static_cast<int64_t>(bytes_to_value(bytes));
}

void UTL_sign_extnd_ex(void* buffer, uint8_t length, uint32_t bit_index) {
    const uint32_t byte = bit_index / 8;
    if (byte >= length) {
        return;  // the bit lies outside the number
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    const uint32_t shift = bit_index % 8;
    const bool negative = ((bytes[byte] >> shift) & 1u) != 0;
    const unsigned above = 0xFFu << shift;  // the bit and every higher bit of its byte
    if (negative) {
        bytes[byte] = static_cast<uint8_t>(bytes[byte] | above);
    } else {
        bytes[byte] = static_cast<uint8_t>(bytes[byte] & ~above);
    }
    std::memset(bytes + byte + 1, negative ? 0xFF : 0x00, length - byte - 1u);
}

void UTL_clear_bits(void* buffer, uint32_t offset, uint32_t width) {
    static const uint8_t kZeros[8] = {};
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    // Clear in runs of at most 64 bits from a zero source.
    uint64_t done = 0;
    while (done < width) {
        const uint64_t left = width - done;
        const uint64_t run = left < kValueBits ? left : kValueBits;
        copy_bits(bytes, static_cast<uint64_t>(offset) + done, kZeros, 0, run);
        done += run;
    }
}
