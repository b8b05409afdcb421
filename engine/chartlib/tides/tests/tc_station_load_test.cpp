// Settings, helpers and station loaders of the tide and current predictor,
// on tables written with the port writer's station records.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/chartlib/cache/ch2_cache.h"
#include "engine/chartlib/ports/bp_service_data.h"
#include "engine/chartlib/tides/tc_admiralty.h"
#include "engine/chartlib/tides/tc_admiralty_stream.h"
#include "engine/chartlib/tides/tc_station_data.h"
#include "engine/chartlib/tides/tc_station_work.h"
#include "engine/chartlib/tides/tc_status.h"
#include "engine/chartlib/tides/tests/tc_station_fixture.h"
#include "engine/chartlib/util/qz_nav_math.h"
#include "engine/chartlib/util/ut_date.h"
#include "engine/chartregistry/orv_chart_cache_bridge.h"

using chartwriter::TcNoValue;
using chartwriter::TcPair;
using chartwriter::TcStation;
using chartwriter::TcTypeWord;

namespace {

// Gives n identical pairs, for the record-length tests, where the number of pairs matters more
// than their values. The defaults give unit amplitude and zero phase.
std::vector<TcPair> Pairs(int n, float amplitude = 1.0f, float phase = 0.0f) {
    return std::vector<TcPair>(static_cast<size_t>(n), TcPair{amplitude, phase});
}

// Wraps the four station loaders so that a test needs just a work record and a station's offset.
// Each Load helper takes the chart cache lock, looks up the record's type word, length and
// reference, clears the work record and then calls the loader. Because of that clearing, one work
// record can serve several loads in a test without values carrying over.
class TcStationLoadTest : public TcStationTest {
protected:
    // The lookup's answers, which the loaders take as arguments. They start at zero, so a failed
    // lookup does not hand indeterminate values to a loader.
    struct Info {
        uint16_t typeWord = 0;
        uint16_t length = 0;
        uint16_t referenceType = 0;
        uint32_t referenceOffset = 0;
    };
    Info InfoOf(uint16_t item, uint32_t offset) {
        // The lookup is checked with EXPECT because gtest's ASSERT macros need a function
        // returning void. After a failure the test goes on with whatever the struct then holds.
        Info i;
        EXPECT_EQ(bp_GetPortServiceDataInfo(table(), item, offset, &i.typeWord, &i.length,
                                            &i.referenceType, &i.referenceOffset),
                  BP_OK);
        return i;
    }
    uint32_t LoadTide(TcGlobals_tag* work, uint32_t offset) {
        // The lock lives until the function returns, so the lookup and the load that relies on its
        // result run under the same hold of the cache.
        ChartCacheLock lock(ch2_ChartCache());
        const Info i = InfoOf(kTcTideItem, offset);
        // Must come before the load: it binds the table and clears the record. The 0 marks a tide
        // record; LoadCurrent passes 1, which shows up as isCurrent.
        tc_InitGlobalsStruct(work, 0, table());
        return tc_NOAATideDataLoad(work, kTcTideItem, offset, i.referenceOffset, i.length,
                                   i.typeWord);
    }
    uint32_t LoadCurrent(TcGlobals_tag* work, uint32_t offset) {
        ChartCacheLock lock(ch2_ChartCache());
        const Info i = InfoOf(kTcCurrentItem, offset);
        tc_InitGlobalsStruct(work, 1, table());
        // Unlike the tide loader, this one is also told the type of the section that holds the
        // reference station.
        return tc_NOAACurrentDataLoad(work, kTcCurrentItem, offset, i.referenceOffset,
                                      i.referenceType, i.length, i.typeWord);
    }
    uint32_t LoadBaTide(BaPort_tag* work, uint32_t offset) {
        ChartCacheLock lock(ch2_ChartCache());
        const Info i = InfoOf(kTcTideItem, offset);
        // The Admiralty loaders work on a BaPort_tag, which has an initialiser of its own without
        // a tide or current flag.
        tc_InitGlobalTideStruct(work, table());
        return tc_BATideDataLoad(work, kTcTideItem, offset, i.referenceOffset, i.length,
                                 i.typeWord);
    }
    uint32_t LoadStream(BaPort_tag* work, BaStream_tag* stream, uint32_t offset) {
        ChartCacheLock lock(ch2_ChartCache());
        const Info i = InfoOf(kTcCurrentItem, offset);
        // Clears and binds the port record alone. The stream record is left to the loader, so its
        // table pointer is one of the things the stream test checks.
        tc_InitGlobalTideStruct(work, table());
        return tc_BACurrentDataLoad(work, stream, kTcCurrentItem, offset, i.referenceOffset,
                                    i.referenceType, i.length, i.typeWord);
    }
    // A table holding the given tide records (and a site for the first).
    std::vector<uint32_t> TideTable(const std::vector<chartwriter::BPStationRecord>& records) {
        // Returns the offsets in the order of the given records. One site is enough because the
        // loaders are called by offset, not through a port; the remaining records need no site.
        TcTableBuilder b;
        std::vector<uint32_t> offsets;
        for (const auto& r : records) {
            offsets.push_back(b.AddTide(r));
        }
        b.AddTideSite("Tide", offsets[0]);
        LoadTable(b);
        return offsets;
    }
};

// ---- Settings and helpers ----

TEST(TcStationSettings, LocalOffsetIsStoredInSeconds) {
    // Packed offsets read as hours, minutes and seconds in pairs of decimal digits, with the sign
    // applying to the whole: 13000 is 1 h 30 min, so 3600 + 1800 = 5400 s, and -50000 is -5 h, so
    // -18000 s.
    tag_BPTable table{};
    struct Case {
        int32_t packed;
        int32_t seconds;
    };
    for (const Case c :
         {Case{13000, 5400}, Case{-50000, -18000}, Case{0, 0}, Case{120000, 43200}}) {
        EXPECT_EQ(tc_SetLocalTimeOffset(&table, c.packed), TC_OK);
        EXPECT_EQ(tc_table_area(&table)->localOffset, c.seconds) << c.packed;
    }
}

// The result is direction minus variation, brought into 0 up to but not including 360. So 350 -
// (-15) = 365 gives 5, and 0 - 15 gives 345. A direction of -1 is passed through unchanged instead
// of being turned.
TEST(TcStationSettings, MagneticVariationTurnsTrueIntoMagneticLikeMagHead) {
    tag_BPTable table{};
    struct Case {
        float variation;
        float direction;
        float expected;
    };
    // The last two rows test the wrap itself. 10 - 720 = -710 needs two whole turns to reach 10.
    // 1e-7 - 1e-6 is a tiny negative number, and adding 360 to it in float rounds to exactly 360,
    // which has to come out as 0.
    const Case cases[] = {
        {-15.0f, 350.0f, 5.0f}, {15.0f, 350.0f, 335.0f}, {15.0f, 0.0f, 345.0f},
        {15.0f, -1.0f, -1.0f},  {15.0f, 180.0f, 165.0f}, {0.0f, 10.0f, 10.0f},
        {15.0f, 15.0f, 0.0f},   {-15.0f, 345.0f, 0.0f},  {720.0f, 10.0f, 10.0f},
        {1e-6f, 1e-7f, 0.0f},
    };
    for (const Case& c : cases) {
        tc_SetMagneticVariation(&table, c.variation);
        const float got = tc_MagneticVariation(&table, c.direction);
        EXPECT_NEAR(got, c.expected, 1e-4) << c.variation << " " << c.direction;
        // The tolerance above cannot tell whether the upper bound is respected for results close
        // to a full turn, so the bound is checked separately.
        EXPECT_LT(got, 360.0f);
    }
    // The same convention as the navigation maths' magnetic heading.
    tc_SetMagneticVariation(&table, 7.5f);
    EXPECT_NEAR(tc_MagneticVariation(&table, 123.0f), qz_MagHead(123.0f, 7.5f), 1e-3);
}

// Dates are packed as day, month and two-digit year, and times as hours, minutes and seconds:
// 10200 is 1 February 2000 and 93000 is 09:30:00. The last day of January 2000 is refused as too
// early and the following day is accepted.
TEST(TcStationSettings, SplitDateTimeChecksTheFirstQueryDate) {
    uint32_t date = 0;
    uint32_t time = 0;
    int month = 0;
    int day = 0;
    ut_datetime_tag early{310100, 120000};
    EXPECT_EQ(tc_SplitDateTime(&early, &date, &time, &month, &day), TC_DATE_TOO_EARLY);
    ut_datetime_tag first{10200, 93000};
    EXPECT_EQ(tc_SplitDateTime(&first, &date, &time, &month, &day), TC_OK);
    EXPECT_EQ(date, 10200u);
    EXPECT_EQ(time, 93000u);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(day, 1);
    // Day 32 is reported as a conversion error, distinct from a date that is valid but too early.
    // The call also shows that month and day may be null when the caller does not want them.
    ut_datetime_tag bad{320124, 0};
    EXPECT_EQ(tc_SplitDateTime(&bad, &date, &time, nullptr, nullptr), TC_DATE_CONVERSION);
    // Without a date-time the date passed in is checked.
    date = 150624;
    EXPECT_EQ(tc_SplitDateTime(nullptr, &date, &time, &month, nullptr), TC_OK);
    EXPECT_EQ(month, 6);
}

TEST(TcStationSettings, ValueHelpers) {
    EXPECT_EQ(tc_sign(-0.5), -1);
    // Zero counts as positive, so the sign is never 0 and can be used as a factor.
    EXPECT_EQ(tc_sign(0.0), 1);
    EXPECT_EQ(tc_sign(3.0), 1);

    // The missing-value mark is four bytes of 0xFF exactly. One differing bit makes it an ordinary
    // value, even though those bits may still form a NaN as a float.
    const uint8_t none[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t almost[4] = {0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_TRUE(IsNaF(none));
    EXPECT_FALSE(IsNaF(almost));

    const uint8_t* cursor = none;
    uint32_t bits = 0;
    EXPECT_TRUE(IsNaN(&cursor, &bits));
    EXPECT_EQ(bits, 0xFFFFFFFFu);
    // Reading moves the cursor past the four bytes, so successive calls walk through a record. The
    // raw bits are handed back whether or not a value is present.
    EXPECT_EQ(cursor, none + 4);
    const float one = 1.0f;
    uint8_t bytes[4];
    std::memcpy(bytes, &one, 4);
    cursor = bytes;
    EXPECT_FALSE(IsNaN(&cursor, &bits));
    EXPECT_EQ(bits, 0x3F800000u);

    struct Case {
        double x;
        tc_fixed fixed;
    };
    // Fixed-point values carry 16 fraction bits and are rounded to nearest, with halves going away
    // from zero: 1.5 units become 2 and -1.5 become -2. -0.9 x 65536 = -58982.4 gives -58982.
    for (const Case c : {Case{1.0, 65536}, Case{0.25, 16384}, Case{1.5 / 65536, 2},
                         Case{-1.5 / 65536, -2}, Case{1.4 / 65536, 1}, Case{-0.9, -58982}}) {
        EXPECT_EQ(tc_ToFixed(c.x), c.fixed) << c.x;
    }
    // Values beyond the 64-bit range are held at the limit and NaN becomes 0, since converting
    // either directly to an integer is undefined in C++.
    EXPECT_EQ(tc_ToFixed(1e30), INT64_MAX);
    EXPECT_EQ(tc_ToFixed(std::nan("")), 0);
    EXPECT_FLOAT_EQ(tc_ToFLOAT(98304), 1.5f);
    EXPECT_FLOAT_EQ(tc_ToFLOAT(-16384), -0.25f);
}

TEST(TcStationSettings, InitBindsAClearedWorkRecord) {
    tag_BPTable table{};
    TcGlobals_tag work;
    // Filling the record with a nonzero pattern first makes any field that initialisation fails to
    // clear show up in the checks below.
    std::memset(&work, 0x5A, sizeof(work));
    tc_InitGlobalsStruct(&work, 1, &table);
    EXPECT_EQ(work.table, &table);
    EXPECT_EQ(work.isCurrent, 1);
    EXPECT_EQ(work.station.count, 0);
    EXPECT_EQ(work.station.constituents, nullptr);
    BaPort_tag port;
    tc_InitGlobalTideStruct(&port, &table);
    EXPECT_EQ(port.table, &table);
}

// ---- Harmonic tide stations ----

TEST_F(TcStationLoadTest, HarmonicTideRecordLengthLimit) {
    // 1243 bytes: 36 + 150 x 8 + 7, the longest record accepted.
    chartwriter::TcHarmonicTide longest;
    // A phase of 90 degrees is a quarter of a turn, stored as 65536 / 4 = 16384, and 0.5 m is
    // stored as 500 mm.
    longest.pairs = Pairs(150, 0.5f, 90.0f);
    std::vector<uint8_t> bytes = chartwriter::EncodeHarmonicTide(longest);
    bytes.resize(1243, 0);
    std::vector<uint8_t> tooLong = bytes;
    // The 1244th byte completes a 151st pair (36 + 151 x 8), one more than the limit of 150. The 7
    // spare bytes of the accepted record do not make up a pair.
    tooLong.push_back(0);
    const auto offsets = TideTable({TcStation(0, bytes), TcStation(0, tooLong)});

    TcGlobals_tag work;
    ASSERT_EQ(LoadTide(&work, offsets[0]), TC_OK);
    // The slot count follows the 150 pairs of the record, not the 133 constituents that remain
    // after the rows without a speed are dropped.
    EXPECT_EQ(area()->constituentSlots, 150);
    // Pairs beyond the constituent table's 133 rows have no speed: dropped.
    EXPECT_EQ(work.station.count, 133);
    EXPECT_EQ(work.station.constituents[132].index, 132);
    EXPECT_EQ(work.station.constituents[0].amplitude, 500);
    EXPECT_EQ(work.station.constituents[0].phase, 16384);
    EXPECT_EQ(LoadTide(&work, offsets[1]), TC_RECORD_TOO_LONG);
}

TEST_F(TcStationLoadTest, HarmonicTideDropsUnusableAmplitudes) {
    chartwriter::TcHarmonicTide t;
    // The meridian is given in minutes and kept in seconds: -300 x 60 = -18000.
    t.meridianMinutes = -300;
    t.z0 = 1.25f;
    t.levels[0] = 2.0f;
    // metres: 32768 mm, 32767 mm, 0, negative, missing amplitude, missing phase, a good one
    t.pairs = {{32.768f, 10.0f},     {32.767f, 20.0f},    {0.0f, 30.0f},          {-1.0f, 40.0f},
               {TcNoValue(), 50.0f}, {1.0f, TcNoValue()}, {0.75f, 360.0f + 90.0f}};
    chartwriter::TcHarmonicTide dropped;
    // Zero, negative and oversized amplitudes are each dropped, which leaves this station without
    // a constituent, and the load then reports TC_NO_DATA.
    dropped.pairs = {{0.0f, 1.0f}, {-2.0f, 1.0f}, {40.0f, 1.0f}};
    const auto offsets = TideTable({TcStation(0, chartwriter::EncodeHarmonicTide(t)),
                                    TcStation(0, chartwriter::EncodeHarmonicTide(dropped))});
    // The offset is kept with the table, so it has to be set after TideTable has loaded a new one
    // and before the station load that reads it.
    tc_SetLocalTimeOffset(table(), 10000);

    TcGlobals_tag work;
    ASSERT_EQ(LoadTide(&work, offsets[0]), TC_OK);
    ASSERT_EQ(work.station.count, 2);
    EXPECT_EQ(work.station.constituents[0].amplitude, 32766);  // 32766.99 truncated
    // The index is the pair's place in the record, not its place in the shortened list. It selects
    // the constituent, so it must survive the dropping: pairs 1 and 6 end up in places 0 and 1.
    EXPECT_EQ(work.station.constituents[0].index, 1);
    EXPECT_EQ(work.station.constituents[1].amplitude, 750);
    EXPECT_EQ(work.station.constituents[1].index, 6);
    EXPECT_EQ(work.station.constituents[1].phase, 16384);  // whole turns dropped
    EXPECT_EQ(work.station.z0, 1250);
    EXPECT_EQ(work.station.meridian, -18000);
    // Local offset minus station meridian: one hour east against five hours west makes 3600 -
    // (-18000) = 21600 s.
    EXPECT_EQ(work.station.localMinusMeridian, 3600 + 18000);
    EXPECT_EQ(work.meridian, -18000);
    EXPECT_FLOAT_EQ(work.levels[0], 2000.0f);
    EXPECT_FLOAT_EQ(work.unitFactor, 1000.0f);

    EXPECT_EQ(LoadTide(&work, offsets[1]), TC_NO_DATA);
}

TEST_F(TcStationLoadTest, FeetStationTruncatesMillimetres) {
    chartwriter::TcHarmonicTide t;
    t.z0 = 1.0f;
    t.pairs = {{1.0f, 0.0f}, {0.5f, 0.0f}};
    // A 1 in the second argument of the type word marks heights in feet, so they are scaled by
    // 304.8. One foot becomes 304 mm and half a foot, 152.4 mm, becomes 152, because the fraction
    // is cut off, not rounded.
    const auto offsets =
        TideTable({TcStation(TcTypeWord(0, 1), chartwriter::EncodeHarmonicTide(t))});
    TcGlobals_tag work;
    ASSERT_EQ(LoadTide(&work, offsets[0]), TC_OK);
    EXPECT_EQ(work.station.constituents[0].amplitude, 304);
    EXPECT_EQ(work.station.constituents[1].amplitude, 152);
    EXPECT_EQ(work.station.z0, 304);
    EXPECT_FLOAT_EQ(work.unitFactor, 304.8f);
}

TEST_F(TcStationLoadTest, ShortTideRecordHasNoConstituents) {
    // Four bytes are shorter than the 36 that precede the first pair, so the record holds no
    // constituents. This is reported as missing data and not as a read error.
    const auto offsets = TideTable({TcStation(0, {0, 0, 10, 0})});
    TcGlobals_tag work;
    EXPECT_EQ(LoadTide(&work, offsets[0]), TC_NO_DATA);
}

TEST_F(TcStationLoadTest, SubordinateTideKeepsOwnMeridianAndOffsets) {
    chartwriter::TcHarmonicTide reference;
    reference.meridianMinutes = -300;
    reference.pairs = {{1.0f, 0.0f}};
    chartwriter::TcSubordinateTide sub;
    sub.meridianMinutes = -240;
    sub.hwTime = 30.0f;
    sub.hwRatio = 0.9f;
    sub.hwHeight = 1.0f;
    sub.lwTime = -15.5f;
    sub.lwRatio = TcNoValue();
    sub.lwHeight = -0.5f;
    TcTableBuilder b;
    const uint32_t ref =
        b.AddTide(TcStation(TcTypeWord(0, 1), chartwriter::EncodeHarmonicTide(reference)));
    // The reference is added first because the subordinate record stores its offset. Its own type
    // word is 0, while the reference is in feet; the height checks below show that the reference's
    // unit is the one applied.
    const uint32_t own = b.AddTide(TcStation(0, chartwriter::EncodeSubordinateTide(sub), 0, ref));
    const uint32_t wrongRef =
        b.AddTide(TcStation(TcTypeWord(8), chartwriter::EncodeBaConstantPort({})));
    const uint32_t wrong =
        b.AddTide(TcStation(0, chartwriter::EncodeSubordinateTide(sub), 0, wrongRef));
    // Holds the same valid harmonic bytes as the good reference but a different type word, so its
    // refusal shows that the type word decides, not the content.
    const uint32_t method4Ref =
        b.AddTide(TcStation(TcTypeWord(4), chartwriter::EncodeHarmonicTide(reference)));
    const uint32_t method4 =
        b.AddTide(TcStation(0, chartwriter::EncodeSubordinateTide(sub), 0, method4Ref));
    b.AddTideSite("Sub", own);
    LoadTable(b);
    tc_SetLocalTimeOffset(table(), -50000);

    TcGlobals_tag work;
    ASSERT_EQ(LoadTide(&work, own), TC_OK);
    // Two meridians are kept apart. The subordinate's, -240 x 60 = -14400 s, goes in the work
    // record, while the reference's, -18000 s, stays with its station. With a local offset of
    // -18000 s the differences are -3600 and 0.
    EXPECT_EQ(work.meridian, -14400);
    EXPECT_EQ(work.localMinusMeridian, -18000 + 14400);
    EXPECT_EQ(work.station.meridian, -18000);
    EXPECT_EQ(work.station.localMinusMeridian, 0);
    const SecondaryTide_tag& s = work.secondaryTide;
    // The reference pointer leads back into the same work record. A plain copy of the record would
    // still point at the original's station.
    EXPECT_EQ(s.reference, &work.station);
    EXPECT_EQ(s.hwTimeDifference, 1800);
    EXPECT_EQ(s.hwRatio, tc_ToFixed(0.9f));
    EXPECT_EQ(s.hwHeightDifference, 305);  // one foot, rounded
    EXPECT_EQ(s.lwTimeDifference, -930);
    EXPECT_EQ(s.lwHeightDifference, -151);  // -152.4 + 0.5, truncated
    EXPECT_EQ(s.meridian, -14400);
    EXPECT_TRUE(work.subPresent[kSubHwRatio]);
    // A missing ratio is recorded in the presence flags, so code that needs to tell it from a real
    // value has to look there.
    EXPECT_FALSE(work.subPresent[kSubLwRatio]);
    // These values keep the record's minutes for times, while heights are already in millimetres.
    // The secondaryTide fields hold times in seconds: -15.5 x 60 = -930.
    EXPECT_FLOAT_EQ(work.subValues[kSubLwTime], -15.5f);
    EXPECT_FLOAT_EQ(work.subValues[kSubHwHeight], 304.8f);
    EXPECT_EQ(work.station.constituents[0].amplitude, 304);

    EXPECT_EQ(LoadTide(&work, wrong), TC_WRONG_REFERENCE);
    EXPECT_EQ(LoadTide(&work, method4), TC_WRONG_REFERENCE);
}

// ---- Harmonic current stations ----

TEST_F(TcStationLoadTest, ReversingCurrentRecord) {
    chartwriter::TcHarmonicCurrent c;
    c.meridianMinutes = 60;
    c.floodDirection = 45.5f;
    c.ebbDirection = TcNoValue();
    c.constant = 0.1f;
    c.pairs = {{1.5f, 90.0f}, {0.0f, 10.0f}, {-0.25f, 0.0f}, {TcNoValue(), 0.0f}};
    chartwriter::TcHarmonicCurrent hydraulic = c;
    hydraulic.pairs = {{4.0f, 0.0f}};
    chartwriter::TcHarmonicCurrent tooMany;
    tooMany.pairs = Pairs(151);
    TcTableBuilder b;
    const uint32_t plain = b.AddCurrent(TcStation(0, chartwriter::EncodeHarmonicCurrent(c)));
    // A 2 in the type word marks a station whose constituents give the square of the speed. They
    // are scaled by 100 instead of 1000, so 4.0 becomes 400.
    const uint32_t squared =
        b.AddCurrent(TcStation(TcTypeWord(0, 2), chartwriter::EncodeHarmonicCurrent(hydraulic)));
    const uint32_t longRecord =
        b.AddCurrent(TcStation(0, chartwriter::EncodeHarmonicCurrent(tooMany)));
    b.AddCurrentSite("Current", plain);
    LoadTable(b);

    TcGlobals_tag work;
    ASSERT_EQ(LoadCurrent(&work, plain), TC_OK);
    EXPECT_EQ(work.isCurrent, 1);
    EXPECT_EQ(work.station.meridian, 3600);
    // Directions are kept in minutes of arc: 45.5 x 60 = 2730. The missing ebb direction reads as
    // 0, the same as a real direction of north.
    EXPECT_EQ(work.station.floodDirection, 2730);
    EXPECT_EQ(work.station.ebbDirection, 0);
    EXPECT_EQ(work.station.z0, 100);
    // Unlike a tide station, which drops negative amplitudes, a current station keeps them as
    // positive ones with the phase turned by 32768, half of 65536.
    ASSERT_EQ(work.station.count, 2);  // the zero and the missing amplitude skipped
    EXPECT_EQ(work.station.constituents[0].amplitude, 1500);
    EXPECT_EQ(work.station.constituents[1].index, 2);
    // -0.25 is kept as 0.25 half a turn later.
    EXPECT_EQ(work.station.constituents[1].amplitude, 250);
    EXPECT_EQ(work.station.constituents[1].phase, 32768);
    EXPECT_EQ(work.station.speedSquared, 0);

    ASSERT_EQ(LoadCurrent(&work, squared), TC_OK);
    EXPECT_EQ(work.station.constituents[0].amplitude, 400);
    EXPECT_EQ(work.station.speedSquared, 1);
    EXPECT_FLOAT_EQ(work.unitFactor, 100.0f);

    EXPECT_EQ(LoadCurrent(&work, longRecord), TC_RECORD_TOO_LONG);
}

TEST_F(TcStationLoadTest, RotaryCurrentFillsBothLists) {
    chartwriter::TcHarmonicCurrent c;
    c.rotary = true;
    c.floodDirection = 30.0f;
    c.ebbDirection = 210.0f;
    // The two lists skip zero amplitudes independently: the first keeps both of its pairs, the
    // second loses pair 0, and its remaining constituent keeps index 1.
    c.pairs = {{1.0f, 0.0f}, {0.5f, 0.0f}};
    c.secondConstant = -0.2f;
    c.secondPairs = {{0.0f, 0.0f}, {0.8f, 45.0f}};
    TcTableBuilder b;
    const uint32_t northEast =
        b.AddCurrent(TcStation(TcTypeWord(0, 0, 2), chartwriter::EncodeHarmonicCurrent(c)));
    const uint32_t axes =
        b.AddCurrent(TcStation(TcTypeWord(0, 2, 3), chartwriter::EncodeHarmonicCurrent(c)));
    b.AddCurrentSite("Rotary", northEast);
    LoadTable(b);

    TcGlobals_tag work;
    ASSERT_EQ(LoadCurrent(&work, northEast), TC_OK);
    EXPECT_EQ(work.station.count, 2);
    EXPECT_EQ(work.second.count, 1);
    // Both lists share the table area's constituent array. The second starts at slot 150, past the
    // largest first list, so the two cannot overlap.
    EXPECT_EQ(work.second.constituents, area()->constituents + 150);
    EXPECT_EQ(work.second.constituents[0].amplitude, 800);
    EXPECT_EQ(work.second.constituents[0].index, 1);
    EXPECT_EQ(work.second.z0, -200);
    EXPECT_EQ(work.rotary.first, &work.station);
    EXPECT_EQ(work.rotary.second, &work.second);
    // The third argument of the type word chooses the axes of the two lists: 2 gives a reference
    // azimuth of 0, while 3 takes the flood direction, 30 x 60 = 1800 minutes of arc.
    EXPECT_EQ(work.rotary.referenceAzimuth, 0);
    EXPECT_EQ(work.rotary.floodDirection, 1800);
    EXPECT_EQ(work.rotary.ebbDirection, 12600);

    ASSERT_EQ(LoadCurrent(&work, axes), TC_OK);
    EXPECT_EQ(work.rotary.referenceAzimuth, 1800);
    EXPECT_EQ(work.station.speedSquared, 1);
    EXPECT_EQ(work.second.speedSquared, 1);
}

TEST_F(TcStationLoadTest, SubordinateCurrentOffsets) {
    chartwriter::TcHarmonicCurrent reference;
    reference.pairs = {{1.0f, 0.0f}};
    chartwriter::TcSubordinateCurrent sub;
    sub.meridianMinutes = -480;
    sub.slackBeforeFlood = 10.0f;
    sub.maxFlood = 20.0f;
    sub.slackBeforeEbb = -30.0f;
    sub.maxEbb = TcNoValue();
    sub.floodRatio = 0.5f;
    sub.ebbRatio = 1.25f;
    sub.floodDirection = 90.0f;
    sub.ebbDirection = TcNoValue();
    std::vector<uint8_t> shortRecord = chartwriter::EncodeSubordinateCurrent(sub);
    // Cutting the record at 28 bytes leaves out the directions. Such a record is still accepted,
    // with the directions marked absent and read as 0.
    shortRecord.resize(28);
    TcTableBuilder b;
    const uint32_t ref = b.AddCurrent(TcStation(0, chartwriter::EncodeHarmonicCurrent(reference)));
    const uint32_t own = b.AddCurrent(
        TcStation(0, chartwriter::EncodeSubordinateCurrent(sub), kBPCurrentStations, ref));
    const uint32_t shortOwn = b.AddCurrent(TcStation(0, shortRecord, kBPCurrentStations, ref));
    // An Admiralty stream lies in the same section as the harmonic currents, so the section alone
    // would not rule it out as a reference; its type word does.
    const uint32_t badRef = b.AddCurrent(TcStation(TcTypeWord(2), chartwriter::EncodeBaStream({})));
    const uint32_t bad = b.AddCurrent(
        TcStation(0, chartwriter::EncodeSubordinateCurrent(sub), kBPCurrentStations, badRef));
    b.AddCurrentSite("Sub", own);
    LoadTable(b);

    TcGlobals_tag work;
    ASSERT_EQ(LoadCurrent(&work, own), TC_OK);
    const SecondaryCurrent_tag& s = work.secondaryCurrent;
    EXPECT_EQ(s.reference, &work.station);
    // Time differences go from minutes to seconds, and ratios to 16-bit fractions: 0.5 x 65536 =
    // 32768 and 1.25 x 65536 = 81920.
    EXPECT_EQ(s.slackBeforeFloodDifference, 600);
    EXPECT_EQ(s.maxFloodDifference, 1200);
    EXPECT_EQ(s.slackBeforeEbbDifference, -1800);
    EXPECT_FALSE(work.subPresent[kSubMaxEbbTime]);
    EXPECT_EQ(s.floodRatio, 32768);
    EXPECT_EQ(s.ebbRatio, 81920);
    EXPECT_EQ(s.floodDirection, 5400);
    EXPECT_EQ(s.ebbDirection, 0);
    EXPECT_EQ(s.ebbSpeedDifference, 0);
    EXPECT_EQ(work.meridian, -28800);
    // The single constituent comes from the reference record, which shows that loading a
    // subordinate station loads its reference as well.
    EXPECT_EQ(work.station.count, 1);

    ASSERT_EQ(LoadCurrent(&work, shortOwn), TC_OK);
    EXPECT_FALSE(work.subPresent[kSubFloodDirection]);
    EXPECT_EQ(work.secondaryCurrent.floodDirection, 0);

    EXPECT_EQ(LoadCurrent(&work, bad), TC_WRONG_REFERENCE);
}

// ---- Admiralty records ----

TEST_F(TcStationLoadTest, ConstantStandardPort) {
    chartwriter::BaConstantPort p;
    p.meridianMinutes = 60;
    p.levels[1] = TcNoValue();
    p.levels[0] = 10.0f;
    p.levels[3] = 1.0f;
    p.z0 = 5.0f;
    p.main[0] = {3.0f, 120.0f};
    p.main[3] = {0.2f, 300.0f};
    p.quarterCoefficient = TcNoValue();
    // Copied after the other fields are set, so the two ports differ just in the twelve monthly
    // values and in the unit given by their type words.
    chartwriter::BaConstantPort seasonal = p;
    seasonal.seasonal.assign(12, 0.0f);
    seasonal.seasonal[6] = 0.05f;
    TcTableBuilder b;
    const uint32_t metres =
        b.AddTide(TcStation(TcTypeWord(8), chartwriter::EncodeBaConstantPort(p)));
    const uint32_t feet =
        b.AddTide(TcStation(TcTypeWord(8, 1), chartwriter::EncodeBaConstantPort(seasonal)));
    b.AddTideSite("Standard", metres);
    LoadTable(b);

    BaPort_tag port;
    ASSERT_EQ(LoadBaTide(&port, metres), TC_OK);
    EXPECT_EQ(port.meridian, 3600);
    EXPECT_FLOAT_EQ(port.levels[kBaMHWS], 10.0f);
    // A missing level stays marked as missing and has to be tested with ba_HasValue, whereas the
    // missing coefficient further down turns into a plain 0.
    EXPECT_FALSE(ba_HasValue(port.levels[kBaMHWN]));
    EXPECT_FLOAT_EQ(port.seasonal[0], 0.0f);  // no seasonal list: cleared
    EXPECT_FLOAT_EQ(port.meanLevel[0], 5.0f);
    EXPECT_FLOAT_EQ(port.amplitude[kBaM2][0], 3.0f);
    EXPECT_FLOAT_EQ(port.phase[kBaM2][0], 120.0f);
    EXPECT_FLOAT_EQ(port.phase[kBaO1][0], 300.0f);
    EXPECT_FLOAT_EQ(port.quarterCoefficient[0], 0.0f);  // no value reads as 0
    EXPECT_EQ(port.flags, 0);

    ASSERT_EQ(LoadBaTide(&port, feet), TC_OK);
    // The feet unit applies to the tide levels, 10 x 0.3048 = 3.048 m, and leaves the constituent
    // amplitudes alone.
    EXPECT_FLOAT_EQ(port.levels[kBaMHWS], 3.048f);
    EXPECT_FLOAT_EQ(port.amplitude[kBaM2][0], 3.0f);  // metres already
    EXPECT_EQ(port.flags, kBaFlagSeasonal);
    EXPECT_FLOAT_EQ(port.seasonal[6], 0.05f);
}

TEST_F(TcStationLoadTest, ExtendedStandardPortBlocks) {
    chartwriter::BaExtendedPort p;
    p.meridianMinutes = -60;
    // Month m holds 100 + m, so the check on month 11 expects 111 and would notice values shifted
    // by a month.
    std::vector<float> months(12);
    for (int m = 0; m < 12; ++m) {
        months[m] = 100.0f + static_cast<float>(m);
    }
    p.blocks = {{2.0f, 1.1f, 1.2f, 1.3f},  // mean-level list: age 2 days
                {45.0f},                   // M2 phase for all months
                {2.5f},
                {},  // S2 phase: nothing
                {0.5f},
                {10.0f},
                {0.1f},
                months,  // O1 phase by month
                {0.05f},
                {TcNoValue()}};
    chartwriter::BaExtendedPort tooMany = p;
    // The oversized count is in the second block, so the first has already been read and the
    // third, the M2 amplitude of 3.0, is not reached.
    tooMany.blocks = {{1.0f}, std::vector<float>(13, 1.0f), {3.0f}};
    TcTableBuilder b;
    const uint32_t good = b.AddTide(TcStation(TcTypeWord(9), chartwriter::EncodeBaExtendedPort(p)));
    const uint32_t stopped =
        b.AddTide(TcStation(TcTypeWord(9), chartwriter::EncodeBaExtendedPort(tooMany)));
    b.AddTideSite("Extended", good);
    LoadTable(b);

    BaPort_tag port;
    ASSERT_EQ(LoadBaTide(&port, good), TC_OK);
    EXPECT_EQ(port.meridian, -3600);
    // A flag is set for a block that holds a list, here the four mean-level values and the twelve
    // O1 phases. Blocks with a single value set none.
    EXPECT_EQ(port.flags, kBaFlagMeanLevel | kBaFlagO1Phase);
    EXPECT_FLOAT_EQ(port.meanLevel[0], 2.0f);
    EXPECT_FLOAT_EQ(port.meanLevel[3], 1.3f);
    EXPECT_FLOAT_EQ(port.phase[kBaM2][0], 45.0f);
    EXPECT_FLOAT_EQ(port.phase[kBaS2][0], 0.0f);  // an empty block leaves the cleared value
    EXPECT_FLOAT_EQ(port.phase[kBaO1][11], 111.0f);
    EXPECT_FLOAT_EQ(port.quarterPhase[0], 0.0f);

    // An impossible count ends the reading but is not an error: the load still returns TC_OK with
    // what was read before it.
    ASSERT_EQ(LoadBaTide(&port, stopped), TC_OK);
    EXPECT_FLOAT_EQ(port.meanLevel[0], 1.0f);
    EXPECT_FLOAT_EQ(port.amplitude[kBaM2][0], 0.0f);  // the count of 13 ended the reading
    EXPECT_EQ(port.flags, 0);
}

TEST_F(TcStationLoadTest, SecondaryPortReadsItsStandardPort) {
    chartwriter::BaConstantPort standard;
    standard.meridianMinutes = 120;
    standard.levels[0] = 5.0f;
    chartwriter::BaSecondaryPort sec;
    sec.times[kBaHwDiff1] = 30.0f;
    sec.times[kBaLwTime2] = TcNoValue();
    sec.heights[kBaMHWS] = 1.0f;
    sec.seasonal.assign(12, 0.1f);
    TcTableBuilder b;
    const uint32_t std8 =
        b.AddTide(TcStation(TcTypeWord(8, 1), chartwriter::EncodeBaConstantPort(standard)));
    // The secondary record's unit argument is 0, but its standard port is in feet, and its heights
    // and seasonal values are converted with that port's unit: 0.1 x 0.3048 = 0.03048.
    const uint32_t own =
        b.AddTide(TcStation(TcTypeWord(2, 0, 2), chartwriter::EncodeBaSecondaryPort(sec), 0, std8));
    const uint32_t harmonic = b.AddTide(TcStation(0, chartwriter::EncodeHarmonicTide({})));
    const uint32_t wrong =
        b.AddTide(TcStation(TcTypeWord(2), chartwriter::EncodeBaSecondaryPort(sec), 0, harmonic));
    b.AddTideSite("Secondary", own);
    LoadTable(b);

    BaPort_tag port;
    ASSERT_EQ(LoadBaTide(&port, own), TC_OK);
    EXPECT_EQ(port.secondaryType, TcTypeWord(2, 0, 2));
    EXPECT_FLOAT_EQ(port.secTimes[kBaHwDiff1], 1800.0f);
    EXPECT_FALSE(ba_HasValue(port.secTimes[kBaLwTime2]));
    EXPECT_FLOAT_EQ(port.secHeights[kBaMHWS], 0.3048f);  // the standard port is in feet
    EXPECT_FLOAT_EQ(port.secSeasonal[0], 0.03048f);
    // The meridian, 120 x 60 = 7200 s, and the tide levels come from the standard port, as the
    // port record holds both stations' data side by side.
    EXPECT_EQ(port.meridian, 7200);
    EXPECT_FLOAT_EQ(port.levels[kBaMHWS], 1.524f);

    EXPECT_EQ(LoadBaTide(&port, wrong), TC_WRONG_REFERENCE);
}

TEST_F(TcStationLoadTest, TidalStreamAndItsStandardPort) {
    chartwriter::BaStreamRecord s;
    s.timeOffset = 3600;
    // Thirteen entries run from six hours before to six hours after. Entry i holds hour i - 6,
    // direction 10i and rates 0.1i and 0.05i, so entry 12 must read 120 degrees, 1.2 and 0.6.
    for (int i = 0; i < 13; ++i) {
        s.hours[i] = {static_cast<int8_t>(i - 6), static_cast<int16_t>(10 * i),
                      0.1f * static_cast<float>(i), 0.05f * static_cast<float>(i)};
    }
    chartwriter::BaStreamRecord missing = s;
    // One missing rate among the thirteen hours is enough to make the whole record count as having
    // no data.
    missing.hours[4].neap = TcNoValue();
    chartwriter::BaConstantPort standard;
    standard.meridianMinutes = 60;
    TcTableBuilder b;
    const uint32_t std8 =
        b.AddTide(TcStation(TcTypeWord(8), chartwriter::EncodeBaConstantPort(standard)));
    const uint32_t wrongStd = b.AddTide(TcStation(0, chartwriter::EncodeHarmonicTide({})));
    // The stream lies in the current section but its standard port in the tide section, which is
    // why the reference's section type has to be passed along with its offset.
    const uint32_t stream = b.AddCurrent(
        TcStation(TcTypeWord(2), chartwriter::EncodeBaStream(s), kBPTideStations, std8));
    const uint32_t alone = b.AddCurrent(TcStation(TcTypeWord(2), chartwriter::EncodeBaStream(s)));
    const uint32_t broken =
        b.AddCurrent(TcStation(TcTypeWord(2), chartwriter::EncodeBaStream(missing)));
    const uint32_t wrong = b.AddCurrent(
        TcStation(TcTypeWord(2), chartwriter::EncodeBaStream(s), kBPTideStations, wrongStd));
    b.AddCurrentSite("Stream", stream);
    LoadTable(b);

    BaPort_tag port;
    BaStream_tag st;
    ASSERT_EQ(LoadStream(&port, &st, stream), TC_OK);
    EXPECT_EQ(st.table, table());
    EXPECT_EQ(st.timeOffset, 3600);
    EXPECT_FLOAT_EQ(st.entries[0].hour, -6.0f);
    EXPECT_FLOAT_EQ(st.entries[12].direction, 120.0f);
    EXPECT_FLOAT_EQ(st.entries[12].springRate, 1.2f);
    EXPECT_FLOAT_EQ(st.entries[12].neapRate, 0.6f);
    EXPECT_EQ(port.meridian, 3600);
    // The common-data block 0 was read along the way.
    EXPECT_EQ(area()->common[0], 1u);
    EXPECT_EQ(area()->common[2], 3u);

    // A stream without a standard port is accepted; a reference of the wrong kind, two lines
    // below, is not.
    EXPECT_EQ(LoadStream(&port, &st, alone), TC_OK);
    EXPECT_EQ(LoadStream(&port, &st, broken), TC_NO_DATA);
    EXPECT_EQ(LoadStream(&port, &st, wrong), TC_WRONG_REFERENCE);
}

// ---- Table-level helpers ----

TEST_F(TcStationLoadTest, TimeMeridianReportsTheLocalOffset) {
    TcTableBuilder b;
    chartwriter::TcHarmonicTide t;
    t.pairs = {{1.0f, 0.0f}};
    const uint32_t tide = b.AddTide(TcStation(0, chartwriter::EncodeHarmonicTide(t)));
    const int32_t withTide = b.AddTideSite("Tide", tide);
    const int32_t without = b.AddSite("Plain", 0x000 | 16, 0, 0);
    LoadTable(b);
    // The value reported is this table-wide offset, 2 h = 7200 s, and not a meridian taken from
    // the station's record.
    tc_SetLocalTimeOffset(table(), 20000);
    int32_t out = 0;
    EXPECT_EQ(tc_GetTimeMeridian(table(), withTide, 0, &out), TC_OK);
    EXPECT_EQ(out, 7200);
    EXPECT_EQ(tc_GetTimeMeridian(table(), without, 0, &out), TC_NO_DATA);
    // The site offers a tide station but no current station, so asking with 1 in place of 0 finds
    // nothing.
    EXPECT_EQ(tc_GetTimeMeridian(table(), withTide, 1, &out), TC_NO_DATA);
}

TEST_F(TcStationLoadTest, CommonValuesAreKept) {
    TcTableBuilder b;
    // Replaces the builder's default block. The bytes form three little-endian 32-bit words, 7, 8
    // and 9, followed by a single byte that does not fill a fourth word and must not disturb the
    // others.
    b.spec().commonData = {{0, {7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 10}}};
    b.AddSite("Plain", 16, 0, 0);
    LoadTable(b);
    // The function is called directly here, so the test takes the cache lock that the fixture's
    // Load helpers otherwise take.
    ChartCacheLock lock(ch2_ChartCache());
    EXPECT_EQ(tc_GetGlobalCommonConstituents(table()), TC_OK);
    EXPECT_EQ(area()->common[0], 7u);
    EXPECT_EQ(area()->common[1], 8u);
    EXPECT_EQ(area()->common[2], 9u);
}

}  // namespace
