#pragma once
// The volume manager: the engine's list of storage volumes, each a named
// place of the unified file system where chart data may be found, with its
// type, medium, availability and owner. It only records volumes, answers
// questions about them and announces every change on its notification list;
// it never reads or writes them.
//
// Type, medium, slot, tag and every status other than 0 (available) belong
// to the volumes' owners; the manager stores and compares them. In queries,
// type 4 means any type, medium 3 any medium and status 2 any status.

#include <cstdint>

// Results of the volume operations.
constexpr uint32_t ESM_RSLT_SUCCESS = 0;
constexpr uint32_t ESM_RSLT_NOT_FOUND = 1;
constexpr uint32_t ESM_RSLT_EXISTS = 2;
constexpr uint32_t ESM_RSLT_FAILURE = 3;  // no memory, no handler, or refused

constexpr uint32_t ESM_VOL_STATUS_AVAILABLE = 0;
constexpr uint32_t ESM_VOL_STATUS_ANY = 2;   // also the status of a cleared record
constexpr uint32_t ESM_VOL_TYPE_ANY = 4;     // also the type of a cleared record
constexpr uint32_t ESM_VOL_MEDIUM_ANY = 3;   // also the medium of a cleared record
constexpr uint32_t ESM_REASON_UFS_PATH = 3;  // reason of path-volume additions and removals
constexpr int32_t ESM_UNIT_LOCAL = -1;

// Longest volume name carried by operation requests and notifications.
constexpr uint32_t ESM_VOL_NAME_MAX = 200;

// Identity of a volume's medium; all zero is the invalid medium. Two records
// name the same medium when identifier and flag agree.
struct ESM_medium_info_type {
    uint32_t id;
    uint8_t flag;
    uint8_t reserved[3];
};

// One volume, as stored and as handed out. A record without a name is a
// free slot; handed-out records own their name copy.
struct ESM_vol_info_type {
    char* name;  // UTF-8 path of the unified file system; the key of the list
    uint32_t status;
    uint32_t reason;  // reason code of the last status change
    uint32_t type;
    uint32_t medium;
    ESM_medium_info_type medium_info;
    int32_t unit;  // ESM_UNIT_LOCAL for a volume on this unit
    uint16_t slot;
    uint32_t tag;
};

// Payload of every volume notification.
struct ESM_vol_notification_info_type {
    char name[ESM_VOL_NAME_MAX + 1];  // NUL-terminated UTF-8
    uint32_t reason;
};

// A snapshot of the list: `count` records, each with its own name copy.
struct ESM_vol_list_type {
    ESM_vol_info_type* vols;
    uint32_t count;
};

// Called synchronously on the task that changed a volume, with the address of
// an ESM_vol_notification_info_type valid only during the call.
using ESM_vol_status_cb_type = void (*)(void* notification_info, void* context);

// Powers the module up once per process (notification list, semaphore, empty
// list); further calls keep the volumes and registrations as they are.
void ESM_pwrp();
void ESM_init();   // nothing
void ESM_pwrdn();  // nothing: the list lives until the process ends

// A directory of the unified file system as a volume of this unit, with the
// invalid medium and no operation handler: 0, 2 when a volume of that name
// exists already (nothing changes), 3 on failure.
uint32_t ESM_add_ufs_path_volume(const char* path, uint32_t type, uint32_t medium, uint16_t slot,
                                 uint32_t tag, uint32_t status);
// Always 0; a volume that was not there announces nothing.
uint32_t ESM_remove_ufs_path_volume(const char* path);

// Every named volume in slot order; an empty list when memory runs out.
void ESM_list_vols(ESM_vol_list_type* list);
void ESM_vol_list_free(ESM_vol_list_type* list);

// With a record: a copy with its own name, 0 (3 when the name cannot be
// copied); a cleared record and 1 when not found. Without one: 0 or 1.
uint32_t ESM_vol_info_get(const char* name, ESM_vol_info_type* info);
void ESM_vol_info_free(ESM_vol_info_type* info);
uint32_t ESM_vol_status_get(const char* name, uint32_t* status);
bool ESM_vol_is_local(const ESM_vol_info_type* info);
bool ESM_vol_available(uint32_t type, uint32_t medium);
// A heap copy of the first matching volume's name, or null. The first
// argument is not used.
char* ESM_vol_find(const void* unused, uint32_t type, uint32_t medium, uint16_t slot,
                   uint32_t status);
// The first volume whose name is a prefix of `path`: a heap copy of its name
// in *name and 0; 1 when none; 3 when the copy fails.
uint32_t ESM_vol_path_get(const char* path, char** name);
uint32_t ESM_vol_free_bytes_get(const char* name, uint64_t* free_bytes);
uint32_t ESM_vol_format(const char* name);

// True when added (false when already registered or without memory).
bool ESM_vol_status_register(ESM_vol_status_cb_type callback, void* context);
// True when a registration was removed.
bool ESM_vol_status_unregister(ESM_vol_status_cb_type callback, void* context);
