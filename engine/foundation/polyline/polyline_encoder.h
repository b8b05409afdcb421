#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Reads and writes encoded-polyline text: values in degrees at five decimal
// places, each point stored as the latitude and longitude deltas from the
// previous one, every value in 5-bit chunks offset by 63.
class PolylineEncoder {
public:
    // (latitude, longitude) in degrees.
    using Point = std::pair<double, double>;
    using Points = std::vector<Point>;

    void addPoint(double lat, double lon);
    // The text of the stored points.
    std::string encode() const;
    static std::string encode(const Points& points);
    // The text of one value. A value that rounds to zero is written as zero
    // whatever its sign; values beyond about ±21,474 degrees saturate.
    static std::string encode(double value);

    // The points of a text; an empty text gives no points. A malformed text
    // (one that ends inside a value, after a latitude without its longitude,
    // or with a value longer than 32 bits) throws std::out_of_range, so that a
    // caller can tell it from an empty one.
    static Points decode(const std::string& text);
    // One value read from index, which is advanced past it. When the text ends
    // inside the value (or the value is longer than 32 bits) the result is NaN
    // and index is left where it was.
    static double decode(const std::string& text, std::size_t& index);

    const Points& polyline() const { return m_points; }
    void clear() { m_points.clear(); }

private:
    Points m_points;
};
