#pragma once
// An area of engine Mercator metres (y grows downwards: top = -north) whose x
// repeats with the period's width, so an area across the 180th meridian can
// run past the period's right edge.

#include "engine/tiles/nml_tmpl_rect.h"

namespace uv {

struct CXPeriodicRect {
    nml::TmplRect<double> rect;
    nml::TmplRect<double> period{0, 0, 0.0, 0.0, 1.0, 1.0};
    double periodWidth = 1.0;  // period right - period left

    friend bool operator==(const CXPeriodicRect&, const CXPeriodicRect&) = default;
};

}  // namespace uv
