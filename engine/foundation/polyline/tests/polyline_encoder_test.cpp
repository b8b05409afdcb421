#include "engine/foundation/polyline/polyline_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// The published example: (38.5, -120.2), (40.7, -120.95), (43.252, -126.453).
constexpr const char* kPublishedText = "_p~iF~ps|U_ulLnnqC_mqNvxq`@";

TEST(PolylineEncoder, Encode_MatchesThePublishedExample) {
    PolylineEncoder encoder;
    encoder.addPoint(38.5, -120.2);
    encoder.addPoint(40.7, -120.95);
    encoder.addPoint(43.252, -126.453);
    EXPECT_EQ(encoder.encode(), kPublishedText);
    EXPECT_EQ(PolylineEncoder::encode(encoder.polyline()), kPublishedText);
    EXPECT_EQ(encoder.polyline().size(), 3u);
    encoder.clear();
    EXPECT_TRUE(encoder.polyline().empty());
    EXPECT_EQ(encoder.encode(), "");
}

TEST(PolylineEncoder, Decode_ReadsThePublishedExample) {
    const PolylineEncoder::Points points = PolylineEncoder::decode(kPublishedText);
    const PolylineEncoder::Points expected = {{38.5, -120.2}, {40.7, -120.95}, {43.252, -126.453}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].first, expected[i].first, 1e-9);
        EXPECT_NEAR(points[i].second, expected[i].second, 1e-9);
    }
}

TEST(PolylineEncoder, EncodeValue_WritesSingleValues) {
    struct Case {
        double value;
        const char* text;
    };
    const Case kCases[] = {
        {0.0, "?"},       {-179.9832104, "`~oia@"},  // the published single-value example
        {0.00001, "A"},   {-0.00001, "@"},          {0.000005, "A"},  // halves round away from zero
        {-0.000005, "@"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(PolylineEncoder::encode(c.value), c.text) << c.value;
    }
}

TEST(PolylineEncoder, TinyNegativeValues_RoundTripAsZero) {
    // A value that rounds to zero is written as zero, never as the code of
    // −1 that reads back as −0.00016.
    for (const double value : {-0.000001, -0.0000049, -1e-300, -0.0}) {
        const std::string text = PolylineEncoder::encode(value);
        EXPECT_EQ(text, "?") << value;
        std::size_t index = 0;
        EXPECT_EQ(PolylineEncoder::decode(text, index), 0.0);
        EXPECT_EQ(index, 1u);
    }
    PolylineEncoder encoder;
    encoder.addPoint(10.0, 20.0);
    encoder.addPoint(9.999999, 19.999998);
    const PolylineEncoder::Points points = PolylineEncoder::decode(encoder.encode());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].first, 10.0, 1e-9);
    EXPECT_NEAR(points[1].second, 20.0, 1e-9);
}

TEST(PolylineEncoder, DecodeValue_AdvancesTheIndexPastEachValue) {
    const std::string text = std::string("_p~iF") + "~ps|U";
    std::size_t index = 0;
    EXPECT_DOUBLE_EQ(PolylineEncoder::decode(text, index), 38.5);
    EXPECT_EQ(index, 5u);
    EXPECT_DOUBLE_EQ(PolylineEncoder::decode(text, index), -120.2);
    EXPECT_EQ(index, 10u);
}

TEST(PolylineEncoder, MalformedText_ThrowsOutOfRangeUnlikeAnEmptyOne) {
    const char* const kCases[] = {
        "_p",                          // ends inside the first latitude
        "_p~iF~ps|",                   // ends inside the longitude
        "_p~iF",                       // a latitude without its longitude
        "_",                           // ends inside the first value
        "~~~~~~~~~~~?",                // a value longer than 32 bits
        "_p~iF~ps|U_ulLnnqC_mqNvxq`",  // a whole point, then a cut one
        "_p~iF~ps|U_ulL",              // a whole point, then a latitude alone
    };
    for (const char* text : kCases) {
        EXPECT_THROW(PolylineEncoder::decode(text), std::out_of_range) << text;
    }
    std::size_t index = 0;
    EXPECT_TRUE(std::isnan(PolylineEncoder::decode("_p~i", index)));
    EXPECT_EQ(index, 0u);
    index = 7;
    EXPECT_TRUE(std::isnan(PolylineEncoder::decode("?", index)));
    EXPECT_EQ(index, 7u);
}

TEST(PolylineEncoder, Decode_EmptyTextGivesNoPoints) {
    EXPECT_TRUE(PolylineEncoder::decode("").empty());
}

TEST(PolylineEncoder, Encode_RoundsRawDeltasOneByOne) {
    // Deltas are taken between raw coordinates; the first point alone always
    // matches the coordinate rounding.
    PolylineEncoder encoder;
    encoder.addPoint(0.000004, 0.0);
    encoder.addPoint(0.000008, 0.0);
    // Both deltas (0.000004) round to zero, so the second point decodes as 0.
    const PolylineEncoder::Points points = PolylineEncoder::decode(encoder.encode());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].first, 0.0);
}

TEST(PolylineEncoder, HugeAndNanValues_SaturateInsteadOfOverflowing) {
    for (const double value : {1e300, -1e300, std::nan("")}) {
        const std::string text = PolylineEncoder::encode(value);
        std::size_t index = 0;
        const double back = PolylineEncoder::decode(text, index);
        EXPECT_FALSE(std::isnan(back));
        EXPECT_EQ(index, text.size());
        if (!std::isnan(value)) {
            EXPECT_EQ(std::signbit(back), std::signbit(value));
            EXPECT_NEAR(std::fabs(back), 21474.83647, 0.00002);
        }
    }
}

TEST(PolylineEncoder, Int32Extremes_ReadBackExactly) {
    for (const double value : {21474.83647, -21474.83648, 10737.41824, -0.00001}) {
        std::size_t index = 0;
        EXPECT_DOUBLE_EQ(PolylineEncoder::decode(PolylineEncoder::encode(value), index), value);
    }
}

}  // namespace
