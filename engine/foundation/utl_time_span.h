#pragma once

#include <compare>
#include <cstdint>

namespace Velmarsh::UTL {

// The broken-down magnitude of a span.
struct STimeComponents {
    bool negative;
    unsigned int days;
    unsigned int hours;         // 0..23
    unsigned int minutes;       // 0..59
    unsigned int seconds;       // 0..59
    unsigned int milliseconds;  // 0..999
};

// A signed duration in milliseconds, held as whole units of 65,536 ms (rounded
// toward minus infinity) plus the non-negative remainder. Its magnitude never
// exceeds kMaxMagnitudeMs; arithmetic that would leave that range throws
// Orvane::OrvGenericException<Orvane::ArithmeticErrorType> and changes nothing.
class TimeSpan {
public:
    // 72,180,175 × 65,536 + 65,535: the last value below the first multiple of
    // 65,536 ms above 150 years of 365 days.
    static constexpr std::int64_t kMaxMagnitudeMs = 4730400014335LL;

    static const TimeSpan OneMilliSecond;
    static const TimeSpan OneSecond;
    static const TimeSpan OneMinute;
    static const TimeSpan OneHour;
    static const TimeSpan OneDay;

    constexpr TimeSpan() : m_high(0), m_low(0) {}
    explicit constexpr TimeSpan(int seconds) : TimeSpan(SplitMs(std::int64_t{seconds} * 1000)) {}
    // Milliseconds are added to the seconds even when those are negative:
    // (-1, 500) is -500 ms. Milliseconds of 1,000 or more throw.
    TimeSpan(int seconds, unsigned int milliseconds);
    TimeSpan(const TimeSpan&) = default;
    TimeSpan& operator=(const TimeSpan&) = default;

    TimeSpan operator-() const;
    TimeSpan operator+(const TimeSpan& other) const;
    TimeSpan operator-(const TimeSpan& other) const;
    TimeSpan& operator+=(const TimeSpan& other);
    TimeSpan& operator-=(const TimeSpan& other);
    TimeSpan operator*(int factor) const;
    TimeSpan& operator*=(int factor);

    // Lexicographic order of (high, low) is the order of the millisecond
    // value, because the low part is always 0..65,535.
    bool operator==(const TimeSpan&) const = default;
    std::strong_ordering operator<=>(const TimeSpan&) const = default;

    bool IsZero() const { return m_high == 0 && m_low == 0; }
    bool IsNotZero() const { return !IsZero(); }
    bool IsPositive() const { return m_high > 0 || (m_high == 0 && m_low != 0); }
    bool IsNegative() const { return m_high < 0; }
    TimeSpan Abs() const;

    // Totals are truncated toward zero. The first two throw OutOfRange when
    // the result does not fit 32 bits; minutes and hours of a valid span
    // always do.
    int GetTotalMilliSeconds() const;
    int GetTotalSeconds() const;
    int GetTotalMinutes() const;
    int GetTotalHours() const;

    void GetTimeComponents(STimeComponents& components) const;

    // 6 bytes, little-endian: the high part (4 bytes, signed), then the low
    // part (2 bytes).
    int Serialize(unsigned char* out) const;
    int Deserialize(const unsigned char* in);
    int GetSerializedSize() const { return kSerializedSize; }

private:
    friend class DateTime;

    static constexpr std::int64_t kUnitMs = 65536;
    static constexpr int kSerializedSize = 6;

    struct Parts {
        std::int32_t high;
        std::uint32_t low;
    };
    static constexpr Parts SplitMs(std::int64_t ms) {
        // Floor division, so that the low part stays non-negative.
        std::int64_t high = ms / kUnitMs;
        if (ms % kUnitMs < 0) {
            --high;
        }
        return Parts{static_cast<std::int32_t>(high),
                     static_cast<std::uint32_t>(ms - high * kUnitMs)};
    }
    explicit constexpr TimeSpan(Parts parts) : m_high(parts.high), m_low(parts.low) {}

    // The exact signed millisecond value.
    constexpr std::int64_t ToMilliseconds() const { return std::int64_t{m_high} * kUnitMs + m_low; }
    // A span of exactly that many milliseconds; throws OutOfRange when the
    // magnitude exceeds kMaxMagnitudeMs.
    static TimeSpan FromMilliseconds(std::int64_t milliseconds);

    std::int32_t m_high;
    std::uint32_t m_low;  // 0..65,535
};

TimeSpan operator*(const int& factor, const TimeSpan& span);

}  // namespace Velmarsh::UTL
