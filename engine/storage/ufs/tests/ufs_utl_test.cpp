// Sizes for people and the names of the registered drivers.

#include "engine/storage/ufs/ufs_utl.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/ufs/tests/ufs_vfs_test_support.h"

namespace {

// Pins the arithmetic of the small helpers with tables of boundary values, and the mapping between
// driver names and numbers. The size helpers are pure functions; the driver names need the
// fixture, because they depend on the drivers registered at power-up.
constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = kKiB * kKiB;
constexpr int64_t kGiB = kMiB * kKiB;
constexpr int64_t kTiB = kGiB * kKiB;

TEST(UfsHrSize, UnitChangesAtTenOfTheNext) {
    struct Case {
        int64_t size;
        int64_t shown;
        const char* label;
    };
    // A unit is kept until the value reaches 10 of the next one, and the division truncates: 10 MB
    // less one byte is 10239.999 KB and shows as 10239. TB is the last unit, so 20000 TB stays as
    // it is, and negative sizes stay in bytes.
    const Case kCases[] = {
        {0, 0, "B "},
        {10239, 10239, "B "},
        {10240, 10, "KB"},
        {10 * kMiB - 1, 10239, "KB"},
        {10 * kMiB, 10, "MB"},
        {10 * kGiB, 10, "GB"},
        {10 * kTiB - 1, 10239, "GB"},
        {10 * kTiB, 10, "TB"},
        {20000 * kTiB, 20000, "TB"},
        {-5, -5, "B "},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(UFS_get_hr_size(c.size), c.shown) << c.size;
        EXPECT_STREQ(UFS_get_hr_size_label(c.size), c.label) << c.size;
        EXPECT_EQ(ufs_utl_get_size(1, c.size), c.shown);
        EXPECT_STREQ(ufs_utl_get_size_lbl(1, c.size), c.label);
        // With a first argument of 0 the size is passed through as plain bytes, whatever its
        // magnitude.
        EXPECT_EQ(ufs_utl_get_size(0, c.size), c.size);
        EXPECT_STREQ(ufs_utl_get_size_lbl(0, c.size), "B ");
    }
}

TEST(UfsHrSize, FloatLabelDependsOnTheDigits) {
    struct Case {
        int64_t size;
        uint32_t digits;
        float value;
        const char* label;
    };
    // A value moves to the next unit when it reaches 1024 or no longer fits the digits. 1000 with
    // 3 digits becomes 0.977 KB, with 4 it stays 1000 B. PB is the last unit: INT64_MAX shows as
    // about 8192 PB despite its 3 digits.
    const Case kCases[] = {
        {1000, 3, 1000.0f / 1024, "KB"},
        {1000, 4, 1000.0f, "B "},
        {0, 0, 0.0f, "B "},
        {1, 0, 1.0f / 1024, "KB"},
        {9, 1, 9.0f, "B "},
        {10, 1, 10.0f / 1024, "KB"},
        {1536 * kKiB, 7, 1.5f, "MB"},
        {1023 * kKiB, 7, 1023.0f, "KB"},
        {1536 * kMiB, 2, 1.5f, "GB"},
        {3 * 1024 * kTiB, 3, 3.0f, "PB"},  // a fifth division
        {INT64_MAX, 3, static_cast<float>(INT64_MAX) / (1024.0f * 1024 * 1024 * 1024 * 1024), "PB"},
    };
    for (const Case& c : kCases) {
        // Starts at -1 so that a call which stores nothing fails even for size 0, where the
        // tolerance below is 0.
        float value = -1;
        EXPECT_STREQ(UFS_get_hr_size_label_float(c.size, c.digits, &value), c.label)
            << c.size << "/" << c.digits;
        EXPECT_NEAR(value, c.value, c.value * 1e-6f) << c.size << "/" << c.digits;
    }
    EXPECT_STREQ(UFS_get_hr_size_label_float(1000, 3, nullptr), "KB");
}

TEST(UfsUtlBits, LowestBitAndAlignment) {
    // Zero has no set bit and answers 0, the same as 1 does, so a caller has to tell the two apart
    // itself. 0x50 is 1010000 in binary, with its lowest set bit at position 4.
    EXPECT_EQ(ufs_utl_2_pwr(0), 0u);
    EXPECT_EQ(ufs_utl_2_pwr(1), 0u);
    EXPECT_EQ(ufs_utl_2_pwr(0x50), 4u);
    EXPECT_EQ(ufs_utl_2_pwr(0x80000000u), 31u);

    EXPECT_EQ(ufs_utl_align(13, 0), 13u);
    // The second argument is an exponent: 3 means multiples of 8, so 13 goes up to 16, and 16
    // stays.
    EXPECT_EQ(ufs_utl_align(13, 3), 16u);
    EXPECT_EQ(ufs_utl_align(16, 3), 16u);
    EXPECT_EQ(ufs_utl_align(0, 12), 0u);
    EXPECT_EQ(ufs_utl_align(1, 12), 4096u);
}

class UfsDriverNames : public ufs_vfs_test::UfsFixture {};

TEST_F(UfsDriverNames, NamesAndNumbersOfTheRegisteredDrivers) {
    EXPECT_EQ(UFS_get_fs_type("posixfs"), 8u);
    EXPECT_EQ(UFS_get_fs_type("ramfs"), 0u);
    // 10 is the answer for a name that is not registered and for null. It has no name of its own,
    // as the last check shows.
    EXPECT_EQ(UFS_get_fs_type("fatfs"), 10u);
    EXPECT_EQ(UFS_get_fs_type(nullptr), 10u);
    EXPECT_STREQ(UFS_get_fs_name(8), "posixfs");
    EXPECT_STREQ(UFS_get_fs_name(0), "ramfs");
    EXPECT_EQ(UFS_get_fs_name(3), nullptr);
    EXPECT_EQ(UFS_get_fs_name(10), nullptr);
}

}  // namespace
