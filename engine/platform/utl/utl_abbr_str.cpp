#include "engine/platform/utl/utl_abbr_str.h"

#include <cstring>

#include "engine/platform/utl/utl_ctypes.h"

namespace {

bool is_gap(char c) { return c == ' ' || c == '-'; }

bool is_vowel(char c) { return utl_ctype_is(static_cast<unsigned char>(c), UTL_CTYPE_VOWEL); }

bool is_letter(char c) { return utl_ctype_is(static_cast<unsigned char>(c), UTL_CTYPE_LETTER); }

// The word being shortened: word[0, length), with its terminator kept at
// word[length].
struct Word {
    char* text;
    size_t length;
    size_t room;

    bool fits() const { return length <= room; }

    void erase(size_t at) {
        std::memmove(text + at, text + at + 1, length - at);  // moves the NUL too
        --length;
    }
};

// From the second-to-last byte back to the first, a letter equal to the byte
// after it goes.
void drop_doubled_letters(Word& w) {
    for (size_t i = w.length - 1; i-- > 0 && !w.fits();) {
        if (is_letter(w.text[i]) && w.text[i] == w.text[i + 1]) {
            w.erase(i);
        }
    }
}

void drop_gaps(Word& w) {
    for (size_t i = 0; i < w.length && !w.fits();) {
        if (is_gap(w.text[i])) {
            w.erase(i);
        } else {
            ++i;
        }
    }
}

// From the second-to-last byte back to the first, the second of two vowels
// goes.
void drop_doubled_vowels(Word& w) {
    for (size_t i = w.length - 1; i-- > 0 && !w.fits();) {
        if (i + 1 < w.length && is_vowel(w.text[i]) && is_vowel(w.text[i + 1])) {
            w.erase(i + 1);
        }
    }
}

// From the second-to-last byte back to the second, vowels go: the word keeps
// its first and last bytes.
void drop_inner_vowels(Word& w) {
    for (size_t i = w.length - 1; i-- > 1 && !w.fits();) {
        if (is_vowel(w.text[i])) {
            w.erase(i);
        }
    }
}

}  // namespace

void UTL_abbr_str(char* text, size_t maximum) {
    // Collapse runs of spaces and hyphens to their last byte.
    size_t length = 0;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (is_gap(text[i]) && is_gap(text[i + 1])) {
            continue;
        }
        text[length++] = text[i];
    }
    text[length] = '\0';
    if (length <= maximum) {
        return;
    }
    if (maximum == 0) {
        text[0] = '\0';
        return;
    }

    // The last word that starts inside the limit; later words are dropped.
    size_t word_start = 0;
    for (size_t i = 0; i + 1 < maximum; ++i) {
        if (is_gap(text[i])) {
            word_start = i + 1;
        }
    }
    if (word_start < length) {
        if (char* space = std::strchr(text + word_start, ' ')) {
            *space = '\0';
            length = static_cast<size_t>(space - text);
        }
    }

    Word w{text + word_start, length - word_start, maximum - word_start};
    if (w.length == 0) {
        return;
    }
    drop_doubled_letters(w);
    drop_gaps(w);
    drop_doubled_vowels(w);
    drop_inner_vowels(w);
    drop_doubled_letters(w);
    if (!w.fits()) {
        w.text[w.room] = '\0';
    }
}
