#pragma once
// The configuration database: named, typed configuration items held in
// memory for the life of the process. This header is the public face: the
// typed value records, the name-based operations on static items (names
// without a colon), dynamic items (families named "base:instance"), complex
// items (records of typed members), and listeners on items.
//
// Only *registered* items exist for these operations: an item that a plugin
// added through the database layer alone answers CFG_NOT_FOUND until a
// registration (or a family read) adopts it. Every operation takes the
// database lock for its whole duration and delivers the changes it caused
// when it unlocks.
//
// Texts and binary payloads handed back are new heap copies (malloc) that
// the caller frees, with the free functions below where there are some.

#include <cstdint>

// ---------------------------------------------------------------------------
// Result codes of every configuration operation

constexpr int CFG_OK = 0;
constexpr int CFG_NOT_FOUND = 1;  // absent, not registered, a tombstone, nothing matched
constexpr int CFG_EXISTS = 2;     // an item of that name exists
constexpr int CFG_ALREADY = 3;    // already registered / dynamic base exists
constexpr int CFG_TYPE_MISMATCH = 4;
constexpr int CFG_CMPLX_MISMATCH = 5;  // complex type differs or is not registered
constexpr int CFG_MEMBER = 6;          // member exists with that type / member holds no value
constexpr int CFG_INVALID = 7;         // bad name, missing argument, index out of range
constexpr int CFG_ID_TOO_LONG = 8;     // an identifier does not fit its buffer
constexpr int CFG_NO_MEMORY = 9;       // descriptor and identifier-list operations
constexpr int CFG_FAILURE = 10;        // bad handle, bad name, no memory, list or queue failure
constexpr int CFG_PLUGIN_DATA = 11;    // no plugin data under the key, or no free slot

// ---------------------------------------------------------------------------
// Value types

constexpr uint8_t CFG_TYPE_BINARY = 0;
constexpr uint8_t CFG_TYPE_BOOL = 1;
constexpr uint8_t CFG_TYPE_CMPLX = 2;
constexpr uint8_t CFG_TYPE_FLOAT = 3;
constexpr uint8_t CFG_TYPE_SINT32 = 4;
constexpr uint8_t CFG_TYPE_SINT64 = 5;
constexpr uint8_t CFG_TYPE_STRING = 6;
constexpr uint8_t CFG_TYPE_DOUBLE = 7;
constexpr uint8_t CFG_TYPE_UINT32 = 8;
constexpr uint8_t CFG_TYPE_UINT64 = 9;
constexpr uint8_t CFG_TYPE_NONE = 10;  // no type; cannot be copied
constexpr uint8_t CFG_TYPE_ID_LIST = 11;
constexpr uint8_t CFG_TYPE_USTRING = 12;
constexpr uint8_t CFG_TYPE_DYN_BASE = 64;  // value is a CFG_dyn_base_desc
constexpr uint8_t CFG_TYPE_DELETED = 65;   // tombstone: name, bits and stamp, no value

// Item names and identifiers: 1 to 64 bytes, kept in 65-byte fields.
constexpr uint32_t CFG_ID_MAX = 64;
constexpr uint32_t CFG_ID_SIZE = CFG_ID_MAX + 1;

// Configuration bits. Stored normalised: 0x04 drops 0x08, and 0x02 and 0x10
// are kept only with 0x04 or 0x08.
constexpr uint32_t CFG_BIT_01 = 0x01;
constexpr uint32_t CFG_BIT_02 = 0x02;
constexpr uint32_t CFG_BIT_04 = 0x04;
constexpr uint32_t CFG_BIT_08 = 0x08;
constexpr uint32_t CFG_BIT_TOMBSTONE =
    0x10;  // on a dynamic base: deleted instances stay as tombstones

struct CFG_cmplx;
struct CFG_item_id_list;
struct CFG_dyn_base_desc;

// A binary payload. Empty: no data and size 0.
struct CFG_binary {
    uint8_t* data;
    uint32_t size;
};

// A typed value. Scalars are held in the payload itself; binary, text,
// complex, identifier-list and descriptor values point to heap payloads
// owned by whoever holds the record (cfg_item_value_free releases them).
struct cfg_item_value {
    uint8_t type;  // CFG_TYPE_*
    union {
        uint8_t bool_value;
        int32_t sint32_value;
        uint32_t uint32_value;
        float float_value;
        int64_t sint64_value;
        uint64_t uint64_value;
        double double_value;
        uint8_t* binary;
        char* text;  // string and ustring
        CFG_cmplx* cmplx;
        CFG_item_id_list* id_list;
        CFG_dyn_base_desc* dyn_base;
        void* pointer;
    } payload;
    uint32_t size;  // bytes of a binary payload
};

// A list of item names (heap record).
struct CFG_item_id_list {
    char (*ids)[CFG_ID_SIZE];
    uint32_t count;
};

// The value of a dynamic base: what every instance of the family is.
struct CFG_dyn_base_desc {
    uint8_t instance_type;
    char cmplx_type[CFG_ID_SIZE];  // complex instances only; zero otherwise
    uint32_t instance_bits;
};

// ---------------------------------------------------------------------------
// Value records (cfg_item_value helpers are in cfg_item_value.h)

// Name fields: copies at most length - 1 bytes and a NUL; a name of length
// bytes or more empties the buffer and answers CFG_INVALID.
int CFG_setting_id_copy(char* buffer, uint32_t length, const char* name);

int CFG_string_copy(char** out, const char* value);     // CFG_INVALID without text
int CFG_string_populate(char** out, const char* text);  // as CFG_string_copy
void CFG_string_free(char** text);
int CFG_ustring_copy(char** out, const char* value);  // through the engine's formatted printing
int CFG_ustring_populate(char** out, const char* text);
void CFG_ustring_free(char** text);
int CFG_binary_copy(CFG_binary* destination, const CFG_binary* source);
// Size 0 gives no data; data none with a non-zero size answers CFG_INVALID.
int CFG_binary_populate(CFG_binary* destination, const void* data, uint32_t size);
void CFG_binary_free(CFG_binary* binary);
int CFG_binary_identical(const CFG_binary* a, const CFG_binary* b);

// ---------------------------------------------------------------------------
// Identifier lists

constexpr uint32_t CFG_ID_LIST_APPEND = 0xFFFFFFFFu;

int CFG_item_id_list_init(CFG_item_id_list** out);
void CFG_item_id_list_free(CFG_item_id_list** list);
int CFG_item_id_list_copy(CFG_item_id_list** out, const CFG_item_id_list* list);
int CFG_item_id_list_identical(const CFG_item_id_list* a, const CFG_item_id_list* b);
int CFG_item_id_list_cnt(const CFG_item_id_list* list, uint32_t* count);
int CFG_item_id_list_get_id(const CFG_item_id_list* list, uint32_t index, char* buffer,
                            uint32_t length);
int CFG_item_id_list_insert_id(CFG_item_id_list* list, uint32_t index, const char* name);
int CFG_item_id_list_remove_id(CFG_item_id_list* list, uint32_t index);

// ---------------------------------------------------------------------------
// Static items by type

int CFG_bool_value_get(const char* name, uint8_t* out);
int CFG_sint32_value_get(const char* name, int32_t* out);
int CFG_uint32_value_get(const char* name, uint32_t* out);
int CFG_float_value_get(const char* name, float* out);
int CFG_sint64_value_get(const char* name, int64_t* out);
int CFG_uint64_value_get(const char* name, uint64_t* out);
int CFG_double_value_get(const char* name, double* out);
int CFG_string_value_get(const char* name, char** out);
int CFG_ustring_value_get(const char* name, char** out);
int CFG_binary_value_get(const char* name, CFG_binary* out);

int CFG_bool_value_set(const char* name, uint8_t value);
int CFG_sint32_value_set(const char* name, int32_t value);
int CFG_uint32_value_set(const char* name, uint32_t value);
int CFG_float_value_set(const char* name, float value);
int CFG_sint64_value_set(const char* name, int64_t value);
int CFG_uint64_value_set(const char* name, uint64_t value);
int CFG_double_value_set(const char* name, double value);
int CFG_string_value_set(const char* name, const char* value);
int CFG_ustring_value_set(const char* name, const char* value);
int CFG_binary_value_set(const char* name, const void* data, uint32_t size);

int CFG_register_bool_val(const char* name, uint8_t default_value, uint32_t bits);
int CFG_register_sint32_val(const char* name, int32_t default_value, uint32_t bits);
int CFG_register_uint32_val(const char* name, uint32_t default_value, uint32_t bits);
int CFG_register_float_val(const char* name, float default_value, uint32_t bits);
int CFG_register_sint64_val(const char* name, int64_t default_value, uint32_t bits);
int CFG_register_uint64_val(const char* name, uint64_t default_value, uint32_t bits);
int CFG_register_double_val(const char* name, double default_value, uint32_t bits);
int CFG_register_string_val(const char* name, const char* default_value, uint32_t bits);
int CFG_register_ustring_val(const char* name, const char* default_value, uint32_t bits);
int CFG_register_binary_val(const char* name, const void* data, uint32_t size, uint32_t bits);
int CFG_register_if_present(uint8_t type, const char* name);

int CFG_item_config_get(const char* name, uint32_t* bits);
int CFG_item_config_set(const char* name, uint32_t bits);
int CFG_item_config_bits_set(const char* name, uint32_t mask);
int CFG_item_config_bits_clear(const char* name, uint32_t mask);

int CFG_item_exists(const char* name);  // 1 or 0
int CFG_item_copy(const char* destination, const char* source);
int CFG_remove_static_item(const char* name);
int CFG_rename_setting_id(const char* old_name, const char* new_name, const char* new_cmplx_type);

// ---------------------------------------------------------------------------
// Dynamic items: "base:instance"

struct CFG_dyn_value {
    char identifier[CFG_ID_SIZE];  // the instance's full name
    union {
        uint8_t bool_value;
        int32_t sint32_value;
        uint32_t uint32_value;
        float float_value;
        int64_t sint64_value;
        uint64_t uint64_value;
        double double_value;
        char* text;         // owned by the list
        CFG_binary binary;  // owned by the list
    } value;
};

struct CFG_dyn_value_list {
    CFG_dyn_value* elements;
    uint32_t count;
};

constexpr uint32_t CFG_RANGE_ALL = 0xFFFFFFFFu;  // `max` of the range forms: no limit

int CFG_build_dyn_id(const char* base, const char* instance, char* buffer, uint32_t length);
int CFG_build_dyn_id_num(const char* base, uint32_t number, char* buffer, uint32_t length);
int CFG_dyn_id_get_base(const char* identifier, char* buffer, uint32_t length);
int CFG_dyn_id_get_inst(const char* identifier, char* buffer, uint32_t length);
int CFG_dyn_id_get_inst_num(const char* identifier, uint32_t* number);
bool CFG_dyn_id_is_base(const char* identifier);

int CFG_register_dyn_base(const char* base, uint8_t instance_type, const void* ignored,
                          uint32_t instance_bits);
int CFG_register_dyn_base_cmplx(const char* cmplx_type, const char* base, const void* ignored,
                                uint32_t instance_bits);
int CFG_register_dyn_base_if_present(const char* base, uint8_t instance_type);
int CFG_register_dyn_base_cmplx_if_present(const char* cmplx_type, const char* base);

int CFG_add_dyn_bool_item(const char* identifier, uint8_t value);
int CFG_add_dyn_sint32_item(const char* identifier, int32_t value);
int CFG_add_dyn_uint32_item(const char* identifier, uint32_t value);
int CFG_add_dyn_float_item(const char* identifier, float value);
int CFG_add_dyn_sint64_item(const char* identifier, int64_t value);
int CFG_add_dyn_uint64_item(const char* identifier, uint64_t value);
int CFG_add_dyn_double_item(const char* identifier, double value);
int CFG_add_dyn_string_item(const char* identifier, const char* value);
int CFG_add_dyn_ustring_item(const char* identifier, const char* value);
int CFG_add_dyn_binary_item(const char* identifier, const void* data, uint32_t size);

#define CFG_DYN_READERS_(type)                                                               \
    int CFG_##type##_dynamic_value_get_all(const char* base, CFG_dyn_value_list* list);      \
    int CFG_##type##_dynamic_value_get_range(const char* base, uint32_t start, uint32_t max, \
                                             CFG_dyn_value_list* list);                      \
    int CFG_##type##_dynamic_value_get_prefix(const char* base, const char* instance_prefix, \
                                              CFG_dyn_value_list* list);                     \
    void CFG_free_##type##_list(CFG_dyn_value_list* list);
CFG_DYN_READERS_(bool)
CFG_DYN_READERS_(sint32)
CFG_DYN_READERS_(uint32)
CFG_DYN_READERS_(float)
CFG_DYN_READERS_(sint64)
CFG_DYN_READERS_(uint64)
CFG_DYN_READERS_(double)
CFG_DYN_READERS_(string)
CFG_DYN_READERS_(ustring)
CFG_DYN_READERS_(binary)
#undef CFG_DYN_READERS_

int CFG_value_delete(const char* identifier);
int CFG_dynamic_value_delete_all(const char* base);
int CFG_dynamic_value_delete_range(const char* base, uint32_t start, uint32_t max);
int CFG_rename_dyn_inst_id(const char* base, const char* old_instance, const char* new_instance);
int CFG_rename_dyn_base_id(const char* old_base, const char* new_base, const char* new_cmplx_type);

// ---------------------------------------------------------------------------
// Complex values: records of named, typed members

// One member of a complex type as the registering component describes it.
// The name texts are not copied: they must outlive the registration.
struct CFG_cmplx_member_desc {
    const char* name;
    uint8_t type;
};

struct CFG_cmplx_member {
    char name[CFG_ID_SIZE];
    uint8_t present;       // 1 when the slot holds a value
    cfg_item_value value;  // the type is set also when not present
};

struct CFG_cmplx {
    char type_name[CFG_ID_SIZE];
    CFG_cmplx_member* members;
    uint32_t count;
    uint32_t capacity;
};

struct CFG_cmplx_member_id_list {
    char (*names)[CFG_ID_SIZE];
    uint32_t count;
};

struct CFG_cmplx_dyn_value {
    char identifier[CFG_ID_SIZE];
    CFG_cmplx* value;  // owned by the list
};

struct CFG_cmplx_dyn_list {
    CFG_cmplx_dyn_value* elements;
    uint32_t count;
};

int CFG_cmplx_type_register(const char* type_name, uint32_t count,
                            const CFG_cmplx_member_desc* descriptors);
int CFG_cmplx_init(const char* type_name, CFG_cmplx** out);
void CFG_cmplx_free(CFG_cmplx** value);
int CFG_cmplx_copy(CFG_cmplx** out, const CFG_cmplx* value);
int CFG_cmplx_identical(const CFG_cmplx* a, const CFG_cmplx* b);
int CFG_cmplx_list_diff(const CFG_cmplx* a, const CFG_cmplx* b, CFG_cmplx_member_id_list* names);
void CFG_cmplx_free_member_id_list(CFG_cmplx_member_id_list* names);

int CFG_cmplx_get_binary(const CFG_cmplx* value, const char* name, CFG_binary* out);
int CFG_cmplx_get_bool(const CFG_cmplx* value, const char* name, uint8_t* out);
int CFG_cmplx_get_float(const CFG_cmplx* value, const char* name, float* out);
int CFG_cmplx_get_sint32(const CFG_cmplx* value, const char* name, int32_t* out);
int CFG_cmplx_get_sint64(const CFG_cmplx* value, const char* name, int64_t* out);
int CFG_cmplx_get_string(const CFG_cmplx* value, const char* name, char** out);
int CFG_cmplx_get_double(const CFG_cmplx* value, const char* name, double* out);
int CFG_cmplx_get_uint32(const CFG_cmplx* value, const char* name, uint32_t* out);
int CFG_cmplx_get_uint64(const CFG_cmplx* value, const char* name, uint64_t* out);
int CFG_cmplx_get_item_id_list(const CFG_cmplx* value, const char* name, CFG_item_id_list** out);
int CFG_cmplx_get_ustring(const CFG_cmplx* value, const char* name, char** out);

int CFG_cmplx_set_binary(CFG_cmplx* value, const char* name, const void* data, uint32_t size);
int CFG_cmplx_set_bool(CFG_cmplx* value, const char* name, uint8_t member);
int CFG_cmplx_set_float(CFG_cmplx* value, const char* name, float member);
int CFG_cmplx_set_sint32(CFG_cmplx* value, const char* name, int32_t member);
int CFG_cmplx_set_sint64(CFG_cmplx* value, const char* name, int64_t member);
int CFG_cmplx_set_string(CFG_cmplx* value, const char* name, const char* member);
int CFG_cmplx_set_double(CFG_cmplx* value, const char* name, double member);
int CFG_cmplx_set_uint32(CFG_cmplx* value, const char* name, uint32_t member);
int CFG_cmplx_set_uint64(CFG_cmplx* value, const char* name, uint64_t member);
int CFG_cmplx_set_item_id_list(CFG_cmplx* value, const char* name, const CFG_item_id_list* member);
int CFG_cmplx_set_ustring(CFG_cmplx* value, const char* name, const char* member);

int CFG_register_cmplx_val(const char* type_name, const char* name, const CFG_cmplx* value,
                           uint32_t bits);
int CFG_cmplx_value_get(const char* type_name, const char* name, CFG_cmplx** out);
int CFG_cmplx_value_set(const char* name, const CFG_cmplx* value);
int CFG_add_dyn_cmplx_item(const char* type_name, const char* identifier, const CFG_cmplx* value);
int CFG_cmplx_dynamic_item_get_all(const char* type_name, const char* base,
                                   CFG_cmplx_dyn_list* list);
int CFG_cmplx_dynamic_item_get_range(const char* type_name, const char* base, uint32_t start,
                                     uint32_t max, CFG_cmplx_dyn_list* list);
int CFG_cmplx_dynamic_value_get_prefix(const char* type_name, const char* base,
                                       const char* instance_prefix, CFG_cmplx_dyn_list* list);
void CFG_free_cmplx_list(CFG_cmplx_dyn_list* list);

// ---------------------------------------------------------------------------
// Listeners on registered items. A listener is called with a
// cfg_setting_event and its context: synchronous listeners in the
// configuration interface task with the database lock held, asynchronous
// ones on the work queue they registered with. Listeners on a dynamic base
// also hear of its instances.

constexpr uint32_t CFG_EVENT_ADDED = 0;
constexpr uint32_t CFG_EVENT_DELETED = 1;
constexpr uint32_t CFG_EVENT_CHANGED = 2;
constexpr uint32_t CFG_EVENT_VERSION = 3;
constexpr uint32_t CFG_EVENT_BITS = 4;

// The 72-byte message of the interface queue and what listeners receive.
struct cfg_setting_event {
    uint32_t kind;  // CFG_EVENT_*; listeners only see added, deleted and changed
    char name[CFG_ID_SIZE];
};

struct TSK_workq_type_struct;
using CFG_listener_fn = void (*)(void* event, void* context);

// 1 when done; 0 when the item is absent or not registered or the listener
// list refused (a synchronous listener already present answers 0, an
// asynchronous one 1; removing one that is not present answers 0).
int CFG_register_listener(const char* name, CFG_listener_fn function, void* context);
int CFG_unregister_listener(const char* name, CFG_listener_fn function, void* context);
int CFG_register_listener_async(const char* name, TSK_workq_type_struct* work_queue,
                                CFG_listener_fn function, void* context);
int CFG_unregister_listener_async(const char* name, TSK_workq_type_struct* work_queue,
                                  CFG_listener_fn function, void* context);
