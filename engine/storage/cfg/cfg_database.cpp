#include "engine/storage/cfg/cfg_database.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"
#include "engine/platform/rtl/rtl_trap.h"
#include "engine/platform/utl/utl_links.h"
#include "engine/storage/cfg/cfg_cmplx.h"
#include "engine/storage/cfg/cfg_database_radix.h"
#include "engine/storage/cfg/cfg_item_value.h"
#include "engine/storage/cfg/cfg_ver_stamp.h"

namespace {

// Trap reports name the store's source file.
constexpr const char* kSourceFile = "cfg_database_radix";

constexpr uint32_t kBitsAskingForRepeats = CFG_BIT_02 | CFG_BIT_04 | CFG_BIT_08 | CFG_BIT_TOMBSTONE;

// The one database lock guards the store, every record, the event list, the
// plugin slots and the lock context. It is usable from static
// initialisation on, so that a call before power-up finds an empty database
// rather than an uninitialised lock.
TSK_smphr_type database_lock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP,
                                "&database_lock_smphr",
                                1,
                                TSK_SMPHR_SIGNATURE,
                                nullptr,
                                0};
void* lock_context = nullptr;
cfg_db_plugin plugin_slots[CFG_DB_PLUGIN_SLOTS];
UTL_links_list_type events = {0, nullptr, nullptr, nullptr};  // cfg_db_event, first in first out

bool name_valid(const char* name) {
    return name != nullptr && name[0] != '\0' && strnlen(name, CFG_ID_SIZE) <= CFG_ID_MAX;
}

void copy_name(char* destination, const char* name) {
    const size_t length = strnlen(name, CFG_ID_MAX);
    std::memcpy(destination, name, length);
    std::memset(destination + length, 0, CFG_ID_SIZE - length);
}

bool queue_event(uint32_t kind, cfg_db_hndl handle, const char* name, uint32_t bits, uint8_t type) {
    cfg_db_event event{};
    event.kind = kind;
    event.handle = handle;
    copy_name(event.name, name);
    event.bits = bits;
    event.type = type;
    return UTL_links_push(&events, UTL_LINKS_AT_TAIL, sizeof(event), &event) == 1;
}

cfg_db_event* event_of(UTL_links_link_type* link) {
    void* data = nullptr;
    UTL_links_get_link_data(link, &data);
    return static_cast<cfg_db_event*>(data);
}

// A record has at most one pending delete: a second one would remove a
// freed record at delivery.
bool delete_pending(cfg_db_hndl handle) {
    UTL_links_link_type* link = nullptr;
    while (UTL_links_get_next_link(&events, link, &link) == 1 && link != nullptr) {
        const cfg_db_event* event = event_of(link);
        if (event->kind == CFG_DB_EVENT_DELETED && event->handle == handle) {
            return true;
        }
    }
    return false;
}

// After a record was removed, the events behind `link` must not hand its
// address to a plugin any more.
void forget_handle(UTL_links_link_type* link, cfg_db_hndl handle) {
    while (UTL_links_get_next_link(&events, link, &link) == 1 && link != nullptr) {
        cfg_db_event* event = event_of(link);
        if (event->handle == handle) {
            event->handle = nullptr;
        }
    }
}

// Release function of every stored record: the store frees the record block
// itself afterwards.
void db_free_record(void* data) {
    cfg_db_record* record = static_cast<cfg_db_record*>(data);
    record->signature = 0;
    cfg_item_value_free(&record->value);
    for (cfg_db_plugin_data& slot : record->plugin_data) {
        if (slot.key == nullptr) {
            continue;
        }
        if (slot.release != nullptr) {
            slot.release(slot.data);
        }
        std::free(slot.data);
        slot = cfg_db_plugin_data{};
    }
}

// The value change shared by cfg_db_value_change, adding over a tombstone
// and renaming onto one.
int change_value(cfg_db_record* record, const cfg_item_value* value, const uint64_t* stamp) {
    if (stamp != nullptr && *stamp == record->stamp) {
        return CFG_OK;
    }
    const uint32_t now = TSK_get_timer();
    if (stamp == nullptr && cfg_item_values_identical(&record->value, value) == 1) {
        const bool recent =
            record->last_change != 0 && now - record->last_change <= CFG_DB_REPEAT_CHANGE_MS;
        if (recent || (record->bits & kBitsAskingForRepeats) == 0) {
            return CFG_OK;
        }
    }
    // Copied before the old value goes: the new value may be the old one.
    cfg_item_value copy;
    const int copied = cfg_item_value_copy(&copy, value);
    if (copied != CFG_OK) {
        return copied;
    }
    const uint8_t old_type = record->value.type;
    cfg_item_value_free(&record->value);
    record->value = copy;
    record->last_change = now;
    record->stamp = stamp != nullptr ? *stamp : cfg_ver_stamp_increment(record->stamp);
    return queue_event(CFG_DB_EVENT_CHANGED, record, record->name, record->bits, old_type)
               ? CFG_OK
               : CFG_FAILURE;
}

// The base record of a dynamic instance name, or none.
cfg_db_hndl base_of_instance(const char* name) {
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr || colon == name) {
        return nullptr;
    }
    char base[CFG_ID_SIZE];
    const size_t length = static_cast<size_t>(colon - name);
    std::memcpy(base, name, length);
    base[length] = '\0';
    cfg_db_hndl handle = nullptr;
    if (cfg_db_internal_lookup_hndl(base, &handle) != CFG_OK || !cfg_db_record_valid(handle)) {
        return nullptr;
    }
    return handle;
}

int list_range(const char* prefix, uint32_t start, uint32_t max, cfg_db_hndl_list* list) {
    if (list == nullptr) {
        return CFG_FAILURE;
    }
    list->handles = nullptr;
    list->count = 0;
    cfg_db_hndl_list all{};
    const int found = cfg_db_internal_search_get_hndls(prefix, &all);
    if (found == CFG_NOT_FOUND) {
        return CFG_OK;
    }
    if (found != CFG_OK) {
        return CFG_FAILURE;
    }
    if (start >= all.count) {
        cfg_db_hndl_list_free(&all);
        return CFG_OK;
    }
    const uint64_t end = max == CFG_RANGE_ALL ? all.count : uint64_t{start} + max;
    const uint32_t count = static_cast<uint32_t>((end < all.count ? end : all.count) - start);
    if (count == 0) {
        cfg_db_hndl_list_free(&all);
        return CFG_OK;
    }
    if (start == 0 && count == all.count) {
        *list = all;
        return CFG_OK;
    }
    list->handles = static_cast<cfg_db_hndl*>(std::malloc(sizeof(cfg_db_hndl) * count));
    if (list->handles == nullptr) {
        cfg_db_hndl_list_free(&all);
        return CFG_FAILURE;
    }
    std::memcpy(list->handles, all.handles + start, sizeof(cfg_db_hndl) * count);
    list->count = count;
    cfg_db_hndl_list_free(&all);
    return CFG_OK;
}

cfg_db_plugin read_slot(uint32_t index) {
    TSK_reserve_smphr(&database_lock);
    const cfg_db_plugin plugin = plugin_slots[index];
    TSK_release_smphr(&database_lock);
    return plugin;
}

}  // namespace

uint32_t cfg_db_normalise_bits(uint32_t bits) {
    if ((bits & CFG_BIT_04) != 0 && (bits & CFG_BIT_08) != 0) {
        bits &= ~CFG_BIT_08;
    }
    if ((bits & (CFG_BIT_04 | CFG_BIT_08)) == 0) {
        bits &= ~(CFG_BIT_02 | CFG_BIT_TOMBSTONE);
    }
    return bits;
}

bool cfg_db_record_valid(cfg_db_hndl handle) {
    return handle != nullptr && handle->signature == CFG_DB_RECORD_SIGNATURE;
}

// ---------------------------------------------------------------------------
// Power-up and lock

void cfg_db_pwrp() {
    lock_context = nullptr;
    // A second power-up forgets the events of the first; its records go
    // with the old store.
    UTL_links_free_list(&events);
    if (cfg_db_internal_pwrp(db_free_record) != CFG_OK) {
        RTL_trap_at_line_fmt(kSourceFile, __LINE__, "Failed to initialize trie");
    }
    if (database_lock.signature == TSK_SMPHR_SIGNATURE) {
        TSK_dstry_smphr(&database_lock);
    }
    TSK_init_smphr(&database_lock);
    database_lock.name = "&database_lock_smphr";
    std::memset(plugin_slots, 0, sizeof(plugin_slots));
    UTL_links_init_list(&events, nullptr);
}

void cfg_db_database_lock(void* context) {
    TSK_reserve_smphr(&database_lock);
    lock_context = context;
}

void cfg_db_database_unlock(void* /*context*/) {
    if (std::atomic_ref<TSK_id>(database_lock.owner).load(std::memory_order_relaxed) !=
        TSK_get_id()) {
        // Not ours to deliver: the release reports the misuse and refuses.
        TSK_release_smphr(&database_lock);
        return;
    }
    void* context = lock_context;
    lock_context = nullptr;

    // Locked phase. Plugins may queue more events, which join this pass.
    UTL_links_link_type* link = nullptr;
    while (UTL_links_get_next_link(&events, link, &link) == 1 && link != nullptr) {
        const cfg_db_event event = *event_of(link);
        const cfg_db_notification notification = {event.kind, event.handle, event.name,
                                                  context,    event.bits,   event.type};
        for (uint32_t i = 0; i < CFG_DB_PLUGIN_SLOTS; ++i) {
            const cfg_db_plugin plugin = plugin_slots[i];
            if (plugin.function != nullptr && plugin.phase == CFG_DB_PHASE_LOCKED) {
                plugin.function(&notification);
            }
        }
        if (event.kind == CFG_DB_EVENT_DELETED && event.handle != nullptr) {
            if (cfg_db_internal_remove_record(event.handle) != CFG_OK) {
                break;
            }
            forget_handle(link, event.handle);
        }
    }

    UTL_links_list_type delivered = events;
    UTL_links_init_list(&events, nullptr);
    TSK_release_smphr(&database_lock);

    // Unlocked phase: each slot is read under the lock, the call made
    // outside it. Events queued from here on belong to the next unlock.
    link = nullptr;
    while (UTL_links_get_next_link(&delivered, link, &link) == 1 && link != nullptr) {
        const cfg_db_event* event = event_of(link);
        const cfg_db_notification notification = {event->kind, nullptr,     event->name,
                                                  context,     event->bits, event->type};
        for (uint32_t i = 0; i < CFG_DB_PLUGIN_SLOTS; ++i) {
            const cfg_db_plugin plugin = read_slot(i);
            if (plugin.function != nullptr && plugin.phase == CFG_DB_PHASE_UNLOCKED) {
                plugin.function(&notification);
            }
        }
    }
    UTL_links_free_list(&delivered);
}

// ---------------------------------------------------------------------------
// Items

int cfg_db_lookup_hndl(const char* name, cfg_db_hndl* out) {
    if (!name_valid(name)) {
        return CFG_FAILURE;
    }
    return cfg_db_internal_lookup_hndl(name, out);
}

int cfg_db_item_add(const char* name, uint8_t type, uint32_t bits, const cfg_item_value* value,
                    const uint64_t* stamp, cfg_db_hndl* out) {
    if (!name_valid(name) || value == nullptr || type != value->type) {
        return CFG_FAILURE;
    }
    cfg_db_hndl existing = nullptr;
    const int found = cfg_db_internal_lookup_hndl(name, &existing);
    if (found == CFG_OK) {
        if (!cfg_db_record_valid(existing)) {
            return CFG_FAILURE;
        }
        if (existing->value.type != CFG_TYPE_DELETED) {
            return CFG_EXISTS;
        }
        // Adding over a tombstone revives it, keeping its record.
        const int result = change_value(existing, value, stamp);
        if (out != nullptr) {
            *out = existing;
        }
        return result;
    }
    if (found != CFG_NOT_FOUND) {
        return CFG_FAILURE;
    }

    cfg_db_record record{};
    record.signature = CFG_DB_RECORD_SIGNATURE;
    copy_name(record.name, name);
    record.bits = cfg_db_normalise_bits(bits);
    record.stamp = stamp != nullptr ? *stamp : cfg_ver_stamp_default();
    record.last_change = 0;
    const int copied = cfg_item_value_copy(&record.value, value);
    if (copied != CFG_OK) {
        return copied;
    }
    if (cfg_db_internal_add_record(&record) != CFG_OK) {
        cfg_item_value_free(&record.value);
        return CFG_FAILURE;
    }
    cfg_db_hndl handle = nullptr;
    if (cfg_db_internal_lookup_hndl(name, &handle) != CFG_OK) {
        return CFG_FAILURE;
    }
    // An added event that cannot be queued is dropped: the item stands.
    queue_event(CFG_DB_EVENT_ADDED, handle, name, bits, type);
    if (out != nullptr) {
        *out = handle;
    }
    return CFG_OK;
}

int cfg_db_item_del(cfg_db_hndl handle) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    const cfg_db_hndl base = base_of_instance(handle->name);
    if (base != nullptr && base->value.type == CFG_TYPE_DYN_BASE &&
        (base->bits & CFG_BIT_TOMBSTONE) != 0) {
        if (handle->value.type == CFG_TYPE_DELETED) {
            return CFG_OK;
        }
        cfg_item_value tombstone{};
        tombstone.type = CFG_TYPE_DELETED;
        return change_value(handle, &tombstone, nullptr);
    }
    if (delete_pending(handle)) {
        return CFG_OK;
    }
    return queue_event(CFG_DB_EVENT_DELETED, handle, handle->name, handle->bits, handle->value.type)
               ? CFG_OK
               : CFG_FAILURE;
}

int cfg_db_item_rename(cfg_db_hndl handle, const char* new_name, const char* new_cmplx_type) {
    if (!name_valid(new_name) || !cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    // The value the new item receives, with its new complex type name.
    cfg_item_value value;
    const int copied = cfg_item_value_copy(&value, &handle->value);
    if (copied != CFG_OK) {
        return copied;
    }
    if (new_cmplx_type != nullptr && value.type == CFG_TYPE_CMPLX &&
        value.payload.cmplx != nullptr) {
        cfg_cmplx_set_type_id(value.payload.cmplx, new_cmplx_type);
    }

    cfg_db_hndl target = nullptr;
    const int found = cfg_db_internal_lookup_hndl(new_name, &target);
    if (found == CFG_OK) {
        if (!cfg_db_record_valid(target)) {
            cfg_item_value_free(&value);
            return CFG_FAILURE;
        }
        if (target == handle || target->value.type != CFG_TYPE_DELETED) {
            cfg_item_value_free(&value);
            return CFG_EXISTS;
        }
        const int changed = change_value(target, &value, nullptr);
        cfg_item_value_free(&value);
        if (changed != CFG_OK) {
            return changed;  // the old item stays: nothing was moved
        }
        cfg_db_item_del(handle);
        return cfg_db_internal_lookup_hndl(new_name, nullptr);
    }
    if (found != CFG_NOT_FOUND) {
        cfg_item_value_free(&value);
        return CFG_FAILURE;
    }

    cfg_db_record record{};
    record.signature = CFG_DB_RECORD_SIGNATURE;
    copy_name(record.name, new_name);
    record.bits = cfg_db_normalise_bits(handle->bits);
    record.stamp = cfg_ver_stamp_default();
    record.value = value;
    if (cfg_db_internal_add_record(&record) != CFG_OK) {
        cfg_item_value_free(&value);
        return CFG_FAILURE;
    }
    cfg_db_hndl renamed = nullptr;
    if (cfg_db_internal_lookup_hndl(new_name, &renamed) == CFG_OK) {
        queue_event(CFG_DB_EVENT_ADDED, renamed, new_name, renamed->bits, renamed->value.type);
    }
    cfg_db_item_del(handle);
    return cfg_db_internal_lookup_hndl(new_name, nullptr);
}

int cfg_db_value_get(cfg_db_hndl handle, uint8_t type, cfg_item_value* out) {
    if (!cfg_db_record_valid(handle) || out == nullptr) {
        return CFG_FAILURE;
    }
    if (handle->value.type != type && handle->value.type != CFG_TYPE_DELETED) {
        return CFG_TYPE_MISMATCH;
    }
    return cfg_item_value_copy(out, &handle->value);
}

int cfg_db_value_change(cfg_db_hndl handle, const cfg_item_value* value, const uint64_t* stamp) {
    if (!cfg_db_record_valid(handle) || value == nullptr) {
        return CFG_FAILURE;
    }
    const uint8_t stored = handle->value.type;
    if (stored != CFG_TYPE_DELETED && value->type != CFG_TYPE_DELETED && stored != value->type) {
        return CFG_FAILURE;
    }
    if (stored == CFG_TYPE_CMPLX && value->type == CFG_TYPE_CMPLX) {
        const CFG_cmplx* old_value = handle->value.payload.cmplx;
        const CFG_cmplx* new_value = value->payload.cmplx;
        if (old_value == nullptr || new_value == nullptr ||
            std::strncmp(old_value->type_name, new_value->type_name, CFG_ID_SIZE) != 0) {
            return CFG_FAILURE;
        }
    }
    return change_value(handle, value, stamp);
}

int cfg_db_item_type_get(cfg_db_hndl handle, uint8_t* type) {
    if (!cfg_db_record_valid(handle) || type == nullptr) {
        return CFG_FAILURE;
    }
    *type = handle->value.type;
    return CFG_OK;
}

int cfg_db_item_id_get(cfg_db_hndl handle, const char** name) {
    if (!cfg_db_record_valid(handle) || name == nullptr) {
        return CFG_FAILURE;
    }
    *name = handle->name;
    return CFG_OK;
}

int cfg_db_item_version_get(cfg_db_hndl handle, uint64_t* stamp) {
    if (!cfg_db_record_valid(handle) || stamp == nullptr) {
        return CFG_FAILURE;
    }
    *stamp = handle->stamp;
    return CFG_OK;
}

int cfg_db_item_config_get(cfg_db_hndl handle, uint32_t* bits) {
    if (!cfg_db_record_valid(handle) || bits == nullptr) {
        return CFG_FAILURE;
    }
    *bits = handle->bits;
    return CFG_OK;
}

int cfg_db_cmplx_type_id_get(cfg_db_hndl handle, char* buffer) {
    if (!cfg_db_record_valid(handle) || buffer == nullptr || handle->value.type != CFG_TYPE_CMPLX ||
        handle->value.payload.cmplx == nullptr) {
        return CFG_FAILURE;
    }
    copy_name(buffer, handle->value.payload.cmplx->type_name);
    return CFG_OK;
}

int cfg_db_item_config_set(cfg_db_hndl handle, uint32_t bits) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    if (bits == handle->bits) {
        return CFG_OK;
    }
    handle->bits = cfg_db_normalise_bits(bits);
    return queue_event(CFG_DB_EVENT_BITS, handle, handle->name, handle->bits, handle->value.type)
               ? CFG_OK
               : CFG_FAILURE;
}

int cfg_db_clear_versions() {
    cfg_db_hndl_list all{};
    const int found = cfg_db_internal_search_get_hndls(nullptr, &all);
    if (found == CFG_NOT_FOUND) {
        return CFG_OK;
    }
    if (found != CFG_OK) {
        return CFG_FAILURE;
    }
    int result = CFG_OK;
    for (uint32_t i = 0; i < all.count; ++i) {
        cfg_db_record* record = all.handles[i];
        const uint64_t stamp = cfg_ver_stamp_accept_others();
        if (stamp == record->stamp) {
            continue;
        }
        record->stamp = stamp;
        if (!queue_event(CFG_DB_EVENT_VERSION, record, record->name, record->bits,
                         record->value.type)) {
            result = CFG_FAILURE;
        }
    }
    cfg_db_hndl_list_free(&all);
    return result;
}

// ---------------------------------------------------------------------------
// Listing

int cfg_db_list_all(uint32_t start, uint32_t max, cfg_db_hndl_list* list) {
    return list_range(nullptr, start, max, list);
}

int cfg_db_search_prefix(const char* prefix, uint32_t start, uint32_t max, cfg_db_hndl_list* list) {
    return list_range(prefix, start, max, list);
}

void cfg_db_hndl_list_free(cfg_db_hndl_list* list) {
    if (list != nullptr) {
        std::free(list->handles);
        list->handles = nullptr;
        list->count = 0;
    }
}

// ---------------------------------------------------------------------------
// Plugins and plugin data

int cfg_db_plugin_register(const cfg_db_plugin* plugin) {
    if (plugin == nullptr || plugin->function == nullptr) {
        return CFG_FAILURE;
    }
    int result = CFG_FAILURE;
    TSK_reserve_smphr(&database_lock);
    for (cfg_db_plugin& slot : plugin_slots) {
        if (slot.function == nullptr && slot.phase == 0) {
            slot = *plugin;
            result = CFG_OK;
            break;
        }
    }
    TSK_release_smphr(&database_lock);
    return result;
}

int cfg_db_item_plugin_data_add(cfg_db_hndl handle, const void* key, void* data,
                                cfg_db_release_fn release) {
    if (!cfg_db_record_valid(handle) || key == nullptr) {
        return CFG_FAILURE;
    }
    cfg_db_plugin_data* free_slot = nullptr;
    for (cfg_db_plugin_data& slot : handle->plugin_data) {
        if (slot.key == key) {
            return CFG_FAILURE;
        }
        if (slot.key == nullptr && free_slot == nullptr) {
            free_slot = &slot;
        }
    }
    if (free_slot == nullptr) {
        return CFG_PLUGIN_DATA;
    }
    *free_slot = cfg_db_plugin_data{key, data, release};
    return CFG_OK;
}

int cfg_db_item_plugin_data_get(cfg_db_hndl handle, const void* key, void** out) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    for (const cfg_db_plugin_data& slot : handle->plugin_data) {
        if (key != nullptr && slot.key == key) {
            if (out != nullptr) {
                *out = slot.data;
            }
            return CFG_OK;
        }
    }
    return CFG_PLUGIN_DATA;
}

int cfg_db_item_plugin_data_remove(cfg_db_hndl handle, const void* key, int release) {
    if (!cfg_db_record_valid(handle)) {
        return CFG_FAILURE;
    }
    for (cfg_db_plugin_data& slot : handle->plugin_data) {
        if (key != nullptr && slot.key == key) {
            if (release != 0) {
                if (slot.release != nullptr) {
                    slot.release(slot.data);
                }
                std::free(slot.data);
            }
            slot = cfg_db_plugin_data{};
            return CFG_OK;
        }
    }
    return CFG_PLUGIN_DATA;
}
