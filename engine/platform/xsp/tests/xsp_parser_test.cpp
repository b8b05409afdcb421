/*
 * Checks the XSP parser interface by feeding it small documents and comparing what its handlers
 * report. The handlers get a Recorder as user data and append one line per event, so a test can
 * compare the whole order at once. The fixture connects all three handlers to its own parser and
 * recorder. Tests that need a different encoding, mode or user data replace these or create a
 * parser of their own.
 */
#include "engine/platform/xsp/xsp_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the handlers saw, in order, as one line per event.
struct Recorder {
    std::vector<std::string> events;
    // Needed only for stopping, since a handler receives the user data and not the parser.
    XSP_parser* parser = nullptr;
    std::string stop_at;  // element whose start stops the parser
    // Passed on to XSP_stop_parser: 0 aborts for good, 1 suspends.
    int resumable = 0;
};

void OnStart(void* data, const char* name, const char** attributes) {
    auto* rec = static_cast<Recorder*>(data);
    std::string line = std::string("start ") + name;
    // Names and values alternate in one array that ends with a null name, hence the step of two.
    for (const char** a = attributes; *a != nullptr; a += 2) {
        line += std::string(" ") + a[0] + "=" + a[1];
    }
    rec->events.push_back(line);
    if (rec->stop_at == name) {
        XSP_stop_parser(rec->parser, rec->resumable);
    }
}

void OnEnd(void* data, const char* name) {
    static_cast<Recorder*>(data)->events.push_back(std::string("end ") + name);
}

void OnText(void* data, const char* text, int length) {
    // The text comes with a length and without a promised terminator, so the length must bound the
    // copy.
    static_cast<Recorder*>(data)->events.push_back("text " +
                                                   std::string(text, static_cast<size_t>(length)));
}

struct ParserDeleter {
    void operator()(XSP_parser* p) const { XSP_parser_free(p); }
};
using ParserPtr = std::unique_ptr<XSP_parser, ParserDeleter>;

class XspParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        parser_.reset(XSP_parser_create(nullptr));
        ASSERT_NE(parser_, nullptr);
        rec_.parser = parser_.get();
        // The parser holds the address of rec_, so the recorder has to stay in place while parsing
        // goes on.
        XSP_set_user_data(parser_.get(), &rec_);
        XSP_set_element_handler(parser_.get(), OnStart, OnEnd);
        XSP_set_character_data_handler(parser_.get(), OnText);
    }

    // With final 0 the document stays open and more pieces may follow.
    int Parse(const std::string& doc, int final = 1) {
        return XSP_parse(parser_.get(), doc.data(), static_cast<int>(doc.size()), final);
    }

    ParserPtr parser_;
    Recorder rec_;
};

TEST_F(XspParserTest, Parse_ForwardsEventsWithTheUsersData) {
    ASSERT_EQ(Parse("<chart id=\"7\" kind=\"raster\">depth</chart>"), XSP_STATUS_OK);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"start chart id=7 kind=raster", "text depth",
                                                     "end chart"}));
    EXPECT_EQ(XSP_get_error_code(parser_.get()), 0);
}

// An empty element such as b still gives an end event of its own.
TEST_F(XspParserTest, SetStartHandlerNull_StopsStartEventsOnly) {
    XSP_set_start_element_handler(parser_.get(), nullptr);
    ASSERT_EQ(Parse("<a><b/></a>"), XSP_STATUS_OK);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"end b", "end a"}));
}

TEST_F(XspParserTest, SetElementHandler_NullEndRemovesEndEvents) {
    XSP_set_element_handler(parser_.get(), OnStart, nullptr);
    // Without this the x would add a text line to the expected events.
    XSP_set_character_data_handler(parser_.get(), nullptr);
    ASSERT_EQ(Parse("<a>x<b/></a>"), XSP_STATUS_OK);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"start a", "start b"}));
}

TEST_F(XspParserTest, Parse_InPiecesGivesTheSameEvents) {
    const std::string doc = "<r><item n=\"1\"/><item n=\"2\"/></r>";
    for (char c : doc) {
        // The address of c is good only for this call, so the parser must keep whatever it needs
        // of an unfinished tag.
        ASSERT_EQ(XSP_parse(parser_.get(), &c, 1, 0), XSP_STATUS_OK);
    }
    // An empty final piece closes the document, and a null pointer is accepted for length 0.
    ASSERT_EQ(XSP_parse(parser_.get(), nullptr, 0, 1), XSP_STATUS_OK);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"start r", "start item n=1", "end item",
                                                     "start item n=2", "end item", "end r"}));
}

TEST_F(XspParserTest, ParseBuffer_ParsesWhatWasWrittenIntoTheBuffer) {
    const std::string doc = "<a>hi</a>";
    // The parser owns this buffer. It is filled first and then parsed in place, with the number of
    // bytes written given to XSP_parse_buffer.
    void* buffer = XSP_get_buffer(parser_.get(), static_cast<int>(doc.size()));
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, doc.data(), doc.size());
    ASSERT_EQ(XSP_parse_buffer(parser_.get(), static_cast<int>(doc.size()), 1), XSP_STATUS_OK);
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"start a", "text hi", "end a"}));
}

TEST_F(XspParserTest, Parse_MalformedDocumentReportsErrorAndPlace) {
    EXPECT_EQ(Parse("<a>\n  <b></a>"), XSP_STATUS_ERROR);
    const int code = XSP_get_error_code(parser_.get());
    EXPECT_EQ(code, 7);
    EXPECT_STREQ(XSP_error_string(code), "mismatched tag");
    EXPECT_EQ(XSP_get_current_line_number(parser_.get()), 2u);
    EXPECT_EQ(XSP_get_current_column_number(parser_.get()), 7u);
    // The place is the closing tag's name, column counted from 0.
    EXPECT_EQ(XSP_get_current_byte_index(parser_.get()), 11);
}

TEST_F(XspParserTest, Parse_UnfinishedDocumentIsNoElementFound) {
    EXPECT_EQ(Parse(""), XSP_STATUS_ERROR);
    EXPECT_EQ(XSP_get_error_code(parser_.get()), 3);
}

TEST_F(XspParserTest, NegativeLengths_AreRefusedWithoutReading) {
    EXPECT_EQ(XSP_get_buffer(parser_.get(), -1), nullptr);
    EXPECT_EQ(XSP_parse(parser_.get(), "<a/>", -4, 1), XSP_STATUS_ERROR);
    // A refused length also leaves an error code, so a caller can tell it from a clean result.
    EXPECT_NE(XSP_get_error_code(parser_.get()), 0);
    EXPECT_TRUE(rec_.events.empty());
}

TEST_F(XspParserTest, StopParser_AbortsOrSuspends) {
    rec_.stop_at = "b";
    rec_.resumable = 0;
    EXPECT_EQ(Parse("<a><b/><c/></a>"), XSP_STATUS_ERROR);
    EXPECT_EQ(XSP_get_error_code(parser_.get()), 35);
    EXPECT_STREQ(XSP_error_string(35), "parsing aborted");

    // An aborted parser cannot go on, so the suspending case starts with a new one.
    ParserPtr second(XSP_parser_create(nullptr));
    Recorder rec;
    rec.parser = second.get();
    rec.stop_at = "b";
    rec.resumable = 1;
    XSP_set_user_data(second.get(), &rec);
    // Only start events are recorded here, and the missing c shows that parsing halted at b.
    XSP_set_start_element_handler(second.get(), OnStart);
    const std::string doc = "<a><b/><c/></a>";
    EXPECT_EQ(XSP_parse(second.get(), doc.data(), static_cast<int>(doc.size()), 1),
              XSP_STATUS_SUSPENDED);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"start a", "start b"}));
}

// The single byte E9 comes out as the two bytes C3 A9. No start handler is set, so the recorder's
// null parser is never used.
TEST(XspParserCreateTest, Create_GivenEncodingConvertsTextToUtf8) {
    ParserPtr parser(XSP_parser_create("ISO-8859-1"));
    ASSERT_NE(parser, nullptr);
    Recorder rec;
    XSP_set_user_data(parser.get(), &rec);
    XSP_set_character_data_handler(parser.get(), OnText);
    const std::string doc = "<a>\xE9</a>";  // e acute in Latin-1
    ASSERT_EQ(XSP_parse(parser.get(), doc.data(), static_cast<int>(doc.size()), 1), XSP_STATUS_OK);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"text \xC3\xA9"}));
}

TEST(XspParserCreateDeathTest, Free_NullIsIgnored) {
    // This style runs the child by starting the test program afresh, which avoids forking while
    // other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child of its own, so that a dereference shows as a crash of the
    // case and not of the whole program.
    EXPECT_EXIT(
        {
            XSP_parser_free(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// An internal parameter entity declares the general entity; it is only
// expanded when parameter-entity parsing is on.
TEST(XspParamEntityTest, SetParamEntityParsing_UnknownModeMeansNever) {
    // When %e; is not expanded, g stays undeclared and &g; is skipped: the parse still succeeds,
    // but no text event arrives.
    const std::string doc = "<!DOCTYPE d [ <!ENTITY % e '<!ENTITY g \"x\">'> %e; ]><d>&g;</d>";
    struct Case {
        int mode;
        bool expanded;
    };
    // Modes 1 and 2 expand. The unknown modes 5 and -1 are accepted with result 1 yet act like 0.
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{2, true}, Case{5, false}, Case{-1, false}}) {
        ParserPtr parser(XSP_parser_create(nullptr));
        Recorder rec;
        XSP_set_user_data(parser.get(), &rec);
        XSP_set_character_data_handler(parser.get(), OnText);
        EXPECT_EQ(XSP_set_param_entity_parsing(parser.get(), c.mode), 1);
        ASSERT_EQ(XSP_parse(parser.get(), doc.data(), static_cast<int>(doc.size()), 1),
                  XSP_STATUS_OK);
        EXPECT_EQ(rec.events.size(), c.expanded ? 1u : 0u) << "mode " << c.mode;
    }
}

// The mode has to be chosen before the first piece is parsed; afterwards the call returns 0.
TEST_F(XspParserTest, SetParamEntityParsing_RefusedOnceParsingHasBegun) {
    ASSERT_EQ(Parse("<a>", 0), XSP_STATUS_OK);
    EXPECT_EQ(XSP_set_param_entity_parsing(parser_.get(), 2), 0);
}

TEST_F(XspParserTest, Parse_EntityExpansionBombFailsInsteadOfGrowing) {
    std::string doc = "<!DOCTYPE b [<!ENTITY l0 \"haha\">";
    // Each level names the one below ten times, so l9 stands for 4 * 10^9 bytes, while the
    // document itself stays tiny.
    for (int i = 1; i <= 9; ++i) {
        doc += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            doc += "&l" + std::to_string(i - 1) + ";";
        }
        doc += "\">";
    }
    doc += "]><b>&l9;</b>";
    // Four billion bytes of text if expanded; expat gives up after its
    // amplification threshold of a few megabytes.
    XSP_set_element_handler(parser_.get(), nullptr, nullptr);
    // Counts lengths instead of storing text. The lambda captures nothing, so it converts to the
    // plain function pointer the parser takes, and its total travels as user data.
    XSP_set_character_data_handler(parser_.get(), [](void* data, const char*, int length) {
        *static_cast<long long*>(data) += length;
    });
    long long text_bytes = 0;
    // The user data is now a number and no longer a Recorder, which is why OnStart, OnEnd and
    // OnText had to be replaced first.
    XSP_set_user_data(parser_.get(), &text_bytes);
    EXPECT_EQ(Parse(doc), XSP_STATUS_ERROR);
    EXPECT_NE(XSP_get_error_code(parser_.get()), 0);
    // The bound is 67108864 bytes, far below the full expansion but with room above the threshold.
    EXPECT_LT(text_bytes, 64LL << 20);
}

TEST(XspErrorStringTest, ErrorString_CoversExactlyTheTable) {
    struct Case {
        int code;
        const char* text;
    };
    // The rows take codes from within the table and the values just outside it, 0 and 38, then far
    // ones down to the smallest int. That last value is written as a subtraction because
    // 2147483648 does not fit an int.
    const Case kCases[] = {
        {0, nullptr},
        {1, "out of memory"},
        {4, "not well-formed (invalid token)"},
        {17, "xml declaration not at start of external entity"},
        {23, "unexpected parser state - please send a bug report"},
        {37, "cannot suspend in external parameter entity"},
        {38, nullptr},
        {1000, nullptr},
        {-1, nullptr},
        {-2147483647 - 1, nullptr},
    };
    for (const Case& c : kCases) {
        if (c.text == nullptr) {
            // An unknown code gives a null pointer, not an empty text, so callers must check
            // before printing.
            EXPECT_EQ(XSP_error_string(c.code), nullptr) << c.code;
        } else {
            EXPECT_STREQ(XSP_error_string(c.code), c.text) << c.code;
        }
    }
}

}  // namespace
