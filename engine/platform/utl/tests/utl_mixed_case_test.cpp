#include "engine/platform/utl/utl_mixed_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string mixed(uint16_t code_page, const std::string& text) {
    std::string buffer = text;
    UTL_upper_to_mixed_case_str(code_page, buffer.data());
    return buffer;
}

struct MixedCaseCase {
    const char* text;
    const char* expected;
};

const MixedCaseCase kMixedCaseCases[] = {
    {"PORT OF SPAIN", "Port of Spain"},
    {"THE NARROWS", "The Narrows"},  // an article at the start keeps its capital
    {"LAKE OF THE WOODS", "Lake of the Woods"},
    {"BAY A", "Bay A"},  // a small word at the end stays
    {"EGLIN AFB", "Eglin AFB"},
    {"AFB GATE", "Afb Gate"},  // AFB only at the end of the text
    {"MCDONALD POINT NE", "McDonald Point NE"},
    {"MCH", "Mch"},  // Mc needs two more bytes
    {"O'BRIEN", "O'Brien"},
    {"D'ARCY COVE", "D'Arcy Cove"},
    {"SAN JUAN (NE)", "San Juan (NE)"},
    {"NEW YORK", "New York"},
    {"WASHINGTON DC", "Washington DC"},
    {"US-1 BRIDGE", "US-1 Bridge"},
    {"USAF FIELD", "USAF Field"},
    {"KFC", "KFC"},
    {"B-52H", "B-52H"},  // designations keep their letters
    {"F-16 BASE", "F-16 Base"},
    {"ROUTE-66", "RoutE-66"},  // the letter before "-" and a digit too
    {"5TH AVE", "5th Ave"},
    {"ST. JOHN/ROCK&ROLL", "St. John/Rock&Roll"},
    {"\"BIG\" ROCK", "\"Big\" Rock"},
    {"CAF\xC9", "Caf\xE9"},  // 0xC0-0xDE lower to 0xE0-0xFE
    {"", ""},
};

TEST(UtlMixedCase, TurnsCapitalsIntoMixedCase) {
    for (const MixedCaseCase& c : kMixedCaseCases) {
        EXPECT_EQ(mixed(1252, c.text), c.expected) << c.text;
        EXPECT_EQ(mixed(0, c.text), c.expected) << c.text;
    }
}

TEST(UtlMixedCase, LeavesTextWithALowerCaseLetterUnchanged) {
    EXPECT_EQ(mixed(1252, "Port Of Spain"), "Port Of Spain");
    EXPECT_EQ(mixed(1252, "PORT \xE9"), "PORT \xE9");  // 0xE0-0xFE count as lower case
}

TEST(UtlMixedCase, LeavesOtherCodePagesUnchanged) {
    EXPECT_EQ(mixed(437, "PORT OF SPAIN"), "PORT OF SPAIN");
    EXPECT_EQ(mixed(65001, "PORT OF SPAIN"), "PORT OF SPAIN");
}

}  // namespace
