/*
 * Copies, releases and compares tagged configuration values, and supplies the name, text and
 * binary helpers this rests on. The type tag decides which payload member is in use, so every
 * operation on a value switches on it. A copy owns its own heap memory and is released with
 * cfg_item_value_free. An empty binary value is the common resting state: a released value ends up
 * as one, and so does the destination of a copy that fails once its arguments have passed the null
 * check.
 */
#include "engine/storage/cfg/cfg_item_value.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_print.h"

namespace {

// The empty state owns nothing, so cfg_item_value_free accepts it. The 64-bit member is cleared as
// well as the pointer, so no number bits are left where a pointer is narrower.
void make_empty(cfg_item_value* value) {
    value->type = CFG_TYPE_BINARY;
    value->payload.uint64_value = 0;
    value->payload.pointer = nullptr;
    value->size = 0;
}

// The text must not be null; callers check this first. Returns null only when memory runs out.
char* copy_text(const char* text) {
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

// UTF-8 texts are copied through the engine's formatted printing.
char* copy_utext(const char* text) {
    char* copy = nullptr;
    if (UNI_asprintf(&copy, "%s", text) < 0) {
        // The pointer started as null, so this is harmless if the failed print never set it.
        std::free(copy);
        return nullptr;
    }
    return copy;
}

// Compares raw bits, which matters for floats: 0.0 and -0.0 differ, while a NaN equals another NaN
// with the same bits.
bool same_bits_32(const cfg_item_value* a, const cfg_item_value* b) {
    return a->payload.uint32_value == b->payload.uint32_value;
}

bool same_bits_64(const cfg_item_value* a, const cfg_item_value* b) {
    return a->payload.uint64_value == b->payload.uint64_value;
}

bool same_text(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

}  // namespace

// Overwrites the destination without releasing what it held, so a value that owns memory must be
// freed first. The result is built in a local and assigned at the end, so the destination receives
// either a complete value or an empty one.
int cfg_item_value_copy(cfg_item_value* destination, const cfg_item_value* source) {
    if (destination == nullptr || source == nullptr) {
        return CFG_INVALID;
    }
    cfg_item_value copy;
    make_empty(&copy);
    copy.type = source->type;
    switch (source->type) {
        case CFG_TYPE_BINARY:
            copy.size = source->size;
            // A binary of size 0 is copied with a null pointer, whatever pointer the source holds;
            // a non-zero size without data is refused.
            if (source->size != 0) {
                if (source->payload.binary == nullptr) {
                    make_empty(destination);
                    return CFG_INVALID;
                }
                copy.payload.binary = static_cast<uint8_t*>(std::malloc(source->size));
                if (copy.payload.binary == nullptr) {
                    make_empty(destination);
                    return CFG_FAILURE;
                }
                std::memcpy(copy.payload.binary, source->payload.binary, source->size);
            }
            break;
        case CFG_TYPE_BOOL:
            copy.payload.bool_value = source->payload.bool_value;
            break;
        // Floats travel as their 32 raw bits, so the copy is exact. Doubles below do the same with
        // 64.
        case CFG_TYPE_FLOAT:
        case CFG_TYPE_SINT32:
        case CFG_TYPE_UINT32:
            copy.payload.uint32_value = source->payload.uint32_value;
            break;
        case CFG_TYPE_SINT64:
        case CFG_TYPE_DOUBLE:
        case CFG_TYPE_UINT64:
            copy.payload.uint64_value = source->payload.uint64_value;
            break;
        case CFG_TYPE_STRING:
        case CFG_TYPE_USTRING:
            if (source->payload.text == nullptr) {
                make_empty(destination);
                return CFG_INVALID;
            }
            // The two text types differ only in how they are copied; cfg_item_value_free releases
            // both with the same free.
            copy.payload.text = source->type == CFG_TYPE_STRING ? copy_text(source->payload.text)
                                                                : copy_utext(source->payload.text);
            if (copy.payload.text == nullptr) {
                make_empty(destination);
                return CFG_FAILURE;
            }
            break;
        case CFG_TYPE_CMPLX: {
            const int result = CFG_cmplx_copy(&copy.payload.cmplx, source->payload.cmplx);
            if (result != CFG_OK) {
                make_empty(destination);
                return result;
            }
            break;
        }
        case CFG_TYPE_ID_LIST: {
            // A null source list is refused by the list copy itself, and its result code is passed
            // on.
            const int result =
                CFG_item_id_list_copy(&copy.payload.id_list, source->payload.id_list);
            if (result != CFG_OK) {
                make_empty(destination);
                return result;
            }
            break;
        }
        case CFG_TYPE_DYN_BASE:
            if (source->payload.dyn_base == nullptr) {
                make_empty(destination);
                return CFG_INVALID;
            }
            // The descriptor is copied as one flat block, which a single free releases.
            copy.payload.dyn_base =
                static_cast<CFG_dyn_base_desc*>(std::malloc(sizeof(CFG_dyn_base_desc)));
            if (copy.payload.dyn_base == nullptr) {
                make_empty(destination);
                return CFG_NO_MEMORY;
            }
            std::memcpy(copy.payload.dyn_base, source->payload.dyn_base, sizeof(CFG_dyn_base_desc));
            break;
        // A tombstone has no payload; the zeroed one from make_empty is kept.
        case CFG_TYPE_DELETED:
            break;
        default:
            make_empty(destination);
            return CFG_FAILURE;
    }
    *destination = copy;
    return CFG_OK;
}

// Releases what the value owns, not the struct itself. Numbers, booleans and tombstones own
// nothing and fall to the default case. The value is left empty, so freeing it twice is harmless.
void cfg_item_value_free(cfg_item_value* value) {
    if (value == nullptr) {
        return;
    }
    switch (value->type) {
        case CFG_TYPE_BINARY:
            std::free(value->payload.binary);
            break;
        case CFG_TYPE_STRING:
        case CFG_TYPE_USTRING:
            std::free(value->payload.text);
            break;
        case CFG_TYPE_CMPLX:
            CFG_cmplx_free(&value->payload.cmplx);
            break;
        case CFG_TYPE_ID_LIST:
            CFG_item_id_list_free(&value->payload.id_list);
            break;
        case CFG_TYPE_DYN_BASE:
            std::free(value->payload.dyn_base);
            break;
        default:
            break;
    }
    make_empty(value);
}

// Types have to match before payloads are looked at: a signed 5 and an unsigned 5 are not
// identical. A null argument gives 0, even when both are null.
int cfg_item_values_identical(const cfg_item_value* a, const cfg_item_value* b) {
    if (a == nullptr || b == nullptr || a->type != b->type) {
        return 0;
    }
    switch (a->type) {
        case CFG_TYPE_BINARY: {
            // These two only borrow the values' pointers for the comparison and must not be freed.
            const CFG_binary x = {a->payload.binary, a->size};
            const CFG_binary y = {b->payload.binary, b->size};
            return CFG_binary_identical(&x, &y);
        }
        case CFG_TYPE_BOOL:
            return a->payload.bool_value == b->payload.bool_value ? 1 : 0;
        case CFG_TYPE_FLOAT:
        case CFG_TYPE_SINT32:
        case CFG_TYPE_UINT32:
            return same_bits_32(a, b) ? 1 : 0;
        case CFG_TYPE_SINT64:
        case CFG_TYPE_DOUBLE:
        case CFG_TYPE_UINT64:
            return same_bits_64(a, b) ? 1 : 0;
        case CFG_TYPE_STRING:
        case CFG_TYPE_USTRING:
            return same_text(a->payload.text, b->payload.text) ? 1 : 0;
        case CFG_TYPE_CMPLX:
            // Null payloads are settled here, so the comparison below gets two real objects.
            if (a->payload.cmplx == nullptr || b->payload.cmplx == nullptr) {
                return a->payload.cmplx == b->payload.cmplx ? 1 : 0;
            }
            return CFG_cmplx_identical(a->payload.cmplx, b->payload.cmplx);
        case CFG_TYPE_ID_LIST:
            return CFG_item_id_list_identical(a->payload.id_list, b->payload.id_list);
        case CFG_TYPE_DYN_BASE: {
            const CFG_dyn_base_desc* x = a->payload.dyn_base;
            const CFG_dyn_base_desc* y = b->payload.dyn_base;
            if (x == nullptr || y == nullptr) {
                return x == y ? 1 : 0;
            }
            if (x->instance_type != y->instance_type || x->instance_bits != y->instance_bits) {
                return 0;
            }
            // The complex type name counts only when the instances are complex; for other instance
            // types a difference in it is ignored.
            if (x->instance_type == CFG_TYPE_CMPLX &&
                std::strncmp(x->cmplx_type, y->cmplx_type, CFG_ID_SIZE) != 0) {
                return 0;
            }
            return 1;
        }
        // Tombstones carry nothing to compare, so two of them are identical.
        case CFG_TYPE_DELETED:
            return 1;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Names, texts and binary payloads

int CFG_setting_id_copy(char* buffer, uint32_t length, const char* name) {
    if (buffer == nullptr || length == 0) {
        return CFG_INVALID;
    }
    // The buffer becomes an empty string first, so a refused name leaves no old text behind.
    buffer[0] = '\0';
    if (name == nullptr) {
        return CFG_INVALID;
    }
    // Reads at most `length` bytes of the name and refuses instead of cutting it short. With a
    // 65-byte buffer, 64 characters fit with their terminator and 65 do not.
    const size_t size = strnlen(name, length);
    if (size >= length) {
        return CFG_INVALID;
    }
    std::memcpy(buffer, name, size + 1);
    return CFG_OK;
}

// A text already held in `*out` is overwritten, not freed. After a failure `*out` is null, so
// CFG_string_free can be called either way.
int CFG_string_copy(char** out, const char* value) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    if (value == nullptr) {
        return CFG_INVALID;
    }
    *out = copy_text(value);
    return *out != nullptr ? CFG_OK : CFG_FAILURE;
}

int CFG_string_populate(char** out, const char* text) { return CFG_string_copy(out, text); }

void CFG_string_free(char** text) {
    if (text != nullptr) {
        std::free(*text);
        *text = nullptr;
    }
}

// Follows the same rules as CFG_string_copy, but the copy is made by copy_utext.
int CFG_ustring_copy(char** out, const char* value) {
    if (out == nullptr) {
        return CFG_INVALID;
    }
    *out = nullptr;
    if (value == nullptr) {
        return CFG_INVALID;
    }
    *out = copy_utext(value);
    return *out != nullptr ? CFG_OK : CFG_FAILURE;
}

int CFG_ustring_populate(char** out, const char* text) { return CFG_ustring_copy(out, text); }

void CFG_ustring_free(char** text) { CFG_string_free(text); }

int CFG_binary_populate(CFG_binary* destination, const void* data, uint32_t size) {
    if (destination == nullptr) {
        return CFG_INVALID;
    }
    // Cleared before the checks, so every later failure leaves an empty binary that can be passed
    // to CFG_binary_free.
    destination->data = nullptr;
    destination->size = 0;
    // Size 0 succeeds without a look at `data`, which may then be null.
    if (size == 0) {
        return CFG_OK;
    }
    if (data == nullptr) {
        return CFG_INVALID;
    }
    destination->data = static_cast<uint8_t*>(std::malloc(size));
    if (destination->data == nullptr) {
        return CFG_FAILURE;
    }
    std::memcpy(destination->data, data, size);
    // Set only after the copy exists, so a non-zero size comes with allocated data.
    destination->size = size;
    return CFG_OK;
}

int CFG_binary_copy(CFG_binary* destination, const CFG_binary* source) {
    if (source == nullptr) {
        // A null source still empties the destination, as a failed populate does.
        if (destination != nullptr) {
            destination->data = nullptr;
            destination->size = 0;
        }
        return CFG_INVALID;
    }
    return CFG_binary_populate(destination, source->data, source->size);
}

void CFG_binary_free(CFG_binary* binary) {
    if (binary != nullptr) {
        std::free(binary->data);
        binary->data = nullptr;
        binary->size = 0;
    }
}

// Sizes are compared first, so the memory comparison stays within both blocks. Two null arguments
// give 0.
int CFG_binary_identical(const CFG_binary* a, const CFG_binary* b) {
    if (a == nullptr || b == nullptr || a->size != b->size) {
        return 0;
    }
    // Two empty binaries are identical whatever their pointers hold.
    if (a->size == 0) {
        return 1;
    }
    // With a non-zero size and a null pointer on either side, only two nulls count as identical;
    // memcmp must not see a null.
    if (a->data == nullptr || b->data == nullptr) {
        return a->data == b->data ? 1 : 0;
    }
    return std::memcmp(a->data, b->data, a->size) == 0 ? 1 : 0;
}
