#include "tools/chartwriter/chart_writer.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace chartwriter {

uint8_t LengthWidthFor(uint32_t length) {
    if (length <= 0xFFu) {
        return 1;
    }
    if (length <= 0xFFFFu) {
        return 2;
    }
    return 4;
}

uint16_t RecordHeaderWord(uint8_t type, const RecordOptions& options, uint8_t width) {
    const uint16_t widthCode = width == 1 ? 0 : (width == 2 ? 1 : 2);
    uint16_t word = static_cast<uint16_t>(type & 0x3F);
    word |= static_cast<uint16_t>(widthCode << 6);
    word |= static_cast<uint16_t>((options.typeBits & 0x3F) << 8);
    if (options.bit14) {
        word |= 0x4000;
    }
    if (options.valid) {
        word |= 0x8000;
    }
    return word;
}

// ---------------------------------------------------------------- ChartBytes

ChartBytes::ChartBytes() : nextLabel_(std::make_shared<int>(0)) {}

ChartBytes::Label ChartBytes::NewLabel() { return (*nextLabel_)++; }

void ChartBytes::Bind(Label label) { bindings_.push_back({label, Size()}); }

void ChartBytes::U8(uint8_t v) { bytes_.push_back(v); }

void ChartBytes::U16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ChartBytes::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void ChartBytes::Uw(uint8_t width, uint32_t v) {
    if (width == 1) {
        U8(static_cast<uint8_t>(v));
    } else if (width == 2) {
        U16(static_cast<uint16_t>(v));
    } else {
        U32(v);
    }
}

void ChartBytes::Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ChartBytes::Ref32(Label label, uint32_t orBits) {
    fixups_.push_back({Size(), label, orBits});
    U32(0);
}

ChartBytes ChartBytes::Body() const {
    ChartBytes body;
    body.nextLabel_ = nextLabel_;
    return body;
}

uint32_t ChartBytes::Record(uint8_t type, const RecordOptions& options, const ChartBytes& body) {
    const uint32_t at = Size();
    const uint32_t length = options.lengthOverride ? *options.lengthOverride : body.Size();
    const uint8_t width = options.width != 0 ? options.width : LengthWidthFor(length);
    U16(RecordHeaderWord(type, options, width));
    Uw(width, length);
    const uint32_t base = Size();
    bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
    for (const Fixup& f : body.fixups_) {
        fixups_.push_back({f.at + base, f.label, f.orBits});
    }
    for (const Binding& b : body.bindings_) {
        bindings_.push_back({b.label, b.at + base});
    }
    return at;
}

uint32_t ChartBytes::OffsetOf(Label label) const {
    for (const Binding& b : bindings_) {
        if (b.label == label) {
            return b.at;
        }
    }
    throw std::logic_error("chart writer: unbound label");
}

std::vector<uint8_t> ChartBytes::Finish() const {
    std::vector<uint8_t> out = bytes_;
    for (const Fixup& f : fixups_) {
        const uint32_t v = OffsetOf(f.label) | f.orBits;
        for (int i = 0; i < 4; ++i) {
            out[f.at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    return out;
}

// --------------------------------------------------------------- CoordStream

void CoordStream::Step(int dx, int dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    curX += dx;
    curY += dy;
    points_.emplace_back(curX, curY);
}

CoordStream& CoordStream::Nibble(int dx, int dy) {
    codes.push_back(static_cast<uint8_t>(((dx & 0xF) << 4) | (dy & 0xF)));
    Step(dx, dy);
    return *this;
}

CoordStream& CoordStream::ByteX(int dx, int dyNibble) {
    codes.push_back(static_cast<uint8_t>(0x80 | (dyNibble & 0xF)));
    codes.push_back(static_cast<uint8_t>(dx));
    Step(dx, dyNibble);
    return *this;
}

CoordStream& CoordStream::ByteY(int dxNibble, int dy) {
    codes.push_back(static_cast<uint8_t>(((dxNibble & 0xF) << 4) | 0x08));
    codes.push_back(static_cast<uint8_t>(dy));
    Step(dxNibble, dy);
    return *this;
}

CoordStream& CoordStream::Medium(int dx, int dy) {
    codes.push_back(0x89);
    codes.push_back(static_cast<uint8_t>(dx));
    codes.push_back(static_cast<uint8_t>(dy));
    Step(dx, dy);
    return *this;
}

CoordStream& CoordStream::Absolute(uint16_t x, uint16_t y) {
    codes.push_back(0x88);
    codes.push_back(static_cast<uint8_t>(x));
    codes.push_back(static_cast<uint8_t>(x >> 8));
    codes.push_back(static_cast<uint8_t>(y));
    codes.push_back(static_cast<uint8_t>(y >> 8));
    curX = x;
    curY = y;
    points_.emplace_back(curX, curY);
    return *this;
}

CoordStream& CoordStream::Raw(uint8_t byte) {
    codes.push_back(byte);
    return *this;
}

CoordStream& CoordStream::Delta(int dx, int dy) {
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (dx == 0 && dy == 0) {
        return Medium(0, 0);
    }
    if (in(dx, -7, 7) && in(dy, -7, 7)) {
        return Nibble(dx, dy);
    }
    if (in(dx, -128, 127) && in(dy, -6, 7)) {
        return ByteX(dx, dy);
    }
    if (in(dx, -7, 7) && in(dy, -128, 127)) {
        return ByteY(dx, dy);
    }
    if (in(dx, -128, 127) && in(dy, -128, 127)) {
        return Medium(dx, dy);
    }
    return Absolute(static_cast<uint16_t>(curX + dx), static_cast<uint16_t>(curY + dy));
}

Segment Seg(int coord, bool flag31, bool flag30) {
    Segment s;
    s.coord = coord;
    s.flag31 = flag31;
    s.flag30 = flag30;
    return s;
}

Segment RawSeg(uint32_t offset, bool flag31, bool flag30) {
    Segment s;
    s.rawOffset = offset;
    s.flag31 = flag31;
    s.flag30 = flag30;
    return s;
}

Element PointElement(uint16_t dx, uint16_t dy, uint16_t value, uint8_t cls) {
    Element e;
    e.dx = dx;
    e.dy = dy;
    e.value = value;
    e.cls = cls;
    return e;
}

Element LineElement(SegmentList seg1, SegmentList seg2, uint8_t zoom) {
    Element e;
    e.seg1 = std::move(seg1);
    e.seg2 = std::move(seg2);
    e.zoom = zoom;
    return e;
}

// ---------------------------------------------------------------- the chart

namespace {

struct Writer {
    ChartBytes out;
    std::vector<ChartBytes::Label> coordLabels;

    void Segments(ChartBytes& b, uint8_t width, const SegmentList& list,
                  std::optional<uint32_t> countOverride) {
        b.Uw(width, countOverride ? *countOverride : static_cast<uint32_t>(list.size()));
        for (const Segment& s : list) {
            uint32_t bits = (s.flag30 ? 0x40000000u : 0u) | (s.flag31 ? 0x80000000u : 0u);
            if (s.coord >= 0 && static_cast<size_t>(s.coord) < coordLabels.size()) {
                b.Ref32(coordLabels[static_cast<size_t>(s.coord)], bits);
            } else {
                b.U32((s.rawOffset & 0x3FFFFFFFu) | bits);
            }
        }
    }

    static void Attributes(ChartBytes& b, uint8_t width, const std::vector<uint8_t>& attrs,
                           std::optional<uint32_t> lengthOverride = {}) {
        b.Uw(width, lengthOverride ? *lengthOverride : static_cast<uint32_t>(attrs.size()));
        b.Bytes(attrs);
    }

    static void Box(ChartBytes& b, const Box16& box) {
        b.U16(box.x1);
        b.U16(box.y1);
        b.U16(box.x2);
        b.U16(box.y2);
    }

    static void Origin(ChartBytes& b, const OriginBox& o) {
        b.I32(o.x);
        b.I32(o.y);
        b.U16(o.width);
        b.U16(o.height);
    }

    // Body of a feature record at width W; element offsets relative to the body.
    ChartBytes FeatureBody(const Feature& f, uint8_t w, std::vector<uint32_t>& elements,
                           ChartBytes::Label skipTarget) {
        ChartBytes b = out.Body();
        elements.clear();
        switch (f.type) {
            case kArea:
            case kLine:
                Box(b, f.box);
                b.U8(f.cls);
                b.U8(f.zoom);
                Attributes(b, w, f.attributes, f.attributeLengthOverride);
                Segments(b, w, f.seg1, f.seg1CountOverride);
                if (f.type == kArea && f.writeSecondList) {
                    Segments(b, w, f.seg2, {});
                }
                break;
            case kAreasOwnZoom:
            case kAreasSharedZoom:
            case kLinesOwnZoom:
            case kLinesSharedZoom: {
                const bool ownZoom = f.type == kAreasOwnZoom || f.type == kLinesOwnZoom;
                const bool area = f.type == kAreasOwnZoom || f.type == kAreasSharedZoom;
                Box(b, f.box);
                b.U8(f.cls);
                if (!ownZoom) {
                    b.U8(f.zoom);
                }
                for (const Element& e : f.elements) {
                    elements.push_back(b.Size());
                    if (ownZoom) {
                        b.U8(e.zoom);
                    }
                    Attributes(b, w, e.attributes);
                    Segments(b, w, e.seg1, {});
                    if (area) {
                        Segments(b, w, e.seg2, {});
                    }
                }
                break;
            }
            case kPoint:
            case kPointAlt:
            case kPointValue:
                b.U8(f.cls);
                b.U8(f.zoom);
                Attributes(b, w, f.attributes, f.attributeLengthOverride);
                if (f.type == kPointValue) {
                    b.U16(f.value);
                }
                b.I32(f.x);
                b.I32(f.y);
                break;
            case kPointsOwnClass:
                Origin(b, f.origin);
                b.U8(f.zoom);
                for (const Element& e : f.elements) {
                    elements.push_back(b.Size());
                    b.U8(e.cls);
                    Attributes(b, w, e.attributes);
                    b.U16(e.dx);
                    b.U16(e.dy);
                }
                break;
            case kPointsSharedClass:
                Origin(b, f.origin);
                b.U8(f.cls);
                b.U8(f.zoom);
                for (const Element& e : f.elements) {
                    elements.push_back(b.Size());
                    Attributes(b, w, e.attributes);
                    b.U16(e.dx);
                    b.U16(e.dy);
                }
                break;
            case kPointsValue:
                Origin(b, f.origin);
                b.U8(f.cls);
                b.U8(f.zoom);
                Attributes(b, w, f.attributes, f.attributeLengthOverride);
                for (const Element& e : f.elements) {
                    elements.push_back(b.Size());
                    b.U16(e.value);
                    b.U16(e.dx);
                    b.U16(e.dy);
                }
                break;
            case kRelation:
                b.U8(f.cls);
                Attributes(b, w, f.attributes, f.attributeLengthOverride);
                for (const Relation& r : f.relations) {
                    b.U8(r.kind);
                    b.U32(r.value);
                }
                break;
            case kSpatialBox:
                if ((f.rec.typeBits & 0x03) != 0) {
                    b.I32(f.boxM.x1);
                    b.I32(f.boxM.y1);
                    b.I32(f.boxM.x2);
                    b.I32(f.boxM.y2);
                } else {
                    Box(b, f.box);
                }
                if (f.skipOverride) {
                    b.U32(*f.skipOverride);
                } else {
                    b.Ref32(skipTarget);
                }
                break;
            default:
                b.Bytes(f.rawBody);
                break;
        }
        return b;
    }

    // Writes one feature record; fills its layout (element offsets absolute).
    void WriteFeature(const Feature& f, ChartBytes::Label skipTarget, FeatureLayout& layout) {
        std::vector<uint32_t> elements;
        uint8_t w = f.rec.width;
        ChartBytes body = out.Body();
        if (w != 0) {
            body = FeatureBody(f, w, elements, skipTarget);
        } else {
            // The counts inside use the width of the length field: grow the
            // width until the body length fits it.
            for (uint8_t candidate : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
                body = FeatureBody(f, candidate, elements, skipTarget);
                w = candidate;
                const uint32_t length = f.rec.lengthOverride ? *f.rec.lengthOverride : body.Size();
                if (LengthWidthFor(length) <= candidate) {
                    break;
                }
            }
        }
        RecordOptions options = f.rec;
        options.width = w;
        layout.offset = out.Record(f.type, options, body);
        const uint32_t bodyStart = layout.offset + 2 + w;
        layout.elements.clear();
        for (uint32_t e : elements) {
            layout.elements.push_back(bodyStart + e);
        }
    }

    void EndRecord() {
        ChartBytes body = out.Body();
        body.U32(kNoContinuation);
        out.Record(kEndOfChain, RecordOptions{}, body);
    }
};

}  // namespace

std::vector<uint8_t> WriteChart(const ChartSpec& spec, ChartLayout* layoutOut) {
    Writer wr;
    ChartBytes& out = wr.out;
    ChartLayout layout;

    // Chart information.
    {
        const ChartInfo& i = spec.info;
        ChartBytes b = out.Body();
        b.U32(i.presence);
        b.U8(i.byte4);
        b.U16(i.word5);
        b.U32(i.value7);
        b.U16(i.word11);
        b.U16(i.nameTextId);
        b.U16(i.word15);
        b.U16(i.word17);
        b.U16(i.word19);
        b.U16(i.word21);
        b.U16(i.prodSpec);
        for (size_t k = 0; k < 8; ++k) {
            b.U8(k < i.editionDate.size() ? static_cast<uint8_t>(i.editionDate[k]) : 0);
        }
        for (size_t k = 0; k < 8; ++k) {
            b.U8(k < i.text33.size() ? static_cast<uint8_t>(i.text33[k]) : 0);
        }
        b.I32(i.extents.x1);
        b.I32(i.extents.y1);
        b.I32(i.extents.x2);
        b.I32(i.extents.y2);
        for (uint16_t v : i.words57) {
            b.U16(v);
        }
        b.U8(i.byte79);
        b.U16(i.word80);
        b.U16(i.word82);
        b.U8(i.byte84);
        b.U8(i.byte85);
        b.U16(i.word86);
        for (uint32_t v : i.values88) {
            b.U32(v);
        }
        b.U16(i.word116);
        b.U32(i.value118);
        b.U16(i.word122);
        ChartBytes sized = out.Body();
        std::vector<uint8_t> raw = b.Finish();
        raw.resize(i.bodyLength, 0);
        sized.Bytes(raw);
        layout.info = out.Record(kChartInfo, spec.infoRec, sized);
    }

    for (const ChartSpec::Raw& r : spec.before) {
        ChartBytes b = out.Body();
        b.Bytes(r.body);
        layout.before.push_back(out.Record(r.type, r.rec, b));
    }

    // Labels for everything that is pointed at.
    std::vector<ChartBytes::Label> mapLabels;
    std::vector<ChartBytes::Label> firstLayerLabels;
    for (size_t m = 0; m < spec.maps.size(); ++m) {
        mapLabels.push_back(out.NewLabel());
        firstLayerLabels.push_back(out.NewLabel());
    }
    for (size_t c = 0; c < spec.coords.size(); ++c) {
        wr.coordLabels.push_back(out.NewLabel());
    }

    if (spec.writeMapIndex) {
        ChartBytes b = out.Body();
        for (size_t m = 0; m < spec.maps.size(); ++m) {
            if (spec.maps[m].indexEntryOverride) {
                b.U32(*spec.maps[m].indexEntryOverride);
            } else {
                b.Ref32(mapLabels[m]);
            }
        }
        layout.mapIndex = out.Record(kMapIndex, spec.indexRec, b);
    }

    // Map headers.
    layout.maps.resize(spec.maps.size());
    for (size_t m = 0; m < spec.maps.size(); ++m) {
        const MapSpec& map = spec.maps[m];
        ChartBytes b = out.Body();
        b.U16(map.number);
        b.U16(0);
        b.I32(map.x1);
        b.I32(map.y1);
        b.I32(map.x2);
        b.I32(map.y2);
        b.U32(0);
        b.U32(map.s1);
        b.U32(map.s2);
        b.U32(0);
        b.U32(map.upper);
        b.U32(map.level);
        b.U32(0);
        if (map.firstLayerOverride) {
            b.U32(*map.firstLayerOverride);
        } else {
            b.Ref32(firstLayerLabels[m]);
        }
        out.Bind(mapLabels[m]);
        layout.maps[m].header = out.Record(map.type, map.rec, b);
    }

    // Layer chains, then feature chains of each map.
    for (size_t m = 0; m < spec.maps.size(); ++m) {
        const MapSpec& map = spec.maps[m];
        MapLayout& ml = layout.maps[m];
        const size_t nLayers = map.layers.size();
        std::vector<ChartBytes::Label> layerLabels(nLayers + 1);
        std::vector<ChartBytes::Label> featureLabels(nLayers);
        for (size_t l = 0; l <= nLayers; ++l) {
            layerLabels[l] = out.NewLabel();
        }
        for (size_t l = 0; l < nLayers; ++l) {
            featureLabels[l] = out.NewLabel();
        }
        out.Bind(firstLayerLabels[m]);
        ml.firstLayer = out.Size();
        ml.layers.resize(nLayers);
        for (size_t l = 0; l < nLayers; ++l) {
            const Layer& layer = map.layers[l];
            ChartBytes b = out.Body();
            if (layer.type == kSpatialBox) {
                b.I32(layer.box.x1);
                b.I32(layer.box.y1);
                b.I32(layer.box.x2);
                b.I32(layer.box.y2);
                const size_t target =
                    std::min(nLayers, l + 1 + static_cast<size_t>(std::max(layer.covers, 0)));
                if (layer.skipOverride) {
                    b.U32(*layer.skipOverride);
                } else {
                    b.Ref32(layerLabels[target]);
                }
            } else {
                b.U8(layer.code);
                b.U16(layer.word);
                if (layer.firstFeatureOverride) {
                    b.U32(*layer.firstFeatureOverride);
                } else {
                    b.Ref32(featureLabels[l]);
                }
                b.U32(layer.second);
                b.I32(layer.value1);
                b.I32(layer.value2);
                for (const ClassEntry& c : layer.classes) {
                    b.U8(c.cls);
                    b.U32(c.mask0);
                    b.U32(c.mask1);
                }
            }
            out.Bind(layerLabels[l]);
            ml.layers[l].offset = out.Record(layer.type, layer.rec, b);
        }
        out.Bind(layerLabels[nLayers]);
        if (map.writeLayerEnd) {
            wr.EndRecord();
        }

        for (size_t l = 0; l < nLayers; ++l) {
            const Layer& layer = map.layers[l];
            out.Bind(featureLabels[l]);
            ml.layers[l].firstFeature = out.Size();
            if (layer.type == kSpatialBox) {
                continue;
            }
            const size_t nFeatures = layer.features.size();
            std::vector<ChartBytes::Label> labels(nFeatures + 1);
            for (auto& lab : labels) {
                lab = out.NewLabel();
            }
            ml.layers[l].features.resize(nFeatures);
            for (size_t f = 0; f < nFeatures; ++f) {
                const Feature& feature = layer.features[f];
                const size_t target =
                    std::min(nFeatures, f + 1 + static_cast<size_t>(std::max(feature.covers, 0)));
                out.Bind(labels[f]);
                wr.WriteFeature(feature, labels[target], ml.layers[l].features[f]);
            }
            out.Bind(labels[nFeatures]);
            if (layer.writeFeatureEnd) {
                wr.EndRecord();
            }
        }
    }

    // Coordinate records (not tagged).
    for (size_t c = 0; c < spec.coords.size(); ++c) {
        const CoordStream& s = spec.coords[c];
        out.Bind(wr.coordLabels[c]);
        layout.coords.push_back(out.Size());
        out.U16(s.startX);
        out.U16(s.startY);
        out.Bytes(s.codes);
        if (s.writeEnd) {
            out.U8(0x00);
        }
    }

    std::vector<uint8_t> bytes = out.Finish();
    layout.size = static_cast<uint32_t>(bytes.size());
    if (layoutOut != nullptr) {
        *layoutOut = std::move(layout);
    }
    return bytes;
}

bool WriteChartFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

void Patch8(std::vector<uint8_t>& bytes, uint32_t at, uint8_t v) { bytes.at(at) = v; }

void Patch16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t v) {
    bytes.at(at) = static_cast<uint8_t>(v);
    bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

void Patch32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
    }
}

ChartSpec SampleChart() {
    ChartSpec spec;
    spec.info.extents = {-100000, -100000, 100000, 100000};
    MapSpec map;
    map.number = 1;
    map.x1 = -100000;
    map.y1 = -100000;
    map.x2 = 100000;
    map.y2 = 100000;
    map.s1 = 4096;
    map.s2 = 4096;
    map.upper = 3;
    map.level = 5;

    CoordStream line(100, 200);
    line.Nibble(1, 1).ByteX(5, -1).ByteY(-2, 40).Medium(-100, 100).Absolute(300, 300);
    spec.coords.push_back(line);
    CoordStream ring(10, 10);
    ring.Delta(50, 0).Delta(0, 50).Delta(-50, 0).Delta(0, -50);
    spec.coords.push_back(ring);

    Layer points;
    points.code = 0x40;  // point layer
    points.classes = {{7, 0x80000000u, 0}};
    Feature p;
    p.type = kPoint;
    p.cls = 7;
    p.attributes = {1, 2, 3};
    p.x = 1000;
    p.y = 2000;
    points.features.push_back(p);
    Feature grouped;
    grouped.type = kPointsSharedClass;
    grouped.cls = 7;
    grouped.origin = {-5000, -5000, 10000, 10000};
    grouped.elements = {PointElement(10, 20), PointElement(3000, 400)};
    points.features.push_back(grouped);
    Feature sounding;
    sounding.type = kPointsValue;
    sounding.cls = 9;
    sounding.origin = {0, 0, 2000, 2000};
    sounding.elements = {PointElement(5, 5, 0x4123)};
    points.features.push_back(sounding);

    Layer lines;
    lines.code = 0x41;
    Feature l;
    l.type = kLine;
    l.cls = 3;
    l.box = {100, 200, 400, 400};
    l.seg1 = {Seg(0)};
    lines.features.push_back(l);

    Layer areas;
    areas.code = 0x42;
    Feature a;
    a.type = kAreasSharedZoom;
    a.cls = 4;
    a.box = {10, 10, 60, 60};
    a.elements = {LineElement({Seg(1)})};
    areas.features.push_back(a);

    map.layers = {points, lines, areas};
    spec.maps.push_back(map);
    return spec;
}

}  // namespace chartwriter
