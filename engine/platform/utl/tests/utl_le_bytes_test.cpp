#include "engine/platform/utl/utl_le_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Bytes with the top bit set in every position, so a read that sign-extends
// a byte or shifts a promoted int into the sign bit gives a different value.
const uint8_t kBytes[] = {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x09};

TEST(UtlLeBytesTest, FixedWidths_TakeTheFirstByteAsTheLowest) {
    EXPECT_EQ(UTL_get_le16(kBytes), 0x9281u);
    EXPECT_EQ(UTL_get_le24(kBytes), 0xA39281u);
    EXPECT_EQ(UTL_get_le32(kBytes), 0xB4A39281u);
    EXPECT_EQ(UTL_get_le64(kBytes), 0xF8E7D6C5B4A39281ull);
    // No alignment is needed.
    EXPECT_EQ(UTL_get_le16(kBytes + 1), 0xA392u);
    EXPECT_EQ(UTL_get_le32(kBytes + 5), 0x09F8E7D6u);
    EXPECT_EQ(UTL_get_le64(kBytes + 1), 0x09F8E7D6C5B4A392ull);
}

TEST(UtlLeBytesTest, GivenWidth_ReadsExactlyThatManyBytes) {
    struct Case {
        unsigned count;
        uint32_t value;
    };
    const Case kCases[] = {{0, 0u}, {1, 0x81u}, {2, 0x9281u}, {3, 0xA39281u}, {4, 0xB4A39281u}};
    for (const Case& c : kCases) {
        EXPECT_EQ(UTL_get_le(kBytes, c.count), c.value) << c.count;
    }
}

}  // namespace
