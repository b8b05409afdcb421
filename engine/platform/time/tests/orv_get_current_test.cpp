/*
 * Tests the clock readings with replaced sources and, where the system clock itself is meant,
 * against direct system calls. The fixture puts FakeSeconds behind SystemSeconds and forgets the
 * stored UTC time before and after each test, since both are global state that would leak into the
 * next one. Comparisons with the running clock allow a small difference, because two readings can
 * fall in different seconds.
 */
#include "engine/platform/time/orv_get_current.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "engine/platform/tests/support/orv_get_current_testing.h"

namespace {

using Orvane::OrvGetCurrent;
using Velmarsh::UTL::DateTime;
using Velmarsh::UTL::TimeSpan;

// Global because a source is a plain function pointer and cannot carry state. The fixture does not
// reset it, so a test that depends on the value sets it first.
std::atomic<std::int64_t> g_fakeSeconds{1000};

std::int64_t FakeSeconds() { return g_fakeSeconds.load(); }

// Whole seconds between two readings of the calendar clock, which may fall
// on either side of a second boundary.
std::int64_t SecondsApart(const DateTime& a, const DateTime& b) {
    const std::int64_t difference = a.ToEpoch() - b.ToEpoch();
    return difference < 0 ? -difference : difference;
}

class OrvGetCurrentTest : public testing::Test {
protected:
    void SetUp() override {
        Orvane::ForgetTrustedTimeForTests();
        OrvGetCurrent::SetSecondsSource(&FakeSeconds);
    }
    void TearDown() override {
        OrvGetCurrent::SetSecondsSource(nullptr);
        Orvane::ForgetTrustedTimeForTests();
    }
};

// The fixture forgot any trusted time another test set.
TEST_F(OrvGetCurrentTest, GetUTCCurrentTime_WithoutTrustedTimeIsTheSystemsUTC) {
    const auto [valid, now] = OrvGetCurrent::GetUTCCurrentTime();
    EXPECT_TRUE(valid);
    EXPECT_LE(SecondsApart(now, OrvGetCurrent::GMTDateAndTime()), 2);
}

TEST_F(OrvGetCurrentTest, GetUTCCurrentTime_AdvancesByMonotonicSecondsKeepingMilliseconds) {
    g_fakeSeconds = 5000;
    OrvGetCurrent::SetUTCCurrentTime(DateTime(2024, 5, 1, 12, 0, 0, 250));
    EXPECT_EQ(OrvGetCurrent::GetUTCCurrentTime().second, DateTime(2024, 5, 1, 12, 0, 0, 250));

    // 90 seconds after the stored reading of 5000, so 12:00:00.250 becomes 12:01:30.250.
    g_fakeSeconds = 5090;
    const auto [valid, later] = OrvGetCurrent::GetUTCCurrentTime();
    EXPECT_TRUE(valid);
    EXPECT_EQ(later, DateTime(2024, 5, 1, 12, 1, 30, 250));

    // A new trusted time replaces both the time and its monotonic reading.
    g_fakeSeconds = 7000;
    OrvGetCurrent::SetUTCCurrentTime(DateTime(2030, 1, 1, 0, 0, 0, 0));
    g_fakeSeconds = 7001;
    EXPECT_EQ(OrvGetCurrent::GetUTCCurrentTime().second, DateTime(2030, 1, 1, 0, 0, 1, 0));
}

TEST_F(OrvGetCurrentTest, SystemSeconds_ComesFromTheMonotonicClock) {
    g_fakeSeconds = 42;
    EXPECT_EQ(OrvGetCurrent::SystemSeconds(), 42);
    OrvGetCurrent::SetSecondsSource(nullptr);
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const std::int64_t reading = OrvGetCurrent::SystemSeconds();
    // The direct reading was taken first, so SystemSeconds cannot be below it; the upper bound
    // leaves room for a slow run.
    EXPECT_GE(reading, monotonic.tv_sec);
    EXPECT_LE(reading, monotonic.tv_sec + 2);
}

std::uint32_t FixedMilliseconds() { return 0xFFFFFFF0u; }
DateTime FixedDate() { return DateTime(2030, 2, 3, 4, 5, 6, 0); }

// A test's sources replace both readings; null puts the system clock back.
TEST_F(OrvGetCurrentTest, MillisecondsAndDateSourcesReplaceTheSystemClock) {
    OrvGetCurrent::SetMillisecondsSource(&FixedMilliseconds);
    OrvGetCurrent::SetGMTDateSource(&FixedDate);
    EXPECT_EQ(OrvGetCurrent::SystemMilliseconds(), 0xFFFFFFF0u);
    EXPECT_EQ(OrvGetCurrent::GMTDateAndTime(), FixedDate());
    // The trusted time falls back to the date source while none was set.
    EXPECT_EQ(OrvGetCurrent::GetUTCCurrentTime().second, FixedDate());
    // The fixture restores only the seconds source, so these two are put back here. The checks
    // above are EXPECT and not ASSERT, so a failing one does not skip this.
    OrvGetCurrent::SetMillisecondsSource(nullptr);
    OrvGetCurrent::SetGMTDateSource(nullptr);
    EXPECT_NE(OrvGetCurrent::GMTDateAndTime(), FixedDate());
}

TEST_F(OrvGetCurrentTest, SystemMilliseconds_IsTheWallClockKeptTo32Bits) {
    timeval now{};
    gettimeofday(&now, nullptr);
    const auto expected =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                   static_cast<std::uint64_t>(now.tv_usec) / 1000);
    const std::uint32_t reading = OrvGetCurrent::SystemMilliseconds();
    // The unsigned difference stays right when the counter wraps between the readings: from
    // 0xFFFFFFF0 to 0x10 it is 0x20, or 32 ms.
    EXPECT_LT(static_cast<std::uint32_t>(reading - expected), 2000u)
        << "differences survive the wrap";
}

TEST_F(OrvGetCurrentTest, DateAndTime_BreakDownTheSystemSecondInLocalZoneAndUTC) {
    const char* previous = std::getenv("TZ");
    // Copied because setenv may invalidate the text that getenv returned; afterwards the pointer
    // is only tested for null.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("TZ", "EST5", 1);  // five hours behind UTC, no daylight saving
    // localtime_r need not look at TZ again by itself, so tzset applies the change, here and after
    // the old value is restored.
    tzset();
    const DateTime utc = OrvGetCurrent::GMTDateAndTime();
    const DateTime local = OrvGetCurrent::LocalDateAndTime();
    if (previous != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();

    EXPECT_EQ(utc.GetMilliSecsFromMidnight() % 1000, 0);
    EXPECT_EQ(local.GetMilliSecsFromMidnight() % 1000, 0);
    // Local time is five hours behind, so adding five hours has to bring it back to the UTC
    // reading.
    EXPECT_LE(SecondsApart(local + TimeSpan::OneHour * 5, utc), 2);
    EXPECT_LE(SecondsApart(utc, DateTime(static_cast<unsigned long>(std::time(nullptr)))), 2);
}

}  // namespace
