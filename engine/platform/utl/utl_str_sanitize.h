#pragma once
// Removal of unwanted words from a text.

#include <cstddef>

// Returns a new heap text (free it with free) made from text with every
// occurrence of each of the count patterns removed, in pattern order; an
// occurrence formed by a removal is removed too. With separators (a set of
// bytes, the first of them the canonical one) the separators around an
// occurrence go with it, and one canonical separator is put back only between
// two remaining parts: removing "word" from "a, word, b" with ", " gives "a,b".
// Null when text is null or memory ran out. Empty patterns are ignored.
char* UTL_str_sanitize(const char* text, const char* separators, const char* const* patterns,
                       size_t count);
