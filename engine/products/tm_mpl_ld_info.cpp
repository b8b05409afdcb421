#include "engine/products/tm_mpl_ld_info.h"

#include "engine/platform/os/tsk.h"

namespace {

TSK_smphr_type my_smphr = TSK_SMPHR_STATIC_INIT;
// As after start-up: invalid, nothing counted.
TM_dsk_load_info_type ld_info = {TM_DSK_LOAD_INVALID, 0, TM_DSK_LOAD_NO_COUNT, 0, 0, 0, 0};

class RecordLock {
public:
    RecordLock() { TSK_reserve_smphr(&my_smphr); }
    ~RecordLock() { TSK_release_smphr(&my_smphr); }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;
};

constexpr uint16_t kFullPerMille = 1000;

// Per mille of the expected tiles read, figured in single precision and cut
// toward zero; capped, since the expected count is an estimate that the
// tiles read may outgrow.
void UpdateProgress() {
    if (ld_info.expected == 0) {
        ld_info.progress = 0;
        return;
    }
    const float perMille = static_cast<float>(ld_info.read) / static_cast<float>(ld_info.expected) *
                           static_cast<float>(kFullPerMille);
    ld_info.progress = perMille >= kFullPerMille ? kFullPerMille : static_cast<uint16_t>(perMille);
}

void SetState(uint8_t state, uint16_t noCount) {
    const RecordLock lock;
    ld_info.state = state;
    ld_info.no_count = noCount;
    ld_info.progress = 0;
    ld_info.expected = 0;
}

void AddRead(uint32_t count) {
    const RecordLock lock;
    ld_info.read += count;
    UpdateProgress();
}

}  // namespace

void TM_get_dsk_load_info(TM_dsk_load_info_type* info) {
    if (info == nullptr) return;
    const RecordLock lock;
    *info = ld_info;
}

void tm_mpl_ld_info_set_state_invalid() { SetState(TM_DSK_LOAD_INVALID, TM_DSK_LOAD_NO_COUNT); }

void tm_mpl_ld_info_set_state_started() { SetState(TM_DSK_LOAD_STARTED, TM_DSK_LOAD_NO_COUNT); }

void tm_mpl_ld_info_set_state_counting() { SetState(TM_DSK_LOAD_COUNTING, 0); }

void tm_mpl_ld_info_set_state_reading(uint32_t expected) {
    const RecordLock lock;
    ld_info.state = TM_DSK_LOAD_READING;
    ld_info.expected = expected;
    ld_info.read = 0;
    UpdateProgress();
}

void tm_mpl_inc_tile_ld_prcnt() { AddRead(1); }

void tm_mpl_inc_tiles_ld_prcnt(uint16_t count) { AddRead(count); }

void tm_mpl_ld_info_set_state_done() {
    const RecordLock lock;
    ld_info.state = TM_DSK_LOAD_DONE;
}
