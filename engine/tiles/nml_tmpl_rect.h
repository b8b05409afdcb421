#pragma once
// A plain rectangle of four coordinates behind two header words. With the
// orientation word 0, y grows downwards, so bottom is greater than top.

#include <cstdint>

namespace nml {

template <class T>
struct TmplRect {
    int32_t orientation = 0;  // 0: y grows downwards
    int32_t reserved = 0;     // 0 in every rectangle the engine makes
    T left{};
    T top{};
    T right{};
    T bottom{};

    friend bool operator==(const TmplRect&, const TmplRect&) = default;
};

}  // namespace nml
