#include "engine/mapdb/mdb/mdb_pnt_in_polygon.h"

#include <limits>

namespace {

constexpr int64_t kFullTurn = int64_t{1} << 32;

struct Unwrapper {
    bool crosses;
    int32_t west;
    int64_t operator()(int32_t lon) const {
        return (crosses && lon < west) ? int64_t{lon} + kFullTurn : int64_t{lon};
    }
};

}  // namespace

int MDB_pnt_in_polygon(const scposn_type_* points, std::size_t count, int32_t box_west,
                       int32_t box_east, scposn_type_ point) {
    if (points == nullptr || count < 3) {
        return 0;
    }
    if (box_east == std::numeric_limits<int32_t>::min()) {
        box_east = std::numeric_limits<int32_t>::max();
    }
    const Unwrapper unwrap{box_west > box_east, box_west};

    const int64_t px = unwrap(point.lon);
    const int64_t py = point.lat;
    bool inside = false;
    // Ray towards increasing longitude. An edge counts when its ends lie on
    // either side of the point's latitude (one end below, the other at or
    // above) and it crosses that latitude east of the point. Unwrapped
    // longitudes span 33 bits, so the cross products need 128 bits to stay
    // exact.
    int64_t prevX = unwrap(points[count - 1].lon);
    int64_t prevY = points[count - 1].lat;
    for (std::size_t i = 0; i < count; ++i) {
        const int64_t curX = unwrap(points[i].lon);
        const int64_t curY = points[i].lat;
        if ((curY < py) != (prevY < py)) {
            // Crossing longitude x = cur.x + (py - cur.y) * (prev.x - cur.x) / (prev.y - cur.y);
            // x > px  <=>  (x - px) * dy > 0 with dy's sign folded in.
            const __int128 dy = prevY - curY;
            const __int128 lhs = static_cast<__int128>(curX - px) * dy +
                                 static_cast<__int128>(py - curY) * (prevX - curX);
            if ((dy > 0 && lhs > 0) || (dy < 0 && lhs < 0)) {
                inside = !inside;
            }
        }
        prevX = curX;
        prevY = curY;
    }
    return inside ? 1 : 0;
}
