// String conversions between UTF-8, UTF-16, UTF-32 and the table code pages,
// all under the measure-then-convert protocol of uni_cp.h.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_cp_internal.h"
#include "engine/platform/uni/uni_utf8_step.h"

using uni_cp_detail::decodeUtf8;
using uni_cp_detail::descriptor;
using uni_cp_detail::unitLen;
using uni_cp_detail::unitLimit;

namespace {

// Stands in for input that cannot be converted. It is also the highest value cpToUnits accepts
// from a page table, so U+FFFE and U+FFFF count as having no mapping there.
constexpr char16_t kReplacement = 0xFFFD;

// Output side of a conversion. Without a destination it only counts; with
// one it writes whole characters while they fit, keeping one unit for the
// terminator, and stops at the first that does not.
template <typename Unit>
class Output {
public:
    // dstSize is in bytes while room_ counts units, less one for the terminator: 8 bytes of
    // char16_t give 4 units and room for 3, and 7 bytes give room for 2. Zero units and one unit
    // both give room 0; finish() tells them apart by dstSize_.
    Output(Unit* dst, size_t dstSize) : dst_(dst), dstSize_(dstSize) {
        size_t units = dstSize / sizeof(Unit);
        room_ = units > 0 ? units - 1 : 0;
    }

    // Adds one character of n units; false once the destination is full.
    bool put(const Unit* units, size_t n) {
        // Measuring never sets cut_, so the caller's loop walks the whole source and used_ ends as
        // the full length.
        if (dst_ == nullptr) {
            used_ += n;
            return true;
        }
        // used_ never exceeds room_, so the subtraction cannot wrap, whereas used_ + n could. A
        // character that does not fit is dropped whole; no part of it is stored.
        if (n > room_ - used_) {
            cut_ = true;
            return false;
        }
        // A character is 1 to 4 units: stored directly, not through a call.
        Unit* out = dst_ + used_;
        // The cases fall through from the last unit down to the first, so n = 3 stores out[2],
        // out[1], out[0].
        switch (n) {
            case 4:
                out[3] = units[3];
                [[fallthrough]];
            case 3:
                out[2] = units[2];
                [[fallthrough]];
            case 2:
                out[1] = units[1];
                [[fallthrough]];
            case 1:
                out[0] = units[0];
                break;
            default:
                // Serves the counts outside 1 to 4, so the method stays correct for any n that
                // passed the room test.
                memcpy(out, units, n * sizeof(Unit));
                break;
        }
        used_ += n;
        return true;
    }

    // One-unit form with the same rules as above; the UTF-16 and UTF-32 loops use it for each
    // converted character.
    bool put(Unit unit) {
        if (dst_ == nullptr) {
            ++used_;
            return true;
        }
        if (used_ == room_) {
            cut_ = true;
            return false;
        }
        dst_[used_++] = unit;
        return true;
    }

    // Adds the leading run of p[0..n) whose values are below `limit`, each
    // value one unit of its own (ASCII, or a page's bytes below its first
    // table entry); returns how many it took. A shorter count than the run
    // means the destination is full.
    template <typename Src>
    size_t putRun(const Src* p, size_t n, uint32_t limit) {
        // The run is measured on the source alone, before the room is looked at, so that a run
        // longer than the room can be told from one that ends there.
        size_t run = 0;
        while (run < n && static_cast<uint32_t>(p[run]) < limit) ++run;
        if (dst_ == nullptr) {
            used_ += run;
            return run;
        }
        size_t take = run;
        // With room_ 3, used_ 1 and a run of 5, two values are stored, cut_ is set and 2 is
        // returned. Cutting inside a run is harmless because each value is a character of its own.
        if (take > room_ - used_) {
            take = room_ - used_;
            cut_ = true;
        }
        Unit* out = dst_ + used_;
        for (size_t i = 0; i < take; ++i) out[i] = static_cast<Unit>(p[i]);
        used_ += take;
        return take;
    }

    // Loops must test this after putRun. With the destination full putRun returns 0, and a loop
    // that just continued would stay on the same character for ever.
    bool full() const { return cut_; }

    // Terminates and reports; `clean` is false when a character was
    // replaced or the source stopped early.
    int finish(bool clean, size_t* needed) {
        // The measured size is in bytes and includes the terminator: five ASCII characters to
        // UTF-16 report (5 + 1) * 2 = 12.
        if (dst_ == nullptr) {
            if (needed != nullptr) *needed = (used_ + 1) * sizeof(Unit);
            return clean;
        }
        // Not even the terminator fits, so nothing is written and the needed size is reported as
        // 0. This test must come before the store below.
        if (dstSize_ < sizeof(Unit)) {
            if (needed != nullptr) *needed = 0;
            return 0;
        }
        // used_ is at most room_, which is one less than the units available, so the terminator
        // has its place even after a cut.
        dst_[used_] = 0;
        // With a destination this is the number of bytes written, not the size the whole text
        // would take. Five characters cut to three in an 8-byte UTF-16 buffer report 8 and return
        // 0; only a call without a destination gives the full size.
        if (needed != nullptr) *needed = (used_ + 1) * sizeof(Unit);
        return clean && !cut_;
    }

private:
    Unit* dst_;
    size_t dstSize_;
    // Units that may hold text, the terminator's not included.
    size_t room_ = 0;
    // Units stored, or merely counted when there is no destination.
    size_t used_ = 0;
    // Set once a character did not fit; finish() then returns 0 even if each character converted
    // well.
    bool cut_ = false;
};

// Byte range of a byte text: up to its terminator, at most srcLen bytes.
struct ByteSpan {
    const unsigned char* p;
    const unsigned char* end;
};

// A null src gives an empty range, so the conversions produce an empty text. The end is fixed here
// once, which lets the loops test only s.p < s.end and not look for the terminator again.
ByteSpan byteSpan(const char* src, int64_t srcLen) {
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    return {p, p + unitLen(p, unitLimit<char>(srcLen))};
}

// UTF-8 to UTF-16 (bmpOnly) or UTF-32. An ill-formed sequence consumes one
// byte.
template <typename Unit>
int utf8ToUnits(const char* src, int64_t srcLen, size_t dstSize, Unit* dst, size_t* needed,
                bool bmpOnly) {
    Output<Unit> out(dst, dstSize);
    bool clean = true;
    for (ByteSpan s = byteSpan(src, srcLen); s.p < s.end;) {
        if (*s.p < 0x80) {
            s.p += out.putRun(s.p, static_cast<size_t>(s.end - s.p), 0x80);
            if (out.full()) break;
            continue;
        }
        uint32_t c = 0;
        // For the bytes E2 82 41 the third byte breaks the sequence, so E2 alone becomes U+FFFD.
        // Then 82, which cannot lead a sequence, becomes another, and 41 is read as "A". Taking
        // one byte at a time keeps good text after a bad byte from being swallowed.
        size_t n = decodeUtf8(s.p, static_cast<size_t>(s.end - s.p), &c);
        if (n == 0) {
            c = kReplacement;
            n = 1;
            clean = false;
        } else if (bmpOnly && c > 0xFFFF) {
            // The sequence is well formed, so n stays at its full length: F0 9F 98 80 is consumed
            // as four bytes and yields a single U+FFFD.
            c = kReplacement;
            clean = false;
        }
        // The source moves on only after the character is stored. A failed put needs no change to
        // clean, since the output remembers the cut.
        if (!out.put(static_cast<Unit>(c))) break;
        s.p += n;
    }
    return out.finish(clean, needed);
}

// UTF-8 text copied within its own encoding.
int utf8Copy(const char* src, int64_t srcLen, size_t dstSize, char* dst, size_t* needed) {
    return uni_cp_detail::strnCopySame(src, srcLen, UNI_CP_UTF8, dstSize, dst, needed);
}

// Encodes one UTF-16 unit or UTF-32 value; U+FFFE, U+FFFF and values above
// U+10FFFF become U+FFFD.
bool putUtf8(Output<char>& out, uint32_t c, bool* clean) {
    if (c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) {
        c = kReplacement;
        *clean = false;
    }
    char bytes[4];
    // c is at most U+10FFFF by now, which takes no more than the four bytes of the buffer.
    size_t n = uni_utf8::encode(c, bytes);
    return out.put(bytes, n);
}

template <typename Unit>
int unitsToUtf8(const Unit* src, int64_t srcLen, size_t dstSize, char* dst, size_t* needed) {
    Output<char> out(dst, dstSize);
    bool clean = true;
    // srcLen is in bytes and an incomplete last unit is ignored: 5 bytes of UTF-16 are read as 2
    // units.
    size_t n = unitLen(src, unitLimit<Unit>(srcLen));
    for (size_t i = 0; i < n;) {
        if (src[i] < 0x80) {
            i += out.putRun(src + i, n - i, 0x80);
            if (out.full()) break;
            continue;
        }
        if (!putUtf8(out, src[i], &clean)) break;
        ++i;
    }
    return out.finish(clean, needed);
}

// Code page text to UTF-16 or UTF-8. A lead byte without its second byte
// ends the conversion.
template <typename Unit>
int cpToUnits(const char* src, int64_t srcLen, uint16_t cp, size_t dstSize, Unit* dst,
              size_t* needed, bool compose) {
    const uni_cp_tbl_type* d = descriptor(cp);
    // Only the UTF-16 route asks for composing. The UTF-8 route passes false, so there a base
    // letter and its mark stay two characters.
    const bool vietnamese = compose && cp == 1258;
    const uni_cp_detail::Page page = uni_cp_detail::page(d);
    Output<Unit> out(dst, dstSize);
    bool clean = true;
    // ASCII bytes below the page's first table entry stand for themselves,
    // unless they lead a two-byte code or a Vietnamese composed pair; a text
    // in a code page is mostly such bytes.
    const uint32_t plain = d == nullptr || vietnamese ? 0 : std::min<uint32_t>(d->first, 0x80);
    // With a missing page plain is 0, so the first test fails and d is not dereferenced. The lead
    // table is asked even for bytes below 0x80, as it covers any byte value.
    auto isPlain = [d, plain](unsigned char b) {
        return b < plain && (d->lead == nullptr || d->lead[b] == 0);
    };
    for (ByteSpan s = byteSpan(src, srcLen); s.p < s.end;) {
        if (isPlain(s.p[0])) {
            // The run is measured here because putRun knows only the limit, not the lead bytes.
            // Passing the run's length stops it in front of a lead byte that is itself below
            // plain.
            size_t run = 1;
            while (s.p + run < s.end && isPlain(s.p[run])) ++run;
            s.p += out.putRun(s.p, run, plain);
            if (out.full()) break;
            continue;
        }
        uint32_t code = s.p[0];
        size_t n = 1;
        bool hasNext = s.p + 1 < s.end;
        // The pair test comes before the table is consulted, and needs a second byte inside the
        // range. Both kinds of two-byte code are joined alike, first byte high: 81 40 becomes
        // 0x8140.
        if (vietnamese && hasNext && uni_cp_1258_is_composed(s.p[0], s.p[1])) {
            code = (code << 8) | s.p[1];
            n = 2;
        } else if (d != nullptr && d->lead != nullptr && d->lead[s.p[0]] != 0) {
            if (!hasNext) {
                // Nothing is written for the lone lead byte; the text before it is kept and
                // terminated, and the result is 0.
                clean = false;
                break;
            }
            code = (code << 8) | s.p[1];
            n = 2;
        }
        char16_t u = kReplacement;
        // A failed look-up still consumes the n bytes of its code, so a two-byte code without
        // mapping gives one U+FFFD and its second byte is not read as a character.
        if (!uni_cp_detail::codeToUtf16(code, page, &u) || u > kReplacement) {
            u = kReplacement;
            clean = false;
        }
        bool fits;
        // Chosen at compile time: a byte destination takes UTF-8, otherwise the unit is stored as
        // it is. A char16_t needs at most three bytes of UTF-8.
        if constexpr (sizeof(Unit) == 1) {
            char bytes[4];
            size_t len = uni_utf8::encode(u, bytes);
            fits = out.put(bytes, len);
        } else {
            fits = out.put(u);
        }
        if (!fits) break;
        s.p += n;
    }
    return out.finish(clean, needed);
}

// UTF-16 unit copy (65002 to itself through a bounded length).
int utf16Copy(const char16_t* src, int64_t srcLen, size_t dstSize, char16_t* dst, size_t* needed) {
    return uni_cp_detail::strnCopySame(src, srcLen, UNI_CP_UTF16, dstSize, dst, needed);
}

}  // namespace

// ---------------------------------------------------------------------------
// UTF forms
// ---------------------------------------------------------------------------

int UNI_str_utf8_to_utf16(const char* src, size_t dstSize, char16_t* dst, size_t* needed) {
    return utf8ToUnits(src, -1, dstSize, dst, needed, true);
}

int UNI_strn_utf8_to_utf16(const char* src, int64_t srcLen, size_t dstSize, char16_t* dst,
                           size_t* needed) {
    return utf8ToUnits(src, srcLen, dstSize, dst, needed, true);
}

int UNI_str_utf8_to_utf32(const char* src, size_t dstSize, char32_t* dst, size_t* needed) {
    return utf8ToUnits(src, -1, dstSize, dst, needed, false);
}

int UNI_strn_utf8_to_utf32(const char* src, int64_t srcLen, size_t dstSize, char32_t* dst,
                           size_t* needed) {
    return utf8ToUnits(src, srcLen, dstSize, dst, needed, false);
}

int UNI_str_utf16_to_utf8(const char16_t* src, size_t dstSize, char* dst, size_t* needed) {
    return unitsToUtf8(src, -1, dstSize, dst, needed);
}

int UNI_strn_utf16_to_utf8(const char16_t* src, int64_t srcLen, size_t dstSize, char* dst,
                           size_t* needed) {
    return unitsToUtf8(src, srcLen, dstSize, dst, needed);
}

int UNI_str_utf32_to_utf8(const char32_t* src, size_t dstSize, char* dst, size_t* needed) {
    return unitsToUtf8(src, -1, dstSize, dst, needed);
}

int UNI_str_utf16_to_utf32(const char16_t* src, size_t dstSize, char32_t* dst, size_t* needed) {
    return UNI_strn_utf16_to_utf32(src, -1, dstSize, dst, needed);
}

// Each unit is widened on its own, so the output has as many values as the source has units.
// Nothing is replaced, hence the constant true given to finish(); 0 means that the destination was
// too small.
int UNI_strn_utf16_to_utf32(const char16_t* src, int64_t srcLen, size_t dstSize, char32_t* dst,
                            size_t* needed) {
    Output<char32_t> out(dst, dstSize);
    size_t n = unitLen(src, unitLimit<char16_t>(srcLen));
    for (size_t i = 0; i < n; ++i) {
        if (!out.put(src[i])) break;
    }
    return out.finish(true, needed);
}

int UNI_str_utf32_to_utf16(const char32_t* src, size_t dstSize, char16_t* dst, size_t* needed) {
    return uni_cp_detail::strnUtf32ToUtf16(src, -1, dstSize, dst, needed);
}

// Returns a malloc'd text that the caller must free. A 0 result has two meanings: with *out null
// there is no text, with *out set the text is complete but some characters were replaced.
int uni_make_utf16_from_utf32(const char32_t* src, char16_t** out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    size_t size = 0;
    // The measuring pass gives bytes with the terminator included, so size is at least 2 and goes
    // to malloc unchanged.
    int clean = UNI_str_utf32_to_utf16(src, 0, nullptr, &size);
    auto* buf = static_cast<char16_t*>(malloc(size));
    if (buf == nullptr) return 0;
    // The call stands left of && on purpose: with clean first, a text with replaced characters
    // would skip the conversion and leave the buffer unfilled.
    clean = UNI_str_utf32_to_utf16(src, size, buf, nullptr) && clean;
    *out = buf;
    return clean;
}

// ---------------------------------------------------------------------------
// Code pages
// ---------------------------------------------------------------------------

int UNI_str_cp_to_utf16(const char* src, uint16_t cp, size_t dstSize, char16_t* dst,
                        size_t* needed) {
    return UNI_strn_cp_to_utf16(src, -1, cp, dstSize, dst, needed);
}

int UNI_strn_cp_to_utf16(const char* src, int64_t srcLen, uint16_t cp, size_t dstSize,
                         char16_t* dst, size_t* needed) {
    // The Unicode encodings are handled before any table look-up. For the wide ones src is really
    // an array of 16- or 32-bit units, though srcLen stays in bytes and -1 means up to a zero
    // unit, not a zero byte.
    switch (cp) {
        case UNI_CP_UTF8:
            return utf8ToUnits(src, srcLen, dstSize, dst, needed, true);
        case UNI_CP_UTF16:
            return utf16Copy(reinterpret_cast<const char16_t*>(src), srcLen, dstSize, dst, needed);
        case UNI_CP_UTF32:
            return uni_cp_detail::strnUtf32ToUtf16(reinterpret_cast<const char32_t*>(src), srcLen,
                                                   dstSize, dst, needed);
        default:
            return cpToUnits(src, srcLen, cp, dstSize, dst, needed, true);
    }
}

int UNI_str_cp_to_utf8(const char* src, uint16_t cp, size_t dstSize, char* dst, size_t* needed) {
    return UNI_strn_cp_to_utf8(src, -1, cp, dstSize, dst, needed);
}

int UNI_strn_cp_to_utf8(const char* src, int64_t srcLen, uint16_t cp, size_t dstSize, char* dst,
                        size_t* needed) {
    switch (cp) {
        case UNI_CP_UTF8:
            return utf8Copy(src, srcLen, dstSize, dst, needed);
        case UNI_CP_UTF16:
            return unitsToUtf8(reinterpret_cast<const char16_t*>(src), srcLen, dstSize, dst,
                               needed);
        case UNI_CP_UTF32:
            return unitsToUtf8(reinterpret_cast<const char32_t*>(src), srcLen, dstSize, dst,
                               needed);
        default:
            return cpToUnits(src, srcLen, cp, dstSize, dst, needed, false);
    }
}

int UNI_str_utf8_to_cp(const char* src, uint16_t cp, uint8_t repl, size_t dstSize, char* dst,
                       size_t* needed) {
    return UNI_strn_utf8_to_cp(src, -1, cp, repl, dstSize, dst, needed);
}

int UNI_strn_utf8_to_cp(const char* src, int64_t srcLen, uint16_t cp, uint8_t repl, size_t dstSize,
                        char* dst, size_t* needed) {
    // For the wide targets dst is filled with 16- or 32-bit units while dstSize and needed remain
    // in bytes. repl is not used on these routes; what cannot be converted becomes U+FFFD.
    switch (cp) {
        case UNI_CP_UTF8:
            return utf8Copy(src, srcLen, dstSize, dst, needed);
        case UNI_CP_UTF16:
            return utf8ToUnits(src, srcLen, dstSize, reinterpret_cast<char16_t*>(dst), needed,
                               true);
        case UNI_CP_UTF32:
            return utf8ToUnits(src, srcLen, dstSize, reinterpret_cast<char32_t*>(dst), needed,
                               false);
        default:
            break;
    }
    const uni_cp_tbl_type* d = descriptor(cp);
    Output<char> out(dst, dstSize);
    bool clean = true;
    const uni_cp_detail::Page page = uni_cp_detail::page(d);
    // ASCII below the page's first table entry is its own code.
    const uint32_t plain = d == nullptr ? 0 : std::min<uint32_t>(d->first, 0x80);
    for (ByteSpan s = byteSpan(src, srcLen); s.p < s.end;) {
        if (s.p[0] < plain) {
            s.p += out.putRun(s.p, static_cast<size_t>(s.end - s.p), plain);
            if (out.full()) break;
            continue;
        }
        uint32_t c = 0;
        size_t n = decodeUtf8(s.p, static_cast<size_t>(s.end - s.p), &c);
        // A code page holds nothing beyond the Basic Multilingual Plane, and
        // an ill-formed text is not guessed at: both end the conversion.
        if (n == 0 || c > 0xFFFF) {
            // Ends with the text converted so far, still terminated, and a result of 0. When
            // measuring, the size reported covers only that part, which matches what the second
            // call will write.
            clean = false;
            break;
        }
        unsigned char bytes[4];
        size_t len = uni_cp_detail::utf16ToCode(static_cast<char16_t>(c), page, bytes);
        // A well-formed character that the page lacks does not end the conversion: repl takes its
        // place as a single byte, on two-byte pages too, and the loop goes on.
        if (len == 0) {
            bytes[0] = repl;
            len = 1;
            clean = false;
        }
        // A two-byte code is put as one character, so a full buffer cannot leave a lead byte
        // without its second byte.
        if (!out.put(reinterpret_cast<const char*>(bytes), len)) break;
        s.p += n;
    }
    return out.finish(clean, needed);
}

int UNI_str_utf16_to_cp(const char16_t* src, uint16_t cp, uint8_t repl, size_t dstSize, char* dst,
                        size_t* needed) {
    return uni_cp_detail::strnUtf16ToCp(src, -1, cp, repl, dstSize, dst, needed);
}

// ---------------------------------------------------------------------------
// Bounded routes for the central converter
// ---------------------------------------------------------------------------

namespace uni_cp_detail {

int strnUtf32ToUtf8(const char32_t* src, int64_t srcLen, size_t dstSize, char* dst,
                    size_t* needed) {
    return unitsToUtf8(src, srcLen, dstSize, dst, needed);
}

int strnUtf32ToUtf16(const char32_t* src, int64_t srcLen, size_t dstSize, char16_t* dst,
                     size_t* needed) {
    Output<char16_t> out(dst, dstSize);
    bool clean = true;
    size_t n = unitLen(src, unitLimit<char32_t>(srcLen));
    for (size_t i = 0; i < n; ++i) {
        // Preset so that a failed conversion that stores nothing still yields U+FFFD. Each source
        // value gives exactly one unit, whether it converted or not.
        char16_t u = kReplacement;
        if (!UNI_chr_utf32_to_utf16(src[i], &u)) clean = false;
        if (!out.put(u)) break;
    }
    return out.finish(clean, needed);
}

int strnUtf16ToCp(const char16_t* src, int64_t srcLen, uint16_t cp, uint8_t repl, size_t dstSize,
                  char* dst, size_t* needed) {
    switch (cp) {
        case UNI_CP_UTF8:
            return unitsToUtf8(src, srcLen, dstSize, dst, needed);
        case UNI_CP_UTF16:
            return utf16Copy(src, srcLen, dstSize, reinterpret_cast<char16_t*>(dst), needed);
        case UNI_CP_UTF32:
            return UNI_strn_utf16_to_utf32(src, srcLen, dstSize, reinterpret_cast<char32_t*>(dst),
                                           needed);
        default:
            break;
    }
    const uni_cp_tbl_type* d = descriptor(cp);
    Output<char> out(dst, dstSize);
    bool clean = true;
    size_t n = unitLen(src, unitLimit<char16_t>(srcLen));
    const Page page = uni_cp_detail::page(d);
    // No lead-byte test is needed as in cpToUnits, because the source holds Unicode units rather
    // than page bytes. A missing page gives 0 and sends each unit to the look-up.
    const uint32_t plain = d == nullptr ? 0 : std::min<uint32_t>(d->first, 0x80);
    for (size_t i = 0; i < n;) {
        if (src[i] < plain) {
            i += out.putRun(src + i, n - i, plain);
            if (out.full()) break;
            continue;
        }
        unsigned char bytes[4];
        // The units need no decoding, so unlike the UTF-8 route this loop has no early end for bad
        // input: a unit without a code becomes repl and only a full destination stops it.
        size_t len = utf16ToCode(src[i], page, bytes);
        if (len == 0) {
            bytes[0] = repl;
            len = 1;
            clean = false;
        }
        if (!out.put(reinterpret_cast<const char*>(bytes), len)) break;
        ++i;
    }
    return out.finish(clean, needed);
}

}  // namespace uni_cp_detail
