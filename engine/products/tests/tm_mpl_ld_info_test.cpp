#include "engine/products/tm_mpl_ld_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace tm_mpl_ld_info_test {

TM_dsk_load_info_type Info() {
    TM_dsk_load_info_type info;
    std::memset(&info, 0xA5, sizeof info);
    TM_get_dsk_load_info(&info);
    return info;
}

struct Expected {
    uint8_t state;
    uint16_t noCount;
    uint16_t progress;
    uint32_t expected;
    uint32_t read;
};

void ExpectRecord(const Expected& want, const char* name) {
    const TM_dsk_load_info_type info = Info();
    EXPECT_EQ(info.state, want.state) << name;
    EXPECT_EQ(info.reserved1, 0) << name;
    EXPECT_EQ(info.no_count, want.noCount) << name;
    EXPECT_EQ(info.progress, want.progress) << name;
    EXPECT_EQ(info.reserved2, 0) << name;
    EXPECT_EQ(info.expected, want.expected) << name;
    EXPECT_EQ(info.read, want.read) << name;
}

// The record is the process's: each test starts it from nothing read, as
// after start-up.
class LoadProgressTest : public testing::Test {
protected:
    void SetUp() override {
        tm_mpl_ld_info_set_state_reading(0);
        tm_mpl_ld_info_set_state_invalid();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(LoadProgressTest, ABuildGoesThroughEveryState) {
    struct Step {
        const char* name;
        std::function<void()> run;
        Expected after;
    };
    const Step steps[] = {
        {"as after start-up", [] {}, {0, 128, 0, 0, 0}},
        {"started", tm_mpl_ld_info_set_state_started, {1, 128, 0, 0, 0}},
        {"counting", tm_mpl_ld_info_set_state_counting, {2, 0, 0, 0, 0}},
        {"reading 3", [] { tm_mpl_ld_info_set_state_reading(3); }, {3, 0, 0, 3, 0}},
        {"one tile read", tm_mpl_inc_tile_ld_prcnt, {3, 0, 333, 3, 1}},
        {"two more at once", [] { tm_mpl_inc_tiles_ld_prcnt(2); }, {3, 0, 1000, 3, 3}},
        {"past the estimate", tm_mpl_inc_tile_ld_prcnt, {3, 0, 1000, 3, 4}},
        {"done keeps the rest", tm_mpl_ld_info_set_state_done, {4, 0, 1000, 3, 4}},
        // Only reading starts the read count over.
        {"invalid again", tm_mpl_ld_info_set_state_invalid, {0, 128, 0, 0, 4}},
        {"started again", tm_mpl_ld_info_set_state_started, {1, 128, 0, 0, 4}},
        {"counting again", tm_mpl_ld_info_set_state_counting, {2, 0, 0, 0, 4}},
        {"a tile read with nothing expected", tm_mpl_inc_tile_ld_prcnt, {2, 0, 0, 0, 5}},
        {"reading 7", [] { tm_mpl_ld_info_set_state_reading(7); }, {3, 0, 0, 7, 0}},
        {"two read of seven", [] { tm_mpl_inc_tiles_ld_prcnt(2); }, {3, 0, 285, 7, 2}},
        {"none added", [] { tm_mpl_inc_tiles_ld_prcnt(0); }, {3, 0, 285, 7, 2}},
        {"reading with nothing expected",
         [] { tm_mpl_ld_info_set_state_reading(0); },
         {3, 0, 0, 0, 0}},
        // Reading leaves the no-count mark as it finds it.
        {"started once more", tm_mpl_ld_info_set_state_started, {1, 128, 0, 0, 0}},
        {"reading straight after", [] { tm_mpl_ld_info_set_state_reading(2); }, {3, 128, 0, 2, 0}},
    };
    for (const Step& step : steps) {
        step.run();
        ExpectRecord(step.after, step.name);
    }
}

// The counts are unsigned 32-bit and the figure is cut toward zero.
TEST_F(LoadProgressTest, LargeCountsAndTheFigureCutTowardZero) {
    tm_mpl_ld_info_set_state_counting();
    tm_mpl_ld_info_set_state_reading(3000000000U);
    for (int i = 0; i < 22888; ++i) tm_mpl_inc_tiles_ld_prcnt(65535);  // 1,499,965,080
    ExpectRecord({3, 0, 499, 3000000000U, 1499965080U}, "just short of half");
    tm_mpl_inc_tiles_ld_prcnt(34920);
    ExpectRecord({3, 0, 500, 3000000000U, 1500000000U}, "half");
    tm_mpl_ld_info_set_state_reading(1000);
    tm_mpl_inc_tiles_ld_prcnt(999);
    ExpectRecord({3, 0, 999, 1000, 999}, "999 of 1000");
}

// The copy has the layout of the record, byte by byte (little-endian).
TEST_F(LoadProgressTest, TheCopyIsSixteenBytesInItsLayout) {
    tm_mpl_ld_info_set_state_counting();
    tm_mpl_ld_info_set_state_reading(0x01020304);
    tm_mpl_inc_tiles_ld_prcnt(0x0506);
    unsigned char bytes[sizeof(TM_dsk_load_info_type)];
    std::memset(bytes, 0xA5, sizeof bytes);
    TM_get_dsk_load_info(reinterpret_cast<TM_dsk_load_info_type*>(bytes));
    const unsigned char expected[16] = {3,    0,    0,    0,    0,    0,    0, 0,
                                        0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    tm_mpl_ld_info_set_state_started();
    TM_get_dsk_load_info(reinterpret_cast<TM_dsk_load_info_type*>(bytes));
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 128);
    EXPECT_EQ(bytes[3], 0);
    TM_get_dsk_load_info(nullptr);  // nothing to fill
}

// Counting on several threads while another reads: no tile is lost, and
// every copy is one whole record, its figure matching its counts.
TEST_F(LoadProgressTest, CountsFromSeveralThreadsWhileAReaderCopies) {
    constexpr int kThreads = 4;
    constexpr int kTilesEach = 2000;
    tm_mpl_ld_info_set_state_counting();
    tm_mpl_ld_info_set_state_reading(kThreads * kTilesEach);
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const TM_dsk_load_info_type info = Info();
            const auto figure = static_cast<uint16_t>(static_cast<float>(info.read) /
                                                      static_cast<float>(info.expected) * 1000.0f);
            if (info.state != 3 || info.progress != figure) ++torn;
        }
    });
    std::vector<std::thread> counters;
    for (int t = 0; t < kThreads; ++t) {
        counters.emplace_back([t] {
            for (int i = 0; i < kTilesEach; ++i) {
                if (t % 2 == 0) {
                    tm_mpl_inc_tile_ld_prcnt();
                } else {
                    tm_mpl_inc_tiles_ld_prcnt(1);
                }
            }
        });
    }
    for (std::thread& counter : counters) counter.join();
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    ExpectRecord({3, 0, 1000, kThreads * kTilesEach, kThreads * kTilesEach}, "all counted");
}

}  // namespace tm_mpl_ld_info_test
