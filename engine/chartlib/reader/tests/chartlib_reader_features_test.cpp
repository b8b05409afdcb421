// Feature walk, feature identifiers, relations and vector decoding: every
// feature type and coordinate code written by the chart writer and read back.

#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_vector.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"

using namespace chartwriter;

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Writes a chart of one map and one layer, then walks it. Open registers the chart and leaves ctx_
// and layer_ at the start of the layer; Walk or direct ch2_GetFeature calls then move through its
// features, and Vectors reads the geometry of the feature read last. All of them share layer_,
// which holds the position, so the order of calls matters.
class FeatureTest : public ChartReaderTest {
protected:
    void Open(const std::vector<Feature>& features, const std::vector<CoordStream>& coords = {},
              uint8_t code = 0x42) {
        ChartSpec spec;
        spec.maps = {PlainMap()};
        Layer layer;
        layer.code = code;
        // Class 7 is the class that Single gives its features. The mask marks attribute positions
        // 0 and 2, counted from the most significant bit, and comes back in each feature's
        // classEntry.
        layer.classes = {{7, 0xA0000000u, 0}};
        layer.features = features;
        spec.maps[0].layers = {layer};
        spec.coords = coords;
        id_ = Register(spec, &layout_);
        ASSERT_EQ(SetupMap(id_, layout_.maps[0].header, &ctx_), CH2_SUCCESS);
        ChartCacheLock lock(ch2_ChartCache());
        // Cleared so that a second Open in the same test does not go on from the walk state of the
        // first chart.
        layer_ = {};
        ASSERT_EQ(ch2_GetLayer(&ctx_, &layer_, 1), CH2_SUCCESS);
    }
    // All features of the layer; stops at the first status that is not success.
    std::vector<featurecontext2_tag> Walk(unsigned flags = CH2_NO_SCALE) {
        std::vector<featurecontext2_tag> out;
        ChartCacheLock lock(ch2_ChartCache());
        // One context serves the whole walk, because grouped records hand out their elements over
        // several calls; the vector gets a copy for each feature.
        featurecontext2_tag f{};
        for (int guard = 0; guard < 1000; ++guard) {
            // The position stays in layer_, so a second Walk after an error goes on with the
            // records that follow. The status that ended the walk stays in last_ for the test to
            // check.
            last_ = ch2_GetFeature(&ctx_, &layer_, &f, flags);
            if (last_ != CH2_SUCCESS) {
                break;
            }
            out.push_back(f);
        }
        return out;
    }
    // All points of the current feature (walk state 2).
    Points Vectors(const featurecontext2_tag& f, bool scaled = false, bool bridge = false) {
        // Takes no cache lock itself, unlike Walk, so the caller must hold one. A stream longer
        // than one chunk would give its last point twice here, because each later chunk repeats
        // it.
        Points pts;
        vectorcontext2_tag v{};
        mapdata2_tag data{};
        for (int guard = 0; guard < 10000; ++guard) {
            const uint32_t st = bridge   ? ch2_GetVectorForBridge(&ctx_, &layer_, &f, &v, &data)
                                : scaled ? ch2_GetVector(&ctx_, &layer_, &f, &v, &data)
                                         : ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data);
            statuses_.push_back(st);
            // The count is of numbers, not points: x and y alternate, so a count of 4 means two
            // points.
            for (int i = 0; i + 1 < data.count; i += 2) {
                pts.emplace_back(data.data[i], data.data[i + 1]);
            }
            // Success alone does not end the loop, since it can also be returned between two
            // segments, with walk state 6. Only success together with state 3 means that the list
            // is used up.
            if (ch2_IsError(st) || (st == CH2_SUCCESS && layer_.walkState == 3)) {
                break;
            }
        }
        return pts;
    }
    uint32_t id_ = 0;
    uint32_t last_ = 0;
    ChartLayout layout_;
    MapContext2_tag ctx_{};
    // Its walkState tells where the walk stands: 2 after a feature is read, 5 inside a long
    // coordinate stream, 6 between segments, 3 when the geometry is used up and 4 at the end of
    // the features.
    layercontext2_tag layer_{};
    std::vector<uint32_t> statuses_;
};

// One set of values for every record type, so that the tests can compare the same numbers
// whichever type they write. The two attribute bytes give attrLength 2, and the zoom byte 0x2A
// gives levels 2 to 10.
Feature Single(uint8_t type) {
    Feature f;
    f.type = type;
    f.cls = 7;
    f.zoom = 0x2A;
    f.box = {10, 20, 30, 40};
    f.attributes = {0xAA, 0xBB};
    f.x = 1000;
    f.y = -2000;
    f.value = 0x4123;
    return f;
}

TEST_F(FeatureTest, SingleFeatures_RoundTrip) {
    Feature rel = Single(kRelation);
    rel.relations = {{1, 100}, {2, 200}};
    Feature area = Single(kArea);
    area.seg1 = {Seg(0)};
    Open({area, Single(kLine), Single(kPoint), Single(kPointAlt), Single(kPointValue), rel},
         {CoordStream(1, 2)});
    const auto fs = Walk();
    EXPECT_EQ(last_, CH2_END_OF_FEATURES);
    EXPECT_EQ(layer_.walkState, 4u);
    ASSERT_EQ(fs.size(), 6u);
    // In the order in which Open was given the features above.
    const uint8_t types[] = {24, 32, 40, 43, 44, 54};
    for (size_t i = 0; i < fs.size(); ++i) {
        const featurecontext2_tag& f = fs[i];
        EXPECT_EQ(f.recordType, types[i]);
        EXPECT_EQ(f.cls, 7);
        EXPECT_EQ(f.featureOffset, layout_.maps[0].layers[0].features[i].offset);
        EXPECT_EQ(f.elementOffset, 0u);
        EXPECT_EQ(f.attrLength, 2);
        EXPECT_EQ(f.classEntry.mask0, 0xA0000000u);
        EXPECT_EQ(f.layerCode, 0x42);
        EXPECT_EQ(f.scaled, 0u);
        EXPECT_EQ(f.width, 1);
        if (types[i] != 54) {
            EXPECT_EQ(f.lowestLevel, 2);
            EXPECT_EQ(f.highestLevel, 10);
        }
    }
    EXPECT_EQ(fs[0].boxX1, 10);
    EXPECT_EQ(fs[0].boxY2, 40);
    EXPECT_EQ(fs[2].x, 1000);
    EXPECT_EQ(fs[2].y, -2000);
    // 0x4123 has the scale bits 01, a factor of 1, and the low bits 0x123 = 291.
    EXPECT_FLOAT_EQ(fs[4].value, 291.0f);
    EXPECT_EQ(fs[4].x, 1000);
    EXPECT_EQ(fs[5].relationLength, 10);
}

// A grouped record holds several elements, and each comes back as a feature of its own, with the
// shared parts of the record filled in every time.
TEST_F(FeatureTest, GroupedFeatures_ReturnEachElement) {
    Feature areas = Single(kAreasOwnZoom);
    // The last argument is the element's own zoom byte: 0x1F starts at level 1 and 0x2F at level
    // 2, which is what tells fs[0] from fs[1] below.
    areas.elements = {LineElement({Seg(0)}, {}, 0x1F),
                      LineElement({Seg(0), Seg(0)}, {Seg(0)}, 0x2F)};
    Feature areas2 = Single(kAreasSharedZoom);
    areas2.elements = {LineElement({Seg(0)}), LineElement({})};
    Feature lines = Single(kLinesOwnZoom);
    lines.elements = {LineElement({Seg(0)}, {}, 0x33)};
    Feature lines2 = Single(kLinesSharedZoom);
    lines2.elements = {LineElement({Seg(0)}), LineElement({Seg(0)}), LineElement({Seg(0)})};
    Feature p41 = Single(kPointsOwnClass);
    // The origin is x, y, width and height; the element coordinates are offsets from x and y, so
    // the first point lands at 1000 + 1 and 2000 + 2.
    p41.origin = {1000, 2000, 500, 500};
    // The last argument is the element's own class. Class 9 replaces the record's 7 and is
    // returned although the layer lists only class 7.
    p41.elements = {PointElement(1, 2, 0, 9), PointElement(3, 4, 0, 7)};
    Feature p42 = Single(kPointsSharedClass);
    p42.origin = {-5000, -5000, 100, 100};
    p42.elements = {PointElement(10, 20), PointElement(30, 40)};
    Feature p45 = Single(kPointsValue);
    p45.origin = {0, 0, 100, 100};
    p45.elements = {PointElement(5, 6, 0x3FFF), PointElement(7, 8, 0xC001)};
    Open({areas, areas2, lines, lines2, p41, p42, p45}, {CoordStream(5, 5)});
    const auto fs = Walk();
    EXPECT_EQ(last_, CH2_END_OF_FEATURES);
    ASSERT_EQ(fs.size(), 2u + 2 + 1 + 3 + 2 + 2 + 2);
    const auto& L = layout_.maps[0].layers[0].features;
    EXPECT_EQ(fs[0].recordType, 25);
    EXPECT_EQ(fs[0].lowestLevel, 1);
    // The first element of a group reports 0, just like a feature that is not grouped; later
    // elements report their offset in the file.
    EXPECT_EQ(fs[0].elementOffset, 0u);
    EXPECT_EQ(fs[1].lowestLevel, 2);
    EXPECT_EQ(fs[1].elementOffset, L[0].elements[1]);
    EXPECT_EQ(fs[4].lowestLevel, 3);
    EXPECT_EQ(fs[7].elementOffset, L[3].elements[2]);
    EXPECT_EQ(fs[8].cls, 9);
    EXPECT_EQ(fs[8].x, 1001);
    EXPECT_EQ(fs[8].y, 2002);
    EXPECT_EQ(fs[9].cls, 7);
    EXPECT_EQ(fs[11].x, -5000 + 30);
    EXPECT_EQ(fs[11].y, -5000 + 40);
    EXPECT_FLOAT_EQ(fs[12].value, -0.1f);
    EXPECT_FLOAT_EQ(fs[13].value, 100.0f);
    EXPECT_EQ(fs[13].x, 7);
    EXPECT_EQ(fs[13].attrLength, 2);  // shared attribute block
}

TEST_F(FeatureTest, DeletedAndUnknownRecords_ArePassedOver) {
    Feature deleted = Single(kPoint);
    deleted.rec.valid = false;
    Feature unknown;
    unknown.type = 60;
    unknown.rawBody = {1, 2, 3};
    Feature kept = Single(kPoint);
    kept.x = 77;
    Open({deleted, unknown, kept});
    const auto fs = Walk();
    // One call passes over both records and returns the third, so neither shows up as a status of
    // its own.
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].x, 77);
}

TEST_F(FeatureTest, WalkWithoutLayer_IsAnError) {
    Open({Single(kPoint)});
    // A zeroed layer context has never been through ch2_GetLayer, so it has no position to walk
    // from.
    layercontext2_tag none{};
    featurecontext2_tag f{};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ch2_GetFeature(&ctx_, &none, &f, 0), CH2_ERR_NO_LAYER);
}

TEST_F(FeatureTest, ViewFilter_SkipsBoxesAndPointsOutsideTheView) {
    Feature box;
    box.type = kSpatialBox;
    box.rec.typeBits = 1;  // box in metres
    // The box lies east of the view, so the walk jumps over the one record it covers. The point at
    // -500000 has no box and is dropped by its own position.
    box.boxM = {500000, 0, 600000, 10};
    box.covers = 1;
    Feature hidden = Single(kPoint);
    hidden.x = 550000;
    Feature outside = Single(kPoint);
    outside.x = -500000;
    Feature inside = Single(kPoint);
    inside.x = 100;
    inside.y = 100;
    Open({box, hidden, outside, inside});
    const auto fs = Walk(CH2_NO_SCALE | CH2_FILTER_VIEW);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].x, 100);
}

// Soundings the view passes over still leave their value in the context as
// they are read: a shown one carries its own, and the end of the walk the
// value of the last one read.
TEST_F(FeatureTest, SoundingValues_AreThoseOfTheShownOneAndAtTheEndTheLastOneRead) {
    Feature shown = Single(kPointValue);
    shown.x = 100;
    shown.y = 100;
    shown.value = 0x4001;
    Feature outside = Single(kPointValue);
    outside.x = -500000;
    outside.value = 0x4002;
    Feature group = Single(kPointsValue);
    // The group spans 409000 to 469000 and so straddles the view's east edge. Its points therefore
    // have to be judged singly: 409100 lies inside the view and 411000 outside.
    group.origin = {409000, 0, 60000, 10};
    group.elements = {PointElement(100, 1, 0x4003), PointElement(2000, 1, 0x4004)};
    const unsigned flags = CH2_NO_SCALE | CH2_FILTER_VIEW;
    Open({shown, outside, group});
    // Must follow Open, which sets up ctx_ again and with it the view.
    ctx_.view.corners.x2 = 409500;  // the group's second sounding lies east of the view
    {
        // The inner block releases the lock before the second Open, which takes its own.
        ChartCacheLock lock(ch2_ChartCache());
        featurecontext2_tag f{};
        ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, flags), CH2_SUCCESS);
        EXPECT_EQ(f.x, 100);
        EXPECT_FLOAT_EQ(f.value, 1.0f);
        // This call first reads the sounding at -500000, which leaves 2 in the context, and then
        // goes on to the group, whose first point overwrites it with 3.
        ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, flags), CH2_SUCCESS);
        EXPECT_EQ(f.x, 409100);
        EXPECT_FLOAT_EQ(f.value, 3.0f);
        EXPECT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, flags), CH2_END_OF_FEATURES);
        // No feature is returned, yet the value is that of the group's second point, 0x4004, which
        // was read and then passed over.
        EXPECT_FLOAT_EQ(f.value, 4.0f);
    }
    // A walk that ends on a sounding it passes over: that one's value.
    Open({shown, outside});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, flags), CH2_SUCCESS);
    EXPECT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, flags), CH2_END_OF_FEATURES);
    EXPECT_FLOAT_EQ(f.value, 2.0f);
}

TEST_F(FeatureTest, GroupedPoints_WhollyInsideBoxAreNotTestedOneByOne) {
    Feature p42 = Single(kPointsSharedClass);
    // The group's box, 0 to 1000 both ways, lies wholly within the view, so one test of the box
    // settles it for all its points, and elementFilter records that.
    p42.origin = {0, 0, 1000, 1000};
    p42.elements = {PointElement(10, 10), PointElement(20, 20), PointElement(900, 900)};
    Open({p42});
    const auto fs = Walk(CH2_NO_SCALE | CH2_FILTER_VIEW);
    ASSERT_EQ(fs.size(), 3u);
    EXPECT_EQ(fs[0].elementFilter, static_cast<uint32_t>(CH2_FILTER_INSIDE));
}

TEST_F(FeatureTest, GroupedPoints_EndAtTheViewsEastEdge) {
    Feature p42 = Single(kPointsSharedClass);
    p42.origin = {409000, 0, 60000, 10};
    p42.elements = {PointElement(100, 1), PointElement(2000, 1), PointElement(3000, 1)};
    Feature after = Single(kPoint);
    after.x = 5;
    Open({p42, after});
    // The second and third points lie at 411000 and 412000, past 409500, so the group ends after
    // its first point. The walk must still go on to the record behind it.
    ctx_.view.corners.x2 = 409500;
    const auto fs = Walk(CH2_NO_SCALE | CH2_FILTER_VIEW);
    ASSERT_EQ(fs.size(), 2u);
    EXPECT_EQ(fs[0].x, 409100);
    EXPECT_EQ(fs[1].x, 5);
}

// The filter needs only the two levels of the feature and three numbers of the context, so no
// chart is opened. It returns 2 for a feature to be shown and 0 for one to be left out.
TEST_F(FeatureTest, ZoomFilter_ByChartLevel) {
    struct Case {
        uint8_t zoom;
        int32_t level;
        int32_t exponent;
        int shown;
    };
    // The high half of the zoom byte is the lowest level and the low half the highest, both
    // inclusive: 0x25 shows levels 2 to 5, so 3 and 5 pass while 1 and 6 fail. 0x65 starts at 6
    // and ends at 5, so no level fits it.
    const Case kCases[] = {
        {0x25, 3, 14, 2}, {0x25, 6, 14, 0}, {0x25, 1, 14, 0}, {0x25, 5, 14, 2},
        {0x25, 5, 12, 2}, {0x65, 5, 12, 0}, {0x25, 6, 12, 0},
    };
    MapContext2_tag ctx{};
    ctx.map.mapLevel = 5;
    for (const Case& c : kCases) {
        featurecontext2_tag f{};
        f.lowestLevel = c.zoom >> 4;
        f.highestLevel = c.zoom & 0xF;
        ctx.chartView.chartLevel = c.level;
        ctx.zoom.zoomExponent = c.exponent;
        EXPECT_EQ(ch2_WithinZoomRange(&ctx, &f), c.shown)
            << int(c.zoom) << " " << c.level << " " << c.exponent;
    }
}

TEST_F(FeatureTest, ValueWord_Scales) {
    struct Case {
        uint16_t word;
        float value;
    };
    // The top two bits choose the factor, 0.1, 1, 10 or 100, and the low 14 bits are a signed
    // number. So 0x3FFF is -1 * 0.1, 0x800A is 10 * 10, and 0x2000, the lowest number, is -8192 *
    // 0.1 = -819.2.
    const Case kCases[] = {{0x4123, 291.0f}, {0x3FFF, -0.1f}, {0xC001, 100.0f},
                           {0x800A, 100.0f}, {0x0000, 0.0f},  {0x2000, -819.2f}};
    for (const Case& c : kCases) {
        EXPECT_FLOAT_EQ(ch2_DecodeValueWord(c.word), c.value) << c.word;
    }
}

TEST_F(FeatureTest, SpecificFeature_ReadsTheElementTheIdentifierNames) {
    Feature p45 = Single(kPointsValue);
    p45.origin = {100, 200, 100, 100};
    p45.elements = {PointElement(1, 1, 0x4001), PointElement(2, 2, 0x4002),
                    PointElement(3, 3, 0x4003)};
    Feature lines = Single(kLinesOwnZoom);
    lines.elements = {LineElement({}, {}, 0x11), LineElement({}, {}, 0x22)};
    // Written as a valid point, so it counts as the sixth feature below, after three soundings and
    // two lines.
    Feature deleted = Single(kPoint);
    Open({p45, lines, deleted}, {});
    const auto fs = Walk();
    ASSERT_EQ(fs.size(), 6u);
    ChartCacheLock lock(ch2_ChartCache());
    for (const featurecontext2_tag& id : fs) {
        // Both contexts start empty: the call fills the layer as well, from the offsets in the
        // identifier, and leaves it in state 2, ready for reading vectors.
        layercontext2_tag layer{};
        featurecontext2_tag out{};
        ASSERT_EQ(ch2_GetSpecificFeature(&id, static_cast<int>(id_), &layer, &out), CH2_SUCCESS);
        EXPECT_EQ(out.recordType, id.recordType);
        if (id.recordType == kPointsValue) {
            EXPECT_EQ(out.x, id.x);
            EXPECT_EQ(out.y, id.y);
            EXPECT_EQ(out.value, id.value);
            EXPECT_EQ(out.elementOffset, id.elementOffset);
        }
        EXPECT_EQ(out.lowestLevel, id.lowestLevel);
        EXPECT_EQ(out.geometryOffset, id.geometryOffset);
        EXPECT_EQ(layer.walkState, 2u);
    }
    featurecontext2_tag notFeature = fs[0];
    // The offset points at a readable record of the wrong type, which gives a status of its own
    // rather than a corrupt record.
    notFeature.featureOffset = layout_.maps[0].layers[0].offset;  // the layer record
    layercontext2_tag layer{};
    featurecontext2_tag out{};
    EXPECT_EQ(ch2_GetSpecificFeature(&notFeature, static_cast<int>(id_), &layer, &out),
              CH2_NOT_A_FEATURE);
}

TEST_F(FeatureTest, SpecificFeature_DeletedRecordIsRefused) {
    Feature deleted = Single(kPoint);
    deleted.rec.valid = false;
    Open({deleted, Single(kPoint)});
    featurecontext2_tag id{};
    // The two offsets are all that is set here: the layer to load and the record to read in it.
    id.layerOffset = layout_.maps[0].layers[0].offset;
    id.featureOffset = layout_.maps[0].layers[0].features[0].offset;
    layercontext2_tag layer{};
    featurecontext2_tag out{};
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ch2_GetSpecificFeature(&id, static_cast<int>(id_), &layer, &out), CH2_NOT_A_FEATURE);
}

TEST_F(FeatureTest, Relations_ComeInTablesOf128) {
    Feature rel = Single(kRelation);
    // 130 is two more than one table holds, so the second call has to return a short table. The
    // value i * 10 shows which relation an entry came from.
    for (uint32_t i = 0; i < 130; ++i) {
        rel.relations.push_back({static_cast<uint8_t>(i), i * 10});
    }
    Open({rel, Single(kPoint)});
    const auto fs = Walk();
    ASSERT_EQ(fs.size(), 2u);
    // At five bytes for each relation, as in the 10 bytes for two in the round-trip test, 130 take
    // 650 bytes. That is more than a one-byte length can count, so the length takes two.
    EXPECT_EQ(fs[0].width, 2);
    ChartCacheLock lock(ch2_ChartCache());
    RelationTable2_tag table{};
    // The last argument 1 starts at the first relation; 0 goes on after the table returned before.
    EXPECT_EQ(ch2_GetRelationData(static_cast<int>(id_), &fs[0], &table, 1), CH2_MORE_DATA);
    EXPECT_EQ(table.count, 128);
    EXPECT_EQ(table.entries[127].value, 1270u);
    EXPECT_EQ(ch2_GetRelationData(static_cast<int>(id_), &fs[0], &table, 0), CH2_SUCCESS);
    EXPECT_EQ(table.count, 2);
    // The second entry of the second table is relation 128 + 1.
    EXPECT_EQ(table.entries[1].kind, 129);
    EXPECT_EQ(ch2_GetRelationData(static_cast<int>(id_), &fs[1], &table, 1), CH2_ERR_NOT_RELATION);
}

// ---------------------------------------------------------- corrupt records

TEST_F(FeatureTest, SpatialBoxSkippingBackwards_IsAnErrorNotALoop) {
    Feature p = Single(kPoint);
    Feature box;
    box.type = kSpatialBox;
    // Without typeBits the box is in map pixels, which run from 0 to 4095 on this map.
    box.box = {60000, 60000, 60001, 60001};  // outside the map's pixels
    box.covers = 1;
    // This first chart is opened only to learn an offset; the one under test is written below,
    // with that offset as the place the box skips to.
    Open({p, box, p});
    const uint32_t start = layout_.maps[0].layers[0].features[0].offset;
    ChartSpec spec;
    spec.maps = {PlainMap()};
    Layer layer;
    layer.features = {p, box, p};
    // The view filter takes the box's skip because the box is outside the view. Followed
    // backwards, it would read the same records over and over, so the walk has to report an error
    // instead.
    layer.features[1].skipOverride = start;
    spec.maps[0].layers = {layer};
    id_ = Register(spec, &layout_);
    SetupMap(id_, layout_.maps[0].header, &ctx_);
    {
        ChartCacheLock lock(ch2_ChartCache());
        ch2_GetLayer(&ctx_, &layer_, 1);
    }
    const auto fs = Walk(CH2_NO_SCALE | CH2_FILTER_VIEW);
    // Only the point before the box comes back; the point behind it is left for the calls below.
    EXPECT_EQ(fs.size(), 1u);
    EXPECT_EQ(last_, CH2_ERR_CORRUPT_RECORD);
    // The walk goes on after the box on the next call.
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    f.newRecord = 1;
    EXPECT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE | CH2_FILTER_VIEW), CH2_SUCCESS);
    EXPECT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE | CH2_FILTER_VIEW),
              CH2_END_OF_FEATURES);
}

TEST_F(FeatureTest, PartsRunningPastTheirRecord_AreErrors) {
    Feature longAttrs = Single(kPoint);
    // The record holds two attribute bytes but claims 200. Walk stops at the first error, so the
    // valid point behind it is not returned either.
    longAttrs.attributeLengthOverride = 200;
    Feature grouped = Single(kLinesSharedZoom);
    grouped.elements = {LineElement({Seg(0)})};
    grouped.elements[0].seg1.push_back(Seg(0));
    Feature hugeCount = grouped;
    Open({longAttrs, Single(kPoint)});
    EXPECT_TRUE(Walk().empty());
    EXPECT_EQ(last_, CH2_ERR_CORRUPT_RECORD);

    // An element whose segment count overruns the record.
    ChartSpec spec;
    spec.maps = {PlainMap()};
    Layer layer;
    layer.features = {grouped, Single(kPoint)};
    spec.maps[0].layers = {layer};
    spec.coords = {CoordStream(1, 1)};
    // WriteChart fills layout_, which gives the element's offset, so the count can be changed in
    // the finished bytes while the record's own length stays right.
    std::vector<uint8_t> bytes = WriteChart(spec, &layout_);
    // Element: attribute length (1 byte), then the count byte.
    const uint32_t countAt = layout_.maps[0].layers[0].features[0].elements[0] + 1;
    Patch8(bytes, countAt, 0xFF);
    id_ = Register(bytes);
    SetupMap(id_, layout_.maps[0].header, &ctx_);
    {
        ChartCacheLock lock(ch2_ChartCache());
        ch2_GetLayer(&ctx_, &layer_, 1);
    }
    auto fs = Walk();
    EXPECT_TRUE(fs.empty());
    EXPECT_EQ(last_, CH2_ERR_CORRUPT_RECORD);
    fs = Walk();  // the walk resumes with the next record
    EXPECT_EQ(fs.size(), 1u);
}

// ------------------------------------------------------------------ vectors

TEST_F(FeatureTest, Vector_CodesDecodeAsWritten) {
    CoordStream example(100, 200);
    // Byte 0x11 is a step of +1 in each direction. In 0x8F the high half, 8, marks a longer x
    // step: the low half F is -1 for y, and the next byte, 5, is the step in x. That takes (101,
    // 201) to (106, 200).
    example.Raw(0x11).Raw(0x8F).Raw(0x05);
    CoordStream all(1000, 1000);
    // The steps lie at or near the ends of each code's range, such as -7 and 7 for a half byte and
    // -128 and 127 for a whole one. The stream keeps its own list of points, which the decoded
    // ones are compared with.
    all.Nibble(7, -7)
        .Nibble(-1, 3)
        .ByteX(-128, 7)
        .ByteX(127, -6)
        .ByteY(-7, 127)
        .ByteY(3, -128)
        .Medium(-100, 50);
    all.Medium(0, 0).Absolute(65535, 0).Delta(-300, 300).Delta(1, 0);
    Feature line = Single(kLine);
    line.seg1 = {Seg(0)};
    Feature line2 = Single(kLine);
    line2.seg1 = {Seg(1)};
    Open({line, line2}, {example, all});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    EXPECT_EQ(Vectors(f), (Points{{100, 200}, {101, 201}, {106, 200}}));
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    EXPECT_EQ(Vectors(f), all.points());
}

TEST_F(FeatureTest, Vector_LongStreamComesInChunksOf64Points) {
    CoordStream s(0, 0);
    // The start point and 70 steps make 71 points, each with its own index as x, so the values
    // below show which point they are.
    for (int i = 0; i < 70; ++i) {
        s.Nibble(1, 0);
    }
    Feature line = Single(kLine);
    line.seg1 = {Seg(0)};
    Open({line}, {s});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    vectorcontext2_tag v{};
    mapdata2_tag data{};
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_MORE_DATA);
    EXPECT_EQ(data.count, 128);
    // Index 126 is the x of the 64th point, which is number 63.
    EXPECT_EQ(data.data[126], 63);
    EXPECT_EQ(layer_.walkState, 5u);
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    // The repeated point and the seven that remain, 64 to 70, make eight. Repeating it lets each
    // chunk be drawn by itself without a gap.
    EXPECT_EQ(data.count, 2 * 8);
    EXPECT_EQ(data.data[0], 63);  // the last point again
    EXPECT_EQ(data.data[14], 70);
    EXPECT_EQ(layer_.walkState, 3u);
}

TEST_F(FeatureTest, Vector_SegmentsEndWithStatusOfTheNextEntry) {
    Feature line = Single(kLine);
    // The status after a segment depends on the second argument of the next entry: false on the
    // second entry gives CH2_SEGMENT_END after the first, and true on the third gives CH2_SUCCESS
    // after the second. The third argument comes back as flag30.
    line.seg1 = {Seg(0), Seg(1, false, true), Seg(0, true)};
    Open({line}, {CoordStream(1, 1), CoordStream(2, 2)});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    vectorcontext2_tag v{};
    mapdata2_tag data{};
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SEGMENT_END);
    EXPECT_EQ(layer_.walkState, 6u);
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    EXPECT_EQ(data.data[0], 2);
    EXPECT_EQ(v.flag30, 1u);
    EXPECT_EQ(layer_.walkState, 6u);
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    EXPECT_EQ(layer_.walkState, 3u);
    // Asking again after the last segment is harmless: it succeeds with no points.
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    EXPECT_EQ(data.count, 0);
}

TEST_F(FeatureTest, Vector_SegmentCountBeyondTheRecordIsAnError) {
    Feature line = Single(kLine);
    line.seg1 = {Seg(0)};
    // The record holds one segment but claims 200. Reading the feature still succeeds, because the
    // count is checked only when its vectors are read.
    line.seg1CountOverride = 200;
    Feature empty = Single(kLine);
    Open({line, empty}, {CoordStream(1, 1)});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    vectorcontext2_tag v{};
    mapdata2_tag data{};
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_ERR_CORRUPT_RECORD);
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    // The same v serves the next feature after the error. A line without segments is no error: it
    // gives success, no points and state 3 at once.
    EXPECT_EQ(ch2_GetVectorNoScale(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    EXPECT_EQ(data.count, 0);
    EXPECT_EQ(layer_.walkState, 3u);
}

TEST_F(FeatureTest, Vector_BridgeReadsTheSecondList) {
    Feature area = Single(kArea);
    area.seg1 = {Seg(0)};
    // The two lists point at different streams, so (9, 9) can only have come from the second.
    area.seg2 = {Seg(1)};
    Feature noSecond = Single(kArea);
    noSecond.seg1 = {Seg(0)};
    Open({area, noSecond}, {CoordStream(1, 1), CoordStream(9, 9)});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    EXPECT_EQ(Vectors(f, true, true), (Points{{9, 9}}));
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    EXPECT_TRUE(Vectors(f, true, true).empty());
    EXPECT_EQ(layer_.walkState, 3u);
}

TEST_F(FeatureTest, Vector_ScaledModeReducesByTheZoomShift) {
    CoordStream s(8, 8);
    s.Nibble(1, 0).Nibble(1, 0).Nibble(1, 0).Nibble(1, 0).Nibble(0, -5).Medium(-9, 0);
    Feature line = Single(kLine);
    line.seg1 = {Seg(0)};
    Open({line}, {s});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    // A shift of 2 divides by 4. The points 8 to 11 in x all fall on pixel 2 and come back once,
    // because a point on the same pixel as the one before it is dropped.
    ctx_.chartView.zoomShift = 2;
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    // 8 -> 2; four +1 steps -> one pixel; -5 on y: 8 -> 3 (pixel 0);
    // -9 on x: 12 -> 3 (pixel 0).
    EXPECT_EQ(Vectors(f, true), (Points{{2, 2}, {3, 2}, {3, 0}, {0, 0}}));

    ctx_.chartView.zoomShift = -1;
    ctx_.chartView.originX = 4;
    // Puts the layer back to the state just after reading the feature, so the same line can be
    // read again at another zoom.
    layer_.walkState = 2;
    // Finer than the map: every point doubled, relative to the origin.
    Points doubled;
    for (auto [x, y] : s.points()) {
        // The origin is taken off before doubling: the first point, (8, 8), becomes (8, 16) with
        // the origin at 4 in x and 0 in y.
        doubled.emplace_back((x - 4) * 2, y * 2);
    }
    EXPECT_EQ(Vectors(f, true), doubled);
}

TEST_F(FeatureTest, Vector_InMetersConvertsEveryPoint) {
    CoordStream s(0, 0);
    // Pixels 0 and 4095 are the two edges of the map, at -409600 and 409600 metres, so one pixel
    // is about 200 metres. The tolerance leaves room for rounding.
    s.Absolute(4095, 4095);
    Feature line = Single(kLine);
    line.seg1 = {Seg(0)};
    Open({line}, {s});
    ChartCacheLock lock(ch2_ChartCache());
    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx_, &layer_, &f, CH2_NO_SCALE), CH2_SUCCESS);
    vectorcontext2_tag v{};
    mapdata2_tag data{};
    EXPECT_EQ(ch2_GetVectorInMeters(&ctx_, &layer_, &f, &v, &data), CH2_SUCCESS);
    ASSERT_EQ(data.count, 4);
    EXPECT_NEAR(data.data[0], -409600, 1);
    EXPECT_NEAR(data.data[1], -409600, 1);
    EXPECT_NEAR(data.data[2], 409600, 2);
    EXPECT_NEAR(data.data[3], 409600, 2);
}

TEST_F(FeatureTest, Tables_HoldQuotientAndRemainderPerShift) {
    // 0xF9: dx = -1, dy = -7; 0x85 as a signed byte is -123.
    EXPECT_EQ(glShortTab[0][0xF9][0], -1);
    EXPECT_EQ(glShortTab[0][0xF9][1], -7);
    // The first index is the shift and the second the coded byte; the entries are the quotients of
    // dx and dy, then their remainders. Division is towards zero: at shift 2, -7 is -1 * 4 with -3
    // left over, where a plain right shift would give -2.
    EXPECT_EQ(glShortTab[2][0xF9][1], -1);
    EXPECT_EQ(glShortTab[2][0xF9][3], -3);
    EXPECT_EQ(glShortTab[0][0x11][2], 0);
    EXPECT_EQ(glMediumTab[0][0x85][0], -123);
    // This table holds one step and so just a quotient and a remainder: at shift 3, -123 = -15 * 8
    // - 3.
    EXPECT_EQ(glMediumTab[3][0x85][0], -15);
    EXPECT_EQ(glMediumTab[3][0x85][1], -3);
}

}  // namespace
