#pragma once
// Abbreviation of names to a display width.

#include <cstddef>

// Shortens text in place to at most maximum bytes (terminator not counted):
// runs of spaces and hyphens collapse, words after the last word that starts
// inside the limit are dropped, and that word loses doubled letters, hyphens
// and spaces, doubled vowels and inner vowels, in that order, before it is cut.
void UTL_abbr_str(char* text, size_t maximum);
