// The web-map forms of OrvGeoUtility: an OrvGeoPoint that carries a zoom-31
// column in x and row in y.
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/foundation/geo/orv_web_mercator.h"
#include "engine/platform/mth/mth_saturate.h"

namespace Orvane {

bool OrvGeoUtility::WebMercator2Geographic(const OrvGeoPoint& p, double& lat, double& lon) {
    return Velmarsh::GeoUtility::WebMercator::WebMercator2Geographic(
        mth_saturate_i32(p.y), mth_saturate_i32(p.x), lat, lon);
}

bool OrvGeoUtility::Geographic2WebMercator(double lat, double lon, OrvGeoPoint& p) {
    int row = 0;
    int column = 0;
    Velmarsh::GeoUtility::WebMercator::Geographic2WebMercator(lat, lon, row, column);
    p.x = column;
    p.y = row;
    return true;
}

}  // namespace Orvane
