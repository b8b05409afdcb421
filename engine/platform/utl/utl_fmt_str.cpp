#include "engine/platform/utl/utl_fmt_str.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kMaxAllocatedLength = 2147483646;

}  // namespace

int UTL_vasprintf(char** out, const char* format, va_list values) {
    *out = nullptr;
    // Measuring consumes the argument list, so format from a copy.
    va_list measure;
    va_copy(measure, values);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0 || length > kMaxAllocatedLength) {
        return -1;
    }
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (text == nullptr) {
        return -1;
    }
    va_list write;
    va_copy(write, values);
    const int written = std::vsnprintf(text, static_cast<size_t>(length) + 1, format, write);
    va_end(write);
    if (written != length) {
        std::free(text);
        return -1;
    }
    *out = text;
    return length;
}

int UTL_asprintf(char** out, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int length = UTL_vasprintf(out, format, values);
    va_end(values);
    return length;
}

uint32_t UTL_vsanprintf(char* buffer, uint32_t size, const char* format, va_list values) {
    if (size == 0) {
        return 0;
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    va_list copy;
    va_copy(copy, values);
    const int length = std::vsnprintf(buffer, size, format, copy);
    va_end(copy);
    if (length < 0) {
        // The buffer's contents are undefined after an error; report what it
        // really holds rather than a full buffer.
        buffer[0] = '\0';
        return 0;
    }
    const uint32_t stored = static_cast<uint32_t>(length);
    return stored < size - 1 ? stored : size - 1;
}

uint32_t UTL_sanprintf(char* buffer, uint32_t size, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const uint32_t stored = UTL_vsanprintf(buffer, size, format, values);
    va_end(values);
    return stored;
}

char* UTL_vsnprintflcat(char* string, uint32_t size, const char* format, va_list values) {
    const size_t used = strnlen(string, size);
    if (used >= size) {
        return string;  // no terminator within the buffer: no room at all
    }
    const size_t room = size - used;
    if (room == 1) {
        string[used] = '\0';
        return string;
    }
    va_list copy;
    va_copy(copy, values);
    const int length = std::vsnprintf(string + used, room, format, copy);
    va_end(copy);
    if (length < 0) {
        string[used] = '\0';  // keep the old string intact and terminated
    }
    return string;
}

char* UTL_snprintflcat(char* string, uint32_t size, const char* format, ...) {
    va_list values;
    va_start(values, format);
    char* result = UTL_vsnprintflcat(string, size, format, values);
    va_end(values);
    return result;
}
