/*
 * Checks the base64 functions in both directions against published vectors, round trips over all
 * byte values, and inputs that are damaged, padded oddly or empty. The tests feed plain text
 * through Encode, or text directly to the decoders, and compare results as std::string so that
 * zero bytes count. The bool after the text decides what a character outside the alphabet does:
 * true skips it, false ends decoding there.
 */
#include "engine/foundation/formats/orv_digest_base64.h"
#include "engine/foundation/formats/orv_digest_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies by size, not up to a terminator, so a decoded zero byte and what follows it take part in
// the comparison.
std::string Bytes(const UNI::String& s) { return std::string(s.cString(), s.size()); }

UNI::String Text(const std::string& s) { return Orvane::BytesToString(s.data(), s.size()); }

UNI::String Encode(const std::string& s) {
    return base64_encode(reinterpret_cast<const unsigned char*>(s.data()),
                         static_cast<unsigned>(s.size()));
}

// RFC 4648, section 10.
struct Vector {
    const char* plain;
    const char* encoded;
};
const Vector kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(OrvDigestBase64, Rfc4648Vectors_EncodeAndDecode) {
    for (const Vector& v : kRfc4648) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(Bytes(Encode(v.plain)), v.encoded);
        EXPECT_EQ(Bytes(base64_decode(UNI::String(v.encoded), false)), v.plain);
        // The vector form takes a plain C string and must give the same bytes as the text form.
        const std::vector<unsigned char> bytes = base64vector_decode(v.encoded, false);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), v.plain);
    }
}

TEST(OrvDigestBase64, EveryByteValue_RoundTripsIncludingZeroBytes) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // Three zeros at the end would expose a decoder that trims trailing zeros or takes them for
    // the end of the text.
    all += std::string(3, '\0');
    // The lengths 1, 2 and 3 end in two, one and no padding characters; the full 259 bytes leave a
    // remainder of 1 and so end in two.
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}, all.size()}) {
        const std::string plain = all.substr(0, length);
        const UNI::String encoded = Encode(plain);
        EXPECT_EQ(Bytes(base64_decode(encoded, false)), plain);
        const UNI::String url =
            base64url_encode(reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<unsigned>(plain.size()));
        EXPECT_EQ(Bytes(url).find_first_of("+/"), std::string::npos);
        EXPECT_EQ(Bytes(base64url_decode(url, false, false)), plain);
    }
}

TEST(OrvDigestBase64, InvalidCharacter_SkippedOrEndsDecoding) {
    const UNI::String text("Zm9v\nYmFy");
    EXPECT_EQ(Bytes(base64_decode(text, true)), "foobar");
    EXPECT_EQ(Bytes(base64_decode(text, false)), "foo");
    // Bytes from 0x80 on are outside the alphabet whatever their sign as char.
    EXPECT_EQ(Bytes(base64_decode(Text("Zm9v\xff\x80YmFy"), true)), "foobar");
    // The explicit 9 keeps the zero byte and the text after it; without it the std::string would
    // end at "Zm9v" and both modes would give "foo".
    EXPECT_EQ(Bytes(base64_decode(Text(std::string("Zm9v\0YmFy", 9)), false)), "foo");
    EXPECT_EQ(Bytes(base64_decode(Text(std::string("Zm9v\0YmFy", 9)), true)), "foobar");
}

TEST(OrvDigestBase64, Decode_StopsAtFirstPaddingAndDropsLoneCharacter) {
    EXPECT_EQ(Bytes(base64_decode(UNI::String("Zg==Zm9v"), false)), "f");
    // The lone "Y" carries only 6 bits, too few for a byte, so it adds nothing to "foo".
    EXPECT_EQ(Bytes(base64_decode(UNI::String("Zm9vY"), false)), "foo");
    EXPECT_EQ(Bytes(base64_decode(UNI::String("Zm8"), false)), "fo");
    EXPECT_EQ(Bytes(base64_decode(UNI::String("="), false)), "");
    EXPECT_EQ(Bytes(base64_decode(UNI::String("!!!!"), true)), "");
}

TEST(OrvDigestBase64, IsBase64_AlphabetOnly) {
    for (int c = 0; c < 256; ++c) {
        const bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/';
        EXPECT_EQ(is_base64(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST(OrvDigestBase64, AddPadding_CompletesToMultipleOfFour) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Only the length counts: five characters get three "=" although no encoder produces such a
    // group, and a length of 0 or 4 stays as it is.
    const Case cases[] = {
        {"", ""}, {"abcde", "abcde==="}, {"ab", "ab=="}, {"abc", "abc="}, {"abcd", "abcd"}};
    for (const Case& c : cases) {
        UNI::String text(c.in);
        add_padding(text);
        EXPECT_EQ(Bytes(text), c.out);
    }
}

TEST(OrvDigestBase64, Url_KeepsPaddingAndMapsAlphabet) {
    // The bits of FB FF split into 62, 63 and 60, which reach the two characters where the
    // alphabets differ, then "8".
    const unsigned char two[] = {0xFB, 0xFF};
    EXPECT_EQ(Bytes(base64_encode(two, 2)), "+/8=");
    EXPECT_EQ(Bytes(base64url_encode(two, 2)), "-_8=");
    // Padded or not, either alphabet: the same bytes.
    for (const char* text : {"-_8=", "-_8", "+/8", "+/8="}) {
        for (bool pad : {false, true}) {
            EXPECT_EQ(Bytes(base64url_decode(UNI::String(text), pad, false)), "\xFB\xFF")
                << text << pad;
        }
    }
}

TEST(OrvDigestBase64, EmptyOrNullInput_GivesEmptyText) {
    EXPECT_EQ(base64_encode(nullptr, 5).size(), 0u);
    EXPECT_EQ(base64url_encode(nullptr, 0).size(), 0u);
    EXPECT_EQ(base64_decode(UNI::String(), false).size(), 0u);
    EXPECT_TRUE(base64vector_decode("", true).empty());
}

}  // namespace
