#pragma once
// UNI::String, the engine's one string type.
//
// The text is always UTF-8 (code page 65001) and always NUL-terminated. The
// object is a single machine word with three forms, told apart by the word:
//
//   null     all bits 0: empty, no storage
//   inline   lowest bit 1: the first byte holds (length << 1) | 1, the next
//            bytes up to 6 bytes of text and a NUL
//   block    lowest bit 0, non-zero: address of a reference-counted heap
//            block that copies share until one of them writes
//
// Sizes and positions are byte counts unless an operation says characters.
// Copies of one string may live on different threads (the count is atomic);
// one object must not be written on one thread while another uses it.

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace UNI {

namespace detail {
// Every byte value at its own index: the one-byte text that appending a
// byte hands to the out-of-line path, so that the byte itself stays in a
// register instead of being stored for its address.
struct ByteTexts {
    char bytes[256];
    constexpr ByteTexts() : bytes() {
        for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    }
};
inline constexpr ByteTexts kByteTexts{};
}  // namespace detail

class String {
public:
    static constexpr uint64_t npos = ~uint64_t{0};

    // Construction. Text arguments are NUL-terminated unless a length is
    // given; a null pointer counts as empty.
    String() noexcept : m_word(0) {}
    explicit String(char c);
    explicit String(char16_t c);
    explicit String(char32_t c);
    // n == npos: up to the NUL; otherwise exactly n bytes, embedded NULs
    // included. A null pointer, n == 0 or a first byte NUL give the empty string.
    String(const char* s, uint64_t n = npos);
    // n code units, or up to the terminator when n == npos, converted to UTF-8.
    String(const char16_t* s, uint64_t n = npos);
    String(const char32_t* s, uint64_t n = npos);
    // n copies of the byte c.
    String(uint64_t n, char c);
    // The bytes up to the first NUL.
    String(const std::string& s);
    String(const String& o) noexcept : m_word(o.m_word) {
        if (isBlock()) shareBlock();
    }
    String(String&& o) noexcept : m_word(o.m_word) { o.m_word = 0; }
    ~String() {
        if (isBlock()) releaseBlock();
    }

    String& operator=(const char* s);
    String& operator=(const char16_t* s);
    String& operator=(const char32_t* s);
    String& operator=(const std::string& s);
    String& operator=(const String& o);
    String& operator=(String&& o) noexcept;

    // A new string converted from n bytes of data in code page cp (n == -1: up
    // to the code page's terminator).
    static String fromCodePage(uint16_t cp, const void* data, int64_t n);

    // Access and capacity. cString() is never null.
    const char* cString() const noexcept {
        if (m_word & 1u) return inlineText();
        return m_word ? block()->text() : kEmptyText;
    }
    uint64_t size() const noexcept {
        if (m_word & 1u) return (m_word & 0xFFu) >> 1;
        return m_word ? block()->length : 0;
    }
    uint64_t capacity() const noexcept {
        if (m_word & 1u) return kInlineCapacity;
        return m_word ? capacityOf(block()) : 0;
    }
    // A length of 0 and a first byte NUL count alike as empty.
    bool empty() const noexcept { return size() == 0 || cString()[0] == '\0'; }
    bool isShort() const noexcept { return (m_word & 1u) != 0; }
    // The byte at i; a NUL byte for i >= size().
    const char& operator[](uint64_t i) const noexcept {
        return i < size() ? cString()[i] : kEmptyText[0];
    }
    // Room for n bytes of text plus the terminator; unique afterwards.
    void reserve(uint64_t n);
    // Detaches and returns the writable text, valid at least for the terminator.
    char* data();
    // Sets the length only; the caller has reserved n bytes and writes the NUL.
    void setSize(uint64_t n) noexcept;
    // Makes a shared block unique.
    void detach();
    // Empty the string. clear() keeps an inline string as an empty inline
    // string; freeCountedRef() leaves an inline string untouched; both release
    // a block and leave the null form.
    void clear() noexcept;
    void freeCountedRef() noexcept;

    // Appending and building.
    // Exactly n bytes of s (which may point into this string's own text).
    void append(const char* s, uint64_t n) {
        if (!appendInPlace(s, n)) appendSlow(s, n);
    }
    void append(const char* s) {
        if (s) append(s, std::strlen(s));
    }
    String& operator+=(const char* s) {
        append(s);
        return *this;
    }
    String& operator+=(const String& o);
    String& operator+=(char c) {
        if (!appendCharInPlace(c))
            appendSlow(&detail::kByteTexts.bytes[static_cast<unsigned char>(c)], 1);
        return *this;
    }
    String operator+(const String& o) const;
    String operator+(const char* s) const;
    String operator+(char c) const;
    // Replace the content by the formatted text (the engine's printf, UTF-8
    // aware). The format must be a literal of the caller, never outside input.
    // A null format does nothing; an empty or failed result empties the string.
    void format(const char* fmt, ...);
    void vformat(const char* fmt, va_list args);

    // Comparison, byte-wise with no locale.
    bool operator==(const String& o) const noexcept {
        if (m_word == o.m_word) return true;
        uint64_t n = size();
        // Same length and bytes is the common equal case; anything else is
        // decided on the NUL-terminated texts.
        if (n == o.size() && n != 0 && std::memcmp(cString(), o.cString(), n) == 0) return true;
        return equalTexts(o);
    }
    bool operator==(const char* s) const noexcept;
    bool operator!=(const String& o) const noexcept { return !(*this == o); }
    bool operator!=(const char* s) const noexcept { return !(*this == s); }
    bool operator<(const String& o) const noexcept {
        return std::strcmp(cString(), o.cString()) < 0;
    }
    bool operator<(const char* s) const noexcept { return std::strcmp(cString(), s) < 0; }
    // n == npos: the whole text; otherwise the first n characters of this
    // string. Results -1, 0 or 1.
    int32_t compare(const char* s, uint64_t n = npos) const;
    // Case-folding comparison over the whole text or the first n characters.
    int32_t caseInsensitiveCompare(const char* s, uint64_t n = npos) const;

    // Searching; positions are byte offsets, npos when not found.
    // First character at or after pos whose code point equals c (the byte's
    // value, so 0xE9 finds "é"); an ill-formed sequence ends the search.
    uint64_t findFirstOf(char c, uint64_t pos = 0) const;
    // First occurrence of the text s at or after pos.
    uint64_t findFirstOf(const char* s, uint64_t pos = 0) const;
    // First byte at or after pos that is one of the first setLen bytes of set
    // (setLen 0: all of set up to its NUL).
    uint64_t findFirstOfAny(const char* set, uint64_t pos = 0, uint64_t setLen = 0) const;
    // Last byte equal to c at an index <= min(pos, size()).
    uint64_t findLastOf(char c, uint64_t pos = npos) const;
    uint64_t findLastOfAny(const char* set, uint64_t pos = npos, uint64_t setLen = 0) const;
    // Last occurrence of s starting at an index <= min(pos, size() - length of s).
    uint64_t findLastOf(const char* s, uint64_t pos = npos) const;

    // Pieces and edits.
    String subString(uint64_t pos, uint64_t n = npos) const;
    void erase(uint64_t pos, uint64_t n = npos);
    // Parts between the separators c; at most maxParts parts (npos: no limit),
    // the rest dropped. A trailing separator adds no empty part.
    std::vector<String> split(char c, uint64_t maxParts = npos) const;
    void replace(const char* pattern, const char* with);
    void replaceFirstOf(const char* pattern, const char* with, uint64_t startChar = 0);
    void replaceFirstOrAll(const char* pattern, const char* with, uint64_t startChar, bool all);
    // A copy with "%1" replaced by p1, then "%2" by p2, ... up to "%8".
    String replaceParameters(const String& p1, const String& p2 = String(),
                             const String& p3 = String(), const String& p4 = String(),
                             const String& p5 = String(), const String& p6 = String(),
                             const String& p7 = String(), const String& p8 = String()) const;
    // Removes every space (code 32 only).
    void stripWhitespace();
    // Remove leading / trailing / both Unicode white space.
    void trimLeft();
    void trimRight();
    void trim();

    // Conversions.
    // The text in code page cp with its terminator (1, 2 or 4 zero bytes);
    // false, vector untouched, for an empty string.
    bool toCodePage(std::vector<uint8_t>& bytes, uint16_t cp) const;
    std::string toSingleByteEncoding(uint16_t cp) const;
    std::string toCodePage(uint16_t cp) const;
    std::string toUtf8() const;
    std::string to1252() const;
    // ASCII kept; any other character becomes repl, or is dropped when repl is
    // 0; empty when repl itself is not ASCII.
    std::string toAscii(char repl) const;
    String toUpper() const;
    String toLower() const;
    String toMixedCase() const;
    // strtol / strtoll / strtoul / strtoull on the text; 0 for an empty string.
    int32_t toInt(int base = 10) const;
    int64_t toInt64(int base = 10) const;
    uint32_t toUInt(int base = 10) const;
    uint64_t toUInt64(int base = 10) const;
    float toFloat() const;
    double toDouble() const;

private:
    // Header of a counted block; the text (capacity + 1 bytes) follows it.
    struct Block {
        int32_t refs;         // changed only through atomic operations
        uint32_t allocUnits;  // size of the allocation in 16-byte units
        uint64_t length;
        uint64_t capacity;  // as reserved; capacityOf is what callers see
        char* text() noexcept { return reinterpret_cast<char*>(this + 1); }
    };
    static constexpr uint64_t kInlineCapacity = 6;
    static constexpr char kEmptyText[1] = {'\0'};
    static constexpr uint64_t kBlockHeaderBytes = 24;
    static constexpr uint64_t kAllocUnit = 16;

    // The capacity a caller sees: what it reserved, or the length appends
    // took past that (kept out of the field, so that an append writes only
    // the text and the length).
    static uint64_t capacityOf(const Block* b) noexcept {
        return b->capacity > b->length ? b->capacity : b->length;
    }
    // Text bytes the block's allocation holds beyond its header and NUL.
    static uint64_t roomOf(const Block* b) noexcept {
        return uint64_t{b->allocUnits} * kAllocUnit - kBlockHeaderBytes - 1;
    }

    // The common append: a unique block with room left. False when the
    // out-of-line path has to run (other forms, growth, sharing, no text).
    bool appendInPlace(const char* s, uint64_t n) noexcept {
        if (!isBlock() || !s || n == 0 || s[0] == '\0') return false;
        Block* b = block();
        uint64_t newLen = b->length + n;
        if (newLen > roomOf(b) || __atomic_load_n(&b->refs, __ATOMIC_ACQUIRE) != 1) return false;
        char* t = b->text();
        std::memmove(t + b->length, s, n);
        t[newLen] = '\0';
        b->length = newLen;
        return true;
    }
    // The same for one byte, kept in a register: a string built a byte at a
    // time starts, fills its inline form and then its block without a call.
    // A NUL byte appends nothing, as for text.
    bool appendCharInPlace(char c) noexcept {
        if (c == '\0') return false;
        if (m_word == 0) {
            // The inline form of length 1: the length in the first byte,
            // the byte after it, then the NUL.
            m_word = (uintptr_t{static_cast<unsigned char>(c)} << 8) | 3u;
            return true;
        }
        if (m_word & 1u) {
            const uint64_t len = (m_word & 0xFFu) >> 1;
            if (len >= kInlineCapacity) return false;
            char* t = inlineText();
            t[len] = c;
            t[len + 1] = '\0';
            m_word += 2;  // the length in the first byte, above its form bit
            return true;
        }
        Block* b = block();
        const uint64_t len = b->length;
        if (len >= roomOf(b) || __atomic_load_n(&b->refs, __ATOMIC_ACQUIRE) != 1) return false;
        // The byte and the NUL after it in one store (the word is
        // little-endian, as the inline form assumes).
        const uint16_t byteAndNul = static_cast<unsigned char>(c);
        std::memcpy(b->text() + len, &byteAndNul, sizeof byteAndNul);
        b->length = len + 1;
        return true;
    }
    void appendSlow(const char* s, uint64_t n);

    Block* block() const noexcept { return reinterpret_cast<Block*>(m_word); }
    bool isBlock() const noexcept { return m_word != 0 && (m_word & 1u) == 0; }
    char* inlineText() noexcept { return reinterpret_cast<char*>(&m_word) + 1; }
    const char* inlineText() const noexcept { return reinterpret_cast<const char*>(&m_word) + 1; }
    // Out-of-line halves of the inline copy and destruction.
    void shareBlock() noexcept;
    void releaseBlock() noexcept;
    bool equalTexts(const String& o) const noexcept;

    // Helpers used only inside the library (hidden, so calls between them
    // are direct and can be inlined).
    [[gnu::visibility("hidden")]] void setInlineSize(uint64_t n) noexcept;
    [[gnu::visibility("hidden")]] void assignBytes(const char* s, uint64_t n);
    [[gnu::visibility("hidden")]] void becomeEmpty() noexcept;
    [[gnu::visibility("hidden")]] void shrinkToFit();
    [[gnu::visibility("hidden")]] void detachBlock();
    [[gnu::visibility("hidden")]] void reserveRoom(uint64_t n, bool forAppend);
    [[gnu::visibility("hidden")]] char* writableText();
    [[gnu::visibility("hidden")]] void setLength(uint64_t n) noexcept;
    [[gnu::visibility("hidden")]] void appendBytes(const char* s, uint64_t n);
    [[gnu::visibility("hidden")]] String mapCase(bool upper) const;

    uintptr_t m_word;
};

bool operator==(const char* s, const String& str) noexcept;
bool operator!=(const char* s, const String& str) noexcept;
std::ostream& operator<<(std::ostream& os, const String& str);

}  // namespace UNI

template <>
struct std::hash<UNI::String> {
    size_t operator()(const UNI::String& s) const noexcept {
        return std::hash<std::string_view>{}(std::string_view(s.cString(), s.size()));
    }
};
