#include "engine/foundation/utl_time_span.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "engine/foundation/orv_generic_exception.h"

namespace {

using Velmarsh::UTL::STimeComponents;
using Velmarsh::UTL::TimeSpan;
using ArithmeticException = Orvane::OrvGenericException<Orvane::ArithmeticErrorType>;

constexpr std::int64_t kMaxMs = 4730400014335LL;

// Builds a span of an exact millisecond count through its serialised form
// (the public constructors reach only ±2^31 seconds).
TimeSpan Ms(std::int64_t ms) {
    std::int64_t high = ms / 65536;
    if (ms % 65536 < 0) {
        --high;
    }
    const auto low = static_cast<std::uint32_t>(ms - high * 65536);
    const auto h = static_cast<std::uint32_t>(high);
    const unsigned char bytes[6] = {
        static_cast<unsigned char>(h),       static_cast<unsigned char>(h >> 8),
        static_cast<unsigned char>(h >> 16), static_cast<unsigned char>(h >> 24),
        static_cast<unsigned char>(low),     static_cast<unsigned char>(low >> 8)};
    TimeSpan span;
    span.Deserialize(bytes);
    return span;
}

// The exact value, read through the serialised form so that spans beyond
// the 32-bit totals can be compared too.
std::int64_t ValueMs(const TimeSpan& span) {
    std::array<unsigned char, 6> bytes{};
    span.Serialize(bytes.data());
    const auto high = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                static_cast<std::uint32_t>(bytes[3]) << 24);
    return std::int64_t{high} * 65536 + (bytes[4] | bytes[5] << 8);
}

template <class F>
Orvane::ArithmeticErrorType TimeSpanErrorOf(F&& f) {
    try {
        f();
    } catch (const ArithmeticException& e) {
        EXPECT_STREQ(e.GetFileName(), "UTL_TimeSpan");
        EXPECT_GT(e.GetLine(), 0);
        return e.GetError();
    }
    ADD_FAILURE() << "no arithmetic exception";
    return static_cast<Orvane::ArithmeticErrorType>(-1);
}

TEST(UtlTimeSpan, Construct_AddsMillisecondsEvenToNegativeSeconds) {
    EXPECT_EQ(ValueMs(TimeSpan()), 0);
    EXPECT_EQ(ValueMs(TimeSpan(0, 999)), 999);
    EXPECT_EQ(ValueMs(TimeSpan(-1, 500)), -500);
    EXPECT_EQ(ValueMs(TimeSpan(-5)), -5000);
    EXPECT_EQ(ValueMs(TimeSpan(INT_MIN)), std::int64_t{INT_MIN} * 1000);
    EXPECT_EQ(ValueMs(TimeSpan(INT_MAX, 999)), std::int64_t{INT_MAX} * 1000 + 999);
}

TEST(UtlTimeSpan, Construct_RejectsThousandMilliseconds) {
    EXPECT_EQ(TimeSpanErrorOf([] { TimeSpan(0, 1000); }), Orvane::InvalidArgument);
    EXPECT_EQ(TimeSpanErrorOf([] { TimeSpan(-3, UINT_MAX); }), Orvane::InvalidArgument);
}

TEST(UtlTimeSpan, NamedConstants_HoldTheirMilliseconds) {
    EXPECT_EQ(ValueMs(TimeSpan::OneMilliSecond), 1);
    EXPECT_EQ(ValueMs(TimeSpan::OneSecond), 1000);
    EXPECT_EQ(ValueMs(TimeSpan::OneMinute), 60000);
    EXPECT_EQ(ValueMs(TimeSpan::OneHour), 3600000);
    EXPECT_EQ(ValueMs(TimeSpan::OneDay), 86400000);
}

TEST(UtlTimeSpan, AddSubtract_CarryAndBorrowBetweenParts) {
    EXPECT_EQ(ValueMs(Ms(65535) + Ms(1)), 65536);
    EXPECT_EQ(ValueMs(Ms(65536) - Ms(1)), 65535);
    EXPECT_EQ(ValueMs(Ms(-1) + Ms(-65536)), -65537);
    EXPECT_EQ(ValueMs(Ms(-65537) - Ms(-65536)), -1);
    EXPECT_EQ(ValueMs(Ms(100) - Ms(250)), -150);
}

TEST(UtlTimeSpan, Limit_IsSymmetricAndInclusive) {
    const TimeSpan max = Ms(kMaxMs);
    const TimeSpan min = Ms(-kMaxMs);
    EXPECT_EQ(ValueMs(max), kMaxMs);
    EXPECT_EQ(ValueMs(min), -kMaxMs);
    EXPECT_EQ(ValueMs(-max), -kMaxMs);
    EXPECT_EQ(ValueMs(min.Abs()), kMaxMs);

    EXPECT_EQ(TimeSpanErrorOf([&] { (void)(max + TimeSpan::OneMilliSecond); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([&] { (void)(min - TimeSpan::OneMilliSecond); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([&] { (void)(max - min); }), Orvane::OutOfRange);
}

TEST(UtlTimeSpan, CompoundForms_LeaveTheSpanUnchangedWhenTheyThrow) {
    TimeSpan span = Ms(kMaxMs);
    EXPECT_EQ(TimeSpanErrorOf([&] { span += TimeSpan::OneMilliSecond; }), Orvane::OutOfRange);
    EXPECT_EQ(ValueMs(span), kMaxMs);
    span = Ms(-kMaxMs);
    EXPECT_EQ(TimeSpanErrorOf([&] { span -= TimeSpan::OneSecond; }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([&] { span *= 2; }), Orvane::OutOfRange);
    EXPECT_EQ(ValueMs(span), -kMaxMs);

    span += TimeSpan::OneSecond;
    EXPECT_EQ(ValueMs(span), -kMaxMs + 1000);
}

TEST(UtlTimeSpan, Multiply_ByWholeNumbersOfEitherSign) {
    struct Case {
        std::int64_t spanMs;
        int factor;
        std::int64_t expectedMs;
    };
    const Case kCases[] = {
        {1000, 3, 3000},
        {-1, 65536, -65536},
        {-65535, -1, 65535},
        {1500, -2, -3000},
        {7, 0, 0},
        {1, INT_MIN, std::int64_t{INT_MIN}},
        {-1, INT_MIN, -std::int64_t{INT_MIN}},
        {kMaxMs, 1, kMaxMs},
        {kMaxMs, -1, -kMaxMs},
        {kMaxMs / 5, 5, kMaxMs / 5 * 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.spanMs << " * " << c.factor);
        EXPECT_EQ(ValueMs(Ms(c.spanMs) * c.factor), c.expectedMs);
        EXPECT_EQ(ValueMs(c.factor * Ms(c.spanMs)), c.expectedMs);
        TimeSpan compound = Ms(c.spanMs);
        compound *= c.factor;
        EXPECT_EQ(ValueMs(compound), c.expectedMs);
    }
}

TEST(UtlTimeSpan, Multiply_ThrowsPastTheLimitWithoutWrapping) {
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(Ms(kMaxMs) * 2); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(Ms(-kMaxMs) * -2); }), Orvane::OutOfRange);
    // The product of these passes 64 bits.
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(Ms(kMaxMs) * INT_MIN); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(INT_MAX * TimeSpan::OneDay); }), Orvane::OutOfRange);
    // Exactly the first multiple of 65,536 ms past the limit.
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(Ms(65536) * 72180176); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)(Ms(-65536) * 72180176); }), Orvane::OutOfRange);
    EXPECT_EQ(ValueMs(Ms(65536) * 72180175), 72180175LL * 65536);
}

TEST(UtlTimeSpan, Compare_BySignedMilliseconds) {
    EXPECT_TRUE(Ms(-1) < Ms(0));
    EXPECT_TRUE(Ms(-65536) < Ms(-1));
    EXPECT_TRUE(Ms(65535) < Ms(65536));
    EXPECT_TRUE(Ms(5) <= Ms(5));
    EXPECT_TRUE(Ms(6) >= Ms(5));
    EXPECT_TRUE(Ms(6) > Ms(-6));
    EXPECT_TRUE(Ms(5) == TimeSpan(0, 5));
    EXPECT_TRUE(Ms(5) != Ms(-5));
}

TEST(UtlTimeSpan, SignTestsAndAbs) {
    EXPECT_TRUE(TimeSpan().IsZero());
    EXPECT_FALSE(TimeSpan().IsPositive());
    EXPECT_FALSE(TimeSpan().IsNegative());
    EXPECT_TRUE(Ms(1).IsPositive());
    EXPECT_TRUE(Ms(1).IsNotZero());
    EXPECT_TRUE(Ms(65536).IsPositive());
    EXPECT_TRUE(Ms(-1).IsNegative());
    EXPECT_FALSE(Ms(-1).IsPositive());
    EXPECT_EQ(ValueMs(Ms(-65536).Abs()), 65536);
    EXPECT_EQ(ValueMs(Ms(-1).Abs()), 1);
    EXPECT_EQ(ValueMs(Ms(42).Abs()), 42);
    EXPECT_EQ(ValueMs(-Ms(-65536)), 65536);
}

TEST(UtlTimeSpan, Totals_TruncateTowardZero) {
    EXPECT_EQ(Ms(-2500).GetTotalSeconds(), -2);
    EXPECT_EQ(Ms(2500).GetTotalSeconds(), 2);
    EXPECT_EQ(Ms(-65535500).GetTotalSeconds(), -65535);
    EXPECT_EQ(Ms(-119999).GetTotalMinutes(), -1);
    EXPECT_EQ(Ms(7199999).GetTotalHours(), 1);
    EXPECT_EQ(Ms(kMaxMs).GetTotalMinutes(), static_cast<int>(kMaxMs / 60000));
    EXPECT_EQ(Ms(-kMaxMs).GetTotalHours(), static_cast<int>(-kMaxMs / 3600000));
}

TEST(UtlTimeSpan, Totals_ThrowWhenTheyDoNotFit32Bits) {
    EXPECT_EQ(Ms(2147483647).GetTotalMilliSeconds(), 2147483647);
    EXPECT_EQ(Ms(-2147483648LL).GetTotalMilliSeconds(), INT_MIN);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)Ms(2147483648LL).GetTotalMilliSeconds(); }),
              Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)Ms(-2147483649LL).GetTotalMilliSeconds(); }),
              Orvane::OutOfRange);

    EXPECT_EQ(Ms(2147483647999LL).GetTotalSeconds(), INT_MAX);
    EXPECT_EQ(Ms(-2147483648999LL).GetTotalSeconds(), INT_MIN);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)Ms(2147483648000LL).GetTotalSeconds(); }),
              Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([] { (void)Ms(-kMaxMs).GetTotalSeconds(); }), Orvane::OutOfRange);
}

TEST(UtlTimeSpan, TimeComponents_SplitTheMagnitude) {
    STimeComponents c{};
    Ms(-90061001).GetTimeComponents(c);
    EXPECT_TRUE(c.negative);
    EXPECT_EQ(c.days, 1u);
    EXPECT_EQ(c.hours, 1u);
    EXPECT_EQ(c.minutes, 1u);
    EXPECT_EQ(c.seconds, 1u);
    EXPECT_EQ(c.milliseconds, 1u);

    Ms(kMaxMs).GetTimeComponents(c);
    EXPECT_FALSE(c.negative);
    EXPECT_EQ(c.days, 54750u);
    EXPECT_EQ(c.hours, 0u);
    EXPECT_EQ(c.minutes, 0u);
    EXPECT_EQ(c.seconds, 14u);
    EXPECT_EQ(c.milliseconds, 335u);
}

TEST(UtlTimeSpan, Serialize_SixBytesLittleEndian) {
    struct Case {
        TimeSpan span;
        std::array<unsigned char, 6> bytes;
    };
    const Case kCases[] = {
        {TimeSpan(-1, 999), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {TimeSpan(65, 536), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {TimeSpan(), {0, 0, 0, 0, 0, 0}},
        {TimeSpan(4, 660), {0x00, 0x00, 0x00, 0x00, 0x34, 0x12}},
        {TimeSpan(-66, 464), {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {TimeSpan(2000000000) * 2 + TimeSpan(730400014, 335), {0xCF, 0x61, 0x4D, 0x04, 0xFF, 0xFF}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.span.GetSerializedSize(), 6);
        std::array<unsigned char, 6> out{};
        EXPECT_EQ(c.span.Serialize(out.data()), 6);
        EXPECT_EQ(out, c.bytes);
        TimeSpan back(12345);
        EXPECT_EQ(back.Deserialize(c.bytes.data()), 6);
        EXPECT_EQ(back, c.span);
    }
}

TEST(UtlTimeSpan, Deserialize_AcceptsUncheckedValueButArithmeticStillGuardsIt) {
    const unsigned char farOut[6] = {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00};  // high part 2^31 - 1
    TimeSpan span;
    span.Deserialize(farOut);
    EXPECT_TRUE(span.IsPositive());
    EXPECT_EQ(TimeSpanErrorOf([&] { (void)(span + TimeSpan()); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([&] { (void)(span * 1); }), Orvane::OutOfRange);
    EXPECT_EQ(TimeSpanErrorOf([&] { (void)-span; }), Orvane::OutOfRange);
}

}  // namespace
