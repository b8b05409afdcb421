#pragma once
// Sign extension of the narrow signed fields the map sub-files store.

#include <cstdint>

// The low `bits` bits of value (1 to 32) as a two's-complement number.
inline int32_t mdb_sign_extend(uint32_t value, unsigned bits) {
    const uint32_t sign = 1u << (bits - 1);
    value &= bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return static_cast<int32_t>((value ^ sign) - sign);
}
