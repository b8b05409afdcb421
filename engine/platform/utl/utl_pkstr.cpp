#include "engine/platform/utl/utl_pkstr.h"

#include <cstring>

#include "engine/platform/utl/utl_str.h"

void UTL_pack_str(const char* source, size_t length, uint8_t* destination, uint8_t shift) {
    shift &= 7;
    if (shift == 0) {
        std::memcpy(destination, source, length);
        return;
    }
    const uint8_t low_mask = static_cast<uint8_t>((1u << shift) - 1);
    // carry holds the bits that belong below the next character: the caller's
    // bits in the first byte, then the high bits of the previous character.
    uint8_t carry = destination[0] & low_mask;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(source[i]);
        destination[i] = static_cast<uint8_t>(carry | (c << shift));
        carry = static_cast<uint8_t>(c >> (8 - shift));
    }
    destination[length] = static_cast<uint8_t>((destination[length] & ~low_mask) | carry);
}

void UTL_unpack_str(const uint8_t* source, uint8_t shift, size_t length, char* destination) {
    shift &= 7;
    size_t i = 0;
    if (shift == 0) {
        for (; i < length && source[i] != 0; ++i) {
            destination[i] = static_cast<char>(source[i]);
        }
        // The bounded copy zero-fills the rest and, unlike strncpy, always
        // leaves a terminator at length.
        std::memset(destination + i, 0, length - i + 1);
        return;
    }
    for (; i < length; ++i) {
        const auto c = static_cast<uint8_t>((source[i] >> shift) | (source[i + 1] << (8 - shift)));
        if (c == 0) {
            break;
        }
        destination[i] = static_cast<char>(c);
    }
    destination[i] = '\0';
}

int UTL_pkstr_cmp(const uint8_t* a, uint8_t a_shift, const uint8_t* b, uint8_t b_shift,
                  uint8_t length) {
    // length has 8 bits, so both copies fit on the stack with their terminators.
    char left[256] = {};
    char right[256] = {};
    UTL_unpack_str(a, a_shift, length, left);
    UTL_unpack_str(b, b_shift, length, right);
    UTL_str_to_upper(left);
    UTL_str_to_upper(right);
    for (unsigned i = 0; i < length; ++i) {
        const int ca = static_cast<signed char>(left[i]);
        const int cb = static_cast<signed char>(right[i]);
        if (ca == 0 && cb == 0) {
            return 0;
        }
        if (ca == 0) {
            return -1;
        }
        if (cb == 0) {
            return 1;
        }
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    return 0;
}
