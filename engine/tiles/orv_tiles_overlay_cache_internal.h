#pragma once
// The area query of the overlay catalogue, for the tests that check that the
// R*Tree index serves it.

#include <string>

namespace Orvane::OverlayCacheInternal {

// The overlap query on `table` and its extent table, with the zoom test when
// `withZoom`: ?1 zoom, ?2..?5 x-min, y-min, x-max, y-max, ?6 ?7 the centre.
// It answers the id, name and edition date, then `moreColumns` (",col,...").
// With `nearestFirst` the rows come nearest centre first (ties in the order
// the index visits them); without, in the order the index visits them, with
// the extent's four edges (minLon, maxLon, minLat, maxLat) as the last
// columns, from which the caller works out the key the ordering uses (the
// squared distance of the centres), and without ?6 ?7.
std::string OverlapQuery(const char* table, const char* extent, bool withZoom,
                         const char* moreColumns = "", bool nearestFirst = true);

}  // namespace Orvane::OverlayCacheInternal
