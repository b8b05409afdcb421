/*
 * Implements the string helpers as plain byte loops. Comparison results are computed from
 * SignedByte, directly or through FoldAscii, so the order does not depend on whether the
 * platform's char is signed.
 */
#include "engine/chartlib/util/ut_string.h"

namespace {

// Bytes of the chart library compare as signed 8-bit values.
int SignedByte(char c) { return static_cast<signed char>(c); }

int FoldAscii(char c) {
    const int v = SignedByte(c);
    return (v >= 'A' && v <= 'Z') ? v + ('a' - 'A') : v;
}

}  // namespace

int ut_strlen(const char* s) {
    int n = 0;
    while (s[n] != '\0') {
        ++n;
    }
    return n;
}

char* ut_strcpy(char* dst, const char* src) {
    int i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++] != '\0');
    return dst;
}

char* ut_strncpy(char* dst, const char* src, int capacity) {
    if (capacity <= 0) {
        return dst;
    }
    int i = 0;
    // Stops one byte early to keep room for the zero: capacity 3 takes "ab" from "abc" and ends it
    // at index 2.
    for (; i < capacity - 1 && src[i] != '\0'; ++i) {
        dst[i] = src[i];
    }
    dst[i] = '\0';
    return dst;
}

int ut_strcmp(const char* a, const char* b) {
    int i = 0;
    // Testing only a for its end is enough, because a shorter b differs at its own zero.
    while (a[i] != '\0' && a[i] == b[i]) {
        ++i;
    }
    return SignedByte(a[i]) - SignedByte(b[i]);
}

int ut_stricmp(const char* a, const char* b) {
    int i = 0;
    while (a[i] != '\0' && FoldAscii(a[i]) == FoldAscii(b[i])) {
        ++i;
    }
    return FoldAscii(a[i]) - FoldAscii(b[i]);
}

int ut_strnicmp(const char* a, const char* b, int n) {
    if (n < 1) {
        return 0;
    }
    int diff = 0;
    for (int i = 0; i < n; ++i) {
        diff = FoldAscii(a[i]) - FoldAscii(b[i]);
        // Equal bytes that are both zero must also stop the loop, or it would read past both
        // strings.
        if (diff != 0 || a[i] == '\0') {
            break;
        }
    }
    return diff;
}
