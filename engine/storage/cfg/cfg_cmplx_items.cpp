// Items of complex value: static items and dynamic instances whose values
// are complex values of a named complex type.

#include <cstdlib>
#include <cstring>

#include "engine/storage/cfg/cfg_cmplx.h"
#include "engine/storage/cfg/cfg_dynamic.h"
#include "engine/storage/cfg/cfg_interface.h"
#include "engine/storage/cfg/cfg_items.h"

namespace {

// A complex value may only be stored under its own type name.
bool value_of_type(const char* type_name, const CFG_cmplx* value) {
    return cfg_cmplx_type_id_valid(type_name) && value != nullptr &&
           cfg_cmplx_is_type_id(value, type_name);
}

cfg_item_value cmplx_item(const CFG_cmplx* value) {
    cfg_item_value item{};
    item.type = CFG_TYPE_CMPLX;
    item.payload.cmplx = const_cast<CFG_cmplx*>(value);  // only read by the copy
    return item;
}

void free_elements(CFG_cmplx_dyn_list* list) {
    for (uint32_t i = 0; list->elements != nullptr && i < list->count; ++i) {
        CFG_cmplx_free(&list->elements[i].value);
    }
    std::free(list->elements);
    list->elements = nullptr;
    list->count = 0;
}

int read_family(const char* type_name, const char* base, const char* instance_prefix,
                uint32_t start, uint32_t max, CFG_cmplx_dyn_list* list) {
    if (list == nullptr) {
        return CFG_INVALID;
    }
    list->elements = nullptr;
    list->count = 0;
    if (type_name == nullptr) {
        return CFG_INVALID;
    }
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
    CFG_cmplx_dyn_list filled{};
    filled.elements =
        static_cast<CFG_cmplx_dyn_value*>(std::calloc(handles.count, sizeof(CFG_cmplx_dyn_value)));
    if (filled.elements == nullptr) {
        cfg_db_hndl_list_free(&handles);
        return CFG_FAILURE;
    }
    for (uint32_t i = 0; i < handles.count && result == CFG_OK; ++i) {
        const cfg_db_hndl handle = handles.handles[i];
        if (handle->value.type != CFG_TYPE_CMPLX ||
            !cfg_cmplx_is_type_id(handle->value.payload.cmplx, type_name)) {
            continue;  // tombstones, other types, other complex types
        }
        CFG_cmplx_dyn_value& element = filled.elements[filled.count];
        result = CFG_cmplx_copy(&element.value, handle->value.payload.cmplx);
        if (result != CFG_OK) {
            break;
        }
        std::memcpy(element.identifier, handle->name, CFG_ID_SIZE);
        filled.count += 1;
        if (cfg_interface_register(handle) != CFG_OK) {
            result = CFG_FAILURE;
        }
    }
    cfg_db_hndl_list_free(&handles);
    if (result != CFG_OK || filled.count == 0) {
        free_elements(&filled);
        return result;
    }
    *list = filled;
    return CFG_OK;
}

}  // namespace

int CFG_register_cmplx_val(const char* type_name, const char* name, const CFG_cmplx* value,
                           uint32_t bits) {
    if (!value_of_type(type_name, value)) {
        return CFG_INVALID;
    }
    const cfg_item_value item = cmplx_item(value);
    return cfg_register_value(name, &item, bits);
}

int CFG_cmplx_value_get(const char* type_name, const char* name, CFG_cmplx** out) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    if (handle->value.type == CFG_TYPE_DELETED) {
        return CFG_NOT_FOUND;
    }
    if (handle->value.type != CFG_TYPE_CMPLX) {
        return CFG_TYPE_MISMATCH;
    }
    if (type_name == nullptr || !cfg_cmplx_is_type_id(handle->value.payload.cmplx, type_name)) {
        return CFG_INVALID;
    }
    return CFG_cmplx_copy(out, handle->value.payload.cmplx);
}

int CFG_cmplx_value_set(const char* name, const CFG_cmplx* value) {
    if (value == nullptr) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    cfg_db_hndl handle = nullptr;
    const int found = cfg_interface_lookup(name, &handle);
    if (found != CFG_OK) {
        return found;
    }
    const cfg_item_value item = cmplx_item(value);
    return cfg_db_value_change(handle, &item, nullptr);
}

int CFG_add_dyn_cmplx_item(const char* type_name, const char* identifier, const CFG_cmplx* value) {
    if (!value_of_type(type_name, value)) {
        return CFG_INVALID;
    }
    CfgDbGuard lock;
    const cfg_item_value item = cmplx_item(value);
    cfg_db_hndl handle = nullptr;
    const int result = cfg_db_item_add_dyn(identifier, &item, nullptr, &handle);
    if (result != CFG_OK) {
        return result;
    }
    return cfg_interface_register(handle);
}

int CFG_cmplx_dynamic_item_get_all(const char* type_name, const char* base,
                                   CFG_cmplx_dyn_list* list) {
    return read_family(type_name, base, "", 0, CFG_RANGE_ALL, list);
}

int CFG_cmplx_dynamic_item_get_range(const char* type_name, const char* base, uint32_t start,
                                     uint32_t max, CFG_cmplx_dyn_list* list) {
    return read_family(type_name, base, "", start, max, list);
}

int CFG_cmplx_dynamic_value_get_prefix(const char* type_name, const char* base,
                                       const char* instance_prefix, CFG_cmplx_dyn_list* list) {
    return read_family(type_name, base, instance_prefix, 0, CFG_RANGE_ALL, list);
}

void CFG_free_cmplx_list(CFG_cmplx_dyn_list* list) {
    if (list != nullptr) {
        free_elements(list);
    }
}
