#include "engine/platform/mth/geo_posn_chk.h"

#include "engine/platform/mth/mth_angle.h"

namespace {

constexpr double kPiD = 3.1415926535898;
constexpr double kHalfPiD = 1.5707963267949;

}  // namespace

void GEO_posn_chk(posn_type* position) {
    if (position->lat > kHalfPiD) {
        position->lat = kPiD - position->lat;
        position->lon += kPiD;
    } else if (position->lat < -kHalfPiD) {
        position->lat = -kPiD - position->lat;
        position->lon += kPiD;
    }
    position->lon = MTH_mod_d(&position->lon);
}
