/*
 * Converts text one character at a time between wide strings, UTF-8 and Latin-1. FromUTF8 splits
 * characters above U+FFFF into surrogate pairs and ToUTF8 joins them again, so such characters
 * survive a round trip. When FromUTF8 meets a malformed sequence it drops what it has decoded and
 * either returns nothing or rereads the text from its first byte as Latin-1.
 */
#include "engine/foundation/text/orv_utf8.h"

#include <cstdint>

#include "engine/platform/uni/uni_utf8_step.h"

namespace Orvane {

namespace {

constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool isHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Four bytes hold the longest UTF-8 form, so c must not exceed kMaxCodePoint; ToUTF8 replaces
// larger values before calling.
void appendUtf8(std::string& out, uint32_t c) {
    char bytes[4];
    out.append(bytes, uni_utf8::encode(c, bytes));
}

std::wstring widenLatin1(const char* text) {
    std::wstring out;
    // Read as unsigned bytes, since a signed char 0xE9 would widen to a negative value.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += static_cast<wchar_t>(*p);
    return out;
}

}  // namespace

UNI::String ToUTF8(const std::wstring& text) {
    std::string out;
    // Three bytes suffice for a character up to U+FFFF, and a pair needs four for its two
    // elements; a single element above U+FFFF takes four, and the string grows if needed.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        if (c == 0) break;
        if (isHighSurrogate(c) && i + 1 < text.size() &&
            isLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
            uint32_t low = static_cast<uint32_t>(text[i + 1]);
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low half, which would otherwise be read as a lone surrogate and add a
            // U+FFFD.
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c) || c > kMaxCodePoint) {
            c = kReplacementChar;
        }
        appendUtf8(out, c);
    }
    return UNI::String(out);
}

std::wstring FromUTF8(const char* text) {
    if (!text) return std::wstring();
    // Smallest value each sequence length may carry; anything below is an
    // overlong form, which could smuggle "/" or a zero past a byte check.
    static constexpr uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};

    std::wstring out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char lead = *p;
        uint32_t value;
        int length;
        if (lead < 0x80) {
            value = lead;
            length = 1;
        } else if (lead < 0xC0 || lead >= 0xF8) {
            return std::wstring();
        } else if (lead < 0xE0) {
            value = lead & 0x1F;
            length = 2;
        } else if (lead < 0xF0) {
            value = lead & 0x0F;
            length = 3;
        } else {
            value = lead & 0x07;
            length = 4;
        }
        // A zero byte ends the text, so a cut-short sequence meets it here as
        // a continuation byte out of range and never reads past it.
        for (int k = 1; k < length; ++k) {
            unsigned char cont = p[k];
            if (cont < 0x80 || cont > 0xBF) return widenLatin1(text);
            value = (value << 6) | (cont & 0x3F);
        }
        // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so the text is reread
        // as Latin-1.
        if (value < kMinForLength[length] || value > kMaxCodePoint ||
            (value >= 0xD800 && value <= 0xDFFF))
            return widenLatin1(text);
        p += length;
        if (value > 0xFFFF) {
            // 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D. The low half needs
            // no subtraction, as 0x10000 leaves the lowest ten bits alone: 0x200 gives DE00.
            out += static_cast<wchar_t>(0xD800 | ((value - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 | (value & 0x3FF));
        } else {
            out += static_cast<wchar_t>(value);
        }
    }
    return out;
}

template <>
std::wstring OrvImportWString<unsigned char>(const std::basic_string<unsigned char>& bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    // Goes by the string's length, so zero bytes are kept, unlike in the pointer-based
    // conversions.
    for (unsigned char b : bytes) out += static_cast<wchar_t>(b);
    return out;
}

UNI::String ISOlat1ToUTF8(const char* text) {
    if (!text) return UNI::String();
    std::string out;
    // A Latin-1 byte is its own code point, so 0xE9 comes out as C3 A9.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        appendUtf8(out, *p);
    return UNI::String(out);
}

}  // namespace Orvane
