#pragma once
// Rectangles of engine Mercator metres in the form of nml::TmplRect (y grows
// downwards, so the north edge is the top at -17779936).

#include "engine/tiles/nml_tmpl_rect.h"

namespace uv {

class OrvGeoRectConversion {
public:
    // The whole world: x over +-20038300 (180 degrees), y over +-17779936
    // (83 degrees). Constant-initialised, so it is ready before any other
    // static object can use it.
    static constexpr nml::TmplRect<double> kOrvaneWorldRect{0,           0,          -20038300.0,
                                                            -17779936.0, 20038300.0, 17779936.0};
};

}  // namespace uv
