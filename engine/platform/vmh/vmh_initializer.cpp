#include "engine/platform/vmh/vmh_initializer.h"

#include <atomic>
#include <cstdint>

#include "engine/devices/ais/ais_store.h"
#include "engine/devices/ais/syc_notification.h"
#include "engine/devices/ais/tgt_trail.h"
#include "engine/mapdb/mdb_power.h"
#include "engine/platform/ais/ais_ac.h"
#include "engine/platform/os/tsk.h"
#include "engine/platform/sql/sql.h"
#include "engine/products/tm_power.h"
#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/esm/esm.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace vmh {
namespace {

// The order matters: the SQL wrapper is powered up before the file system it
// will use and initialised after it; the file system mounts its default
// table (expanding INTERNAL_DATA_PATH) before volumes, the AIS store and the
// configuration database come up; the tile manager comes last, once the map
// database is initialised. Results are ignored: each service reports its own
// failures.
void platform_power_up() {
    TSK_pwrp();
    syc_pwrp_notification();
    SQL_pwrp();
    UFS_pwrp();
    SQL_init();
    MDB_pwrp();
    UFS_init();
    ESM_pwrp();
    ais_ac_init();
    AIS_pwrp();
    tgt_trail_pwrp();
    cfg_db_pwrp();
    MDB_init();
    TM_power_up();
    TM_init();
}

// Tasks, the SQL wrapper, the file system, the configuration database and
// the tile manager stay powered.
void platform_power_down() {
    MDB_pwrdn();
    ESM_pwrdn();
    AIS_pwrdn();
}

constexpr PowerSequence kPlatformSequence{platform_power_up, platform_power_down};

std::atomic<const PowerSequence*> g_sequence{&kPlatformSequence};
// vmh_init calls not yet matched by vmh_deinit.
std::atomic<int32_t> g_users{0};
// Set with release ordering once the power-up has completed, cleared by the
// last power-down; waiters block on it (a futex wait) instead of spinning.
std::atomic<bool> g_ready{false};

}  // namespace

void SetPowerSequence(const PowerSequence* sequence) {
    g_sequence.store(sequence != nullptr ? sequence : &kPlatformSequence);
}

void vmh_initializer::vmh_init() {
    if (g_users.fetch_add(1, std::memory_order_acq_rel) == 0) {
        g_sequence.load()->power_up();
        g_ready.store(true, std::memory_order_release);
        g_ready.notify_all();
    }
    while (!g_ready.load(std::memory_order_acquire)) {
        g_ready.wait(false, std::memory_order_acquire);
    }
}

void vmh_initializer::vmh_deinit() {
    // Never below 0: an unmatched call would otherwise leave every later
    // vmh_init waiting for a power-up that nobody runs.
    int32_t users = g_users.load(std::memory_order_acquire);
    do {
        if (users <= 0) {
            return;
        }
    } while (!g_users.compare_exchange_weak(users, users - 1, std::memory_order_acq_rel));
    if (users == 1) {
        g_sequence.load()->power_down();
        g_ready.store(false, std::memory_order_release);
    }
}

}  // namespace vmh
