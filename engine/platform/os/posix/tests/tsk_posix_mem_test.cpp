/*
 * Checks the handle-based memory blocks: allocation, locking for access to the data, resizing,
 * destroy functions, and what happens to blocks when the task that owns them ends. A block belongs
 * to the task that allocated it unless it is created without an owner or transferred. Ownership
 * shows only when a task ends, so those tests let a thread finish and then look at the captured
 * traps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/platform/os/posix/tests/tsk_posix_test_util.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"

namespace {

using tsktest::TrapCapture;
using tsktest::word;

class TskMem : public ::testing::Test {
protected:
    void SetUp() override { TSK_pwrp(); }
};

TEST_F(TskMem, Allocate_GivesAHandleWithDataOfTheSize) {
    TSK_mem_hndl_type out = nullptr;
    TSK_mem_hndl_type block = TSK_mem_allocate(64, 0, &out);
    ASSERT_NE(block, nullptr);
    // The handle is delivered twice, as the result and through the optional out pointer.
    EXPECT_EQ(out, block);
    EXPECT_EQ(TSK_mem_get_size(block), 64u);
    void* data = TSK_mem_lock(block);
    ASSERT_NE(data, nullptr);
    std::memset(data, 0xAB, 64);
    TSK_mem_unlock(block);
    EXPECT_EQ(TSK_mem_lock_op(), 1);
    TSK_mem_free(&block);
    // Freeing takes the address of the handle so that it can clear the caller's copy.
    EXPECT_EQ(block, nullptr);

    TSK_mem_hndl_type unowned = TSK_mem_allocate_wr(0, TSK_MEM_FLAG_NO_OWNER, nullptr);
    ASSERT_NE(unowned, nullptr);
    // A size of 0 still gives a valid handle, which has to be freed like the others.
    EXPECT_EQ(TSK_mem_get_size(unowned), 0u);
    TSK_mem_free_wr(&unowned);
}

TEST_F(TskMem, Free_OfANullHandleDoesNothing) {
    TSK_mem_hndl_type none = nullptr;
    TSK_mem_free(&none);
    EXPECT_EQ(none, nullptr);
    // Accepts a null address as well as the address of a null handle.
    TSK_mem_free(nullptr);
    EXPECT_EQ(TSK_mem_lock(nullptr), nullptr);
    EXPECT_EQ(TSK_mem_get_size(nullptr), 0u);
}

TEST_F(TskMem, Free_CallsTheDestroyFunctionWithTheData) {
    static std::atomic<void*> destroyed{nullptr};
    TSK_mem_hndl_type block = TSK_mem_allocate(8, 0, nullptr);
    TSK_mem_set_dstry_func(block, [](void* data) { destroyed = data; });
    // Fetched before the free, which clears the handle; afterwards there is no way to ask for the
    // data.
    void* data = TSK_mem_lock(block);
    TSK_mem_free(&block);
    EXPECT_EQ(destroyed.load(), data);
}

TEST_F(TskMem, Attributes_AreReportedAndNothingIsAllocated) {
    TrapCapture traps;
    TSK_mem_hndl_type out = nullptr;
    // The refusal shows in the null result, the null out handle and a trap, so callers can check
    // either handle.
    EXPECT_EQ(TSK_mem_allocate(8, TSK_MEM_FLAG_ATTRIBUTES, &out), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(traps.last().code, RTL_TRAP_AT_LINE);
    EXPECT_EQ(traps.last().format(), "Attributes not supported for this platform");
}

TEST_F(TskMem, Reallocate_KeepsContentsAndHandlesEdgeCases) {
    EXPECT_EQ(TSK_mem_reallocate(nullptr, 10), 0);
    TSK_mem_hndl_type block = TSK_mem_allocate(4, 0, nullptr);
    // Four bytes hold "abc" and its terminating zero, filling the block exactly.
    std::memcpy(TSK_mem_lock(block), "abc", 4);
    // A new size of 0 reports success but neither frees nor shrinks the block, so its size stays
    // 4.
    EXPECT_EQ(TSK_mem_reallocate(block, 0), 1);
    EXPECT_EQ(TSK_mem_get_size(block), 4u);
    EXPECT_EQ(TSK_mem_reallocate_wr(block, 4096), 1);
    EXPECT_EQ(TSK_mem_get_size(block), 4096u);
    // Locked again because growing may move the data; the handle itself, passed by value, stays
    // the same.
    EXPECT_STREQ(static_cast<const char*>(TSK_mem_lock(block)), "abc");
    TSK_mem_free(&block);
}

TEST_F(TskMem, BlocksLeftByAnEndingTask_AreReportedAndFreed) {
    TrapCapture traps;
    static std::atomic<int> destroyed{0};
    destroyed = 0;  // a repeated run counts afresh
    TSK_id ended = nullptr;
    TSK_mem_hndl_type kept = nullptr;
    TSK_mem_hndl_type freed = nullptr;
    std::thread thread([&] {
        // Asking for the id gives this plain thread a task record, which then owns the blocks
        // allocated below.
        ended = TSK_get_id();
        kept = TSK_mem_allocate(16, 0, nullptr);
        TSK_mem_set_dstry_func(kept, [](void*) { ++destroyed; });
        freed = TSK_mem_allocate(16, 0, nullptr);
        TSK_mem_free(&freed);
    });
    thread.join();
    // One trap for two allocations: the block freed in time is not reported.
    ASSERT_EQ(traps.count(), 1u);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_TSK_MEM_OWNED);
    EXPECT_EQ(t.words[0], word(ended));  // the ending task reports it
    // The block has been freed by now, so the handle is only compared as a number.
    EXPECT_EQ(t.words[1], word(kept));
    EXPECT_EQ(t.words[2], 0u);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST_F(TskMem, Transfer_MovesABlockToAnotherTask) {
    TrapCapture traps;
    TSK_mem_hndl_type given = TSK_mem_allocate(16, 0, nullptr);
    TSK_mem_hndl_type unowned = TSK_mem_allocate(16, TSK_MEM_FLAG_NO_OWNER, nullptr);
    std::atomic<bool> received{false};
    std::atomic<TSK_id> receiver{nullptr};
    std::thread thread([&] {
        receiver = TSK_get_id();
        while (!received) std::this_thread::yield();
    });
    // The receiver must have its record before blocks can be given to it, and it spins on received
    // so that it cannot end before the transfers are done.
    ASSERT_TRUE(tsktest::eventually([&] { return receiver.load() != nullptr; }));
    TSK_mem_transfer(given, receiver);
    TSK_mem_transfer(unowned, receiver);  // belongs to no task: stays so
    TSK_mem_transfer(nullptr, receiver);
    received = true;
    thread.join();
    // The receiver ended owning the given block only.
    ASSERT_EQ(traps.count(), 1u);
    // The given block was reported and freed when the receiver ended, so it is not freed again;
    // the unowned one is still the test's to free.
    EXPECT_EQ(traps.last().words[1], word(given));
    TSK_mem_free(&unowned);
}

TEST_F(TskMem, Stats_AreZero) {
    TSK_mem_stats_type stats;
    // Preset to ones so that a word left unwritten would not pass as zero.
    std::memset(&stats, 0xFF, sizeof(stats));
    TSK_mem_get_stats(&stats);
    for (uint64_t w : stats.word) {
        EXPECT_EQ(w, 0u);
    }
}

}  // namespace
