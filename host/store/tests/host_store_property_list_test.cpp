/*
 * Tests the XML property list code in both directions and through files. Encoding reports a value
 * it cannot write as an empty string, while decoding returns a PropertyListError and touches its
 * output only on success. Tables of cases cover round trips, documents written by others and
 * malformed input. The depth limit is tested on both sides, and for decoding it has to be enforced
 * ahead of the XML parser.
 */
#include "host/store/host_property_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "host/store/host_atomic_file.h"
#include "tests/support/temp_dir.h"

namespace {

using host::PropertyListError;
using host::SettingDate;
using host::SettingValue;

std::string Doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}

// The innermost integer counts as a level: Nested(1) is a bare 1 and Nested(3) is [[1]].
// Nested(limit) is therefore the deepest value that may still be written.
SettingValue Nested(int depth) {
    SettingValue v = SettingValue::Integer(1);
    for (int i = 1; i < depth; ++i) v = SettingValue::FromArray({v});
    return v;
}

TEST(HostPropertyList, EveryKind_WritesAndReadsBack) {
    // An <integer> in the text does not say whether it was signed, and the reader picks Integer
    // when the number fits. Unsigned is therefore tried with a value beyond the signed range.
    // Float is absent because it comes back as Double.
    const SettingValue cases[] = {
        SettingValue::Bool(true),
        SettingValue::Bool(false),
        SettingValue::Integer(0),
        SettingValue::Integer(std::numeric_limits<std::int64_t>::min()),
        SettingValue::Integer(std::numeric_limits<std::int64_t>::max()),
        SettingValue::Unsigned(std::numeric_limits<std::uint64_t>::max()),
        SettingValue::Double(0.1),
        SettingValue::Double(-1.5e-300),
        SettingValue::String(""),
        SettingValue::String("  two  spaces\tTab\nline\r\n & <b> \"q\" 'a' é 🚢"),
        // Form feed and vertical tab are white space to the XML reader too.
        SettingValue::String("a\fb\vc\x01\x1F "),
        SettingValue::Date(SettingDate{0}),
        SettingValue::Date(SettingDate{1.7e9}),
        SettingValue::Date(SettingDate{-86400.0 * 365}),
        SettingValue::Data({}),
        SettingValue::Data({0}),
        SettingValue::Data({0xFF, 0xFE}),
        SettingValue::Data({1, 2, 3, 4, 5, 6, 7}),
        SettingValue::FromArray({}),
        SettingValue::FromDictionary({}),
        SettingValue::FromDictionary(
            {{"imageKey",
              SettingValue::FromDictionary({{"etag", SettingValue::String("\"33a64df5\"")},
                                            {"date", SettingValue::Date({1.6e9})}})},
             {"", SettingValue::FromArray({SettingValue::Integer(3), SettingValue::Bool(true)})},
             {" key with space ", SettingValue::Double(2.5)}}),
        Nested(host::kMaxPropertyListDepth),
    };
    for (const SettingValue& value : cases) {
        const std::string doc = host::EncodePropertyList(value);
        // An empty document is the encoder's sign of failure, so there would be nothing to decode.
        ASSERT_FALSE(doc.empty());
        SettingValue back = SettingValue::Bool(false);
        EXPECT_EQ(host::DecodePropertyList(doc, back), PropertyListError::None) << doc;
        EXPECT_EQ(back, value) << doc;
    }
}

TEST(HostPropertyList, FloatsReadAsDoublesOfTheSameValue) {
    SettingValue back = SettingValue::Bool(false);
    ASSERT_EQ(host::DecodePropertyList(host::EncodePropertyList(SettingValue::Float(0.1f)), back),
              PropertyListError::None);
    // 0.1f widened is about 0.10000000149, not 0.1, so the writer has to give enough digits for
    // the exact float value.
    EXPECT_EQ(back, SettingValue::Double(static_cast<double>(0.1f)));
}

TEST(HostPropertyList, Unwritable_GiveEmptyDocument) {
    // The first string is built with its length, since a plain literal would end at the zero byte
    // and be writable. XML has no form for that character, not even as a reference. "\xC3(" is a
    // lead byte without its continuation byte.
    const SettingValue cases[] = {
        SettingValue::String(std::string("a\0b", 3)),
        SettingValue::String("\xC3("),
        SettingValue::String("\xED\xA0\x80"),  // a surrogate
        SettingValue::FromDictionary({{"\xFF", SettingValue::Bool(true)}}),
        SettingValue::Double(std::numeric_limits<double>::infinity()),
        SettingValue::Double(std::numeric_limits<double>::quiet_NaN()),
        Nested(host::kMaxPropertyListDepth + 1),
    };
    for (const SettingValue& value : cases) EXPECT_EQ(host::EncodePropertyList(value), "");
}

TEST(HostPropertyList, ForeignDocuments_Read) {
    struct Case {
        std::string doc;
        SettingValue expected;
    };
    // These forms need not come from the encoder: a DOCTYPE, comments and white space between
    // elements, a plus sign, base64 over several lines, CDATA. The date is one second before 1
    // March 2024, which is day 19783 after 1970: 19783 * 86400 - 1 = 1709251199. The last integer
    // is 2^63, one above the signed maximum, so it becomes Unsigned.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n<plist version=\"1.0\">\n"
         "<dict>\n  <key>a</key>\n  <integer>+7</integer>\n  <!-- note -->\n  <key>b</key>\n"
         "  <array>\n    <real>1e3</real>\n    <false/>\n  </array>\n</dict>\n</plist>\n",
         SettingValue::FromDictionary(
             {{"a", SettingValue::Integer(7)},
              {"b",
               SettingValue::FromArray({SettingValue::Double(1000), SettingValue::Bool(false)})}})},
        {Doc("<data>\n  AAEC\n  AwQ=\n</data>"), SettingValue::Data({0, 1, 2, 3, 4})},
        {Doc("<string><![CDATA[a<b]]></string>"), SettingValue::String("a<b")},
        {Doc("<string>&#x1F6A2;</string>"), SettingValue::String("🚢")},
        {Doc("<string></string>"), SettingValue::String("")},
        {Doc("<string/>"), SettingValue::String("")},
        {Doc("<date>2024-02-29T23:59:59Z</date>"), SettingValue::Date({1709251199})},
        {Doc("<integer>-9223372036854775808</integer>"),
         SettingValue::Integer(std::numeric_limits<std::int64_t>::min())},
        {Doc("<integer>9223372036854775808</integer>"),
         SettingValue::Unsigned(9223372036854775808ull)},
    };
    for (const Case& c : cases) {
        SettingValue back = SettingValue::Bool(false);
        EXPECT_EQ(host::DecodePropertyList(c.doc, back), PropertyListError::None) << c.doc;
        EXPECT_EQ(back, c.expected) << c.doc;
    }
}

TEST(HostPropertyList, Malformed_RefusedWholeAndLeaveOutAlone) {
    // Several cases sit just past a limit: 18446744073709551616 is 2^64, -9223372036854775809 is
    // one below the signed minimum, and 2023 had no 29 February. In "AB==" the two characters
    // carry 12 bits for one byte, and the B leaves a 1 among the four spare ones. substr(0, 50)
    // cuts inside the plist start tag, because the XML declaration and its newline take 39
    // characters. The length 35 keeps the zero byte inside the document.
    const std::string cases[] = {
        "",
        "not xml",
        "<plist></plist>",
        "<other><true/></other>",
        Doc("<true/><false/>"),
        Doc("text<true/>"),
        Doc("<dict><key>a</key></dict>"),
        Doc("<dict><true/></dict>"),
        Doc("<dict><key>a</key><true/><key>a</key><false/></dict>"),
        Doc("<dict>stray<key>a</key><true/></dict>"),
        Doc("<array>x</array>"),
        Doc("<unknown/>"),
        Doc("<true>x</true>"),
        Doc("<string a=\"1\">x</string>"),
        Doc("<string><b/></string>"),
        Doc("<string>\xC3(</string>"),
        Doc("<integer></integer>"),
        Doc("<integer>12a</integer>"),
        Doc("<integer>1.5</integer>"),
        Doc("<integer>-</integer>"),
        Doc("<integer>18446744073709551616</integer>"),
        Doc("<integer>-9223372036854775809</integer>"),
        Doc("<real>1.5x</real>"),
        Doc("<real>1e999</real>"),
        Doc("<real>nan</real>"),
        Doc("<real></real>"),
        Doc("<date>2023-02-29T00:00:00Z</date>"),
        Doc("<date>2023-13-01T00:00:00Z</date>"),
        Doc("<date>2023-01-01 00:00:00Z</date>"),
        Doc("<date>2023-01-01T24:00:00Z</date>"),
        Doc("<data>AAE</data>"),
        Doc("<data>AA=A</data>"),
        Doc("<data>AB==</data>"),  // unused bits set
        Doc("<data>A*==</data>"),
        Doc("<true/>") + "<plist><true/></plist>",
        Doc("<true/>").substr(0, 50),
        std::string("<plist><string>a\0b</string></plist>", 35),
        "<\xFF\xC3\xFF><?>\xE0<?><<><?>\xC3",  // a character cut short at the end
        Doc("<true/>") + "\xE2\x82",
    };
    for (const std::string& doc : cases) {
        SettingValue out = SettingValue::String("kept");
        // Which error is returned is left open; what counts is that the document is refused.
        EXPECT_NE(host::DecodePropertyList(doc, out), PropertyListError::None) << doc;
        EXPECT_EQ(out, SettingValue::String("kept")) << doc;
    }
}

TEST(HostPropertyList, DeepNesting_RefusedBeforeTheXmlReaderRecurses) {
    const int limit = host::kMaxPropertyListDepth;
    // Gives n arrays inside one another with the innermost empty, so the depth is exactly n.
    auto inner = [](int n) {
        std::string open, close;
        for (int i = 0; i < n; ++i) {
            open += "<array>";
            close += "</array>";
        }
        return open + close;
    };
    auto arrays = [&](int n) { return Doc(inner(n)); };
    SettingValue out = SettingValue::Bool(false);
    EXPECT_EQ(host::DecodePropertyList(arrays(limit), out), PropertyListError::None);
    EXPECT_EQ(host::DecodePropertyList(arrays(limit + 1), out), PropertyListError::TooDeep);
    // None of these tags is closed, so the document is malformed as well. The answer must still be
    // TooDeep, which shows that the depth is judged before the parser would recurse 100000 levels.
    std::string flood;
    for (int i = 0; i < 100000; ++i) flood += "<a>";
    EXPECT_EQ(host::DecodePropertyList(Doc(flood), out), PropertyListError::TooDeep);
    // Tags inside comments and attribute values count nothing.
    std::string commented = "<!--";
    for (int i = 0; i < 200; ++i) commented += "<array>";
    EXPECT_EQ(host::DecodePropertyList(commented + "-->" + Doc("<true/>"), out),
              PropertyListError::None);
    // The opposite trap: closing tags inside an attribute value must not lower the count. If they
    // did, the three "</a>" would hide three levels, and limit + 1 arrays would get through.
    EXPECT_EQ(host::DecodePropertyList(
                  "<plist version=\"</a></a></a>\">" + inner(limit + 1) + "</plist>", out),
              PropertyListError::TooDeep);
}

TEST(HostPropertyList, File_WrittenAtomicallyAndReadBack) {
    testsupport::TempDir dir;
    const std::string path = (dir / "imageCacheWithEtag.plist").string();
    SettingValue out = SettingValue::Bool(false);
    // A file that does not exist is Unreadable, which differs from the Malformed expected at the
    // end for a file that was read but not understood.
    EXPECT_EQ(host::ReadPropertyListFile(path, out), PropertyListError::Unreadable);

    const SettingValue index = SettingValue::FromDictionary(
        {{"k", SettingValue::FromDictionary({{"etag", SettingValue::String("W/\"1\"")}})}});
    ASSERT_EQ(host::WritePropertyListFile(path, index), PropertyListError::None);
    // Set here and checked after the next successful write, which must carry the bits over to the
    // new file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(host::ReadPropertyListFile(path, out), PropertyListError::None);
    EXPECT_EQ(out, index);

    // An unwritable value leaves the file as it was, and so does a failed
    // replacement (a folder in the way).
    EXPECT_EQ(host::WritePropertyListFile(path, SettingValue::String(std::string(1, '\0'))),
              PropertyListError::Unwritable);
    // The value was refused before the file was touched, so the earlier index still reads back.
    ASSERT_EQ(host::ReadPropertyListFile(path, out), PropertyListError::None);
    EXPECT_EQ(out, index);
    ASSERT_EQ(host::WritePropertyListFile(path, SettingValue::Integer(2)), PropertyListError::None);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A missing folder gives the same Unwritable as a value that cannot be encoded, so the code
    // alone does not tell the two apart.
    EXPECT_EQ(
        host::WritePropertyListFile((dir / "missing/x.plist").string(), SettingValue::Integer(1)),
        PropertyListError::Unwritable);

    // The text is put there directly, bypassing the encoder. It is well-formed XML with an element
    // that property lists do not have.
    ASSERT_TRUE(host::ReplaceFileAtomically(path, Doc("<bogus/>")));
    EXPECT_EQ(host::ReadPropertyListFile(path, out), PropertyListError::Malformed);
}

}  // namespace
