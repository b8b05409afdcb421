#pragma once
// A harbour chart for the drawing tests, written by the chart-file writer:
// 256 x 256 pixels of ten metres, depth areas of five bands (one drying),
// land and its coastline, depth contours at 5, 10 and 20 m, a red lateral
// can buoy with its topmark and flashing light, a sectored light (white
// between two red sectors), three spot soundings and a seabed label ("S",
// sand). The builders of its parts serve the tests that make smaller charts
// of their own.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/chartwriter/attribute_writer.h"
#include "tools/chartwriter/chart_writer.h"

namespace harbour {

using namespace chartwriter;

constexpr int kTile = 256;  // pixels, ten metres each
constexpr int kMetresPerPixel = 10;
constexpr int kSide = kTile * kMetresPerPixel;  // metres

// Layer codes and classes (the chart library's numbering).
constexpr uint8_t kDepthAreas = 38;
constexpr uint8_t kDepthLines = 37;
constexpr uint8_t kLandAreas = 62;
constexpr uint8_t kCoastLines = 61;
constexpr uint8_t kNavaids = 88;
constexpr uint8_t DEPARE = 41;
constexpr uint8_t DEPCNT = 42;
constexpr uint8_t LNDARE = 74;
constexpr uint8_t COALNE = 29;
constexpr uint8_t BOYLAT = 14;
constexpr uint8_t TOPMAR = 143;
constexpr uint8_t LIGHTS = 71;
constexpr int BOYSHP = 2, CATLAM = 34, COLOUR = 72, TOPSHP = 135, SECTR1 = 122, SECTR2 = 123,
              VALNMR = 142, VALDCO = 138;
constexpr uint8_t kMetres = 2;  // depth unit of a layer's values
// The band boundaries run from (x, 0) to (x + 50, 256): x of each boundary.
constexpr int kEdges[] = {0, 70, 90, 120, 150, 190, 256};

inline Feature Area(uint8_t cls, int coord) {
    Feature f;
    f.type = kArea;
    f.cls = cls;
    f.box = {0, 0, kTile, kTile};
    f.seg1 = {Seg(coord)};
    return f;
}

inline Feature Line(uint8_t cls, int coord, std::vector<uint8_t> attributes = {}) {
    Feature f;
    f.type = kLine;
    f.cls = cls;
    f.box = {0, 0, kTile, kTile};
    f.seg1 = {Seg(coord)};
    f.attributes = std::move(attributes);
    return f;
}

inline Layer DepthBand(int coord, int fromDm, int toDm) {
    Layer l;
    l.code = kDepthAreas;
    l.rec.typeBits = kMetres;
    l.value1 = fromDm;
    l.value2 = toDm;
    l.classes = {{DEPARE, 0, 0}};
    l.features = {Area(DEPARE, coord)};
    return l;
}

inline Element Part(uint8_t cls, const AttributeBlock& block, uint16_t dx, uint16_t dy) {
    Element e = PointElement(dx, dy, 0, cls);
    e.attributes = block.Bytes();
    return e;
}

constexpr uint8_t kSoundings = 140;
constexpr uint8_t SOUNDG = 136;

// The parts of a red can buoy, its red cone topmark and its light.
inline AttributeBlock Buoy() {
    return AttributeBlock(BOYLAT)
        .Add(BOYSHP, AttrByte(2))
        .Add(CATLAM, AttrByte(1))
        .Add(COLOUR, AttrList({3}));
}
inline AttributeBlock Topmark() {
    return AttributeBlock(TOPMAR).Add(COLOUR, AttrList({3})).Add(TOPSHP, AttrByte(3));
}
// A light of one colour between two bearings (degrees), nominal range 8 NM
// unless given (tenths of a mile are not used: whole miles).
inline AttributeBlock Light(std::vector<uint8_t> colour, int from, int to, uint16_t range = 80) {
    return AttributeBlock(LIGHTS)
        .Add(COLOUR, AttrList(std::move(colour)))
        .Add(SECTR1, AttrU16(static_cast<uint16_t>(from * 100)))
        .Add(SECTR2, AttrU16(static_cast<uint16_t>(to * 100)))
        .Add(VALNMR, AttrU16(range));
}

// One grouped point record at a pixel of the tile whose parts are the
// given elements, in order (the library reads them as parts of one aid).
inline Feature Aid(int px, int py, std::vector<Element> parts) {
    Feature aid;
    aid.type = kPointsOwnClass;
    aid.origin = {px * kMetresPerPixel, py * kMetresPerPixel, 1, 1};
    aid.elements = std::move(parts);
    return aid;
}
// A red can buoy with its topmark and a red light.
inline Feature LitBuoy(int px, int py) {
    return Aid(px, py,
               {Part(BOYLAT, Buoy(), 0, 0), Part(TOPMAR, Topmark(), 0, 0),
                Part(LIGHTS, Light({3}, 90, 180), 0, 0)});
}
// A sectored light: white between two red sectors.
inline Feature SectoredLight(int px, int py) {
    return Aid(px, py,
               {Part(LIGHTS, Light({3}, 200, 240), 0, 0), Part(LIGHTS, Light({1}, 240, 280), 0, 0),
                Part(LIGHTS, Light({3}, 280, 320), 0, 0)});
}
inline Layer NavaidLayer(std::vector<Feature> features) {
    Layer navaids;
    navaids.code = kNavaids;
    navaids.classes = {Buoy().Entry(), Topmark().Entry(), Light({1}, 0, 0).Entry()};
    navaids.features = std::move(features);
    return navaids;
}

// One spot sounding: its pixel and its depth in decimetres.
struct Sounding {
    int px;
    int py;
    uint16_t decimetres;
};
inline Layer SoundingLayer(const std::vector<Sounding>& depths) {
    Layer layer;
    layer.code = kSoundings;
    // Unit bits 0: the layer's values are metres (the reader adds 2).
    layer.rec.typeBits = 0;
    layer.classes = {{SOUNDG, 0, 0}};
    for (const Sounding& d : depths) {
        Feature f;
        f.type = kPointValue;
        f.cls = SOUNDG;
        f.x = d.px * kMetresPerPixel;
        f.y = d.py * kMetresPerPixel;
        // Scale bits 0: the word holds tenths.
        f.value = d.decimetres;
        layer.features.push_back(f);
    }
    return layer;
}

constexpr uint8_t kSeabedLabels = 84;
constexpr uint8_t SBDARE = 126;
constexpr int NATSUR = 108;

// A seabed label: the nature of the surface at a pixel (1 mud, 4 sand).
inline Layer SeabedLayer(int px, int py, uint8_t nature) {
    const AttributeBlock block = AttributeBlock(SBDARE).Add(NATSUR, AttrList({nature}));
    Feature f;
    f.type = kPoint;
    f.cls = SBDARE;
    f.x = px * kMetresPerPixel;
    f.y = py * kMetresPerPixel;
    f.attributes = block.Bytes();
    Layer layer;
    layer.code = kSeabedLabels;
    layer.classes = {block.Entry()};
    layer.features = {f};
    return layer;
}

inline ChartSpec HarbourChart() {
    ChartSpec spec;
    spec.info.extents = {0, 0, kSide, kSide};
    // Coordinates 0-5: the band rings (land first); 6-9: the boundaries as lines.
    const auto band = [](int a, int b) {
        return CoordStream(static_cast<uint16_t>(kEdges[a]), 0)
            .Delta(kEdges[b] - kEdges[a], 0)
            .Delta(50, kTile - 1)
            .Delta(kEdges[a] - kEdges[b], 0)
            .Delta(-50, -(kTile - 1));
    };
    const auto edge = [](int a) {
        return CoordStream(static_cast<uint16_t>(kEdges[a]), 0).Delta(25, 128).Delta(25, 127);
    };
    // The last band reaches the tile's east edge with its far side.
    spec.coords = {band(0, 1),
                   band(1, 2),
                   band(2, 3),
                   band(3, 4),
                   band(4, 5),
                   CoordStream(static_cast<uint16_t>(kEdges[5]), 0)
                       .Delta(kEdges[6] - kEdges[5], 0)
                       .Delta(0, kTile - 1)
                       .Delta(kEdges[5] + 50 - kEdges[6], 0)
                       .Delta(-50, -(kTile - 1)),
                   edge(1),
                   edge(3),
                   edge(4),
                   edge(5)};

    MapSpec m;
    m.number = 1;
    m.x2 = kSide;
    m.y2 = kSide;
    m.s1 = kTile + 1;
    m.s2 = kTile + 1;
    m.upper = 15;
    m.level = 3;

    Layer land;
    land.code = kLandAreas;
    land.classes = {{LNDARE, 0, 0}};
    land.features = {Area(LNDARE, 0)};

    Layer coast;
    coast.code = kCoastLines;
    coast.classes = {{COALNE, 0, 0}};
    coast.features = {Line(COALNE, 6)};

    // Contours at 5, 10 and 20 m.
    const auto contour = [](int metres) {
        return AttributeBlock(DEPCNT).Add(VALDCO, AttrU32(static_cast<uint32_t>(metres * 10)));
    };
    Layer contours;
    contours.code = kDepthLines;
    contours.rec.typeBits = kMetres;
    contours.classes = {contour(5).Entry()};
    contours.features = {Line(DEPCNT, 7, contour(5).Bytes()), Line(DEPCNT, 8, contour(10).Bytes()),
                         Line(DEPCNT, 9, contour(20).Bytes())};

    Layer navaids = NavaidLayer({LitBuoy(112, 150), SectoredLight(200, 70)});
    Layer soundings = SoundingLayer({{140, 200, 42}, {175, 60, 120}, {225, 210, 270}});

    m.layers = {land,
                DepthBand(1, -20, 0),
                DepthBand(2, 0, 50),
                DepthBand(3, 50, 100),
                DepthBand(4, 100, 200),
                DepthBand(5, 200, 500),
                coast,
                contours,
                navaids,
                soundings,
                SeabedLayer(165, 110, 4)};
    spec.maps = {m};
    return spec;
}

}  // namespace harbour
