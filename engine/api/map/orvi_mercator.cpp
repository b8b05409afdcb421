/*
 * Converts positions between degrees, texts, polylines and whole-metre plane points, and measures
 * and compares them on that plane. Work that needs geography wraps the integer point with
 * Engine(), asks the engine's point class, and cuts a resulting position back with Truncated(); a
 * refusal becomes a fixed fallback value instead of an error. The plane tests bring x into one
 * world width with OrviMercatorNormalizeX, mostly before comparing, and widen to 64 bits where
 * sums could leave the 32-bit range. NMercatorPoint carries the same two integers through
 * archives.
 */
#include "engine/api/map/orvi_mercator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/api/map/orvi_encode_utilities.h"
#include "engine/api/map/quenmar.h"
#include "engine/foundation/geo/kld_semicircles_point.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/polyline/polyline_encoder.h"
#include "engine/platform/time/orv_uuid.h"

namespace {

// Both coordinates truncated toward zero, as every position handed back is.
OrviMercatorPoint Truncated(const Orvane::OrvGeoPoint& p) {
    return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

Orvane::OrvGeoPoint Engine(OrviMercatorPoint p) {
    return Orvane::OrvGeoPoint(static_cast<double>(p.x), static_cast<double>(p.y));
}

std::int32_t ClampToBand(std::int32_t y) {
    return std::clamp(y, kOrviSquareBandBottomM, kOrviSquareBandTopM);
}

// A text's leading decimal number, 0 when it has none (the platform's
// doubleValue).
double DoubleValue(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod also accepts "inf" and "nan" and returns infinity for a number too large for a
    // double, so the finite check turns these into 0 as well.
    return end == begin || !std::isfinite(v) ? 0.0 : v;
}

}  // namespace

std::int32_t OrviMercatorNormalizeX(std::int32_t x) {
    // The sums are taken on the unsigned 32-bit value so that every x,
    // including those near the integer limits, normalises without overflow.
    constexpr auto kHalf = static_cast<std::uint32_t>(kOrviHalfWorldWidthM);
    constexpr auto kWorld = static_cast<std::uint32_t>(kOrviWorldWidthM);
    if (x > kOrviHalfWorldWidthM) {
        // For x = 20,038,301 the sum is 40,076,601, the remainder 1 and the result -20,038,299.
        // Exactly plus or minus 20,038,300 is returned unchanged, so the 180th meridian has two
        // valid x values that do not compare equal.
        const std::uint32_t sum = static_cast<std::uint32_t>(x) + kHalf;
        return static_cast<std::int32_t>(sum % kWorld) - kOrviHalfWorldWidthM;
    }
    if (x < -kOrviHalfWorldWidthM) {
        const std::uint32_t difference = kHalf - static_cast<std::uint32_t>(x);
        return kOrviHalfWorldWidthM - static_cast<std::int32_t>(difference % kWorld);
    }
    return x;
}

OrviMercatorPoint OrviMercatorPointNormalize(OrviMercatorPoint point) {
    return {OrviMercatorNormalizeX(point.x), point.y};
}

OrviMercatorPoint OrviMercatorPointFromCLLocation(double latitude, double longitude) {
    Orvane::OrvGeoPoint p(0.0, 0.0);
    if (!p.FromLatLon(latitude, longitude)) return {};
    return Truncated(p);
}

OrviMercatorPoint OrviMercatorPointFromSemicircle(std::int32_t latitude, std::int32_t longitude) {
    return OrviMercatorPointFromCLLocation(
        vmh::KLD::SemiCirclesPoint::SemiCirclesToDegree(latitude),
        vmh::KLD::SemiCirclesPoint::SemiCirclesToDegree(longitude));
}

OrviMercatorPoint OrviMercatorPointFromStringLatLong(const std::string& latitude,
                                                     const std::string& longitude) {
    // Each text falls back on its own: "abc" with "10" gives a point on the equator at 10 degrees
    // east, not (0, 0).
    return OrviMercatorPointFromCLLocation(DoubleValue(latitude), DoubleValue(longitude));
}

std::array<double, 2> LatLongFromOrviMercatorPoint(OrviMercatorPoint point) {
    double lat = 0.0;
    double lon = 0.0;
    if (!Engine(point).ToLatLon(lat, lon)) return {0.0, 0.0};
    return {lat, lon};
}

std::array<std::string, 2> stringLLFromOrviMercatorPointTrimmed(OrviMercatorPoint point,
                                                                bool trim) {
    UNI::String lat;
    UNI::String lon;
    if (!Engine(point).ToLatLonStrings(lat, lon)) return {};
    std::array<std::string, 2> out{
        OrviEncodeUtilities::orviNSStringFromCString(lat.cString()).value_or(""),
        OrviEncodeUtilities::orviNSStringFromCString(lon.cString()).value_or("")};
    if (trim) {
        // Removes every blank, including those between degrees, minutes and hemisphere, not just
        // the ones at the ends.
        for (std::string& s : out) s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    }
    return out;
}

std::array<std::string, 2> stringLLFromOrviMercatorPoint(OrviMercatorPoint point) {
    return stringLLFromOrviMercatorPointTrimmed(point, true);
}

std::array<std::string, 2> latLongStringsFromOrviMercatorPoint(OrviMercatorPoint point) {
    return stringLLFromOrviMercatorPointTrimmed(point, false);
}

OrviMercatorPoint OrviMercatorPointFromPolylineString(const std::string& text) {
    PolylineEncoder::Points points;
    try {
        // Malformed text makes the decoder throw; catching it here keeps the promise that these
        // functions do not throw. Of a longer polyline only the first vertex is used.
        points = PolylineEncoder::decode(text);
    } catch (const std::out_of_range&) {
        return {};
    }
    if (points.empty()) return {};
    return OrviMercatorPointFromCLLocation(points.front().first, points.front().second);
}

std::string PolylineStringFromOrviMercatorPoint(OrviMercatorPoint point) {
    double lat = 0.0;
    double lon = 0.0;
    if (!Engine(point).ToLatLon(lat, lon)) return {};
    return PolylineEncoder::encode(PolylineEncoder::Points{{lat, lon}});
}

float OrviNMPointsDistance(OrviMercatorPoint a, OrviMercatorPoint b) {
    float distance = -1.0f;
    if (!Engine(a).DistanceTo(Engine(b), distance, Orvane::DistanceUnit::NauticalMiles)) {
        return -1.0f;
    }
    return distance;
}

float OrviNMPointsDistance3D(OrviMercatorPoint a, OrviMercatorPoint b, double heightA,
                             double heightB) {
    const float d = OrviNMPointsDistance(a, b);
    // The exact comparison works because the failure value is the literal -1.0f. Without this
    // check, squaring would turn the failure into a plausible distance of 1 or more.
    if (d == -1.0f) return -1.0f;
    // metres -> kilometres -> nautical miles
    const double dz = std::fabs(heightA - heightB) / 1000.0 * 0.5398780945933315;
    return static_cast<float>(std::sqrt(static_cast<double>(d) * d + dz * dz));
}

float getRelativeDistanceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b) {
    const float d = OrviNMPointsDistance(a, b);
    const std::int64_t unit = Quenmar::integerParameter("lengthUnit", 2);
    // The factors convert from nautical miles: 10 become about 11.51 in unit 3 and about 18.52 in
    // unit 1. Every other unit value returns the distance as it is.
    if (unit == 3) return static_cast<float>(d * 1.1511900425);
    if (unit == 1) return static_cast<float>(d * 1.8522700032);
    return d;
}

float OrviMercatorPointDistance(OrviMercatorPoint a, OrviMercatorPoint b) {
    const std::int64_t xa = OrviMercatorNormalizeX(a.x);
    const std::int64_t xb = OrviMercatorNormalizeX(b.x);
    float dx = std::fabs(static_cast<float>(xa - xb));
    // Between x = 20,000,000 and x = -20,000,000 the direct difference is 40,000,000, so the way
    // across the 180th meridian, 76,600, is taken instead. Only x wraps; y is a plain difference.
    if (dx > static_cast<float>(kOrviHalfWorldWidthM))
        dx = static_cast<float>(kOrviWorldWidthM) - dx;
    const auto dy = static_cast<float>(static_cast<std::int64_t>(a.y) - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

std::int32_t OrviMercatorPointsBearing(OrviMercatorPoint from, OrviMercatorPoint to) {
    float bearing = 0.0f;
    if (!Engine(from).BearingTo(Engine(to), bearing)) return -1;
    auto whole = static_cast<std::int32_t>(std::lround(bearing));
    // A bearing such as 359.6 rounds to 360, which is folded to 0 to keep the result within 0 to
    // 359.
    if (whole == 360) whole = 0;
    return whole;
}

OrviMercatorPoint Target(OrviMercatorPoint start, float distanceM, float bearingDeg) {
    Orvane::OrvGeoPoint result;
    if (!Engine(start).Target(distanceM, bearingDeg, result)) return start;
    return Truncated(result);
}

OrviMercatorPoint OrviMercatorPointMiddlePoint(OrviMercatorPoint a, OrviMercatorPoint b) {
    Orvane::OrvGeoPoint result;
    if (!Engine(a).Middle(Engine(b), result)) return {kOrviFailedMiddleM, kOrviFailedMiddleM};
    return Truncated(result);
}

float getAngleWithXAxisFromBearing(float bearingDeg) {
    // Turns a clockwise angle from north into a counterclockwise one from the x axis. Bearings 0,
    // 90, 180 and 270 give 90, 0, 270 and 180, and any bearing from 0 to 360 gives an angle of at
    // least 0 and below 360. OrviLineIntersectingRect compares against these four values exactly.
    if (bearingDeg >= 0.0f && bearingDeg <= 90.0f) return 90.0f - bearingDeg;
    return 450.0f - bearingDeg;
}

bool CheckXMMDifferenceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b,
                                     std::int32_t limitM) {
    const std::int64_t x1 = OrviMercatorNormalizeX(a.x);
    const std::int64_t x2 = OrviMercatorNormalizeX(b.x);
    // The eastward gap is never negative, and swapping the points changes it. From 20,000,000 to
    // -20,000,000 it is 76,600, but the other way it is 40,000,000.
    const std::int64_t d = x1 <= x2 ? x2 - x1 : x2 + kOrviWorldWidthM - x1;
    return std::llabs(d) <= limitM;
}

bool CheckYMMDifferenceBetweenPoints(OrviMercatorPoint a, OrviMercatorPoint b,
                                     std::int32_t limitM) {
    // Clamping comes before the subtraction, so two points beyond the same end of the band have a
    // difference of 0 however far apart they are.
    const std::int64_t d = static_cast<std::int64_t>(ClampToBand(b.y)) - ClampToBand(a.y);
    return std::llabs(d) <= limitM;
}

bool OrviMercatorSquareIntersectSquare(const OrviMercatorSquare& s1, const OrviMercatorSquare& s2) {
    const std::int64_t h1 = s1.side / 2;
    const std::int64_t h2 = s2.side / 2;
    // The x test is done relative to s1's centre, so s1 spans -h1 to h1 and neighbours across the
    // 180th meridian are found. With centres at 20,000,000 and -20,000,000 and h2 = 100,000, the
    // offset is -40,000,000 and s2's edges normalise to -23,400 and 176,600.
    const std::int64_t offset = static_cast<std::int64_t>(s2.center.x) - s1.center.x;
    std::int64_t left = OrviMercatorNormalizeX(static_cast<std::int32_t>(offset - h2));
    std::int64_t right = OrviMercatorNormalizeX(static_cast<std::int32_t>(offset + h2));
    if (left > right) {
        // s2 straddles the meridian opposite s1's centre.
        left -= kOrviWorldWidthM;
        right += kOrviWorldWidthM;
    }
    // Only s1's y range is cut to the band. The comparisons below include equality, so squares
    // that merely touch intersect.
    const std::int64_t top1 = std::min<std::int64_t>(s1.center.y + h1, kOrviSquareBandTopM);
    const std::int64_t bottom1 = std::max<std::int64_t>(s1.center.y - h1, kOrviSquareBandBottomM);
    return left <= h1 && right >= -h1 && s2.center.y - h2 <= top1 && s2.center.y + h2 >= bottom1;
}

bool OrviMercatorSquareContainsSquare(const OrviMercatorSquare& outer,
                                      const OrviMercatorSquare& inner) {
    const std::int64_t h1 = outer.side / 2;
    const std::int64_t h2 = inner.side / 2;
    // Containment does not wrap.
    const std::int64_t left = inner.center.x - h2 - outer.center.x;
    const std::int64_t right = inner.center.x + h2 - outer.center.x;
    // The outer square is cut to the band but the inner one is not, so an inner square reaching
    // past the band is not contained, even if the uncut outer square covers it. Shared edges count
    // as contained.
    const std::int64_t top1 = std::min<std::int64_t>(outer.center.y + h1, kOrviSquareBandTopM);
    const std::int64_t bottom1 =
        std::max<std::int64_t>(outer.center.y - h1, kOrviSquareBandBottomM);
    return inner.center.y + h2 <= top1 && inner.center.y - h2 >= bottom1 && left >= -h1 &&
           right <= h1;
}

std::int32_t OrviMercatorRectGetWidth(const OrviMercatorRect& rect) {
    const std::int64_t xl = OrviMercatorNormalizeX(rect.lowerLeft.x);
    const std::int64_t xr = OrviMercatorNormalizeX(rect.upperRight.x);
    if (xl < xr) {
        return static_cast<std::int32_t>(
            std::llabs(static_cast<std::int64_t>(rect.upperRight.x) - rect.lowerLeft.x));
    }
    // Across the 180th meridian; an equal pair is the whole world.
    return static_cast<std::int32_t>((kOrviHalfWorldWidthM - xl) + (xr + kOrviHalfWorldWidthM));
}

OrviMercatorPoint OrviMercatorRectGetCenter(const OrviMercatorRect& rect) {
    const std::int64_t xl = OrviMercatorNormalizeX(rect.lowerLeft.x);
    std::int64_t xr = OrviMercatorNormalizeX(rect.upperRight.x);
    // Unwrapping the east edge puts the mean inside the rectangle. Edges 20,000,000 and
    // -19,900,000 become 20,000,000 and 20,176,600, whose mean 20,088,300 is normalised at the end
    // to -19,988,300.
    if (xl > xr) xr += kOrviWorldWidthM;
    const auto cx = static_cast<std::int32_t>((xl + xr) / 2);
    const auto cy = static_cast<std::int32_t>(
        (static_cast<std::int64_t>(rect.lowerLeft.y) + rect.upperRight.y) / 2);
    return {OrviMercatorNormalizeX(cx), ClampToBand(cy)};
}

OrviMercatorRect OrviMercatorRectJoinRects(const OrviMercatorRect& a, const OrviMercatorRect& b) {
    const std::int64_t westA = OrviMercatorNormalizeX(a.lowerLeft.x);
    const std::int64_t eastA = OrviMercatorNormalizeX(a.upperRight.x);
    const std::int64_t westB = OrviMercatorNormalizeX(b.lowerLeft.x);
    const std::int64_t eastB = OrviMercatorNormalizeX(b.upperRight.x);
    // A rectangle wraps when its west edge lies at least half the world east
    // of its east edge.
    const bool wrapsA = westA - eastA > kOrviHalfWorldWidthM - 1;
    const bool wrapsB = westB - eastB > kOrviHalfWorldWidthM - 1;

    // Two spans are built: one moves the east edge of a wrapping rectangle a world width east, the
    // other moves its west edge a world width west. Joining 10,000,000..15,000,000 with the
    // wrapping 19,000,000..-19,000,000 gives widths of 11,076,600 and 36,076,600, so the first is
    // kept and its east edge normalises back to -19,000,000. When neither rectangle wraps, both
    // spans are the same and the join does not cross the 180th meridian.
    const std::int64_t eastwardWest = std::min(westA, westB);
    const std::int64_t eastwardEast =
        std::max(eastA + (wrapsA ? kOrviWorldWidthM : 0), eastB + (wrapsB ? kOrviWorldWidthM : 0));
    const std::int64_t westwardWest =
        std::min(westA - (wrapsA ? kOrviWorldWidthM : 0), westB - (wrapsB ? kOrviWorldWidthM : 0));
    const std::int64_t westwardEast = std::max(eastA, eastB);

    std::int64_t west = eastwardWest;
    std::int64_t east = eastwardEast;
    if (westwardEast - westwardWest < eastwardEast - eastwardWest) {
        west = westwardWest;
        east = westwardEast;
    }
    OrviMercatorRect out;
    out.lowerLeft = {OrviMercatorNormalizeX(static_cast<std::int32_t>(west)),
                     std::min(a.lowerLeft.y, b.lowerLeft.y)};
    out.upperRight = {OrviMercatorNormalizeX(static_cast<std::int32_t>(east)),
                      std::max(a.upperRight.y, b.upperRight.y)};
    return out;
}

bool OrviLineIntersectingRect(const OrviMercatorRect& rect, OrviMercatorPoint point,
                              OrviMercatorPoint crossings[2], float bearingDeg) {
    // Both crossings are cleared first, so a false result leaves zeros or whatever was recorded
    // before the count proved wrong. Callers should use them only after true.
    crossings[0] = {};
    crossings[1] = {};
    const float theta = getAngleWithXAxisFromBearing(bearingDeg);
    const std::int64_t g =
        std::llabs(static_cast<std::int64_t>(rect.upperRight.x) - rect.lowerLeft.x) / 2;
    const std::int64_t cx = rect.lowerLeft.x + g;
    const std::int64_t height =
        std::llabs(static_cast<std::int64_t>(rect.upperRight.y) - rect.lowerLeft.y);
    const std::int64_t east =
        OrviMercatorNormalizeX(static_cast<std::int32_t>(rect.upperRight.x - cx));
    std::int64_t dx = OrviMercatorNormalizeX(static_cast<std::int32_t>(point.x - cx));

    // Due north-south and east-west lines are handled apart because their slope is unbounded or
    // zero. They can only cross if the point already lies strictly between the matching pair of
    // edges, which is checked here.
    const bool northSouth = theta == 90.0f || theta == 270.0f;
    const bool eastWest = theta == 0.0f || theta == 180.0f;
    if (northSouth && !(-g < dx && dx < g)) return false;
    if (eastWest &&
        !(rect.lowerLeft.y < point.y && point.y < rect.lowerLeft.y + (height / 2) * 2)) {
        return false;
    }

    // Seen from the rectangle, the point moves by a world width when the line
    // reaches the rectangle only the other way round.
    if (dx < -g && dx >= -kOrviHalfWorldWidthM && theta > 90.0f && theta < 270.0f) {
        dx += kOrviWorldWidthM;
    }
    if (dx > east && dx <= kOrviHalfWorldWidthM &&
        ((theta >= 0.0f && theta < 90.0f) || (theta > 270.0f && theta < 360.0f))) {
        dx -= kOrviWorldWidthM;
    }

    const float k = std::tan(theta * 0.017453293f);
    // From here the rectangle's edges are offsets from the point: w and ee in x, bottom and top in
    // y. For the rectangle (0, 0) to (100, 100), point (-20, 10) and bearing 45, these are 20,
    // 120, -10 and 90. The line then meets the west edge near (0, 30) and the top edge near (70,
    // 100).
    const std::int64_t w = -g - dx;
    const std::int64_t ee = east - dx;
    const std::int64_t top = static_cast<std::int64_t>(rect.upperRight.y) - point.y;
    const std::int64_t bottom = static_cast<std::int64_t>(rect.lowerLeft.y) - point.y;

    int found = 0;
    auto record = [&](std::int64_t x, std::int64_t y) {
        // Crossings are stored in the order west, top, east, bottom, whatever the bearing, so the
        // first is not necessarily the entry point. A third hit would overwrite the second slot
        // and make the result false.
        crossings[found == 0 ? 0 : 1] = {static_cast<std::int32_t>(x),
                                         static_cast<std::int32_t>(y)};
        ++found;
    };
    if (!northSouth) {
        const auto v = static_cast<std::int64_t>(k * static_cast<float>(w));
        // The side edges exclude their end points while the top and bottom edges include theirs,
        // so a line through a corner is counted once there. The final test for exactly two hits
        // depends on this.
        if (bottom < v && v < top) record(rect.lowerLeft.x, point.y + v);
    }
    if (!eastWest) {
        const auto u = static_cast<std::int64_t>(static_cast<float>(top) / k);
        // u - w is the distance from the west edge. Adding it to lowerLeft.x rather than using
        // point.x keeps the crossing in the rectangle's own coordinates even when dx was moved by
        // a world width.
        if (w <= u && u <= ee) record(rect.lowerLeft.x + u - w, rect.upperRight.y);
    }
    if (!northSouth) {
        const auto v = static_cast<std::int64_t>(k * static_cast<float>(ee));
        if (bottom < v && v < top) record(rect.upperRight.x, point.y + v);
    }
    if (!eastWest) {
        const auto u = static_cast<std::int64_t>(static_cast<float>(bottom) / k);
        if (w <= u && u <= ee) record(rect.lowerLeft.x + u - w, rect.lowerLeft.y);
    }
    return found == 2;
}

bool OrviLineIntersectingSquare(const OrviMercatorSquare& square, OrviMercatorPoint point,
                                OrviMercatorPoint crossings[2], float bearingDeg) {
    const std::int32_t h = square.side / 2;
    // The edges are deliberately not normalised: a square at x = 20,000,000 with side 200,000
    // spans 19,900,000 to 20,100,000, so the plain subtraction in OrviLineIntersectingRect yields
    // its true width. Crossings can therefore lie beyond 20,038,300.
    const OrviMercatorRect rect{{square.center.x - h, square.center.y - h},
                                {square.center.x + h, square.center.y + h}};
    return OrviLineIntersectingRect(rect, point, crossings, bearingDeg);
}

bool checkDistanceBetweenLineAndSquare(const OrviMercatorSquare& square, OrviMercatorPoint start,
                                       float bearingDeg) {
    const std::int64_t xw = OrviMercatorNormalizeX(square.center.x - square.side / 2);
    const std::int64_t xe = OrviMercatorNormalizeX(square.center.x + square.side / 2);
    const std::int64_t px = OrviMercatorNormalizeX(start.x);
    auto wrapped = [](std::int64_t d) { return d < 0 ? d + kOrviWorldWidthM : d; };
    if (bearingDeg > 0.0f && bearingDeg < 180.0f) {
        // Heading east, an edge counts as ahead when the eastward way to it is at most half the
        // world. Both edges are tried because a point between them has the west edge behind it and
        // only the east edge ahead. The westward branch does the same with the differences
        // reversed.
        return wrapped(xw - px) <= kOrviHalfWorldWidthM || wrapped(xe - px) <= kOrviHalfWorldWidthM;
    }
    if (bearingDeg > 180.0f && bearingDeg < 360.0f) {
        return wrapped(px - xw) <= kOrviHalfWorldWidthM || wrapped(px - xe) <= kOrviHalfWorldWidthM;
    }
    // Due north, due south and bearings outside 0 to 360 are not filtered on x, so the full
    // crossing test has to decide.
    return true;
}

std::string OrviGUID::generateGUID() {
    UNI::String text;
    Orvane::GenerateUUIDString(text, Orvane::UuidVersionRandom);
    return OrviEncodeUtilities::orviNSStringFromCString(text.cString()).value_or("");
}

std::shared_ptr<NMercatorPoint> NMercatorPoint::mercatorPointWithOrviMercatorPoint(
    OrviMercatorPoint p) {
    return std::make_shared<NMercatorPoint>(p.x, p.y);
}

std::shared_ptr<NMercatorPoint> NMercatorPoint::mercatorPointWithXY(std::int32_t x,
                                                                    std::int32_t y) {
    return std::make_shared<NMercatorPoint>(x, y);
}

bool NMercatorPoint::isEqual(const host::Archivable* other) const {
    // A null argument or another class makes the cast yield null, which compares as unequal.
    const auto* point = dynamic_cast<const NMercatorPoint*>(other);
    return point != nullptr && point->x == x && point->y == y;
}

void NMercatorPoint::EncodeWithArchiver(host::ArchiveEncoder& encoder) const {
    // These keys must match the ones initWithCoder reads, or stored points come back as null.
    encoder.EncodeInteger("x", x);
    encoder.EncodeInteger("y", y);
}

std::shared_ptr<NMercatorPoint> NMercatorPoint::initWithCoder(host::ArchiveDecoder& decoder) {
    const std::optional<std::int32_t> x = decoder.DecodeInt32("x");
    const std::optional<std::int32_t> y = decoder.DecodeInt32("y");
    // A missing coordinate rejects the whole object rather than defaulting to 0, which would be a
    // real position.
    if (!x || !y) return nullptr;
    return std::make_shared<NMercatorPoint>(*x, *y);
}

void NMercatorPoint::RegisterArchiveClass() {
    host::ArchiveClassRegistry::Shared().Register(
        kClassName, [](host::ArchiveDecoder& decoder) -> std::shared_ptr<host::Archivable> {
            return initWithCoder(decoder);
        });
}
