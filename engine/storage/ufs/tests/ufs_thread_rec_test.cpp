// Per-thread record: last error kept per thread.

#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_internal.h"

namespace {

// Checks the last-error record that a thread gets from ufs_tls_get, using the setters for 32 and
// 64 bits directly and no file system. Task support is powered up before the records.
class UfsThreadRec : public ::testing::Test {
protected:
    void SetUp() override {
        TSK_pwrp();
        ufs_tls_pwrp();
    }
    void TearDown() override { ufs_tls_pwrdn(); }
};

TEST_F(UfsThreadRec, NegativeCodesAreStoredOthersPassThrough) {
    ufs_tls_rec* rec = ufs_tls_get();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->last_error, 0);
    // The setters hand back what they are given, so a caller can return their result directly.
    EXPECT_EQ(ufs_tls_last_error_set_32(-5), -5);
    EXPECT_EQ(ufs_tls_last_error_set_32(7), 7);
    EXPECT_EQ(ufs_tls_last_error_set_32(0), 0);
    EXPECT_EQ(rec->last_error, -5);
    // The low 32 bits of this value read as a signed number are -539222987. Testing the sign after
    // narrowing would store a false error for a large but valid 64-bit result.
    EXPECT_EQ(ufs_tls_last_error_set_64(12345678901LL), 12345678901LL);
    EXPECT_EQ(rec->last_error, -5);
    EXPECT_EQ(ufs_tls_last_error_set_64(-18), -18);
    EXPECT_EQ(rec->last_error, -18);
    EXPECT_EQ(ufs_tls_get(), rec);
}

TEST_F(UfsThreadRec, EachThreadHasItsOwnRecord) {
    ufs_tls_last_error_set_32(-4);
    // Started at 1 so that the 0 expected for a fresh record must really have been read by the
    // thread. The join comes before both are looked at.
    int32_t other_before = 1;
    int32_t other_after = 1;
    std::thread t([&] {
        other_before = ufs_tls_get()->last_error;
        ufs_tls_last_error_set_32(-9);
        other_after = ufs_tls_get()->last_error;
    });
    t.join();
    EXPECT_EQ(other_before, 0);
    EXPECT_EQ(other_after, -9);
    EXPECT_EQ(ufs_tls_get()->last_error, -4);
}

}  // namespace
