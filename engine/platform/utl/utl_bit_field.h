#pragma once
// Bit fields of any width at any bit position of a byte buffer.
//
// Bits are numbered least-significant first: bit n of a buffer is bit n % 8
// of byte n / 8. A field of width w at offset o holds bits o .. o + w - 1,
// and its bit i is bit o + i of the buffer. 64-bit values are handled as
// their 8 bytes in little-endian order, so value bit i is field bit i.
// Offsets and widths count bits.

#include <cstdint>

// Writes the low `width` bits of `value` (width 0-64; wider fields take the
// value's 64 bits) into the field; every other bit keeps its value.
void UTL_pack_bits(uint64_t value, void* buffer, uint32_t offset, uint32_t width);

// Writes the first `width` bits of `source` (its bit 0 first) into the field.
void UTL_pack_bits_ptr(const void* source, void* buffer, uint32_t offset, uint32_t width);

// Zeroes `destination_size` bytes of `destination`, then copies the field
// there from its bit 0. Only 8 * destination_size bits are copied.
void UTL_unpack_bits_ptr(const void* buffer, void* destination, uint32_t offset, uint32_t width,
                         uint32_t destination_size);

// The field (width 0-64) as an unsigned value; bits above the width are 0.
uint64_t UTL_unpack_unsigned_bits(const void* buffer, uint32_t offset, uint32_t width);

// The field (width 1-64) sign-extended from its bit width - 1; 0 for width 0.
int64_t UTL_unpack_signed_bits(const void* buffer, uint32_t offset, uint32_t width);

// Sign-extends the little-endian number of `length` bytes in `buffer` from
// bit `bit_index`: every higher bit of that bit's byte and every following
// byte up to the length become copies of that bit. A bit beyond the length
// changes nothing.
void UTL_sign_extnd_ex(void* buffer, uint8_t length, uint32_t bit_index);

// Zeroes the field's bits; every other bit keeps its value.
void UTL_clear_bits(void* buffer, uint32_t offset, uint32_t width);
