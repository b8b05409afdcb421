// The central converter between any two code pages, its wrappers, and copies
// within one code page.

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_cp.h"
#include "engine/platform/uni/uni_cp_internal.h"

using uni_cp_detail::unitLen;
using uni_cp_detail::unitLimit;

namespace {

// Size in bytes of one code unit and so also of the terminator. UTF-8 and the double-byte pages
// give 1, since their texts are walked and ended byte by byte.
size_t unitSize(uint16_t cp) { return cp == UNI_CP_UTF32 ? 4 : cp == UNI_CP_UTF16 ? 2 : 1; }

// Units of the text at src (in code page cp) before its terminator, bounded
// by srcLen bytes.
size_t textUnits(const void* src, int64_t srcLen, uint16_t cp) {
    // The unit type decides what counts as a terminator. A bytewise scan of UTF-16 would stop
    // inside "A", one of whose two bytes is zero.
    switch (unitSize(cp)) {
        case 4:
            return unitLen(static_cast<const char32_t*>(src), unitLimit<char32_t>(srcLen));
        case 2:
            return unitLen(static_cast<const char16_t*>(src), unitLimit<char16_t>(srcLen));
        default:
            return unitLen(static_cast<const char*>(src), unitLimit<char>(srcLen));
    }
}

// Longest prefix of at most `limit` bytes of a byte text of `len` bytes that
// ends on a character boundary: UTF-8 steps by the length its lead bytes
// announce, a double-byte page keeps a lead byte with its second byte.
size_t characterCut(const unsigned char* s, size_t len, size_t limit, uint16_t cp) {
    // Callers pass a limit below len, because a page without lead-byte flags gets the limit back
    // unchanged.
    const uni_cp_tbl_type* d = uni_cp_detail::descriptor(cp);
    if (cp != UNI_CP_UTF8 && (d == nullptr || d->lead == nullptr)) return limit;
    size_t at = 0;
    while (at < len) {
        size_t n = 1;
        if (cp == UNI_CP_UTF8)
            n = static_cast<size_t>(uni_trailingBytesForUTF8[s[at]]) + 1;
        else if (d->lead[s[at]] != 0)
            n = 2;
        // A last character that announces more bytes than the text has left is shortened to what
        // is there, so `at` never passes len.
        if (n > len - at) n = len - at;
        // With limit 4 and two ASCII bytes followed by a three-byte UTF-8 character, `at` is 2 and
        // 2 + 3 exceeds 4, so the cut falls at 2 and the character is dropped whole.
        if (at + n > limit) break;
        at += n;
    }
    return at;
}

// Tells whether a conversion writing to dst could overwrite source bytes not yet read. The full
// dstSize counts, as the converted size is not known yet; a measuring call has no destination and
// never overlaps.
bool overlaps(const void* src, int64_t srcLen, uint16_t cp, const void* dst, size_t dstSize) {
    if (src == nullptr || dst == nullptr || dstSize == 0) return false;
    size_t unit = unitSize(cp);
    size_t bytes = (textUnits(src, srcLen, cp) + 1) * unit;
    // The terminator belongs to the source range only when srcLen reaches it. For "abc" with
    // srcLen 3 the 4 bytes drop to 3, so a destination starting right behind the text does not
    // count as overlapping.
    if (srcLen >= 0 && static_cast<size_t>(srcLen) < bytes) bytes = static_cast<size_t>(srcLen);
    auto s = reinterpret_cast<uintptr_t>(src);
    auto d = reinterpret_cast<uintptr_t>(dst);
    // Both ranges are half-open, so buffers that merely touch are separate. The addresses are
    // compared as integers because ordering pointers into different objects is not defined by the
    // language.
    return s < d + dstSize && d < s + bytes;
}

// Writes an empty text when the destination has room for a terminator.
void terminateEmpty(void* dst, size_t dstSize, uint16_t cp, size_t* needed) {
    size_t unit = unitSize(cp);
    // A size of 0 tells the caller that not even a terminator was written.
    if (needed != nullptr) *needed = 0;
    if (dst == nullptr || dstSize < unit) return;
    memset(dst, 0, unit);
    if (needed != nullptr) *needed = unit;
}

// UTF-32 or a code page to UTF-32 or a code page, through a temporary UTF-16
// copy.
int viaUtf16(const void* src, int64_t srcLen, uint16_t fromCp, uint16_t toCp, size_t dstSize,
             void* dst, size_t* needed) {
    auto toUtf16 = [&](size_t size, char16_t* out, size_t* used) {
        if (fromCp == UNI_CP_UTF32) {
            return uni_cp_detail::strnUtf32ToUtf16(static_cast<const char32_t*>(src), srcLen, size,
                                                   out, used);
        }
        return UNI_strn_cp_to_utf16(static_cast<const char*>(src), srcLen, fromCp, size, out, used);
    };
    size_t tmpSize = 0;
    // The result is ignored here: replaced characters still need room, and the filling call below
    // reports them again.
    toUtf16(0, nullptr, &tmpSize);
    auto* tmp = static_cast<char16_t*>(malloc(tmpSize));
    if (tmp == nullptr) {
        terminateEmpty(dst, dstSize, toCp, needed);
        return 0;
    }
    // The measured size includes the terminator, which lets the second step read tmp with length
    // -1.
    int first = toUtf16(tmpSize, tmp, nullptr);
    int second;
    if (toCp == UNI_CP_UTF32) {
        second = UNI_strn_utf16_to_utf32(tmp, -1, dstSize, static_cast<char32_t*>(dst), needed);
    } else {
        second = uni_cp_detail::strnUtf16ToCp(tmp, -1, toCp, UNI_CP_REPLACEMENT_BYTE, dstSize,
                                              static_cast<char*>(dst), needed);
    }
    free(tmp);
    // Both steps must be clean. A U+FFFD put in by the first step is an ordinary character to the
    // second, which alone could not report the loss.
    return first && second;
}

// Picks the converter for a pair of different code pages; equal pages must be handled before,
// since UTF-8 to UTF-8, for instance, would fall through to the code page call. Source and
// destination must not overlap.
int route(const void* src, int64_t srcLen, uint16_t fromCp, uint16_t toCp, size_t dstSize,
          void* dst, size_t* needed) {
    const auto* s8 = static_cast<const char*>(src);
    const auto* s16 = static_cast<const char16_t*>(src);
    const auto* s32 = static_cast<const char32_t*>(src);
    switch (fromCp) {
        case UNI_CP_UTF8:
            if (toCp == UNI_CP_UTF16) {
                return UNI_strn_utf8_to_utf16(s8, srcLen, dstSize, static_cast<char16_t*>(dst),
                                              needed);
            }
            if (toCp == UNI_CP_UTF32) {
                return UNI_strn_utf8_to_utf32(s8, srcLen, dstSize, static_cast<char32_t*>(dst),
                                              needed);
            }
            return UNI_strn_utf8_to_cp(s8, srcLen, toCp, UNI_CP_REPLACEMENT_BYTE, dstSize,
                                       static_cast<char*>(dst), needed);
        case UNI_CP_UTF16:
            if (toCp == UNI_CP_UTF8) {
                return UNI_strn_utf16_to_utf8(s16, srcLen, dstSize, static_cast<char*>(dst),
                                              needed);
            }
            if (toCp == UNI_CP_UTF32) {
                return UNI_strn_utf16_to_utf32(s16, srcLen, dstSize, static_cast<char32_t*>(dst),
                                               needed);
            }
            return uni_cp_detail::strnUtf16ToCp(s16, srcLen, toCp, UNI_CP_REPLACEMENT_BYTE, dstSize,
                                                static_cast<char*>(dst), needed);
        case UNI_CP_UTF32:
            if (toCp == UNI_CP_UTF8) {
                return uni_cp_detail::strnUtf32ToUtf8(s32, srcLen, dstSize, static_cast<char*>(dst),
                                                      needed);
            }
            if (toCp == UNI_CP_UTF16) {
                return uni_cp_detail::strnUtf32ToUtf16(s32, srcLen, dstSize,
                                                       static_cast<char16_t*>(dst), needed);
            }
            return viaUtf16(src, srcLen, fromCp, toCp, dstSize, dst, needed);
        // Every number other than the three Unicode forms lands here, including both chart set
        // numbers and unknown pages.
        default:
            if (toCp == UNI_CP_UTF8) {
                return UNI_strn_cp_to_utf8(s8, srcLen, fromCp, dstSize, static_cast<char*>(dst),
                                           needed);
            }
            if (toCp == UNI_CP_UTF16) {
                return UNI_strn_cp_to_utf16(s8, srcLen, fromCp, dstSize,
                                            static_cast<char16_t*>(dst), needed);
            }
            return viaUtf16(src, srcLen, fromCp, toCp, dstSize, dst, needed);
    }
}

}  // namespace

namespace uni_cp_detail {

// Copies units without checking them, so ill-formed text also returns 1; 0 means that the text was
// cut or that no terminator fitted.
int strnCopySame(const void* src, int64_t srcLen, uint16_t cp, size_t dstSize, void* dst,
                 size_t* needed) {
    size_t unit = unitSize(cp);
    size_t len = textUnits(src, srcLen, cp);
    if (dst == nullptr) {
        if (needed != nullptr) *needed = (len + 1) * unit;
        return 1;
    }
    // Only whole units count: 7 bytes hold a single UTF-32 unit, which leaves room for the
    // terminator alone.
    size_t room = dstSize / unit;
    if (room == 0) {
        if (needed != nullptr) *needed = 0;
        return 0;
    }
    size_t copy = len;
    // One unit is kept for the terminator. Five UTF-16 units into 8 bytes give room 4 and copy 3.
    // Wider units are whole characters here, so only byte texts need a boundary search.
    if (copy > room - 1) {
        copy = unit == 1 ? characterCut(static_cast<const unsigned char*>(src), len, room - 1, cp)
                         : room - 1;
    }
    // memmove: the destination may be the source itself.
    if (copy > 0) memmove(dst, src, copy * unit);
    // The terminator goes in after the move, because in an overlapping buffer it could overwrite a
    // source unit not yet copied.
    memset(static_cast<char*>(dst) + copy * unit, 0, unit);
    if (needed != nullptr) *needed = (copy + 1) * unit;
    return copy == len;
}

}  // namespace uni_cp_detail

int UNI_cnvrt_strn(const void* src, int64_t srcLen, uint16_t fromCp, uint16_t toCp, size_t dstSize,
                   void* dst, size_t* needed) {
    // Equal pages are settled before the overlap test, as that copy handles overlapping buffers
    // without a temporary one.
    if (fromCp == toCp)
        return uni_cp_detail::strnCopySame(src, srcLen, fromCp, dstSize, dst, needed);
    if (!overlaps(src, srcLen, fromCp, dst, dstSize)) {
        return route(src, srcLen, fromCp, toCp, dstSize, dst, needed);
    }
    // Converting in place: the text goes through a buffer of the same size.
    void* tmp = malloc(dstSize);
    // dstSize is above 0 here, since an empty destination never counts as overlapping, so null
    // means a failed allocation.
    if (tmp == nullptr) {
        terminateEmpty(dst, dstSize, toCp, needed);
        return 0;
    }
    size_t used = 0;
    int result = route(src, srcLen, fromCp, toCp, dstSize, tmp, &used);
    // Only the bytes produced are copied back, and the rest of the destination stays as it was. As
    // `used` starts at 0, a conversion that stores no size copies nothing.
    memcpy(dst, tmp, used);
    free(tmp);
    if (needed != nullptr) *needed = used;
    return result;
}

int UNI_cnvrt_str(const void* src, uint16_t fromCp, uint16_t toCp, size_t dstSize, void* dst,
                  size_t* needed) {
    // Length -1 requires a source that ends with a terminator of its own unit size.
    return UNI_cnvrt_strn(src, -1, fromCp, toCp, dstSize, dst, needed);
}

int UNI_cnvrt_to_sys(const void* src, uint16_t fromCp, size_t dstSize, char* dst, size_t* needed) {
    return UNI_cnvrt_strn(src, -1, fromCp, UNI_CP_UTF8, dstSize, dst, needed);
}

int UNI_cnvrt_from_sys(const char* src, uint16_t toCp, size_t dstSize, void* dst, size_t* needed) {
    return UNI_cnvrt_strn(src, -1, UNI_CP_UTF8, toCp, dstSize, dst, needed);
}

void* UNI_cnvrt_str_alloc(const void* src, uint16_t fromCp, uint16_t toCp, void** out) {
    // Cleared first, so that each early return below leaves the caller with null.
    if (out != nullptr) *out = nullptr;
    size_t size = 0;
    // A text that does not convert cleanly is already rejected while measuring, before anything is
    // allocated.
    if (!UNI_cnvrt_str(src, fromCp, toCp, 0, nullptr, &size) || size == 0) return nullptr;
    void* buf = malloc(size);
    if (buf == nullptr) return nullptr;
    if (!UNI_cnvrt_str(src, fromCp, toCp, size, buf, nullptr)) {
        free(buf);
        return nullptr;
    }
    if (out != nullptr) *out = buf;
    return buf;
}

char* UNI_cnvrt_to_sys_alloc(const void* src, uint16_t fromCp, char** out) {
    // `out` is a char** and cannot be passed on as void**, so the result is stored here, null on
    // failure included.
    void* buf = UNI_cnvrt_str_alloc(src, fromCp, UNI_CP_UTF8, nullptr);
    if (out != nullptr) *out = static_cast<char*>(buf);
    return static_cast<char*>(buf);
}

void* UNI_cnvrt_from_sys_alloc(const char* src, uint16_t toCp, void** out) {
    return UNI_cnvrt_str_alloc(src, UNI_CP_UTF8, toCp, out);
}
