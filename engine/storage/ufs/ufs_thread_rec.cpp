// Per-thread record of the unified file system: the last error of the public
// operations and the per-thread state of the tree lock and of forced unmounts.
// The record belongs to its thread, so nothing here locks.

#include <cstdlib>

#include "engine/platform/os/tsk.h"
#include "engine/storage/ufs/ufs_internal.h"

namespace {

TSK_tls_type my_tls_key = nullptr;

void free_record(void* value) { std::free(value); }

}  // namespace

void ufs_tls_pwrp() {
    if (my_tls_key == nullptr) {
        my_tls_key = TSK_tls_allocate(free_record);
    }
}

void ufs_tls_init() {}

void ufs_tls_pwrdn() {
    if (my_tls_key != nullptr) {
        // The calling thread's own record would otherwise outlive the key.
        std::free(TSK_tls_get(my_tls_key));
        TSK_tls_set(my_tls_key, nullptr);
        TSK_tls_free(my_tls_key);
        my_tls_key = nullptr;
    }
}

void ufs_smphr_reserve(TSK_smphr_type* semaphore) {
    // An invalid semaphore goes straight to the full reservation, which
    // reports it once.
    if (semaphore != nullptr && semaphore->signature == TSK_SMPHR_SIGNATURE &&
        TSK_reserve_avbl_smphr(semaphore) != 0) {
        return;
    }
    TSK_reserve_smphr(semaphore);
}

ufs_tls_rec* ufs_tls_get() {
    if (my_tls_key == nullptr) {
        return nullptr;
    }
    auto* rec = static_cast<ufs_tls_rec*>(TSK_tls_get(my_tls_key));
    if (rec == nullptr) {
        rec = static_cast<ufs_tls_rec*>(std::calloc(1, sizeof(ufs_tls_rec)));
        if (rec != nullptr) {
            TSK_tls_set(my_tls_key, rec);
        }
    }
    return rec;
}

int32_t ufs_tls_last_error_set_32(int32_t code) {
    if (code < 0) {
        if (ufs_tls_rec* rec = ufs_tls_get(); rec != nullptr) {
            rec->last_error = code;
        }
    }
    return code;
}

int64_t ufs_tls_last_error_set_64(int64_t code) {
    if (code < 0) {
        if (ufs_tls_rec* rec = ufs_tls_get(); rec != nullptr) {
            rec->last_error = static_cast<int32_t>(code);
        }
    }
    return code;
}
