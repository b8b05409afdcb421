/*
 * Does signed duration arithmetic by joining the two stored parts into one 64-bit millisecond
 * count, computing on that, and splitting the result again. Results of arithmetic pass through
 * FromMilliseconds, which enforces the range, so the operators need no limit check of their own
 * except where the 64-bit product itself could overflow. Totals and components are derived from
 * the same count, while the serialized form carries the two parts directly.
 */
#include "engine/foundation/utl_time_span.h"

#include <cstdlib>
#include <limits>

#include "engine/foundation/orv_generic_exception.h"
#include "engine/platform/utl/utl_le_bytes.h"

namespace Velmarsh::UTL {

namespace {

constexpr const char* kModule = "UTL_TimeSpan";

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// Callers pass their own __LINE__, so the exception names the check that failed rather than this
// helper.
[[noreturn]] void Throw(int line, Orvane::ArithmeticErrorType error) {
    throw Orvane::OrvGenericException<Orvane::ArithmeticErrorType>(kModule, line, error);
}

int ToInt32OrThrow(std::int64_t value, int line) {
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        Throw(line, Orvane::OutOfRange);
    }
    return static_cast<int>(value);
}

}  // namespace

// Constant-initialised, so they are usable from any other static initialiser.
constinit const TimeSpan TimeSpan::OneMilliSecond{TimeSpan::SplitMs(1)};
// constinit demands compile-time construction, which the one-argument constructor allows; the
// constructor taking milliseconds is not constexpr.
constinit const TimeSpan TimeSpan::OneSecond{1};
constinit const TimeSpan TimeSpan::OneMinute{60};
constinit const TimeSpan TimeSpan::OneHour{3600};
constinit const TimeSpan TimeSpan::OneDay{86400};

// No range check is needed, since 2^31 seconds is about 2.1 × 10^12 ms, under half the limit. For
// (-1, 500) the count is -500, stored as high -1 and low 65,036.
TimeSpan::TimeSpan(int seconds, unsigned int milliseconds) : TimeSpan() {
    if (milliseconds >= 1000) {
        Throw(__LINE__, Orvane::InvalidArgument);
    }
    *this = TimeSpan(SplitMs(std::int64_t{seconds} * kMsPerSecond + milliseconds));
}

TimeSpan TimeSpan::FromMilliseconds(std::int64_t milliseconds) {
    // Written so that even the most negative 64-bit value cannot overflow.
    if (milliseconds > kMaxMagnitudeMs || milliseconds < -kMaxMagnitudeMs) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    return TimeSpan(SplitMs(milliseconds));
}

// The range is symmetric, so negating a span within it cannot throw.
TimeSpan TimeSpan::operator-() const { return FromMilliseconds(-ToMilliseconds()); }

TimeSpan TimeSpan::Abs() const { return IsNegative() ? -*this : *this; }

// The parts of any span (even one read back unchecked by Deserialize) are
// below 2^31 × 65,536 = 2^47 ms, so sums and differences of two are exact in
// 64 bits.
TimeSpan TimeSpan::operator+(const TimeSpan& other) const {
    return FromMilliseconds(ToMilliseconds() + other.ToMilliseconds());
}

TimeSpan TimeSpan::operator-(const TimeSpan& other) const {
    return FromMilliseconds(ToMilliseconds() - other.ToMilliseconds());
}

// The sum is complete before the assignment, so a throw leaves this span unchanged.
TimeSpan& TimeSpan::operator+=(const TimeSpan& other) {
    *this = *this + other;
    return *this;
}

TimeSpan& TimeSpan::operator-=(const TimeSpan& other) {
    *this = *this - other;
    return *this;
}

TimeSpan TimeSpan::operator*(int factor) const {
    // Widened to 64 bits before taking the absolute value, because that of the lowest int does not
    // fit an int.
    const std::int64_t magnitude = std::llabs(ToMilliseconds());
    const std::int64_t absFactor = std::llabs(std::int64_t{factor});
    // The product could pass 64 bits (2^47 × 2^31), so compare before
    // multiplying.
    if (absFactor != 0 && magnitude > kMaxMagnitudeMs / absFactor) {
        Throw(__LINE__, Orvane::OutOfRange);
    }
    const std::int64_t product = magnitude * absFactor;
    const bool negative = (ToMilliseconds() < 0) != (factor < 0);
    return FromMilliseconds(negative ? -product : product);
}

TimeSpan& TimeSpan::operator*=(int factor) {
    *this = *this * factor;
    return *this;
}

TimeSpan operator*(const int& factor, const TimeSpan& span) { return span * factor; }

int TimeSpan::GetTotalMilliSeconds() const { return ToInt32OrThrow(ToMilliseconds(), __LINE__); }

int TimeSpan::GetTotalSeconds() const {
    // Integer division drops the fraction toward zero, so -1,500 ms gives -1.
    return ToInt32OrThrow(ToMilliseconds() / kMsPerSecond, __LINE__);
}

// The largest span is 78,840,000 minutes, so the cast needs no check.
int TimeSpan::GetTotalMinutes() const { return static_cast<int>(ToMilliseconds() / kMsPerMinute); }

int TimeSpan::GetTotalHours() const { return static_cast<int>(ToMilliseconds() / kMsPerHour); }

// Each remainder removes the larger units before the next division: 90,061,001 ms gives 1 day, 1
// hour, 1 minute, 1 second and 1 ms. The sign is reported separately.
void TimeSpan::GetTimeComponents(STimeComponents& components) const {
    const std::int64_t ms = ToMilliseconds();
    const std::int64_t magnitude = ms < 0 ? -ms : ms;
    components.negative = ms < 0;
    components.days = static_cast<unsigned int>(magnitude / kMsPerDay);
    components.hours = static_cast<unsigned int>(magnitude % kMsPerDay / kMsPerHour);
    components.minutes = static_cast<unsigned int>(magnitude % kMsPerHour / kMsPerMinute);
    components.seconds = static_cast<unsigned int>(magnitude % kMsPerMinute / kMsPerSecond);
    components.milliseconds = static_cast<unsigned int>(magnitude % kMsPerSecond);
}

// out must have room for 6 bytes. A span of -500 ms is written as FF FF FF FF 0C FE.
int TimeSpan::Serialize(unsigned char* out) const {
    const auto high = static_cast<std::uint32_t>(m_high);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(high >> (8 * i));
    }
    out[4] = static_cast<unsigned char>(m_low);
    out[5] = static_cast<unsigned char>(m_low >> 8);
    return kSerializedSize;
}

// Stores the parts as read, without FromMilliseconds; in must provide 6 bytes.
int TimeSpan::Deserialize(const unsigned char* in) {
    m_high = static_cast<std::int32_t>(UTL_get_le32(in));
    m_low = UTL_get_le16(in + 4);
    return kSerializedSize;
}

}  // namespace Velmarsh::UTL
