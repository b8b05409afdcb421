// The volume list: a growable array of slots, each a volume record with its
// operation handler, guarded by one task semaphore. The semaphore is held
// only while records are read or changed; handlers and status callbacks are
// called after it was released, so both may call back into the manager.

#include "engine/storage/esm/esm_mngr.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/platform/os/tsk.h"
#include "engine/platform/utl-common/notification/utl_notification.h"
#include "engine/platform/utl/utl_varray.h"

namespace {

// A slot is free exactly when info.name is null. The handler sits beside the public record rather
// than in it, so copies handed out by the queries never expose it.
struct esm_vol_entry {
    ESM_vol_info_type info;
    esm_vol_op_handler_type handler;
};

constexpr uint32_t kGrowthStep = 10;

// The array, with the records and name strings it owns, is read and changed only while
// g_vol_list_smphr is held. The status list is used without that semaphore.
UTL_varray_type g_vols;
TSK_smphr_type g_vol_list_smphr;
UTL_notification_list_type g_status_list;
std::once_flag g_pwrp_once;
const ESM_medium_info_type kInvalidMedium{};

// Drops the name pointer without freeing it, so whoever owns the name must free it first, as
// finalise_entry and ESM_vol_info_free do.
void clear_record(ESM_vol_info_type* info) {
    info->name = nullptr;
    info->status = ESM_VOL_STATUS_ANY;
    info->reason = 0;
    info->type = ESM_VOL_TYPE_ANY;
    info->medium = ESM_VOL_MEDIUM_ANY;
    info->medium_info = kInvalidMedium;
    info->unit = ESM_UNIT_LOCAL;
    info->slot = 0;
    info->tag = 0;
}

void clear_entry(void* element) {
    auto* entry = static_cast<esm_vol_entry*>(element);
    clear_record(&entry->info);
    entry->handler = nullptr;
}

// Serves both the array, as its element finaliser, and esm_mngr_vol_remove. Clearing after the
// free leaves a null name, so finalising the same slot twice is harmless and the slot counts as
// free again.
void finalise_entry(void* element) {
    auto* entry = static_cast<esm_vol_entry*>(element);
    std::free(entry->info.name);
    clear_entry(entry);
}

// Releasing in the destructor covers the early returns inside locked blocks. A function that must
// announce or call a handler afterwards puts the lock in an inner block, so that it ends before
// the call.
class ListLock {
public:
    ListLock() { TSK_reserve_smphr(&g_vol_list_smphr); }
    ~ListLock() { TSK_release_smphr(&g_vol_list_smphr); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
};

// Slot access; valid only under the lock and until the array changes.
uint64_t slot_count() { return g_vols.count; }
// The index counts whole entries and is not checked, so callers stay below slot_count().
esm_vol_entry* slot_at(uint64_t index) { return static_cast<esm_vol_entry*>(g_vols.data) + index; }

// The volume of that name. A null name matches nothing here: free slots are
// found with first_free_locked only, so that no public query can read or
// change a free slot.
esm_vol_entry* find_locked(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (uint64_t i = 0; i < slot_count(); ++i) {
        esm_vol_entry* entry = slot_at(i);
        if (entry->info.name != nullptr && std::strcmp(entry->info.name, name) == 0) {
            return entry;
        }
    }
    return nullptr;
}

// Picks the lowest free index, so a new volume fills the earliest gap: after removing the second
// of three volumes, the next one added becomes second in the listing. Null means the array has to
// grow.
esm_vol_entry* first_free_locked() {
    for (uint64_t i = 0; i < slot_count(); ++i) {
        if (slot_at(i)->info.name == nullptr) {
            return slot_at(i);
        }
    }
    return nullptr;
}

// Sends (name, reason) on the status list. Called with the list semaphore
// released. Names longer than a notification payload holds are not announced.
void announce(const char* name, uint32_t reason) {
    const size_t length = std::strlen(name);
    if (length > ESM_VOL_NAME_MAX) {
        return;
    }
    // The zeroed payload supplies the terminating NUL, since only the characters are copied. A
    // name of exactly 200 bytes still fits the 201-byte field.
    ESM_vol_notification_info_type payload{};
    std::memcpy(payload.name, name, length);
    payload.reason = reason;
    UTL_notification_send(&g_status_list, &payload);
}

// Arguments of one store, gathered so that both ways of adding share store_volume. The name is
// only borrowed here; store_volume makes the list's own copy.
struct NewVolume {
    const char* name;
    uint32_t type;
    uint32_t medium;
    ESM_medium_info_type medium_info;
    int32_t unit;
    uint16_t slot;
    uint32_t tag;
    uint32_t status;
    uint32_t reason;
    esm_vol_op_handler_type handler;
};

// Stores the volume and announces it. With refuse_existing, a volume of the
// same name is left as it is and 2 returned; the check and the store happen
// under one hold of the semaphore so that two adders cannot both succeed.
uint32_t store_volume(const NewVolume& volume, bool refuse_existing) {
    if (volume.name == nullptr) {
        return ESM_RSLT_FAILURE;
    }
    // Copying before the semaphore is taken keeps a failed allocation from touching the list. From
    // here on, each failing path has to free the copy.
    char* copy = strdup(volume.name);
    if (copy == nullptr) {
        return ESM_RSLT_FAILURE;
    }
    {
        ListLock lock;
        esm_vol_entry* entry = find_locked(volume.name);
        if (entry != nullptr && refuse_existing) {
            std::free(copy);
            return ESM_RSLT_EXISTS;
        }
        if (entry == nullptr) {
            entry = first_free_locked();
        }
        if (entry == nullptr) {
            // The old count is the index of the first slot that growth adds: with 10 slots in use,
            // the volume goes to index 10. The entry is fetched after growing because pointers
            // into the array do not outlive a change of it.
            const uint64_t first_new = slot_count();
            if (UTL_varray_grow(&g_vols, kGrowthStep) == 0) {
                std::free(copy);
                return ESM_RSLT_FAILURE;
            }
            entry = slot_at(first_new);
        }
        // Frees the previous name when a volume is replaced. For a free or new slot the pointer is
        // null and nothing happens, which relies on clear_entry having prepared the slot.
        std::free(entry->info.name);
        entry->info.name = copy;
        entry->info.status = volume.status;
        entry->info.reason = volume.reason;
        entry->info.type = volume.type;
        entry->info.medium = volume.medium;
        entry->info.medium_info = volume.medium_info;
        entry->info.unit = volume.unit;
        entry->info.slot = volume.slot;
        entry->info.tag = volume.tag;
        entry->handler = volume.handler;
    }
    // Uses the caller's string, not the stored copy: once the semaphore is released, another task
    // may remove the volume and free that copy.
    announce(volume.name, volume.reason);
    return ESM_RSLT_SUCCESS;
}

// Copies the record with its own name; false when the name copy failed (the
// copy is then cleared).
bool copy_record(const ESM_vol_info_type& source, ESM_vol_info_type* target) {
    *target = source;
    // The assignment above left the target pointing at the list's own string. It must be replaced
    // by a copy, or cleared on failure, or the receiver would later free a name the list still
    // uses.
    target->name = strdup(source.name);
    if (target->name == nullptr) {
        clear_record(target);
        return false;
    }
    return true;
}

// Length of the longest prefix of `name` of at most `limit` bytes that ends
// on a character boundary of UTF-8.
size_t cut_length(const char* name, size_t limit) {
    // Reading stops after limit + 1 bytes, which is enough to tell a name that fits from one that
    // is too long.
    size_t length = strnlen(name, limit + 1);
    if (length <= limit) {
        return length;
    }
    length = limit;
    // Bytes of the form 10xxxxxx continue a character. If the first byte left out is one, the cut
    // moves back to the start of that character: with a two-byte character at 199 and 200 and a
    // limit of 200, the result is 199.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

// Builds the request and hands it to the volume's handler. The volume is
// looked up by its whole name; the request carries it cut to 200 bytes.
uint32_t request_op(const char* name, esm_op_type op, esm_op_req_type* request) {
    // Clearing comes before the name check so that request->data is null even when no handler
    // runs; ESM_vol_free_bytes_get frees it regardless. The zeros also terminate the name, which
    // is at most 200 bytes in a field of 201.
    std::memset(request, 0, sizeof *request);
    if (name == nullptr) {
        return ESM_RSLT_FAILURE;
    }
    request->op = op;
    std::memcpy(request->name, name, cut_length(name, ESM_VOL_NAME_MAX));
    return esm_mngr_vol_op(name, request);
}

}  // namespace

// ---------------------------------------------------------------------------
// Power

void esm_mngr_pwrp() {
    // Once per process: a second power-up after a power-down keeps the list,
    // its slots and the registered callbacks instead of losing them.
    std::call_once(g_pwrp_once, [] {
        UTL_notification_init(&g_status_list);
        TSK_init_smphr(&g_vol_list_smphr);
        g_vol_list_smphr.name = "&my_vol_list_smphr";
        UTL_varray_init(&g_vols, kGrowthStep, 0, sizeof(esm_vol_entry), clear_entry,
                        finalise_entry);
    });
}

void ESM_pwrp() { esm_mngr_pwrp(); }
void ESM_init() {}
void ESM_pwrdn() {}

// ---------------------------------------------------------------------------
// List changes

uint32_t esm_mngr_vol_add(const char* name, uint32_t type, uint32_t medium,
                          const ESM_medium_info_type* medium_info, int32_t unit, uint16_t slot,
                          uint32_t tag, uint32_t status, uint32_t reason,
                          esm_vol_op_handler_type handler) {
    const NewVolume volume{
        name,   type,   medium, medium_info != nullptr ? *medium_info : kInvalidMedium,
        unit,   slot,   tag,    status,
        reason, handler};
    // Passing false lets an existing volume of this name be overwritten completely, including its
    // handler, while it keeps its slot.
    return store_volume(volume, false);
}

uint32_t ESM_add_ufs_path_volume(const char* path, uint32_t type, uint32_t medium, uint16_t slot,
                                 uint32_t tag, uint32_t status) {
    // The null handler makes esm_mngr_vol_op answer 3 for such a volume, so free-space and format
    // requests on it fail.
    const NewVolume volume{path, type, medium, kInvalidMedium,      ESM_UNIT_LOCAL,
                           slot, tag,  status, ESM_REASON_UFS_PATH, nullptr};
    return store_volume(volume, true);
}

uint32_t esm_mngr_vol_remove(const char* name, uint32_t reason) {
    {
        ListLock lock;
        esm_vol_entry* entry = find_locked(name);
        if (entry == nullptr) {
            return ESM_RSLT_NOT_FOUND;
        }
        finalise_entry(entry);
    }
    // A null name has already been turned away by find_locked, so announce can take its length.
    announce(name, reason);
    return ESM_RSLT_SUCCESS;
}

uint32_t ESM_remove_ufs_path_volume(const char* path) {
    esm_mngr_vol_remove(path, ESM_REASON_UFS_PATH);
    return ESM_RSLT_SUCCESS;
}

uint32_t esm_mngr_vol_change_status(const char* name, const ESM_medium_info_type* medium_info,
                                    uint32_t tag, uint32_t status, uint32_t reason) {
    // Passing no medium info is itself a value: a volume that had a real medium is set back to the
    // invalid one, and that counts as a change.
    const ESM_medium_info_type& medium = medium_info != nullptr ? *medium_info : kInvalidMedium;
    bool changed = false;
    {
        ListLock lock;
        esm_vol_entry* entry = find_locked(name);
        if (entry == nullptr) {
            return ESM_RSLT_NOT_FOUND;
        }
        ESM_vol_info_type& info = entry->info;
        // The stored reason follows the status alone. A change of only medium or tag announces the
        // given reason but leaves the record's reason as it was.
        if (info.status != status) {
            info.status = status;
            info.reason = reason;
            changed = true;
        }
        if (info.medium_info.id != medium.id || info.medium_info.flag != medium.flag) {
            info.medium_info = medium;
            changed = true;
        }
        if (info.tag != tag) {
            info.tag = tag;
            changed = true;
        }
    }
    // Several differing fields still lead to a single announcement.
    if (changed) {
        announce(name, reason);
    }
    return ESM_RSLT_SUCCESS;
}

uint32_t esm_mngr_vol_op(const char* name, esm_op_req_type* request) {
    esm_vol_op_handler_type handler = nullptr;
    {
        ListLock lock;
        const esm_vol_entry* entry = find_locked(name);
        if (entry != nullptr) {
            handler = entry->handler;
        }
    }
    if (handler == nullptr) {
        return ESM_RSLT_FAILURE;
    }
    // The handler runs without the semaphore, so by then another task may have removed or replaced
    // the volume. It gets only the request and must not count on the record still being there.
    return handler(request);
}

const ESM_medium_info_type* esm_get_invalid_medium_info() { return &kInvalidMedium; }

// ---------------------------------------------------------------------------
// Queries

void ESM_list_vols(ESM_vol_list_type* list) {
    if (list == nullptr) {
        return;
    }
    // Emptying the result first means that the early returns below hand back an empty list.
    // Earlier contents are not freed, so the caller releases them beforehand.
    list->vols = nullptr;
    list->count = 0;
    // Held across both passes, so the number of named slots counted first is the number copied
    // later and the allocation is large enough.
    ListLock lock;
    uint32_t named = 0;
    for (uint64_t i = 0; i < slot_count(); ++i) {
        named += slot_at(i)->info.name != nullptr ? 1 : 0;
    }
    if (named == 0) {
        return;
    }
    auto* records = static_cast<ESM_vol_info_type*>(std::calloc(named, sizeof(ESM_vol_info_type)));
    if (records == nullptr) {
        return;
    }
    uint32_t copied = 0;
    for (uint64_t i = 0; i < slot_count(); ++i) {
        const esm_vol_entry* entry = slot_at(i);
        if (entry->info.name == nullptr) {
            continue;
        }
        if (!copy_record(entry->info, &records[copied])) {
            // Only the records before the failing one own names, so exactly `copied` of them are
            // released. The caller gets the whole list or an empty one.
            ESM_vol_list_type partial{records, copied};
            ESM_vol_list_free(&partial);
            return;
        }
        ++copied;
    }
    list->vols = records;
    list->count = copied;
}

void ESM_vol_list_free(ESM_vol_list_type* list) {
    if (list == nullptr) {
        return;
    }
    for (uint32_t i = 0; i < list->count; ++i) {
        std::free(list->vols[i].name);
    }
    std::free(list->vols);
    // Resetting pointer and count makes a second call on the same list harmless.
    list->vols = nullptr;
    list->count = 0;
}

uint32_t ESM_vol_info_get(const char* name, ESM_vol_info_type* info) {
    // The lock spans the copy, because the entry and its name could otherwise be freed by a
    // removal in between.
    ListLock lock;
    const esm_vol_entry* entry = find_locked(name);
    if (entry == nullptr) {
        if (info != nullptr) {
            clear_record(info);
        }
        return ESM_RSLT_NOT_FOUND;
    }
    if (info != nullptr && !copy_record(entry->info, info)) {
        return ESM_RSLT_FAILURE;
    }
    return ESM_RSLT_SUCCESS;
}

void ESM_vol_info_free(ESM_vol_info_type* info) {
    if (info == nullptr) {
        return;
    }
    std::free(info->name);
    // Leaves a null name behind, so the record can be passed here again.
    clear_record(info);
}

uint32_t ESM_vol_status_get(const char* name, uint32_t* status) {
    ListLock lock;
    const esm_vol_entry* entry = find_locked(name);
    if (entry == nullptr) {
        return ESM_RSLT_NOT_FOUND;
    }
    if (status != nullptr) {
        *status = entry->info.status;
    }
    return ESM_RSLT_SUCCESS;
}

bool ESM_vol_is_local(const ESM_vol_info_type* info) {
    return info != nullptr && info->unit == ESM_UNIT_LOCAL;
}

bool ESM_vol_available(uint32_t type, uint32_t medium) {
    ListLock lock;
    for (uint64_t i = 0; i < slot_count(); ++i) {
        // A single volume has to satisfy status, type and medium together; matches spread over two
        // volumes do not count.
        const ESM_vol_info_type& info = slot_at(i)->info;
        if (info.name != nullptr && info.status == ESM_VOL_STATUS_AVAILABLE &&
            (type == ESM_VOL_TYPE_ANY || info.type == type) &&
            (medium == ESM_VOL_MEDIUM_ANY || info.medium == medium)) {
            return true;
        }
    }
    return false;
}

char* ESM_vol_find(const void* /*unused*/, uint32_t type, uint32_t medium, uint16_t slot,
                   uint32_t status) {
    ListLock lock;
    for (uint64_t i = 0; i < slot_count(); ++i) {
        const ESM_vol_info_type& info = slot_at(i)->info;
        if (info.name != nullptr && info.type == type && info.medium == medium &&
            info.slot == slot && (status == ESM_VOL_STATUS_ANY || info.status == status)) {
            // The copy is made before the lock's destructor runs, so the name cannot vanish
            // meanwhile. The caller frees it; null can also mean that memory ran out.
            return strdup(info.name);
        }
    }
    return nullptr;
}

uint32_t ESM_vol_path_get(const char* path, char** name) {
    if (name != nullptr) {
        *name = nullptr;
    }
    if (path == nullptr) {
        return ESM_RSLT_NOT_FOUND;
    }
    ListLock lock;
    for (uint64_t i = 0; i < slot_count(); ++i) {
        const char* volume = slot_at(i)->info.name;
        // Slot order decides, not the longest match: with "/maps/a" before "/maps", the path
        // "/maps/a/x" yields "/maps/a"; in the opposite order it yields "/maps".
        if (volume == nullptr || std::strncmp(volume, path, std::strlen(volume)) != 0) {
            continue;
        }
        if (name == nullptr) {
            return ESM_RSLT_SUCCESS;
        }
        *name = strdup(volume);
        return *name != nullptr ? ESM_RSLT_SUCCESS : ESM_RSLT_FAILURE;
    }
    return ESM_RSLT_NOT_FOUND;
}

// ---------------------------------------------------------------------------
// Operation requests

uint32_t ESM_vol_free_bytes_get(const char* name, uint64_t* free_bytes) {
    esm_op_req_type request;
    uint32_t result = request_op(name, ESM_OP_FREE_BYTES, &request);
    if (result == ESM_RSLT_SUCCESS) {
        // Success from the handler is not enough: an answer that is absent or not 8 bytes long
        // becomes 3, and *free_bytes is left untouched.
        if (request.data != nullptr && request.size == sizeof(uint64_t)) {
            if (free_bytes != nullptr) {
                std::memcpy(free_bytes, request.data, sizeof(uint64_t));
            }
        } else {
            result = ESM_RSLT_FAILURE;
        }
    }
    // Also reached after a refusal, so a buffer set by a failing handler is released too. Without
    // a handler the pointer is still null.
    std::free(request.data);
    return result;
}

uint32_t ESM_vol_format(const char* name) {
    esm_op_req_type request;
    return request_op(name, ESM_OP_FORMAT, &request);
}

// ---------------------------------------------------------------------------
// Status callbacks

bool ESM_vol_status_register(ESM_vol_status_cb_type callback, void* context) {
    // Anything but a fresh addition counts as false, so a duplicate and a lack of memory look the
    // same to the caller.
    return UTL_notification_register(&g_status_list, callback, context) == UTL_NOTIFICATION_ADDED;
}

bool ESM_vol_status_unregister(ESM_vol_status_cb_type callback, void* context) {
    return UTL_notification_unregister(&g_status_list, callback, context) == 1;
}
