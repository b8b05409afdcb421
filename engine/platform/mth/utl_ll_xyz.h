#pragma once
// Positions in radians as unit vectors of the sphere and back. The vector's
// x points to latitude 0 / longitude 0, y to longitude 90 degrees east, z to
// the north pole.

#include "engine/platform/cnv/utl_posn_types.h"

// x = cos(lat) cos(lon), y = cos(lat) sin(lon), z = sin(lat).
void UTL_ll_xyz(const sposn_type* position, float xyz[3]);
void UTL_ll_xyz_d(const posn_type* position, double xyz[3]);

// The position of a vector (it need not be of unit length).
void UTL_xyz_ll(const float xyz[3], sposn_type* position);
void UTL_xyz_ll_d(const double xyz[3], posn_type* position);

// Unit normal of the plane through a, b and the origin. When a and b are
// (nearly) parallel the normal is taken perpendicular to a in the equatorial
// plane, and {0, 1, 0} when a is (nearly) a pole.
void UTL_cmpt_nrml(const float a[3], const float b[3], float out[3]);
void UTL_cmpt_nrml_d(const double a[3], const double b[3], double out[3]);
