#include "engine/platform/utl/utl_rand.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Scripted random sources: each call hands out the next planned answer.
struct Plan {
    std::vector<ssize_t> answers;  // bytes delivered, or -errno
    size_t next = 0;
    std::vector<size_t> asked;
};
Plan* g_plan = nullptr;

ssize_t scripted_source(void* buffer, size_t size, unsigned) {
    g_plan->asked.push_back(size);
    const ssize_t answer = g_plan->answers.at(g_plan->next++);
    if (answer < 0) {
        errno = static_cast<int>(-answer);
        return -1;
    }
    std::memset(buffer, 0xA5, static_cast<size_t>(answer));
    return answer;
}

class UtlRandSource : public ::testing::Test {
protected:
    void SetUp() override { g_plan = &plan_; }
    void TearDown() override { g_plan = nullptr; }

    int fill(size_t size) {
        buffer_.assign(size, 0x11);
        return utl_rand_data_from(buffer_.data(), buffer_.size(), scripted_source);
    }

    Plan plan_;
    std::vector<unsigned char> buffer_;
};

TEST_F(UtlRandSource, ShortReadsAreContinuedUntilTheBufferIsFull) {
    plan_.answers = {5, 3, 8};
    EXPECT_EQ(fill(16), 0);
    EXPECT_EQ(plan_.asked, (std::vector<size_t>{16, 11, 8}));
    EXPECT_EQ(buffer_, std::vector<unsigned char>(16, 0xA5));
}

TEST_F(UtlRandSource, InterruptedReadIsRetried) {
    plan_.answers = {-EINTR, 4};
    EXPECT_EQ(fill(4), 0);
    EXPECT_EQ(buffer_, std::vector<unsigned char>(4, 0xA5));
}

TEST_F(UtlRandSource, FailingSourceIsReportedAndLeavesNoStaleBytes) {
    struct Failure {
        std::vector<ssize_t> answers;
    };
    const Failure kFailures[] = {
        {{-ENOSYS}},  // no getrandom in this kernel
        {{-EPERM}},   // refused by a sandbox
        {{6, -EIO}},  // fails after a partial read
        {{0}},        // delivers nothing
    };
    for (const Failure& f : kFailures) {
        plan_ = Plan{};
        plan_.answers = f.answers;
        EXPECT_EQ(fill(12), -1);
        EXPECT_EQ(buffer_, std::vector<unsigned char>(12, 0)) << "answers " << f.answers.size();
    }
}

TEST_F(UtlRandSource, EmptyRequestSucceedsWithoutReading) {
    EXPECT_EQ(fill(0), 0);
    EXPECT_TRUE(plan_.asked.empty());
}

TEST(UtlRand, KernelSourceFillsTheBuffer) {
    // Two 64-byte draws that agree, or a draw of all zeros, would mean the
    // bytes did not come from the kernel (chance 2^-512).
    std::vector<unsigned char> a(64, 0), b(64, 0);
    ASSERT_EQ(UTL_rand_data(a.data(), a.size()), 0);
    ASSERT_EQ(UTL_rand_data(b.data(), b.size()), 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<unsigned char>(64, 0));
}

TEST(UtlRand, KernelSourceFillsALargeBuffer) {
    std::vector<unsigned char> big(1 << 20, 0);
    ASSERT_EQ(UTL_rand_data(big.data(), big.size()), 0);
    // The last kilobyte is filled too, not just the first read's worth.
    EXPECT_NE(std::vector<unsigned char>(big.end() - 1024, big.end()),
              std::vector<unsigned char>(1024, 0));
}

}  // namespace
