// A chart file assembled byte by byte from the record layout (chart
// information, map index, map header, layer, one point feature with two
// attributes), not by the chart writer, and read back through the reader: a
// misreading that the writer shares cannot pass here.

#include <cstring>
#include <string>
#include <vector>

#include "engine/chartlib/reader/ch2_attribute.h"
#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/ch2_feature.h"
#include "engine/chartlib/reader/ch2_object_codes.h"
#include "engine/chartlib/reader/tests/chartlib_reader_codes.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"
#include "tests/support/le_bytes.h"

namespace {

using reader_codes::kLIGHTS;
constexpr int kHEIGHT = 90;  // unsigned 16-bit, tenths of a metre
using reader_codes::kOBJNAM;

constexpr uint32_t kIndexAt = 134;      // 4 + 130
constexpr uint32_t kMapHeaderAt = 141;  // + 3 + 4
constexpr uint32_t kLayerAt = 196;      // + 3 + 52
constexpr uint32_t kLayerEndAt = 227;   // + 3 + 28
constexpr uint32_t kFeatureAt = 234;    // + 3 + 4

constexpr int32_t kPointX = 1000;
constexpr int32_t kPointY = -2000;

using Bytes = testsupport::LeBytes;

// The mask bit of attribute position p: the most significant bit is position
// 0 (or 32).
uint32_t MaskBit(int p) { return 1u << (31 - (p % 32)); }

class ChartLayoutFixture : public ChartReaderTest {
protected:
    void SetUp() override {
        heightPos_ = ch2_PositionOfAttributeInList(kLIGHTS, kHEIGHT);
        namePos_ = ch2_PositionOfAttributeInList(kLIGHTS, kOBJNAM);
        ASSERT_GE(heightPos_, 0);
        ASSERT_GE(namePos_, 0);
        id_ = Register(Assemble());
    }

    std::vector<uint8_t> Assemble() const {
        Bytes f;
        // Chart information: type 16, valid, 2-byte length of 130.
        f.u16(0x8050);
        f.u16(130);
        const size_t body = f.b.size();
        f.u32(kChartPresenceMark);
        f.fillTo(body + 13);
        f.u16(4711);  // name text id
        f.fillTo(body + 23);
        f.u16(0x8001);  // product code 1 with the flag bit
        f.text("20240131");
        f.text("ABCDEFGH");
        f.u32(static_cast<uint32_t>(-409600));
        f.u32(static_cast<uint32_t>(-409600));
        f.u32(409600);
        f.u32(409600);
        f.fillTo(body + 130);
        // Map index: type 4, one-byte length, one map.
        EXPECT_EQ(f.b.size(), kIndexAt);
        f.u16(0x8004);
        f.u8(4);
        f.u32(kMapHeaderAt);
        // Map header: type 17.
        EXPECT_EQ(f.b.size(), kMapHeaderAt);
        f.u16(0x8011);
        f.u8(52);
        f.u16(7);  // map number
        f.u16(0);
        f.u32(static_cast<uint32_t>(-409600));
        f.u32(static_cast<uint32_t>(-409600));
        f.u32(409600);
        f.u32(409600);
        f.u32(0);
        f.u32(2);  // S1
        f.u32(2);  // S2
        f.u32(0);
        f.u32(0x00010003);  // upper level bound: low 16 bits
        f.u32(0x00020005);  // map level: low 16 bits
        f.u32(0);
        f.u32(kLayerAt);
        // Layer: type 18, point layer code 0x44, one class entry.
        EXPECT_EQ(f.b.size(), kLayerAt);
        f.u16(0x8012);
        f.u8(28);
        f.u8(0x44);
        f.u16(0xBEEF);
        f.u32(kFeatureAt);
        f.u32(0x01020304);
        f.u32(static_cast<uint32_t>(-25));
        f.u32(120);
        f.u8(kLIGHTS);
        uint32_t masks[2] = {0, 0};
        masks[heightPos_ / 32] |= MaskBit(heightPos_);
        masks[namePos_ / 32] |= MaskBit(namePos_);
        f.u32(masks[0]);
        f.u32(masks[1]);
        // End of the map's layers.
        EXPECT_EQ(f.b.size(), kLayerEndAt);
        f.u16(0x8000);
        f.u8(4);
        f.u32(0xFFFFFFFF);
        // Point feature: type 40; the attribute block holds the present
        // attributes in list order.
        EXPECT_EQ(f.b.size(), kFeatureAt);
        Bytes attrs;
        for (int p = 0; p < 64; ++p) {
            if (p == heightPos_) attrs.u16(123);
            if (p == namePos_) attrs.u16(4712);
        }
        f.u16(0x8028);
        f.u8(static_cast<uint32_t>(3 + attrs.b.size() + 8));
        f.u8(kLIGHTS);
        f.u8(0x2A);  // levels 2 to 10
        f.u8(static_cast<uint32_t>(attrs.b.size()));
        f.b.insert(f.b.end(), attrs.b.begin(), attrs.b.end());
        f.u32(static_cast<uint32_t>(kPointX));
        f.u32(static_cast<uint32_t>(kPointY));
        // End of the layer's features.
        f.u16(0x8000);
        f.u8(4);
        f.u32(0xFFFFFFFF);
        return f.b;
    }

    int heightPos_ = -1;
    int namePos_ = -1;
    uint32_t id_ = 0;
};

TEST_F(ChartLayoutFixture, ChartInfo_ReadsTheFieldsAtTheirOffsets) {
    EChartInfo2_tag info{};
    ASSERT_EQ(ch2_ChartInfo(id_, &info), CH2_SUCCESS);
    EXPECT_EQ(info.nameTextId, 4711u);
    EXPECT_EQ(info.prodSpec, 0x8001);
    EXPECT_STREQ(info.editionDate, "20240131");
    EXPECT_STREQ(info.text33, "ABCDEFGH");
    EXPECT_EQ(info.extents.x1, -409600);
    EXPECT_EQ(info.extents.y1, -409600);
    EXPECT_EQ(info.extents.x2, 409600);
    EXPECT_EQ(info.extents.y2, 409600);
}

TEST_F(ChartLayoutFixture, MapDirectory_HoldsTheOneMapOfTheIndex) {
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    RecordContext2_tag chart{};
    SetRecordContext(&chart, id_, 0);
    int count = 0;
    ASSERT_EQ(ch2_LoadMapDirectory(&chart, &dir, &count), CH2_SUCCESS);
    ASSERT_EQ(count, 1);
    const MapHeader2_tag& map = dir.entries[0];
    EXPECT_EQ(map.mapNumber, 7);
    EXPECT_EQ(map.x1, -409600);
    EXPECT_EQ(map.y2, 409600);
    EXPECT_EQ(map.upperLevel, 3);
    EXPECT_EQ(map.mapLevel, 5);
    EXPECT_EQ(map.level, 8);  // 7 + log2 of S2
    EXPECT_EQ(map.s2, (2 - 1) * 16384);
    EXPECT_EQ(map.firstLayerOffset, kLayerAt);
    EXPECT_EQ(dir.upperLevel, 3);
    EXPECT_EQ(dir.lowestLevel, 5);
    ch2_FreeMapDirectory(&dir);
}

TEST_F(ChartLayoutFixture, PointFeature_HasItsPositionLevelsAndAttributes) {
    MapContext2_tag ctx{};
    ASSERT_EQ(SetupMap(id_, kMapHeaderAt, &ctx), CH2_SUCCESS);
    ChartCacheLock lock(ch2_ChartCache());
    layercontext2_tag layer{};
    ASSERT_EQ(ch2_GetLayer(&ctx, &layer, 1), CH2_SUCCESS);
    EXPECT_EQ(layer.layerCode, 0x44);
    EXPECT_EQ(layer.word, 0xBEEF);
    EXPECT_EQ(layer.firstFeatureOffset, kFeatureAt);
    EXPECT_EQ(layer.secondValue, 0x01020304u);
    EXPECT_EQ(layer.value1, -25);
    EXPECT_EQ(layer.value2, 120);
    EXPECT_DOUBLE_EQ(layer.value1Units, -2.5);
    EXPECT_NE(layer.classes[kLIGHTS].mask0 | layer.classes[kLIGHTS].mask1, 0u);
    EXPECT_EQ(layer.layerOffset, kLayerAt);

    featurecontext2_tag f{};
    ASSERT_EQ(ch2_GetFeature(&ctx, &layer, &f, CH2_NO_SCALE), CH2_SUCCESS);
    EXPECT_EQ(f.recordType, 40);
    EXPECT_EQ(f.cls, kLIGHTS);
    EXPECT_EQ(f.lowestLevel, 2);
    EXPECT_EQ(f.highestLevel, 10);
    EXPECT_EQ(f.x, kPointX);
    EXPECT_EQ(f.y, kPointY);
    EXPECT_EQ(f.featureOffset, kFeatureAt);

    AttributeInfo_tag name{};
    EXPECT_EQ(ch2_GetSpecificAttribute(static_cast<int>(id_), &f, &name, kOBJNAM), CH2_SUCCESS);
    EXPECT_EQ(name.kind, kAttrKindTextId);
    EXPECT_EQ(name.value.uinteger, 4712u);
    AttributeInfo_tag height{};
    EXPECT_EQ(ch2_GetSpecificAttribute(static_cast<int>(id_), &f, &height, kHEIGHT), CH2_SUCCESS);
    EXPECT_EQ(height.kind, kAttrKindReal);
    EXPECT_FLOAT_EQ(height.value.real, 12.3f);

    // The type-0 record after the feature ends the layer.
    EXPECT_EQ(ch2_GetFeature(&ctx, &layer, &f, CH2_NO_SCALE), 0x10008111u);
}

}  // namespace
