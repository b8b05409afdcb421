#include "engine/platform/utl/utl_mixed_case.h"

#include <cstddef>
#include <cstring>

#include "engine/platform/utl/utl_ctypes.h"

namespace {

constexpr uint16_t kCodePageWindowsLatin1 = 1252;
constexpr uint16_t kCodePageChart = 0;

bool has_class(char c, uint16_t mask) { return utl_ctype_is(static_cast<unsigned char>(c), mask); }

bool is_letter(char c) { return has_class(c, UTL_CTYPE_LETTER); }

bool is_digit(char c) { return has_class(c, UTL_CTYPE_DIGIT); }

// Bytes after which a letter starts a word.
bool is_separator(char c) { return c != '\0' && std::strchr(" \"&(-./", c) != nullptr; }

bool is_end(char c) { return c == '\0' || c == ' '; }

// A to Z and the capitals 0xC0 to 0xDE of the table lie 0x20 below their
// small forms.
char lowered(char c) {
    const auto u = static_cast<unsigned char>(c);
    const bool capital = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE);
    return capital && is_letter(c) ? static_cast<char>(u + 0x20) : c;
}

bool is_text_end(char c) { return c == '\0'; }

bool is_end_or_close(char c) { return c == '\0' || c == ' ' || c == ')'; }

bool is_end_or_hyphen(char c) { return c == '\0' || c == ' ' || c == '-'; }

bool is_space(char c) { return c == ' '; }

// A word that a special rule applies to when the byte after it passes the test.
struct Form {
    const char* word;
    bool (*follows)(char);
};

// Abbreviations that stay in capitals.
const Form kCapitalForms[] = {
    {"AAA", is_end},          {"ADIZ", is_end},        {"AMC", is_end},
    {"BMW", is_end},          {"FAA", is_end},         {"FBO", is_end},
    {"ICWW", is_end},         {"KFC", is_end},         {"AAF", is_text_end},
    {"AFB", is_text_end},     {"DC", is_end},          {"NE", is_end_or_close},
    {"NW", is_end_or_close},  {"SE", is_end_or_close}, {"SW", is_end_or_close},
    {"US", is_end_or_hyphen}, {"USA", is_end},         {"USAF", is_end},
};

// Small words written in lower case inside a name.
const Form kSmallForms[] = {
    {"A", is_space},   {"AM", is_space},  {"AN", is_space},  {"AND", is_space},
    {"AUF", is_space}, {"BEI", is_space}, {"DE", is_space},  {"DER", is_space},
    {"OF", is_space},  {"TO", is_space},  {"THE", is_space},
};

// The length of the form that text starts with, 0 for none. Comparison stops
// at the first mismatch, so nothing past the text's terminator is read.
template <size_t N>
size_t match_form(const char* text, const Form (&forms)[N]) {
    for (const Form& form : forms) {
        const size_t n = std::strlen(form.word);
        if (std::strncmp(text, form.word, n) == 0 && form.follows(text[n])) {
            return n;
        }
    }
    return 0;
}

}  // namespace

int UTL_upper_to_mixed_case_str(uint16_t code_page, char* text) {
    if (code_page != kCodePageWindowsLatin1 && code_page != kCodePageChart) {
        return 0;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        if (has_class(*p, UTL_CTYPE_LOWER)) {
            return 0;
        }
    }

    size_t i = 0;
    while (text[i] != '\0') {
        char* here = text + i;
        if (!is_letter(*here)) {
            ++i;
            continue;
        }

        // Designations such as B-52H keep their letters.
        if (here[1] == '-' && is_digit(here[2])) {
            size_t j = i + 2;
            while (is_digit(text[j])) {
                ++j;
            }
            if (is_letter(text[j]) && (text[j + 1] == '\0' || is_separator(text[j + 1]))) {
                ++j;
            }
            i = j;
            continue;
        }

        const bool word_start = i == 0 || is_separator(text[i - 1]);
        if (!word_start) {
            *here = lowered(*here);
            ++i;
            continue;
        }

        if (i > 0) {
            if (const size_t n = match_form(here, kSmallForms)) {
                for (size_t k = 0; k < n; ++k) {
                    here[k] = lowered(here[k]);
                }
                i += n;
                continue;
            }
        }
        if (const size_t n = match_form(here, kCapitalForms)) {
            i += n;
            continue;
        }
        // McDonald: the C goes small and the letter after it stays.
        if (here[0] == 'M' && here[1] == 'C' && here[2] != '\0' && !is_end(here[3])) {
            here[1] = lowered(here[1]);
            i += 3;
            continue;
        }
        // O'Brien, D'Arcy: the letter after the apostrophe stays.
        if ((here[0] == 'D' || here[0] == 'O') && here[1] == '\'' && here[2] != '\0' &&
            !is_end(here[3])) {
            i += 3;
            continue;
        }
        ++i;  // the first letter stays; the rest of the word is lowered as it comes
    }
    return 0;
}
