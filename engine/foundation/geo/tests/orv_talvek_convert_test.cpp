/*
 * Checks conversion between date-time values and packed records, and the test that recognises one
 * class of error code. Dates are packed as decimal day, month and two-digit year, so both
 * directions are compared with plain readable numbers.
 */
#include "engine/foundation/geo/orv_talvek_convert.h"

#include <gtest/gtest.h>

namespace {

using Velmarsh::UTL::DateTime;

// GetDate fills day, month, year, the reverse of this helper's parameter order.
void ExpectFields(const DateTime& t, unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi,
                  unsigned s) {
    unsigned day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    t.GetDate(day, month, year);
    t.GetTimeOfDay(hour, minute, second);
    EXPECT_EQ(year, y);
    EXPECT_EQ(month, mo);
    EXPECT_EQ(day, d);
    EXPECT_EQ(hour, h);
    EXPECT_EQ(minute, mi);
    EXPECT_EQ(second, s);
}

TEST(OrvTalvekConvert, Import_PacksDecimalDateAndTime) {
    ut_datetime_tag tag{};
    OrvTalvekConvert::Import::DateTime(DateTime(2024, 12, 31, 23, 59, 58, 500), tag);
    // 31 × 10000 + 12 × 100 + 24 = 311224. The time is packed the same way from hours down, and
    // the 500 milliseconds are dropped.
    EXPECT_EQ(tag.date, 311224u);
    EXPECT_EQ(tag.time, 235958u);
}

TEST(OrvTalvekConvert, Export_UnpacksRecords) {
    ExpectFields(OrvTalvekConvert::Export::DateTime(ut_datetime_tag{311224u, 123075u}), 2024, 12,
                 31, 12, 30, 15);
    gp_time_tag time{};
    time.hour = 7;
    time.minute = 8;
    time.second = 9;
    ExpectFields(OrvTalvekConvert::Export::DateTime(gp_date_tag{5, 3, 24}, time), 2024, 3, 5, 7, 8,
                 9);
    // The byte offsets are part of the record's binary layout, so reordering or resizing its
    // fields must fail here.
    EXPECT_EQ(offsetof(gp_time_tag, minute), 8u);
    EXPECT_EQ(offsetof(gp_time_tag, second), 9u);
}

TEST(OrvTalvekConvert, Export_ThrowsOnImpossibleDate) {
    EXPECT_ANY_THROW(
        OrvTalvekConvert::Export::DateTime(ut_datetime_tag{310224u, 0u}));  // 31 February
}

TEST(OrvTalvekConvert, IsPelmontError_ChecksTheClassBits) {
    // Nonzero alone does not make an error of this class: two of these three nonzero codes must be
    // refused.
    unsigned int ok = 0x80000000u;
    unsigned int refusal = 0x2001u;
    unsigned int other = 0x10000000u;
    EXPECT_FALSE(OrvTalvekConvert::isPelmontError(ok));
    EXPECT_TRUE(OrvTalvekConvert::isPelmontError(refusal));
    EXPECT_FALSE(OrvTalvekConvert::isPelmontError(other));
}

}  // namespace
