#pragma once
// Positions and boxes of the map-database reader in 32-bit semicircles
// (2^31 = 180 degrees). A box whose west is INT32_MIN and whose east is
// INT32_MAX covers every longitude; a west greater than the east crosses the
// 180th meridian.

#include "engine/platform/cnv/utl_posn_types.h"  // scposn_type_: latitude, then longitude
#include "engine/storage/geo/geo_bbox_type.h"    // bbox_type: north, east, south, west
