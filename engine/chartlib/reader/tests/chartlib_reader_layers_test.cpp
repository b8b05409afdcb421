// Layer walk, spatial boxes in the layer chain, layer counting and depth
// contour thinning.

#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"

using namespace chartwriter;

namespace {

// Writes small charts with hand-picked layer records, opens a map context on each and checks what
// the layer functions report for it. Open stores the chart id and prepares ctx_ so that its view
// is the whole map; a test wanting another view changes ctx_ afterwards. WalkCodes then restarts
// the walk, gathers the codes of the layers reached and leaves the ending status in last_, so a
// test can tell a normal end from an error. The thinning test needs no chart, since it fills its
// contexts by hand.
class LayerWalkTest : public ChartReaderTest {
protected:
    // Registers a chart with one map holding `layers` and sets up ctx on it.
    void Open(const std::vector<Layer>& layers, ChartLayout* layout = nullptr) {
        // The ASSERT at the end leaves only this helper, so a test carries on after a failed
        // set-up. The layout is always needed, because the map header's offset comes from it.
        ChartSpec spec;
        spec.maps = {PlainMap()};
        spec.maps[0].layers = layers;
        ChartLayout local;
        ChartLayout* l = layout != nullptr ? layout : &local;
        id_ = Register(spec, l);
        ASSERT_EQ(SetupMap(id_, l->maps[0].header, &ctx_), CH2_SUCCESS);
    }
    // One layer context serves the whole walk, as the run count of a layer builds on the layer
    // before it. The first call passes 1 to restart the walk, so a test can call this again on the
    // same ctx_ with a changed view. Any status but success ends the loop.
    std::vector<int> WalkCodes(std::vector<int>* runs = nullptr) {
        std::vector<int> codes;
        ChartCacheLock lock(ch2_ChartCache());
        layercontext2_tag layer{};
        for (int first = 1;; first = 0) {
            const uint32_t st = ch2_GetLayer(&ctx_, &layer, first);
            if (st != CH2_SUCCESS) {
                last_ = st;
                break;
            }
            codes.push_back(layer.layerCode);
            if (runs != nullptr) {
                runs->push_back(layer.runCount);
            }
        }
        return codes;
    }
    static Layer L(uint8_t code, int32_t v1 = 0, uint8_t unitBits = 0) {
        Layer l;
        l.code = code;
        l.value1 = v1;
        l.rec.typeBits = unitBits;
        return l;
    }
    // `covers` is the number of records after the box that form its group, which the walk passes
    // over when the box lies outside the view.
    static Layer Box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int covers) {
        Layer l;
        l.type = kSpatialBox;
        l.box = {x1, y1, x2, y2};
        l.covers = covers;
        return l;
    }
    uint32_t id_ = 0;
    uint32_t last_ = 0;
    MapContext2_tag ctx_{};
};

TEST_F(LayerWalkTest, Layers_AreReadWithTheirFields) {
    Layer a = L(0x41, 55);
    a.word = 0x1234;
    a.second = 0xCAFEBABE;
    a.value2 = -30;
    a.classes = {{7, 0x80000000u, 0x1u}, {200, 0x40000000u, 0}};
    ChartLayout layout;
    Open({a}, &layout);
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag layer{};
    ASSERT_EQ(ch2_GetLayer(&ctx_, &layer, 1), CH2_SUCCESS);
    EXPECT_EQ(layer.layerCode, 0x41);
    EXPECT_EQ(layer.word, 0x1234);
    EXPECT_EQ(layer.secondValue, 0xCAFEBABEu);
    EXPECT_EQ(layer.value1, 55);
    // The raw values are in tenths: 55 reads as 5.5 and -30 as -3.0.
    EXPECT_DOUBLE_EQ(layer.value1Units, 5.5);
    EXPECT_DOUBLE_EQ(layer.value2Units, -3.0);
    EXPECT_EQ(layer.firstFeatureOffset, layout.maps[0].layers[0].firstFeature);
    EXPECT_EQ(layer.layerOffset, layout.maps[0].layers[0].offset);
    EXPECT_EQ(layer.classes[7].mask0, 0x80000000u);
    EXPECT_EQ(layer.classes[7].mask1, 1u);
    EXPECT_EQ(layer.classes[200].mask0, 0x40000000u);
    // The class table is indexed by class number; a class without an entry in the record reads as
    // zero masks.
    EXPECT_EQ(layer.classes[8].mask0, 0u);
    EXPECT_EQ(layer.walkState, 1u);
    EXPECT_EQ(ctx_.layerCounter, 1);
    EXPECT_EQ(ch2_GetLayer(&ctx_, &layer, 0), CH2_END_OF_LAYERS);
    // The call that finds the end is counted too, so one layer leaves the counter at 2.
    EXPECT_EQ(ctx_.layerCounter, 2);
    EXPECT_EQ(ch2_GetLayerTypeFromLayerCode(0x41), 1);
    EXPECT_EQ(ch2_GetLayerIDFromLayerCode(0x41), 0x40);
}

TEST_F(LayerWalkTest, Layers_ReadWholeAcrossTheReadCacheLines) {
    // 24 layers of 250 class entries (about 2.3 KB each): the records, their
    // fields and entries meet the cache's 4096-byte lines at every offset.
    std::vector<Layer> layers;
    for (int n = 0; n < 24; ++n) {
        Layer l = L(static_cast<uint8_t>(0x40 + n), 1000 + n);
        l.second = 0xA0000000u + static_cast<uint32_t>(n);
        // Layer number and entry number are both worked into the masks, so bytes from a wrong
        // layer or entry show up. For n = 2 and c = 5 the class is 6, mask0 is 0x03000005 and
        // mask1 is 2005.
        for (int c = 0; c < 250; ++c)
            l.classes.push_back(
                {static_cast<uint8_t>(c + 1),
                 0x01000000u * static_cast<uint32_t>(n + 1) + static_cast<uint32_t>(c),
                 static_cast<uint32_t>(n * 1000 + c)});
        layers.push_back(l);
    }
    ChartLayout layout;
    Open(layers, &layout);
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag layer{};
    for (int n = 0; n < 24; ++n) {
        // Each layer is read first by the walk and then by its offset into the same context. The
        // next walk step must still go on to layer n + 1 after that second read.
        for (const bool specific : {false, true}) {
            const uint32_t st =
                specific ? ch2_GetSpecificLayer(static_cast<int>(id_),
                                                static_cast<int>(layout.maps[0].layers[n].offset),
                                                &layer)
                         : ch2_GetLayer(&ctx_, &layer, n == 0 ? 1 : 0);
            ASSERT_EQ(st, CH2_SUCCESS) << n;
            EXPECT_EQ(layer.layerCode, 0x40 + n);
            EXPECT_EQ(layer.value1, 1000 + n);
            EXPECT_EQ(layer.secondValue, 0xA0000000u + static_cast<uint32_t>(n));
            EXPECT_EQ(layer.firstFeatureOffset, layout.maps[0].layers[n].firstFeature);
            for (int c = 0; c < 250; ++c) {
                EXPECT_EQ(layer.classes[c + 1].mask0,
                          0x01000000u * static_cast<uint32_t>(n + 1) + static_cast<uint32_t>(c))
                    << n << " " << c;
                EXPECT_EQ(layer.classes[c + 1].mask1, static_cast<uint32_t>(n * 1000 + c));
            }
            EXPECT_EQ(layer.classes[0].mask0, 0u);
        }
    }
    // Proves that the chart really is long enough to cross several cache lines.
    EXPECT_GT(layout.maps[0].layers[23].offset, 3u * 4096u);
}

TEST_F(LayerWalkTest, EmptyMap_EndsAtOnceAndCountsNothing) {
    Open({});
    EXPECT_TRUE(WalkCodes().empty());
    EXPECT_EQ(last_, CH2_END_OF_LAYERS);
    // With no layer at all the count returns the end status, not success.
    EXPECT_EQ(ch2_CountLayers(&ctx_), CH2_END_OF_LAYERS);
    EXPECT_EQ(ctx_.layerCount, 0);
}

TEST_F(LayerWalkTest, RunCount_CountsConsecutiveDepthAreaLayers) {
    Open({L(38), L(38), L(37), L(38), L(38), L(38)});
    std::vector<int> runs;
    EXPECT_EQ(WalkCodes(&runs), (std::vector<int>{38, 38, 37, 38, 38, 38}));
    // Code 37 has run count 0 and breaks the run, so the next 38 starts again at 1.
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 0, 1, 2, 3}));
}

TEST_F(LayerWalkTest, DepthUnit_OnlyForDepthLayerCodes) {
    struct Case {
        uint8_t code;
        uint8_t bits;
        uint8_t unit;
    };
    // For the depth codes the type bits 0, 1 and 2 give units 2, 3 and 4, while bits 3 give 0.
    // Code 40 is no depth code and gets 0 although its bits are 1.
    const Case kCases[] = {{36, 0, 2},  {37, 1, 3},  {113, 2, 4},
                           {141, 3, 0}, {182, 2, 4}, {40, 1, 0}};
    for (const Case& c : kCases) {
        Open({L(c.code, 0, c.bits)});
        ChartCacheLock lock(ch2_ChartCache());
        layercontext2_tag layer{};
        ASSERT_EQ(ch2_GetLayer(&ctx_, &layer, 1), CH2_SUCCESS);
        EXPECT_EQ(layer.depthUnit, c.unit) << int(c.code) << " " << int(c.bits);
    }
}

TEST_F(LayerWalkTest, SpatialBox_OutsideViewSkipsItsGroup) {
    // The view is the map (-409600..409600); the first box lies east of it.
    Open({Box(500000, 0, 600000, 100000, 2), L(1), L(2), Box(-1000, -1000, 1000, 1000, 1), L(3),
          L(4)});
    EXPECT_EQ(WalkCodes(), (std::vector<int>{3, 4}));
    EXPECT_EQ(last_, CH2_END_OF_LAYERS);
}

// The view runs east past the 180 degree meridian. Adding the length of the equator, about
// 40,075,000 m, moves the box to roughly 20,045,000 to 20,055,000, inside the view's 20,000,000 to
// 20,060,000. The second view is far from the box either way, so its group is skipped.
TEST_F(LayerWalkTest, SpatialBox_AcrossTheMeridianIsEntered) {
    MapSpec map = PlainMap();
    ChartSpec spec;
    spec.maps = {map};
    spec.maps[0].layers = {Box(-20030000, 0, -20020000, 10, 1), L(9)};
    ChartLayout layout;
    id_ = Register(spec, &layout);
    SetupMap(id_, layout.maps[0].header, &ctx_);
    ctx_.view.corners = {20000000, 0, 20060000, 10};
    EXPECT_EQ(WalkCodes(), (std::vector<int>{9}));
    ctx_.view.corners = {0, 0, 100000, 10};
    EXPECT_TRUE(WalkCodes().empty());
}

TEST_F(LayerWalkTest, SpatialBox_SkipOffsetBackwardsIsAnErrorNotALoop) {
    ChartLayout layout;
    std::vector<Layer> layers = {L(1), Box(500000, 0, 600000, 100000, 1), L(2)};
    Open(layers, &layout);
    // The first chart only supplies the offsets. The targets are the layer before the box and the
    // box itself; following either would bring the walk back to the same box for ever. The box
    // lies outside the view, so its skip offset is really used.
    for (uint32_t target : {layout.maps[0].layers[0].offset, layout.maps[0].layers[1].offset}) {
        ChartSpec spec;
        spec.maps = {PlainMap()};
        spec.maps[0].layers = layers;
        spec.maps[0].layers[1].skipOverride = target;
        ChartLayout l2;
        id_ = Register(spec, &l2);
        SetupMap(id_, l2.maps[0].header, &ctx_);
        EXPECT_EQ(WalkCodes(), (std::vector<int>{1}));
        EXPECT_EQ(last_, CH2_ERR_CORRUPT_RECORD);
    }
}

TEST_F(LayerWalkTest, OtherRecordTypes_AreReadAsLayersAndPassed) {
    Layer other = L(77);
    other.type = 21;
    Open({L(1), other, L(2)});
    // The type 21 record's code 77 is not reported, and the walk goes on to the layer after it.
    EXPECT_EQ(WalkCodes(), (std::vector<int>{1, 2}));
}

TEST_F(LayerWalkTest, CountLayers_FillsDepthListMostRecentFirst) {
    Open({L(38, 0), L(38, 0), L(38, 20), L(37, 99), L(38, 50), L(38, 100), L(38, 0, 0)});
    // The last layer has value 1 = 0 and value 2 = 0: not converted.
    EXPECT_EQ(ch2_CountLayers(&ctx_), CH2_SUCCESS);
    // Every layer counts, but only code 38 feeds the depth list: the 99 of the code 37 layer is
    // missing from it.
    EXPECT_EQ(ctx_.layerCount, 7);
    // Values 0, 0 (both values 0: skipped), 20, 50, 100.
    EXPECT_EQ(ctx_.depths[0], 100);
    EXPECT_EQ(ctx_.depths[1], 50);
    EXPECT_EQ(ctx_.depths[2], 20);
    EXPECT_EQ(ctx_.depths[3], kDepthListEmpty);
}

TEST_F(LayerWalkTest, CountLayers_ConvertsFeetAndFathomsAndKeepsRepeatsOnce) {
    Layer a = L(38, 0);
    a.value2 = 5;  // value 2 set, so the zero value 1 counts
    Layer b = a;
    Layer feet = L(38, 100, 1);
    Layer fathoms = L(38, 10, 2);
    Layer huge = L(38, 0x7FFFFFFE);
    Open({a, b, feet, fathoms, huge, L(99), L(38, 7)});
    EXPECT_EQ(ch2_CountLayers(&ctx_), CH2_SUCCESS);
    EXPECT_EQ(ctx_.layerCount, 7);
    // 0 once, 100 ft = 30 m, 10 fm = 18 m, huge -> 0, 7.
    EXPECT_EQ(ctx_.depths[0], 7);
    EXPECT_EQ(ctx_.depths[1], 0);
    EXPECT_EQ(ctx_.depths[2], 18);
    EXPECT_EQ(ctx_.depths[3], 30);
}

// Unlike the walk, the count does not go past a spatial box, even one inside the view, so layer 3
// is left out.
TEST_F(LayerWalkTest, CountLayers_StopsAtTheFirstNonLayer) {
    Open({L(1), L(2), Box(-1, -1, 1, 1, 0), L(3)});
    EXPECT_EQ(ch2_CountLayers(&ctx_), CH2_SUCCESS);
    EXPECT_EQ(ctx_.layerCount, 2);
}

TEST_F(LayerWalkTest, DepthContourThinning) {
    struct Case {
        int level;
        uint8_t unit;
        int32_t value;
        int filtered;
    };
    // The limit depends on both level and unit: with unit 2, level 5 filters 50 but keeps 40,
    // while level 4 already filters 30 and keeps 20. Unit 0 keeps even 120.
    const Case kCases[] = {
        {5, 2, 50, 1}, {5, 2, 40, 0}, {4, 2, 30, 1},  {4, 2, 20, 0}, {5, 4, 30, 1}, {5, 4, 20, 0},
        {4, 4, 10, 0}, {5, 3, 60, 1}, {5, 0, 120, 0}, {4, 3, 60, 0}, {3, 2, 51, 0}, {6, 4, 7, 0},
    };
    MapContext2_tag ctx{};
    for (const Case& c : kCases) {
        ctx.chartView.chartLevel = c.level;
        layercontext2_tag layer{};
        layer.layerCode = 37;
        layer.depthUnit = c.unit;
        layer.value1 = c.value;
        EXPECT_EQ(ch2_IsDepthLayerFiltered(&ctx, &layer), c.filtered)
            << c.level << " " << int(c.unit) << " " << c.value;
        // The same level, unit and value under code 38 are kept in every case, so thinning leaves
        // depth areas alone.
        layer.layerCode = 38;
        EXPECT_EQ(ch2_IsDepthLayerFiltered(&ctx, &layer), 0);
    }
}

TEST_F(LayerWalkTest, GetSpecificLayer_ReadsOnlyLayerRecords) {
    ChartLayout layout;
    Open({L(5), Box(-1, -1, 1, 1, 0)}, &layout);
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag layer{};
    // A stale count is planted to show that reading by offset resets it rather than continuing a
    // run.
    layer.runCount = 9;
    EXPECT_EQ(ch2_GetSpecificLayer(static_cast<int>(id_),
                                   static_cast<int>(layout.maps[0].layers[0].offset), &layer),
              CH2_SUCCESS);
    EXPECT_EQ(layer.layerCode, 5);
    EXPECT_EQ(layer.runCount, 0);
    EXPECT_EQ(layer.walkState, 1u);
    // A valid offset that holds a spatial box gives the end status; the function does not move on
    // to a later layer.
    EXPECT_EQ(ch2_GetSpecificLayer(static_cast<int>(id_),
                                   static_cast<int>(layout.maps[0].layers[1].offset), &layer),
              CH2_END_OF_LAYERS);
}

}  // namespace
