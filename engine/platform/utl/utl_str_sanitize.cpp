#include "engine/platform/utl/utl_str_sanitize.h"

#include <cstdlib>
#include <cstring>

namespace {

bool is_separator(const char* separators, char c) {
    return c != '\0' && std::strchr(separators, c) != nullptr;
}

// Replaces text[start, end) with the replacement (0 or 1 byte) in place.
void splice(char* text, size_t start, size_t end, const char* replacement,
            size_t replacement_length) {
    std::memcpy(text + start, replacement, replacement_length);
    std::memmove(text + start + replacement_length, text + end, std::strlen(text + end) + 1);
}

}  // namespace

char* UTL_str_sanitize(const char* text, const char* separators, const char* const* patterns,
                       size_t count) {
    if (text == nullptr) {
        return nullptr;
    }
    const size_t input_length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(input_length + 1));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text, input_length + 1);
    if (patterns == nullptr || input_length == 0 || count == 0) {
        return copy;
    }
    const bool with_separators = separators != nullptr && *separators != '\0';

    for (size_t p = 0; p < count; ++p) {
        const char* pattern = patterns[p];
        // An empty pattern occurs everywhere and would never stop matching.
        if (pattern == nullptr || *pattern == '\0') {
            continue;
        }
        const size_t pattern_length = std::strlen(pattern);
        // Every removal shortens the text, so the search ends.
        while (const char* found = std::strstr(copy, pattern)) {
            size_t start = static_cast<size_t>(found - copy);
            size_t end = start + pattern_length;
            if (!with_separators) {
                splice(copy, start, end, "", 0);
                continue;
            }
            bool separated = false;
            while (start > 0 && is_separator(separators, copy[start - 1])) {
                --start;
                separated = true;
            }
            while (is_separator(separators, copy[end])) {
                ++end;
                separated = true;
            }
            const bool between_parts = copy[end] != '\0' && start > 0;
            if (separated && between_parts) {
                splice(copy, start, end, separators, 1);
            } else {
                splice(copy, start, end, "", 0);
            }
        }
    }

    const size_t result_length = std::strlen(copy);
    if (result_length < input_length) {
        // Keep the larger block if the platform will not shrink it.
        if (char* fitted = static_cast<char*>(std::realloc(copy, result_length + 1))) {
            copy = fitted;
        }
    }
    return copy;
}
