// Wildcard search of open directories and the pattern matcher behind it.
//
// The matcher tries, after a "*c", every place of c in the rest of the name;
// without care that is exponential in the number of stars. Every (pattern
// place, name place) pair gives the same answer each time it is tried, so
// the pairs that failed are remembered in a bit set and never tried again.

#include "engine/storage/ufs/ufs_search.h"

#include <cstdlib>
#include <cstring>

#include "engine/platform/uni/uni_utf.h"
#include "engine/storage/ufs/ufs.h"
#include "engine/storage/ufs/ufs_vfs.h"

namespace {

// Bytes of one UTF-8 character: the announced length when the whole sequence
// is present before `end` and well formed, else 1 (a stray byte stands for
// itself). 0 at `end` or at the terminator. A "|" can never be swallowed, as
// it is not a continuation byte.
size_t char_len(const char* p, const char* end) {
    if (p >= end || *p == '\0') return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    size_t n;
    if (s[0] < 0x80) return 1;
    if (s[0] < 0xC2 || s[0] > 0xF4) return 1;
    if (s[0] < 0xE0) {
        n = 2;
    } else if (s[0] < 0xF0) {
        n = 3;
    } else {
        n = 4;
    }
    if (static_cast<size_t>(end - p) < n) return 1;
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 1;
    }
    // Overlong, surrogate and out-of-range forms of the second byte.
    if ((s[0] == 0xE0 && s[1] < 0xA0) || (s[0] == 0xED && s[1] > 0x9F) ||
        (s[0] == 0xF0 && s[1] < 0x90) || (s[0] == 0xF4 && s[1] > 0x8F)) {
        return 1;
    }
    return n;
}

// One character as its own zero-terminated text (at most 4 bytes).
struct OneChar {
    char text[5];
    size_t length;
};

OneChar one_char(const char* p, const char* end) {
    OneChar c{};
    c.length = char_len(p, end);
    memcpy(c.text, p, c.length);
    c.text[c.length] = '\0';
    return c;
}

class AltMatcher {
public:
    AltMatcher(const char* name, size_t name_length, const char* alt, size_t alt_length)
        : name_(name), name_end_(name + name_length), alt_(alt), alt_end_(alt + alt_length) {
        const size_t bits = (alt_length + 1) * (name_length + 1);
        // Without the set the answers are the same, only slower.
        failed_ = static_cast<unsigned char*>(calloc((bits + 7) / 8, 1));
    }
    ~AltMatcher() { free(failed_); }
    AltMatcher(const AltMatcher&) = delete;
    AltMatcher& operator=(const AltMatcher&) = delete;

    bool match(const char* p, const char* n) {
        for (;;) {
            if (p == alt_end_) return n == name_end_;
            if (*p == '?') {
                const size_t step = char_len(n, name_end_);
                if (step == 0) return false;
                n += step;
                ++p;
                continue;
            }
            if (*p == '*') {
                ++p;
                if (p == alt_end_) return true;
                return match_star(p, n);
            }
            if (n == name_end_) return false;
            const OneChar want = one_char(p, alt_end_);
            const OneChar have = one_char(n, name_end_);
            if (UNI_ignorecase_strncmp_utf8(want.text, have.text, 1) != 0) return false;
            p += want.length;
            n += have.length;
        }
    }

private:
    // p is the character after a "*": look for it literally from n on and
    // try the rest of the alternative at every place it is found.
    bool match_star(const char* p, const char* n) {
        const OneChar needle = one_char(p, alt_end_);
        const char* from = n;
        while (from < name_end_) {
            const char* found = UNI_strstr_ignorecase_utf8(from, needle.text);
            if (found == nullptr) return false;
            if (!has_failed(p, found)) {
                if (match(p, found)) return true;
                mark_failed(p, found);
            }
            from = found + 1;
        }
        return false;
    }

    size_t bit_of(const char* p, const char* n) const {
        return static_cast<size_t>(p - alt_) * static_cast<size_t>(name_end_ - name_ + 1) +
               static_cast<size_t>(n - name_);
    }
    bool has_failed(const char* p, const char* n) const {
        if (failed_ == nullptr) return false;
        const size_t bit = bit_of(p, n);
        return (failed_[bit / 8] & (1u << (bit % 8))) != 0;
    }
    void mark_failed(const char* p, const char* n) {
        if (failed_ == nullptr) return;
        const size_t bit = bit_of(p, n);
        failed_[bit / 8] = static_cast<unsigned char>(failed_[bit / 8] | (1u << (bit % 8)));
    }

    const char* name_;
    const char* name_end_;
    const char* alt_;
    const char* alt_end_;
    unsigned char* failed_ = nullptr;
};

bool is_dir_entry(const UFS_dirent_struct& entry) { return (entry.attr & UFS_ATTR_DIR) != 0; }

}  // namespace

int ufs_check_match(const char* name, const char* pattern) {
    if (name == nullptr) name = "";
    if (pattern == nullptr || *pattern == '\0') return 1;
    const size_t name_length = strlen(name);
    const char* alt = pattern;
    for (;;) {
        const char* bar = strchr(alt, '|');
        const size_t alt_length = bar != nullptr ? static_cast<size_t>(bar - alt) : strlen(alt);
        // An empty last alternative stands for "anything".
        if (alt_length == 0 && bar == nullptr) return 1;
        AltMatcher matcher(name, name_length, alt, alt_length);
        if (matcher.match(alt, name)) return 1;
        if (bar == nullptr) return 0;
        alt = bar + 1;
    }
}

int32_t UFS_find_next_file_ex(int32_t dir_fd, const char* pattern, UFS_dirent_struct* entry,
                              uint8_t attr_mask, uint8_t attr_values) {
    for (;;) {
        const int32_t status = UFS_readdir(dir_fd, entry);
        if (status != UFS_SUCCESS) return status;
        if (is_dir_entry(*entry)) continue;
        if (((entry->attr ^ attr_values) & attr_mask) != 0) continue;
        if (ufs_check_match(entry->name, pattern) != 0) return UFS_SUCCESS;
    }
}

int32_t UFS_find_next_file(int32_t dir_fd, const char* pattern, UFS_dirent_struct* entry) {
    return UFS_find_next_file_ex(dir_fd, pattern, entry, 0, 0);
}
