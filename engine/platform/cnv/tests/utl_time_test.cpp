/*
 * Tests the engine's clock readings and its nanosecond conversions to and from GPS and Unix time.
 * The clock tests run on two fake clocks, realtime for the date-time and monotonic for the
 * millisecond timer, which the fixture installs through test hooks and each test moves by hand.
 * One test reads the real clock instead, so the fixture has to take its fakes out again. The
 * conversion tests need no clock and concentrate on range limits and on what a refusal writes.
 */
#include "engine/platform/cnv/utl_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/platform/cnv/utl_cnvt.h"
#include "engine/platform/cnv/utl_time_test_hooks.h"
#include "engine/platform/os/posix/tsk_posix_test_hooks.h"
#include "engine/platform/os/tsk.h"

namespace {

// Unsigned 64-bit, so that products with it are computed in 64 bits; a week of nanoseconds is far
// beyond 32.
constexpr uint64_t kNsPerS = 1000000000ull;
constexpr uint64_t kEpochUnixNs = 631065600ull * kNsPerS;

// The virtual clocks: the realtime clock in Unix time and the monotonic
// clock behind the millisecond timer (whose base is fixed at 0).
struct timespec fake_realtime {};
// Global, like the two clock values, because the hooks take plain functions that have no access to
// the fixture.
bool realtime_fails = false;
struct timespec fake_monotonic {};

// Follows clock_gettime: nonzero means failure, and the output is then left unwritten.
int ReadFakeRealtime(struct timespec* now) {
    if (realtime_fails) {
        return -1;
    }
    *now = fake_realtime;
    return 0;
}

void ReadFakeMonotonic(struct timespec* now) { *now = fake_monotonic; }

class UtlDateTimeClock : public ::testing::Test {
protected:
    void SetUp() override {
        // The real base has to be read before it is replaced below, or TearDown would have nothing
        // to restore. With a zero base the timer reads exactly what SetTimerMs sets.
        tsk_posix_get_timer_base(&saved_base_);
        realtime_fails = false;
        SetDateTime(1000, 0);
        SetTimerMs(1000000);
        utl_set_realtime_clock(ReadFakeRealtime);
        tsk_posix_set_clock(ReadFakeMonotonic);
        const struct timespec zero {};
        tsk_posix_set_timer_base(&zero);
    }

    void TearDown() override {
        utl_set_realtime_clock(nullptr);
        tsk_posix_set_clock(nullptr);
        tsk_posix_set_timer_base(&saved_base_);
    }

    // Takes engine seconds and stores Unix seconds. It is signed so that tests can go below the
    // epoch: -1 becomes Unix 631065599.
    static void SetDateTime(int64_t date_time_s, long ns) {
        fake_realtime.tv_sec = static_cast<time_t>(date_time_s + 631065600);
        fake_realtime.tv_nsec = ns;
    }

    // Takes 64 bits so that the clock can pass the 32-bit wrap of the timer: 4294967306 ms is
    // stored as 4294967 s and 306000000 ns, and the timer then reads 10.
    static void SetTimerMs(uint64_t ms) {
        fake_monotonic.tv_sec = static_cast<time_t>(ms / 1000);
        fake_monotonic.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    }

private:
    struct timespec saved_base_ {};
};

TEST_F(UtlDateTimeClock, ReadsTheRealtimeClockFromTheEpoch) {
    SetDateTime(100, 250);
    uint64_t ns = 0;
    ASSERT_TRUE(UTL_get_date_time_ns(&ns));
    EXPECT_EQ(ns, 100 * kNsPerS + 250);
    uint32_t s = 0;
    ASSERT_TRUE(UTL_get_date_time(&s));
    EXPECT_EQ(s, 100u);

    SetDateTime(0, 0);
    ASSERT_TRUE(UTL_get_date_time(&s));
    EXPECT_EQ(s, 0u);
    // This is Unix second UINT32_MAX. The nanoseconds just short of a full second show that the
    // reading is cut, not rounded up.
    SetDateTime(UINT32_MAX - 631065600ll, 999999999);
    ASSERT_TRUE(UTL_get_date_time(&s));
    EXPECT_EQ(s, 3663901695u);
}

TEST_F(UtlDateTimeClock, AClockBeforeTheEpochOrFailingGivesAllBitsSet) {
    SetDateTime(-1, 0);
    uint64_t ns = 0;
    uint32_t s = 0;
    EXPECT_FALSE(UTL_get_date_time_ns(&ns));
    EXPECT_EQ(ns, UINT64_MAX);
    EXPECT_FALSE(UTL_get_date_time(&s));
    EXPECT_EQ(s, UINT32_MAX);

    SetDateTime(100, 0);
    realtime_fails = true;
    EXPECT_FALSE(UTL_get_date_time_ns(&ns));
    EXPECT_EQ(ns, UINT64_MAX);
    EXPECT_FALSE(UTL_get_date_time(&s));
    EXPECT_EQ(s, UINT32_MAX);
    EXPECT_FALSE(UTL_get_date_time_from_ms_time(&s, 0));
    EXPECT_EQ(s, UINT32_MAX);

    // The clock is still failing here, so the path that stores all bits set has to skip the store
    // when there is no output.
    EXPECT_FALSE(UTL_get_date_time_ns(nullptr));
    EXPECT_FALSE(UTL_get_date_time(nullptr));
    EXPECT_FALSE(UTL_get_date_time_from_ms_time(nullptr, 0));
}

// The setters are accepted but have no effect: the date-time keeps following the realtime clock.
TEST_F(UtlDateTimeClock, SettingTheDateTimeChangesNothing) {
    SetDateTime(500, 0);
    UTL_set_date_time(7);
    UTL_set_date_time_ns(7 * kNsPerS);
    uint32_t s = 0;
    ASSERT_TRUE(UTL_get_date_time(&s));
    EXPECT_EQ(s, 500u);
}

TEST_F(UtlDateTimeClock, TimerReadingsMapToDateTimes) {
    struct Case {
        uint64_t timer_now_ms;
        uint32_t reading_ms;
        uint32_t date_time;
    };
    // The date-time is 1000 s throughout, from SetUp. The signed distance from now to the reading
    // is cut to whole seconds and added: -5500 ms gives -5, hence 995. Across the wrap the
    // distance is taken modulo 2^32: from 4294967290 to 2994 is 6 + 2994 = 3000 ms, hence 1003.
    const Case cases[] = {
        {1000000, 1000000, 1000},
        {1000000, 1000000 - 5500, 995},  // 5.5 s ago, truncated towards now
        {1000000, 1000000 + 2500, 1002},
        // Across the timer's wrap in either direction.
        {4294967290ull, 10, 1000},
        {4294967290ull, 2994, 1003},
        {4294967296ull + 10, 4294967290u, 1000},
        {4294967296ull + 3000, 4294966000u, 996},
    };
    for (const Case& c : cases) {
        SetTimerMs(c.timer_now_ms);
        uint32_t s = 0;
        ASSERT_TRUE(UTL_get_date_time_from_ms_time(&s, c.reading_ms)) << c.reading_ms;
        EXPECT_EQ(s, c.date_time) << c.reading_ms;
    }
}

TEST_F(UtlDateTimeClock, TimerReadingsBeforeTheEpochHaveNoDateTime) {
    SetDateTime(2, 0);
    SetTimerMs(1000000);
    uint32_t s = 0;
    // Ten seconds before date-time 2 would be -8, which must not wrap into a huge unsigned
    // date-time.
    EXPECT_FALSE(UTL_get_date_time_from_ms_time(&s, 1000000 - 10000));
    EXPECT_EQ(s, UINT32_MAX);
}

// Positive for a reading in the past, the opposite sign to the distance used for date-times. After
// the wrap the timer reads 10, and 10 - 4294967290 modulo 2^32 is 16 ms.
TEST_F(UtlDateTimeClock, DeltaTIsTheSignedTimeSinceAReading) {
    SetTimerMs(1000000);
    EXPECT_FLOAT_EQ(UTL_delta_t(998500), 1.5f);
    EXPECT_FLOAT_EQ(UTL_delta_t(1000250), -0.25f);
    EXPECT_EQ(UTL_delta_t(1000000), 0.0f);
    SetTimerMs(4294967296ull + 10);
    EXPECT_FLOAT_EQ(UTL_delta_t(4294967290u), 0.016f);
}

TEST(UtlDateTime, RealClockLiesBetweenTwoReadingsOfTheSystemClock) {
    // Read the same clock the engine reads: time() may use the coarse clock,
    // which can lag the fine one by a tick and fail this ordering.
    const auto seconds_now = [] {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<int64_t>(ts.tv_sec);
    };
    const int64_t before = seconds_now();
    uint32_t s = 0;
    ASSERT_TRUE(UTL_get_date_time(&s));
    const int64_t after = seconds_now();
    // The bounds are inclusive because all three readings usually fall within the same second.
    EXPECT_GE(static_cast<int64_t>(s), before - 631065600);
    EXPECT_LE(static_cast<int64_t>(s), after - 631065600);
}

TEST(UtlGpsTime, WeeksAndSecondsBecomeNanoseconds) {
    uint64_t ns = 1;
    ASSERT_TRUE(UTL_get_date_time_ns_from_gps_time(521, 0.0, &ns));
    EXPECT_EQ(ns, 0u);
    ASSERT_TRUE(UTL_get_date_time_ns_from_gps_time(521, 0.5, &ns));
    EXPECT_EQ(ns, kNsPerS / 2);
    ASSERT_TRUE(UTL_get_date_time_ns_from_gps_time(7622, 282495.0, &ns));
    EXPECT_EQ(ns, 4294967295ull * kNsPerS);
    // A 10-bit week at or below 520 has rolled over once.
    ASSERT_TRUE(UTL_get_date_time_ns_from_gps_time(0, 1.25, &ns));
    // Week 0 counts as 1024, which is 503 weeks after week 521. Week 520 counts as 1544, which is
    // 1023 weeks after it.
    EXPECT_EQ(ns, 503ull * 604800 * kNsPerS + 1250000000ull);
    ASSERT_TRUE(UTL_get_date_time_ns_from_gps_time(520, 0.0, &ns));
    EXPECT_EQ(ns, 1023ull * 604800 * kNsPerS);
}

TEST(UtlGpsTime, MomentsOutsideTheRangeGiveZeroAndFalse) {
    struct Case {
        int32_t week;
        double seconds;
    };
    // The limit is the last whole second, so even half a second past it is refused. Week -504 plus
    // one rollover is 520, still a week too early. NaN fails every ordered comparison, so a check
    // that only looks for values too low or too high would let it through.
    const Case refused[] = {
        {7622, 282495.5},
        {7623, 0.0},
        {521, -0.5},
        {-504, 0.0},
        {521, std::numeric_limits<double>::quiet_NaN()},
        {521, std::numeric_limits<double>::infinity()},
        {521, 1e300},
        {std::numeric_limits<int32_t>::min(), 1.3e15},
    };
    for (const Case& c : refused) {
        uint64_t ns = 7;
        EXPECT_FALSE(UTL_get_date_time_ns_from_gps_time(c.week, c.seconds, &ns))
            << c.week << " " << c.seconds;
        EXPECT_EQ(ns, 0u);
    }
}

TEST(UtlGpsTime, NanosecondsBecomeWeeksAndWholeSeconds) {
    gps_precise_time_type gps{};
    // Two weeks and 1.5 s. The seconds field is a double, but this conversion fills it with whole
    // seconds, so 1.0 is expected.
    const uint64_t ns = 2 * 604800 * kNsPerS + 1500000000ull;
    ASSERT_TRUE(UTL_get_gps_time_from_date_time_ns(ns, UTL_GPS_TIME_LNG, &gps));
    EXPECT_EQ(gps.week, 523);
    EXPECT_EQ(gps.seconds, 1.0);
    const uint64_t rollover = 503ull * 604800 * kNsPerS;
    ASSERT_TRUE(UTL_get_gps_time_from_date_time_ns(rollover, UTL_GPS_TIME, &gps));
    EXPECT_EQ(gps.week, 0);
    ASSERT_TRUE(UTL_get_gps_time_from_date_time_ns(rollover, UTL_GPS_TIME_LNG, &gps));
    EXPECT_EQ(gps.week, 1024);
}

TEST(UtlUnixTime, UnixNanosecondsShiftByTheEpoch) {
    uint64_t ns = 7;
    ASSERT_TRUE(UTL_get_date_time_ns_from_unix_epoch(kEpochUnixNs, &ns));
    EXPECT_EQ(ns, 0u);
    ASSERT_TRUE(UTL_get_date_time_ns_from_unix_epoch(kEpochUnixNs + 5, &ns));
    EXPECT_EQ(ns, 5u);
    // One nanosecond before the epoch is refused with 0, the same value the epoch itself gives, so
    // only the return value tells them apart.
    EXPECT_FALSE(UTL_get_date_time_ns_from_unix_epoch(kEpochUnixNs - 1, &ns));
    EXPECT_EQ(ns, 0u);

    uint64_t unix_ns = 0;
    ASSERT_TRUE(UTL_get_unix_epoch_from_date_time_ns(0, &unix_ns));
    EXPECT_EQ(unix_ns, kEpochUnixNs);
    ASSERT_TRUE(UTL_get_unix_epoch_from_date_time_ns(UINT64_MAX - kEpochUnixNs, &unix_ns));
    EXPECT_EQ(unix_ns, UINT64_MAX);
}

// UINT64_MAX is what UTL_get_date_time_ns writes on failure. Adding the epoch to it would wrap to
// one nanosecond below the epoch, a normal-looking time on 30 December 1989. This direction leaves
// the output alone when it refuses.
TEST(UtlUnixTime, TheFailureValueDoesNotWrapIntoA1989UnixTime) {
    uint64_t unix_ns = 7;
    EXPECT_FALSE(UTL_get_unix_epoch_from_date_time_ns(UINT64_MAX, &unix_ns));
    EXPECT_FALSE(UTL_get_unix_epoch_from_date_time_ns(UINT64_MAX - kEpochUnixNs + 1, &unix_ns));
    EXPECT_EQ(unix_ns, 7u);
}

}  // namespace
