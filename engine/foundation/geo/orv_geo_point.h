#pragma once
// A position in the engine's own Mercator metres: a sphere of radius
// 6378388 m with the latitude first corrected by atan(tan(lat) / 1.0067642927).
// x = 0 is the zero meridian, x = +-20038300 the 180th; y = 0 the equator.
// Latitudes are limited to +-83 degrees (|y| < 17779936). A plain value:
// copyable, no ownership, no locking.

#include <vector>

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// The degree sign as the single Latin-1 byte 0xB0 (not UTF-8); the
// latitude/longitude texts convert it on the way out and in.
extern const UNI::String kDegreeSymbol;

class OrvGeoPoint {
public:
    static const double sMMLATMAX;   // largest valid |y|: the northing of 83 degrees
    static const double sSCMM;       // half the world's width in x (180 degrees)
    static const double sCMM;        // the world's width in x, the step by which x wraps
    static const double sDEGLATMAX;  // largest latitude accepted, degrees
    static const double sDEGLONMAX;  // largest longitude, degrees

    OrvGeoPoint() = default;
    OrvGeoPoint(double x, double y) : x(x), y(y) {}

    bool SetCoords(double x, double y);
    bool SetCoords(float x, float y);

    // Forward projection; false (point unchanged) when |lat| > 83.
    bool FromLatLon(double lat, double lon);
    // Inverse projection, x wrapped once into +-180 degrees; false (outputs
    // untouched) when |y| >= 17779936.
    bool ToLatLon(double& lat, double& lon) const;

    // Display texts such as "45° 30.500' N" (UTF-8).
    bool ToLatLonStrings(UNI::String& lat, UNI::String& lon) const;
    bool FromLatLonStrings(const UNI::String& lat, const UNI::String& lon);

    // The point as a one-point encoded polyline, and back from the first
    // point of one. Invalid input leaves the text, or the point, unchanged.
    void ToPolylineEncoder(UNI::String& text) const;
    void FromPolylineEncoder(const UNI::String& text);

    // Rhumb-line distance in the unit; -1 when a point cannot be projected,
    // 0 when the navigation maths refuses it.
    bool DistanceTo(const OrvGeoPoint& other, float& distance, DistanceUnit unit) const;
    // Rhumb-line course in degrees 0..359.999; false for coincident points.
    bool BearingTo(const OrvGeoPoint& other, float& bearing) const;
    // The point reached along a rhumb line (distance in metres).
    bool Target(float distanceMeters, float bearingDegrees, OrvGeoPoint& result) const;
    bool Middle(const OrvGeoPoint& other, OrvGeoPoint& result) const;
    // Distance-correction factor at this point's latitude.
    bool DistanceMultiFactor(float& factor) const;

    static bool AreValidCoords(double x, double y, bool checkX);
    // With the navigation maths' nautical mile of 1852.2700032 m.
    static float ConvertNMToTrueMeters(float nm);

    // Crossing-number test; the polygon may be given closed or open.
    bool IsInsidePolygon(const std::vector<OrvGeoPoint>& polygon) const;
    // Foot of the perpendicular from this point onto segment a-b; false when
    // it falls outside the segment.
    bool ToProjectionOnLineSegment(const OrvGeoPoint& a, const OrvGeoPoint& b,
                                   OrvGeoPoint& foot) const;

    bool operator==(const OrvGeoPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const OrvGeoPoint& o) const { return !(*this == o); }
    // Ordered by y, then x.
    bool operator<(const OrvGeoPoint& o) const { return y < o.y || (y == o.y && x < o.x); }
    bool operator>(const OrvGeoPoint& o) const { return o < *this; }
    bool operator<=(const OrvGeoPoint& o) const { return !(*this > o); }
    bool operator>=(const OrvGeoPoint& o) const { return !(*this < o); }

    double x = 0.0;
    double y = 0.0;
};

}  // namespace Orvane
