/*
 * Converts between degrees and web-map tile numbers with the spherical Mercator formulas. The
 * zoom-31 pair calls the four general methods and returns true whatever the input.
 */
#include "engine/foundation/geo/orv_web_mercator.h"

#include <cmath>

#include "engine/platform/mth/mth_saturate.h"

namespace Velmarsh::GeoUtility {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kFullZoom = 31;

}  // namespace

int WebMercator::lon2tilex(double lon, int zoom) {
    return mth_saturate_i32(std::floor((lon + 180.0) / 360.0 * std::ldexp(1.0, zoom)));
}

int WebMercator::lat2tiley(double lat, int zoom) {
    // asinh(tan(lat)) is the Mercator northing in radians, 0 at the equator, so latitude 0 at zoom
    // 1 gives 2 * 1 * 0.5 = row 1.
    return mth_saturate_i32(std::floor(
        std::ldexp(1.0, zoom) * (1.0 - std::asinh(std::tan(lat * kPi / 180.0)) / kPi) * 0.5));
}

double WebMercator::tilex2long(int x, int zoom) {
    return x / std::ldexp(1.0, zoom) * 360.0 - 180.0;
}

double WebMercator::tiley2lat(int y, int zoom) {
    const double n = kPi - 2.0 * kPi * y / std::ldexp(1.0, zoom);
    // Half the difference of the exponentials is sinh(n), which undoes the asinh.
    return std::atan((std::exp(n) - std::exp(-n)) * 0.5) * 57.29577951308232;
}

bool WebMercator::WebMercator2Geographic(int row, int column, double& lat, double& lon) {
    lat = tiley2lat(row, kFullZoom);
    lon = tilex2long(column, kFullZoom);
    return true;
}

bool WebMercator::Geographic2WebMercator(double lat, double lon, int& row, int& column) {
    row = lat2tiley(lat, kFullZoom);
    column = lon2tilex(lon, kFullZoom);
    return true;
}

}  // namespace Velmarsh::GeoUtility
