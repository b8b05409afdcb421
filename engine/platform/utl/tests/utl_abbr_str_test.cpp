#include "engine/platform/utl/utl_abbr_str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Case {
    const char* text;
    size_t maximum;
    const char* expected;
};

const Case kCases[] = {
    {"NORTH  WEST--BAY", 30, "NORTH WEST-BAY"},  // only the runs collapse
    {"NORTH  WEST--BAY", 8, "NORTH WS"},         // hyphen, inner vowels, then cut
    {"NORTH WEST BAY", 14, "NORTH WEST BAY"},    // fits exactly
    {"NORTH WEST BAY", 13, "NORTH WEST BY"},     // the last word loses its inner vowel
    {"NORTH WEST BAY", 8, "NORTH WS"},           // later words dropped, vowels go, cut
    {"HILL", 3, "HIL"},                          // doubled letter
    {"BOOK", 3, "BOK"},                          // doubled letter
    {"BEAUTIFUL", 6, "BETIFL"},                  // doubled vowels, then inner vowels
    {"ABCDEFGHIJ", 4, "ABCD"},                   // no vowels left to drop: cut
    {"MISSISSIPPI", 6, "MISSPI"},                // doubled letters, then inner vowels
    {"A B", 0, ""},
    {"", 5, ""},
};

TEST(UtlAbbrStr, ShortensToMaximum) {
    for (const Case& c : kCases) {
        std::string buffer(c.text);
        buffer.push_back('\0');
        UTL_abbr_str(buffer.data(), c.maximum);
        EXPECT_STREQ(buffer.c_str(), c.expected) << c.text << " max " << c.maximum;
        EXPECT_LE(std::strlen(buffer.c_str()), c.maximum == 0 ? 0 : c.maximum) << c.text;
    }
}

}  // namespace
