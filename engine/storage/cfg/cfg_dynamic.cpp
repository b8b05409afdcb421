/*
 * Manages families of items whose names share a base, such as "net" with the instances "net:1" and
 * "net:2". A base is itself an item, whose descriptor holds the type and bits of its instances, so
 * it has to exist before cfg_db_item_add_dyn can add an instance. Reading, deleting and renaming a
 * family build the prefix "net:", search the database with it and work through the handles found.
 * The functions here that use handles hold a CfgDbGuard meanwhile, except cfg_db_item_add_dyn,
 * which relies on its caller's lock.
 */
#include "engine/storage/cfg/cfg_dynamic.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_print.h"
#include "engine/storage/cfg/cfg_interface.h"
#include "engine/storage/cfg/cfg_item_value.h"
#include "engine/storage/cfg/cfg_items.h"

namespace {

// The identifier builders answer CFG_ID_TOO_LONG with an empty buffer when
// the result does not fit.
int finish_build(int written, char* buffer, uint32_t length) {
    // A count equal to length is refused too, because the terminator needs a byte: "net:7" has 5
    // characters and fits from length 6 on. The builders pass -1 for a null buffer, so that case
    // also ends in CFG_ID_TOO_LONG.
    if (written < 0 || static_cast<uint32_t>(written) >= length) {
        if (buffer != nullptr && length != 0) {
            buffer[0] = '\0';
        }
        return CFG_ID_TOO_LONG;
    }
    return CFG_OK;
}

// Adds the base item, then applies the type and bits to the instances that were already stored
// under it. With only_if_present set, a base without stored instances is not created and the
// answer is CFG_NOT_FOUND.
int register_base(const char* base, uint8_t instance_type, const char* cmplx_type, uint32_t bits,
                  bool only_if_present) {
    if (!cfg_dyn_base_id_valid(base) ||
        (instance_type == CFG_TYPE_CMPLX && cmplx_type == nullptr)) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    char prefix[CFG_ID_SIZE];
    // An empty instance gives the prefix with its colon, for example "net:", which matches "net:1"
    // but neither the base "net" nor an item such as "network:1".
    int result = cfg_dyn_family_prefix(base, "", prefix);
    if (result != CFG_OK) {
        return result;
    }
    cfg_db_hndl_list instances{};
    result = cfg_db_search_prefix(prefix, 0, CFG_RANGE_ALL, &instances);
    if (result != CFG_OK) {
        return result;
    }
    if (only_if_present && instances.count == 0) {
        return CFG_NOT_FOUND;
    }
    CFG_dyn_base_desc* descriptor =
        static_cast<CFG_dyn_base_desc*>(std::calloc(1, sizeof(CFG_dyn_base_desc)));
    if (descriptor == nullptr) {
        cfg_db_hndl_list_free(&instances);
        return CFG_NO_MEMORY;
    }
    descriptor->instance_type = instance_type;
    if (instance_type == CFG_TYPE_CMPLX &&
        cmplx_type != nullptr) {  // checked above; restated for the optimiser
        // The copied length leaves out the terminator; the zeroed block from calloc supplies it.
        std::memcpy(descriptor->cmplx_type, cmplx_type, strnlen(cmplx_type, CFG_ID_MAX));
    }
    descriptor->instance_bits = bits;
    cfg_item_value value{};
    value.type = CFG_TYPE_DYN_BASE;
    value.payload.dyn_base = descriptor;
    cfg_db_hndl handle = nullptr;
    // The base item is added with bits 1 to 4 of the request only, while the descriptor holds all
    // of them for the instances: 0x33 & 0x1E gives 0x12 for the base.
    result = cfg_db_item_add(base, CFG_TYPE_DYN_BASE, bits & 0x1Eu, &value, nullptr, &handle);
    std::free(descriptor);
    // A base that was there before is reported as CFG_ALREADY. As this differs from CFG_OK, the
    // registration and the instance updates below are skipped.
    if (result == CFG_EXISTS) {
        result = CFG_ALREADY;
    }
    if (result == CFG_OK) {
        result = cfg_interface_register(handle);
    }
    // The first update that fails ends the loop and becomes the result.
    for (uint32_t i = 0; i < instances.count && result == CFG_OK; ++i) {
        result = register_item_update(instances.handles[i], instance_type, bits);
    }
    cfg_db_hndl_list_free(&instances);
    return result;
}

// Common end of the CFG_add_dyn functions: takes the lock that cfg_db_item_add_dyn expects and
// registers the new item under that same lock, while its handle is still good.
int add_dyn(const char* identifier, const cfg_item_value& value) {
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int result = cfg_db_item_add_dyn(identifier, &value, nullptr, &handle);
    if (result != CFG_OK) {
        return result;
    }
    return cfg_interface_register(handle);
}

cfg_item_value typed(uint8_t type) {
    cfg_item_value value{};
    value.type = type;
    return value;
}

// Moves the payload of a value copy into a list element.
void fill_element(CFG_dyn_value* element, cfg_item_value* value) {
    // The 32-bit numbers share one member and the 64-bit numbers another, so the bits move without
    // conversion: a float of 1.0 arrives as 0x3F800000, not as the integer 1.
    switch (value->type) {
        case CFG_TYPE_BOOL:
            element->value.bool_value = value->payload.bool_value;
            break;
        case CFG_TYPE_SINT32:
        case CFG_TYPE_UINT32:
        case CFG_TYPE_FLOAT:
            element->value.uint32_value = value->payload.uint32_value;
            break;
        case CFG_TYPE_SINT64:
        case CFG_TYPE_UINT64:
        case CFG_TYPE_DOUBLE:
            element->value.uint64_value = value->payload.uint64_value;
            break;
        case CFG_TYPE_STRING:
        case CFG_TYPE_USTRING:
            // Only the pointer moves. From here on the element owns the text and free_elements
            // releases it, so the value copy must not be freed as well.
            element->value.text = value->payload.text;
            break;
        case CFG_TYPE_BINARY:
            element->value.binary.data = value->payload.binary;
            element->value.binary.size = value->size;
            break;
        // Other types leave the element as read_family's calloc zeroed it.
        default:
            break;
    }
}

// The type must be the one the list was read with, as it alone decides whether the elements own
// heap memory: a string type given for a list of numbers would pass those numbers to free.
// Clearing the list at the end lets a repeated call find nothing to release.
void free_elements(CFG_dyn_value_list* list, uint8_t type) {
    if (list == nullptr) {
        return;
    }
    for (uint32_t i = 0; list->elements != nullptr && i < list->count; ++i) {
        CFG_dyn_value& element = list->elements[i];
        if (type == CFG_TYPE_STRING || type == CFG_TYPE_USTRING) {
            std::free(element.value.text);
        } else if (type == CFG_TYPE_BINARY) {
            std::free(element.value.binary.data);
        }
    }
    std::free(list->elements);
    list->elements = nullptr;
    list->count = 0;
}

// Collects copies of the family's values of one type. start and max go to the search, before the
// type filter, so a range that finds 10 records with 3 tombstones among them yields at most 7
// elements. A search that succeeds without a match gives CFG_OK and an empty list.
int read_family(const char* base, const char* instance_prefix, uint32_t start, uint32_t max,
                uint8_t type, CFG_dyn_value_list* list) {
    if (list == nullptr) {
        return CFG_INVALID;
    }
    list->elements = nullptr;
    list->count = 0;
    CfgDbGuard lock;
    char prefix[CFG_ID_SIZE];
    int result = cfg_dyn_family_prefix(base, instance_prefix, prefix);
    if (result != CFG_OK) {
        return result;
    }
    cfg_db_hndl_list handles{};
    result = cfg_db_search_prefix(prefix, start, max, &handles);
    if (result != CFG_OK || handles.count == 0) {
        return result;
    }
    // Filled aside and handed over only at the end, so the caller's list stays empty when
    // something fails halfway.
    CFG_dyn_value_list filled{};
    filled.elements =
        static_cast<CFG_dyn_value*>(std::calloc(handles.count, sizeof(CFG_dyn_value)));
    if (filled.elements == nullptr) {
        cfg_db_hndl_list_free(&handles);
        return CFG_FAILURE;
    }
    for (uint32_t i = 0; i < handles.count && result == CFG_OK; ++i) {
        const cfg_db_hndl handle = handles.handles[i];
        if (handle->value.type == CFG_TYPE_DELETED || handle->value.type != type) {
            continue;  // tombstones and instances of another type
        }
        cfg_item_value value;
        if (cfg_db_value_get(handle, type, &value) != CFG_OK) {
            result = CFG_FAILURE;
            break;
        }
        // The next free element is filled.count, not i, so skipped handles leave no gaps; the
        // array was sized for the case that none is skipped.
        CFG_dyn_value& element = filled.elements[filled.count];
        std::memcpy(element.identifier, handle->name, CFG_ID_SIZE);
        fill_element(&element, &value);
        // Counted before the registration is tried, so that free_elements below also releases this
        // payload if the registration fails.
        filled.count += 1;
        // Reading an instance registers it as well. CFG_rename_dyn_base_id asks
        // cfg_interface_registered about each instance and refuses the registered ones.
        if (cfg_interface_register(handle) != CFG_OK) {
            result = CFG_FAILURE;
        }
    }
    cfg_db_hndl_list_free(&handles);
    // If every handle was skipped, result is still CFG_OK: the unused array is freed and the
    // caller gets an empty list.
    if (result != CFG_OK || filled.count == 0) {
        free_elements(&filled, type);
        return result;
    }
    *list = filled;
    return CFG_OK;
}

}  // namespace

bool cfg_dyn_base_id_valid(const char* name) { return cfg_static_id_valid(name); }

// The prefix is an identifier with a possibly incomplete instance: base "net" with instance_prefix
// "1" gives "net:1", which matches "net:1" and "net:10" alike. The prefix buffer must have room
// for CFG_ID_SIZE bytes.
int cfg_dyn_family_prefix(const char* base, const char* instance_prefix, char* prefix) {
    if (base == nullptr || prefix == nullptr) {
        return CFG_INVALID;
    }
    return CFG_build_dyn_id(base, instance_prefix != nullptr ? instance_prefix : "", prefix,
                            CFG_ID_SIZE);
}

// ---------------------------------------------------------------------------
// Identifiers

int CFG_build_dyn_id(const char* base, const char* instance, char* buffer, uint32_t length) {
    // Missing arguments empty the buffer too, so a caller that goes on regardless does not read
    // its former contents.
    if (base == nullptr || instance == nullptr) {
        if (buffer != nullptr && length != 0) {
            buffer[0] = '\0';
        }
        return CFG_INVALID;
    }
    const int written =
        buffer != nullptr ? UNI_snprintf_utf8(buffer, length, "%s%s%s", base, ":", instance) : -1;
    return finish_build(written, buffer, length);
}

int CFG_build_dyn_id_num(const char* base, uint32_t number, char* buffer, uint32_t length) {
    if (base == nullptr) {
        if (buffer != nullptr && length != 0) {
            buffer[0] = '\0';
        }
        return CFG_INVALID;
    }
    // Printed in decimal without padding, so 7 gives "net:7". CFG_dyn_id_get_inst_num reads such
    // numbers back up to INT32_MAX.
    const int written = buffer != nullptr ? UNI_snprintf_utf8(buffer, length, "%s%s%u", base, ":",
                                                              static_cast<unsigned>(number))
                                          : -1;
    return finish_build(written, buffer, length);
}

// The first colon ends the base: "a:b:c" has the base "a" and, by the same rule in
// CFG_dyn_id_get_inst, the instance "b:c".
int CFG_dyn_id_get_base(const char* identifier, char* buffer, uint32_t length) {
    const char* colon = identifier != nullptr ? std::strchr(identifier, ':') : nullptr;
    // A null buffer turns the call into a test for a colon, whatever length says.
    if (buffer == nullptr) {
        return colon != nullptr ? CFG_OK : CFG_INVALID;
    }
    if (length == 0) {
        return CFG_INVALID;
    }
    buffer[0] = '\0';
    if (colon == nullptr) {
        return CFG_INVALID;
    }
    const size_t size = static_cast<size_t>(colon - identifier);
    // The base of "net:7" has 3 characters and needs a length of at least 4. A short buffer is
    // answered with CFG_INVALID here, not with the builders' CFG_ID_TOO_LONG.
    if (size + 1 > length) {
        return CFG_INVALID;
    }
    std::memcpy(buffer, identifier, size);
    buffer[size] = '\0';
    return CFG_OK;
}

int CFG_dyn_id_get_inst(const char* identifier, char* buffer, uint32_t length) {
    // There is no test-only mode here: unlike in CFG_dyn_id_get_base, a null buffer is an error.
    if (buffer == nullptr || length == 0) {
        return CFG_INVALID;
    }
    buffer[0] = '\0';
    const char* colon = identifier != nullptr ? std::strchr(identifier, ':') : nullptr;
    if (colon == nullptr) {
        return CFG_INVALID;
    }
    return CFG_setting_id_copy(buffer, length, colon + 1);
}

int CFG_dyn_id_get_inst_num(const char* identifier, uint32_t* number) {
    const char* colon = identifier != nullptr ? std::strchr(identifier, ':') : nullptr;
    if (colon == nullptr || number == nullptr) {
        return CFG_INVALID;
    }
    const char* instance = colon + 1;
    if (strnlen(instance, CFG_ID_SIZE) > CFG_ID_MAX) {
        return CFG_INVALID;
    }
    char* end = nullptr;
    // strtoll does not clear errno on success, so an ERANGE left by an earlier call would be taken
    // for an overflow of this one.
    errno = 0;
    const long long parsed = std::strtoll(instance, &end, 10);
    // Turns down an empty instance ("net:") and trailing characters ("net:7x"). "net:-1" passes
    // this test and gets CFG_FAILURE from the range check instead.
    if (end == instance || *end != '\0') {
        return CFG_INVALID;
    }
    // Taken as a signed 32-bit number: below zero (or beyond it) is refused.
    if (errno == ERANGE || parsed < 0 || parsed > INT32_MAX) {
        return CFG_FAILURE;
    }
    *number = static_cast<uint32_t>(parsed);
    return CFG_OK;
}

bool CFG_dyn_id_is_base(const char* identifier) {
    return identifier != nullptr && std::strchr(identifier, ':') == nullptr;
}

// ---------------------------------------------------------------------------
// Bases and instances

int CFG_register_dyn_base(const char* base, uint8_t instance_type, const void* /*ignored*/,
                          uint32_t instance_bits) {
    // Complex instances need their type name: CFG_register_dyn_base_cmplx.
    return register_base(base, instance_type, nullptr, instance_bits, false);
}

// Takes the type name first and the base second. Both are plain strings, so swapped arguments
// still compile.
int CFG_register_dyn_base_cmplx(const char* cmplx_type, const char* base, const void* /*ignored*/,
                                uint32_t instance_bits) {
    return register_base(base, CFG_TYPE_CMPLX, cmplx_type, instance_bits, false);
}

// Has no type name to pass on, so CFG_TYPE_CMPLX is answered with CFG_INVALID; the variant below
// serves complex instances.
int CFG_register_dyn_base_if_present(const char* base, uint8_t instance_type) {
    return register_base(base, instance_type, nullptr, CFG_BIT_01, true);
}

int CFG_register_dyn_base_cmplx_if_present(const char* cmplx_type, const char* base) {
    return register_base(base, CFG_TYPE_CMPLX, cmplx_type, CFG_BIT_01, true);
}

// Adds an instance after checking it against the descriptor of its base. The caller must hold the
// database lock, as add_dyn does. If the base cannot be found, the code of the lookup is returned
// unchanged.
int cfg_db_item_add_dyn(const char* identifier, const cfg_item_value* value, const uint64_t* stamp,
                        cfg_db_hndl* out) {
    if (identifier == nullptr || value == nullptr) {
        return CFG_INVALID;
    }
    const char* colon = std::strchr(identifier, ':');
    if (colon == nullptr) {
        return CFG_INVALID;
    }
    const size_t base_length = static_cast<size_t>(colon - identifier);
    // ":1" has an empty base, and a base longer than CFG_ID_MAX would not fit into base_name with
    // its terminator.
    if (base_length == 0 || base_length > CFG_ID_MAX) {
        return CFG_FAILURE;
    }
    char base_name[CFG_ID_SIZE];
    std::memcpy(base_name, identifier, base_length);
    base_name[base_length] = '\0';
    cfg_db_hndl base = nullptr;
    const int found = cfg_db_lookup_hndl(base_name, &base);
    if (found != CFG_OK) {
        return found;
    }
    if (!cfg_db_record_valid(base)) {
        return CFG_FAILURE;
    }
    // A base that became a tombstone has no descriptor: no instances.
    if (base->value.type != CFG_TYPE_DYN_BASE || base->value.payload.dyn_base == nullptr) {
        return CFG_TYPE_MISMATCH;
    }
    const CFG_dyn_base_desc* descriptor = base->value.payload.dyn_base;
    // A value of type CFG_TYPE_DELETED passes under a base of any instance type, so a tombstone
    // can be stored in every family.
    if (value->type != descriptor->instance_type && value->type != CFG_TYPE_DELETED) {
        return CFG_TYPE_MISMATCH;
    }
    // Complex values must also carry the type name held by the base. The null test comes first
    // because the name is read through that pointer.
    if (value->type == CFG_TYPE_CMPLX &&
        (value->payload.cmplx == nullptr ||
         std::strncmp(value->payload.cmplx->type_name, descriptor->cmplx_type, CFG_ID_SIZE) != 0)) {
        return CFG_CMPLX_MISMATCH;
    }
    // The bits come from the descriptor, so an instance added here cannot bring its own.
    return cfg_db_item_add(identifier, value->type, descriptor->instance_bits, value, stamp, out);
}

// Each use makes one CFG_add_dyn function. The field must be the payload member that belongs to
// the type code, as the compiler does not check that the two agree.
#define CFG_ADD_DYN_SCALAR_(word, ctype, code, field)                    \
    int CFG_add_dyn_##word##_item(const char* identifier, ctype value) { \
        cfg_item_value item = typed(code);                               \
        item.payload.field = value;                                      \
        return add_dyn(identifier, item);                                \
    }

CFG_ADD_DYN_SCALAR_(bool, uint8_t, CFG_TYPE_BOOL, bool_value)
CFG_ADD_DYN_SCALAR_(sint32, int32_t, CFG_TYPE_SINT32, sint32_value)
CFG_ADD_DYN_SCALAR_(uint32, uint32_t, CFG_TYPE_UINT32, uint32_value)
CFG_ADD_DYN_SCALAR_(float, float, CFG_TYPE_FLOAT, float_value)
CFG_ADD_DYN_SCALAR_(sint64, int64_t, CFG_TYPE_SINT64, sint64_value)
CFG_ADD_DYN_SCALAR_(uint64, uint64_t, CFG_TYPE_UINT64, uint64_value)
CFG_ADD_DYN_SCALAR_(double, double, CFG_TYPE_DOUBLE, double_value)
#undef CFG_ADD_DYN_SCALAR_

int CFG_add_dyn_string_item(const char* identifier, const char* value) {
    cfg_item_value item = typed(CFG_TYPE_STRING);
    item.payload.text = const_cast<char*>(value);  // only read by the copy
    // A null string is refused before the lock is taken or the base looked up.
    return value != nullptr ? add_dyn(identifier, item) : CFG_INVALID;
}

int CFG_add_dyn_ustring_item(const char* identifier, const char* value) {
    cfg_item_value item = typed(CFG_TYPE_USTRING);
    item.payload.text = const_cast<char*>(value);  // only read by the copy
    return value != nullptr ? add_dyn(identifier, item) : CFG_INVALID;
}

int CFG_add_dyn_binary_item(const char* identifier, const void* data, uint32_t size) {
    // Null data is accepted together with size 0, which stands for an empty binary value.
    if (data == nullptr && size != 0) {
        return CFG_INVALID;
    }
    cfg_item_value item = typed(CFG_TYPE_BINARY);
    item.payload.binary = static_cast<uint8_t*>(const_cast<void*>(data));  // only read by the copy
    item.size = size;
    return add_dyn(identifier, item);
}

// ---------------------------------------------------------------------------
// Reading families

#define CFG_DYN_READERS_(word, code)                                                         \
    int CFG_##word##_dynamic_value_get_all(const char* base, CFG_dyn_value_list* list) {     \
        return read_family(base, "", 0, CFG_RANGE_ALL, code, list);                          \
    }                                                                                        \
    int CFG_##word##_dynamic_value_get_range(const char* base, uint32_t start, uint32_t max, \
                                             CFG_dyn_value_list* list) {                     \
        return read_family(base, "", start, max, code, list);                                \
    }                                                                                        \
    int CFG_##word##_dynamic_value_get_prefix(const char* base, const char* instance_prefix, \
                                              CFG_dyn_value_list* list) {                    \
        return read_family(base, instance_prefix, 0, CFG_RANGE_ALL, code, list);             \
    }                                                                                        \
    void CFG_free_##word##_list(CFG_dyn_value_list* list) { free_elements(list, code); }

// Each use makes three readers and their free function. A list has to go to the free function of
// the same word, because free_elements learns the type only from there.
CFG_DYN_READERS_(bool, CFG_TYPE_BOOL)
CFG_DYN_READERS_(sint32, CFG_TYPE_SINT32)
CFG_DYN_READERS_(uint32, CFG_TYPE_UINT32)
CFG_DYN_READERS_(float, CFG_TYPE_FLOAT)
CFG_DYN_READERS_(sint64, CFG_TYPE_SINT64)
CFG_DYN_READERS_(uint64, CFG_TYPE_UINT64)
CFG_DYN_READERS_(double, CFG_TYPE_DOUBLE)
CFG_DYN_READERS_(string, CFG_TYPE_STRING)
CFG_DYN_READERS_(ustring, CFG_TYPE_USTRING)
CFG_DYN_READERS_(binary, CFG_TYPE_BINARY)
#undef CFG_DYN_READERS_

// ---------------------------------------------------------------------------
// Deleting and renaming

int CFG_value_delete(const char* identifier) {
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(identifier, &handle);
    if (found != CFG_OK) {
        return found;
    }
    // Checked after the lookup: an unknown name gets the code of the lookup, and only an existing
    // item without a colon, which is no instance, gets CFG_INVALID.
    if (std::strchr(identifier, ':') == nullptr) {
        return CFG_INVALID;
    }
    return cfg_db_item_del(handle);
}

// Deletes instances only; the base does not match the prefix with its colon and stays. The handles
// collected up front remain usable throughout the loop, because a deleted record is removed only
// when its events are delivered on unlocking.
int CFG_dynamic_value_delete_range(const char* base, uint32_t start, uint32_t max) {
    CfgDbGuard lock;
    char prefix[CFG_ID_SIZE];
    int result = cfg_dyn_family_prefix(base, "", prefix);
    if (result != CFG_OK) {
        return result;
    }
    cfg_db_hndl_list instances{};
    result = cfg_db_search_prefix(prefix, start, max, &instances);
    // After a failed search the loop does nothing, and control falls through to the common
    // cleanup.
    for (uint32_t i = 0; i < instances.count && result == CFG_OK; ++i) {
        result = cfg_db_item_del(instances.handles[i]);
    }
    cfg_db_hndl_list_free(&instances);
    return result;
}

int CFG_dynamic_value_delete_all(const char* base) {
    return CFG_dynamic_value_delete_range(base, 0, CFG_RANGE_ALL);
}

int CFG_rename_dyn_inst_id(const char* base, const char* old_instance, const char* new_instance) {
    char old_id[CFG_ID_SIZE];
    char new_id[CFG_ID_SIZE];
    // Both names are built before the lock is taken. A null or overlong part ends in CFG_FAILURE;
    // the builder's own code is not passed on.
    if (CFG_build_dyn_id(base, old_instance, old_id, sizeof(old_id)) != CFG_OK ||
        old_id[0] == '\0' ||
        CFG_build_dyn_id(base, new_instance, new_id, sizeof(new_id)) != CFG_OK ||
        new_id[0] == '\0') {
        return CFG_FAILURE;
    }
    CfgDbGuard lock;
    // Only existence matters, so no handle is asked for. As the new name is checked first,
    // renaming an existing instance to its own name answers CFG_EXISTS.
    int result = cfg_db_lookup_hndl(new_id, nullptr);
    if (result == CFG_OK) {
        return CFG_EXISTS;
    }
    if (result != CFG_NOT_FOUND) {
        return result;
    }
    cfg_db_hndl handle = nullptr;
    result = cfg_db_lookup_hndl(old_id, &handle);
    if (result != CFG_OK) {
        return result;
    }
    return cfg_db_item_rename(handle, new_id, nullptr);
}

// Renames the instances of a family, not the base item, which the prefix does not match. The first
// failure ends the work, and instances renamed before it keep their new names.
int CFG_rename_dyn_base_id(const char* old_base, const char* new_base, const char* new_cmplx_type) {
    if (new_base == nullptr) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    char prefix[CFG_ID_SIZE];
    int result = cfg_dyn_family_prefix(old_base, "", prefix);
    if (result != CFG_OK) {
        return result;
    }
    cfg_db_hndl_list instances{};
    result = cfg_db_search_prefix(prefix, 0, CFG_RANGE_ALL, &instances);
    const size_t prefix_length = std::strlen(prefix);
    for (uint32_t i = 0; i < instances.count && result == CFG_OK; ++i) {
        const cfg_db_hndl handle = instances.handles[i];
        // Registered instances belong to a component that knows their names.
        if (cfg_interface_registered(handle)) {
            result = CFG_INVALID;
            break;
        }
        char new_id[CFG_ID_SIZE];
        // Skipping the prefix leaves the instance: for "net:7" the prefix "net:" has 4 characters,
        // so "7" is joined to the new base "lan" as "lan:7". A longer base can make the result too
        // long, which ends the loop.
        result = CFG_build_dyn_id(new_base, handle->name + prefix_length, new_id, sizeof(new_id));
        if (result == CFG_OK) {
            result = cfg_db_item_rename(handle, new_id, new_cmplx_type);
        }
    }
    cfg_db_hndl_list_free(&instances);
    return result;
}
