/*
 * Turns a trap code and its argument words into one report, then hands it to the process-wide
 * handler or, with none set, prints it and aborts. rtl_rprt_trap_words gathers the addresses in a
 * record on its own stack and passes it through TSK_call_with_new_stack to format_and_deliver.
 * That call is synchronous, so the record and the words it points to stay valid until the handler
 * returns. The handler pointer and report counter are atomics shared by all threads.
 */
#include "engine/platform/rtl/rtl_trap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"

namespace {

constexpr uint32_t kErrorStackBytes = 4096;

// Reserved for running the first report of the process; this platform runs
// reports on the caller's stack, so the area is only handed out.
alignas(16) unsigned char error_stack[kErrorStackBytes];

std::atomic<RTL_trap_cb_type> trap_handler{nullptr};
std::atomic<uint32_t> report_counter{0};

struct TrapRecord {
    uint32_t code;
    void* frame_address;
    void* caller_address;
    void* program_counter;
    uint32_t count;
    const uint64_t* words;
};

// Processor-exception numbers of other platforms, reported without a task id.
bool is_exception_group1(uint32_t number) {
    return (number >= 0x24 && number <= 0x27) || (number >= 0x33 && number <= 0x39) ||
           number == 0x40 || number == 0x44;
}

bool is_exception_group2(uint32_t number) { return number >= 0x2A && number <= 0x2D; }

void format_and_deliver(void* argument) {
    const TrapRecord& rec = *static_cast<const TrapRecord*>(argument);
    // Unsigned: a code below RTL_TRAP_BASE wraps to a huge number and falls in neither group.
    const uint32_t number = rec.code - RTL_TRAP_BASE;
    const bool group1 = is_exception_group1(number);
    const bool group2 = is_exception_group2(number);

    uint64_t words[RTL_TRAP_MAX_WORDS] = {};
    uint32_t n = 0;
    // Number 0x2A gets task id and caller address, 0x2B the caller address alone, 0x24 neither.
    if (!group1 && number != 0x2B && number != 0x2C) {
        words[n++] = rtl_trap_word(TSK_get_id());
    }
    if (group2) {
        words[n++] = rtl_trap_word(rec.caller_address);
    }
    for (uint32_t i = 0; i < rec.count && n < RTL_TRAP_MAX_WORDS; ++i) {
        words[n++] = rec.words[i];
    }

    RTL_trap_report_type report{};
    report.code = rec.code;
    report.frame_address = rtl_trap_word(rec.frame_address);
    report.caller_address = rtl_trap_word(rec.caller_address);
    report.program_counter = rtl_trap_word(rec.program_counter);

    constexpr uint32_t kDigitsPerWord = 16;
    uint32_t in_text = 0;
    size_t length = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Fourteen words take 16 + 13 * 17 = 237 characters; a fifteenth would need 254, over the
        // limit of 251.
        const size_t needed = (i == 0 ? 0 : 1) + kDigitsPerWord;
        if (length + needed > RTL_TRAP_TEXT_MAX) {
            break;
        }
        std::snprintf(report.text + length, sizeof(report.text) - length,
                      i == 0 ? "%016llX" : ",%016llX", static_cast<unsigned long long>(words[i]));
        length += needed;
        ++in_text;
    }
    report.text[length] = '\0';
    report.word_count = in_text;

    // Reached only with all 17 slots filled. Group one has no task id in front, so words[13] is
    // the fourteenth argument.
    if (group1 && n > 16) {
        // The exception's own frame, return address and pc travel as words.
        report.frame_address = words[13];
        report.caller_address = words[14];
        report.program_counter = words[15];
        report.word_count = 0;
    }

    // Pairs with the release store in RTL_set_rt_trap_cb, so the handler sees what its registrar
    // wrote before registering.
    RTL_trap_cb_type handler = trap_handler.load(std::memory_order_acquire);
    if (handler == nullptr) {
        std::fprintf(stderr, "trap 0x%08X: %s\n", static_cast<unsigned>(report.code), report.text);
        std::abort();
    }
    // Both arguments live in this frame; a handler must copy what it wants to keep.
    handler(&report, words);
}

}  // namespace

void RTL_set_rt_trap_cb(RTL_trap_cb_type handler) {
    trap_handler.store(handler, std::memory_order_release);
}

void RTL_get_error_stack(void** address, uint32_t* size) {
    if (address != nullptr) {
        *address = error_stack;
    }
    if (size != nullptr) {
        *size = kErrorStackBytes;
    }
}

// Must stay out of line: once inlined, it would yield the return address of the function around
// it.
__attribute__((noinline)) void* rtl_address_after_call() { return __builtin_return_address(0); }

void TSK_call_with_new_stack(void (*function)(void*), void* argument, void* /*stack*/,
                             uint32_t /*size*/) {
    function(argument);
}

__attribute__((noinline)) void rtl_rprt_trap_words(uint32_t code, uint32_t count,
                                                   const uint64_t* words, void* caller) {
    TrapRecord rec{code, __builtin_frame_address(0), caller, CPU_get_program_counter(), count,
                   words};
    // Relaxed is enough, since the count orders no other data; it only picks the one caller that
    // sees 0.
    if (report_counter.fetch_add(1, std::memory_order_relaxed) == 0) {
        TSK_call_with_new_stack(format_and_deliver, &rec, error_stack, kErrorStackBytes);
    } else {
        TSK_call_with_new_stack(format_and_deliver, &rec, nullptr, 0);
    }
}

__attribute__((noinline)) void RTL_trap_at_line_fcn(const char* file, uint32_t line,
                                                    const char* message) {
    const uint64_t words[] = {rtl_trap_word(file), rtl_trap_word(line), rtl_trap_word(message)};
    // Read here, not deeper, so that the reported caller is the code that raised the trap.
    rtl_rprt_trap_words(RTL_TRAP_AT_LINE, message != nullptr ? 3 : 2, words,
                        __builtin_return_address(0));
}
