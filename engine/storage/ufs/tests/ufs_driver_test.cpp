// Driver registry and the I/O vector cursor.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/storage/ufs/ufs_driver.h"

namespace {

// Checks the driver registry, the engine clock and the cursor that walks a list of I/O vectors.
// The registry is shared state, so its test clears it before and after and compares descriptor
// addresses. In the cursor tests, ufs_iov_read copies a flat buffer into the vectors and
// ufs_iov_write copies out of them, while the cursor's limit caps both.
int32_t no_part(const char*, uint32_t, const char*, ufs_partition*, ufs_inode*) { return 0; }

TEST(UfsRegistry, FirstRegistrationWinsAndHighIdsAreIgnored) {
    static const ufs_fs first = {3, "first", 0, no_part};
    static const ufs_fs second = {3, "second", 0, no_part};
    static const ufs_fs too_high = {10, "high", 0, no_part};
    ufs_fs_registry_clear();
    // Both descriptors carry id 3, so getting &first back shows that the later one did not replace
    // it.
    ufs_register_fs(&first);
    ufs_register_fs(&second);
    ufs_register_fs(&too_high);
    EXPECT_EQ(ufs_fs_find(3), &first);
    EXPECT_EQ(ufs_fs_find(10), nullptr);
    EXPECT_EQ(ufs_fs_find(4), nullptr);
    ufs_fs_registry_clear();
    EXPECT_EQ(ufs_fs_find(3), nullptr);
}

TEST(UfsClock, NowIsAPlausibleEngineTime) {
    const uint32_t now = ufs_now();
    EXPECT_NE(now, UFS_TIME_NONE);
    // Engine seconds count from 1989-12-31: any current date is past 2020.
    EXPECT_GT(now, 946080000u);
}

TEST(UfsIov, InitSkipsLeadingEmptyVectorsAndHonoursLimit) {
    char a[1];
    char b[10];
    char c[1];
    std::memset(b, '.', sizeof(b));
    const UFS_iovec iov[] = {{a, 0}, {b, 10}, {c, 0}};
    ufs_iov_cursor cur;
    // The vectors hold 10 bytes, but the limit of 5 wins, so the tail of b keeps its dots.
    ufs_iov_init_read(&cur, iov, 3, 5);
    EXPECT_EQ(cur.cur, 1u);
    EXPECT_EQ(cur.limit, 5u);
    EXPECT_EQ(ufs_iov_read(&cur, "0123456789", 10), 5u);
    EXPECT_EQ(std::string(b, 10), "01234.....");
    EXPECT_EQ(ufs_iov_remaining(&cur), 0u);
    // Preset to non-null and non-zero, so the checks prove that a used-up cursor overwrites both.
    void* addr = &addr;
    uint32_t len = 7;
    ufs_iov_cur_buf(&cur, &addr, &len);
    EXPECT_EQ(addr, nullptr);
    EXPECT_EQ(len, 0u);
}

TEST(UfsIov, CopiesAcrossVectorsBothWays) {
    char a[3];
    char b[4];
    const UFS_iovec iov[] = {{a, 3}, {b, 4}};
    ufs_iov_cursor in;
    ufs_iov_init_read(&in, iov, 2, 100);
    EXPECT_EQ(in.limit, 7u);
    EXPECT_EQ(ufs_iov_read(&in, "abcdefgh", 8), 7u);
    ufs_iov_cursor out;
    ufs_iov_init_write(&out, iov, 2, 100);
    char dst[8] = {};
    // Skipping 2 of 7 bytes leaves 'c' in a and "defg" in b.
    EXPECT_EQ(ufs_iov_advance(&out, 2), 2u);
    EXPECT_EQ(ufs_iov_write(dst, &out, 8), 5u);
    EXPECT_STREQ(dst, "cdefg");
    ufs_iov_cursor fill;
    ufs_iov_init_read(&fill, iov, 2, 4);
    EXPECT_EQ(ufs_iov_fill(&fill, 'z', 10), 4u);
    EXPECT_EQ(std::string(a, 3) + std::string(b, 4), "zzzzefg");
}

TEST(UfsIov, SumStopsBeforeAVectorThatWouldOverflow) {
    char a[4];
    // 4 + 0x7FFFFFFF does not fit in a signed 32-bit length. The sum ends there, and the third
    // vector is not counted although it is small.
    const UFS_iovec iov[] = {{a, 4}, {a, 0x7FFFFFFFull}, {a, 4}};
    EXPECT_EQ(ufs_iov_calc_len(iov, 3), 4u);
    EXPECT_EQ(ufs_iov_calc_len(nullptr, 0), 0u);
    ufs_iov_cursor cur;
    ufs_iov_init_write(&cur, iov, 3, 1000);
    EXPECT_EQ(cur.count, 1u);
    EXPECT_EQ(cur.limit, 4u);
}

TEST(UfsIov, SubCursorMovesItsShareAndJoinsBack) {
    char a[4];
    char b[4];
    const UFS_iovec iov[] = {{a, 4}, {b, 4}};
    ufs_iov_cursor cur;
    ufs_iov_init_read(&cur, iov, 2, 8);
    ufs_iov_advance(&cur, 3);
    ufs_iov_cursor sub;
    // The sub-cursor may move 3 bytes from position 3: X fills a, Y and Z go to b. Joining
    // advances the parent to 3 + 3 = 6, which leaves 2 of 8.
    ufs_iov_sub_init(&sub, &cur, 3, 1);
    EXPECT_EQ(sub.base, 3u);
    EXPECT_EQ(ufs_iov_read(&sub, "XYZW", 4), 3u);
    ufs_iov_sub_join(&sub, &cur);
    EXPECT_EQ(cur.done, 6u);
    EXPECT_EQ(a[3], 'X');
    EXPECT_EQ(b[0], 'Y');
    EXPECT_EQ(b[1], 'Z');
    EXPECT_EQ(ufs_iov_read(&cur, "12345", 5), 2u);
    EXPECT_EQ(b[2], '1');
    ufs_iov_cursor plain;
    ufs_iov_sub_init(&plain, &cur, 10, 0);
    EXPECT_EQ(plain.base, 0u);
    EXPECT_EQ(plain.limit, 0u);
}

}  // namespace
