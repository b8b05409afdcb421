/*
 * Makes, parses, prints and compares 16-byte UUIDs. Generation goes through text: the platform
 * function writes a string and Set parses it, so an empty string from a failure or an unsupported
 * version ends as the all-zero invalid UUID. The orderings all rest on one byte-wise comparison.
 */
#include "engine/platform/time/orv_uuid.h"

#include <cstring>

#include "engine/platform/uni/uni_string.h"
#include "host/uuid/host_uuid.h"

namespace Orvane {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Places of the dashes in the 36-character text, counted from 0.
bool IsDashPosition(int index) { return index == 8 || index == 13 || index == 18 || index == 23; }

}  // namespace

OrvUUID::OrvUUID() { SetInvalid(); }

OrvUUID::OrvUUID(UuidVersionType version) { Generate(version); }

OrvUUID::OrvUUID(const char* text) { Set(text); }

OrvUUID::OrvUUID(char* text) { Set(text); }

OrvUUID::OrvUUID(const UNI::String& text) { Set(text); }

void OrvUUID::SetInvalid() { std::memset(m_bytes, 0, sizeof m_bytes); }

void OrvUUID::Generate(UuidVersionType version) {
    UNI::String text;
    GenerateUuidStringPlatformSpecific(version, text);
    Set(text);
}

// Starts from the invalid value and parses into a local array, so text that fails halfway leaves
// all bytes 0 and not a partly filled UUID.
void OrvUUID::Set(const char* text) {
    SetInvalid();
    // strnlen, not strlen: only the first 36 characters matter, and the text
    // need not be terminated right after them.
    if (text == nullptr || strnlen(text, kTextLength) < static_cast<std::size_t>(kTextLength)) {
        return;
    }
    unsigned char bytes[kSize];
    int byte = 0;
    for (int i = 0; i < kTextLength;) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') {
                return;
            }
            ++i;
            continue;
        }
        const int high = HexValue(text[i]);
        // Reading i + 1 stays inside the text: the groups have 8, 4, 4, 4 and 12 digits, all even,
        // so a pair never crosses a dash and the last one is at 34 and 35. A dash in the wrong
        // place fails here, as HexValue gives -1.
        const int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return;
        }
        bytes[byte++] = static_cast<unsigned char>(high << 4 | low);
        i += 2;
    }
    std::memcpy(m_bytes, bytes, sizeof m_bytes);
}

// Without the cast the call would choose this same overload and recurse without end.
void OrvUUID::Set(char* text) { Set(static_cast<const char*>(text)); }

void OrvUUID::Set(const UNI::String& text) { Set(text.cString()); }

void OrvUUID::Set(const OrvUUID& other) { std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes); }

void OrvUUID::ToString(UNI::String& text) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char out[kTextLength + 1];
    char* cursor = out;
    for (int i = 0; i < kSize; ++i) {
        // These are byte indexes, not text positions: 4 bytes make 8 digits, so the dash before
        // byte 4 lands at position 8, and the others at 13, 18 and 23.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            *cursor++ = '-';
        }
        *cursor++ = kDigits[m_bytes[i] >> 4];
        *cursor++ = kDigits[m_bytes[i] & 0x0F];
    }
    *cursor = '\0';
    text.clear();
    text = out;
}

bool OrvUUID::IsInvalid() const {
    for (unsigned char b : m_bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

// A byte 6 of 0x4B gives version 4. The invalid UUID has 0 there and so gives -1.
int OrvUUID::GetVersion() const {
    const int version = m_bytes[6] >> 4;
    return version >= 1 && version <= 5 ? version : -1;
}

bool operator==(const OrvUUID& a, const OrvUUID& b) {
    return std::memcmp(a.m_bytes, b.m_bytes, OrvUUID::kSize) == 0;
}

// memcmp compares as unsigned char, so byte 0x80 sorts after 0x7F.
bool operator<(const OrvUUID& a, const OrvUUID& b) {
    return std::memcmp(a.m_bytes, b.m_bytes, OrvUUID::kSize) < 0;
}

bool operator!=(const OrvUUID& a, const OrvUUID& b) { return !(a == b); }

bool operator>(const OrvUUID& a, const OrvUUID& b) { return b < a; }

bool operator<=(const OrvUUID& a, const OrvUUID& b) { return !(b < a); }

bool operator>=(const OrvUUID& a, const OrvUUID& b) { return !(a < b); }

void GenerateOrvUUID(OrvUUID& uuid, UuidVersionType version) { uuid.Generate(version); }

void GenerateUUIDString(UNI::String& text, UuidVersionType version) {
    GenerateUuidStringPlatformSpecific(version, text);
}

void GenerateUuidStringPlatformSpecific(UuidVersionType version, UNI::String& text) {
    // Cleared before anything can fail, so that both early returns leave an empty text and not the
    // caller's old one.
    text.clear();
    if (version != UuidVersionRandom) {
        return;
    }
    unsigned char uuid[kHostUuidSize];
    // A failing random source leaves the text empty, which parses as the
    // invalid UUID: never a made-up value.
    if (!host_uuid_generate_random(uuid)) {
        return;
    }
    char out[kHostUuidTextLength + 1];
    host_uuid_unparse(uuid, out);
    text = out;
}

}  // namespace Orvane
