// Mixed-case conversion of upper-case chart names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/uni/uni_char.h"
#include "engine/platform/uni/uni_cp.h"

namespace {

struct Case {
    const char* in;
    const char* out;
};

// Converts a private copy in place and returns the text up to its terminator. The reported size
// counts bytes including the terminator, so "MC" must report 3. That check holds for single-byte
// terminators, which is why the UTF-16 case calls the converter directly.
std::string mixed(const char* in, uint16_t cp = UNI_CP_UTF8) {
    std::string buf(in);
    const size_t size = UNI_upper_to_mixed_case_str(cp, buf.data());
    EXPECT_EQ(size, std::strlen(buf.c_str()) + 1) << in;
    return buf.c_str();
}

TEST(UniMixedCase, ChartNames) {
    // Several rows differ by context or by one letter. CIVIL, MILD and LIDL are all spelled with
    // Roman-numeral letters, yet LIDL is lowered. AAF keeps its capitals after another word but
    // not when it stands alone.
    const Case cases[] = {
        {"ROUTE-66", "RoutE-66"},
        {"A-12B", "A-12B"},
        {"PORT OF SAN JUAN", "Port of San Juan"},
        {"ISLA DE LA JUVENTUD", "Isla de La Juventud"},
        {"LOUIS XIV", "Louis XIV"},
        {"CIVIL", "CIVIL"},
        {"MILD", "MILD"},
        {"LIDL", "Lidl"},
        {"NE PASS", "NE Pass"},
        {"CAPE SW)", "Cape SW)"},
        {"THE NARROWS", "The Narrows"},
        {"BAY OF THE ISLANDS", "Bay of the Islands"},
        {"O'BRIEN POINT", "O'Brien Point"},
        {"D'ARCY", "D'Arcy"},
        {"MCDONALD ISLAND", "McDonald Island"},
        {"MC", "MC"},
        {"FEDEX DOCK", "FedEx Dock"},
        {"US HWY-1A NORTH", "US Hwy-1A North"},
        {"US-1", "US-1"},
        {"DAVISON AAF", "Davison AAF"},
        {"AAF", "Aaf"},
        {"KEY WEST USA", "Key West USA"},
        {"USAF BASE", "USAF Base"},
        {"VII CREEK", "VII Creek"},
        {"12TH STREET", "12th Street"},
        {"ST. JOHN'S", "St. John's"},
        {"\"BIG\" ROCK", "\"Big\" Rock"},
        {"", ""},
        {"Port of San Juan", "Port of San Juan"},
        {"PORT of SAN JUAN", "PORT of SAN JUAN"},  // any lower-case letter: unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(mixed(c.in), c.out) << c.in;
}

TEST(UniMixedCase, GreekFinalSigma) {
    // Capital sigma has two lower-case forms: CF 83 inside a word and CF 82 at its end. In the
    // three-sigma word the first stays capital, the second takes the inner form and the third the
    // final one.
    EXPECT_EQ(mixed("\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3"),  // ΟΔΟΣ
              "\xCE\x9F\xCE\xB4\xCE\xBF\xCF\x82");        // Οδος
    EXPECT_EQ(mixed("\xCE\xA3\xCE\xA3\xCE\xA3 A"),        // ΣΣΣ A
              "\xCE\xA3\xCF\x83\xCF\x82 A");
    EXPECT_EQ(mixed("\xCF\xC4\xCF\xD3", 1253), "\xCF\xE4\xEF\xF2");  // the same in 1253
}

TEST(UniMixedCase, WorksInOtherCodePages) {
    EXPECT_EQ(mixed("\xC9GLISE DE L'\xC9T\xC9", 1252), "\xC9glise de L'\xE9t\xE9");
    char16_t wide[] = u"PORT OF X";
    // The size is in bytes, not units: nine characters and the terminator make 10 units, or 20
    // bytes.
    EXPECT_EQ(UNI_upper_to_mixed_case_str(UNI_CP_UTF16, wide), sizeof(wide));
    EXPECT_EQ(std::u16string(wide), u"Port of X");
}

TEST(UniMixedCase, StopsAtAReplacementThatDoesNotFit) {
    // The literal is split because a hex escape takes every hex digit that follows, so an A right
    // after BA would join it.
    char text[8] =
        "\xC8\xBA\xC8\xBA"
        "A";  // ȺȺA: lowering Ⱥ needs a third byte
    // The text fills 6 bytes with its terminator and lowering the second letter would need 7.
    // Conversion ends there, so the A after it stays upper case too.
    EXPECT_EQ(UNI_upper_to_mixed_case_str_ex(UNI_CP_UTF8, text, 6), 6u);
    EXPECT_STREQ(text,
                 "\xC8\xBA\xC8\xBA"
                 "A");
    EXPECT_EQ(UNI_upper_to_mixed_case_str_ex(UNI_CP_UTF8, text, sizeof(text)), 7u);
    EXPECT_STREQ(text,
                 "\xC8\xBA\xE2\xB1\xA5"
                 "a");
}

TEST(UniMixedCase, NullTextOrRoomGivesZero) {
    char text[] = "ABC";
    EXPECT_EQ(UNI_upper_to_mixed_case_str(UNI_CP_UTF8, nullptr), 0u);
    EXPECT_EQ(UNI_upper_to_mixed_case_str_ex(UNI_CP_UTF8, text, 0), 0u);
    EXPECT_EQ(UNI_upper_to_mixed_case_str_ex(UNI_CP_UTF8, text, 3), 0u);  // no terminator inside
    EXPECT_STREQ(text, "ABC");
}

}  // namespace
