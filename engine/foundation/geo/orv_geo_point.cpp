/*
 * Holds a position in engine Mercator metres, converts it to and from degrees, degree-and-minute
 * texts and polylines, and answers geometric questions about it. Conversions and navigation go
 * through NavMath, whose status codes become the bool results, while the polygon and projection
 * tests work directly on the flat metre plane. Coordinate conversions gather their results in
 * locals and store them on success, so a failed one leaves the point unchanged. Distance, bearing
 * and factor outputs are instead given a fallback value first.
 */
#include "engine/foundation/geo/orv_geo_point.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/foundation/geo/orv_geo_utility.h"
#include "engine/foundation/geo/orv_nav_math.h"
#include "engine/foundation/polyline/polyline_encoder.h"
#include "engine/platform/mth/mth_saturate.h"
#include "engine/platform/uni/uni_utf8_step.h"

namespace Orvane {

const UNI::String kDegreeSymbol("\xB0");

const double OrvGeoPoint::sMMLATMAX = 17779936.0;
const double OrvGeoPoint::sSCMM = 20038300.0;
const double OrvGeoPoint::sCMM = 40076600.0;
const double OrvGeoPoint::sDEGLATMAX = 83.0;
const double OrvGeoPoint::sDEGLONMAX = 180.0;

namespace {

constexpr double kCoincidentEps = 2.220446049250313e-16;  // 2^-52

std::string Latin1ToUtf8(const std::string& in) {
    std::string out;
    // A Latin-1 byte takes at most two bytes in UTF-8.
    out.reserve(in.size() * 2);
    for (unsigned char c : in) {
        char bytes[4];
        out.append(bytes, uni_utf8::encode(c, bytes));
    }
    return out;
}

// Cuts at every byte of the delimiter set; empty pieces are dropped.
std::vector<std::string> SplitAny(const std::string& text, const std::string& delimiters) {
    std::vector<std::string> pieces;
    std::string current;
    for (char c : text) {
        if (delimiters.find(c) != std::string::npos) {
            if (!current.empty()) {
                pieces.push_back(current);
            }
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        pieces.push_back(current);
    }
    return pieces;
}

std::string DegreesText(double v, char positive, char negative) {
    // The nudge is about half a thousandth of a minute, which turns the later cut to thousandths
    // into rounding. 9.9999999 becomes 10.0000082 and prints as 10 degrees 0.000 minutes, not 9
    // degrees 59.999.
    const double r = v >= 0.0 ? v + 8.3e-06 : v - 8.3e-06;
    double whole = 0.0;
    const double fraction = std::modf(r, &whole);
    std::ostringstream out;
    // Written before the fixed format is set, so whole degrees appear without decimals. The sign
    // is dropped because the hemisphere letter carries it.
    out << std::fabs(whole) << kDegreeSymbol.cString() << ' ';
    const int32_t thousandths = mth_saturate_i32(fraction * 60.0 * 1000.0);
    const float minutes = static_cast<float>(thousandths) / 1000.0f;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(3);
    out << std::fabs(minutes) << "' " << (v < 0.0 ? negative : positive);
    return Latin1ToUtf8(out.str());
}

// Whole degrees, then minutes and the hemisphere letter; false when the
// text does not have that shape.
bool ParseDegrees(const UNI::String& text, char negative, double& value) {
    // In UTF-8 the degree sign is two bytes and SplitAny cuts at both. The empty piece between
    // them is dropped, so one sign still gives two pieces.
    const std::vector<std::string> pieces =
        SplitAny(text.toUtf8(), Latin1ToUtf8(kDegreeSymbol.toUtf8()));
    if (pieces.size() != 2) {
        return false;
    }
    UNI::String degreesText(pieces[0]);
    degreesText.trim();
    const int32_t degrees = degreesText.toInt(10);
    std::vector<UNI::String> rest = UNI::String(pieces[1]).split('\'');
    if (rest.size() != 2) {
        return false;
    }
    rest[0].trim();
    rest[1].trim();
    const float minutes = rest[0].toFloat();
    const char letter[2] = {negative, '\0'};
    // 12 degrees 30.000 minutes gives 12 + 30 / 60 = 12.5, negated for S or W. Another letter
    // leaves the value positive.
    value = degrees + minutes / 60.0;
    if (rest[1] == letter) {
        value = -value;
    }
    return true;
}

// The rhumb-line course towards other, in degrees; false when the points
// coincide (course 0).
bool Course(const OrvGeoPoint& from, const OrvGeoPoint& other, double& course) {
    const double dy = other.y - from.y;
    double dx = other.x - from.x;
    if (std::fabs(dy) < kCoincidentEps && std::fabs(dx) < kCoincidentEps) {
        course = 0.0;
        return false;
    }
    if (std::fabs(dx) > NavMath::kHalfWorldM) {
        // The shorter way runs across the 180th meridian.
        const double ox =
            other.x > from.x ? other.x - NavMath::kWorldM : other.x + NavMath::kWorldM;
        dx = ox - from.x;
    }
    // Due east or west is settled here, before dy is used as a divisor.
    if (std::fabs(dy) < kCoincidentEps) {
        course = dx > 0.0 ? 90.0 : 270.0;
        return true;
    }
    // atan covers only -90 to 90 degrees, so the quadrant is restored from the signs. For dx = 1,
    // dy = -1 it gives -45, plus 180 is 135; for dx = -1, dy = 1 it gives -45, plus 360 is 315.
    double a = std::atan(dx / dy);
    if (dy < 0.0) {
        a += 3.141592654;
    } else if (a < 0.0) {
        a += 6.283185308;
    }
    course = NavMath::RoundTo360(a * NavMath::kDegPerRad);
    return true;
}

}  // namespace

// Accepts whatever it is given, so the result is true in every case; AreValidCoords is the
// separate range test.
bool OrvGeoPoint::SetCoords(double newX, double newY) {
    x = newX;
    y = newY;
    return true;
}

bool OrvGeoPoint::SetCoords(float newX, float newY) {
    x = newX;
    y = newY;
    return true;
}

bool OrvGeoPoint::FromLatLon(double lat, double lon) {
    // NavMath takes the degree pair latitude first, whereas the metre pair starts with x, the
    // longitude.
    const double degrees[2] = {lat, lon};
    double newX = 0.0;
    double newY = 0.0;
    if (NavMath::DegrToMeter(degrees, &newX, &newY) != NavMath::kNavOk) {
        return false;
    }
    x = newX;
    y = newY;
    return true;
}

bool OrvGeoPoint::ToLatLon(double& lat, double& lon) const {
    double degrees[2];
    if (NavMath::MeterToDegr(degrees, x, y) != NavMath::kNavOk) {
        return false;
    }
    lat = degrees[0];
    lon = degrees[1];
    return true;
}

bool OrvGeoPoint::ToLatLonStrings(UNI::String& lat, UNI::String& lon) const {
    double latDeg = 0.0;
    double lonDeg = 0.0;
    if (!ToLatLon(latDeg, lonDeg)) {
        return false;
    }
    lat = DegreesText(latDeg, 'N', 'S');
    lon = DegreesText(lonDeg, 'E', 'W');
    return true;
}

bool OrvGeoPoint::FromLatLonStrings(const UNI::String& lat, const UNI::String& lon) {
    double latDeg = 0.0;
    double lonDeg = 0.0;
    if (!ParseDegrees(lat, 'S', latDeg) || !ParseDegrees(lon, 'W', lonDeg)) {
        return false;
    }
    return FromLatLon(latDeg, lonDeg);
}

void OrvGeoPoint::ToPolylineEncoder(UNI::String& text) const {
    double lat = 0.0;
    double lon = 0.0;
    if (!ToLatLon(lat, lon)) {
        return;
    }
    PolylineEncoder encoder;
    encoder.addPoint(lat, lon);
    text = encoder.encode();
}

void OrvGeoPoint::FromPolylineEncoder(const UNI::String& text) {
    PolylineEncoder::Points points;
    try {
        points = PolylineEncoder::decode(text.toUtf8());
    } catch (const std::out_of_range&) {
        return;  // a malformed text leaves the point as it was
    }
    // Only the first decoded point is used, and it must be finite before it goes to the
    // projection.
    if (points.empty() || !std::isfinite(points.front().first) ||
        !std::isfinite(points.front().second)) {
        return;
    }
    FromLatLon(points.front().first, points.front().second);
}

bool OrvGeoPoint::DistanceTo(const OrvGeoPoint& other, float& distance, DistanceUnit unit) const {
    // The two failures differ: -1 means a position could not be turned into degrees, 0 that the
    // distance calculation itself refused.
    distance = -1.0f;
    double course = 0.0;
    // The return value is not needed, as coincident points simply give course 0 here.
    Course(*this, other, course);
    double from[2];
    double to[2];
    if (NavMath::MeterToDegr(from, x, y) != NavMath::kNavOk ||
        NavMath::MeterToDegr(to, other.x, other.y) != NavMath::kNavOk) {
        return false;
    }
    float nm = 0.0f;
    if (NavMath::CalcDistance(from, to, &nm, course) != NavMath::kNavOk) {
        distance = 0.0f;
        return false;
    }
    distance = OrvGeoUtility::ConvertDistance(nm, DistanceUnit::NauticalMiles, unit);
    return true;
}

bool OrvGeoPoint::BearingTo(const OrvGeoPoint& other, float& bearing) const {
    bearing = 0.0f;
    double course = 0.0;
    const bool apart = Course(*this, other, course);
    bearing = static_cast<float>(course);
    return apart;
}

bool OrvGeoPoint::Target(float distanceMeters, float bearingDegrees, OrvGeoPoint& result) const {
    const float nm = static_cast<float>((distanceMeters / 1000.0) / NavMath::kKmPerNm);
    // PolarToGeographic works on int32 metres, so fractions of the start are lost and the target
    // lies on whole metres.
    const int32_t start[2] = {mth_saturate_i32(x), mth_saturate_i32(y)};
    int32_t end[2] = {0, 0};
    if (NavMath::PolarToGeographic(start, end, nm, bearingDegrees) != NavMath::kNavOk) {
        return false;
    }
    result = OrvGeoPoint(end[0], end[1]);
    return true;
}

bool OrvGeoPoint::Middle(const OrvGeoPoint& other, OrvGeoPoint& result) const {
    // Rounded to whole metres as in Target, for the same int32 interface.
    const int32_t a[2] = {mth_saturate_i32(x), mth_saturate_i32(y)};
    const int32_t b[2] = {mth_saturate_i32(other.x), mth_saturate_i32(other.y)};
    int32_t middle[2] = {0, 0};
    if (NavMath::MiddleMMPosition(a, b, middle) != NavMath::kNavOk) {
        return false;
    }
    result = OrvGeoPoint(middle[0], middle[1]);
    return true;
}

bool OrvGeoPoint::DistanceMultiFactor(float& factor) const {
    factor = 0.0f;
    double lat = 0.0;
    double lon = 0.0;
    if (!ToLatLon(lat, lon)) {
        return false;
    }
    return NavMath::DistCorrection(&factor, lat) == NavMath::kNavOk;
}

bool OrvGeoPoint::AreValidCoords(double x, double y, bool checkX) {
    // Negating the accepted range makes NaN invalid too. The x limit is a whole world width either
    // way, twice sSCMM, so positions carried past the 180th meridian still pass.
    if (!(y >= -sMMLATMAX && y <= sMMLATMAX)) {
        return false;
    }
    return !checkX || (x >= -sCMM && x <= sCMM);
}

float OrvGeoPoint::ConvertNMToTrueMeters(float nm) {
    return static_cast<float>(nm * NavMath::kKmPerNm * 1000.0);
}

bool OrvGeoPoint::IsInsidePolygon(const std::vector<OrvGeoPoint>& polygon) const {
    const size_t n = polygon.size();
    if (n < 2) {
        return false;
    }
    // Counts the edges met by a ray from the point towards larger x; an odd count means inside. In
    // a square from (0, 0) to (10, 10), the point (5, 5) meets only the right edge, while (-5, 5)
    // meets left and right and is outside.
    size_t crossings = 0;
    auto edge = [&](const OrvGeoPoint& p1, const OrvGeoPoint& p2) {
        // The lower end is excluded and the upper included, so a corner where the outline passes
        // through counts once. Horizontal edges are skipped, which also keeps the division below
        // away from zero.
        if (y > std::min(p1.y, p2.y) && y <= std::max(p1.y, p2.y) && x <= std::max(p1.x, p2.x) &&
            p1.y != p2.y) {
            if (p1.x == p2.x || x <= p1.x + (y - p1.y) * (p2.x - p1.x) / (p2.y - p1.y)) {
                ++crossings;
            }
        }
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        edge(polygon[i], polygon[i + 1]);
    }
    // Closes an open outline; one that repeats its first point at the end is closed already.
    if (polygon[n - 1] != polygon[0]) {
        edge(polygon[n - 1], polygon[0]);
    }
    return (crossings % 2) == 1;
}

bool OrvGeoPoint::ToProjectionOnLineSegment(const OrvGeoPoint& a, const OrvGeoPoint& b,
                                            OrvGeoPoint& foot) const {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The dot product is left undivided, so the foot lies within the segment when t is between 0
    // and the squared length. For (4, 3) on (0, 0) to (10, 0), t is 40 out of 100 and the foot is
    // (4, 0).
    const double t = (x - a.x) * dx + (y - a.y) * dy;
    if (!(t >= 0.0 && t <= dx * dx + dy * dy)) {
        return false;
    }
    if (dx != 0.0) {
        // Writes the line as y = s * x + c and solves for its nearest point, which needs a
        // non-zero dx; vertical segments are handled further down.
        const double s = dy / dx;
        const double c = a.y - s * a.x;
        const double d = 1.0 + s * s;
        foot = OrvGeoPoint((x + s * y - s * c) / d, (c + s * s * y + s * x) / d);
        return true;
    }
    if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) {
        return false;
    }
    foot = OrvGeoPoint(a.x, y);
    return true;
}

}  // namespace Orvane
