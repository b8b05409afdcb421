#pragma once
// The procedural layer's box in semicircles: the north-east corner, then
// the south-west corner, each latitude first.

#include <cstdint>

struct bbox_type {
    int32_t north;
    int32_t east;
    int32_t south;
    int32_t west;
};
