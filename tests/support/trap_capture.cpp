#include "tests/support/trap_capture.h"

#include <gtest/gtest.h>

#include <mutex>

namespace testsupport {
namespace {

// The handler is a plain function called on whichever task traps, so the
// records live here, under their own lock.
std::mutex& TrapsMutex() {
    static std::mutex m;
    return m;
}

std::vector<CapturedTrap>& Traps() {
    static std::vector<CapturedTrap> v;
    return v;
}

void Record(const RTL_trap_report_type* report, const uint64_t* words) {
    CapturedTrap t;
    t.code = report->code;
    t.text = report->text;
    t.word_count = report->word_count;
    t.frame_address = report->frame_address;
    t.caller_address = report->caller_address;
    t.program_counter = report->program_counter;
    for (uint32_t i = 0; i < RTL_TRAP_MAX_WORDS; ++i) {
        t.words[i] = words[i];
    }
    std::lock_guard<std::mutex> guard(TrapsMutex());
    Traps().push_back(t);
}

}  // namespace

TrapCapture::TrapCapture() {
    std::lock_guard<std::mutex> guard(TrapsMutex());
    Traps().clear();
    RTL_set_rt_trap_cb(&Record);
}

TrapCapture::~TrapCapture() { RTL_set_rt_trap_cb(nullptr); }

std::vector<CapturedTrap> TrapCapture::all() const {
    std::lock_guard<std::mutex> guard(TrapsMutex());
    return Traps();
}

size_t TrapCapture::count() const { return all().size(); }

CapturedTrap TrapCapture::last() const {
    const auto v = all();
    EXPECT_FALSE(v.empty());
    return v.empty() ? CapturedTrap{} : v.back();
}

void TrapCapture::clear() {
    std::lock_guard<std::mutex> guard(TrapsMutex());
    Traps().clear();
}

}  // namespace testsupport
