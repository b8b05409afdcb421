// Static items by type: register, read, write, copy, remove and rename
// registered items by name.

#include "engine/storage/cfg/cfg_items.h"

#include <cstdio>
#include <cstring>

#include "engine/storage/cfg/cfg_database.h"
#include "engine/storage/cfg/cfg_interface.h"
#include "engine/storage/cfg/cfg_item_value.h"

namespace {

// The scan looks at no more than CFG_ID_SIZE bytes, so a huge name is refused as quickly as one
// that is a single byte too long.
bool name_valid(const char* name) {
    return name != nullptr && name[0] != '\0' && strnlen(name, CFG_ID_SIZE) <= CFG_ID_MAX;
}

// Starts from a zeroed record, so what the caller leaves unfilled, such as the size of a text, is
// 0.
cfg_item_value typed(uint8_t type) {
    cfg_item_value value{};
    value.type = type;
    return value;
}

// A copy of the registered item's live value of `type`; a tombstone is
// CFG_NOT_FOUND.
int value_get(const char* name, uint8_t type, cfg_item_value* out) {
    // The lock spans the lookup and the copy, because the handle points at the live item. After
    // CFG_OK the caller owns the copy's payload; after another answer the callers here neither
    // read nor release `out`.
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    const int result = cfg_db_value_get(handle, type, out);
    if (result != CFG_OK) {
        return result;
    }
    // The database can hand out a tombstone as a successful read although another type was asked
    // for, so it is turned into CFG_NOT_FOUND here.
    if (out->type == CFG_TYPE_DELETED) {
        cfg_item_value_free(out);
        return CFG_NOT_FOUND;
    }
    return CFG_OK;
}

// The value is borrowed for the call: callers point it at their own text or bytes and release
// nothing afterwards.
int value_set(const char* name, const cfg_item_value& value) {
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    return cfg_db_value_change(handle, &value, nullptr);
}

// Clears `*out` first, so a failed read leaves null instead of an old pointer. On success the
// payload is not released: the copied text itself passes to the caller, who has to free it.
int text_get(const char* name, uint8_t type, char** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    cfg_item_value value;
    const int result = value_get(name, type, &value);
    if (result == CFG_OK) {
        *out = value.payload.text;
    }
    return result;
}

int text_set(const char* name, uint8_t type, const char* text) {
    if (text == nullptr) {
        return CFG_INVALID;
    }
    cfg_item_value value = typed(type);
    value.payload.text = const_cast<char*>(text);  // only read by the copy
    return value_set(name, value);
}

int text_register(const char* name, uint8_t type, const char* text, uint32_t bits) {
    cfg_item_value value = typed(type);
    value.payload.text = const_cast<char*>(text);  // only read by the copy
    return cfg_register_value(name, &value, bits);
}

// The configuration bits as callers see them: a dynamic base answers its
// instances' bits. The caller holds the lock.
int config_get(cfg_db_hndl handle, uint32_t* bits) {
    if (handle->value.type == CFG_TYPE_DYN_BASE) {
        // The base's own stored bits are no substitute for a missing descriptor, because
        // config_set_dyn_base cuts them to 0x1E.
        if (handle->value.payload.dyn_base == nullptr) {
            return CFG_FAILURE;
        }
        *bits = handle->value.payload.dyn_base->instance_bits;
        return CFG_OK;
    }
    return cfg_db_item_config_get(handle, bits);
}

// A dynamic base keeps bits & 0x1E itself, its descriptor the instance bits,
// and every instance gets them too.
int config_set_dyn_base(cfg_db_hndl handle, uint32_t bits) {
    // With bits 0x23 the base's own item gets 0x23 & 0x1E = 0x02, while the descriptor and the
    // instances below get the full 0x23. A failure ends the sequence, and the steps before it stay
    // in force.
    int result = cfg_db_item_config_set(handle, bits & 0x1Eu);
    if (result != CFG_OK) {
        return result;
    }
    cfg_item_value value;
    // Works on a copy of the descriptor and hands it to cfg_db_value_change, so the new bits take
    // the same way as other value changes.
    result = cfg_db_value_get(handle, CFG_TYPE_DYN_BASE, &value);
    if (result != CFG_OK) {
        return result;
    }
    // A successful read may still be a tombstone, so the type is checked before the descriptor is
    // used.
    if (value.type != CFG_TYPE_DYN_BASE || value.payload.dyn_base == nullptr) {
        cfg_item_value_free(&value);
        return CFG_FAILURE;
    }
    value.payload.dyn_base->instance_bits = bits;
    result = cfg_db_value_change(handle, &value, nullptr);
    cfg_item_value_free(&value);
    if (result != CFG_OK) {
        return result;
    }
    // Room for a name of CFG_ID_MAX bytes, the colon and the terminator. The colon keeps other
    // bases out of the search: "fleet:" finds "fleet:1" but not "fleet2:1".
    char prefix[CFG_ID_SIZE + 1];
    std::snprintf(prefix, sizeof(prefix), "%s:", handle->name);
    cfg_db_hndl_list instances{};
    if (cfg_db_search_prefix(prefix, 0, CFG_RANGE_ALL, &instances) != CFG_OK) {
        return CFG_FAILURE;
    }
    // Stops at the first instance that fails; those before it keep the new bits, and the handle
    // list is released either way.
    for (uint32_t i = 0; i < instances.count && result == CFG_OK; ++i) {
        result = cfg_db_item_config_set(instances.handles[i], bits);
    }
    cfg_db_hndl_list_free(&instances);
    return result;
}

int config_set(const char* name, uint32_t bits) {
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    // The live value's type picks the path, so callers need not know that a name is a dynamic
    // base.
    if (handle->value.type == CFG_TYPE_DYN_BASE) {
        return config_set_dyn_base(handle, bits);
    }
    return cfg_db_item_config_set(handle, bits);
}

}  // namespace

bool cfg_static_id_valid(const char* name) {
    return name_valid(name) && std::strchr(name, ':') == nullptr;
}

int cfg_register_value(const char* name, const cfg_item_value* default_value, uint32_t bits) {
    if (!name_valid(name)) {
        return CFG_INVALID;
    }
    if (default_value == nullptr) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    // Looks in the database itself rather than through cfg_interface_lookup, because an item may
    // be stored without being registered, and it must then be updated instead of added.
    const int found = cfg_db_lookup_hndl(name, &handle);
    if (found == CFG_NOT_FOUND) {
        const int added =
            cfg_db_item_add(name, default_value->type, bits, default_value, nullptr, &handle);
        if (added != CFG_OK) {
            return added;
        }
        // When this fails the item stays unregistered; a later registration
        // of the name registers it.
        return cfg_interface_register(handle);
    }
    if (found != CFG_OK) {
        return found;
    }
    // Only the type and the bits go on, so the default has no effect on an item that exists: a
    // stored 0 stays 0 even if the caller's default is 1.
    return register_item_update(handle, default_value->type, bits);
}

// ---------------------------------------------------------------------------
// Getters, setters and registrations of the scalar types

#define CFG_SCALAR_ITEM_(word, ctype, code, field)                                        \
    int CFG_##word##_value_get(const char* name, ctype* out) {                            \
        if (out == nullptr) {                                                             \
            return CFG_INVALID;                                                           \
        }                                                                                 \
        cfg_item_value value;                                                             \
        const int result = value_get(name, code, &value);                                 \
        if (result == CFG_OK) {                                                           \
            *out = value.payload.field;                                                   \
        }                                                                                 \
        return result;                                                                    \
    }                                                                                     \
    int CFG_##word##_value_set(const char* name, ctype new_value) {                       \
        cfg_item_value value = typed(code);                                               \
        value.payload.field = new_value;                                                  \
        return value_set(name, value);                                                    \
    }                                                                                     \
    int CFG_register_##word##_val(const char* name, ctype default_value, uint32_t bits) { \
        cfg_item_value value = typed(code);                                               \
        value.payload.field = default_value;                                              \
        return cfg_register_value(name, &value, bits);                                    \
    }

// Each use yields a getter, a setter and a registration with the first argument pasted into their
// names, here CFG_bool_value_get, CFG_bool_value_set and CFG_register_bool_val. On failure the
// getters leave `*out` as it was, unlike the text and binary getters, so a caller can preset a
// fallback there. The field has to match the type code, since nothing else ties the two together.
CFG_SCALAR_ITEM_(bool, uint8_t, CFG_TYPE_BOOL, bool_value)
CFG_SCALAR_ITEM_(sint32, int32_t, CFG_TYPE_SINT32, sint32_value)
CFG_SCALAR_ITEM_(uint32, uint32_t, CFG_TYPE_UINT32, uint32_value)
CFG_SCALAR_ITEM_(float, float, CFG_TYPE_FLOAT, float_value)
CFG_SCALAR_ITEM_(sint64, int64_t, CFG_TYPE_SINT64, sint64_value)
CFG_SCALAR_ITEM_(uint64, uint64_t, CFG_TYPE_UINT64, uint64_value)
CFG_SCALAR_ITEM_(double, double, CFG_TYPE_DOUBLE, double_value)
#undef CFG_SCALAR_ITEM_

int CFG_string_value_get(const char* name, char** out) {
    return text_get(name, CFG_TYPE_STRING, out);
}

int CFG_ustring_value_get(const char* name, char** out) {
    return text_get(name, CFG_TYPE_USTRING, out);
}

int CFG_binary_value_get(const char* name, CFG_binary* out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    // Emptied first, so a failure leaves no old pointer behind. On success the copied bytes pass
    // to the caller, who releases them.
    out->data = nullptr;
    out->size = 0;
    cfg_item_value value;
    const int result = value_get(name, CFG_TYPE_BINARY, &value);
    if (result == CFG_OK) {
        out->data = value.payload.binary;
        out->size = value.size;
    }
    return result;
}

int CFG_string_value_set(const char* name, const char* value) {
    return text_set(name, CFG_TYPE_STRING, value);
}

int CFG_ustring_value_set(const char* name, const char* value) {
    return text_set(name, CFG_TYPE_USTRING, value);
}

// Null data is accepted only with size 0: (nullptr, 0) goes on to value_set, (nullptr, 4) answers
// CFG_INVALID.
int CFG_binary_value_set(const char* name, const void* data, uint32_t size) {
    if (data == nullptr && size != 0) {
        return CFG_INVALID;
    }
    cfg_item_value value = typed(CFG_TYPE_BINARY);
    value.payload.binary = static_cast<uint8_t*>(const_cast<void*>(data));  // only read by the copy
    value.size = size;
    return value_set(name, value);
}

int CFG_register_string_val(const char* name, const char* default_value, uint32_t bits) {
    return text_register(name, CFG_TYPE_STRING, default_value, bits);
}

int CFG_register_ustring_val(const char* name, const char* default_value, uint32_t bits) {
    return text_register(name, CFG_TYPE_USTRING, default_value, bits);
}

int CFG_register_binary_val(const char* name, const void* data, uint32_t size, uint32_t bits) {
    cfg_item_value value = typed(CFG_TYPE_BINARY);
    value.payload.binary = static_cast<uint8_t*>(const_cast<void*>(data));  // only read by the copy
    value.size = size;
    return cfg_register_value(name, &value, bits);
}

// Registers an item that the database already holds and adds none, so an absent name stays absent.
int CFG_register_if_present(uint8_t type, const char* name) {
    if (!name_valid(name)) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_db_lookup_hndl(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    const int result = register_item_update(handle, type, CFG_BIT_01);
    if (result != CFG_OK) {
        return result;
    }
    // The registration above is kept for a tombstone too; the answer only says that there is no
    // value to read.
    return handle->value.type == CFG_TYPE_DELETED ? CFG_NOT_FOUND : CFG_OK;
}

// ---------------------------------------------------------------------------
// Configuration bits

int CFG_item_config_get(const char* name, uint32_t* bits) {
    if (bits == nullptr) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    return config_get(handle, bits);
}

int CFG_item_config_set(const char* name, uint32_t bits) { return config_set(name, bits); }

// Reads, merges and writes under one lock, since otherwise another thread's change in between
// would be lost. The inner calls take the lock again, so it has to nest. Bits 0x01 with mask 0x04
// become 0x05. For a dynamic base the instance bits are the starting point, and the result
// replaces the bits of its instances.
int CFG_item_config_bits_set(const char* name, uint32_t mask) {
    CfgDbGuard lock;
    uint32_t bits = 0;
    const int result = CFG_item_config_get(name, &bits);
    if (result != CFG_OK) {
        return result;
    }
    return config_set(name, bits | mask);
}

// Locks like CFG_item_config_bits_set: 0x05 with mask 0x04 becomes 0x01. The write takes place
// even when no bit changes.
int CFG_item_config_bits_clear(const char* name, uint32_t mask) {
    CfgDbGuard lock;
    uint32_t bits = 0;
    const int result = CFG_item_config_get(name, &bits);
    if (result != CFG_OK) {
        return result;
    }
    return config_set(name, bits & ~mask);
}

// ---------------------------------------------------------------------------
// Other operations

int CFG_item_exists(const char* name) {
    CfgDbGuard lock;
    // Each lookup failure counts as absent, so an item that is stored but not registered answers
    // 0.
    return cfg_interface_lookup(name, nullptr) == CFG_OK ? 1 : 0;
}

int CFG_item_copy(const char* destination, const char* source) {
    CfgDbGuard lock;
    cfg_db_hndl to = nullptr;
    cfg_db_hndl from = nullptr;
    // The source comes first, so its error is the one returned when both lookups would fail.
    int result = cfg_interface_lookup(source, &from);
    if (result != CFG_OK) {
        return result;
    }
    result = cfg_interface_lookup(destination, &to);
    if (result != CFG_OK) {
        return result;
    }
    cfg_item_value value;
    // Asks with the source's own type, so the read cannot fail over a type mismatch. Whether that
    // type suits the destination is not checked here but left to cfg_db_value_change.
    result = cfg_db_value_get(from, from->value.type, &value);
    if (result != CFG_OK) {
        return result;
    }
    result = cfg_db_value_change(to, &value, nullptr);
    cfg_item_value_free(&value);
    return result;
}

int CFG_remove_static_item(const char* name) {
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    return cfg_db_item_del(handle);
}

// The codes differ by cause: CFG_FAILURE for a malformed name, CFG_EXISTS for a taken new name,
// CFG_INVALID for an item that is registered.
int CFG_rename_setting_id(const char* old_name, const char* new_name, const char* new_cmplx_type) {
    if (!name_valid(old_name) || !name_valid(new_name)) {
        return CFG_FAILURE;
    }
    CfgDbGuard lock;
    // Tested before the old name, so renaming a stored item to its own name answers CFG_EXISTS.
    int result = cfg_db_lookup_hndl(new_name, nullptr);
    if (result == CFG_OK) {
        return CFG_EXISTS;
    }
    if (result != CFG_NOT_FOUND) {
        return result;
    }
    cfg_db_hndl handle = nullptr;
    result = cfg_db_lookup_hndl(old_name, &handle);
    if (result != CFG_OK) {
        return result;
    }
    // Only items that nobody registered can change their name.
    if (cfg_interface_registered(handle)) {
        return CFG_INVALID;
    }
    return cfg_db_item_rename(handle, new_name, new_cmplx_type);
}
