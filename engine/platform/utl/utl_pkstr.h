#pragma once
// Packed strings: byte strings stored in a bit stream that starts at bit
// `shift` (0 to 7) of the first byte, bits counted from the least
// significant; character i spans bits shift + 8i to shift + 8i + 7.

#include <cstddef>
#include <cstdint>

// Writes length bytes of source as a packed string at bit shift of
// destination. With shift 0 a plain copy of length bytes; otherwise length + 1
// bytes are touched, keeping the bits below shift in the first and the bits
// above the last character in the last.
void UTL_pack_str(const char* source, size_t length, uint8_t* destination, uint8_t shift);

// Extracts up to length characters, stopping at a NUL character, and
// terminates the result; destination holds length + 1 bytes. With shift 0 the
// source is a plain text of at most length bytes.
void UTL_unpack_str(const uint8_t* source, uint8_t shift, size_t length, char* destination);

// Compares up to length characters of two packed strings after upper-casing
// their ASCII letters, as signed bytes: -1 when a ends first or its character
// is smaller, 1 when b does, 0 when equal over length characters or when both
// end together.
int UTL_pkstr_cmp(const uint8_t* a, uint8_t a_shift, const uint8_t* b, uint8_t b_shift,
                  uint8_t length);
