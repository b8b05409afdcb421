#pragma once
// Positions of the programming interface: whole Mercator metres of the
// engine's plane (a sphere of radius 6,378,388 m), with x wrapping round the
// 180th meridian (period 40,076,600). The plane tests are pure integer
// arithmetic for the per-tile and per-label paths; the conversions, distances,
// bearings, target and middle points go through the engine's geographic point.
// Nothing here throws, logs or keeps state (getRelativeDistanceBetweenPoints
// reads the facade's "lengthUnit" parameter under the facade lock).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "host/archive/host_archiver.h"
#include "host/device/host_time_zone.h"

inline constexpr std::int32_t kOrviHalfWorldWidthM = 20038300;
inline constexpr std::int32_t kOrviWorldWidthM = 40076600;
inline constexpr std::int32_t kOrviLatitudeLimitM = 17779936;
// The y band the square and rectangle tests clamp to (about 79.9 N to 66.6 S).
inline constexpr std::int32_t kOrviSquareBandTopM = 15433199;
inline constexpr std::int32_t kOrviSquareBandBottomM = -10000000;
// The answer of a middle point the engine cannot make.
inline constexpr std::int32_t kOrviFailedMiddleM = -40076600;

struct OrviMercatorPoint {
    std::int32_t x = 0;  // metres east of the prime meridian
    std::int32_t y = 0;  // metres north of the equator
    bool operator==(const OrviMercatorPoint&) const = default;
};

// Covers center -/+ side/2 (integer division) on both axes.
struct OrviMercatorSquare {
    OrviMercatorPoint center;
    std::int32_t side = 0;
    bool operator==(const OrviMercatorSquare&) const = default;
};

// A rectangle across the 180th meridian has lowerLeft.x east of upperRight.x.
struct OrviMercatorRect {
    OrviMercatorPoint lowerLeft;
    OrviMercatorPoint upperRight;
    bool operator==(const OrviMercatorRect&) const = default;
};

// Conversions; a position the engine refuses (latitude beyond 83 degrees,
// a text that is no polyline) is (0, 0).
OrviMercatorPoint OrviMercatorPointFromCLLocation(double latitude, double longitude);
OrviMercatorPoint OrviMercatorPointFromSemicircle(std::int32_t latitude, std::int32_t longitude);
// Decimal-degree texts; a text that is no number counts as 0.
OrviMercatorPoint OrviMercatorPointFromStringLatLong(const std::string& latitude,
                                                     const std::string& longitude);
// Latitude then longitude in degrees; both 0 when the engine cannot convert
// the point (|y| at or beyond the latitude limit).
std::array<double, 2> LatLongFromOrviMercatorPoint(OrviMercatorPoint point);
// Degree-and-minute texts (45° 30.123' N); the trimmed form has no blanks.
// Both empty when the point cannot be converted.
std::array<std::string, 2> stringLLFromOrviMercatorPoint(OrviMercatorPoint point);
std::array<std::string, 2> stringLLFromOrviMercatorPointTrimmed(OrviMercatorPoint point, bool trim);
std::array<std::string, 2> latLongStringsFromOrviMercatorPoint(OrviMercatorPoint point);
OrviMercatorPoint OrviMercatorPointFromPolylineString(const std::string& text);
// Empty when the point cannot be converted.
std::string PolylineStringFromOrviMercatorPoint(OrviMercatorPoint point);

// Measures. Distances in nautical miles are rhumb-line distances; -1 on failure.
float OrviNMPointsDistance(OrviMercatorPoint a, OrviMercatorPoint b);
float OrviNMPointsDistance3D(OrviMercatorPoint a, OrviMercatorPoint b, double heightA,
                             double heightB);
// In the "lengthUnit" parameter's unit (3 statute miles, 1 kilometres, else
// nautical miles); a failed distance is scaled like any other.
float getRelativeDistanceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b);
// Plane distance in Mercator metres, the short way round the world.
float OrviMercatorPointDistance(OrviMercatorPoint a, OrviMercatorPoint b);
// Whole degrees 0..359 clockwise from north; -1 for the same point.
std::int32_t OrviMercatorPointsBearing(OrviMercatorPoint from, OrviMercatorPoint to);
// The start itself when the engine cannot go there.
OrviMercatorPoint Target(OrviMercatorPoint start, float distanceM, float bearingDeg);
// (kOrviFailedMiddleM, kOrviFailedMiddleM) when the engine has no answer.
OrviMercatorPoint OrviMercatorPointMiddlePoint(OrviMercatorPoint a, OrviMercatorPoint b);
float getAngleWithXAxisFromBearing(float bearingDeg);
// True when going east from a to b takes at most limitM (one-directional).
bool CheckXMMDifferenceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b, std::int32_t limitM);
// True when the y difference, both clamped into the square band, is at most limitM.
bool CheckYMMDifferenceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b, std::int32_t limitM);
std::int32_t OrviMercatorNormalizeX(std::int32_t x);
OrviMercatorPoint OrviMercatorPointNormalize(OrviMercatorPoint point);

// Plane tests.
bool OrviMercatorSquareIntersectSquare(const OrviMercatorSquare& s1, const OrviMercatorSquare& s2);
bool OrviMercatorSquareContainsSquare(const OrviMercatorSquare& outer,
                                      const OrviMercatorSquare& inner);
std::int32_t OrviMercatorRectGetWidth(const OrviMercatorRect& rect);
OrviMercatorPoint OrviMercatorRectGetCenter(const OrviMercatorRect& rect);
OrviMercatorRect OrviMercatorRectJoinRects(const OrviMercatorRect& a, const OrviMercatorRect& b);
// Where the straight line through `point` with the compass bearing crosses
// the border; true when it crosses twice (crossings[0] and [1]).
bool OrviLineIntersectingRect(const OrviMercatorRect& rect, OrviMercatorPoint point,
                              OrviMercatorPoint crossings[2], float bearingDeg);
bool OrviLineIntersectingSquare(const OrviMercatorSquare& square, OrviMercatorPoint point,
                                OrviMercatorPoint crossings[2], float bearingDeg);
// Quick pre-test on x alone: can a line heading that way reach the square?
bool checkDistanceBetweenLineAndSquare(const OrviMercatorSquare& square, OrviMercatorPoint start,
                                       float bearingDeg);

// A random version-4 UUID in its 36-character text form.
class OrviGUID {
public:
    static std::string generateGUID();
};

// A position as an object for collections and archives. The archive keys
// "x" and "y" are in the app's saved archives and must stay.
class NMercatorPoint : public host::Archivable {
public:
    static constexpr const char* kClassName = "NMercatorPoint";

    NMercatorPoint() = default;
    NMercatorPoint(std::int32_t x, std::int32_t y) : x(x), y(y) {}
    static std::shared_ptr<NMercatorPoint> mercatorPointWithOrviMercatorPoint(OrviMercatorPoint p);
    static std::shared_ptr<NMercatorPoint> mercatorPointWithXY(std::int32_t x, std::int32_t y);

    void setPoint(OrviMercatorPoint p) {
        x = p.x;
        y = p.y;
    }
    OrviMercatorPoint getPoint() const { return {x, y}; }
    std::shared_ptr<NMercatorPoint> copy() const { return std::make_shared<NMercatorPoint>(*this); }
    // True for another NMercatorPoint (or subclass) with the same x and y.
    bool isEqual(const host::Archivable* other) const;

    std::string ArchiveClassName() const override { return kClassName; }
    void EncodeWithArchiver(host::ArchiveEncoder& encoder) const override;
    // Registers the decoder with the shared class registry (idempotent).
    static void RegisterArchiveClass();
    // Nothing unless both keys hold 32-bit integers.
    static std::shared_ptr<NMercatorPoint> initWithCoder(host::ArchiveDecoder& decoder);

    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A view point as an object (the container view's track points).
struct NCGPoint {
    double viewPointX = 0;
    double viewPointY = 0;
};

// One GPS fix as the app and the NMEA module hand it over. Latitude and
// longitude in degrees; the other fields as their producers set them (-1
// unknown).
struct OrviGPSLocation {
    double lat = 0;
    double lon = 0;
    host::Date timeStamp{};
    float direction = -1;
    float speed = -1;
    float hAccuracy = -1;
    float vAccuracy = -1;
};
