/*
 * Feeds Unix-style directory listings to ParseListingResponse and checks the entries it produces.
 * Single lines are compared field by field from a table; whole texts then show the order of the
 * entries and what becomes of a vector that already holds some. A bad date costs an entry only its
 * date, whereas a malformed line fails the listing and empties the vector.
 */
#include "engine/net/orv_ftp_listing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ftp_listing_test {

using Orvane::ParseListingResponse;
using Orvane::S_FILE_INFO;
using Velmarsh::UTL::DateTime;

// Passed in because a line with a time names no year; a line such as "Nov 23  2019" keeps its own.
constexpr unsigned kYear = 2026;
// 3221225472, above the signed 32-bit limit of 2147483647; the LL keeps the product itself from
// overflowing an int.
constexpr std::int64_t kThreeGiB = 3LL * 1024 * 1024 * 1024;

struct LineCase {
    const char* what;
    const char* line;
    const char* name;
    std::int64_t size;
    // Expected without the leading type letter: "drwxr-xr-x" gives "rwxr-xr-x".
    const char* permissions;
    bool isDirectory;
    // The rows use two constructors: three arguments are day, month, year, while seven start with
    // the year.
    DateTime date;
};

const LineCase kLineCases[] = {
    {"directory with a time and a space in its name",
     "drwxr-xr-x    2 owner group      4096 Mar  5 10:30 Sea charts", "Sea charts", 4096,
     "rwxr-xr-x", true, DateTime(kYear, 3, 5, 10, 30, 0, 0)},
    {"file with a year in place of the time",
     "-rw-r--r--    1 owner group       512 Nov 23  2019 route.gpx", "route.gpx", 512, "rw-r--r--",
     false, DateTime(23, 11, 2019)},
    {"symbolic link loses its target", "lrwxrwxrwx 1 o g 9 Jan 01 00:00 latest -> cards/v12",
     "latest", 9, "rwxrwxrwx", false, DateTime(kYear, 1, 1, 0, 0, 0, 0)},
    {"size past 32 bits", "-rw-r--r-- 1 o g 3221225472 Jul 4 2025 card.img", "card.img", kThreeGiB,
     "rw-r--r--", false, DateTime(4, 7, 2025)},
    {"CR of an FTP line end", "-rw-r--r-- 1 o g 5 Feb 29 2024 leap.txt\r", "leap.txt", 5,
     "rw-r--r--", false, DateTime(29, 2, 2024)},
    {"name keeps inner and trailing spaces", "-rw-r--r-- 1 o g 1 Jan 2 2020 a  b ", "a  b ", 1,
     "rw-r--r--", false, DateTime(2, 1, 2020)},
    {"a file named like a link keeps its arrow", "-rw-r--r-- 1 o g 1 Jan 2 2020 x -> y", "x -> y",
     1, "rw-r--r--", false, DateTime(2, 1, 2020)},
    {"impossible date stays at 1970", "-rw-r--r-- 1 o g 1 Feb 30 2020 bad-date", "bad-date", 1,
     "rw-r--r--", false, DateTime(1, 1, 1970)},
    {"unknown month stays at 1970", "-rw-r--r-- 1 o g 1 Foo 3 12:00 m", "m", 1, "rw-r--r--", false,
     DateTime(1, 1, 1970)},
};

TEST(FtpListingParse, ReadsEachKindOfLine) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.what);
        std::vector<S_FILE_INFO> entries;
        // The added line feed turns the row ending in \r into a full CR LF line.
        ASSERT_TRUE(ParseListingResponse(std::string(c.line) + "\n", kYear, entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].fileName.toUtf8(), c.name);
        EXPECT_EQ(entries[0].fileSize, c.size);
        EXPECT_EQ(entries[0].permissions.toUtf8(), c.permissions);
        EXPECT_EQ(entries[0].isDirectory, c.isDirectory);
        EXPECT_EQ(entries[0].dateTime, c.date);
    }
}

TEST(FtpListingParse, SkipsTheSummaryAndDotEntriesAndPutsDirectoriesFirstReversed) {
    const std::string text =
        "total 24\r\n"
        "drwxr-xr-x 2 o g 4096 Mar 5 10:30 .\r\n"
        "drwxr-xr-x 2 o g 4096 Mar 5 10:30 ..\r\n"
        "-rw-r--r-- 1 o g 10 Mar 5 10:30 one\r\n"
        "drwxr-xr-x 2 o g 4096 Mar 5 10:30 first\r\n"
        "-rw-r--r-- 1 o g 20 Mar 5 10:30 two\r\n"
        "drwxr-xr-x 2 o g 4096 Mar 5 10:30 second\r\n";
    std::vector<S_FILE_INFO> entries;
    ASSERT_TRUE(ParseListingResponse(text, kYear, entries));
    std::vector<std::string> names;
    for (const S_FILE_INFO& e : entries) names.push_back(e.fileName.toUtf8());
    // Each directory goes to the front, so "second" lands before "first"; files are appended and
    // keep their order.
    EXPECT_EQ(names, (std::vector<std::string>{"second", "first", "one", "two"}));
}

TEST(FtpListingParse, EmptyTextSucceedsAndKeepsTheEntries) {
    std::vector<S_FILE_INFO> entries(2);
    EXPECT_TRUE(ParseListingResponse("", kYear, entries));
    // Success does not mean a fresh list: without lines, the two earlier entries stay.
    EXPECT_EQ(entries.size(), 2u);
}

TEST(FtpListingParse, AMalformedLineFailsTheWholeListing) {
    // Nine fields and ten mode letters are needed. In the last row a good line comes first, and
    // its entry must not survive either.
    const char* const kBad[] = {
        "-rw-r--r-- 1 o g 10 Mar 5 10:30\n",       // eight fields
        "-rw-r--r--+ 1 o g 10 Mar 5 10:30 acl\n",  // eleven letters
        "-rw-r--r-- 1 o g 1 Mar 5 10:30 ok\n\n",   // empty inner line
        "total\n",                                 // a summary without count
        "total many\n",                            // nor a number
        "-rw-r--r-- 1 o g 1 Mar 5 10:30 fine\nnot a listing line at all\n",
    };
    std::vector<std::string> bad(std::begin(kBad), std::end(kBad));
    // The length of 42 is given because the name starts with a NUL, where a plain C string would
    // end; that is why this text is not in kBad.
    bad.push_back(std::string("drwxr-xr-x 2 o g 4096 Mar 5 10:30 \0hidden\n", 42));
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        // Starts with three entries, so that an empty vector proves the failure cleared it.
        std::vector<S_FILE_INFO> entries(3);
        EXPECT_FALSE(ParseListingResponse(text, kYear, entries));
        EXPECT_TRUE(entries.empty());
    }
}

}  // namespace ftp_listing_test
