// The class-field record.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/mapdb/mdb/mdb_aux_info.h"

namespace {

TEST(MdbAuxInfo, ClearingKeepsTheKindOnly) {
    MDB_aux_info_type record;
    std::memset(static_cast<void*>(&record), 0xA5, sizeof record);
    record.kind = kMdbAuxLight;
    MDB_aux_clear(&record);
    EXPECT_EQ(record.kind, kMdbAuxLight);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 1; i < sizeof record; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
}

TEST(MdbAuxInfo, TwentyFourBitReferences) {
    const uint8_t absent[3] = {0xFF, 0xFF, 0xFF};
    const uint8_t high[3] = {0x01, 0x00, 0x90};
    const uint8_t small[3] = {0x34, 0x12, 0x00};
    EXPECT_EQ(MDB_aux_ref24(absent), -1);
    EXPECT_EQ(MDB_aux_ref24(high), 0x900001);
    EXPECT_EQ(MDB_aux_ref24(small), 0x1234);
}

}  // namespace
