#pragma once
// The area query of the overlay catalogue, for the tests that check that the
// R*Tree index serves it.

#include <string>

namespace Orvane::OverlayCacheInternal {

// The overlap query on `table` and its extent table, with the zoom test when
// `withZoom`: ?1 zoom, ?2..?5 x-min, y-min, x-max, y-max, ?6 ?7 the centre.
// It answers the id, name and edition date, then `moreColumns` (",col,...").
// With `nearestFirst` the rows come nearest centre first (ties in the order
// the index visits them); without, in the order the index visits them.
std::string OverlapQuery(const char* table, const char* extent, bool withZoom,
                         const char* moreColumns = "", bool nearestFirst = true);

// The nearest-first key of a row as the ordered query computes it, the same
// operations in the same order, so that equal keys stay equal.
double NearestFirstKey(double centreX, double centreY, double minLon, double maxLon, double minLat,
                       double maxLat);

}  // namespace Orvane::OverlayCacheInternal
