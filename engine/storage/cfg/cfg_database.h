#pragma once
// The database layer of the configuration database: item records in the
// record store, one recursive database lock, and the delayed item events
// that reach up to five plugins when the lock is released.
//
// The item operations take the database lock for granted: callers bracket
// them with cfg_db_database_lock and cfg_db_database_unlock. Unlocking
// delivers the events queued since the last delivery, first to the plugins
// of the locked phase (with the lock held, with the item's handle), then,
// after the lock was released, to those of the unlocked phase (without
// handle). A delete removes its record only at that delivery, so a handle
// stays valid until then.
//
// A plugin of the locked phase may use the item operations (its events join
// the list being delivered) but must not lock and unlock the database: the
// inner unlock would deliver and discard the list being walked.

#include <cstdint>

#include "engine/storage/cfg/cfg.h"

constexpr uint32_t CFG_DB_RECORD_SIGNATURE = 0xCF61CF63;
constexpr uint32_t CFG_DB_PLUGIN_DATA_SLOTS = 5;
constexpr uint32_t CFG_DB_PLUGIN_SLOTS = 5;
// An unchanged value counts as a change again after this long (with the
// bits that ask for it).
constexpr uint32_t CFG_DB_REPEAT_CHANGE_MS = 1000;

using cfg_db_release_fn = void (*)(void* data);

struct cfg_db_plugin_data {
    const void* key;  // identifies the plugin; none when the slot is free
    void* data;       // heap block owned by the record
    cfg_db_release_fn release;
};

struct cfg_db_record {
    uint32_t signature;  // CFG_DB_RECORD_SIGNATURE while valid
    char name[CFG_ID_SIZE];
    uint32_t bits;  // normalised configuration bits
    cfg_item_value value;
    uint64_t stamp;
    cfg_db_plugin_data plugin_data[CFG_DB_PLUGIN_DATA_SLOTS];
    uint32_t last_change;  // millisecond timer at the last value change; 0 never
};

// The address of the record inside the store.
using cfg_db_hndl = cfg_db_record*;

struct cfg_db_hndl_list {
    cfg_db_hndl* handles;
    uint32_t count;
};

constexpr uint32_t CFG_DB_EVENT_ADDED = 0;
constexpr uint32_t CFG_DB_EVENT_DELETED = 1;
constexpr uint32_t CFG_DB_EVENT_CHANGED = 2;
constexpr uint32_t CFG_DB_EVENT_VERSION = 3;
constexpr uint32_t CFG_DB_EVENT_BITS = 4;

struct cfg_db_event {
    uint32_t kind;       // CFG_DB_EVENT_*
    cfg_db_hndl handle;  // none once the record was removed
    char name[CFG_ID_SIZE];
    uint32_t bits;  // added: as the caller passed them; else the stored bits
    uint8_t type;   // changed: the type before the change; else the current type
};

struct cfg_db_notification {
    uint32_t kind;
    cfg_db_hndl handle;  // locked phase only, otherwise none
    const char* name;
    void* context;  // given to the lock call that produced the event
    uint32_t bits;
    uint8_t type;
};

constexpr uint8_t CFG_DB_PHASE_UNLOCKED = 0;
constexpr uint8_t CFG_DB_PHASE_LOCKED = 1;

struct cfg_db_plugin {
    int (*function)(const cfg_db_notification* notification);
    uint8_t phase;  // CFG_DB_PHASE_*
};

// Normalised configuration bits.
uint32_t cfg_db_normalise_bits(uint32_t bits);

void cfg_db_pwrp();

void cfg_db_database_lock(void* context);
void cfg_db_database_unlock(void* context);

// `stamp` none: a default stamp for a new item, the increment of the old one
// for a change.
int cfg_db_lookup_hndl(const char* name, cfg_db_hndl* out);
int cfg_db_item_add(const char* name, uint8_t type, uint32_t bits, const cfg_item_value* value,
                    const uint64_t* stamp, cfg_db_hndl* out);
int cfg_db_item_del(cfg_db_hndl handle);
int cfg_db_item_rename(cfg_db_hndl handle, const char* new_name, const char* new_cmplx_type);
int cfg_db_value_get(cfg_db_hndl handle, uint8_t type, cfg_item_value* out);
int cfg_db_value_change(cfg_db_hndl handle, const cfg_item_value* value, const uint64_t* stamp);
int cfg_db_item_type_get(cfg_db_hndl handle, uint8_t* type);
int cfg_db_item_id_get(cfg_db_hndl handle, const char** name);
int cfg_db_item_version_get(cfg_db_hndl handle, uint64_t* stamp);
int cfg_db_item_config_get(cfg_db_hndl handle, uint32_t* bits);
int cfg_db_cmplx_type_id_get(cfg_db_hndl handle, char* buffer);  // CFG_ID_SIZE bytes
int cfg_db_item_config_set(cfg_db_hndl handle, uint32_t bits);
int cfg_db_clear_versions();

int cfg_db_list_all(uint32_t start, uint32_t max, cfg_db_hndl_list* list);
int cfg_db_search_prefix(const char* prefix, uint32_t start, uint32_t max, cfg_db_hndl_list* list);
void cfg_db_hndl_list_free(cfg_db_hndl_list* list);

int cfg_db_plugin_register(const cfg_db_plugin* plugin);
int cfg_db_item_plugin_data_add(cfg_db_hndl handle, const void* key, void* data,
                                cfg_db_release_fn release);
int cfg_db_item_plugin_data_get(cfg_db_hndl handle, const void* key, void** out);
int cfg_db_item_plugin_data_remove(cfg_db_hndl handle, const void* key, int release);

// Whether the handle names a valid record.
bool cfg_db_record_valid(cfg_db_hndl handle);
