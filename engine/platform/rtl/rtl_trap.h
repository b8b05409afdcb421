#pragma once
// Traps: the procedural layer's report of a programming error or of a
// failure it does not expect to survive. A report goes to the one
// process-wide handler; with none registered the process aborts. When the
// handler returns, the reporting code carries on (or, where its caller can
// take one, returns an error).

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Trap codes: RTL_TRAP_BASE plus a number.
constexpr uint32_t RTL_TRAP_BASE = 0x6E5D8000;
constexpr uint32_t RTL_TRAP_FILE_NO_FD = 0x6E5D8003;        // workspace
constexpr uint32_t RTL_TRAP_SMPHR_NOT_HELD = 0x6E5D800B;    // semaphore, caller address
constexpr uint32_t RTL_TRAP_SMPHR_INVALID = 0x6E5D8012;     // none
constexpr uint32_t RTL_TRAP_AT_LINE = 0x6E5D8017;           // file, line, message/format, args
constexpr uint32_t RTL_TRAP_TSK_NOT_JOINABLE = 0x6E5D8019;  // task id
constexpr uint32_t RTL_TRAP_TLS_SET = 0x6E5D801B;           // slot, key
constexpr uint32_t RTL_TRAP_DEVNT_INIT = 0x6E5D8020;        // event
constexpr uint32_t RTL_TRAP_NTFCTN_IN_USE = 0x6E5D8053;     // list, subscriber, callback
constexpr uint32_t RTL_TRAP_RWL_TYPE = 0x6E5D8054;          // type
constexpr uint32_t RTL_TRAP_RWL_NOT_LOCKED = 0x6E5D8055;    // lock
constexpr uint32_t RTL_TRAP_RWL_WRITER_READS = 0x6E5D8056;  // writer task id
constexpr uint32_t RTL_TRAP_TIMER_PERIOD = 0x6E5D805E;      // handle, period
constexpr uint32_t RTL_TRAP_COND_SMPHR_COUNT = 0x6E5D806F;  // semaphore
constexpr uint32_t RTL_TRAP_TSK_MEM_OWNED = 0x6E5D807E;     // block, 0

constexpr uint32_t RTL_TRAP_MAX_WORDS = 17;
constexpr uint32_t RTL_TRAP_TEXT_MAX = 251;  // characters, without the terminator

// What the handler receives, with the array of collected words.
struct RTL_trap_report_type {
    uint32_t code;
    // The collected words as 16 upper-case hex digits each, separated by
    // commas, as many as fit in RTL_TRAP_TEXT_MAX characters.
    char text[RTL_TRAP_TEXT_MAX + 1];
    uint64_t frame_address;
    uint64_t caller_address;
    uint64_t program_counter;
    uint32_t word_count;  // words in the text
};

// words has RTL_TRAP_MAX_WORDS entries; those not collected are 0.
using RTL_trap_cb_type = void (*)(const RTL_trap_report_type* report, const uint64_t* words);

// Registers the handler (null removes it); replaces an earlier one.
void RTL_set_rt_trap_cb(RTL_trap_cb_type handler);
void RTL_get_error_stack(void** address, uint32_t* size);
// Returns the address just after its own call, so that the caller's caller
// cannot be reported when the call is the caller's last step. Use
// CPU_get_program_counter.
void* rtl_address_after_call();

// An address inside the calling function. Inlined, and the barrier keeps the
// call from being the caller's last step: a tail call there would jump away
// and hand rtl_address_after_call the return address of the caller's caller.
__attribute__((always_inline)) inline void* CPU_get_program_counter() {
    void* pc = rtl_address_after_call();
    __asm__ volatile("" ::: "memory");
    return pc;
}
// Calls function(argument); the stack is not used on this platform.
void TSK_call_with_new_stack(void (*function)(void*), void* argument, void* stack, uint32_t size);

// Reports a trap with `count` words taken from `words`, as seen from the code
// at `caller`. Prefer RTL_rprt_trap, which makes the words.
void rtl_rprt_trap_words(uint32_t code, uint32_t count, const uint64_t* words, void* caller);

// One argument word of a trap: integers, pointers and function pointers.
template <typename T>
inline uint64_t rtl_trap_word(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return 0;
    } else {
        static_assert(std::is_integral_v<T>, "a trap word is an integer or a pointer");
        return static_cast<uint64_t>(value);
    }
}

// Reports a trap with up to `count` of the following argument words; returns
// when the handler returns.
template <typename... Args>
__attribute__((noinline)) void RTL_rprt_trap(uint32_t code, uint32_t count, Args... args) {
    const uint64_t words[sizeof...(Args) + 1] = {rtl_trap_word(args)..., 0};
    const uint32_t given = static_cast<uint32_t>(sizeof...(Args));
    rtl_rprt_trap_words(code, count < given ? count : given, words, __builtin_return_address(0));
}

// Trap RTL_TRAP_AT_LINE with the words file, line and message (file and line
// alone when message is null).
void RTL_trap_at_line_fcn(const char* file, uint32_t line, const char* message);

// Formatted trap: code RTL_TRAP_AT_LINE with the words file, line, a
// printf-style format and its values.
template <typename... Args>
__attribute__((noinline)) void RTL_trap_at_line_fmt(const char* file, uint32_t line,
                                                    const char* format, Args... args) {
    const uint64_t words[] = {rtl_trap_word(file), rtl_trap_word(line), rtl_trap_word(format),
                              rtl_trap_word(args)...};
    rtl_rprt_trap_words(RTL_TRAP_AT_LINE, static_cast<uint32_t>(sizeof(words) / sizeof(words[0])),
                        words, __builtin_return_address(0));
}

#define RTL_TRAP_FMT(...) RTL_trap_at_line_fmt(__FILE__, __LINE__, __VA_ARGS__)
#define RTL_TRAP_MSG(message) RTL_trap_at_line_fcn(__FILE__, __LINE__, message)
