#pragma once
// Rectangles of engine Mercator metres in the form of nml::TmplRect (y grows
// downwards, so the north edge is the top at -17779936), and their moves by
// whole world widths (40076600 m) for views that run past the 180th meridian.

#include "engine/tiles/nml_tmpl_rect.h"

namespace uv {

class OrvGeoRectConversion {
public:
    // The whole world: x over +-20038300 (180 degrees), y over +-17779936
    // (83 degrees). Constant-initialised, so it is ready before any other
    // static object can use it.
    static constexpr nml::TmplRect<double> kOrvaneWorldRect{0,           0,          -20038300.0,
                                                            -17779936.0, 20038300.0, 17779936.0};
    // One world width east of the zero meridian: x over 0..40076600.
    static constexpr nml::TmplRect<double> kOrvaneCentralMapsRect{
        0, 0, 0.0, -17779936.0, 40076600.0, 17779936.0};
    // Where a view's rectangle may lie unmoved: x over -20038300..60114900,
    // the world and one more width to its east.
    static constexpr nml::TmplRect<double> kOrvaneMapsRect{0,           0,          -20038300.0,
                                                           -17779936.0, 60114900.0, 17779936.0};

    // Answers 0 and leaves rect when it overlaps the world in both axes;
    // otherwise moves it by k world widths so that its centre lies in
    // (-20038300, 20038300] and answers k.
    static int ExtendedRectToGeoMapRect(nml::TmplRect<double>* rect);
    // A rect wholly within kOrvaneMapsRect stays and answers the k that would
    // bring its centre into the world; any other is moved by k world widths
    // so that its centre lies in (0, 40076600], and answers that k.
    static int ExtendedRectToOrvaneMapRect(nml::TmplRect<double>* rect);
};

}  // namespace uv
