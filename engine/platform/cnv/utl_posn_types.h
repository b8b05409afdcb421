#pragma once
// Positions as the procedural layer passes them: semicircles (2^31 units to
// 180 degrees, latitude -2^31 marking an invalid position) or radians in
// single or double precision. Latitude always comes first.

#include <cstdint>

struct scposn_type_ {
    int32_t lat;
    int32_t lon;
};

struct sposn_type {
    float lat;
    float lon;
};

struct posn_type {
    double lat;
    double lon;
};
