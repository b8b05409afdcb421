#pragma once
// The built-in English texts taken from the S-57 object catalogue (value
// names of the E and L attributes, short names of the catalogue's classes),
// written by tools/gen_s57_tables.py together with the class and attribute
// tables. ch2_objcode_tables.cpp lays them into the full text table.

#include <cstdint>

struct CatalogueText_tag {
    int16_t index;  // built-in text index
    const char* text;
};

extern const CatalogueText_tag kCatalogueTexts[];
extern const int kCatalogueTextCount;
