/*
 * Checks the OrvURL set of string fields, its text form of key=value pairs joined by "&", and the
 * DecodeURL function that undoes percent escapes. Fields go in through SetAttrib or by parsing a
 * text, and come out through the typed getters, Serialize or the iterators. QueryPairs flattens a
 * set into a vector, so the parsing and round-trip tests can compare whole sets at once. A further
 * test holds the static ValueIn, which reads one field straight from a text, to the answers of a
 * fully parsed set. Each test builds its own objects, so the tests can run in any order.
 */
#include "engine/foundation/formats/orv_url.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/formats/tests/formats_test_util.h"

namespace {

using Orvane::DecodeURL;
using Orvane::OrvURL;

using formats_test::Str;

// Copies the fields in iteration order. The vectors compare element by element, so a test using
// this checks the order of the keys as well as their contents.
std::vector<std::pair<std::string, std::string>> QueryPairs(const OrvURL& url) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = url.Begin(); it != url.End(); ++it)
        out.emplace_back(Str(it->first), Str(it->second));
    return out;
}

TEST(OrvUrl, Serialize_KeysInByteOrderAndBytesPercentEncoded) {
    OrvURL url;
    url.SetAttrib(UNI::String("b"), UNI::String("x y"))
        .SetAttrib(UNI::String("a"), UNI::String("1-2"));
    // "-" is escaped too, as %2d, and a space becomes %20 rather than "+". The hex digits are
    // lower case.
    EXPECT_EQ(Str(url.Serialize()), "a=1%2d2&b=x%20y");

    OrvURL cases;
    cases.SetAttrib(UNI::String("a"), UNI::String("1"))
        .SetAttrib(UNI::String("Z"), UNI::String("2"));
    // "Z" is 0x5A and "a" is 0x61, so upper case sorts first; an order that ignores case would
    // fail here.
    EXPECT_EQ(Str(cases.Serialize()), "Z=2&a=1");

    OrvURL bytes;
    // Bytes above 0x7F are escaped one by one, including 0xFF, which is not valid UTF-8. Letters,
    // digits, ".", "_" and "~" stand as they are.
    bytes.SetAttrib(UNI::String("k"), UNI::String("\xc3\xa9\xff._~AZaz09+&="));
    EXPECT_EQ(Str(bytes.Serialize()), "k=%c3%a9%ff._~AZaz09%2b%26%3d");

    EXPECT_EQ(Str(OrvURL().Serialize()), "");
}

TEST(OrvUrl, TypedSetters_FormatTheirValues) {
    OrvURL url;
    // The braced types choose the overload. The value -9000000000 does not fit in 32 bits, so a
    // detour through a narrower integer would show.
    url.SetAttrib(UNI::String("f"), 1.5f)
        .SetAttrib(UNI::String("i"), int32_t{-3})
        .SetAttrib(UNI::String("l"), int64_t{-9000000000})
        .SetAttrib(UNI::String("big"), 3.4e38f);
    EXPECT_EQ(Str(url.GetStringAttrib(UNI::String("f"))), "1.500000");
    EXPECT_EQ(Str(url.GetValue(UNI::String("i"))), "-3");
    EXPECT_EQ(Str(url.GetStringAttrib(UNI::String("l"))), "-9000000000");
    EXPECT_EQ(url.GetLongAttrib(UNI::String("l")), -9000000000);
    EXPECT_EQ(url.GetIntAttrib(UNI::String("i")), -3);
    EXPECT_FLOAT_EQ(url.GetFloatAttrib(UNI::String("f")), 1.5f);
    // Written with six decimals, 3.4e38 takes 39 digits, a point and 6 more digits, 46 characters
    // in all. A short fixed buffer would cut it.
    EXPECT_EQ(Str(url.GetStringAttrib(UNI::String("big"))).size(), 46u);

    // The ends of the integer ranges and zero, as "%d" writes them.
    url.SetAttrib(UNI::String("imin"), std::numeric_limits<int32_t>::min())
        .SetAttrib(UNI::String("imax"), std::numeric_limits<int32_t>::max())
        .SetAttrib(UNI::String("lmin"), std::numeric_limits<int64_t>::min())
        .SetAttrib(UNI::String("zero"), int32_t{0});
    EXPECT_EQ(Str(url.GetValue(UNI::String("imin"))), "-2147483648");
    EXPECT_EQ(Str(url.GetValue(UNI::String("imax"))), "2147483647");
    EXPECT_EQ(Str(url.GetValue(UNI::String("lmin"))), "-9223372036854775808");
    EXPECT_EQ(Str(url.GetValue(UNI::String("zero"))), "0");
}

TEST(OrvUrl, MissingOrNonNumericValues_ReadAsZeroOrEmpty) {
    OrvURL url;
    url.SetAttrib(UNI::String("t"), UNI::String("abc"));
    const UNI::String missing("missing");
    EXPECT_EQ(url.GetIntAttrib(missing), 0);
    EXPECT_EQ(url.GetLongAttrib(missing), 0);
    EXPECT_EQ(url.GetFloatAttrib(missing), 0.0f);
    EXPECT_EQ(url.GetStringAttrib(missing).size(), 0u);
    // A present but non-numeric value reads as 0, just like a missing key; only HasAttrib tells
    // the two apart.
    EXPECT_EQ(url.GetIntAttrib(UNI::String("t")), 0);
    EXPECT_FALSE(url.HasAttrib(missing));
    EXPECT_TRUE(url.HasAttrib(UNI::String("t")));
}

TEST(OrvUrl, SetRemoveClear_ChangeTheSet) {
    OrvURL url;
    // Setting an existing key replaces its value and adds no second entry. Parsing does the
    // opposite with a repeated key and keeps the first value.
    url.SetAttrib(UNI::String("k"), UNI::String("1")).SetAttrib(UNI::String("k"), UNI::String("2"));
    EXPECT_EQ(url.Size(), 1u);
    EXPECT_EQ(Str(url.GetStringAttrib(UNI::String("k"))), "2");
    // The result says whether the key was there to remove.
    EXPECT_FALSE(url.RemoveAttrib(UNI::String("missing")));
    EXPECT_TRUE(url.RemoveAttrib(UNI::String("k")));
    EXPECT_EQ(url.Size(), 0u);
    url.SetAttrib(UNI::String("a"), UNI::String("1"));
    url.Clear();
    EXPECT_EQ(url.Size(), 0u);
    EXPECT_EQ(Str(url.Serialize()), "");
}

TEST(OrvUrl, Deserialize_Cases) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // An empty field at the start or in the middle fails the whole text, while one trailing "&" is
    // accepted. A field is split at its first "=", so "k=a=b" gives the value "a=b", and a field
    // without "=" is an error. Expected pairs are listed in key order, with "z" (0x7A) before 0xFF
    // because bytes compare as unsigned.
    const Case cases[] = {
        {"a=1&&b=2", false, {}},
        {"a=1&", true, {{"a", "1"}}},
        {"", true, {}},
        {"k=v&k=w", true, {{"k", "v"}}},
        {"k=a=b", true, {{"k", "a=b"}}},
        {"=v", true, {{"", "v"}}},
        {"a=1&novalue", false, {}},
        {"&a=1", false, {}},
        {"b=x%20y&a=1%2d2", true, {{"a", "1-2"}, {"b", "x y"}}},
        {"\xff=\xfe&z=1", true, {{"z", "1"}, {"\xff", "\xfe"}}},  // bytes, not characters
    };
    for (const Case& c : cases) {
        OrvURL url;
        // The earlier field must be gone in every case, so a parse replaces the old contents, and
        // a failed parse leaves the set empty.
        url.SetAttrib(UNI::String("old"), UNI::String("x"));
        EXPECT_EQ(url.Deserialize(UNI::String(c.text)), c.ok) << c.text;
        EXPECT_EQ(QueryPairs(url), c.pairs) << c.text;
    }
}

// One field read without the set answers what the set would.
TEST(OrvUrl, ValueIn_AgreesWithTheParsedSet) {
    // The texts with "co%64e" spell "code" with an escaped "d", so a lookup has to compare decoded
    // keys. In "a%3=1" the escape is incomplete and the key stays "a%3".
    const char* texts[] = {"a=1&&b=2",
                           "a=1&",
                           "",
                           "k=v&k=w",
                           "k=a=b",
                           "=v",
                           "a=1&novalue",
                           "&a=1",
                           "b=x%20y&a=1%2d2",
                           "\xff=\xfe&z=1",
                           "co%64e=5&code=6",
                           "code=7&co%64e=8",
                           "a%3=1"};
    const char* keys[] = {"a", "b", "k", "", "z", "code", "\xff", "a%3", "missing"};
    for (const char* text : texts) {
        const OrvURL parsed{UNI::String(text)};
        for (const char* key : keys) {
            // A missing key and an empty value both give an empty string, so this comparison does
            // not tell them apart.
            EXPECT_EQ(Str(OrvURL::ValueIn(text, key)),
                      Str(parsed.GetStringAttrib(UNI::String(key))))
                << text << " / " << key;
        }
    }
    // The loop above only shows that both ways of reading agree; these two lines pin the actual
    // answers.
    EXPECT_EQ(Str(OrvURL::ValueIn("code=7&co%64e=8", "code")), "7") << "the first occurrence wins";
    EXPECT_EQ(Str(OrvURL::ValueIn("a=1&novalue", "a")), "") << "an unreadable text has no fields";
}

TEST(OrvUrl, SerializeThenParse_RoundTrips) {
    OrvURL url;
    // The values hold the separators "&" and "=" as well as "%" and "+", and one key holds a
    // space. Unescaped, they would split or alter the fields when read back.
    url.SetAttrib(UNI::String("name"), UNI::String("Île d'Yeu & co = 100%"))
        .SetAttrib(UNI::String("a b"), UNI::String("+"))
        .SetAttrib(UNI::String("n"), int32_t{7});
    const OrvURL back(url.Serialize());
    EXPECT_EQ(QueryPairs(back), QueryPairs(url));
}

TEST(OrvUrl, DecodeURL_WellFormedEscapesDecoded) {
    // "+" stays a plus sign and is not turned into a space.
    EXPECT_EQ(Str(DecodeURL(UNI::String("a+b%41"))), "a+bA");
    // Hex digits are accepted in either case.
    EXPECT_EQ(Str(DecodeURL(UNI::String("%c3%A9%2d"))), "\xc3\xa9-");
}

TEST(OrvUrl, DecodeURL_MalformedEscapesKeptAsTheyStand) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Decoding is a single pass. In "%%41" the first "%" is not followed by two hex digits and is
    // kept, then "%41" becomes "A"; "100%25" gives "100%", and the new "%" is not examined again.
    const Case cases[] = {
        {"50%", "50%"},  // trailing "%": nothing dropped
        {"%4", "%4"},         {"%zz", "%zz"},
        {"%4z%41", "%4zA"},    // half an escape is no escape
        {"%00end", "%00end"},  // would cut the text at a zero byte
        {"%%41", "%A"},       {"100%25", "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(Str(DecodeURL(UNI::String(c.in))), c.out) << c.in;
}

}  // namespace
