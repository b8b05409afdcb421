#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// A string holding exactly these bytes, zero bytes included. The engine
// string's text constructors and appends stop at a zero byte, so byte strings
// are filled through the writable text instead.
inline UNI::String BytesToString(const void* data, uint64_t length) {
    UNI::String out;
    if (length == 0 || data == nullptr) return out;
    out.reserve(length);
    char* text = out.data();
    std::memcpy(text, data, length);
    text[length] = '\0';
    out.setSize(length);
    return out;
}

// Cuts the text at every separator byte, as the engine string's split does
// for well-formed text: the text before each separator is a part even when
// empty, the text after the last one only when not empty, and an empty text
// gives no parts. Works on bytes, so ill-formed UTF-8 cannot hide a separator.
inline std::vector<UNI::String> SplitBytes(const UNI::String& text, char separator) {
    std::vector<UNI::String> parts;
    const char* bytes = text.cString();
    const uint64_t n = text.size();
    uint64_t start = 0;
    for (uint64_t i = 0; i < n; ++i) {
        if (bytes[i] != separator) continue;
        parts.push_back(BytesToString(bytes + start, i - start));
        start = i + 1;
    }
    if (start < n) parts.push_back(BytesToString(bytes + start, n - start));
    return parts;
}

}  // namespace Orvane
