#pragma once

#include <cstring>

// Shared by the conversion routines. Values go through memcpy: records and
// fields handed in by device code need not be aligned for their type.
namespace utl_cnvt_access {

template <typename T>
T load(const void* source) {
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

template <typename T>
void store(void* destination, T value) {
    std::memcpy(destination, &value, sizeof value);
}

// Direction 0 converts into the base unit; any other value out of it.
inline bool to_base(int direction) { return direction == 0; }

}  // namespace utl_cnvt_access
