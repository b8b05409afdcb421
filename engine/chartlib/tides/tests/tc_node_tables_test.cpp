// Node-factor, node-angle and constituent tables of the harmonic tide
// engine: the generated numbers against their published check values, and
// the structure the engine relies on when it reads them.

#include "engine/chartlib/tides/tc_node_tables.h"

#include <gtest/gtest.h>

#include "engine/chartlib/tides/tc_harmonic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct TableCheck {
    const char* name;
    const int64_t* values;
    int rows;
    int64_t row0;
    int64_t row1;
    int64_t minimum;
    int64_t maximum;
};

int64_t Distance(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

const TableCheck kTables[] = {
    {"f73_table", f73_table, kTcCoarseRows, 70395, 70235, 57113, 74124},
    {"f75_table", f75_table, kTcCoarseRows, 59495, 59762, 52788, 77525},
    {"f76_table", f76_table, kTcCoarseRows, 60547, 60797, 54169, 76371},
    {"f77_table", f77_table, kTcCoarseRows, 46970, 47671, 31799, 116923},
    {"f78_table", f78_table, kTcCoarseRows, 66959, 66913, 63127, 68014},
    {"f79_table", f79_table, kTcCoarseRows, 53293, 53810, 41304, 95982},
    {"f149_table", f149_table, kTcCoarseRows, 67682, 67613, 61955, 69287},
    {"f227_table", f227_table, kTcCoarseRows, 61833, 61997, 57776, 72933},
    {"f235_table", f235_table, kTcCoarseRows, 56045, 56370, 48994, 86321},
    {"xi_table", xi_table, kTcCoarseRows, 2005, 2025, -2183, 2183},
    {"ni_table", ni_table, kTcCoarseRows, 2163, 2186, -2373, 2373},
    {"minus_ni_1_table", minus_ni_1_table, kTcCoarseRows, 64096, 64078, 63915, 67157},
    {"ni_2_table", ni_2_table, kTcCoarseRows, 2760, 2800, -3248, 3248},
    {"f206_table", f206_table, kTcFineRows, 63542, 63096, 50893, 149928},
    {"f215_table", f215_table, kTcFineRows, 78481, 78649, 38598, 87594},
    {"minus_ni_q_table", minus_ni_q_table, kTcFineRows, 60542, 60606, 59554, 71577},
    {"xi_ni_r_table", xi_ni_r_table, kTcFineRows, 64166, 64198, 61314, 69667},
    {"f_bet1_table", f_bet1_table, kTcCoarseRows, 58284, 58593, 50686, 80386},
    {"bet1_table", bet1_table, kTcCoarseRows, 2191, 2214, -2384, 2384},
};

TEST(TcNodeTables, RowsAndExtremesMatchCheckValues) {
    for (const TableCheck& c : kTables) {
        SCOPED_TRACE(c.name);
        const int64_t* end = c.values + c.rows;
        EXPECT_EQ(c.values[0], c.row0);
        EXPECT_EQ(c.values[1], c.row1);
        EXPECT_EQ(*std::min_element(c.values, end), c.minimum);
        EXPECT_EQ(*std::max_element(c.values, end), c.maximum);
    }
}

// The factors that depend on the moon's node alone repeat after one nodal
// period (18.61 years = 280 coarse rows) and are far apart after half of one:
// a table sampled at the wrong interval fails this.
TEST(TcNodeTables, NodeOnlyTablesRepeatAfterOneNodalPeriod) {
    constexpr int kNodalRows = 280;
    for (const TableCheck& c : kTables) {
        if (c.rows != kTcCoarseRows || std::string(c.name) == "f227_table" ||
            std::string(c.name) == "f235_table") {
            continue;  // K1/K2 and the fine tables also follow the perigee or the solar terms
        }
        SCOPED_TRACE(c.name);
        const int64_t range = c.maximum - c.minimum;
        int64_t worstRepeat = 0;
        int64_t widestHalf = 0;
        for (int k = 0; k + kNodalRows < c.rows; ++k) {
            worstRepeat = std::max(worstRepeat, Distance(c.values[k + kNodalRows], c.values[k]));
        }
        for (int k = 0; k + kNodalRows / 2 < c.rows; ++k) {
            widestHalf = std::max(widestHalf, Distance(c.values[k + kNodalRows / 2], c.values[k]));
        }
        EXPECT_LE(worstRepeat * 400, range);  // within 0.25 % of the range
        // Half a period later the node stands on the other side.
        EXPECT_GE(widestHalf * 10, range * 9);
    }
}

TEST(TcNodeTables, NeighbouringRowsNeverJump) {
    for (const TableCheck& c : kTables) {
        SCOPED_TRACE(c.name);
        const int64_t range = c.maximum - c.minimum;
        for (int k = 0; k + 1 < c.rows; ++k) {
            ASSERT_LE(Distance(c.values[k + 1], c.values[k]) * 40, range) << "row " << k;
        }
    }
}

// 360 x 3600 x 2^shift / period, as the speed column names the constituent.
std::string SpeedOf(const TcConstituentRow_tag& row) {
    const double speed = 360.0 * 3600.0 * std::ldexp(1.0, static_cast<int>(row.shift)) /
                         static_cast<double>(row.period);
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", speed);
    return text;
}

TEST(TcNodeTables, ConstituentPeriodsGiveTheListedSpeeds) {
    struct Case {
        int index;
        const char* speed;
        const char* name;
    };
    const Case kCases[] = {
        {0, "28.9841043", "M2"},  {1, "30.0000000", "S2"},     {2, "15.0410686", "K1"},
        {3, "13.9430356", "O1"},  {4, "0.0410686", "Sa"},      {6, "0.5443747", "Mm"},
        {8, "1.0980331", "Mf"},   {15, "29.5284789", "L2"},    {18, "29.9589333", "T2"},
        {23, "14.4966939", "M1"}, {26, "115.9364170", "M8"},   {39, "14.5695476", ""},
        {64, "0.4715210", "MSm"}, {65, "1296000.0000000", ""}, {74, "144.9205211", ""},
        {99, "85.3920422", ""},   {128, "160.9774856", ""},    {132, "175.9364171", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SpeedOf(constituent_table[c.index]), c.speed) << c.name;
    }
}

TEST(TcNodeTables, ConstituentRowsKeepTheirSlotsAndArguments) {
    struct Case {
        int index;
        TcConstituentRow_tag row;
    };
    const Case kCases[] = {
        {0, {183149217u, 12u, 6u, 24847, 13u}},  // M2
        {2, {88232029u, 10u, 11u, 1816, 4u}},    // K1
        {7, {5102886u, 2u, 6u, 40689, 36u}},     // MSf
        {23, {91545287u, 10u, 9u, 47643, 3u}},   // M1 takes the Q angle ...
        {63, {91545287u, 10u, 14u, 43972, 2u}},  // ... its twin NO1 = N2 - O1 the plain nu
        {81, {190923199u, 12u, 28u, 42432, 41u}}, {132, {965515354u, 17u, 33u, 33854, 31u}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        const TcConstituentRow_tag& row = constituent_table[c.index];
        EXPECT_EQ(row.period, c.row.period);
        EXPECT_EQ(row.shift, c.row.shift);
        EXPECT_EQ(row.fSlot, c.row.fSlot);
        EXPECT_EQ(row.v0, c.row.v0);
        EXPECT_EQ(row.uSlot, c.row.uSlot);
    }
    for (int i = 0; i < kTcConstituentRows; ++i) {
        SCOPED_TRACE(i);
        const TcConstituentRow_tag& row = constituent_table[i];
        EXPECT_GT(row.period, 0u);
        EXPECT_LE(row.fSlot, 38u);  // 39 f slots
        EXPECT_LE(row.uSlot, 43u);  // 44 u slots
        EXPECT_GE(row.v0, 0);
        EXPECT_LT(row.v0, 0x10000);
    }
}

// M1, rows built from other rows (OQ2 = O1 + Q1, NO1 = N2 - O1, MLN2S2 =
// M2 + L2 + N2 - 2 S2, 3KM5 = K1 + K2 + M2) and BET1 against
// the node factor (1 July) and V0 + u (1 January, u of 1 July) that Debian's
// xtide-data publishes for the year, through the engine's own node data.
TEST(TcNodeTables, CompoundAndSatelliteRowsMeetPublishedNodeTerms) {
    struct Case {
        int index;
        int64_t yearStart;  // UTC seconds since 2000-01-01
        int64_t midYear;
        double f;
        double degrees;
    };
    constexpr int64_t k2006 = 189388800, k2006Jul = 205027200;
    constexpr int64_t k2015 = 473385600, k2015Jul = 489024000;
    constexpr int64_t k2044 = 1388534400, k2044Jul = 1404259200;
    const Case kCases[] = {
        {58, k2006, k2006Jul, 1.3990, 316.29}, {58, k2015, k2015Jul, 0.6509, 125.62},
        {58, k2044, k2044Jul, 1.3867, 81.53},  {63, k2006, k2006Jul, 1.1393, 43.72},
        {63, k2015, k2015Jul, 0.8372, 300.29}, {63, k2044, k2044Jul, 1.1359, 157.26},
        {66, k2006, k2006Jul, 1.2266, 202.45}, {66, k2015, k2015Jul, 0.7746, 96.58},
        {66, k2044, k2044Jul, 1.2197, 310.86}, {78, k2006, k2006Jul, 0.5931, 110.60},
        {78, k2015, k2015Jul, 0.9454, 152.95}, {78, k2044, k2044Jul, 1.2364, 129.60},
        {95, k2006, k2006Jul, 1.4108, 184.05}, {95, k2015, k2015Jul, 0.6841, 324.12},
        {95, k2044, k2044Jul, 1.3966, 199.39}, {23, k2006, k2006Jul, 2.2503, 70.22},
        {23, k2015, k2015Jul, 1.5575, 322.99}, {23, k2044, k2044Jul, 1.1256, 184.58},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "row " << c.index << " at " << c.yearStart);
        const TcConstituentRow_tag& row = constituent_table[c.index];
        TcNodeData_tag node;
        compute_global_tide_data(&node, c.midYear);
        EXPECT_NEAR(static_cast<double>(node.f[row.fSlot]) / 65536.0, c.f, 0.003);
        const int64_t turn =
            period_fraction(c.yearStart, row.period, row.shift) + row.v0 + node.u[row.uSlot];
        const double degrees = static_cast<double>(turn & 0xffff) / 65536.0 * 360.0;
        EXPECT_NEAR(std::remainder(degrees - c.degrees, 360.0), 0.0, 0.3);
    }
}

TEST(TcNodeTables, ConstantTermRowsHavePeriodOne) {
    for (int index : {65, 68, 69, 70}) {
        SCOPED_TRACE(index);
        const TcConstituentRow_tag& row = constituent_table[index];
        EXPECT_EQ(row.period, 1u);
        EXPECT_EQ(row.shift, 0u);
        EXPECT_EQ(row.fSlot, 0u);
        EXPECT_EQ(row.v0, 0);
        EXPECT_EQ(row.uSlot, 0u);
    }
}

// The additions are applied in row order into slots 10 to 35, so each row
// may read only slots that are already filled.
TEST(TcNodeTables, CoefficientAdditionsFillSlotsTenToThirtyFiveInOrder) {
    for (int row = 0; row < kTcCoefficientAdditions; ++row) {
        SCOPED_TRACE(row);
        const uint32_t* add = coefficient_addition_table[row];
        EXPECT_EQ(add[0], static_cast<uint32_t>(10 + row));
        EXPECT_LT(add[1], add[0]);
        EXPECT_LT(add[2], add[0]);
    }
    const uint32_t* first = coefficient_addition_table[0];
    const uint32_t* last = coefficient_addition_table[kTcCoefficientAdditions - 1];
    EXPECT_EQ(first[1], 2u);  // u10 = u2 + u2
    EXPECT_EQ(first[2], 2u);
    EXPECT_EQ(last[1], 31u);  // u35 = u31 + u7
    EXPECT_EQ(last[2], 7u);
}

}  // namespace
