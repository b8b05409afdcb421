// The feature walk and the vector reader take record headers, fields and
// coordinate codes straight from the cache line that holds them and look up
// the next line only for what starts beyond it. Here one chart is moved
// through the file so that the first line boundary falls at each of its
// bytes in turn: every header word, length, field and code is split across
// two lines once, and the file's end falls just after the boundary, at it and
// just before it. Each moved copy must walk exactly as the chart walks where no boundary
// falls at all (offsets taken relative to the map header).

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"

using namespace chartwriter;

namespace {

Feature BoundaryFeature(uint8_t type) {
    Feature f;
    f.type = type;
    f.cls = 7;
    f.zoom = 0x2A;
    f.box = {10, 20, 3000, 4000};
    f.attributes = {0xAA, 0xBB, 0xCC};
    f.x = 1000;
    f.y = -2000;
    f.value = 0x4123;
    return f;
}

// One layer with every feature record type, lengths of one, two and four
// bytes, records the walk passes over, and coordinate streams with every code
// and more points than one chunk holds.
ChartSpec BoundaryChart() {
    CoordStream codes(100, 200);
    codes.Nibble(7, -7)
        .Nibble(-1, 3)
        .ByteX(-128, 7)
        .ByteY(-7, 127)
        .Medium(-100, 50)
        .Medium(0, 0)
        .Absolute(4000, 10)
        .Delta(-300, 300);
    CoordStream chunked(2000, 2000);
    for (int i = 0; i < 70; ++i) {
        chunked.Nibble(i % 2 == 0 ? 3 : -2, 1);
    }

    Feature box;
    box.type = kSpatialBox;
    box.box = {3000, 3000, 4000, 4000};
    box.covers = 2;
    Feature area = BoundaryFeature(kArea);
    area.seg1 = {Seg(0), Seg(1, false, true)};
    area.seg2 = {Seg(0)};
    Feature line = BoundaryFeature(kLine);
    line.seg1 = {Seg(1)};
    line.rec.width = 2;
    Feature point = BoundaryFeature(kPoint);
    point.rec.width = 4;
    Feature deleted = BoundaryFeature(kPoint);
    deleted.rec.valid = false;
    Feature unknown;
    unknown.type = 60;
    unknown.rawBody = {1, 2, 3, 4, 5};
    Feature areas = BoundaryFeature(kAreasOwnZoom);
    areas.elements = {LineElement({Seg(0)}, {}, 0x1F), LineElement({Seg(1)}, {Seg(0)}, 0x2F)};
    Feature areas2 = BoundaryFeature(kAreasSharedZoom);
    areas2.elements = {LineElement({Seg(0)}), LineElement({})};
    Feature lines = BoundaryFeature(kLinesOwnZoom);
    lines.elements = {LineElement({Seg(1)}, {}, 0x33)};
    Feature lines2 = BoundaryFeature(kLinesSharedZoom);
    lines2.elements = {LineElement({Seg(0)}), LineElement({Seg(1)})};
    lines2.rec.width = 4;
    Feature p41 = BoundaryFeature(kPointsOwnClass);
    p41.origin = {1000, 2000, 500, 500};
    p41.elements = {PointElement(1, 2, 0, 9), PointElement(3, 4, 0, 7)};
    Feature p42 = BoundaryFeature(kPointsSharedClass);
    p42.origin = {-5000, -5000, 100, 100};
    p42.elements = {PointElement(10, 20), PointElement(30, 40)};
    Feature p45 = BoundaryFeature(kPointsValue);
    p45.origin = {0, 0, 100, 100};
    p45.elements = {PointElement(5, 6, 0x3FFF), PointElement(7, 8, 0xC001)};
    Feature relation = BoundaryFeature(kRelation);
    relation.relations = {{1, 100}, {2, 200}};

    Layer layer;
    layer.code = 0x42;
    layer.classes = {{7, 0xA0000000u, 0}, {9, 0x1u, 0}};
    layer.features = {box,
                      area,
                      line,
                      point,
                      deleted,
                      unknown,
                      BoundaryFeature(kPointAlt),
                      BoundaryFeature(kPointValue),
                      areas,
                      areas2,
                      lines,
                      lines2,
                      p41,
                      p42,
                      p45,
                      relation};
    ChartSpec spec;
    spec.maps = {PlainMap()};
    spec.maps[0].layers = {layer};
    spec.coords = {codes, chunked};
    return spec;
}

class LineBoundaryWalkTest : public ChartReaderTest {
protected:
    // The chart moved on by `pad` bytes: a record of that many bytes more in
    // front of the map index. Returns the map header's offset.
    uint32_t RegisterMoved(uint32_t pad, uint32_t* chartId) {
        ChartSpec spec = BoundaryChart();
        ChartSpec::Raw filler;
        filler.type = 60;
        filler.rec.width = 2;  // the same header size for every pad
        filler.body.assign(pad, 0x5A);
        spec.before = {filler};
        ChartLayout layout;
        *chartId = Register(spec, &layout);
        size_ = layout.size;
        return layout.maps[0].header;
    }

    // Everything a walk of the chart's map with the feature flags reports, in
    // order, offsets less the map header's offset.
    std::vector<std::string> Walk(uint32_t chartId, uint32_t mapHeader, unsigned flags) {
        std::vector<std::string> out;
        MapContext2_tag ctx{};
        EXPECT_EQ(SetupMap(chartId, mapHeader, &ctx), CH2_SUCCESS);
        if ((flags & CH2_FILTER_VIEW) != 0) {
            // The map's south-west quarter.
            ctx.view.innerX2 /= 2;
            ctx.view.innerY2 /= 2;
            ctx.view.corners.x2 = (ctx.view.corners.x1 + ctx.view.corners.x2) / 2;
            ctx.view.corners.y2 = (ctx.view.corners.y1 + ctx.view.corners.y2) / 2;
        }
        auto rel = [mapHeader](uint32_t offset) {
            return offset == 0 ? int64_t{0} : int64_t{offset} - mapHeader;
        };
        ChartCacheLock lock(ch2_ChartCache());
        layercontext2_tag layer{};
        for (int first = 1, layers = 0; layers < 8; first = 0, ++layers) {
            const uint32_t ls = ch2_GetLayer(&ctx, &layer, first);
            std::ostringstream head;
            head << "layer " << std::hex << ls << std::dec << " code " << int{layer.layerCode}
                 << " at " << rel(layer.layerOffset);
            out.push_back(head.str());
            if (ls != CH2_SUCCESS) {
                break;
            }
            featurecontext2_tag f{};
            for (int features = 0; features < 64; ++features) {
                const uint32_t fs = ch2_GetFeature(&ctx, &layer, &f, flags);
                std::ostringstream s;
                s << "feature " << std::hex << fs << std::dec;
                if (fs != CH2_SUCCESS) {
                    out.push_back(s.str());
                    break;
                }
                s << " type " << int{f.recordType} << " W " << int{f.width} << " cls " << int{f.cls}
                  << " zoom " << int{f.lowestLevel} << "/" << int{f.highestLevel} << " box "
                  << f.boxX1 << "," << f.boxY1 << "," << f.boxX2 << "," << f.boxY2 << " at "
                  << rel(f.featureOffset) << "/" << rel(f.elementOffset) << " attr " << f.attrLength
                  << "@" << rel(f.attrOffset) << " geometry " << rel(f.geometryOffset) << " point "
                  << f.x << "," << f.y << " value " << f.value << " mask " << f.classEntry.mask0
                  << " relation " << f.relationLength;
                out.push_back(s.str());
                const int type = f.recordType;
                if (type != 24 && type != 25 && type != 26 && type != 32 && type != 33 &&
                    type != 34) {
                    continue;
                }
                vectorcontext2_tag v{};
                mapdata2_tag data{};
                for (int chunks = 0; chunks < 32; ++chunks) {
                    const uint32_t vs = ch2_GetVectorNoScale(&ctx, &layer, &f, &v, &data);
                    std::ostringstream pts;
                    pts << "  vector " << std::hex << vs << std::dec << ":";
                    for (int i = 0; i + 1 < data.count; i += 2) {
                        pts << " " << data.data[i] << "," << data.data[i + 1];
                    }
                    out.push_back(pts.str());
                    if (ch2_IsError(vs) || (vs == CH2_SUCCESS && layer.walkState == 3)) {
                        break;
                    }
                }
            }
        }
        return out;
    }

    uint32_t size_ = 0;  // bytes of the chart registered last
};

TEST_F(LineBoundaryWalkTest, EveryByteOfTheMapAtALineBoundary_WalksAsWithoutOne) {
    uint32_t id = 0;
    const uint32_t header = RegisterMoved(0, &id);
    const uint32_t size = size_;
    // The unmoved chart lies in the file's first line: no boundary in it.
    ASSERT_LT(size + 3, kChartCacheLineBytes);
    // Every feature, then those a view of the map's south-west quarter keeps
    // (the spatial box lies outside it: its group is skipped).
    constexpr unsigned kEvery = CH2_NO_SCALE;
    constexpr unsigned kInView = CH2_NO_SCALE | CH2_FILTER_VIEW;
    const std::vector<std::string> every = Walk(id, header, kEvery);
    const std::vector<std::string> inView = Walk(id, header, kInView);
    ASSERT_GT(every.size(), 30u);
    ASSERT_LT(inView.size(), every.size());

    // Moves the map header's first byte, then each later byte, to the
    // boundary, and on until the file ends 3 bytes before it.
    for (uint32_t at = header; at <= size + 3; ++at) {
        const uint32_t pad = kChartCacheLineBytes - at;
        uint32_t movedId = 0;
        const uint32_t movedHeader = RegisterMoved(pad, &movedId);
        ASSERT_EQ(movedHeader, header + pad);
        EXPECT_EQ(Walk(movedId, movedHeader, kEvery), every)
            << "byte " << at - header << " of the map at the line boundary";
        EXPECT_EQ(Walk(movedId, movedHeader, kInView), inView)
            << "byte " << at - header << " of the map at the line boundary";
    }
}

}  // namespace
