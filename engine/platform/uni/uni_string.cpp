#include "engine/platform/uni/uni_string.h"

#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_print.h"
#include "engine/platform/uni/uni_scan.h"
#include "engine/platform/uni/uni_utf.h"
#include "engine/platform/uni/uni_utf8_step.h"

namespace UNI {

static_assert(sizeof(String) == sizeof(void*), "UNI::String is one machine word");
static_assert(sizeof(uintptr_t) == 8, "the inline form assumes a 64-bit word");
// The inline form keeps its length in the first byte of the word, which must
// also hold the word's lowest bit.
static_assert(std::endian::native == std::endian::little, "the inline form assumes little-endian");

namespace {

constexpr uint16_t kUtf8Cp = UNI_CP_UTF8;
constexpr size_t kBlockHeaderBytes = 24;  // count, allocation size, length, capacity
constexpr size_t kAllocUnit = 16;

// Bytes of an allocation for `capacity` bytes of text, rounded up to 16.
constexpr size_t blockBytes(uint64_t capacity) {
    return (kBlockHeaderBytes + capacity + 1 + kAllocUnit - 1) & ~(kAllocUnit - 1);
}

// Capacities of the text and the allocation are exact to the caller; behind
// them the allocation keeps slack, so that a string built by appending
// doubles its allocation each time it runs out instead of growing on every
// append. The first block of an appended string holds a path or a sentence
// (small allocations are cheap to over-size, costly to repeat).
uint64_t appendGrowth(uint64_t capacity, uint64_t needed) {
    constexpr uint64_t kFirstAppendRoom = 103;  // a 128-byte allocation
    uint64_t grown = capacity * 2;
    if (grown < kFirstAppendRoom) grown = kFirstAppendRoom;
    return grown > needed ? grown : needed;
}

std::atomic_ref<int32_t> refsOf(int32_t& refs) { return std::atomic_ref<int32_t>(refs); }

template <typename Block>
Block* allocBlock(uint64_t capacity, uint64_t length, uint64_t room) {
    static_assert(sizeof(Block) == kBlockHeaderBytes, "count, allocation size, length, capacity");
    size_t bytes = blockBytes(room);
    void* mem = std::malloc(bytes);
    if (!mem) throw std::bad_alloc();
    auto* b = static_cast<Block*>(mem);
    b->refs = 1;
    b->allocUnits = static_cast<uint32_t>(bytes / kAllocUnit);
    b->length = length;
    b->capacity = capacity;
    return b;
}

// Changes a unique block's allocation so that it holds `room` bytes of text.
// Small blocks move by malloc, copy and free, which the allocator serves from
// its per-thread caches; large ones are reallocated and may move in place.
template <typename Block>
Block* growBlock(Block* b, uint64_t room) {
    constexpr size_t kReallocFromBytes = 4096;
    size_t bytes = blockBytes(room);
    void* mem;
    if (bytes < kReallocFromBytes) {
        mem = std::malloc(bytes);
        if (!mem) throw std::bad_alloc();
        uint64_t keep = b->length < room ? b->length : room;
        std::memcpy(mem, b, kBlockHeaderBytes + keep + 1);
        std::free(b);
    } else {
        mem = std::realloc(b, bytes);
        if (!mem) throw std::bad_alloc();
    }
    b = static_cast<Block*>(mem);
    b->allocUnits = static_cast<uint32_t>(bytes / kAllocUnit);
    return b;
}

// Drops one reference; the last one frees the block. A count of 1 seen with
// acquire ordering means no other word points at the block, so no other
// thread can change the count any more and the block is freed directly.
template <typename Block>
void dropBlock(Block* b) noexcept {
    auto refs = refsOf(b->refs);
    if (refs.load(std::memory_order_acquire) == 1 ||
        refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(b);
}

template <typename Block>
bool isUnique(Block* b) noexcept {
    return refsOf(b->refs).load(std::memory_order_acquire) == 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Block management
// ---------------------------------------------------------------------------

void String::shareBlock() noexcept {
    // An empty block is not shared: the copy stays null.
    if (block()->length == 0 || block()->text()[0] == '\0')
        m_word = 0;
    else
        refsOf(block()->refs).fetch_add(1, std::memory_order_acq_rel);
}

void String::releaseBlock() noexcept {
    dropBlock(block());
    m_word = 0;
}

void String::setInlineSize(uint64_t n) noexcept {
    m_word = (m_word & ~uintptr_t{0xFF}) | static_cast<uintptr_t>((n << 1) | 1u);
}

void String::becomeEmpty() noexcept {
    if (m_word & 1u)
        m_word = 1;  // empty inline form: length 0, text NUL
    else if (m_word)
        releaseBlock();
}

void String::freeCountedRef() noexcept {
    if (isBlock()) releaseBlock();
}

void String::clear() noexcept { becomeEmpty(); }

void String::detachBlock() {
    if (!isBlock()) return;
    Block* old = block();
    if (isUnique(old)) return;
    const uint64_t cap = capacityOf(old);
    Block* b = allocBlock<Block>(cap, old->length, cap);
    std::memcpy(b->text(), old->text(), old->length + 1);
    m_word = reinterpret_cast<uintptr_t>(b);
    dropBlock(old);
}

void String::detach() { detachBlock(); }

// Makes room for n bytes of text; the string is unique afterwards. Growth
// for an append may take slack behind the exact capacity.
void String::reserveRoom(uint64_t n, bool forAppend) {
    detachBlock();
    if (capacity() >= n) return;
    if (n <= kInlineCapacity) {
        m_word = 1;  // only the null form has less room than the inline form
        return;
    }
    if (m_word & 1u) {
        uint64_t len = size();
        Block* b = allocBlock<Block>(n, len, forAppend ? appendGrowth(kInlineCapacity, n) : n);
        std::memcpy(b->text(), inlineText(), len + 1);
        m_word = reinterpret_cast<uintptr_t>(b);
    } else if (m_word) {
        Block* b = block();
        if (roomOf(b) < n) b = growBlock(b, forAppend ? appendGrowth(roomOf(b), n) : n);
        b->capacity = n;
        m_word = reinterpret_cast<uintptr_t>(b);
    } else {
        Block* b = allocBlock<Block>(n, 0, n);
        b->text()[0] = '\0';
        m_word = reinterpret_cast<uintptr_t>(b);
    }
}

void String::reserve(uint64_t n) { reserveRoom(n, false); }

// Gives back room a case mapping over-reserved; the block is unique.
void String::shrinkToFit() {
    if (!isBlock()) return;
    Block* b = block();
    if (capacityOf(b) == b->length) return;
    b->capacity = b->length;
    if (blockBytes(b->length) < uint64_t{b->allocUnits} * kAllocUnit) {
        b = growBlock(b, b->length);  // down to the smaller size
        m_word = reinterpret_cast<uintptr_t>(b);
    }
}

char* String::writableText() {
    if (m_word == 0) m_word = 1;
    if (m_word & 1u) return inlineText();
    detachBlock();
    return block()->text();
}

char* String::data() { return writableText(); }

void String::setLength(uint64_t n) noexcept {
    if (m_word & 1u)
        setInlineSize(n);
    else if (m_word)
        block()->length = n;
}

void String::setSize(uint64_t n) noexcept { setLength(n); }

// Replaces the text by n bytes at s (n > 0; s may lie in this string's own
// text). A shared block is left to its other owners rather than copied.
void String::assignBytes(const char* s, uint64_t n) {
    if (isBlock() && !isUnique(block())) {
        Block* old = block();
        uint64_t cap = capacityOf(old) > n ? capacityOf(old) : n;
        Block* b = allocBlock<Block>(cap, n, cap);
        std::memcpy(b->text(), s, n);
        b->text()[n] = '\0';
        m_word = reinterpret_cast<uintptr_t>(b);
        dropBlock(old);
        return;
    }
    reserveRoom(n, false);  // s is outside the text whenever this reallocates
    char* t = writableText();
    std::memmove(t, s, n);
    t[n] = '\0';
    setLength(n);
}

// ---------------------------------------------------------------------------
// Construction and assignment
// ---------------------------------------------------------------------------

String::String(char c) : m_word(1) {
    inlineText()[0] = c;
    setInlineSize(1);
}

String::String(const char* s, uint64_t n) : m_word(0) {
    if (!s || n == 0 || s[0] == '\0') return;
    if (n == npos) n = std::strlen(s);
    assignBytes(s, n);
}

String::String(uint64_t n, char c) : m_word(0) {
    if (n == 0) return;
    reserveRoom(n, false);
    char* t = writableText();
    std::memset(t, c, n);
    t[n] = '\0';
    setLength(n);
}

String::String(const std::string& s) : String(s.c_str(), npos) {}

String& String::operator=(const char* s) {
    if (!s || s[0] == '\0')
        becomeEmpty();
    else
        assignBytes(s, std::strlen(s));
    return *this;
}

String& String::operator=(const std::string& s) { return *this = s.c_str(); }

String& String::operator=(const String& o) {
    bool emptyHere = empty();
    bool emptyThere = o.empty();
    if (emptyHere && emptyThere) return *this;
    if (!emptyHere && !emptyThere) {
        if (m_word == o.m_word) return *this;
        uint64_t n = size();
        if (n == o.size() && std::memcmp(cString(), o.cString(), n) == 0) return *this;
    }
    freeCountedRef();
    if (!o.isBlock()) {
        m_word = o.m_word;
    } else if (!emptyThere) {
        refsOf(o.block()->refs).fetch_add(1, std::memory_order_acq_rel);
        m_word = o.m_word;
    }
    return *this;
}

String& String::operator=(String&& o) noexcept {
    if (this != &o) {
        freeCountedRef();
        m_word = o.m_word;
        o.m_word = 0;
    }
    return *this;
}

// ---------------------------------------------------------------------------
// Appending and building
// ---------------------------------------------------------------------------

void String::appendBytes(const char* s, uint64_t n) {
    if (!s || n == 0 || s[0] == '\0') return;
    const uint64_t oldLen = size();
    const uint64_t newLen = oldLen + n;
    // Room already there and nobody else to see the write: copy in place.
    if (m_word & 1u) {
        if (newLen <= kInlineCapacity) {
            char* t = inlineText();
            std::memmove(t + oldLen, s, n);
            t[newLen] = '\0';
            setInlineSize(newLen);
            return;
        }
    } else if (m_word) {
        Block* b = block();
        if (newLen <= roomOf(b) && isUnique(b)) {
            char* t = b->text();
            std::memmove(t + oldLen, s, n);
            t[newLen] = '\0';
            b->length = newLen;
            return;
        }
    }
    // The storage may move: s may be text of this string, so note where.
    const char* base = cString();
    bool inside = s >= base && s <= base + capacity();
    uint64_t offset = inside ? static_cast<uint64_t>(s - base) : 0;
    reserveRoom(newLen, true);
    char* t = writableText();
    if (inside)
        std::memmove(t + oldLen, t + offset, n);
    else
        std::memcpy(t + oldLen, s, n);
    t[newLen] = '\0';
    setLength(newLen);
}

void String::appendSlow(const char* s, uint64_t n) { appendBytes(s, n); }

String& String::operator+=(const String& o) {
    appendBytes(o.cString(), o.size());
    return *this;
}

String String::operator+(const String& o) const {
    String r;
    uint64_t n = size(), m = o.size();
    if (n + m == 0) return *this;
    r.reserveRoom(n + m, false);
    char* t = r.writableText();
    std::memcpy(t, cString(), n);
    std::memcpy(t + n, o.cString(), m);
    t[n + m] = '\0';
    r.setLength(n + m);
    return r;
}

String String::operator+(const char* s) const {
    String r(*this);
    if (s) r.appendBytes(s, std::strlen(s));
    return r;
}

String String::operator+(char c) const {
    String r(*this);
    r.appendBytes(&c, 1);
    return r;
}

void String::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
}

void String::vformat(const char* fmt, va_list args) {
    if (!fmt) return;
    va_list measure;
    va_copy(measure, args);
    int n = UNI_vsnprintf_utf8(nullptr, 0, fmt, measure);
    va_end(measure);
    if (n <= 0) {
        becomeEmpty();
        return;
    }
    // The arguments may point into this string's own text, so the result is
    // built aside and then takes the place of the old content.
    String r;
    r.reserveRoom(static_cast<uint64_t>(n), false);
    char* t = r.writableText();
    int written = UNI_vsnprintf_utf8(t, static_cast<size_t>(n) + 1, fmt, args);
    if (written != n) {
        becomeEmpty();
        return;
    }
    r.setLength(static_cast<uint64_t>(n));
    *this = std::move(r);
}

// ---------------------------------------------------------------------------
// Comparison
// ---------------------------------------------------------------------------

bool String::equalTexts(const String& o) const noexcept {
    bool e1 = empty(), e2 = o.empty();
    if (e1 || e2) return e1 == e2;
    return std::strcmp(cString(), o.cString()) == 0;
}

bool String::operator==(const char* s) const noexcept {
    if (!s || s[0] == '\0') return empty();
    return std::strcmp(cString(), s) == 0;
}

bool operator==(const char* s, const String& str) noexcept { return str == s; }

bool operator!=(const char* s, const String& str) noexcept { return !(str == s); }

std::ostream& operator<<(std::ostream& os, const String& str) {
    return os.write(str.cString(), static_cast<std::streamsize>(str.size()));
}

namespace {

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Bytes taken by the first n characters of text (len bytes), counted by lead
// bytes and never beyond len.
uint64_t bytesOfChars(const char* text, uint64_t len, uint64_t n) {
    uint64_t i = 0;
    while (n > 0 && i < len) {
        i += uni_utf8::step(text + i, len - i);
        --n;
    }
    return i;
}

}  // namespace

int32_t String::compare(const char* s, uint64_t n) const {
    bool otherEmpty = !s || s[0] == '\0';
    if (empty()) return otherEmpty ? 0 : -1;
    if (otherEmpty) return 1;
    if (n == npos) return sign(std::strcmp(cString(), s));
    uint64_t bytes = bytesOfChars(cString(), size(), n);
    return sign(std::strncmp(cString(), s, bytes));
}

int32_t String::caseInsensitiveCompare(const char* s, uint64_t n) const {
    bool otherEmpty = !s || s[0] == '\0';
    if (empty()) return otherEmpty ? 0 : -1;
    if (otherEmpty) return 1;
    if (n == npos) return UNI_ignorecase_strcmp_utf8(cString(), s);
    return UNI_ignorecase_strncmp_utf8(cString(), s, n);
}

// ---------------------------------------------------------------------------
// Searching
// ---------------------------------------------------------------------------

uint64_t String::findFirstOf(char c, uint64_t pos) const {
    const char* t = cString();
    uint64_t len = size();
    uint32_t want = static_cast<unsigned char>(c);
    uint64_t i = pos;
    while (i < len) {
        auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            if (b == want) return i;
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t n = uni_utf8::decode(t + i, len - i, &cp);
        if (n == 0) return npos;  // an ill-formed sequence ends the search
        if (cp == want) return i;
        i += n;
    }
    return npos;
}

uint64_t String::findFirstOf(const char* s, uint64_t pos) const {
    uint64_t len = size();
    if (!s || s[0] == '\0' || pos >= len) return npos;
    size_t n = std::strlen(s);
    if (n > len - pos) return npos;
    const char* t = cString();
    const void* hit = memmem(t + pos, len - pos, s, n);
    return hit ? static_cast<uint64_t>(static_cast<const char*>(hit) - t) : npos;
}

namespace {

struct ByteSet {
    uint64_t bits[4] = {0, 0, 0, 0};
    void add(unsigned char b) { bits[b >> 6] |= uint64_t{1} << (b & 63); }
    bool has(unsigned char b) const { return (bits[b >> 6] >> (b & 63)) & 1u; }
};

bool makeSet(const char* set, uint64_t setLen, ByteSet& out) {
    if (!set || (setLen == 0 && set[0] == '\0')) return false;
    if (setLen == 0) setLen = std::strlen(set);
    for (uint64_t i = 0; i < setLen; ++i) out.add(static_cast<unsigned char>(set[i]));
    return true;
}

}  // namespace

uint64_t String::findFirstOfAny(const char* set, uint64_t pos, uint64_t setLen) const {
    ByteSet bytes;
    if (!makeSet(set, setLen, bytes)) return npos;
    const char* t = cString();
    for (uint64_t i = pos, len = size(); i < len; ++i)
        if (bytes.has(static_cast<unsigned char>(t[i]))) return i;
    return npos;
}

uint64_t String::findLastOf(char c, uint64_t pos) const {
    uint64_t len = size();
    if (len == 0) return npos;
    uint64_t last = pos < len ? pos : len;  // index len is the terminator
    const void* hit = memrchr(cString(), c, last + 1);
    return hit ? static_cast<uint64_t>(static_cast<const char*>(hit) - cString()) : npos;
}

uint64_t String::findLastOfAny(const char* set, uint64_t pos, uint64_t setLen) const {
    ByteSet bytes;
    uint64_t len = size();
    if (len == 0 || !makeSet(set, setLen, bytes)) return npos;
    const char* t = cString();
    for (uint64_t i = (pos < len ? pos : len) + 1; i-- > 0;)
        if (bytes.has(static_cast<unsigned char>(t[i]))) return i;
    return npos;
}

uint64_t String::findLastOf(const char* s, uint64_t pos) const {
    if (!s || s[0] == '\0') return npos;
    uint64_t len = size();
    uint64_t n = std::strlen(s);
    if (n > len) return npos;
    uint64_t start = pos < len - n ? pos : len - n;
    const char* t = cString();
    for (uint64_t i = start + 1; i-- > 0;)
        if (t[i] == s[0] && std::memcmp(t + i, s, n) == 0) return i;
    return npos;
}

// ---------------------------------------------------------------------------
// Pieces and edits
// ---------------------------------------------------------------------------

String String::subString(uint64_t pos, uint64_t n) const {
    uint64_t len = size();
    if (n == 0 || pos >= len) return String();
    uint64_t take = len - pos;
    if (n < take) take = n;
    if (pos == 0 && take == len) return *this;
    return String(cString() + pos, take);
}

void String::erase(uint64_t pos, uint64_t n) {
    uint64_t len = size();
    if (n == 0 || pos >= len) return;
    if (n > len - pos) n = len - pos;
    if (n == len) {
        becomeEmpty();
        return;
    }
    char* t = writableText();
    std::memmove(t + pos, t + pos + n, len - pos - n + 1);
    setLength(len - n);
}

std::vector<String> String::split(char c, uint64_t maxParts) const {
    std::vector<String> parts;
    // The separator is matched as a code point: a byte value from 0x80 on
    // stands for a two-byte character.
    const uint64_t sepBytes = static_cast<unsigned char>(c) < 0x80 ? 1 : 2;
    String rest(*this);
    while (!rest.empty() && parts.size() < maxParts) {
        uint64_t k = rest.findFirstOf(c, 0);
        if (k == npos) {
            parts.push_back(std::move(rest));
            rest.clear();
            break;
        }
        parts.push_back(rest.subString(0, k));
        rest = rest.subString(k + sepBytes);
    }
    return parts;
}

void String::replace(const char* pattern, const char* with) {
    replaceFirstOrAll(pattern, with, 0, true);
}

void String::replaceFirstOf(const char* pattern, const char* with, uint64_t startChar) {
    replaceFirstOrAll(pattern, with, startChar, false);
}

void String::replaceFirstOrAll(const char* pattern, const char* with, uint64_t startChar,
                               bool all) {
    if (!with || !pattern || empty() || pattern[0] == '\0') return;
    const uint64_t len = size();
    const uint64_t plen = std::strlen(pattern);
    if (plen > len) return;

    // Skip startChar characters; the start must lie before the end.
    const char* t = cString();
    uint64_t from = 0;
    for (uint64_t k = 0; k < startChar; ++k) {
        if (from >= len) return;
        from += uni_utf8::step(t + from, len - from);
    }
    if (from >= len) return;

    std::vector<uint64_t> hits;
    for (uint64_t at = from; at + plen <= len;) {
        const void* hit = memmem(t + at, len - at, pattern, plen);
        if (!hit) break;
        uint64_t h = static_cast<uint64_t>(static_cast<const char*>(hit) - t);
        hits.push_back(h);
        if (!all) break;
        at = h + plen;
    }
    if (hits.empty()) return;

    // The replacement may be text of this string; keep it out of harm's way.
    String withCopy;
    const char* base = cString();
    if (with >= base && with <= base + capacity()) {
        withCopy = String(with, npos);
        with = withCopy.cString();
    }
    const uint64_t wlen = std::strlen(with);
    const uint64_t count = hits.size();
    const uint64_t newLen = len - plen * count + wlen * count;
    if (newLen == 0) {
        becomeEmpty();
        return;
    }

    if (wlen <= plen) {
        char* d = writableText();
        uint64_t out = hits[0];
        for (uint64_t i = 0; i < count; ++i) {
            std::memcpy(d + out, with, wlen);
            out += wlen;
            uint64_t tailFrom = hits[i] + plen;
            uint64_t tailTo = i + 1 < count ? hits[i + 1] : len;
            std::memmove(d + out, d + tailFrom, tailTo - tailFrom);
            out += tailTo - tailFrom;
        }
        d[out] = '\0';
        setLength(out);
        return;
    }

    reserveRoom(newLen, false);
    char* d = writableText();
    // Right to left, each piece moves to its final place once.
    uint64_t end = newLen;
    uint64_t srcEnd = len;
    for (uint64_t i = count; i-- > 0;) {
        uint64_t tailFrom = hits[i] + plen;
        uint64_t tailLen = srcEnd - tailFrom;
        end -= tailLen;
        std::memmove(d + end, d + tailFrom, tailLen);
        end -= wlen;
        std::memcpy(d + end, with, wlen);
        srcEnd = hits[i];
    }
    d[newLen] = '\0';
    setLength(newLen);
}

String String::replaceParameters(const String& p1, const String& p2, const String& p3,
                                 const String& p4, const String& p5, const String& p6,
                                 const String& p7, const String& p8) const {
    String r(*this);
    const String* params[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8};
    char marker[3] = {'%', '1', '\0'};
    for (const String* p : params) {
        r.replace(marker, p->cString());
        ++marker[1];
    }
    return r;
}

void String::stripWhitespace() { replace(" ", ""); }

namespace {

bool isSpaceAt(const char* t, uint64_t len, uint64_t i, uint64_t* n) {
    auto b = static_cast<unsigned char>(t[i]);
    if (b < 0x80) {
        *n = 1;
        return b == ' ' || (b >= 9 && b <= 13);
    }
    uint32_t cp = 0;
    size_t k = uni_utf8::decode(t + i, len - i, &cp);
    if (k == 0) return false;
    *n = k;
    return UNI_isspace(cp) != 0;
}

}  // namespace

void String::trimRight() {
    uint64_t len = size();
    if (len == 0) return;
    const char* t = cString();
    uint64_t end = len;
    while (end > 0) {
        // Back over at most three continuation bytes to the character's start.
        uint64_t start = end - 1;
        for (int k = 0;
             k < 3 && start > 0 && uni_utf8::isContinuation(static_cast<unsigned char>(t[start]));
             ++k)
            --start;
        uint64_t n = 0;
        if (!isSpaceAt(t, end, start, &n) || start + n != end) break;
        end = start;
    }
    if (end < len) erase(end);
}

void String::trimLeft() {
    uint64_t len = size();
    if (len == 0) return;
    const char* t = cString();
    uint64_t start = 0;
    uint64_t n = 0;
    while (start < len && isSpaceAt(t, len, start, &n)) start += n;
    if (start > 0) erase(0, start);
}

void String::trim() {
    trimRight();
    trimLeft();
}

// ---------------------------------------------------------------------------
// Case mapping
// ---------------------------------------------------------------------------

// Maps every character up to the first NUL. ASCII goes through a fast path
// (only a-z and A-Z change there); other characters are decoded within the
// bytes that remain, mapped and re-encoded; a character that does not decode
// is copied as its lead byte announces, cut to what remains. The result is
// written straight into a block of the source's length, which grows only
// when a mapping gets longer in UTF-8 (U+023A lowers to the 3-byte U+2C65).
String String::mapCase(bool upper) const {
    const char* src = cString();
    const uint64_t len = std::strlen(src);
    String r;
    if (len == 0) return r;
    r.reserveRoom(len, false);
    char* out = r.writableText();
    uint64_t room = len;
    uint64_t o = 0;
    uint64_t i = 0;
    while (i < len) {
        auto b = static_cast<unsigned char>(src[i]);
        if (b < 0x80) {
            if (o == room) {
                room = room + (len - i) * 2;
                r.setLength(o);
                r.reserveRoom(room, false);
                out = r.writableText();
            }
            if (upper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')) b ^= 0x20;
            out[o++] = static_cast<char>(b);
            ++i;
            continue;
        }
        char buf[4];
        uint64_t outLen;
        const char* piece;
        uint32_t cp = 0;
        size_t n = uni_utf8::decode(src + i, len - i, &cp);
        if (n == 0) {
            n = uni_utf8::step(src + i, len - i);
            piece = src + i;
            outLen = n;
        } else {
            uint32_t mapped = upper ? UNI_toupper(cp) : UNI_tolower(cp);
            if (mapped == 0) mapped = cp;
            outLen = uni_utf8::encodeOrReplace(mapped, buf);
            piece = buf;
        }
        if (room - o < outLen) {
            room = room + (len - i) * 2 + outLen;
            r.setLength(o);
            r.reserveRoom(room, false);
            out = r.writableText();
        }
        std::memcpy(out + o, piece, outLen);
        o += outLen;
        i += n;
    }
    out[o] = '\0';
    r.setLength(o);
    r.shrinkToFit();
    return r;
}

String String::toUpper() const { return mapCase(true); }

String String::toLower() const { return mapCase(false); }

String String::toMixedCase() const {
    String r = toUpper();
    if (r.empty()) return r;
    char* t = r.writableText();
    UNI_upper_to_mixed_case_str_ex(kUtf8Cp, t, r.size() + 1);
    r.setLength(std::strlen(t));
    return r;
}

// ---------------------------------------------------------------------------
// Code page conversions
// ---------------------------------------------------------------------------

namespace {

// Text of `srcBytes` bytes (-1: up to its terminator) in code page `cp`,
// measured, then converted straight into the string's own storage.
String convertToUtf8(const void* src, int64_t srcBytes, uint16_t cp) {
    String r;
    size_t needed = 0;
    UNI_cnvrt_strn(src, srcBytes, cp, kUtf8Cp, 0, nullptr, &needed);
    if (needed <= 1) return r;
    r.reserve(needed - 1);
    char* t = r.data();
    size_t used = 0;
    UNI_cnvrt_strn(src, srcBytes, cp, kUtf8Cp, needed, t, &used);
    t[needed - 1] = '\0';
    r.setSize(strnlen(t, needed - 1));
    if (r.size() == 0) r.clear();
    return r;
}

}  // namespace

String::String(char16_t c) : m_word(0) {
    if (c == 0) return;
    const char16_t unit[2] = {c, 0};
    *this = convertToUtf8(unit, sizeof(char16_t), UNI_CP_UTF16);
}

String::String(char32_t c) : m_word(0) {
    if (c == 0) return;
    const char32_t unit[2] = {c, 0};
    *this = convertToUtf8(unit, sizeof(char32_t), UNI_CP_UTF32);
}

String::String(const char16_t* s, uint64_t n) : m_word(0) {
    if (!s || n == 0 || s[0] == 0) return;
    int64_t bytes = n == npos ? -1 : static_cast<int64_t>(n * sizeof(char16_t));
    *this = convertToUtf8(s, bytes, UNI_CP_UTF16);
}

String::String(const char32_t* s, uint64_t n) : m_word(0) {
    if (!s || n == 0 || s[0] == 0) return;
    int64_t bytes = n == npos ? -1 : static_cast<int64_t>(n * sizeof(char32_t));
    *this = convertToUtf8(s, bytes, UNI_CP_UTF32);
}

String& String::operator=(const char16_t* s) {
    if (!s || s[0] == 0)
        becomeEmpty();
    else
        *this = String(s);
    return *this;
}

String& String::operator=(const char32_t* s) {
    if (!s || s[0] == 0)
        becomeEmpty();
    else
        *this = String(s);
    return *this;
}

String String::fromCodePage(uint16_t cp, const void* data, int64_t n) {
    if (!data || n == 0 || n < -1) return String();
    if (cp == kUtf8Cp)
        return String(static_cast<const char*>(data), n < 0 ? npos : static_cast<uint64_t>(n));
    return convertToUtf8(data, n, cp);
}

bool String::toCodePage(std::vector<uint8_t>& bytes, uint16_t cp) const {
    if (empty()) return false;
    size_t needed = 0;
    UNI_cnvrt_strn(cString(), -1, kUtf8Cp, cp, 0, nullptr, &needed);
    std::vector<uint8_t> out(needed);
    size_t used = 0;
    if (needed > 0) UNI_cnvrt_strn(cString(), -1, kUtf8Cp, cp, needed, out.data(), &used);
    out.resize(used <= needed ? used : needed);
    bytes = std::move(out);
    return true;
}

std::string String::toSingleByteEncoding(uint16_t cp) const {
    if (empty()) return std::string();
    if (cp == kUtf8Cp) return std::string(cString());
    std::vector<uint8_t> bytes;
    toCodePage(bytes, cp);
    size_t term = static_cast<size_t>(UNI_chr_byte_count(0, cp));
    size_t n = bytes.size() > term ? bytes.size() - term : 0;
    return std::string(reinterpret_cast<const char*>(bytes.data()), n);
}

std::string String::toCodePage(uint16_t cp) const { return toSingleByteEncoding(cp); }

std::string String::toUtf8() const { return toSingleByteEncoding(kUtf8Cp); }

std::string String::to1252() const { return toSingleByteEncoding(1252); }

std::string String::toAscii(char repl) const {
    std::string out;
    if (static_cast<unsigned char>(repl) >= 0x80) return out;
    const char* t = cString();
    const uint64_t len = strnlen(t, size());
    out.reserve(len);
    for (uint64_t i = 0; i < len;) {
        auto b = static_cast<unsigned char>(t[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        i += uni_utf8::step(t + i, len - i);
        if (repl != '\0') out += repl;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Number conversions
// ---------------------------------------------------------------------------

int32_t String::toInt(int base) const {
    if (empty()) return 0;
    return static_cast<int32_t>(UNI_strtol_utf8(cString(), nullptr, base));
}

int64_t String::toInt64(int base) const {
    if (empty()) return 0;
    return static_cast<int64_t>(UNI_strtoll_utf8(cString(), nullptr, base));
}

uint32_t String::toUInt(int base) const {
    if (empty()) return 0;
    return static_cast<uint32_t>(UNI_strtoul_utf8(cString(), nullptr, base));
}

uint64_t String::toUInt64(int base) const {
    if (empty()) return 0;
    return static_cast<uint64_t>(UNI_strtoull_utf8(cString(), nullptr, base));
}

float String::toFloat() const {
    if (empty()) return 0.0f;
    return static_cast<float>(UNI_atof_utf8(cString()));
}

double String::toDouble() const {
    if (empty()) return 0.0;
    return UNI_strtod_utf8(cString(), nullptr);
}

}  // namespace UNI
