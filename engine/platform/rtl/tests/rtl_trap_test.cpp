/*
 * Checks what a trap handler receives: which words are collected for which code, how many reach
 * the text, and which addresses are reported. Most tests create a TrapCapture, which registers its
 * own handler, raise a trap and read the captured report back; the trap returns only after the
 * handler has run, so no waiting is needed. The death tests remove the handler first and expect
 * the process to end. The last tests cover the error stack, the call helper and the program
 * counter reading.
 */
#include "engine/platform/rtl/rtl_trap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/os/posix/tests/tsk_posix_test_util.h"
#include "engine/platform/os/tsk.h"

namespace {

using tsktest::TrapCapture;
using tsktest::word;

// Sixteen digits and the terminator; the same format as a word in the report text, so the two can
// be compared directly.
std::string hex_word(uint64_t w) {
    char buf[17];
    std::snprintf(buf, sizeof(buf), "%016" PRIX64, w);
    return buf;
}

TEST(RtlTrapDeathTest, TrapAtLine_AbortsWithoutHandler) {
    // The threadsafe style runs the death statement in a freshly started copy of the test program,
    // not just a forked child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RTL_set_rt_trap_cb(nullptr);
    EXPECT_DEATH(RTL_trap_at_line_fcn("here.cpp", 7, "boom"), "");
}

TEST(RtlTrapDeathTest, ReportTrap_AbortsWithoutHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RTL_set_rt_trap_cb(nullptr);
    EXPECT_DEATH(RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0), "");
}

TEST(RtlTrap, NoArguments_TextHoldsOnlyTheTaskId) {
    TrapCapture traps;
    RTL_rprt_trap(RTL_TRAP_SMPHR_INVALID, 0);
    ASSERT_EQ(traps.count(), 1u);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_SMPHR_INVALID);
    EXPECT_EQ(t.word_count, 1u);
    EXPECT_EQ(t.words[0], word(TSK_get_id()));
    EXPECT_EQ(t.text, hex_word(word(TSK_get_id())));
}

// The words carry the addresses of the strings, not their characters, so the test compares
// pointers into its own static arrays.
TEST(RtlTrap, TrapAtLine_WordsAreTaskFileLineMessage) {
    TrapCapture traps;
    static const char kFile[] = "file.cpp";
    static const char kMessage[] = "message";
    RTL_trap_at_line_fcn(kFile, 7, kMessage);
    RTL_trap_at_line_fcn(kFile, 8, nullptr);
    const auto all = traps.all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].code, RTL_TRAP_AT_LINE);
    EXPECT_EQ(all[0].word_count, 4u);
    EXPECT_EQ(all[0].words[0], word(TSK_get_id()));
    EXPECT_EQ(all[0].words[1], word(kFile));
    EXPECT_EQ(all[0].words[2], 7u);
    EXPECT_EQ(all[0].words[3], word(kMessage));
    EXPECT_EQ(all[0].text, hex_word(word(TSK_get_id())) + "," + hex_word(word(kFile)) + "," +
                               hex_word(7) + "," + hex_word(word(kMessage)));
    // A null message is left out and not sent as a zero word: task id, file and line make three,
    // and words[3] is merely an unused slot.
    EXPECT_EQ(all[1].word_count, 3u);
    EXPECT_EQ(all[1].words[2], 8u);
    EXPECT_EQ(all[1].words[3], 0u);
}

TEST(RtlTrap, FormattedTrap_CarriesFormatAndValues) {
    TrapCapture traps;
    RTL_TRAP_FMT("value %lu and %ld", 5ul, -2l);
    const auto t = traps.last();
    EXPECT_EQ(t.code, RTL_TRAP_AT_LINE);
    // The file word is a pointer to a string literal, which outlives the trap, so it can be turned
    // back into text.
    EXPECT_STREQ(reinterpret_cast<const char*>(t.words[1]), __FILE__);
    EXPECT_EQ(t.format(), "value %lu and %ld");
    EXPECT_EQ(t.words[4], 5u);
    // Signed values are sign-extended to 64 bits: -2 arrives as 0xFFFFFFFFFFFFFFFE.
    EXPECT_EQ(t.words[5], static_cast<uint64_t>(-2l));
}

// Two limits apply in turn. Twenty arguments are offered, but the task id takes one of the 17
// slots, leaving room for 16. The text then holds 14 words, which are the task id and arguments 1
// to 13, so it ends in 13.
TEST(RtlTrap, SeventeenWords_TextShowsFourteen) {
    TrapCapture traps;
    RTL_rprt_trap(0x6E5D8001, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                  20);
    const auto t = traps.last();
    EXPECT_EQ(t.word_count, 14u);
    EXPECT_EQ(t.text.size(), 14u * 16 + 13);
    EXPECT_LE(t.text.size(), RTL_TRAP_TEXT_MAX);
    EXPECT_EQ(t.words[0], word(TSK_get_id()));
    // The task id and the first 16 arguments; the rest do not fit.
    EXPECT_EQ(t.words[1], 1u);
    EXPECT_EQ(t.words[16], 16u);
    EXPECT_EQ(t.text.substr(t.text.size() - 16), hex_word(13));
}

// A count below the number of arguments cuts the list: 0xBB is passed but not collected, and its
// slot stays 0.
TEST(RtlTrap, CountLimitsTheArgumentsTaken) {
    TrapCapture traps;
    RTL_rprt_trap(0x6E5D8001, 1, 0xAA, 0xBB);
    const auto t = traps.last();
    EXPECT_EQ(t.word_count, 2u);
    EXPECT_EQ(t.words[1], 0xAAu);
    EXPECT_EQ(t.words[2], 0u);
}

TEST(RtlTrap, ExceptionCodes_FollowTheirOwnWordRules) {
    TrapCapture traps;
    const uint64_t me = word(TSK_get_id());

    // Group one: no task id; with more than 16 words, words 14 to 16 are the
    // frame, return address and pc, and the count is 0.
    RTL_rprt_trap(RTL_TRAP_BASE + 0x24, 17, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                  17);
    auto t = traps.last();
    EXPECT_EQ(t.words[0], 1u);
    EXPECT_EQ(t.frame_address, 14u);
    EXPECT_EQ(t.caller_address, 15u);
    EXPECT_EQ(t.program_counter, 16u);
    EXPECT_EQ(t.word_count, 0u);

    // Few words: no replacement.
    RTL_rprt_trap(RTL_TRAP_BASE + 0x40, 2, 1, 2);
    t = traps.last();
    EXPECT_EQ(t.words[0], 1u);
    EXPECT_EQ(t.word_count, 2u);
    // With two words the frame address is the real one, taken when the trap was reported.
    EXPECT_NE(t.frame_address, 0u);

    struct Case {
        uint32_t number;
        bool task_id;
    };
    // All four numbers add the caller address; only the two outer ones also keep the task id.
    const Case kCases[] = {{0x2A, true}, {0x2B, false}, {0x2C, false}, {0x2D, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        RTL_rprt_trap(RTL_TRAP_BASE + c.number, 1, 0x77);
        t = traps.last();
        size_t i = 0;
        if (c.task_id) {
            EXPECT_EQ(t.words[i++], me);
        }
        // The index i moves past each expected word, so it ends as the expected count: 3 with a
        // task id, 2 without.
        EXPECT_EQ(t.words[i++], t.caller_address);
        EXPECT_NE(t.caller_address, 0u);
        EXPECT_EQ(t.words[i++], 0x77u);
        EXPECT_EQ(t.word_count, i);
    }
}

TEST(RtlTrap, Report_CarriesCallerAddresses) {
    TrapCapture traps;
    RTL_rprt_trap(0x6E5D8001, 0);
    const auto t = traps.last();
    EXPECT_NE(t.frame_address, 0u);
    EXPECT_NE(t.caller_address, 0u);
    EXPECT_NE(t.program_counter, 0u);
}

TEST(RtlTrap, HandlerIsReplacedByTheNextRegistration) {
    static int first_calls = 0;
    // The lambda captures nothing, which lets it convert to a plain function pointer; the counter
    // must be static for it to be reachable.
    RTL_set_rt_trap_cb([](const RTL_trap_report_type*, const uint64_t*) { ++first_calls; });
    TrapCapture traps;  // registers its own handler
    RTL_rprt_trap(0x6E5D8001, 0);
    EXPECT_EQ(first_calls, 0);
    EXPECT_EQ(traps.count(), 1u);
}

TEST(RtlTrap, ErrorStack_Is4096Bytes) {
    void* address = nullptr;
    uint32_t size = 0;
    RTL_get_error_stack(&address, &size);
    EXPECT_NE(address, nullptr);
    EXPECT_EQ(size, 4096u);
}

TEST(RtlTrap, CallWithNewStack_CallsTheFunctionWithItsArgument) {
    int value = 0;
    TSK_call_with_new_stack([](void* arg) { *static_cast<int*>(arg) = 42; }, &value, nullptr, 0);
    // Can be checked at once because the helper calls the function directly and returns after it.
    EXPECT_EQ(value, 42);
}

// The call is this function's last step, which an optimising build turns
// into a tail call unless the reading guards against it.
__attribute__((noinline)) void* where_am_i() { return CPU_get_program_counter(); }

// A return address lies behind its call instruction, hence strictly above the function's start.
// Had the call become a tail call, the address would belong to this test's body instead. The 256
// bytes are a generous bound on the size of where_am_i.
TEST(RtlTrap, ProgramCounter_LiesInsideTheCaller) {
    const auto pc = reinterpret_cast<uintptr_t>(where_am_i());
    const auto start = reinterpret_cast<uintptr_t>(&where_am_i);
    EXPECT_GT(pc, start);
    EXPECT_LT(pc, start + 256);
}

}  // namespace
