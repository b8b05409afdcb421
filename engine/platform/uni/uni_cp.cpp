// Code page queries, table lookups and per-character conversions.

#include "engine/platform/uni/uni_cp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/platform/uni/uni_cp_internal.h"
#include "engine/platform/uni/uni_utf8_step.h"

// Reference UTF-8 tables: trailing bytes a lead byte announces, the offsets
// removed after accumulating a sequence of each length, and the lead-byte
// marks of each length.
const uint8_t uni_trailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5,
};
// Indexed by the number of trailing bytes. Sequences are summed with their marker bits still in
// place, and one subtraction removes them all: C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169, less
// 0x3080 = 0xE9.
const uint32_t uni_offsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                         0x03C82080UL, 0xFA082080UL, 0x82082080UL};
// Indexed by the total length of the sequence, not by the trailing bytes. For U+00E9 in two bytes
// the lead is 0xC0 | (0xE9 >> 6) = 0xC3.
const uint8_t uni_firstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// Marks an undefined byte in a map. PageIndex::kNone has the same value, so a miss in the index
// reads as undefined without translation.
constexpr uint16_t kUndefined = 0xFFFF;
constexpr uint16_t kCp1258 = 1258;

bool isSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Bisection over `count` pairs for the first entry whose field equals key.
template <uint16_t uni_cp_pair_type::*Field>
const uni_cp_pair_type* findPair(const uni_cp_pair_type* tbl, int count, uint32_t key) {
    if (tbl == nullptr || count <= 0) return nullptr;
    // Requires ascending keys. Keys outside the range of the table leave here without a search.
    if (key < tbl[0].*Field || key > tbl[count - 1].*Field) return nullptr;
    int lo = 0;
    int hi = count;
    // An equal entry moves hi, not lo, so the search settles on the first of equal keys. With keys
    // 5, 7, 7, 9 and key 7, hi goes 4, 2, 1, then lo becomes 1, the first 7. PageIndex::setPairs
    // reproduces this choice.
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (tbl[mid].*Field < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < count && tbl[lo].*Field == key ? &tbl[lo] : nullptr;
}

bool isIn(const uint8_t* set, int count, uint8_t b) {
    for (int i = 0; i < count; ++i) {
        if (set[i] == b) return true;
    }
    return false;
}

}  // namespace

namespace uni_cp_detail {

// Direct look-ups of one table page, built once from its tables the first
// time the page converts: the pair tables need a bisection and the byte maps
// a scan to go from UTF-16 to a code, which a text pays once a character.
// Each side is split by the high byte of the key into blocks of 256 entries;
// a block exists only where the page maps something.
class PageIndex {
public:
    static constexpr uint16_t kNone = 0xFFFF;

    // The byte map has to go in before the pairs, because a later set() overwrites an earlier one
    // and pairs take precedence.
    explicit PageIndex(const uni_cp_tbl_type& d) {
        if (d.map != nullptr) {
            // Ascending, so that the last of equal values wins, as in the scan
            // from the end of uni_get_tbl_indx_dflt.
            const int count = d.cp == kCp1258 ? 0x100 - d.first : d.count;
            // For page 1258 the descriptor's count is the number of pairs, so the map length comes
            // from the byte range: with first = 0x80 it is 0x100 - 0x80 = 128 entries. For the
            // other pages with a map, count is its length.
            for (int i = 0; i < count; ++i) {
                if (d.map[i] != kUndefined)
                    set(fromUtf_, d.map[i], static_cast<uint16_t>(d.first + i));
            }
        }
        // One bad pair table makes the whole index unusable, and the short-circuit then skips
        // filling the other direction.
        if (d.from_utf != nullptr) {
            usable_ = usable_ && setPairs<&uni_cp_pair_type::utf16, &uni_cp_pair_type::code>(
                                     fromUtf_, d.from_utf, d.count);
        }
        // Only pages with lead bytes need this direction. Single-byte pages already decode by
        // indexing their map, and codeToUtf16 keeps the bisection for 1258.
        if (d.lead != nullptr && d.to_utf != nullptr) {
            usable_ = usable_ && setPairs<&uni_cp_pair_type::code, &uni_cp_pair_type::utf16>(
                                     toUtf_, d.to_utf, d.count);
        }
    }

    bool usable() const { return usable_; }

    // kNone when the page has no code for the unit.
    uint16_t code(char16_t unit) const { return get(fromUtf_, unit); }
    // kUndefined when the code has no character.
    uint16_t utf16(uint32_t code) const { return code > 0xFFFF ? kUndefined : get(toUtf_, code); }

private:
    using Blocks = std::array<std::unique_ptr<uint16_t[]>, 256>;

    static void set(Blocks& blocks, uint32_t key, uint16_t value) {
        auto& block = blocks[key >> 8];
        // A block is allocated at the first key with its high byte and filled with kNone, so the
        // gaps in it read the same as a missing block.
        if (!block) {
            block = std::make_unique<uint16_t[]>(256);
            std::fill_n(block.get(), 256, kNone);
        }
        block[key & 0xFF] = value;
    }

    static uint16_t get(const Blocks& blocks, uint32_t key) {
        // The key has to fit in 16 bits to stay within the 256 blocks. A char16_t always does, and
        // utf16() turns larger codes away beforehand.
        const auto& block = blocks[key >> 8];
        return block ? block[key & 0xFF] : kNone;
    }

    // The bisection finds the first of equal keys, so the pairs go in from the
    // end and the first overwrites the rest; pairs take precedence over the
    // byte map. A table out of order, or a value that collides with the
    // marker, leaves the page to the bisection.
    template <uint16_t uni_cp_pair_type::*Key, uint16_t uni_cp_pair_type::*Value>
    static bool setPairs(Blocks& blocks, const uni_cp_pair_type* pairs, int count) {
        for (int i = count - 1; i >= 0; --i) {
            // Equal neighbours are allowed, only a descending step fails. A failure can leave the
            // blocks partly filled, so their content must not be used once this returns false.
            if (i > 0 && pairs[i - 1].*Key > pairs[i].*Key) return false;
            // Stored as a value, kNone could not be told from a missing entry.
            if (pairs[i].*Value == kNone) return false;
            set(blocks, pairs[i].*Key, pairs[i].*Value);
        }
        return true;
    }

    Blocks fromUtf_;
    Blocks toUtf_;
    bool usable_ = true;
};

namespace {
// Descriptors from position 32 on still convert, but without an index, through the bisection and
// the map scan.
constexpr int kMaxIndexedPages = 32;
}  // namespace

// A descriptor of uni_cp_table with its index (none when it has none). Built
// on first use and kept for the life of the process; once built, a look-up is
// one atomic load (a call_once would cost a thread-local access a character).
Page page(const uni_cp_tbl_type* d) {
    // Static storage starts out as null pointers, and null means that the index of that slot has
    // not been built yet.
    static std::atomic<const PageIndex*> indexes[kMaxIndexedPages];
    static std::mutex building;
    const std::ptrdiff_t i = d - uni_cp_table;
    // The position is used as a slot number, so a descriptor without a slot gets no index and its
    // conversions take the slower path.
    if (i < 0 || i >= uni_cp_tb_cnt || i >= kMaxIndexedPages) return {d, nullptr};
    // The acquire pairs with the release store below: a thread that sees the pointer also sees the
    // filled blocks behind it.
    const PageIndex* index = indexes[i].load(std::memory_order_acquire);
    if (index == nullptr) {
        std::lock_guard<std::mutex> guard(building);
        // Checked again under the lock, since another thread may have built the index between the
        // first load and here. The mutex already orders this read, so relaxed is enough.
        index = indexes[i].load(std::memory_order_relaxed);
        if (index == nullptr) {
            // Never deleted, because readers use the pointer without a lock or a reference count.
            index = new PageIndex(*d);
            indexes[i].store(index, std::memory_order_release);
        }
    }
    // An unusable index stays in its slot, so the page is not examined again at each call; callers
    // just see no index.
    return {d, index->usable() ? index : nullptr};
}

// Returns null for a page without a descriptor. The conversions below and the queries at the end
// of the file test for that.
const uni_cp_tbl_type* descriptor(uint16_t cp) {
    int idx = uni_get_cp_tbl_idx(cp);
    return idx < 0 ? nullptr : &uni_cp_table[idx];
}

// Finds the index for this one character. Code that converts many characters of one page can call
// page() once and use the overload that takes the result.
bool codeToUtf16(uint32_t code, const uni_cp_tbl_type* d, char16_t* out) {
    return codeToUtf16(code, page(d), out);
}

bool codeToUtf16(uint32_t code, const Page& page, char16_t* out) {
    const uni_cp_tbl_type* d = page.d;
    if (d == nullptr) return false;
    // Codes below first equal their Unicode values and need no table. This also guarantees that
    // code - d->first cannot go negative further down.
    if (code < d->first) {
        *out = static_cast<char16_t>(code);
        return true;
    }
    uint32_t value = kUndefined;
    // In a page with lead bytes the pairs cover single-byte and two-byte codes alike, so the byte
    // map is not consulted.
    if (d->lead != nullptr) {
        if (page.index != nullptr) {
            value = page.index->utf16(code);
        } else {
            const auto* pair = findPair<&uni_cp_pair_type::code>(d->to_utf, d->count, code);
            if (pair != nullptr) value = pair->utf16;
        }
    } else if (d->cp == kCp1258) {
        // Composed vowel and mark codes are looked up first. A single byte without a pair falls
        // back to the map, and a two-byte code without a pair stays undefined.
        const auto* pair = findPair<&uni_cp_pair_type::code>(d->to_utf, d->count, code);
        if (pair != nullptr)
            value = pair->utf16;
        else if (code <= 0xFF)
            value = d->map[code - d->first];
    } else if (code - d->first < d->count) {
        // With first = 0x80, the code 0xE9 reads map entry 0x69.
        value = d->map[code - d->first];
    }
    // Covers a missing pair, a code beyond the map and an undefined map entry; *out is left as it
    // was.
    if (value == kUndefined) return false;
    *out = static_cast<char16_t>(value);
    return true;
}

size_t utf16ToCode(char16_t unit, const uni_cp_tbl_type* d, unsigned char* out) {
    return utf16ToCode(unit, page(d), out);
}

// Returns the number of bytes written, 1 or 2, or 0 without touching out when the page has no code
// for the unit. out needs room for two bytes.
size_t utf16ToCode(char16_t unit, const Page& page, unsigned char* out) {
    const uni_cp_tbl_type* d = page.d;
    if (d == nullptr) return 0;
    if (unit < d->first) {
        out[0] = static_cast<unsigned char>(unit);
        return 1;
    }
    // 0xFFFF marks the undefined bytes of a map; it never names one of them.
    if (unit == kUndefined) return 0;
    if (page.index != nullptr) {
        const uint16_t code = page.index->code(unit);
        if (code == PageIndex::kNone) return 0;
        // A code above 0xFF is a two-byte character and is written high byte first: 0x82A0 becomes
        // 82 A0.
        if (code > 0xFF) {
            out[0] = static_cast<unsigned char>(code >> 8);
            out[1] = static_cast<unsigned char>(code & 0xFF);
            return 2;
        }
        out[0] = static_cast<unsigned char>(code);
        return 1;
    }
    // Path without an index: pairs come first, as they do in the index.
    if (d->lead != nullptr || d->cp == kCp1258) {
        const auto* pair = findPair<&uni_cp_pair_type::utf16>(d->from_utf, d->count, unit);
        if (pair != nullptr) {
            if (pair->code > 0xFF) {
                out[0] = static_cast<unsigned char>(pair->code >> 8);
                out[1] = static_cast<unsigned char>(pair->code & 0xFF);
                return 2;
            }
            out[0] = static_cast<unsigned char>(pair->code);
            return 1;
        }
        // The pairs of a lead-byte page are complete, so a miss is final. Page 1258 goes on to its
        // single bytes.
        if (d->lead != nullptr) return 0;
    }
    // Same count rule as in the PageIndex constructor: for 1258, count describes the pairs and not
    // the map.
    int count = d->cp == kCp1258 ? 0x100 - d->first : d->count;
    int idx = uni_get_tbl_indx_dflt(d->map, count, unit);
    if (idx < 0) return 0;
    out[0] = static_cast<unsigned char>(d->first + idx);
    return 1;
}

}  // namespace uni_cp_detail

using uni_cp_detail::descriptor;

// Linear search whose result is the position in uni_cp_table, or -1 for an unknown page. The first
// descriptor with the number wins.
int uni_get_cp_tbl_idx(uint16_t cp) {
    for (int i = 0; i < uni_cp_tb_cnt; ++i) {
        if (uni_cp_table[i].cp == cp) return i;
    }
    return -1;
}

int uni_get_tbl_indx_dflt(const uint16_t* tbl, int count, uint16_t value) {
    if (tbl == nullptr) return -1;
    // Scans from the end, so the highest of several bytes mapped to the same value is chosen.
    // PageIndex gets the same answer by filling in ascending order.
    for (int i = count - 1; i >= 0; --i) {
        if (tbl[i] == value) return i;
    }
    return -1;
}

int uni_cp_1258_is_composed(uint8_t vowel, uint8_t mark) {
    // The order matters: the vowel byte comes first and the mark second, each checked against its
    // own set.
    return isIn(uni_cp_1258_vowel, uni_cnt_cp_1258_vowel, vowel) &&
           isIn(uni_cp_1258_mark, uni_cnt_cp_1258_mark, mark);
}

// ---------------------------------------------------------------------------
// UTF-8 legality and lengths
// ---------------------------------------------------------------------------

int UNI_chr_utf8_get_need_bytes(uint8_t lead) { return uni_trailingBytesForUTF8[lead]; }

int UNI_chr_sz_utf8(const char* p) {
    if (p == nullptr) return 0;
    // Judged by the lead byte alone, so the result runs from 1 to 6 and says nothing about
    // legality. NUL and stray continuation bytes count as 1, 0xE2 as 3, 0xFC as 6.
    return uni_trailingBytesForUTF8[static_cast<unsigned char>(*p)] + 1;
}

int UNI_str_is_legal_utf8(const char* text, size_t len) {
    if (text == nullptr) return 0;
    return uni_cp_detail::isLegalUtf8(reinterpret_cast<const unsigned char*>(text), len);
}

int UNI_str_is_legal_utf8_str(const char* s) {
    if (s == nullptr) return 0;
    while (*s != 0) {
        int n = UNI_chr_sz_utf8(s);
        // The pointer advances only by a length that has just been found legal. An empty text
        // never enters the loop and is legal.
        if (!UNI_str_is_legal_utf8(s, static_cast<size_t>(n))) return 0;
        s += n;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Code page queries
// ---------------------------------------------------------------------------

uint16_t UNI_get_sys_cp() { return UNI_CP_UTF8; }

int UNI_is_valid_cpage(uint16_t cp) {
    // The range from UNI_CP_CHART_ALT to UNI_CP_UTF32 is accepted without a descriptor; other
    // pages need an entry in the table.
    return (cp >= UNI_CP_CHART_ALT && cp <= UNI_CP_UTF32) || uni_get_cp_tbl_idx(cp) >= 0;
}

int UNI_cp_is_lead_byte(uint8_t b, uint16_t cp) {
    const uni_cp_tbl_type* d = descriptor(cp);
    // Also false for an unknown page and for a page that has no lead-byte table.
    return d != nullptr && d->lead != nullptr && d->lead[b] != 0;
}

int UNI_cp_supported(uint16_t cp) { return uni_get_cp_tbl_idx(cp) > 0; }

int UNI_cp_mix_case(uint16_t cp) {
    if (cp == UNI_CP_UTF8 || cp == UNI_CP_UTF16 || cp == UNI_CP_UTF32) return 1;
    const uni_cp_tbl_type* d = descriptor(cp);
    return d != nullptr && d->mix_case != 0;
}

int UNI_chr_byte_count(uint32_t c, uint16_t cp) {
    switch (cp) {
        case UNI_CP_UTF32:
            return 4;
        case UNI_CP_UTF16:
            return 2;
        case UNI_CP_UTF8: {
            char bytes[4];
            memcpy(bytes, &c, sizeof bytes);
            int n = UNI_chr_sz_utf8(bytes);
            // The length test comes first because only four bytes were copied, while a lead byte
            // can announce six. An ill-formed code counts as one byte.
            return n <= 4 && UNI_str_is_legal_utf8(bytes, static_cast<size_t>(n)) ? n : 1;
        }
        default:
            break;
    }
    const uni_cp_tbl_type* d = descriptor(cp);
    if (d == nullptr || c <= 0xFF) return 1;
    // Any 1258 code above 0xFF is a composed vowel and mark, so there is no lead byte to look up.
    if (d->cp == kCp1258) return 2;
    // The limit of 0xFFFF keeps c >> 8 inside the 256 entries of the lead table. The code 0x82A0
    // tests entry 0x82.
    return d->lead != nullptr && c <= 0xFFFF && d->lead[c >> 8] != 0 ? 2 : 1;
}

// ---------------------------------------------------------------------------
// Per-character conversions
// ---------------------------------------------------------------------------

int UNI_chr_cp_to_utf16(uint32_t code, uint16_t cp, char16_t* out) {
    bool ok = false;
    char16_t value = kReplacement;
    switch (cp) {
        case UNI_CP_UTF32:
            // Surrogates are not characters in UTF-32 and fail, while the UTF-16 case lets them
            // through as single units.
            ok = code <= 0xFFFF && !isSurrogate(code);
            value = static_cast<char16_t>(code);
            break;
        case UNI_CP_UTF16:
            ok = code <= 0xFFFF;
            value = static_cast<char16_t>(code);
            break;
        case UNI_CP_UTF8: {
            unsigned char bytes[4];
            memcpy(bytes, &code, sizeof bytes);
            uint32_t c = 0;
            // A well-formed sequence above U+FFFF also fails, because it would need two units.
            ok = uni_cp_detail::decodeUtf8(bytes, sizeof bytes, &c) != 0 && c <= 0xFFFF;
            value = static_cast<char16_t>(c);
            break;
        }
        default:
            ok = uni_cp_detail::codeToUtf16(code, descriptor(cp), &value);
            break;
    }
    // A failed conversion still stores U+FFFD, so the output is defined either way. A null out
    // turns the call into a pure test.
    if (out != nullptr) *out = ok ? value : kReplacement;
    return ok;
}

// The result is success, not a length. A caller that needs the length has to zero the buffer
// first, as uni_char_encode_cp does. UTF-32 writes four bytes, so the buffer has to hold that
// many.
int UNI_chr_utf16_to_cp(char16_t unit, uint16_t cp, uint8_t* out) {
    if (out == nullptr) return 0;
    switch (cp) {
        case UNI_CP_UTF8:
            uni_utf8::encode(unit, reinterpret_cast<char*>(out));
            return 1;
        case UNI_CP_UTF16:
            memcpy(out, &unit, sizeof unit);
            return 1;
        case UNI_CP_UTF32: {
            char32_t wide = unit;
            memcpy(out, &wide, sizeof wide);
            return 1;
        }
        default:
            break;
    }
    if (uni_cp_detail::utf16ToCode(unit, descriptor(cp), out) == 0) {
        // A failure writes 0xFF, which could also be a real code in some page, so only the return
        // value tells them apart.
        out[0] = 0xFF;
        return 0;
    }
    return 1;
}

namespace {

// Decodes the NUL-terminated character at p; the terminator bounds the
// sequence.
bool decodeTerminated(const char* p, uint32_t* c) {
    if (p == nullptr) return false;
    // The terminator itself decodes successfully to U+0000; only a null pointer or an ill-formed
    // sequence fails.
    if (*p == 0) {
        *c = 0;
        return true;
    }
    // strnlen limits the decoder to the bytes before the terminator, four at most, so a sequence
    // cut short by the end of the text does not pull in what lies behind it.
    return uni_cp_detail::decodeUtf8(reinterpret_cast<const unsigned char*>(p), strnlen(p, 4), c) !=
           0;
}

}  // namespace

int UNI_chr_utf8_to_utf16(const char* p, char16_t* out) {
    uint32_t c = 0;
    // The order matters: c is compared only after decoding succeeded. Characters above U+FFFF fail
    // and give U+FFFD.
    bool ok = decodeTerminated(p, &c) && c <= 0xFFFF;
    if (out != nullptr) *out = ok ? static_cast<char16_t>(c) : kReplacement;
    return ok;
}

int UNI_chr_utf8_to_utf32(const char* p, char32_t* out) {
    uint32_t c = 0;
    bool ok = decodeTerminated(p, &c);
    if (out != nullptr) *out = ok ? c : kReplacement;
    return ok;
}

int UNI_chr_utf32_to_utf16(char32_t c, char16_t* out) {
    bool ok = c <= 0xFFFF && !isSurrogate(c);
    if (out != nullptr) *out = ok ? static_cast<char16_t>(c) : kReplacement;
    return ok;
}

int UNI_chr_utf32_to_utf8(char32_t c, char* out) {
    // The noncharacters U+FFFE and U+FFFF and values past U+10FFFF are refused; U+FFFD is encoded
    // in their place and the result is 0.
    bool ok = c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
    if (out != nullptr) {
        uni_utf8::encode(ok ? c : kReplacement, out);
    }
    return ok;
}

int UNI_chr_utf16_to_utf8(char16_t u, char* out) { return UNI_chr_utf32_to_utf8(u, out); }

int UNI_chr_utf16_to_utf32(char16_t u, char32_t* out) {
    // Widens a single unit, so a surrogate comes out with its own value and is not joined with a
    // partner.
    if (out != nullptr) *out = u;
    return 1;
}

int UNI_chr_cp_to_utf8(uint8_t byte, char* out) {
    if (out != nullptr) *out = static_cast<char>(byte);
    return 1;
}
