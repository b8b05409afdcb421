// Delta-coded coordinate streams and their correction streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/mapdb/mdb/mdb_unpck_dlts.h"
#include "engine/mapdb/mdb/mdb_work_area.h"
#include "engine/mapdb/mdb/tests/mdb_memory_file.h"
#include "engine/mapdb/mdb/tests/mdb_test_bytes.h"

namespace {

using mdb_test::BitWriter;

// The header: base-width indices, then per axis the same-sign bit and, when
// set, the negative bit (-1 means a signed axis).
void Header(BitWriter& w, uint32_t lon_index, uint32_t lat_index, int lon_sign = -1,
            int lat_sign = -1) {
    w.Put(lon_index, 4);
    w.Put(lat_index, 4);
    for (int sign : {lon_sign, lat_sign}) {
        w.Put(sign >= 0 ? 1 : 0, 1);
        if (sign >= 0) w.Put(sign, 1);
    }
}

class DeltaStreamTest : public ::testing::Test {
protected:
    // A state reading bytes (after `lead` bytes of other data) as its stream.
    mdb_unpck_dlts_ws_type State(const std::vector<uint8_t>& stream, uint8_t coord_bits = 32,
                                 uint8_t flags = 0, scposn_type_ first = {1000, 2000}) {
        std::vector<uint8_t> file(3, 0xEE);
        file.insert(file.end(), stream.begin(), stream.end());
        area_.feature_file = mdb_test::MemoryHandle(file);
        mdb_fseek(area_.feature_file, 3, 0);
        mdb_unpck_dlts_ws_type state;
        state.coord_bits = coord_bits;
        state.stream_flags = flags;
        state.stream_bytes = static_cast<uint32_t>(stream.size());
        state.first = first;
        state.work_area = &area_;
        return state;
    }

    MDB_work_area_type area_;
};

TEST_F(DeltaStreamTest, HeaderSelectsBaseWidths) {
    auto state = State({0x5A, 0x00});
    std::vector<scposn_type_> points;
    mdb_unpck_dlts(&state, points, 10, false);
    EXPECT_EQ(state.lon_width.bits, 14u);  // base 13, signed
    EXPECT_EQ(state.lat_width.bits, 8u);   // base 7, signed
    EXPECT_EQ(state.lon_width.escape, -(1 << 13));
}

TEST_F(DeltaStreamTest, EscapedSignedDeltasMoveAwayFromZero) {
    // Signed axes of width 4 (base 3): -8 is the escape.
    BitWriter w;
    Header(w, 1, 1);
    w.Put(-8, 4);
    w.Put(3, 4);  // longitude 3 + 7 = 10
    w.Put(-8, 4);
    w.Put(-2, 4);  // latitude -2 - 7 = -9
    auto state = State(w.Bytes());
    std::vector<scposn_type_> points;
    ASSERT_EQ(mdb_unpck_dlts(&state, points, 10, false), 2u);
    EXPECT_EQ(points[1].lon, 2010);
    EXPECT_EQ(points[1].lat, 991);
}

TEST_F(DeltaStreamTest, SameSignNegativeAxisAndCoordinateShift) {
    // Longitude: same sign, negative, width 5 (index 3); latitude signed 3 bits.
    BitWriter w;
    Header(w, 3, 0, 1, -1);
    w.Put(6, 5);
    w.Put(3, 3);
    auto state = State(w.Bytes(), 24);
    std::vector<scposn_type_> points;
    ASSERT_EQ(mdb_unpck_dlts(&state, points, 10, false), 2u);
    EXPECT_EQ(points[1].lon, 2000 - 6 * 256);
    EXPECT_EQ(points[1].lat, 1000 + 768);
    EXPECT_EQ(state.min_lon, 2000 - 1536);
    EXPECT_EQ(state.max_lon, 2000);
    EXPECT_EQ(state.max_lat, 1768);
}

TEST_F(DeltaStreamTest, LimitStopsAfterTooManyPoints) {
    auto stream = [](int deltas) {
        BitWriter w;
        Header(w, 0, 0);
        // (A delta of exactly 1 would read as the end of the stream.)
        for (int i = 0; i < deltas; ++i) {
            w.Put(2, 3);
            w.Put(-1, 3);
        }
        return w.Bytes();
    };
    std::vector<scposn_type_> points;
    auto three = State(stream(2));
    EXPECT_EQ(mdb_unpck_dlts(&three, points, 2, false), 3u);
    EXPECT_EQ(points.size(), 3u);

    points.clear();
    auto four = State(stream(3));
    EXPECT_EQ(mdb_unpck_dlts(&four, points, 2, false), 0u);
    EXPECT_EQ(points.size(), 3u);

    // A vector already over the limit is left alone.
    auto more = State(stream(1));
    EXPECT_EQ(mdb_unpck_dlts(&more, points, 2, false), 0u);
    EXPECT_EQ(points.size(), 3u);

    // Limit 0 walks the stream for its box only.
    points.clear();
    auto walk = State(stream(3));
    EXPECT_EQ(mdb_unpck_dlts(&walk, points, 0, false), 0u);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(walk.max_lon, 2006);
    EXPECT_EQ(walk.min_lat, 997);
}

TEST_F(DeltaStreamTest, ExtraBitsGoIntoTheLatitude) {
    BitWriter w;
    Header(w, 0, 0);
    w.Put(1, 1);  // extra bits declared
    w.Put(0, 1);  // not optional
    w.Put(2, 3);  // 3 extra bits
    w.Put(5, 3);  // the first point's extra value
    w.Put(1, 3);
    w.Put(1, 3);
    w.Put(6, 3);
    auto state = State(w.Bytes(), 24, kMdbDltDeclaresExtra | kMdbDltExtraInLatitude, {0x1000, 0});
    std::vector<scposn_type_> points;
    ASSERT_EQ(mdb_unpck_dlts(&state, points, 10, false), 2u);
    EXPECT_EQ(points[0].lat, 0x1005);
    // 0x1005 + 0x100, low 8 bits cleared, then the extra value 6.
    EXPECT_EQ(points[1].lat, 0x1106);
    EXPECT_EQ(points[1].lon, 0x100);
}

TEST_F(DeltaStreamTest, RefineAddsDeltasToExistingPoints) {
    BitWriter w;
    Header(w, 0, 0);
    w.Put(1, 3);
    w.Put(2, 3);
    w.Put(-1, 3);
    w.Put(-2, 3);
    auto state = State(w.Bytes(), 24);
    std::vector<scposn_type_> points{{10, 20}, {30, 40}, {50, 60}};
    EXPECT_EQ(mdb_unpck_dlts(&state, points, 0, true), 2u);
    EXPECT_EQ(points[0].lat, 10 + 512);
    EXPECT_EQ(points[0].lon, 20 + 256);
    EXPECT_EQ(points[1].lat, 30 - 512);
    EXPECT_EQ(points[1].lon, 40 - 256);
    EXPECT_EQ(points[2].lat, 50);
    EXPECT_EQ(state.max_lat, 522);
    EXPECT_EQ(state.min_lon, 40 - 256);
}

TEST_F(DeltaStreamTest, MissingOrEmptyFileGivesNothing) {
    std::vector<scposn_type_> points;
    mdb_unpck_dlts_ws_type state;
    state.work_area = &area_;
    EXPECT_EQ(mdb_unpck_dlts(&state, points, 5, false), 0u);
    area_.feature_file = mdb_test::MemoryHandle({});
    EXPECT_EQ(mdb_unpck_dlts(&state, points, 5, false), 0u);
    EXPECT_TRUE(points.empty());
}

TEST_F(DeltaStreamTest, StreamBytesBoundTheRead) {
    // The file goes on after the counted bytes; only those are used. Two
    // bytes hold the 10-bit header and one pair of 3-bit deltas.
    BitWriter w;
    Header(w, 0, 0);
    for (int i = 0; i < 3; ++i) {
        w.Put(2, 3);
        w.Put(2, 3);
    }
    auto state = State(w.Bytes());
    state.stream_bytes = 2;
    std::vector<scposn_type_> points;
    EXPECT_EQ(mdb_unpck_dlts(&state, points, 5, false), 2u);

    auto whole = State(w.Bytes());
    points.clear();
    EXPECT_EQ(mdb_unpck_dlts(&whole, points, 5, false), 4u);
}

TEST(CorrectionStream, AddsScaledCorrectionsAndCutsAtTheEnd) {
    BitWriter w;
    w.Put(3, 5);    // point 0 longitude +48
    w.Put(-1, 5);   // point 0 latitude -16
    w.Put(1, 5);    // point 1 longitude +16
    w.Put(-16, 5);  // the end
    MDB_work_area_type area;
    area.feature_file = mdb_test::MemoryHandle(w.Bytes());
    mdb_unpck_er_dlts_ws_type state;
    state.n = 4;
    state.stream_bytes = static_cast<uint32_t>(w.Bytes().size());
    state.work_area = &area;
    std::vector<scposn_type_> points{{100, 200}, {300, 400}, {500, 600}};
    EXPECT_EQ(mdb_unpck_nbit_er_dlts(&state, points), 1u);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].lon, 248);
    EXPECT_EQ(points[0].lat, 84);
    EXPECT_EQ(state.max_lat, 84);
}

}  // namespace
