#pragma once
// Shared set-up of the search tests: chart files written by the chart writer
// with features that carry attributes (the layer's presence masks and each
// feature's attribute block are derived from the values given), geometry
// given in map pixels, and conversions of map pixels to map metres for the
// map at hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"
#include "engine/chartlib/view/ch2_map_coords.h"
#include "tools/chartwriter/chart_writer.h"

namespace searchfixture {

// One attribute value: a number (stored by the attribute's storage type and
// divisor), a list or text, or the storage type's missing-value marker.
struct AttrValue {
    int code = 0;
    double number = 0.0;
    std::vector<uint8_t> bytes;
    bool missing = false;
};

inline AttrValue Num(int code, double v) { return AttrValue{code, v, {}, false}; }
inline AttrValue List(int code, std::vector<uint8_t> v) {
    return AttrValue{code, 0.0, std::move(v), false};
}

inline void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void Encode(std::vector<uint8_t>& out, const AttrValue& a) {
    const char storage = ch2_GetAttributeStorageType(a.code);
    int divisor = 0;
    short unit = 0;
    ch2_GetAttributeDetailsFromAttributeCode(a.code, &divisor, &unit);
    const double scaled = std::llround(a.number * (divisor > 0 ? divisor : 1));
    switch (storage) {
        case 'A':
        case 'S':
        case 'L':
            if (a.missing) {
                out.push_back(255);
            } else {
                out.push_back(static_cast<uint8_t>(a.bytes.size()));
                out.insert(out.end(), a.bytes.begin(), a.bytes.end());
            }
            break;
        case 'E':
            out.push_back(a.missing ? 255 : static_cast<uint8_t>(a.number));
            break;
        case 'B':
        case 'T':
        case 'G':
            Put(out, a.missing ? 1u : static_cast<uint32_t>(a.number), 2);
            break;
        case 'H':
            Put(out, a.missing ? 0x7FFFu : static_cast<uint32_t>(static_cast<int32_t>(scaled)), 2);
            break;
        case 'J':
        case 'O':
        case 'N':
            Put(out, a.missing ? 0xFFFFu : static_cast<uint32_t>(scaled), 2);
            break;
        case 'K':
        case 'P':
            Put(out, a.missing ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled), 4);
            break;
        case 'M':
        case 'I':
            Put(out, a.missing ? 0x7FFFFFFFu : static_cast<uint32_t>(static_cast<int32_t>(scaled)),
                4);
            break;
        default:
            ADD_FAILURE() << "attribute " << a.code << " has no storage the fixture writes";
    }
}

// Whether the built-in attribute list of the class holds every code: a value
// the class does not list cannot be stored in a feature of that class.
inline bool ClassListHolds(uint8_t cls, const std::vector<AttrValue>& attrs) {
    for (const AttrValue& a : attrs) {
        if (ch2_PositionOfAttributeInList(cls, a.code) < 0) return false;
    }
    return true;
}

// A feature and the attribute values it carries.
struct Spec {
    chartwriter::Feature feature;
    std::vector<AttrValue> attrs;
};

// A layer whose class entries mark present every attribute that any of its
// features of that class carries; features without one get its marker.
// unitBits: 0 metres, 1 feet, 2 fathoms (depth layers).
inline chartwriter::Layer MakeLayer(uint8_t code, std::vector<Spec> specs, uint8_t unitBits = 0) {
    std::map<uint8_t, std::set<int>> positions;
    for (const Spec& s : specs) {
        for (const AttrValue& a : s.attrs) {
            const int p = ch2_PositionOfAttributeInList(s.feature.cls, a.code);
            if (p < 0) {
                ADD_FAILURE() << "attribute " << a.code << " is not in the list of class "
                              << int(s.feature.cls);
                continue;
            }
            positions[s.feature.cls].insert(p);
        }
    }
    chartwriter::Layer layer;
    layer.code = code;
    layer.rec.typeBits = unitBits;
    for (const auto& [cls, set] : positions) {
        chartwriter::ClassEntry e;
        e.cls = cls;
        for (int p : set) {
            if (p < 32)
                e.mask0 |= 1u << (31 - p);
            else
                e.mask1 |= 1u << (63 - p);
        }
        layer.classes.push_back(e);
    }
    for (Spec& s : specs) {
        std::vector<uint8_t> block;
        for (int p : positions[s.feature.cls]) {
            const int code = ch2_AttributeAtPositionForS57(s.feature.cls, p);
            auto it = std::find_if(s.attrs.begin(), s.attrs.end(),
                                   [&](const AttrValue& a) { return a.code == code; });
            AttrValue v = it != s.attrs.end() ? *it : AttrValue{code, 0.0, {}, true};
            Encode(block, v);
        }
        s.feature.attributes = block;
        layer.features.push_back(s.feature);
    }
    return layer;
}

using Pixels = std::vector<std::pair<int, int>>;

// A coordinate record through the points (map pixels).
inline int AddCoords(chartwriter::ChartSpec& spec, const Pixels& points) {
    chartwriter::CoordStream s(static_cast<uint16_t>(points[0].first),
                               static_cast<uint16_t>(points[0].second));
    for (size_t i = 1; i < points.size(); ++i)
        s.Delta(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    spec.coords.push_back(s);
    return static_cast<int>(spec.coords.size()) - 1;
}

inline chartwriter::Box16 BoxOf(const std::vector<Pixels>& parts) {
    chartwriter::Box16 b{0xFFFF, 0xFFFF, 0, 0};
    for (const Pixels& part : parts) {
        for (const auto& [x, y] : part) {
            b.x1 = static_cast<uint16_t>(std::min<int>(b.x1, x));
            b.y1 = static_cast<uint16_t>(std::min<int>(b.y1, y));
            b.x2 = static_cast<uint16_t>(std::max<int>(b.x2, x));
            b.y2 = static_cast<uint16_t>(std::max<int>(b.y2, y));
        }
    }
    return b;
}

// An area (type 24) whose first ring is the outline and the others holes;
// each ring starts a new group. Rings are closed explicitly.
inline chartwriter::Feature Area(chartwriter::ChartSpec& spec, uint8_t cls,
                                 const std::vector<Pixels>& rings) {
    chartwriter::Feature f;
    f.type = chartwriter::kArea;
    f.cls = cls;
    f.box = BoxOf(rings);
    for (const Pixels& r : rings) f.seg1.push_back(chartwriter::Seg(AddCoords(spec, r), true));
    return f;
}

// A line (type 32) of one segment.
inline chartwriter::Feature Line(chartwriter::ChartSpec& spec, uint8_t cls, const Pixels& points) {
    chartwriter::Feature f;
    f.type = chartwriter::kLine;
    f.cls = cls;
    f.box = BoxOf({points});
    f.seg1.push_back(chartwriter::Seg(AddCoords(spec, points), true));
    return f;
}

inline chartwriter::Feature Point(uint8_t cls, CH2_Point metres,
                                  uint8_t type = chartwriter::kPoint) {
    chartwriter::Feature f;
    f.type = type;
    f.cls = cls;
    f.x = metres.x;
    f.y = metres.y;
    return f;
}

inline Pixels Square(int x1, int y1, int x2, int y2) {
    return Pixels{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

// A map whose map pixels are exactly 200 m: x and y from 0 to 4095 pixels.
inline constexpr int32_t kPixelM = 200;

inline chartwriter::MapSpec SearchMap() {
    chartwriter::MapSpec map;
    map.number = 1;
    map.x1 = 0;
    map.y1 = 0;
    map.x2 = 4095 * kPixelM;
    map.y2 = 4095 * kPixelM;
    map.s1 = 4096;
    map.s2 = 4096;
    map.upper = 2;
    map.level = 5;
    return map;
}

// Map metres of a map pixel of SearchMap().
inline CH2_Point Metres(int px, int py) { return CH2_Point{px * kPixelM, py * kPixelM}; }

}  // namespace searchfixture
