/*
 * Turns bytes into Base64 text and back, in the standard and the URL alphabet. Encoding builds the
 * text in a std::string, three bytes to four characters, and the URL form then rewrites that
 * result in place. Both standard decoders run one shared template and differ only in where each
 * decoded byte goes. The URL decoder maps its input back to the standard alphabet on a copy and
 * uses the vector decoder. No state is kept between calls.
 */
#include "engine/foundation/formats/orv_digest_base64.h"

#include <cstdint>

#include "engine/foundation/formats/orv_digest_bytes.h"

namespace {

// The RFC 4648 alphabet; index = 6-bit value. A constant array rather than an
// engine string so that it is usable from other modules' static initialisers.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character; only called for is_base64 bytes.
unsigned SixBits(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// The decoder shared by the string and vector forms: emit(byte) is called for
// every decoded byte.
template <class Emit>
void DecodeInto(const char* text, uint64_t length, bool skipInvalid, Emit emit) {
    unsigned group[4];
    int collected = 0;
    for (uint64_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Tested before the alphabet check: "=" is not in the alphabet, so with skipInvalid it
        // would be skipped and text behind the padding would be decoded as well.
        if (c == '=') break;
        if (!is_base64(c)) {
            if (skipInvalid) continue;
            break;
        }
        group[collected++] = SixBits(c);
        if (collected == 4) {
            // Four 6-bit values form one 24-bit number, first character highest. "TWFu" gives 19,
            // 22, 5, 46, which is 0x4D616E, emitted as "Man".
            const uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
            emit(static_cast<unsigned char>(bits >> 16));
            emit(static_cast<unsigned char>(bits >> 8));
            emit(static_cast<unsigned char>(bits));
            collected = 0;
        }
    }
    // A partial group is filled with zero bits and only its whole bytes are emitted: "TQ" gives 19
    // and 16, so 0x4D0000 and the single byte "M". One character carries just 6 bits, less than a
    // byte, and is dropped.
    if (collected >= 2) {
        for (int k = collected; k < 4; ++k) group[k] = 0;
        const uint32_t bits = (group[0] << 18) | (group[1] << 12) | (group[2] << 6) | group[3];
        emit(static_cast<unsigned char>(bits >> 16));
        if (collected == 3) emit(static_cast<unsigned char>(bits >> 8));
    }
}

}  // namespace

bool is_base64(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

UNI::String base64_encode(const unsigned char* data, unsigned int length) {
    if (data == nullptr || length == 0) return UNI::String();
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give 6 / 3 * 4 = 8. The cast
    // comes first so that adding 2 cannot wrap in 32 bits.
    out.reserve((static_cast<uint64_t>(length) + 2) / 3 * 4);
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t bits =
            (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(bits >> 18) & 0x3F];
        out += kAlphabet[(bits >> 12) & 0x3F];
        out += kAlphabet[(bits >> 6) & 0x3F];
        out += kAlphabet[bits & 0x3F];
    }
    // One or two bytes are left here, or none. The single byte "M" becomes "TQ==", and "Ma"
    // becomes "TWE=".
    const unsigned int rest = length - i;
    if (rest != 0) {
        uint32_t bits = uint32_t{data[i]} << 16;
        if (rest == 2) bits |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(bits >> 18) & 0x3F];
        out += kAlphabet[(bits >> 12) & 0x3F];
        out += rest == 2 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
        out += '=';
    }
    return UNI::String(out.data(), out.size());
}

UNI::String base64_decode(const UNI::String& text, bool skipInvalid) {
    std::string bytes;
    // An upper bound: 7 characters reserve 6 bytes and decode to at most 5.
    bytes.reserve(text.size() / 4 * 3 + 3);
    DecodeInto(text.cString(), text.size(), skipInvalid,
               [&bytes](unsigned char b) { bytes += static_cast<char>(b); });
    return Orvane::BytesToString(bytes.data(), bytes.size());
}

std::vector<unsigned char> base64vector_decode(const std::string& text, bool skipInvalid) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    DecodeInto(text.data(), text.size(), skipInvalid,
               [&bytes](unsigned char b) { bytes.push_back(b); });
    return bytes;
}

void add_padding(UNI::String& text) {
    switch (text.size() % 4) {
        case 1:
            text += "===";
            break;
        case 2:
            text += "==";
            break;
        case 3:
            text += "=";
            break;
        default:
            break;
    }
}

UNI::String base64url_encode(const unsigned char* data, unsigned int length) {
    UNI::String text = base64_encode(data, length);
    if (text.empty()) return text;
    // Each replacement is one byte for one byte, so the string's size stays right while its text
    // is edited directly.
    char* bytes = text.data();
    for (uint64_t i = 0; i < text.size(); ++i) {
        if (bytes[i] == '+')
            bytes[i] = '-';
        else if (bytes[i] == '/')
            bytes[i] = '_';
    }
    return text;
}

UNI::String base64url_decode(const UNI::String& text, bool addPadding, bool skipInvalid) {
    // Mapped on a byte copy: the input may hold zero bytes, which the engine
    // string's own replace would treat as its end.
    std::string copy(text.cString(), text.size());
    for (char& c : copy) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // The decoder stops at the first "=" and completes a short group itself, so this padding does
    // not change the decoded bytes.
    if (addPadding) {
        while (copy.size() % 4 != 0) copy += '=';
    }
    std::vector<unsigned char> bytes = base64vector_decode(copy, skipInvalid);
    return Orvane::BytesToString(bytes.data(), bytes.size());
}
