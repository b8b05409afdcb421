#pragma once
// Point-in-polygon test of the map-database reader, in semicircles.

#include <cstddef>
#include <cstdint>

#include "engine/mapdb/mdb/mdb_semicircles.h"

// 1 when `point` lies inside the polygon of `count` points by the even-odd
// crossing rule, 0 otherwise; always 0 for fewer than three points or no
// points. The ring may be given closed or open. box_west and box_east are the
// area's bounding-box longitude words: when west > east the area crosses the
// 180th meridian, and every longitude below west (polygon and point alike) is
// taken one full turn further east before the test. An east of INT32_MIN is
// read as INT32_MAX.
int MDB_pnt_in_polygon(const scposn_type_* points, std::size_t count, int32_t box_west,
                       int32_t box_east, scposn_type_ point);
