#pragma once
// Angle helpers beside the conversion table.

#include <cstdint>

// Brings *in into [0, 360) degrees (units UTL_DEG_UNITS) or [0, 2 pi) radians
// (UTL_RAD_UNITS); results within a hair of either end become 0. False
// without writing for a missing pointer, UTL_INVALID_FLOAT, a value that is
// not finite, or other units with a non-zero input (0 is 0 in any units).
bool UTL_normalize_angle(const float* in, float* out, uint32_t units);

// Degrees and radians in double precision, scaled by the factor of the entry
// at index: direction 1 turns radians into degrees within (-180, 180] and
// divides by the factor; direction 0 takes degrees (negative ones plus 360)
// to radians times the factor. False, nothing written, for an index outside
// the table.
bool utl_cnvt_deg_angle(double* destination, const double* source, uint32_t index, int direction);
