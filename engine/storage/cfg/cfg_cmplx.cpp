/*
 * Keeps a process-wide list of complex types and builds, edits, compares and copies values made of
 * named, typed slots. A type is registered first; CFG_cmplx_init then looks it up and gives a new
 * value one empty slot for each listed member. Setters and getters find a slot by name and type
 * and do not create one, and getters hand out copies. The registry lock covers only the type list,
 * so a value shared between tasks needs protection from its users.
 */
#include "engine/storage/cfg/cfg_cmplx.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/os/tsk.h"
#include "engine/platform/utl/utl_links.h"
#include "engine/storage/cfg/cfg_item_value.h"

// One registered complex type, a link of the registry.
struct CFG_cmplx_type {
    char name[CFG_ID_SIZE];
    // May be 0, in which case the member array stays null.
    uint32_t count;
    CFG_cmplx_member_desc* members;  // copy of the array; the name texts are the registrant's
};

namespace {

// The registry list's release callback. It frees the descriptor array alone, and that array may be
// null for a type without members.
void release_type(void* data) { std::free(static_cast<CFG_cmplx_type*>(data)->members); }

// Guards the registry list. Usable from static initialisation on.
TSK_smphr_type registry_lock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP,
                                "&cmplx_type_list_smphr",
                                1,
                                TSK_SMPHR_SIGNATURE,
                                nullptr,
                                0};
// Starts empty with its release callback already in place, so types can be registered before
// cfg_cmplx_type_pwrp has run.
UTL_links_list_type registry = {0, nullptr, nullptr, release_type};

// The length scan stops after 65 bytes, so an overlong text is not read to its end: a 64-byte name
// gives 64 and passes, while one of 65 or 200 bytes gives 65 and is refused.
bool id_valid(const char* name) {
    return name != nullptr && name[0] != '\0' && strnlen(name, CFG_ID_SIZE) <= CFG_ID_MAX;
}

// The caller holds the registry lock.
const CFG_cmplx_type* find_type(const char* name) {
    UTL_links_link_type* link = nullptr;
    // The walk begins with a null link, and each call replaces it with the next one. It ends on an
    // answer other than 1 or on a null link.
    while (UTL_links_get_next_link(&registry, link, &link) == 1 && link != nullptr) {
        void* data = nullptr;
        UTL_links_get_link_data(link, &data);
        const CFG_cmplx_type* type = static_cast<const CFG_cmplx_type*>(data);
        if (std::strncmp(type->name, name, CFG_ID_SIZE) == 0) {
            // Points into the registry, so the caller must finish with it before releasing the
            // lock.
            return type;
        }
    }
    return nullptr;
}

// Empties a slot but keeps its type, which find_member checks on empty slots too. Nothing is freed
// here: an owned payload must have been released beforehand, or its pointer is lost.
void clear_slot_value(CFG_cmplx_member* slot, uint8_t type) {
    slot->present = 0;
    slot->value.type = type;
    slot->value.payload.uint64_value = 0;
    slot->value.size = 0;
}

// Adds a slot, empty or holding a copy of `content`.
int add_slot(CFG_cmplx* value, const char* name, uint8_t type, const cfg_item_value* content) {
    // Content of another type than the declared one is refused, so a slot's type and its stored
    // value cannot disagree.
    if (!id_valid(name) || (content != nullptr && content->type != type)) {
        return CFG_FAILURE;
    }
    for (uint32_t i = 0; i < value->count; ++i) {
        if (std::strncmp(value->members[i].name, name, CFG_ID_SIZE) == 0) {
            // Names stay unique within a value: a repeat answers CFG_MEMBER for the same type and
            // CFG_TYPE_MISMATCH for another. CFG_cmplx_init therefore fails for a type that lists
            // one name twice.
            return value->members[i].value.type == type ? CFG_MEMBER : CFG_TYPE_MISMATCH;
        }
    }
    if (value->count == value->capacity) {
        // The array may move, so slot pointers obtained earlier are invalid after an add. The
        // result goes to a separate variable because a failed realloc leaves the old block in use,
        // still owned by the value.
        void* grown =
            std::realloc(value->members, sizeof(CFG_cmplx_member) * (value->capacity + size_t{1}));
        if (grown == nullptr) {
            return CFG_FAILURE;
        }
        value->members = static_cast<CFG_cmplx_member*>(grown);
        value->capacity += 1;
    }
    CFG_cmplx_member* slot = &value->members[value->count];
    // Grown memory has undefined contents. Clearing it also terminates the name, as at most 64 of
    // its 65 bytes are copied in.
    std::memset(slot, 0, sizeof(*slot));
    std::memcpy(slot->name, name, strnlen(name, CFG_ID_MAX));
    clear_slot_value(slot, type);
    if (content != nullptr) {
        const int copied = cfg_item_value_copy(&slot->value, content);
        if (copied != CFG_OK) {
            // The count has not been raised yet, so the failed slot stays outside the value. The
            // added capacity remains and serves the next add.
            clear_slot_value(slot, type);
            return copied;
        }
        slot->present = 1;
    }
    value->count += 1;
    return CFG_OK;
}

// 1 when absent, 4 for another type, else 0 and the slot.
int find_member(const CFG_cmplx* value, const char* name, uint8_t type, CFG_cmplx_member** out) {
    if (value == nullptr || value->members == nullptr || value->count == 0 || name == nullptr) {
        return CFG_NOT_FOUND;
    }
    for (uint32_t i = 0; i < value->count; ++i) {
        CFG_cmplx_member* slot = &value->members[i];
        if (std::strncmp(slot->name, name, CFG_ID_SIZE) == 0) {
            // The search ends at the first slot of that name, which is enough because add_slot
            // keeps names unique.
            if (slot->value.type != type) {
                return CFG_TYPE_MISMATCH;
            }
            *out = slot;
            return CFG_OK;
        }
    }
    return CFG_NOT_FOUND;
}

// A present member's value, copied out (deep for payloads).
int get_member(const CFG_cmplx* value, const char* name, uint8_t type, cfg_item_value* out) {
    CFG_cmplx_member* slot = nullptr;
    const int found = find_member(value, name, type, &slot);
    if (found != CFG_OK) {
        return found;
    }
    // Tells a member that exists without a value (CFG_MEMBER) from a name the value does not have
    // (CFG_NOT_FOUND).
    if (slot->present == 0) {
        return CFG_MEMBER;
    }
    return cfg_item_value_copy(out, &slot->value);
}

// Replaces the slot's value by plain assignment. That leaks nothing because find_member has
// matched the member's own scalar type, so the old value holds no heap payload. Heap-backed types
// must go through set_payload or CFG_cmplx_set_item_id_list.
int set_scalar(CFG_cmplx* value, const char* name, const cfg_item_value& member) {
    CFG_cmplx_member* slot = nullptr;
    const int found = find_member(value, name, member.type, &slot);
    if (found != CFG_OK) {
        return found;
    }
    slot->value = member;
    slot->present = 1;
    return CFG_OK;
}

// Binary and text members: the old value goes first; a copy that then
// fails leaves the member without a value.
int set_payload(CFG_cmplx* value, const char* name, const cfg_item_value& member) {
    CFG_cmplx_member* slot = nullptr;
    const int found = find_member(value, name, member.type, &slot);
    if (found != CFG_OK) {
        return found;
    }
    // The source must not be the payload held by this very slot, since it is freed before the copy
    // reads it.
    cfg_item_value_free(&slot->value);
    // Drops the freed pointer before anything can fail, so a later CFG_cmplx_free does not release
    // it again.
    clear_slot_value(slot, member.type);
    const int copied = cfg_item_value_copy(&slot->value, &member);
    if (copied != CFG_OK) {
        clear_slot_value(slot, member.type);
        return copied;
    }
    slot->present = 1;
    return CFG_OK;
}

// Starts a typed value with size 0. The text and binary setters use it too, placing the caller's
// pointer in the payload just for the length of the copy.
cfg_item_value scalar(uint8_t type) {
    cfg_item_value value{};
    value.type = type;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Registry

void cfg_cmplx_type_pwrp() {
    // Drops the types registered so far and starts again with an empty list. As the lock itself is
    // rebuilt below, this has to run while no other task uses the registry.
    UTL_links_free_list(&registry);
    UTL_links_init_list(&registry, release_type);
    // The signature tells whether the lock is live; only then is it destroyed before being set up
    // afresh.
    if (registry_lock.signature == TSK_SMPHR_SIGNATURE) {
        TSK_dstry_smphr(&registry_lock);
    }
    TSK_init_smphr(&registry_lock);
    // Set again here because TSK_init_smphr is given the lock but no name.
    registry_lock.name = "&cmplx_type_list_smphr";
}

int CFG_cmplx_type_register(const char* type_name, uint32_t count,
                            const CFG_cmplx_member_desc* descriptors) {
    // A type without members is allowed: with count 0 the descriptors may be null.
    if (!id_valid(type_name) || (count > 0 && descriptors == nullptr)) {
        return CFG_INVALID;
    }
    // The names are checked before the lock is taken and memory is allocated, so a refused
    // registration has nothing to undo.
    for (uint32_t i = 0; i < count; ++i) {
        if (!id_valid(descriptors[i].name)) {
            return CFG_INVALID;
        }
    }
    CFG_cmplx_type entry{};
    std::memcpy(entry.name, type_name, strnlen(type_name, CFG_ID_MAX));
    entry.count = count;
    int result = CFG_OK;
    TSK_reserve_smphr(&registry_lock);
    // The first registration stands, and a repeat answers CFG_CMPLX_MISMATCH even when its members
    // are the same. Search and push share one hold of the lock, so two tasks cannot both add the
    // name.
    if (find_type(type_name) != nullptr) {
        result = CFG_CMPLX_MISMATCH;
    } else {
        if (count > 0) {
            entry.members = static_cast<CFG_cmplx_member_desc*>(
                std::malloc(sizeof(CFG_cmplx_member_desc) * count));
            if (entry.members == nullptr) {
                result = CFG_FAILURE;
            } else {
                std::memcpy(entry.members, descriptors, sizeof(CFG_cmplx_member_desc) * count);
            }
        }
        if (result == CFG_OK &&
            UTL_links_push(&registry, UTL_LINKS_AT_TAIL, sizeof(entry), &entry) != 1) {
            // The list did not accept the entry, so its array is still ours to free. After a
            // successful push it belongs to the list and goes through release_type.
            std::free(entry.members);
            result = CFG_FAILURE;
        }
    }
    TSK_release_smphr(&registry_lock);
    return result;
}

// ---------------------------------------------------------------------------
// Values

int cfg_cmplx_init_empty(CFG_cmplx** out, const char* type_name) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    if (!id_valid(type_name)) {
        return CFG_FAILURE;
    }
    // The zeroed record starts with no slots and a terminated type name, as at most 64 bytes are
    // written into its 65.
    CFG_cmplx* value = static_cast<CFG_cmplx*>(std::calloc(1, sizeof(CFG_cmplx)));
    if (value == nullptr) {
        return CFG_FAILURE;
    }
    // A new value has room for one member; each further one grows it by one.
    value->members = static_cast<CFG_cmplx_member*>(std::calloc(1, sizeof(CFG_cmplx_member)));
    if (value->members == nullptr) {
        std::free(value);
        return CFG_FAILURE;
    }
    value->capacity = 1;
    std::memcpy(value->type_name, type_name, strnlen(type_name, CFG_ID_MAX));
    *out = value;
    return CFG_OK;
}

// Adds an empty slot without asking the registry, so a value can hold members that its type does
// not list.
int cfg_cmplx_add_member(CFG_cmplx* value, const char* name, uint8_t type) {
    if (value == nullptr) {
        return CFG_INVALID;
    }
    return add_slot(value, name, type, nullptr);
}

int CFG_cmplx_init(const char* type_name, CFG_cmplx** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    // Built in a local and handed over only when complete, so the caller sees either a full value
    // or null.
    CFG_cmplx* value = nullptr;
    int result = cfg_cmplx_init_empty(&value, type_name);
    if (result != CFG_OK) {
        return result;
    }
    TSK_reserve_smphr(&registry_lock);
    const CFG_cmplx_type* type = find_type(type_name);
    if (type == nullptr) {
        result = CFG_CMPLX_MISMATCH;
    }
    // The lock is held through this loop because `type` points into the registry. The first slot
    // that fails ends it, and the partly built value is freed after the lock is released.
    for (uint32_t i = 0; result == CFG_OK && type != nullptr && i < type->count; ++i) {
        result = add_slot(value, type->members[i].name, type->members[i].type, nullptr);
    }
    TSK_release_smphr(&registry_lock);
    if (result != CFG_OK) {
        CFG_cmplx_free(&value);
        return result;
    }
    *out = value;
    return CFG_OK;
}

// Releases the slots' payloads, then the array, then the record. It clears the caller's pointer,
// so a second call through the same pointer does nothing; other pointers to the record are left
// dangling.
void CFG_cmplx_free(CFG_cmplx** value) {
    if (value == nullptr || *value == nullptr) {
        return;
    }
    CFG_cmplx* record = *value;
    for (uint32_t i = 0; i < record->count; ++i) {
        cfg_item_value_free(&record->members[i].value);
    }
    std::free(record->members);
    std::free(record);
    *value = nullptr;
}

int CFG_cmplx_copy(CFG_cmplx** out, const CFG_cmplx* value) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    if (value == nullptr) {
        return CFG_INVALID;
    }
    CFG_cmplx* copy = nullptr;
    // The copy is built from the source's own slots and not from the registry, so it keeps their
    // order and any added members, and works for an unregistered type. The type name must still be
    // valid: an empty one answers CFG_FAILURE.
    int result = cfg_cmplx_init_empty(&copy, value->type_name);
    for (uint32_t i = 0; result == CFG_OK && i < value->count; ++i) {
        const CFG_cmplx_member& slot = value->members[i];
        // An empty slot is passed without content, so it arrives in the copy as an empty slot of
        // the same type.
        result =
            add_slot(copy, slot.name, slot.value.type, slot.present != 0 ? &slot.value : nullptr);
    }
    if (result != CFG_OK) {
        CFG_cmplx_free(&copy);
        return result;
    }
    *out = copy;
    return CFG_OK;
}

namespace {

// Slots compare by position over a's slots; a slot that b lacks differs.
bool slot_differs(const CFG_cmplx* a, const CFG_cmplx* b, uint32_t index) {
    if (index >= b->count) {
        return true;
    }
    const CFG_cmplx_member& x = a->members[index];
    const CFG_cmplx_member& y = b->members[index];
    if (x.present != y.present) {
        return true;
    }
    // Two empty slots count as equal; their stored values are not compared.
    return x.present != 0 && cfg_item_values_identical(&x.value, &y.value) != 1;
}

}  // namespace

int CFG_cmplx_identical(const CFG_cmplx* a, const CFG_cmplx* b) {
    if (a == nullptr || b == nullptr) {
        // Two nulls are identical, while a null and a value are not.
        return a == b ? 1 : 0;
    }
    if (std::strncmp(a->type_name, b->type_name, CFG_ID_SIZE) != 0) {
        return 0;
    }
    for (uint32_t i = 0; i < a->count; ++i) {
        if (slot_differs(a, b, i)) {
            return 0;
        }
    }
    return 1;
}

int CFG_cmplx_list_diff(const CFG_cmplx* a, const CFG_cmplx* b, CFG_cmplx_member_id_list* names) {
    if (names == nullptr) {
        return CFG_INVALID;
    }
    names->names = nullptr;
    names->count = 0;
    if (a == nullptr || b == nullptr ||
        std::strncmp(a->type_name, b->type_name, CFG_ID_SIZE) != 0) {
        return CFG_INVALID;
    }
    if (a->count == 0) {
        return CFG_OK;
    }
    using Name = char[CFG_ID_SIZE];
    // Sized for the worst case in which each slot of `a` differs; the count returned may be
    // smaller.
    Name* found = static_cast<Name*>(std::malloc(sizeof(Name) * a->count));
    if (found == nullptr) {
        return CFG_FAILURE;
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < a->count; ++i) {
        if (slot_differs(a, b, i)) {
            // `count` advances only on a difference, which packs the names together: if the second
            // and third of three slots differ, they land at 0 and 1. The whole 65-byte field is
            // copied, terminator included.
            std::memcpy(found[count++], a->members[i].name, CFG_ID_SIZE);
        }
    }
    // Without differences the answer is CFG_OK with null names and count 0, leaving the caller
    // nothing to free.
    if (count == 0) {
        std::free(found);
        return CFG_OK;
    }
    names->names = found;
    names->count = count;
    return CFG_OK;
}

void CFG_cmplx_free_member_id_list(CFG_cmplx_member_id_list* names) {
    if (names != nullptr) {
        std::free(names->names);
        names->names = nullptr;
        names->count = 0;
    }
}

bool cfg_cmplx_is_type_id(const CFG_cmplx* value, const char* type_name) {
    return value != nullptr && type_name != nullptr &&
           std::strncmp(value->type_name, type_name, CFG_ID_SIZE) == 0;
}

int cfg_cmplx_get_type_id(const CFG_cmplx* value, char* buffer, uint32_t length) {
    // Asks for at least 65 bytes, room for the longest name and its NUL, so the type name is never
    // cut short here.
    if (value == nullptr || buffer == nullptr || length <= CFG_ID_MAX) {
        return CFG_FAILURE;
    }
    cfg_cmplx_member_id_copy(buffer, length, value->type_name);
    return CFG_OK;
}

int cfg_cmplx_set_type_id(CFG_cmplx* value, const char* type_name) {
    if (value == nullptr || type_name == nullptr) {
        return CFG_FAILURE;
    }
    const size_t length = strnlen(type_name, CFG_ID_SIZE);
    // Cleared first so that a shorter name leaves no tail of the old one and the last byte stays
    // NUL.
    std::memset(value->type_name, 0, sizeof(value->type_name));
    std::memcpy(value->type_name, type_name, length < CFG_ID_MAX ? length : CFG_ID_MAX);
    // An overlong name is reported after its first 64 bytes are stored: for 70 bytes the bounded
    // length is 65, so the value carries the cut name and the answer is CFG_FAILURE. An empty name
    // is accepted.
    return length > CFG_ID_MAX ? CFG_FAILURE : CFG_OK;
}

bool cfg_cmplx_type_id_valid(const char* name) { return id_valid(name); }

bool cfg_cmplx_member_id_valid(const char* name) { return id_valid(name); }

int cfg_cmplx_member_count(const CFG_cmplx* value, uint32_t* count) {
    if (value == nullptr || count == nullptr) {
        return CFG_FAILURE;
    }
    *count = value->count;
    return CFG_OK;
}

int cfg_cmplx_member_by_idx(const CFG_cmplx* value, uint32_t index, uint8_t* type, char* name,
                            uint32_t length) {
    if (value == nullptr || index >= value->count) {
        return CFG_FAILURE;
    }
    // Both outputs are optional: a null `type` is skipped here, and cfg_cmplx_member_id_copy
    // ignores a null buffer.
    if (type != nullptr) {
        *type = value->members[index].value.type;
    }
    cfg_cmplx_member_id_copy(name, length, value->members[index].name);
    return CFG_OK;
}

void cfg_cmplx_member_id_copy(char* buffer, uint32_t length, const char* name) {
    if (buffer == nullptr || length == 0) {
        return;
    }
    // Cuts the name to fit and always leaves room for the NUL: length 4 and "abcdef" give "abc".
    // The check for length 0 above keeps the subtraction from wrapping, and a null name yields an
    // empty text.
    const size_t size = name != nullptr ? strnlen(name, length - 1) : 0;
    if (size != 0) {
        std::memcpy(buffer, name, size);
    }
    buffer[size] = '\0';
}

// ---------------------------------------------------------------------------
// Members

int CFG_cmplx_get_binary(const CFG_cmplx* value, const char* name, CFG_binary* out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    out->data = nullptr;
    out->size = 0;
    cfg_item_value member;
    const int result = get_member(value, name, CFG_TYPE_BINARY, &member);
    if (result == CFG_OK) {
        // The buffer is the copy made by get_member, so it passes to the caller, who releases it
        // with CFG_binary_free.
        out->data = member.payload.binary;
        out->size = member.size;
    }
    return result;
}

// Makes one getter and one setter for a scalar type: `word` ends the function names, `code` is the
// type a slot must have, and `field` picks the union member. For bool this gives
// CFG_cmplx_get_bool and CFG_cmplx_set_bool. On failure the getter leaves *out untouched, unlike
// the text, binary and list getters, which clear their output first.
#define CFG_CMPLX_SCALAR_(word, ctype, code, field)                                  \
    int CFG_cmplx_get_##word(const CFG_cmplx* value, const char* name, ctype* out) { \
        if (out == nullptr) {                                                        \
            return CFG_INVALID;                                                      \
        }                                                                            \
        cfg_item_value member;                                                       \
        const int result = get_member(value, name, code, &member);                   \
        if (result == CFG_OK) {                                                      \
            *out = member.payload.field;                                             \
        }                                                                            \
        return result;                                                               \
    }                                                                                \
    int CFG_cmplx_set_##word(CFG_cmplx* value, const char* name, ctype member) {     \
        cfg_item_value typed = scalar(code);                                         \
        typed.payload.field = member;                                                \
        return set_scalar(value, name, typed);                                       \
    }

CFG_CMPLX_SCALAR_(bool, uint8_t, CFG_TYPE_BOOL, bool_value)
CFG_CMPLX_SCALAR_(float, float, CFG_TYPE_FLOAT, float_value)
CFG_CMPLX_SCALAR_(sint32, int32_t, CFG_TYPE_SINT32, sint32_value)
CFG_CMPLX_SCALAR_(sint64, int64_t, CFG_TYPE_SINT64, sint64_value)
CFG_CMPLX_SCALAR_(double, double, CFG_TYPE_DOUBLE, double_value)
CFG_CMPLX_SCALAR_(uint32, uint32_t, CFG_TYPE_UINT32, uint32_value)
CFG_CMPLX_SCALAR_(uint64, uint64_t, CFG_TYPE_UINT64, uint64_value)
#undef CFG_CMPLX_SCALAR_

namespace {

// Shared by both text types, with `type` deciding which slots match. The text handed out is a copy
// that the caller frees, and it is null on failure.
int get_text(const CFG_cmplx* value, const char* name, uint8_t type, char** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    cfg_item_value member;
    const int result = get_member(value, name, type, &member);
    if (result == CFG_OK) {
        *out = member.payload.text;
    }
    return result;
}

int set_text(CFG_cmplx* value, const char* name, uint8_t type, const char* text) {
    // Without a text there is nothing to store: the member keeps its value.
    if (text == nullptr) {
        return CFG_INVALID;
    }
    cfg_item_value typed = scalar(type);
    typed.payload.text = const_cast<char*>(text);  // only read by the copy
    return set_payload(value, name, typed);
}

}  // namespace

int CFG_cmplx_get_string(const CFG_cmplx* value, const char* name, char** out) {
    return get_text(value, name, CFG_TYPE_STRING, out);
}

int CFG_cmplx_get_ustring(const CFG_cmplx* value, const char* name, char** out) {
    return get_text(value, name, CFG_TYPE_USTRING, out);
}

int CFG_cmplx_set_string(CFG_cmplx* value, const char* name, const char* member) {
    return set_text(value, name, CFG_TYPE_STRING, member);
}

int CFG_cmplx_set_ustring(CFG_cmplx* value, const char* name, const char* member) {
    return set_text(value, name, CFG_TYPE_USTRING, member);
}

int CFG_cmplx_set_binary(CFG_cmplx* value, const char* name, const void* data, uint32_t size) {
    // Null data with size 0 is let through as the empty payload.
    if (data == nullptr && size != 0) {
        return CFG_INVALID;
    }
    cfg_item_value typed = scalar(CFG_TYPE_BINARY);
    typed.payload.binary = static_cast<uint8_t*>(const_cast<void*>(data));  // only read by the copy
    typed.size = size;
    return set_payload(value, name, typed);
}

int CFG_cmplx_get_item_id_list(const CFG_cmplx* value, const char* name, CFG_item_id_list** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    cfg_item_value member;
    const int result = get_member(value, name, CFG_TYPE_ID_LIST, &member);
    if (result == CFG_OK) {
        *out = member.payload.id_list;
    }
    return result;
}

int CFG_cmplx_set_item_id_list(CFG_cmplx* value, const char* name, const CFG_item_id_list* member) {
    CFG_cmplx_member* slot = nullptr;
    // Looked up first, so a missing or differently typed member costs no copy.
    const int found = find_member(value, name, CFG_TYPE_ID_LIST, &slot);
    if (found != CFG_OK) {
        return found;
    }
    // The new list is copied first: the old one goes only when that worked.
    CFG_item_id_list* copy = nullptr;
    const int copied = CFG_item_id_list_copy(&copy, member);
    if (copied != CFG_OK) {
        return copied;
    }
    // Because the copy already exists, `member` may even be the list this slot holds now.
    cfg_item_value_free(&slot->value);
    clear_slot_value(slot, CFG_TYPE_ID_LIST);
    // The slot takes over the copy without duplicating it again; CFG_cmplx_free or the next set
    // releases it.
    slot->value.payload.id_list = copy;
    slot->present = 1;
    return CFG_OK;
}
