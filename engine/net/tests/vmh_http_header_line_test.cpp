#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/vmh_http_header_line.h"

namespace header_line_test {

using vmh::Net::AnalyzeHeaderLine;
using vmh::Net::HttpHeaders;

struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> expected;  // in map order
};

const Case kCases[] = {
    {"PlainHeader", {"Content-Type: text/plain\r\n"}, {{"Content-Type", "text/plain"}}},
    {"BlanksAroundTheColonAreTrimmed", {"  X-Name  :  a b  \r\n"}, {{"X-Name", "a b"}}},
    {"TheValueKeepsLaterColons", {"Location: https://h:1/p\r\n"}, {{"Location", "https://h:1/p"}}},
    {"StatusAndBlankLinesAreIgnored", {"HTTP/1.1 200 OK\r\n", "\r\n", "x", ""}, {}},
    {"ALineWithoutItsEndLosesTwoBytes", {"A: bc"}, {{"A", ""}}},
    {"AnEmptyNameIsIgnored", {": value\r\n"}, {}},
    {"AnEmptyValueIsKept", {"X-Empty:\r\n"}, {{"X-Empty", ""}}},
    {"AValueEndsAtAZeroByte", {std::string("X-Z: ab \0cd\r\n", 13)}, {{"X-Z", "ab"}}},
    {"ANameWithAZeroByteIsIgnored", {std::string("X\0Y: v\r\n", 8)}, {}},
    {"TheLastValueOfANameWins", {"ETag: 1\r\n", "ETag: 2\r\n"}, {{"ETag", "2"}}},
    // HTTP/2 sends names in lower case: one entry, found in either case,
    // named as the later line names it.
    {"NamesDifferingInCaseAreOne",
     {"Content-Length: 5\r\n", "content-length: 7\r\n"},
     {{"content-length", "7"}}},
};

class HeaderLineTest : public testing::TestWithParam<Case> {};

TEST_P(HeaderLineTest, StoresWhatTheLinesSay) {
    HttpHeaders headers;
    for (const std::string& line : GetParam().lines) AnalyzeHeaderLine(line, headers);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& [name, value] : headers) got.emplace_back(name.toUtf8(), value.toUtf8());
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, HeaderLineTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderLineTest, LookupIgnoresCase) {
    HttpHeaders headers;
    AnalyzeHeaderLine("content-length: 42\r\n", headers);
    AnalyzeHeaderLine("etag: \"v1\"\r\n", headers);
    ASSERT_EQ(headers.count(UNI::String("Content-Length")), 1u);
    EXPECT_EQ(headers.at(UNI::String("Content-Length")), UNI::String("42"));
    EXPECT_EQ(headers.at(UNI::String("ETag")), UNI::String("\"v1\""));
}

}  // namespace header_line_test
