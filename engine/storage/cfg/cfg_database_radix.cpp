/*
 * Keeps item records in a radix trie under their names and turns the trie's results into CFG
 * codes. cfg_db_internal_pwrp has to run first, since it builds the trie behind the file-wide
 * store that the other calls reach through store.root. Lookups and searches hand out the addresses
 * of stored records as handles, which end with the removal of the record. A released record passes
 * through record_free to the function given at power-up.
 */
#include "engine/storage/cfg/cfg_database_radix.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/utl/utl_radix_trie.h"

namespace {

UTL_radix_trie store = {nullptr};
cfg_db_release_fn record_release = nullptr;
cfg_db_internal_trie_init_fn trie_init = nullptr;

// The trie's release function of every record: forwards to the database's.
void record_free(void* data) {
    if (record_release != nullptr) {
        record_release(data);
    }
}

}  // namespace

int cfg_db_internal_pwrp(cfg_db_release_fn release) {
    // A second power-up starts empty; the records of the first are released
    // through the release function they were stored with.
    UTL_radix_trie_free(&store);
    store.root = nullptr;
    // Set only after the old trie was freed: record_free reads this variable at the moment of each
    // release, so an earlier assignment would send the old records to the new function.
    record_release = release;
    const int result = (trie_init != nullptr ? trie_init : UTL_radix_trie_init)(&store);
    if (result != UTL_RADIX_OK) {
        store.root = nullptr;
        return CFG_FAILURE;
    }
    return CFG_OK;
}

int cfg_db_internal_add_record(const cfg_db_record* record) {
    if (record == nullptr) {
        return CFG_FAILURE;
    }
    const int result =
        UTL_radix_trie_insert(store.root, record->name, record, sizeof(*record), record_free);
    return result == UTL_RADIX_OK ? CFG_OK : CFG_FAILURE;
}

int cfg_db_internal_remove_record(cfg_db_hndl record) {
    if (record == nullptr) {
        return CFG_FAILURE;
    }
    // The name is copied first: the removal frees the record it lives in.
    char name[CFG_ID_SIZE];
    std::memcpy(name, record->name, sizeof(name));
    // Ends the copied key at CFG_ID_MAX characters even if the record's array holds no terminator.
    name[CFG_ID_MAX] = '\0';
    return UTL_radix_trie_remove(store.root, name) == UTL_RADIX_OK ? CFG_OK : CFG_FAILURE;
}

int cfg_db_internal_lookup_hndl(const char* name, cfg_db_hndl* out) {
    void* data = nullptr;
    const int result = UTL_radix_trie_lookup(store.root, name, &data);
    if (result == UTL_RADIX_NOT_FOUND) {
        return CFG_NOT_FOUND;
    }
    if (result != UTL_RADIX_OK) {
        return CFG_FAILURE;
    }
    // A null out turns the call into a plain existence check.
    if (out != nullptr) {
        *out = static_cast<cfg_db_hndl>(data);
    }
    return CFG_OK;
}

int cfg_db_internal_get_record(cfg_db_hndl handle, cfg_db_record** out) {
    if (handle == nullptr || out == nullptr) {
        return CFG_FAILURE;
    }
    *out = handle;
    return CFG_OK;
}

int cfg_db_internal_search_get_hndls(const char* prefix, cfg_db_hndl_list* list) {
    if (list == nullptr) {
        return CFG_FAILURE;
    }
    // Cleared before the search, so a failed or matchless search leaves an empty list behind.
    list->handles = nullptr;
    list->count = 0;
    UTL_radix_key_list keys{};
    const int result = (prefix == nullptr || prefix[0] == '\0')
                           ? UTL_radix_trie_enumerate_all(store.root, &keys)
                           : UTL_radix_trie_enumerate_by_prefix(store.root, prefix, &keys);
    if (result == UTL_RADIX_NOT_FOUND) {
        return CFG_NOT_FOUND;
    }
    if (result != UTL_RADIX_OK) {
        return CFG_FAILURE;
    }
    cfg_db_hndl* handles = static_cast<cfg_db_hndl*>(std::malloc(sizeof(cfg_db_hndl) * keys.count));
    if (handles == nullptr) {
        UTL_radix_key_list_free(&keys);
        return CFG_FAILURE;
    }
    for (uint32_t i = 0; i < keys.count; ++i) {
        handles[i] = static_cast<cfg_db_hndl>(keys.data[i]);
    }
    list->handles = handles;
    list->count = keys.count;
    // Frees the key list, not the records its data pointers name; the handles copied above keep
    // pointing into the trie.
    UTL_radix_key_list_free(&keys);
    return CFG_OK;
}

void cfg_db_internal_lock() {}

void cfg_db_internal_unlock() {}

void cfg_db_internal_set_trie_init(cfg_db_internal_trie_init_fn init) { trie_init = init; }
