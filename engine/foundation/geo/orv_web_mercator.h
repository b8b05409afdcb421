#pragma once
// The public web-map tile numbering: zoom z divides the world into
// 2^z x 2^z tiles, x counted from longitude -180 eastwards and y from the
// north edge southwards. Tile numbers that would fall outside int32 (a
// longitude of exactly 180 at zoom 31, latitudes at the poles) saturate at
// the int32 ends rather than overflowing.

namespace Velmarsh::GeoUtility {

class WebMercator {
public:
    WebMercator() = delete;

    static int lon2tilex(double lon, int zoom);
    static int lat2tiley(double lat, int zoom);
    static double tilex2long(int x, int zoom);
    static double tiley2lat(int y, int zoom);

    // Row and column at zoom 31.
    static bool WebMercator2Geographic(int row, int column, double& lat, double& lon);
    static bool Geographic2WebMercator(double lat, double lon, int& row, int& column);
};

}  // namespace Velmarsh::GeoUtility
