#include "host/uuid/host_uuid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace {

using Uuid = std::array<unsigned char, kHostUuidSize>;

std::string Text(const Uuid& uuid) {
    char text[kHostUuidTextLength + 1];
    std::memset(text, 'x', sizeof text);
    host_uuid_unparse(uuid.data(), text);
    return std::string(text);
}

TEST(HostUuid, Unparse_WritesLowerCaseGroupsWithTerminator) {
    const Uuid uuid = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x4A, 0x6B,
                       0x8C, 0x7D, 0x9E, 0x0F, 0x1A, 0x2B, 0x3C, 0x4D};
    char text[kHostUuidTextLength + 2];
    std::memset(text, 'x', sizeof text);
    host_uuid_unparse(uuid.data(), text);
    EXPECT_STREQ(text, "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(text[kHostUuidTextLength + 1], 'x') << "nothing written past the NUL";

    EXPECT_EQ(Text(Uuid{}), "00000000-0000-0000-0000-000000000000");
    Uuid ones;
    ones.fill(0xFF);
    EXPECT_EQ(Text(ones), "ffffffff-ffff-ffff-ffff-ffffffffffff");
}

TEST(HostUuid, GenerateRandom_SetsVersion4AndTheStandardVariant) {
    for (int i = 0; i < 200; ++i) {
        Uuid uuid{};
        ASSERT_TRUE(host_uuid_generate_random(uuid.data()));
        EXPECT_EQ(uuid[6] >> 4, 4);
        EXPECT_EQ(uuid[8] >> 6, 2);
        const std::string text = Text(uuid);
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    }
}

TEST(HostUuid, GenerateRandom_GivesDistinctValues) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        Uuid uuid{};
        ASSERT_TRUE(host_uuid_generate_random(uuid.data()));
        seen.insert(Text(uuid));
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(HostUuid, GenerateRandom_UsesAllOtherBits) {
    // Over many values every bit outside the version and variant fields
    // takes both values at least once.
    std::array<unsigned char, kHostUuidSize> ever_set{};
    std::array<unsigned char, kHostUuidSize> ever_clear{};
    for (int i = 0; i < 500; ++i) {
        Uuid uuid{};
        ASSERT_TRUE(host_uuid_generate_random(uuid.data()));
        for (std::size_t b = 0; b < kHostUuidSize; ++b) {
            ever_set[b] |= uuid[b];
            ever_clear[b] |= static_cast<unsigned char>(~uuid[b]);
        }
    }
    for (std::size_t b = 0; b < kHostUuidSize; ++b) {
        const unsigned char free = b == 6 ? 0x0F : b == 8 ? 0x3F : 0xFF;
        EXPECT_EQ(ever_set[b] & free, free) << b;
        EXPECT_EQ(ever_clear[b] & free, free) << b;
    }
}

}  // namespace
