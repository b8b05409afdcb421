#pragma once
// Navigation geometry for the marine devices and the routing code: range and
// bearing (flat earth or great circle), forward positions, projections onto
// a leg, a squared semicircle distance, a great circle's latitude at a
// meridian and 2-D vector products.
//
// Units: semicircle positions (2^31 to 180 degrees), or radians (sposn_type,
// latitude first); distances in metres on a sphere of radius 6378137 m;
// bearings in radians clockwise from north in (-pi, pi]; a direction is a
// pair (east, north). A forward position that cannot be computed (a distance
// or bearing that is not a number) is the unset position, latitude -2^31.
// Functions that take pointers do nothing when a required one is missing.

#include <cstdint>

#include "engine/platform/cnv/utl_posn_types.h"

// Projection of a point onto a leg.
struct ORV_projection_type {
    // 0 the foot lies before the leg start, 1 on the leg, 2 beyond its end,
    // 3 no projection.
    uint8_t status;
    sposn_type foot;
    float distance;  // metres from the leg, signed: positive left of the leg's direction
};

constexpr int32_t kORVUnsetSemicircles = INT32_MIN;
// Forward positions up to this distance use the flat earth in ORV_lat_lon_auto.
constexpr float kORVFlatEarthLimitM = 111120.0f;

// Flat-earth range (in double precision) and bearing; returns the bearing.
float ORV_fe_rng_brg_d(const scposn_type_* a, const scposn_type_* b, float* range, float* bearing);
// Great-circle range (required) and the initial and final bearings, each
// only when asked for.
void ORV_gc_rng_brg(const scposn_type_* a, const scposn_type_* b, float* range,
                    float* initialBearing, float* finalBearing);
void orv_gc_rng_brg(const sposn_type* a, const sposn_type* b, float* range, float* startDirection,
                    float* endDirection);
// Precise range, and the bearing unless the caller preset it to 3.4028235e38.
void ORV_geodesic(const scposn_type_* a, const scposn_type_* b, float* range, float* bearing);

// The position reached from start along bearing: on the great circle
// corrected once for the earth's flattening; on the flat earth; or flat up
// to 111120 m and great circle beyond.
void ORV_lat_lon(const scposn_type_* start, scposn_type_* end, float distance, float bearing);
void ORV_lat_lon_fe(const scposn_type_* start, scposn_type_* end, float distance, float bearing);
void ORV_lat_lon_auto(const scposn_type_* start, scposn_type_* end, float distance, float bearing);

// Projection onto the great-circle leg start-end; returns the foot point.
sposn_type ORV_project(const sposn_type* start, const sposn_type* end, const sposn_type* point,
                       ORV_projection_type* projection);
// Projection onto the plane leg start-end of (latitude, longitude) pairs in
// radians, longitudes scaled by longitudeScale; the foot is not clamped.
void ORV_project_2d(const float* start, const float* end, const float* point, double longitudeScale,
                    ORV_projection_type* projection);

void orv_fe_rng_brg(const sposn_type* a, const sposn_type* b, float* range, float* direction);
// Squared distance in semicircles squared; cosine and sine in Q31, the sine
// optional (it corrects the cosine over the latitude difference).
uint64_t ORV_cmpt_dst_sq(const scposn_type_* a, const scposn_type_* b, int32_t cosineQ31,
                         const int32_t* sineQ31);
// Writes into position's latitude where the great circle of normal crosses
// the position's meridian.
void ORV_cmpt_gc_ilat(const double* normal, scposn_type_* position);

float orv_crs(const float* u, const float* v);  // u.y * v.x - u.x * v.y
float orv_dot(const float* u, const float* v);
void orv_displacement(const sposn_type* a, const sposn_type* b, float* eastNorth);
void orv_nrth_east(const float* xyz, float* north, float* east);
