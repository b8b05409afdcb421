/*
 * Exercises the JSON parser and its values through the vmh interfaces and the free member
 * functions. The fixture holds one parser whose root is either filled by Parse or built up by
 * setters, and most tests then read it with typed getters or compare its compact written form.
 * Values are handed over as unique_ptr holders: adding one moves its content and leaves a null
 * value in the holder, while reading a member or an array gives copies. Several tests depend on
 * the order of these moves and reads.
 */
#include "engine/foundation/formats/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/formats/json_rapid.h"
#include "engine/foundation/formats/json_rapid_factory.h"

using vmh::IJsonParser;
using vmh::IJsonValue;

namespace {

// The test framework builds a new fixture for each test, so each starts with its own parser and a
// null root. Tests that add members without calling Parse first rely on this.
class JsonValueTest : public ::testing::Test {
protected:
    JsonValueTest() : parser(vmh::RapidJsonParserFactory().CreateJsonParser()) {}

    bool Parse(const std::string& text) { return parser->Parse(text.data(), text.size()); }
    // Gives the parser's own holder by reference, so tests can change the root in place or offer
    // the holder itself to a move.
    std::unique_ptr<IJsonValue>& Root() { return parser->GetRootValue(); }
    std::string Written(const std::unique_ptr<IJsonValue>& value) {
        UNI::String text;
        // A failed write is recorded without ending the test; the caller's comparison then runs on
        // whatever text is left.
        EXPECT_TRUE(value->GetJsonString(text));
        return text.toUtf8();
    }

    // Outlives the values that a test body creates from it, since locals are destroyed before the
    // fixture.
    std::unique_ptr<IJsonParser> parser;
};

// ---- numbers: which getter reads what ---------------------------------------

struct NumberCase {
    const char* text;
    bool sint32, uint32, sint64, uint64, isDouble;
};

// The spelling decides the kind: 1.0 and 1e2 are doubles although they are whole, and the double
// getter refuses plain integers. The other rows sit at the limits: 2147483648 is 2^31 and fits
// only the unsigned 32-bit getter, while 18446744073709551616 is 2^64, one too many for any
// integer, and becomes a double.
const NumberCase kNumberCases[] = {
    {"{\"a\":1}", true, true, true, true, false},
    {"{\"a\":1.0}", false, false, false, false, true},
    {"{\"a\":1e2}", false, false, false, false, true},
    {"{\"a\":-1}", true, false, true, false, false},
    {"{\"a\":4294967296}", false, false, true, true, false},
    {"{\"a\":2147483648}", false, true, true, true, false},
    {"{\"a\":-2147483649}", false, false, true, false, false},
    {"{\"a\":18446744073709551615}", false, false, false, true, false},
    {"{\"a\":18446744073709551616}", false, false, false, false, true},
    {"{\"a\":-9223372036854775809}", false, false, false, false, true},
    {"{\"a\":1.7976931348623157e308}", false, false, false, false, true},
};

TEST_F(JsonValueTest, NumberGetters_ReadOnlyTheRangesThatHoldTheNumber) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Parse(c.text));
        // No row contains 7, so an output that still holds it was not written.
        int s32 = 7;
        unsigned u32 = 7;
        long long s64 = 7;
        unsigned long long u64 = 7;
        double d = 7;
        EXPECT_EQ(vmh::GetMemberSint32(Root(), "a", s32), c.sint32);
        EXPECT_EQ(vmh::GetMemberUint32(Root(), "a", u32), c.uint32);
        EXPECT_EQ(vmh::GetMemberSint64(Root(), "a", s64), c.sint64);
        EXPECT_EQ(vmh::GetMemberUint64(Root(), "a", u64), c.uint64);
        EXPECT_EQ(vmh::GetMemberDouble(Root(), "a", d), c.isDouble);
        // A refused read leaves the output alone.
        if (!c.sint32) {
            EXPECT_EQ(s32, 7);
        }
        if (!c.isDouble) {
            EXPECT_EQ(d, 7.0);
        }
    }
}

TEST_F(JsonValueTest, Parse_DropsByteOrderMarkBytes) {
    const std::string body = "{\"a\":1}";
    // Each byte of the mark may be missing, even the middle one as in EF BF, and the bytes that
    // are there are still dropped.
    const std::string prefixes[] = {"\xEF\xBB\xBF", "\xEF", "\xEF\xBF", "\xBB\xBF", "\xBF", ""};
    for (const std::string& prefix : prefixes) {
        ASSERT_TRUE(Parse(prefix + body)) << prefix.size();
        int a = 0;
        EXPECT_TRUE(vmh::GetMemberSint32(Root(), "a", a));
        EXPECT_EQ(a, 1);
    }
    // Only one mark is dropped.
    EXPECT_FALSE(Parse("\xEF\xBB\xBF\xEF\xBB\xBF" + body));
}

TEST_F(JsonValueTest, Parse_TakesTheBytesOfAnEngineString) {
    EXPECT_TRUE(parser->Parse(UNI::String("{\"name\":\"Kvarken\"}")));
    UNI::String name;
    EXPECT_TRUE(vmh::GetMemberString(Root(), "name", name));
    EXPECT_EQ(name, "Kvarken");
}

// ---- parse failures ------------------------------------------------------------

const std::string kInvalidTexts[] = {
    "",
    "   ",
    "{",
    "{\"a\":1,}",
    "[1,2,]",
    "{\"a\":1} {}",
    "{\"a\":1} x",
    "// note\n{\"a\":1}",
    "{\"a\":NaN}",
    "[11e308]",
    "1e309",
    "-1.8e308",
    "{'a':1}",
    "{\"a\":\"unterminated}",
    "{\"a\":\"tab\there\"}",
    std::string("{\"a\":1}\0{\"b\":2}", 15),
    std::string("\0", 1),
};

// The texts include numbers beyond the largest double, about 1.798e308. Those with zero bytes are
// built with an explicit length, 7 + 1 + 7 = 15 for the two objects, so the parser has to judge
// all the bytes it is given and not stop at the zero.
TEST_F(JsonValueTest, Parse_InvalidTextIsReportedAndLeavesNullRoot) {
    for (const std::string& text : kInvalidTexts) {
        SCOPED_TRACE(text);
        // A new parser for each text, so that the null root is the result of this failure and not
        // left from an earlier one.
        auto fresh = vmh::RapidJsonParserFactory().CreateJsonParser();
        EXPECT_FALSE(fresh->Parse(text.data(), text.size()));
        const auto& root = fresh->GetRootValue();
        // Failure leaves a holder with a null value in it, not an empty holder, so callers can
        // still call methods on the root.
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->IsNull());
        int i = 0;
        UNI::String s;
        std::vector<std::unique_ptr<IJsonValue>> array;
        EXPECT_FALSE(vmh::GetMemberSint32(root, "a", i));
        EXPECT_FALSE(vmh::GetMemberString(root, "a", s));
        EXPECT_FALSE(vmh::GetMemberArray(root, "a", array));
    }
}

TEST_F(JsonValueTest, Parse_FailureAfterSuccessKeepsNothingOfTheEarlierDocument) {
    // The earlier document has to contain the members asked for below; otherwise the failed
    // lookups would prove nothing.
    ASSERT_TRUE(Parse("{\"depth\":12.5,\"name\":\"Gullkrona\"}"));
    EXPECT_FALSE(Parse("{\"depth\":"));
    ASSERT_TRUE(Root());
    EXPECT_TRUE(Root()->IsNull());
    double depth = 0;
    UNI::String name;
    EXPECT_FALSE(vmh::GetMemberDouble(Root(), "depth", depth));
    EXPECT_FALSE(vmh::GetMemberString(Root(), "name", name));
    UNI::String text;
    EXPECT_TRUE(Root()->GetJsonString(text));
    EXPECT_EQ(text, "null");
    // And the parser still works afterwards.
    EXPECT_TRUE(Parse("{\"depth\":3.0}"));
    EXPECT_TRUE(vmh::GetMemberDouble(Root(), "depth", depth));
    EXPECT_EQ(depth, 3.0);
}

TEST_F(JsonValueTest, Parse_BoundsNestingDepth) {
    // Builds the opening brackets followed by as many closing ones: depth 3 gives "[[[]]]". At the
    // limit the written text is therefore two bytes per level.
    auto nested = [](unsigned depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(Parse(nested(vmh::kMaxJsonDepth, '[', ']')));
    UNI::String text;
    EXPECT_TRUE(Root()->GetJsonString(text));
    EXPECT_EQ(text.size(), 2 * vmh::kMaxJsonDepth);

    EXPECT_FALSE(Parse(nested(vmh::kMaxJsonDepth + 1, '[', ']')));
    EXPECT_TRUE(Root()->IsNull());

    // A hostile text far deeper than any stack: refused, not a crash.
    std::string deep;
    // Each round opens an object and an array, so the text is 400000 levels deep.
    for (int i = 0; i < 200000; ++i) deep += "{\"a\":[";
    EXPECT_FALSE(Parse(deep));
    EXPECT_TRUE(Root()->IsNull());
}

// ---- building and writing --------------------------------------------------------

TEST_F(JsonValueTest, SetMemberString_OnNullRootWritesOneMemberObject) {
    // The first member turns the null root into an object.
    vmh::SetMemberString(parser, Root(), "route", UNI::String("Skagen \"north\""));
    EXPECT_EQ(Written(Root()), "{\"route\":\"Skagen \\\"north\\\"\"}");
}

TEST_F(JsonValueTest, SetMembers_WriteEveryKindCompactly) {
    vmh::SetMemberBool(parser, Root(), "b", true);
    // A whole double is written with ".0", which lets it be read back as a double and not as an
    // integer.
    vmh::SetMemberDouble(parser, Root(), "d", 2.0);
    vmh::SetMemberDouble(parser, Root(), "z", 0.0);
    vmh::SetMemberSint32(parser, Root(), "i", -3);
    vmh::SetMemberSint64(parser, Root(), "l", -5000000000LL);
    vmh::SetMemberUint32(parser, Root(), "u", 4000000000U);
    vmh::SetMemberUint64(parser, Root(), "w", 18446744073709551615ULL);
    std::vector<std::unique_ptr<IJsonValue>> items;
    items.push_back(parser->CreateValue());
    items.back()->SetString(UNI::String("x"));
    // A created value that is never set stays null and is written as such.
    items.push_back(parser->CreateValue());
    vmh::SetMemberArray(parser, Root(), "a", std::move(items));
    EXPECT_EQ(Written(Root()),
              "{\"b\":true,\"d\":2.0,\"z\":0.0,\"i\":-3,\"l\":-5000000000,\"u\":4000000000,"
              "\"w\":18446744073709551615,\"a\":[\"x\",null]}");
}

TEST_F(JsonValueTest, Writer_EscapesStringsAndKeepsZeroBytes) {
    // The doubled backslashes belong to the C++ literal; the parser sees the JSON escapes for a
    // quote, a backslash, a zero byte, a line feed and byte 1. The written text must bring all of
    // them back, including what follows the zero byte.
    ASSERT_TRUE(Parse("{\"k\\\"\\\\\":\"a\\u0000b\\n\\u0001\"}"));
    UNI::String s;
    EXPECT_TRUE(vmh::GetMemberString(Root(), "k\"\\", s));
    EXPECT_EQ(s, "a");  // readers see the text up to its first zero byte
    EXPECT_EQ(Written(Root()), "{\"k\\\"\\\\\":\"a\\u0000b\\n\\u0001\"}");
}

TEST_F(JsonValueTest, GetJsonString_RefusesNaNAndInfinity) {
    const double kUnwritable[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()};
    for (double d : kUnwritable) {
        auto value = parser->CreateValue();
        value->SetDouble(d);
        // The preset text shows that the output is assigned only when the whole write succeeds.
        UNI::String out("unchanged");
        EXPECT_FALSE(value->GetJsonString(out));
        EXPECT_EQ(out, "unchanged");
        // Also when buried inside an object.
        auto holder = parser->CreateValue();
        // The writer meets the bad number only after it has begun the object, and even then no
        // partial text may reach the output.
        holder->AddMember("x", std::move(value));
        EXPECT_FALSE(holder->GetJsonString(out));
        EXPECT_EQ(out, "unchanged");
    }
}

TEST_F(JsonValueTest, Setters_IntegerSatisfiesEveryGetterWhoseRangeHoldsIt) {
    auto value = parser->CreateValue();
    value->SetSint32(5);
    unsigned long long u64 = 0;
    unsigned u32 = 0;
    long long s64 = 0;
    double d = 0;
    EXPECT_TRUE(value->GetUint64(u64));
    EXPECT_TRUE(value->GetUint32(u32));
    EXPECT_TRUE(value->GetSint64(s64));
    EXPECT_FALSE(value->GetDouble(d));
    EXPECT_EQ(u64, 5u);

    // 5.0 is whole, yet after SetDouble the integer getters refuse it: values that are set follow
    // the same rule as values that are parsed.
    value->SetDouble(5.0);
    int s32 = 0;
    EXPECT_FALSE(value->GetSint32(s32));
    EXPECT_FALSE(value->GetUint64(u64));
    EXPECT_TRUE(value->GetDouble(d));
    EXPECT_EQ(d, 5.0);

    // 2^63 is one more than the largest signed 64-bit number.
    value->SetUint64(1ULL << 63);
    EXPECT_FALSE(value->GetSint64(s64));
    EXPECT_TRUE(value->GetUint64(u64));
}

// Every getter on every kind of value: the wrong kind is refused, never read
// as something else.
TEST_F(JsonValueTest, Getters_RefuseOtherKinds) {
    struct Case {
        const char* text;
        bool isBool, isString;
    };
    const Case kCases[] = {
        {"null", false, false}, {"true", true, false},       {"\"1\"", false, true},
        {"[1]", false, false},  {"{\"a\":1}", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Parse(c.text));
        bool b = false;
        double d = 0;
        int s32 = 0;
        unsigned u32 = 0;
        long long s64 = 0;
        unsigned long long u64 = 0;
        UNI::String s;
        EXPECT_EQ(Root()->GetBool(b), c.isBool);
        EXPECT_EQ(Root()->GetString(s), c.isString);
        // No case holds a number, so the numeric getters must refuse them all; the text "1" is not
        // converted.
        EXPECT_FALSE(Root()->GetDouble(d));
        EXPECT_FALSE(Root()->GetSint32(s32));
        EXPECT_FALSE(Root()->GetUint32(u32));
        EXPECT_FALSE(Root()->GetSint64(s64));
        EXPECT_FALSE(Root()->GetUint64(u64));
        // The object is left out because it does have a member "a". For the other kinds the member
        // calls give empty results and do not fail.
        if (std::string(c.text) != "{\"a\":1}") {
            EXPECT_TRUE(Root()->GetMembers().empty());
            EXPECT_FALSE(Root()->GetMember("a"));
            EXPECT_FALSE(Root()->RemoveMember("a"));
        }
        if (std::string(c.text) != "[1]") {
            EXPECT_TRUE(Root()->GetArray().empty());
        }
    }
}

// ---- members ---------------------------------------------------------------------------

TEST_F(JsonValueTest, AddMember_SameNameTwiceKeepsBothAndRemoveMovesLastIntoPlace) {
    vmh::SetMemberSint32(parser, Root(), "a", 1);
    vmh::SetMemberSint32(parser, Root(), "b", 2);
    vmh::SetMemberSint32(parser, Root(), "a", 3);
    // Adding does not look for an existing name, so a setter called twice leaves two members, and
    // lookup finds the earlier one.
    EXPECT_EQ(Root()->GetMembers(), (std::vector<std::string>{"a", "b", "a"}));
    int a = 0;
    EXPECT_TRUE(vmh::GetMemberSint32(Root(), "a", a));
    EXPECT_EQ(a, 1);

    // From a:1, b:2, a:3 the first "a" is taken out and the last member fills its place, giving
    // a:3, b:2. Removal therefore does not keep the order of members.
    EXPECT_TRUE(vmh::RemoveMember(Root(), "a"));
    EXPECT_EQ(Written(Root()), "{\"a\":3,\"b\":2}");
    EXPECT_TRUE(vmh::RemoveMember(Root(), "a"));
    EXPECT_FALSE(vmh::RemoveMember(Root(), "a"));
    EXPECT_EQ(Written(Root()), "{\"b\":2}");
    EXPECT_TRUE(vmh::RemoveMember(Root(), "b"));
    // An object that has lost its last member stays an object and does not become null.
    EXPECT_EQ(Written(Root()), "{}");
}

TEST_F(JsonValueTest, MemberLookup_ComparesWholeNamesExactly) {
    // The third name is "a" followed by a zero byte. A comparison that stops at the zero would
    // return 3 for "a" instead of 4.
    ASSERT_TRUE(Parse("{\"ab\":1,\"A\":2,\"a\\u0000\":3,\"a\":4}"));
    int v = 0;
    EXPECT_TRUE(vmh::GetMemberSint32(Root(), "a", v));
    EXPECT_EQ(v, 4);
    EXPECT_TRUE(vmh::GetMemberSint32(Root(), "A", v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(vmh::GetMemberSint32(Root(), "b", v));
    EXPECT_EQ(Root()->GetMembers()[2], std::string("a\0", 2));
}

TEST_F(JsonValueTest, AddMember_CopiesNameOutOfCallerBuffer) {
    {
        auto name = std::make_unique<char[]>(32);
        std::strcpy(name.get(), "waypoint-17");
        auto value = parser->CreateValue();
        value->SetSint32(17);
        Root()->AddMember(name.get(), std::move(value));
        // Changes the buffer before it is freed, so a kept pointer would show up as a wrong name
        // even if the freed memory were still readable.
        std::strcpy(name.get(), "overwritten");
    }  // the buffer is freed here; a kept pointer would read freed memory
    EXPECT_EQ(Written(Root()), "{\"waypoint-17\":17}");
    EXPECT_EQ(Root()->GetMembers(), (std::vector<std::string>{"waypoint-17"}));
}

TEST_F(JsonValueTest, AddMember_MovesContentAndTurnsNonObjectIntoObject) {
    // The string is discarded when a member is added, because only an object can hold members.
    Root()->SetString(UNI::String("dropped"));
    auto value = parser->CreateValue();
    value->SetBool(true);
    Root()->AddMember("flag", std::move(value));
    ASSERT_TRUE(value);  // the holder stays, its content is gone
    EXPECT_TRUE(value->IsNull());
    EXPECT_EQ(Written(Root()), "{\"flag\":true}");

    // An empty holder has no content to add, so not even a null member appears.
    std::unique_ptr<IJsonValue> empty;
    Root()->AddMember("nothing", std::move(empty));
    EXPECT_EQ(Written(Root()), "{\"flag\":true}");
}

TEST_F(JsonValueTest, AddMember_OfItselfIsIgnored) {
    vmh::SetMemberSint32(parser, Root(), "a", 1);
    // std::move is only a cast, so the holder is emptied only if AddMember takes from it. The
    // value is both target and source here, and the call must leave it whole.
    Root()->AddMember("self", std::move(Root()));
    ASSERT_TRUE(Root());
    EXPECT_EQ(Written(Root()), "{\"a\":1}");
}

TEST_F(JsonValueTest, ValuesOfAnotherParser_AreCopiedNotLinked) {
    {
        auto other = vmh::RapidJsonParserFactory().CreateJsonParser();
        ASSERT_TRUE(other->Parse(UNI::String("{\"name\":\"Sandhamn\",\"list\":[1,2]}")));
        // Taken before the root is moved on the next line, since the move leaves nothing to look
        // up. It is a copy, so "list" still appears under "from-other".
        auto member = other->GetRootValue()->GetMember("list");
        Root()->AddMember("from-other", std::move(other->GetRootValue()));
        std::vector<std::unique_ptr<IJsonValue>> elements;
        elements.push_back(std::move(member));
        auto array = parser->CreateValue();
        // The only element is itself an array, hence the double brackets in the expected text.
        array->SetArray(elements);
        Root()->AddMember("array", std::move(array));
    }  // the other parser and its pool are gone
    EXPECT_EQ(Written(Root()),
              "{\"from-other\":{\"name\":\"Sandhamn\",\"list\":[1,2]},\"array\":[[1,2]]}");
}

TEST_F(JsonValueTest, GetMemberAndGetArray_GiveCopies) {
    ASSERT_TRUE(Parse("{\"pos\":{\"lat\":59.5},\"legs\":[1,2,3]}"));
    auto pos = Root()->GetMember("pos");
    ASSERT_TRUE(pos);
    // Changes the kind of the copy, which would be plain to see in the written document if the two
    // were linked.
    pos->SetBool(false);
    auto legs = Root()->GetMember("legs")->GetArray();
    ASSERT_EQ(legs.size(), 3u);
    legs[0]->SetString(UNI::String("changed"));
    EXPECT_EQ(Written(Root()), "{\"pos\":{\"lat\":59.5},\"legs\":[1,2,3]}");
}

TEST_F(JsonValueTest, SetArray_MovesElementsInOrder) {
    std::vector<std::unique_ptr<IJsonValue>> elements;
    for (int i = 0; i < 3; ++i) {
        elements.push_back(parser->CreateValue());
        elements.back()->SetSint32(i);
    }
    elements.push_back(nullptr);  // an empty holder adds nothing
    auto array = parser->CreateValue();
    array->SetArray(elements);
    EXPECT_EQ(Written(array), "[0,1,2]");
    // The vector keeps its holders after the move, but their content now belongs to the array.
    EXPECT_TRUE(elements[0]->IsNull());
    EXPECT_TRUE(elements[2]->IsNull());
    auto copies = array->GetArray();
    ASSERT_EQ(copies.size(), 3u);
    int v = -1;
    EXPECT_TRUE(copies[2]->GetSint32(v));
    EXPECT_EQ(v, 2);
}

TEST_F(JsonValueTest, GetMemberArray_ReplacesOutputOnlyForExistingMember) {
    ASSERT_TRUE(Parse("{\"n\":5,\"list\":[true]}"));
    std::vector<std::unique_ptr<IJsonValue>> out;
    out.push_back(parser->CreateValue());
    // The result tells whether the member exists, not whether it is an array. A missing name
    // leaves the output as it was, while the number "n" gives true and an emptied output.
    EXPECT_FALSE(vmh::GetMemberArray(Root(), "missing", out));
    EXPECT_EQ(out.size(), 1u);
    EXPECT_TRUE(vmh::GetMemberArray(Root(), "n", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(vmh::GetMemberArray(Root(), "list", out));
    ASSERT_EQ(out.size(), 1u);
    bool b = false;
    EXPECT_TRUE(out[0]->GetBool(b));
    EXPECT_TRUE(b);
}

TEST_F(JsonValueTest, GetMemberJsonString_WritesTheMember) {
    // The spaces of the source are not kept, and 18 is written without a fraction because it was
    // read as an integer.
    ASSERT_TRUE(Parse("{ \"pos\" : { \"lat\" : 59.5 , \"lon\" : 18 } }"));
    UNI::String text;
    EXPECT_TRUE(vmh::GetMemberJsonString(Root(), "pos", text));
    EXPECT_EQ(text, "{\"lat\":59.5,\"lon\":18}");
    EXPECT_FALSE(vmh::GetMemberJsonString(Root(), "none", text));
}

TEST_F(JsonValueTest, FreeFunctions_DoNothingOnEmptyHolders) {
    std::unique_ptr<IJsonValue> none;
    std::unique_ptr<IJsonParser> noParser;
    bool b = true;
    UNI::String s("kept");
    std::vector<std::unique_ptr<IJsonValue>> out;
    EXPECT_FALSE(vmh::GetMemberBool(none, "a", b));
    EXPECT_FALSE(vmh::GetMemberString(none, "a", s));
    EXPECT_FALSE(vmh::GetMemberArray(none, "a", out));
    EXPECT_FALSE(vmh::RemoveMember(none, "a"));
    // A setter does not create the missing value, so the holder stays empty.
    vmh::SetMemberBool(parser, none, "a", true);
    EXPECT_FALSE(none);
    // Without a parser there is nothing to create the member from, and the root is not even turned
    // into an object.
    vmh::SetMemberBool(noParser, Root(), "a", true);
    EXPECT_TRUE(Root()->IsNull());
    EXPECT_EQ(s, "kept");
}

}  // namespace
