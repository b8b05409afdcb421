/*
 * Converts text between the engine's C strings and the app's UTF-8 strings. Incoming bytes pass a
 * strict UTF-8 check first: valid text is copied unchanged, and one bad sequence makes the whole
 * text be re-read as Latin-1. Outgoing calls return a borrowed pointer, with "" standing in for a
 * missing text.
 */
#include "engine/api/map/orvi_encode_utilities.h"

#include <cstddef>
#include <cstring>

#include "host/store/host_setting_value.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned long cp = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails
        // instead of running past n.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code point that needs this length: C0 80 decodes to 0, below 0x80, so it is
        // rejected as overlong.
        const unsigned long minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace

std::optional<std::string> OrviEncodeUtilities::orviNSStringFromCString(const char* text) {
    if (text == nullptr) return std::nullopt;
    const std::size_t n = std::strlen(text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (IsValidUtf8(bytes, n)) return std::string(text, n);
    std::string out;
    // Worst case: every byte is above 0x7F and becomes two.
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Latin-1 byte values equal their code points, so two bytes always suffice: E9 becomes
            // C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const char* OrviEncodeUtilities::orviCStringFromNSString(const std::string* text) {
    return text == nullptr ? "" : text->c_str();
}

const char* OrviEncodeUtilities::orviCStringFromNSString(const host::SettingValue* value) {
    if (value == nullptr) return "";
    const std::string* text = value->AsString();
    return text == nullptr ? "" : text->c_str();
}
