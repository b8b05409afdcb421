// Record walker, chart information and map directory over charts written by
// the chart writer.

#include <cstring>

#include "engine/chartlib/reader/ch2_chart_info.h"
#include "engine/chartlib/reader/tests/chartlib_reader_fixture.h"
#include "engine/chartregistry/orv_chart_header.h"

using namespace chartwriter;

namespace {

// Exercises chart reading at three levels: single record headers and chains, the chart information
// record, and the map directory built from a chart's map index. Most tests build chart bytes by
// hand or through the writer, register them with the fixture to get a chart id, and give that id
// to the reader. Record tests that read chart bytes hold the cache lock and share one record
// context, whose position each call moves. Information tests check the cached reader and the
// direct file reader against one set of expected values. Tests that load through the filter clear
// the directory first, because each load appends to it.
class RecordWalkerTest : public ChartReaderTest {};

// The low six bits of the first byte are the type and its top two bits choose the length width:
// 0x11, 0x51, 0x91 and 0xD1 are all type 17, with widths 1, 2, 4 and 4. Bit 0x80 of the second
// byte marks the record valid. The length follows in little-endian order, so 10 01 reads as 0x110,
// and the body starts at 2 plus the width.
TEST_F(RecordWalkerTest, HeaderWord_GivesTypeLengthWidthAndValidity) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t type, length, width, bodyStart;
        int valid;
    };
    const Case kCases[] = {
        {{0x11, 0x80, 0x10}, 17, 16, 1, 3, 1},
        {{0x11, 0x00, 0x10}, 17, 16, 1, 3, 0},
        {{0x51, 0x80, 0x10, 0x01}, 17, 0x110, 2, 4, 1},
        {{0x91, 0x80, 0x04, 0x03, 0x02, 0x01}, 17, 0x01020304, 4, 6, 1},
        {{0xD1, 0x80, 0x01, 0x00, 0x00, 0x00}, 17, 1, 4, 6, 1},
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = c.bytes;
        // Pads the header so there are bytes to read behind it. The fourth case still claims a
        // body of 0x01020304 bytes, which shows that bodyEnd is computed from the header alone and
        // not cut to the file size.
        bytes.resize(64, 0);
        const uint32_t id = Register(bytes);
        ChartCacheLock lock(ch2_ChartCache());
        RecordContext2_tag rc{};
        SetRecordContext(&rc, id, 0);
        EXPECT_EQ(GetRecordTypeAndLength(&rc), c.type);
        EXPECT_EQ(rc.length, c.length);
        EXPECT_EQ(rc.lengthWidth, c.width);
        EXPECT_EQ(rc.bodyStart, c.bodyStart);
        EXPECT_EQ(rc.pos.offset, c.bodyStart);
        EXPECT_EQ(rc.bodyEnd, c.bodyStart + c.length);
        EXPECT_EQ(IsRecordValid(&rc), c.valid);
        EXPECT_EQ(IsRecordDeleted(&rc), 1 - c.valid);
    }
}

// The body starts at 6, so adding the length 0xFFFFFFFF in 32 bits would wrap to 5, in front of
// the body. Loops that run until bodyEnd rely on it never being below bodyStart.
TEST_F(RecordWalkerTest, LengthThatWrapsTheOffset_IsHeldAtTheLargestOffset) {
    std::vector<uint8_t> bytes = {0x91, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    bytes.resize(16, 0);
    const uint32_t id = Register(bytes);
    ChartCacheLock lock(ch2_ChartCache());
    RecordContext2_tag rc{};
    SetRecordContext(&rc, id, 0);
    GetRecordTypeAndLength(&rc);
    EXPECT_EQ(rc.bodyEnd, 0xFFFFFFFFu);
    EXPECT_GE(rc.bodyEnd, rc.bodyStart);
}

// chart info (16), type 0 linking to X, and at X a record of type 6.
std::vector<uint8_t> ChainTo6(bool link, uint32_t linkOverride = 0) {
    // The override is used only when link is true, and an override of 0 means none, so a caller
    // can't ask for a link to offset 0 this way.
    ChartBytes out;
    // The label is bound only after the filler record is written, so the reference made from it
    // points forward.
    const auto target = out.NewLabel();
    ChartBytes info = out.Body();
    info.U32(kPresenceMark);
    out.Record(16, RecordOptions{}, info);
    ChartBytes zero = out.Body();
    if (!link) {
        zero.U32(kNoContinuation);
    } else if (linkOverride != 0) {
        zero.U32(linkOverride);
    } else {
        zero.Ref32(target);
    }
    out.Record(0, RecordOptions{}, zero);
    // Separates the link from its target, so the type 6 record isn't simply the next one after the
    // link.
    ChartBytes filler = out.Body();
    filler.U32(0xDEADBEEF);
    out.Record(9, RecordOptions{}, filler);
    out.Bind(target);
    ChartBytes six = out.Body();
    six.U16(0x1234);
    out.Record(6, RecordOptions{}, six);
    return out.Finish();
}

TEST_F(RecordWalkerTest, FindRecord_FollowsContinuation) {
    const uint32_t id = Register(ChainTo6(true));
    ChartCacheLock lock(ch2_ChartCache());
    RecordContext2_tag rc{};
    SetRecordContext(&rc, id, 0);
    EXPECT_EQ(FindRecord(&rc, 6), 6u);
    // A successful find leaves the position at the start of the body, so the next read returns the
    // record's first word.
    EXPECT_EQ(read_word(ch2_ChartCache(), &rc.pos), 0x1234);
}

// The type 6 record is still present further on in the bytes, so a result of 0 shows that the end
// mark stops the search, not a lack of data.
TEST_F(RecordWalkerTest, FindRecord_StopsAtEndOfChain) {
    const uint32_t id = Register(ChainTo6(false));
    ChartCacheLock lock(ch2_ChartCache());
    RecordContext2_tag rc{};
    SetRecordContext(&rc, id, 0);
    EXPECT_EQ(FindRecord(&rc, 6), 0u);
}

// A link to itself or to an earlier record would make the walk visit the same records again
// without end. Offsets 3 and 6 are not beyond the type 0 record, so the search gives up and
// returns 0.
TEST_F(RecordWalkerTest, FindRecord_RefusesContinuationsThatDoNotMoveForward) {
    // The type-0 record sits at offset 6 (after a 6-byte chart info record).
    for (uint32_t back : {0u, 3u, 6u}) {
        // ChainTo6 treats 0 as no override, so the loop's 0 serves as a marker and is replaced by
        // a huge offset.
        const uint32_t id = Register(ChainTo6(true, back == 0 ? 0xFFFFFFFEu : back));
        ChartCacheLock lock(ch2_ChartCache());
        RecordContext2_tag rc{};
        SetRecordContext(&rc, id, 0);
        if (back == 0) {
            // Far beyond the file: the read fails as an input/output error.
            EXPECT_ANY_THROW(FindRecord(&rc, 6));
        } else {
            EXPECT_EQ(FindRecord(&rc, 6), 0u) << back;
        }
    }
}

// Both records have type 6 and differ in the valid flag and in their word, 1 or 2. Reading 2
// afterwards proves which one the search stopped at.
TEST_F(RecordWalkerTest, FindRecord_SkipsDeletedRecordsOfTheType) {
    ChartBytes out;
    ChartBytes body = out.Body();
    body.U16(1);
    RecordOptions deleted;
    deleted.valid = false;
    out.Record(6, deleted, body);
    ChartBytes body2 = out.Body();
    body2.U16(2);
    out.Record(6, RecordOptions{}, body2);
    const uint32_t id = Register(out.Finish());
    ChartCacheLock lock(ch2_ChartCache());
    RecordContext2_tag rc{};
    SetRecordContext(&rc, id, 0);
    ASSERT_EQ(FindRecord(&rc, 6), 6u);
    EXPECT_EQ(read_word(ch2_ChartCache(), &rc.pos), 2);
}

// No chart is registered and no lock is taken, because these helpers touch only the context.
// Moving is relative (100 - 10 = 90), setting is absolute, and resetting returns to offset 0 while
// keeping the chart id.
TEST_F(RecordWalkerTest, PointerHelpers_MoveThePosition) {
    RecordContext2_tag rc{};
    SetRecordContext(&rc, 3, 100);
    MoveRecordPointer(&rc, -10);
    EXPECT_EQ(rc.pos.offset, 90u);
    SetRecordPointer(&rc, 7);
    EXPECT_EQ(rc.pos.offset, 7u);
    ResetRecordPointer(&rc);
    EXPECT_EQ(rc.pos.offset, 0u);
    EXPECT_EQ(rc.pos.chartId, 3u);
    // The end is exclusive: a position equal to bodyEnd already counts as the end of the record.
    rc.bodyEnd = 5;
    rc.pos.offset = 5;
    EXPECT_EQ(IsEndOfRecord(&rc), 1);
    EXPECT_EQ(NotEndOfRecord(&rc), 0);
}

TEST_F(RecordWalkerTest, SkipBlockWithinRecord_SkipsByLeadingCount) {
    // The leading word is 3 in little-endian order and doesn't count itself, so the skip covers 2
    // + 3 = 5 bytes and lands on 0x77.
    const uint32_t id = Register(std::vector<uint8_t>{0x03, 0x00, 1, 2, 3, 0x77});
    ChartCacheLock lock(ch2_ChartCache());
    RecordContext2_tag rc{};
    SetRecordContext(&rc, id, 0);
    SkipBlockWithinRecord(&rc);
    EXPECT_EQ(read_byte(ch2_ChartCache(), &rc.pos), 0x77);
}

// ---------------------------------------------------------- chart information

class ChartInfoTest : public ChartReaderTest {};

// Most values repeat the number in their field's name, so a field read from the wrong place shows
// up as a neighbour's number instead of passing by chance.
ChartSpec FullInfoChart() {
    ChartSpec spec;
    ChartInfo& i = spec.info;
    i.byte4 = 4;
    i.word5 = 0x0505;
    i.value7 = 0x07070707;
    i.word11 = 11;
    i.nameTextId = 1300;
    i.word15 = 15;
    i.word17 = 17;
    i.word19 = 19;
    i.word21 = 21;
    i.prodSpec = 0x8002;
    i.editionDate = "20231231";
    i.text33 = "ABCDEFGH";
    i.extents = {-1000, -2000, 3000, 4000};
    for (int k = 0; k < 11; ++k) {
        i.words57[k] = static_cast<uint16_t>(570 + k);
    }
    i.byte79 = 79;
    i.word80 = 80;
    i.word82 = 82;
    i.byte84 = 84;
    i.byte85 = 85;
    i.word86 = 86;
    for (int k = 0; k < 7; ++k) {
        i.values88[k] = 880u + static_cast<uint32_t>(k);
    }
    i.word116 = 116;
    i.value118 = 118;
    i.word122 = 122;
    spec.maps.push_back(PlainMap());
    return spec;
}

// Shared by the cached and the direct reader, so both must decode alike. The arrays are checked at
// their first and last elements, which pins both where they start and how long they are.
void ExpectFullInfo(const EChartInfo2_tag& info) {
    EXPECT_EQ(info.byte4, 4);
    EXPECT_EQ(info.word5, 0x0505u);
    EXPECT_EQ(info.value7, 0x07070707u);
    EXPECT_EQ(info.word11, 11u);
    EXPECT_EQ(info.nameTextId, 1300u);
    EXPECT_EQ(info.word15, 15);
    EXPECT_EQ(info.word17, 17);
    EXPECT_EQ(info.word19, 19u);
    EXPECT_EQ(info.word21, 21u);
    EXPECT_EQ(info.prodSpec, 0x8002);
    EXPECT_STREQ(info.editionDate, "20231231");
    EXPECT_STREQ(info.text33, "ABCDEFGH");
    EXPECT_EQ(info.extents.x1, -1000);
    EXPECT_EQ(info.extents.y2, 4000);
    EXPECT_EQ(info.words57[0], 570u);
    EXPECT_EQ(info.words57[10], 580u);
    EXPECT_EQ(info.byte79, 79);
    EXPECT_EQ(info.word80, 80u);
    EXPECT_EQ(info.word82, 82u);
    EXPECT_EQ(info.byte84, 84);
    EXPECT_EQ(info.byte85, 85);
    EXPECT_EQ(info.word86, 86);
    EXPECT_EQ(info.values88[0], 880u);
    EXPECT_EQ(info.values88[6], 886u);
    EXPECT_EQ(info.word116, 116u);
    EXPECT_EQ(info.value118, 118u);
    EXPECT_EQ(info.word122, 122u);
}

TEST_F(ChartInfoTest, ChartInfo_ReadsEveryField) {
    const uint32_t id = Register(FullInfoChart());
    EChartInfo2_tag info{};
    ASSERT_EQ(ch2_ChartInfo(id, &info), CH2_SUCCESS);
    ExpectFullInfo(info);
    short prodId = 0;
    // The id is the code without its top bit: 0x8002 gives 2.
    EXPECT_EQ(ch2_GetProdSpecID(&info, &prodId), CH2_SUCCESS);
    EXPECT_EQ(prodId, 2);
    ViewCorners_tag rect{};
    // The extents and presence calls run with the lock held here, while ch2_ChartInfo above is
    // called without it.
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(ch2_ChartExtents(id, &rect), CH2_SUCCESS);
    EXPECT_EQ(rect.x1, -1000);
    EXPECT_EQ(rect.y1, -2000);
    EXPECT_EQ(rect.x2, 3000);
    EXPECT_EQ(rect.y2, 4000);
    EXPECT_EQ(ch2_ChartPresence(id), CH2_SUCCESS);
}

TEST_F(ChartInfoTest, ChartHeaderReader_ReadsTheSameFieldsWithoutTheCache) {
    WriteChartFile(Path("direct.qz2"), WriteChart(FullInfoChart()));
    EChartInfo2_tag info{};
    ASSERT_TRUE(xf2_ReadChartHeader(Path("direct.qz2").c_str(), &info));
    ExpectFullInfo(info);
    EXPECT_FALSE(xf2_ReadChartHeader(Path("missing.qz2").c_str(), &info));
    // A file of 100 bytes can't hold the 130-byte information body, and the reader must answer
    // false just as for a missing file.
    WriteChartFile(Path("short.qz2"), std::vector<uint8_t>(100, 0));
    EXPECT_FALSE(xf2_ReadChartHeader(Path("short.qz2").c_str(), &info));
}

// Each case changes one thing in an otherwise complete chart, so the status can be tied to it. A
// body of 130 bytes is the shortest accepted; 129 is already too short.
TEST_F(ChartInfoTest, ChartInfo_Failures) {
    struct Case {
        const char* name;
        uint32_t presence;
        uint32_t bodyLength;
        bool firstDeleted;
        uint32_t expected;
    };
    const Case kCases[] = {
        {"no presence mark", 0x12345678, 130, false, CH2_NOT_A_CHART},
        {"short body", kPresenceMark, 129, false, CH2_ERR_INFO_TOO_SHORT},
        {"deleted, no other", kPresenceMark, 130, true, CH2_NO_CHART_INFO},
    };
    for (const Case& c : kCases) {
        ChartSpec spec = FullInfoChart();
        spec.info.presence = c.presence;
        spec.info.bodyLength = c.bodyLength;
        spec.infoRec.valid = !c.firstDeleted;
        const uint32_t id = Register(spec);
        EChartInfo2_tag info{};
        EXPECT_EQ(ch2_ChartInfo(id, &info), c.expected) << c.name;
    }
}

TEST_F(ChartInfoTest, ChartInfo_FindsValidRecordAfterDeletedOne) {
    ChartSpec spec = FullInfoChart();
    spec.infoRec.valid = false;
    // Gives the deleted record a different text id, so reading 1300 proves that the values came
    // from the second record.
    spec.info.nameTextId = 1;
    ChartSpec::Raw second;
    second.type = 16;
    second.rec.width = 2;
    ChartLayout layout;
    std::vector<uint8_t> first = WriteChart(FullInfoChart(), &layout);
    // Takes a good information body from a separately written chart. Its header is 2 bytes plus a
    // 2-byte length, so the body is the 130 bytes from offset 4.
    second.body.assign(first.begin() + 4, first.begin() + 4 + 130);
    spec.before.push_back(second);
    const uint32_t id = Register(spec);
    EChartInfo2_tag info{};
    ASSERT_EQ(ch2_ChartInfo(id, &info), CH2_SUCCESS);
    EXPECT_EQ(info.nameTextId, 1300u);
}

// Code 3 lacks the top bit and yields no id, while 0x8001 yields 1.
TEST_F(ChartInfoTest, ProductCodeIdOnlyForKnownProducts) {
    EChartInfo2_tag info{};
    short id = 0;
    info.prodSpec = 3;
    EXPECT_EQ(ch2_GetProdSpecID(&info, &id), CH2_NO_CHART_INFO);
    info.prodSpec = 0x8001;
    EXPECT_EQ(ch2_GetProdSpecID(&info, &id), CH2_SUCCESS);
    EXPECT_EQ(id, 1);
    // Starts at a value other than 0, so the check below shows that the output is written even
    // though the call reports no support.
    int present = 7;
    EXPECT_EQ(ch2_GetProdSpecCSPresence(&info, &present), CH2_NOT_SUPPORTED);
    EXPECT_EQ(present, 0);
}

// --------------------------------------------------------------- map directory

class MapDirectoryTest : public ChartReaderTest {
protected:
    // Only the chart id is set, leaving the context at offset 0. Every call registers a new chart,
    // so repeated calls on one directory add the maps of different charts.
    uint32_t Load(const ChartSpec& spec, MapDirectory2_tag* dir, int* count, int filter = 0) {
        const uint32_t id = Register(spec);
        RecordContext2_tag chart{};
        chart.pos.chartId = id;
        return ch2_LoadMapsWithFilter(&chart, dir, count, filter);
    }
    // Runs even when an ASSERT ends a test early, so the entries are released before the base
    // fixture is torn down.
    void TearDown() override {
        ch2_FreeMapDirectory(&dir_);
        ChartReaderTest::TearDown();
    }
    // Zeroed is not the same as cleared: an empty directory has an inverted extent and a lowest
    // level of 18, so tests that use Load call ch2_ClearMapDirectory first.
    MapDirectory2_tag dir_{};
};

MapSpec SmallMap(int32_t x1, int32_t x2, uint32_t level = 5) {
    MapSpec m = PlainMap();
    m.x1 = x1;
    m.x2 = x2;
    m.y1 = 0;
    m.y2 = 100000;
    m.level = level;
    return m;
}

TEST_F(MapDirectoryTest, TwoMaps_AreLoadedWithHeaderFields) {
    ChartSpec spec;
    spec.maps = {SmallMap(0, 100000, 5), SmallMap(200000, 300000, 6)};
    spec.maps[1].number = 42;
    spec.maps[1].upper = 9;
    spec.maps[1].s1 = 64;
    spec.maps[1].s2 = 32;
    ch2_ClearMapDirectory(&dir_);
    int count = 0;
    EXPECT_EQ(Load(spec, &dir_, &count), CH2_SUCCESS);
    ASSERT_EQ(count, 2);
    const MapHeader2_tag& m = dir_.entries[1];
    EXPECT_EQ(m.mapIndex, 1);
    EXPECT_EQ(m.mapNumber, 42);
    EXPECT_EQ(m.x1, 200000);
    // The header keeps one less than the chart's value, times 16384: 64 becomes 63 * 16384.
    EXPECT_EQ(m.s1, 63 * 16384);
    EXPECT_EQ(m.s2, 31 * 16384);
    EXPECT_EQ(m.level, 7 + 5);
    EXPECT_EQ(m.upperLevel, 9);
    EXPECT_EQ(m.mapLevel, 6);
    EXPECT_GT(m.latSpan, 0.0f);
    // The level is 12, and the span is divided by 2 to the power 12, which is 4096.
    EXPECT_FLOAT_EQ(m.latSpanPerLevel, m.latSpan / 4096.0f);
    EXPECT_EQ(dir_.upperLevel, 9);
    // Directory values combine both maps: the lowest level is the smaller of 5 and 6, and the
    // extent is the union from 0 to 300000, including the gap between the maps.
    EXPECT_EQ(dir_.lowestLevel, 5);
    EXPECT_EQ(dir_.extent.x1, 0);
    EXPECT_EQ(dir_.extent.x2, 300000);
    EXPECT_EQ(dir_.extent.y2, 100000);
    EXPECT_EQ(dir_.chartId, static_cast<int32_t>(ids_.back()));
}

// x2 is less than x1, so the map crosses the meridian and x2 is unwrapped by a full turn:
// -19000000 + 40076600 = 21076600. The directory extent takes that turn off again. One map yields
// two entries, the second being the wrap copy with its own index.
TEST_F(MapDirectoryTest, MeridianCrossingMap_ExtentOnWrappedCoordinatesAndCopy) {
    ChartSpec spec;
    MapSpec m = SmallMap(19000000, -19000000);
    m.y1 = -17000000;
    m.y2 = 17000000;  // tall enough for the wrap copy
    m.s1 = 1;
    m.s2 = 1;
    spec.maps = {m};
    ch2_ClearMapDirectory(&dir_);
    int count = 0;
    EXPECT_EQ(Load(spec, &dir_, &count), CH2_SUCCESS);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(dir_.entries[1].mapIndex, 1);
    EXPECT_EQ(dir_.entries[1].x1, 19000000);
    EXPECT_EQ(dir_.entries[1].x2, 21076600);
    EXPECT_EQ(dir_.extent.x1, 19000000);
    EXPECT_EQ(dir_.extent.x2, 21076600 - 40076600);
}

// The bad map comes after a good one, so a count of 1 with an error status shows that a failure
// doesn't discard what was loaded. The longitude is one unit past -20038300, and 131073 is one
// above 2 to the power 17.
TEST_F(MapDirectoryTest, BadMaps_AreSkippedAndLastErrorReturned) {
    struct Case {
        const char* name;
        int32_t x1, y1;
        uint32_t s1, s2;
        uint32_t expected;
    };
    const Case kCases[] = {
        {"latitude", 0, 17779937, 4096, 4096, CH2_ERR_LATITUDE},
        {"longitude", -20038301, 0, 4096, 4096, CH2_ERR_LONGITUDE},
        {"zero S1", 0, 0, 0, 4096, CH2_ERR_ZERO_DIVISOR},
        {"zero S2", 0, 0, 4096, 0, CH2_ERR_ZERO_DIVISOR},
        {"S beyond fine units", 0, 0, 4096, 131073, CH2_ERR_ZERO_DIVISOR},
    };
    for (const Case& c : kCases) {
        ChartSpec spec;
        MapSpec bad = SmallMap(c.x1, 100000);
        bad.y1 = c.y1;
        // In the latitude case y1 is far above 100000, so y2 follows it to keep the box from being
        // upside down.
        bad.y2 = c.y1 == 0 ? 100000 : c.y1;
        bad.s1 = c.s1;
        bad.s2 = c.s2;
        spec.maps = {SmallMap(0, 100000), bad};
        MapDirectory2_tag dir{};
        ch2_ClearMapDirectory(&dir);
        int count = 0;
        EXPECT_EQ(Load(spec, &dir, &count), c.expected) << c.name;
        EXPECT_EQ(count, 1) << c.name;
        ch2_FreeMapDirectory(&dir);
    }
}

TEST_F(MapDirectoryTest, Filter_DropsFineMapsButCountsTheirLevel) {
    ChartSpec spec;
    spec.maps = {SmallMap(0, 100000, 8), SmallMap(0, 100000, 7)};
    ch2_ClearMapDirectory(&dir_);
    int count = 0;
    EXPECT_EQ(Load(spec, &dir_, &count, 1), CH2_SUCCESS);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(dir_.entries[0].mapLevel, 7);
    EXPECT_EQ(dir_.lowestLevel, 7);
    spec.maps = {SmallMap(0, 100000, 8), SmallMap(0, 100000, 9)};
    // A second directory is needed because dir_ already has a lowest level of 7, which would hide
    // the 8 expected here. Dropping every map is still a success, unlike an index without usable
    // entries.
    MapDirectory2_tag dir{};
    ch2_ClearMapDirectory(&dir);
    EXPECT_EQ(Load(spec, &dir, &count, 1), CH2_SUCCESS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(dir.lowestLevel, 8);
    ch2_FreeMapDirectory(&dir);
}

// One directory serves all the cases because each load fails and leaves it empty. A missing index
// and an index without usable entries give different statuses.
TEST_F(MapDirectoryTest, MapIndexProblems) {
    ch2_ClearMapDirectory(&dir_);
    int count = 0;
    ChartSpec none;
    none.writeMapIndex = false;
    EXPECT_EQ(Load(none, &dir_, &count), CH2_ERR_NO_MAP_INDEX);

    ChartSpec empty;
    EXPECT_EQ(Load(empty, &dir_, &count), CH2_ERR_NO_MAP_ROOM);
    EXPECT_EQ(dir_.entries, nullptr);

    // An index length far beyond the file is refused before any allocation.
    ChartSpec huge;
    huge.maps = {SmallMap(0, 100000)};
    // The length set below doesn't fit in one or two bytes, so the widest length field is needed.
    huge.indexRec.width = 4;
    huge.indexRec.lengthOverride = 0xFFFFFFF0u;
    EXPECT_EQ(Load(huge, &dir_, &count), CH2_ERR_NO_MAP_ROOM);
    EXPECT_EQ(dir_.entries, nullptr);
    EXPECT_EQ(dir_.count, 0);

    // An entry that does not lead to a map header.
    ChartSpec wrong;
    wrong.maps = {SmallMap(0, 100000)};
    wrong.maps[0].indexEntryOverride = 0;  // the chart information record
    EXPECT_EQ(Load(wrong, &dir_, &count), CH2_ERR_NO_MAP_ROOM);
    EXPECT_EQ(count, 0);
}

TEST_F(MapDirectoryTest, EmptyIndexAppendedToAFilledDirectory_WritesNothing) {
    ch2_ClearMapDirectory(&dir_);
    int count = 0;
    ChartSpec one;
    one.maps = {SmallMap(0, 100000)};
    ASSERT_EQ(Load(one, &dir_, &count), CH2_SUCCESS);
    ASSERT_EQ(count, 1);
    ChartSpec empty;
    ChartSpec::Raw odd;  // a 3-byte index body holds no offset
    // Suppresses the writer's own index, so the hand-made record is the only one to be found.
    empty.writeMapIndex = false;
    odd.type = kMapIndex;
    odd.body = {1, 2, 3};
    empty.before.push_back(odd);
    EXPECT_EQ(Load(empty, &dir_, &count), CH2_ERR_NO_MAP_ROOM);
    EXPECT_EQ(dir_.count, 1);
}

TEST_F(MapDirectoryTest, ReleaseMaps_RemovesTheRunOfTheChart) {
    ChartSpec a;
    a.maps = {SmallMap(0, 100000), SmallMap(0, 200000)};
    ChartSpec b;
    b.maps = {SmallMap(0, 300000)};
    const uint32_t idA = Register(a);
    const uint32_t idB = Register(b);
    RecordContext2_tag charts[2]{};
    charts[0].pos.chartId = idA;
    charts[1].pos.chartId = idB;
    int count = 0;
    EXPECT_EQ(ctk2r_InitMapDirectory(&dir_, charts, 2, &count), CH2_SUCCESS);
    ASSERT_EQ(count, 3);
    // Chart A's two entries go and B's single entry moves down to index 0. A second release finds
    // nothing left for A and says so.
    EXPECT_EQ(ch2_ReleaseMaps(&dir_, static_cast<int>(idA)), CH2_SUCCESS);
    ASSERT_EQ(dir_.count, 1);
    EXPECT_EQ(dir_.entries[0].x2, 300000);
    EXPECT_EQ(ch2_ReleaseMaps(&dir_, static_cast<int>(idA)), CH2_NOT_A_CHART);
}

// The failing chart comes first, so this shows that the later success doesn't overwrite the error,
// and that the good chart is still loaded.
TEST_F(MapDirectoryTest, InitMapDirectory_ReportsTheLastError) {
    ChartSpec good;
    good.maps = {SmallMap(0, 100000)};
    ChartSpec bad;
    bad.writeMapIndex = false;
    RecordContext2_tag charts[2]{};
    charts[0].pos.chartId = Register(bad);
    charts[1].pos.chartId = Register(good);
    int count = 0;
    EXPECT_EQ(ctk2r_InitMapDirectory(&dir_, charts, 2, &count), CH2_ERR_NO_MAP_INDEX);
    EXPECT_EQ(count, 1);
}

TEST_F(MapDirectoryTest, ClearMapDirectory_SetsEmptyValues) {
    MapDirectory2_tag dir;
    // Fills every field with a non-zero pattern, so a field the clear forgets is noticed.
    std::memset(&dir, 0x5A, sizeof(dir));
    EXPECT_EQ(ch2_ClearMapDirectory(&dir), CH2_SUCCESS);
    // The extent starts inside out, with x1 at the largest value and x2 at the smallest, so the
    // first map's box replaces both. The lowest level starts high for the same reason.
    EXPECT_EQ(dir.extent.x1, 20038300);
    EXPECT_EQ(dir.extent.x2, -20038300);
    EXPECT_EQ(dir.upperLevel, 0);
    EXPECT_EQ(dir.lowestLevel, 18);
    EXPECT_EQ(dir.count, 0);
    EXPECT_EQ(dir.chartId, -1);
    EXPECT_EQ(dir.entries, nullptr);
}

}  // namespace
