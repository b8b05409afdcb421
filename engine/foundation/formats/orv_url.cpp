/*
 * Keeps query attributes as decoded text in a sorted map and converts them to and from
 * percent-encoded form. Deserialize cuts the raw text at "&" and "=" first and decodes the pieces
 * afterwards, while Serialize encodes through two tables built at compile time. ValueIn repeats
 * the cutting of Deserialize over the raw text without filling a map, so the two loops have to
 * change together. The setters, RemoveAttrib and Clear also maintain m_lengthHint, which affects
 * how much Serialize reserves but not what it writes.
 */
#include "engine/foundation/formats/orv_url.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/foundation/formats/orv_digest_bytes.h"

namespace Orvane {

namespace {

// "-" is not in the set, although the URI standard counts it as unreserved, so it is written as
// "%2d". Adding a character here changes the text of every query that contains it.
constexpr bool IsAllowed(unsigned c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '~';
}

// The encoding tables: whether a byte is written as itself, and otherwise
// its "%xx" text (lower-case digits).
constexpr std::array<bool, 256> MakeAllowed() {
    std::array<bool, 256> table{};
    for (unsigned c = 0; c < 256; ++c) table[c] = IsAllowed(c);
    return table;
}

constexpr std::array<std::array<char, 3>, 256> MakeEncoded() {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<std::array<char, 3>, 256> table{};
    // For "/" (0x2f) the high half is 2 and the low half 15, which gives "%2f". The three
    // characters have no terminating zero, so Encode passes their length.
    for (unsigned c = 0; c < 256; ++c) table[c] = {'%', kHex[c >> 4], kHex[c & 0x0F]};
    return table;
}

constexpr std::array<bool, 256> sOrvURLAllowedChars = MakeAllowed();
constexpr std::array<std::array<char, 3>, 256> sOrvURLEncodedChars = MakeEncoded();

// Takes both letter cases, though Encode writes only lower case. The -1 lets DecodeBytes tell a
// bad digit from the digit 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Encode(const UNI::String& text, std::string& out) {
    const char* bytes = text.cString();
    for (uint64_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and a byte such as 0xe9 would then be a negative table index.
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (sOrvURLAllowedChars[c]) {
            out += static_cast<char>(c);
        } else {
            out.append(sOrvURLEncodedChars[c].data(), 3);
        }
    }
}

// The 2 stands for "=" and "&": key "a" with value "bc" counts 1 + 2 + 2 = 5.
uint64_t AttributeLength(const UNI::String& key, const UNI::String& value) {
    return key.size() + value.size() + 2;
}

// DecodeURL of `n` bytes, taken where they are: a text without escapes is
// its own decoding.
UNI::String DecodeBytes(const char* bytes, uint64_t n) {
    if (n == 0 || std::memchr(bytes, '%', n) == nullptr) return BytesToString(bytes, n);
    std::string out;
    // Decoding never lengthens a text, so n bytes are enough.
    out.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        // Both digits must lie inside the text: "%41" passes with 0 + 2 < 3, while "%4" fails with
        // 2 < 2 and is copied as it is.
        if (bytes[i] == '%' && i + 2 < n) {
            // Only a complete escape of two hexadecimal digits is decoded,
            // and never into a zero byte, which would cut the text short.
            const int high = HexValue(bytes[i + 1]);
            const int low = HexValue(bytes[i + 2]);
            // The "or" of two valid digits is zero only for "%00"; "%01" and "%10" are decoded.
            if (high >= 0 && low >= 0 && (high | low) != 0) {
                out += static_cast<char>(high * 16 + low);
                // Steps over the digits. The decoded byte is not looked at again, so "%2541" gives
                // "%41" and not "A".
                i += 2;
                continue;
            }
        }
        // Only the "%" of a malformed escape is copied here, and the bytes after it get their own
        // turn: "%%41" gives "%A".
        out += bytes[i];
    }
    return BytesToString(out.data(), out.size());
}

}  // namespace

UNI::String DecodeURL(const UNI::String& text) { return DecodeBytes(text.cString(), text.size()); }

OrvURL::OrvURL(const UNI::String& text) { Deserialize(text); }

OrvURL& OrvURL::SetAttrib(const UNI::String& key, const UNI::String& value) {
    // try_emplace leaves an existing value alone, so the flag tells whether the hint has to grow.
    auto [it, added] = m_attributes.try_emplace(key, value);
    if (added) {
        m_lengthHint += AttributeLength(key, value);
    } else {
        it->second = value;  // the hint is only a sizing aid; a replacement leaves it
    }
    return *this;
}

// Integers as "%d" writes them, without the formatter's parsing of its
// format (every feature URL carries several).
OrvURL& OrvURL::SetAttrib(const UNI::String& key, int32_t value) {
    char text[16];
    // to_chars writes no terminating zero, hence the explicit length. The longest text,
    // "-2147483648", has 11 characters, so the conversion cannot run out of room.
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return SetAttrib(key, UNI::String(text, static_cast<uint64_t>(end.ptr - text)));
}

OrvURL& OrvURL::SetAttrib(const UNI::String& key, float value) {
    // "%f" of the largest float has 39 integer digits and 6 decimals.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return SetAttrib(key, UNI::String(text));
}

OrvURL& OrvURL::SetAttrib(const UNI::String& key, int64_t value) {
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return SetAttrib(key, UNI::String(text, static_cast<uint64_t>(end.ptr - text)));
}

bool OrvURL::HasAttrib(const UNI::String& key) const {
    return m_attributes.find(key) != m_attributes.end();
}

// A missing key and a stored empty value look the same here; HasAttrib tells them apart.
UNI::String OrvURL::GetStringAttrib(const UNI::String& key) const {
    const auto it = m_attributes.find(key);
    return it == m_attributes.end() ? UNI::String() : it->second;
}

UNI::String OrvURL::GetValue(const UNI::String& key) const { return GetStringAttrib(key); }

int32_t OrvURL::GetIntAttrib(const UNI::String& key) const {
    const auto it = m_attributes.find(key);
    return it == m_attributes.end() ? 0 : it->second.toInt(10);
}

int64_t OrvURL::GetLongAttrib(const UNI::String& key) const {
    const auto it = m_attributes.find(key);
    return it == m_attributes.end() ? 0 : it->second.toInt64(10);
}

float OrvURL::GetFloatAttrib(const UNI::String& key) const {
    const auto it = m_attributes.find(key);
    return it == m_attributes.end() ? 0.0f : it->second.toFloat();
}

bool OrvURL::RemoveAttrib(const UNI::String& key) {
    const auto it = m_attributes.find(key);
    if (it == m_attributes.end()) return false;
    // Measured before the erase, which destroys the key and the value.
    const uint64_t length = AttributeLength(it->first, it->second);
    // A replaced value may be longer than the hint knows. "a" with "b" gives 2 + 4 = 6; after a
    // replacement by ten bytes the length is 13, and 6 - 13 would wrap around, so the hint falls
    // back to its minimum.
    m_lengthHint = m_lengthHint > length ? m_lengthHint - length : kEmptyLengthHint;
    m_attributes.erase(it);
    return true;
}

void OrvURL::Clear() {
    m_attributes.clear();
    m_lengthHint = kEmptyLengthHint;
}

UNI::String OrvURL::Serialize() const {
    std::string out;
    // An escaped byte takes three characters and a plain one takes one, so twice the hint is a
    // middle guess; the string still grows when that is too little.
    out.reserve(2 * m_lengthHint);
    bool first = true;
    for (const auto& [key, value] : m_attributes) {
        if (!first) out += '&';
        first = false;
        Encode(key, out);
        out += '=';
        Encode(value, out);
    }
    return UNI::String(out.data(), out.size());
}

bool OrvURL::Deserialize(const UNI::String& text) {
    // Old entries must go first, because try_emplace below would otherwise prefer them to the new
    // ones.
    Clear();
    // The pairs as SplitBytes cuts them (an empty one before every "&", none
    // after a last "&"), read where they lie in the text.
    const char* bytes = text.cString();
    const uint64_t n = text.size();
    // An empty text makes no round and succeeds. After a last "&" start equals n and the loop
    // ends, but "a=1&&b=2" has an empty part and fails.
    for (uint64_t start = 0; start < n;) {
        const void* amp = std::memchr(bytes + start, '&', n - start);
        const uint64_t end =
            amp == nullptr ? n : static_cast<uint64_t>(static_cast<const char*>(amp) - bytes);
        const char* part = bytes + start;
        const uint64_t size = end - start;
        const void* equals = size == 0 ? nullptr : std::memchr(part, '=', size);
        if (equals == nullptr) {
            Clear();
            return false;
        }
        // The first "=" divides the part: "a=b=c" has at = 1 and size = 5, so the value is the 3
        // bytes "b=c".
        const uint64_t at = static_cast<uint64_t>(static_cast<const char*>(equals) - part);
        // Decoding after the cut keeps "%26" and "%3d" as data. Keys are compared decoded, so
        // "%61=2" after "a=1" is a duplicate and is dropped.
        m_attributes.try_emplace(DecodeBytes(part, at), DecodeBytes(part + at + 1, size - at - 1));
        start = end + 1;
    }
    // Counted from the finished map, so dropped duplicates and the savings of decoding are left
    // out.
    m_lengthHint = kEmptyLengthHint;
    for (const auto& [key, value] : m_attributes) m_lengthHint += AttributeLength(key, value);
    return true;
}

UNI::String OrvURL::ValueIn(std::string_view text, std::string_view key) {
    const char* bytes = text.data();
    const uint64_t n = text.size();
    const char* value = nullptr;
    uint64_t valueSize = 0;
    for (uint64_t start = 0; start < n;) {
        const void* amp = std::memchr(bytes + start, '&', n - start);
        const uint64_t end =
            amp == nullptr ? n : static_cast<uint64_t>(static_cast<const char*>(amp) - bytes);
        const char* part = bytes + start;
        const uint64_t size = end - start;
        const void* equals = size == 0 ? nullptr : std::memchr(part, '=', size);
        // As in Deserialize, one part without "=" makes the whole text unread.
        if (equals == nullptr) return UNI::String();
        const uint64_t at = static_cast<uint64_t>(static_cast<const char*>(equals) - part);
        // The walk goes on after a match, since a later part without "=" still voids the result;
        // this test makes the first match win.
        if (value == nullptr) {
            const std::string_view raw(part, at);
            bool same = raw == key;
            // A name is decoded only when its raw bytes differ from the key and contain "%", so
            // plain names need no new string.
            if (!same && raw.find('%') != std::string_view::npos) {
                const UNI::String decoded = DecodeBytes(part, at);
                same = std::string_view(decoded.cString(), decoded.size()) == key;
            }
            if (same) {
                // Points just past the "=", so it is not null even for an empty value and can
                // double as the found flag.
                value = part + at + 1;
                valueSize = size - at - 1;
            }
        }
        start = end + 1;
    }
    return value == nullptr ? UNI::String() : DecodeBytes(value, valueSize);
}

}  // namespace Orvane
