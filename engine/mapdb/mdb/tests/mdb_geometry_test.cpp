/*
 * Checks the map database's integer geometry, its binary search and its calendar functions against
 * fixed inputs and results worked out by hand. Overlap wraps the box test so that a table of cases
 * can pass boxes by value. The search sees its records only through a callback: Sorted carries the
 * values, the key and a log of the indices asked for, and Probe turns an index into a verdict.
 * Each test builds its own data, so the order in which they run does not matter.
 */
#include "engine/mapdb/mdb/mdb_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/mapdb/mdb/tests/mdb_test_limits.h"
#include "engine/platform/cnv/utl_cnvt.h"

namespace {

using mdb_test::kMax;
using mdb_test::kMin;

bool Overlap(bbox_type a, bbox_type b) {
    // Starts true so that "no overlap" has to be written by the function and cannot be left over.
    bool result = true;
    MDB_bbxs_ovrlp(&a, &b, &result);
    return result;
}

TEST(MdbGeometryTest, BoxOverlap_FollowsLatitudeAndLongitudeRules) {
    struct Case {
        bbox_type a;
        bbox_type b;
        bool overlap;
    };
    // In the first row b starts at latitude 11, above a's north edge 10; in the third the
    // latitudes meet but longitudes 0..5 and 10..20 do not.
    const Case cases[] = {
        // north, east, south, west
        {{10, 100, 0, 0}, {20, 100, 11, 0}, false},
        {{20, 100, 11, 0}, {10, 100, 0, 0}, false},
        {{10, 5, 0, 0}, {10, 20, 0, 10}, false},
        {{10, 15, 0, 0}, {10, 20, 0, 10}, true},
        {{10, kMax, 0, kMin}, {5, 1000, 1, 900}, true},
        {{10, 1000, 0, 900}, {5, kMax, 1, kMin}, true},
        // Across 180 degrees: 0x70000000 .. -0x70000000 meets 0x78000000 .. 0x7C000000.
        {{10, -0x70000000, 0, 0x70000000}, {10, 0x7C000000, 0, 0x78000000}, true},
        {{10, 0x7C000000, 0, 0x78000000}, {10, -0x70000000, 0, 0x70000000}, true},
        {{10, -0x70000000, 0, 0x70000000}, {10, 0x60000000, 0, 0x50000000}, false},
        // An east edge of INT32_MIN reads as INT32_MAX.
        {{10, kMin, 0, 0x7F000000}, {10, 0x7FFFFFF0, 0, 0x7FFFFF00}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap)
            << c.a.west << ".." << c.a.east << " / " << c.b.west << ".." << c.b.east;
    }
}

TEST(MdbGeometryTest, BoxOverlap_NullBoxIsNoOverlap) {
    bbox_type a{1, 1, 0, 0};
    bool overlap = true;
    MDB_bbxs_ovrlp(&a, nullptr, &overlap);
    EXPECT_FALSE(overlap);
    MDB_bbxs_ovrlp(&a, &a, nullptr);  // nothing to write: no crash
}

struct Sorted {
    std::vector<int> values;
    int key = 0;
    std::vector<int> probed;
    int unreadable_from = 1 << 30;
};

// The verdict tells where the record lies relative to the key: with key 3, value 5 gives AFTER and
// 1 gives BEFORE. The index is logged before the range check, so a probe outside the values is
// recorded too.
int Probe(void* context, int index) {
    auto* s = static_cast<Sorted*>(context);
    s->probed.push_back(index);
    if (index >= s->unreadable_from || index < 0 || index >= static_cast<int>(s->values.size())) {
        return MDB_BSCF_STOP;
    }
    const int v = s->values[static_cast<std::size_t>(index)];
    return v == s->key ? MDB_BSCF_EQUAL : (v > s->key ? MDB_BSCF_AFTER : MDB_BSCF_BEFORE);
}

TEST(MdbGeometryTest, BinarySearch_FindsFirstMatchAndCountOrInsertionPoint) {
    struct Case {
        std::vector<int> values;
        int key;
        int index;
        int count;
    };
    const Case cases[] = {
        {{1, 3, 3, 3, 5}, 3, 1, 3},
        {{1, 3, 3, 3, 5}, 4, 4, 0},
        {{1, 3, 3, 3, 5}, 0, 0, 0},
        {{1, 3, 3, 3, 5}, 9, 5, 0},
        {{1, 3, 3, 3, 5}, 5, 4, 1},
        {{3, 3, 3, 3}, 3, 0, 4},
        {{7}, 7, 0, 1},
        {{1, 1, 3, 3}, 3, 2, 2},
    };
    for (const Case& c : cases) {
        Sorted s{c.values, c.key, {}, 1 << 30};
        int index = -1;
        // The last index is inclusive. The return value counts the matches, and index receives the
        // first match or the place where the key would go: key 4 gives index 4, count 0.
        EXPECT_EQ(mdb_binary_search(Probe, &s, 0, static_cast<int>(c.values.size()) - 1, &index),
                  c.count)
            << "key " << c.key;
        EXPECT_EQ(index, c.index) << "key " << c.key;
    }
}

TEST(MdbGeometryTest, BinarySearch_OffsetRangeAndEmptyRange) {
    Sorted s{{0, 0, 1, 3, 3, 5}, 3, {}, 1 << 30};
    int index = -1;
    EXPECT_EQ(mdb_binary_search(Probe, &s, 2, 5, &index), 2);
    // The index is absolute: 3, not 1 counted from the range's start at 2.
    EXPECT_EQ(index, 3);
    // Cleared so that the log shows the second search alone, which must probe nothing because its
    // last index lies below its first.
    s.probed.clear();
    EXPECT_EQ(mdb_binary_search(Probe, &s, 4, 3, &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(s.probed.empty());
}

TEST(MdbGeometryTest, BinarySearch_UnreadableRecordStopsWithoutCountingIt) {
    // Records from index 3 on cannot be read: only the matches seen count.
    Sorted s{{3, 3, 3, 3, 3}, 3, {}, 3};
    int index = -1;
    const int count = mdb_binary_search(Probe, &s, 0, 4, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 3);
}

TEST(MdbGeometryTest, EllipseLength_IsRootOfDifferenceOfSquares) {
    EXPECT_EQ(mdb_calc_alen(5, 3), 4);
    // 9 - 25 is negative, and the answer is 0. In the next check the square of kMax needs 64 bits.
    EXPECT_EQ(mdb_calc_alen(3, 5), 0);
    EXPECT_EQ(mdb_calc_alen(kMax, 0), kMax);
}

TEST(MdbGeometryTest, SearchBox_ClampsLatitudeAndWidensLongitudeByCosine) {
    const scposn_type_ point{0x3F000000, 100};
    bbox_type box{};
    // cos 0.5 in Q31: the longitude radius doubles.
    MDB_calc_srch_bbox(&point, 0x02000000, 0x40000000, &box);
    // 0x3F000000 + 0x02000000 would pass 0x40000000, so north stops there; south has room and
    // takes the full radius.
    EXPECT_EQ(box.north, 0x40000000);
    EXPECT_EQ(box.south, 0x3D000000);
    EXPECT_EQ(box.west, 100 - 0x04000000);
    EXPECT_EQ(box.east, 100 + 0x04000000);
    // A radius too large for the cosine keeps the radius itself; longitudes wrap.
    const scposn_type_ edge{0, kMax};
    MDB_calc_srch_bbox(&edge, 0x30000000, 0x40000000, &box);
    // 0x7FFFFFFF + 0x30000000 does not fit int32_t; the sum is formed unsigned, where wrapping is
    // defined.
    EXPECT_EQ(box.east, static_cast<int32_t>(static_cast<uint32_t>(kMax) + 0x30000000u));
    EXPECT_EQ(box.west, kMax - 0x30000000);
}

TEST(MdbGeometryTest, RoughBox_OfPointsWhenLengthTooShort) {
    const scposn_type_ a{100, 300};
    const scposn_type_ b{-50, 200};
    bbox_type box{};
    MDB_calc_rough_bbox(&a, &b, 0, &box);
    EXPECT_EQ(box.north, 100);
    EXPECT_EQ(box.south, -50);
    EXPECT_EQ(box.east, 300);
    EXPECT_EQ(box.west, 200);
    MDB_calc_rough_bbox(&a, &b, 10, &box);  // shorter than the segment
    EXPECT_EQ(box.north, 100);
    EXPECT_EQ(box.west, 200);
}

TEST(MdbGeometryTest, RoughBox_EllipseContainsSegmentWithMargin) {
    const scposn_type_ a{0, 0};
    const scposn_type_ b{0, 100000};
    bbox_type box{};
    // The points are the foci, 50000 either side of the centre at longitude 50000, so the minor
    // half is the root of 100000² - 50000². Each side gets 512 more, and 4 allows for rounding.
    MDB_calc_rough_bbox(&a, &b, 200000, &box);
    // Major half axis 100000 along the equator, minor half ~86602.
    EXPECT_NEAR(box.east, 50000 + 100000 + 512, 4);
    EXPECT_NEAR(box.west, 50000 - 100000 - 512, 4);
    EXPECT_NEAR(box.north, 86603 + 512, 4);
    EXPECT_NEAR(box.south, -86603 - 512, 4);
}

TEST(MdbGeometryTest, BoxFromTreeHeader_ShiftsAndMapsWestmostEast) {
    bbox_type box{};
    // Header units are shifted left by 8, so -0x800000 becomes INT32_MIN. As an east edge that is
    // the same meridian as the west edge and would leave no width, hence kMax.
    mdb_calc_bbox_from_hdr(0x100, -0x100, -0x800000, -0x800000, &box);
    EXPECT_EQ(box.north, 0x10000);
    EXPECT_EQ(box.south, -0x10000);
    EXPECT_EQ(box.west, kMin);
    EXPECT_EQ(box.east, kMax);
    mdb_calc_bbox_from_hdr(1, 0, 2, 3, &box);
    EXPECT_EQ(box.east, 0x300);
}

TEST(MdbGeometryTest, Calendar_DaysWeekdaysMonthLengthsAndOrder) {
    const date_type y2000{1, 1, 2000};
    // 1999 full years hold 1999 * 365 days and 484 leap days, 730119 in all; the day itself makes
    // 730120.
    EXPECT_EQ(mdb_date_to_ad_days(&y2000), 730120u);
    EXPECT_EQ(mdb_get_day_of_week(&y2000), 7);  // Saturday
    const date_type first{1, 1, 1};
    EXPECT_EQ(mdb_date_to_ad_days(&first), 1u);
    const date_type mar2000{3, 1, 2000};
    EXPECT_EQ(mdb_date_to_ad_days(&mar2000), 730120u + 31 + 29);
    struct MonthCase {
        date_type date;
        uint8_t days;
    };
    const MonthCase months[] = {
        {{2, 1, 1900}, 28},  {{2, 1, 2000}, 29}, {{2, 1, 2024}, 29}, {{4, 1, 2023}, 30},
        {{12, 1, 2023}, 31}, {{0, 1, 2023}, 0},  {{13, 1, 2023}, 0},
    };
    // 1900 is divisible by 100 but not by 400 and so has no leap day, while 2000 has one. Months 0
    // and 13 give 0 days.
    for (const MonthCase& m : months) {
        EXPECT_EQ(mdb_get_days_in_month(&m.date), m.days)
            << int{m.date.month} << "/" << m.date.year;
    }
    const date_type a{5, 10, 2020};
    const date_type b{5, 11, 2020};
    const date_type c{6, 1, 2019};
    // The results are 0 for earlier, 1 for equal and 2 for later. The last pair shows that the
    // year decides before the month: May 2020 is later than June 2019.
    EXPECT_EQ(mdb_cmp_dates(&a, &b), 0);
    EXPECT_EQ(mdb_cmp_dates(&a, &a), 1);
    EXPECT_EQ(mdb_cmp_dates(&a, &c), 2);
}

}  // namespace
