#pragma once
// Rounding of closing distances for display: coarser steps as the distance
// grows, chosen by the distance's unit.

#include <cstdint>

struct utl_closing_dist_type {
    float distance;  // rounded, in the same units
    float step;      // the rounding step used; 0 for a unit without steps
};

// units is a conversion index (UTL_NM_UNITS, UTL_MT_UNITS ...). When decimals
// is given it receives the number of decimals worth showing (0, 1 or 2).
utl_closing_dist_type UTL_round_closing_dist(uint32_t units, int32_t* decimals, float distance);
