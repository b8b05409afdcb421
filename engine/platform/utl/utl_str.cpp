#include "engine/platform/utl/utl_str.h"

#include <cstdio>
#include <cstring>

namespace {

// The case functions work on ASCII letters only, whatever the locale, so a
// byte of the engine's code page never changes meaning through a case change.
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

constexpr int as_signed(char c) { return static_cast<signed char>(c); }

}  // namespace

void UTL_str_to_lower(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        *p = ascii_lower(*p);
    }
}

void UTL_str_to_upper(char* text) {
    for (char* p = text; *p != '\0'; ++p) {
        *p = ascii_upper(*p);
    }
}

int UTL_stricmp(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = as_signed(ascii_lower(*a));
        const int cb = as_signed(ascii_lower(*b));
        if (ca != cb) {
            return ca - cb;
        }
        if (ca == 0) {
            return 0;
        }
    }
}

int UTL_strnicmp(const char* a, const char* b, size_t n) {
    for (; n > 0; --n, ++a, ++b) {
        const int ca = as_signed(ascii_lower(*a));
        const int cb = as_signed(ascii_lower(*b));
        if (ca != cb) {
            return ca - cb;
        }
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

const char* UTL_find_delims(const char* text, const char* delims) {
    return text + std::strcspn(text, delims);
}

char* UTL_find_delims(char* text, const char* delims) { return text + std::strcspn(text, delims); }

char* UTL_get_tok(char* text, const char* delims) {
    char* delim = UTL_find_delims(text, delims);
    if (*delim == '\0') {
        return nullptr;
    }
    *delim = '\0';
    return delim + 1;
}

size_t UTL_find_next_line_in_str(const char* text) {
    const size_t first_break = std::strcspn(text, "\r\n");
    if (text[first_break] == '\0') {
        return 0;
    }
    return first_break + std::strspn(text + first_break, "\r\n");
}

size_t UTL_unpad_str(char* text, size_t length) {
    if (length == 0) {
        length = std::strlen(text);
    }
    while (length > 0) {
        const char c = text[length - 1];
        if (c != ' ' && c != '_' && c != '\0') {
            break;
        }
        --length;
    }
    text[length] = '\0';
    return length;
}

size_t UTL_unpad_str_ex(char* text, size_t length, const char* pad) {
    if (length == 0) {
        length = std::strlen(text);
    }
    if (pad != nullptr && *pad != '\0') {
        while (length > 0) {
            const char c = text[length - 1];
            if (c != '\0' && std::strchr(pad, c) == nullptr) {
                break;
            }
            --length;
        }
    }
    text[length] = '\0';
    return length;
}

void UTL_rmv_leading_whtspace(char* text, size_t length) {
    if (length == 0) {
        length = std::strlen(text) + 1;
    }
    size_t spaces = 0;
    while (spaces < length && text[spaces] == ' ') {
        ++spaces;
    }
    if (spaces == 0) {
        return;
    }
    std::memmove(text, text + spaces, length - spaces);
    std::memset(text + length - spaces, 0, spaces);
}

void UTL_bld_int_str(char* buffer, size_t size, int width, int32_t value, int offset) {
    if (size == 0) {
        return;
    }
    if (offset == 0) {
        std::snprintf(buffer, size, "%0*d", width, static_cast<int>(value));
        return;
    }
    // Digits are produced from the lowest up; those that land beyond the
    // buffer are dropped so that the text is cut on the right, as snprintf
    // cuts the other form.
    const size_t digits = width > 0 ? static_cast<size_t>(width) : 0;
    const size_t kept = digits < size - 1 ? digits : size - 1;
    uint32_t rest = static_cast<uint32_t>(value);
    for (size_t pos = digits; pos-- > 0;) {
        const int digit = static_cast<int>(rest % 10);
        rest /= 10;
        if (pos < kept) {
            buffer[pos] = static_cast<char>(offset + '0' + digit);
        }
    }
    buffer[kept] = '\0';
}

char* UTL_cnvt_id_ascii(char* destination, const char* source, size_t length, int offset) {
    if (offset == 0) {
        std::memcpy(destination, source, length);
        return destination;
    }
    if (length == 0) {
        return destination;
    }
    size_t i = 0;
    for (; i + 1 < length && source[i] != '\0'; ++i) {
        destination[i] = static_cast<char>(source[i] + offset);
    }
    destination[i] = '\0';
    return destination;
}

size_t UTL_strlcat(char* destination, const char* source, size_t size) {
    // strnlen: a destination without a terminator inside size bytes is not
    // read beyond them.
    const size_t used = strnlen(destination, size);
    const size_t source_length = std::strlen(source);
    if (used + 1 >= size) {
        return used + source_length;
    }
    const size_t room = size - used - 1;
    const size_t copied = source_length < room ? source_length : room;
    std::memcpy(destination + used, source, copied);
    destination[used + copied] = '\0';
    return used + source_length;
}
