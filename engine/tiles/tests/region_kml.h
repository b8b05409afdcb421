#pragma once
// Region files for the region tests: KML texts as region files carry them,
// written from rings of (longitude, latitude) degrees. Header-only.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace regionkml {

struct LonLat {
    double lon;
    double lat;
};
using Ring = std::vector<LonLat>;

// A closed square ring from (west, south) to (east, north).
inline Ring Square(double west, double south, double east, double north) {
    return {{west, south}, {east, south}, {east, north}, {west, north}, {west, south}};
}

struct KmlSpec {
    std::string code;
    std::vector<Ring> rings;
    bool withCentre = false;
    LonLat centre{0, 0};
    bool multiGeometry = true;
    // Between tuples: " " as most files have it, "\n" for one tuple a line.
    std::string separator = " ";
    // Bytes of comment before the placemark's name.
    size_t padding = 0;
};

inline std::string Kml(const KmlSpec& spec) {
    std::ostringstream out;
    out.precision(12);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml><Document><Folder><Placemark>";
    if (spec.padding > 0)
        out << "<description>" << std::string(spec.padding, 'x') << "</description>";
    out << "<name>" << spec.code << "</name>";
    if (spec.withCentre) {
        out << "<center><coordinates>" << spec.centre.lon << "," << spec.centre.lat
            << "</coordinates></center>";
    }
    if (spec.multiGeometry) out << "<MultiGeometry>";
    for (const Ring& ring : spec.rings) {
        out << "<Polygon><outerBoundaryIs><LinearRing><coordinates>";
        for (size_t i = 0; i < ring.size(); ++i) {
            if (i > 0) out << spec.separator;
            out << ring[i].lon << "," << ring[i].lat << ",0";
        }
        out << "</coordinates></LinearRing></outerBoundaryIs></Polygon>";
    }
    if (spec.multiGeometry) out << "</MultiGeometry>";
    out << "</Placemark></Folder></Document></kml>\n";
    return out.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace regionkml
