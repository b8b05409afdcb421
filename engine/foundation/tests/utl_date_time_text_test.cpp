#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/tests/utl_date_time_test_fields.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace {

using Velmarsh::UTL::DateDelimiterToken;
using Velmarsh::UTL::DateStringType;
using Velmarsh::UTL::DateTime;

using utl_date_time_test::Fields;
using utl_date_time_test::FieldsOf;

DateStringType Format(int number) { return static_cast<DateStringType>(number); }
DateDelimiterToken Delimiter(char c) { return static_cast<DateDelimiterToken>(c); }

const DateTime kSample(2021, 7, 5, 8, 3, 9, 45);  // a Monday

TEST(UtlDateTimeText, ToString_WritesEveryFormat) {
    struct Case {
        int format;
        char delimiter;
        const char* text;
    };
    const Case kCases[] = {
        {1, '-', "2021-07-05"},
        {1, 0, "20210705"},
        {2, '-', "2021-07-05-08"},
        {2, 0, "2021070508"},
        {3, '-', "2021-05-07"},
        {4, '-', "07-05-2021"},
        {5, '-', "05-07-2021"},
        {5, ' ', "05 07 2021"},
        {6, 0, "2021-07-05 08:03:09"},
        {6, '-', "2021-07-05 08:03:09"},  // formats 6 to 8 and 10 ignore the delimiter
        {7, 0, "2021-07-05T08:03:09Z"},
        {8, 0, "2021-07-05T08:03:09.045Z"},
        {9, ' ', "2021-07-05 08:03:09.045"},
        {9, 0, "2021-07-0508:03:09.045"},
        {10, 0, "Mon, 05 Jul 2021 08:03:09 GMT"},
    };
    for (const Case& c : kCases) {
        std::string bytes = "old";
        UNI::String text("old");
        EXPECT_TRUE(kSample.ToString(bytes, Format(c.format), Delimiter(c.delimiter))) << c.format;
        EXPECT_TRUE(kSample.ToString(text, Format(c.format), Delimiter(c.delimiter))) << c.format;
        EXPECT_EQ(bytes, c.text);
        EXPECT_STREQ(text.cString(), c.text);
    }
    EXPECT_STREQ(kSample.ToString().cString(), "2021-07-05T08:03:09Z");
}

TEST(UtlDateTimeText, ToString_RefusesUnwritableFormatsAndLeavesOutEmpty) {
    for (const int format : {0, 11, -1, 200}) {
        std::string bytes = "old";
        UNI::String text("old");
        EXPECT_FALSE(kSample.ToString(bytes, Format(format), Delimiter(0))) << format;
        EXPECT_FALSE(kSample.ToString(text, Format(format), Delimiter(0))) << format;
        EXPECT_TRUE(bytes.empty());
        EXPECT_TRUE(text.empty());
    }
}

TEST(UtlDateTimeText, ToString_CoversTheEndsOfTheRange) {
    std::string text;
    EXPECT_TRUE(DateTime(1970, 1, 1, 0, 0, 0, 0).ToString(text, Format(10), Delimiter(0)));
    EXPECT_EQ(text, "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_TRUE(DateTime(2100, 12, 31, 23, 59, 59, 999).ToString(text, Format(8), Delimiter(0)));
    EXPECT_EQ(text, "2100-12-31T23:59:59.999Z");
}

struct ParseCase {
    int format;
    const char* text;
    bool ok;
    Fields expected;
};

TEST(UtlDateTimeText, FromString_ReadsTheNumberedLayouts) {
    const ParseCase kCases[] = {
        {1, "20210705", true, {2021, 7, 5, 0, 0, 0, 0}},
        {1, "2021/07/05", true, {2021, 7, 5, 0, 0, 0, 0}},
        {1, "2021-7-5", false, {}},   // fields "-7" and "-5"
        {1, "2021-07-5", false, {}},  // 9 characters
        {1, "2021-02-30", false, {}},
        {1, "1969-12-31", false, {}},
        {1, "2101-01-01", false, {}},
        {1, "2000-02-29", true, {2000, 2, 29, 0, 0, 0, 0}},
        {2, "2021070508", true, {2021, 7, 5, 8, 0, 0, 0}},
        {2, "2021-07-05 08", true, {2021, 7, 5, 8, 0, 0, 0}},
        {2, "2021-07-05-24", false, {}},
        {3, "20210507", true, {2021, 7, 5, 0, 0, 0, 0}},
        {3, "2021-05-07", true, {2021, 7, 5, 0, 0, 0, 0}},
        {4, "07052021", true, {2021, 7, 5, 0, 0, 0, 0}},
        {4, "07/05/2021", true, {2021, 7, 5, 0, 0, 0, 0}},
        {5, "05072021", true, {2021, 7, 5, 0, 0, 0, 0}},
        {5, "05.07.2021", true, {2021, 7, 5, 0, 0, 0, 0}},
        {5, "13.13.2021", false, {}},
        {6, "2021-07-05 08:03:09", true, {2021, 7, 5, 8, 3, 9, 0}},
        {6, "2021-07-05 08:03:09 extra", true, {2021, 7, 5, 8, 3, 9, 0}},
        {6, "2021-07-05T08:03:09", false, {}},
        {6, "2021-07-05 08:03:0", false, {}},
        {6, "2021-07-05 08:60:09", false, {}},
        {7, "2021-07-05T08:03:09Z", true, {2021, 7, 5, 8, 3, 9, 0}},
        {7, "2021-07-05T08:03:09.045Z", false, {}},
        {7, "2021-07-05 08:03:09Z", false, {}},
        {8, "2021-07-05T08:03:09.045Z", true, {2021, 7, 5, 8, 3, 9, 45}},
        {8, "2021-07-05T08:03:09.5Z", true, {2021, 7, 5, 8, 3, 9, 500}},
        {8, "2021-07-05T08:03:09.12Z", true, {2021, 7, 5, 8, 3, 9, 120}},
        {8, "2021-07-05T08:03:09.1234Z", true, {2021, 7, 5, 8, 3, 9, 123}},
        {8, "2021-07-05T08:03:09Z", true, {2021, 7, 5, 8, 3, 9, 0}},
        {8, "2021-07-05T08:03:09.045", false, {}},
        {9, "2021-07-05 08:03:09.045", true, {2021, 7, 5, 8, 3, 9, 45}},
        {9, "2021-07-0508:03:09.045", true, {2021, 7, 5, 8, 3, 9, 45}},
        {9, "2021-07-05 08:03:09.-45", false, {}},
        {9, "2021-07-0508:03:09.04", false, {}},
        {10, "Mon, 05 Jul 2021 08:03:09 GMT", true, {2021, 7, 5, 8, 3, 9, 0}},
        {10, "Fri, 05 Jul 2021 08:03:09 GMT", true, {2021, 7, 5, 8, 3, 9, 0}},
        {10, "Mon, 5 Jul 2021 08:03:09 GMT", false, {}},
        {10, "Mon, 05 JUL 2021 08:03:09 GMT", false, {}},
        {10, "Mon; 05 Jul 2021 08:03:09 GMT", false, {}},
        {10, "Mon, 31 Jun 2021 08:03:09 GMT", false, {}},
        {11, "2021-07-05", false, {}},
        {-1, "2021-07-05", false, {}},
    };
    for (const ParseCase& c : kCases) {
        DateTime value;
        EXPECT_EQ(value.FromString(UNI::String(c.text), Format(c.format)), c.ok)
            << c.format << ' ' << c.text;
        if (c.ok) {
            EXPECT_EQ(FieldsOf(value), c.expected) << c.format << ' ' << c.text;
        } else {
            EXPECT_EQ(value, DateTime()) << "a failed read changed the value: " << c.text;
        }
    }
}

TEST(UtlDateTimeText, FromString_RefusesEmptyTextInEveryFormat) {
    for (int format = 0; format <= 10; ++format) {
        DateTime value;
        EXPECT_FALSE(value.FromString(UNI::String(""), Format(format))) << format;
    }
}

TEST(UtlDateTimeText, FromString_ReadsWhatToStringWrites) {
    const DateTime samples[] = {kSample, DateTime(1970, 1, 1, 0, 0, 0, 0),
                                DateTime(2100, 12, 31, 23, 59, 59, 999),
                                DateTime(2096, 2, 29, 12, 0, 1, 7)};
    for (const DateTime& sample : samples) {
        for (int format = 1; format <= 10; ++format) {
            for (const char delimiter : {'\0', ' ', '-'}) {
                UNI::String text;
                ASSERT_TRUE(sample.ToString(text, Format(format), Delimiter(delimiter)));
                DateTime back;
                // Format 7 output is read by both 7 and 8.
                ASSERT_TRUE(back.FromString(text, Format(format))) << text.cString();
                const Fields full = FieldsOf(sample);
                Fields expected = full;
                if (format != 8 && format != 9) {
                    expected.millisecond = 0;
                }
                if (format == 1 || (format >= 3 && format <= 5)) {
                    expected.hour = expected.minute = expected.second = 0;
                }
                if (format == 2) {
                    expected.minute = expected.second = 0;
                }
                EXPECT_EQ(FieldsOf(back), expected) << text.cString();
                if (format == 7) {
                    ASSERT_TRUE(back.FromString(text, Format(8)));
                    EXPECT_EQ(FieldsOf(back), expected);
                }
            }
        }
    }
}

TEST(UtlDateTimeText, FromFormattedString_AppliesTaggedFields) {
    const ParseCase kCases[] = {
        {0, "15%d", true, {2000, 1, 15, 0, 0, 0, 0}},
        {0, "7%m", true, {2000, 7, 1, 0, 0, 0, 0}},
        {0, "7%M", true, {2000, 7, 1, 0, 0, 0, 0}},
        {0, "Mar%t15%d2021%Y", true, {2021, 3, 15, 0, 0, 0, 0}},
        {0, "Mar%t15%d13%H45%N", true, {2000, 3, 15, 13, 45, 0, 0}},
        {0, "2021%y5%D8%h3%n9%s45%l", true, {2021, 1, 5, 8, 3, 9, 45}},
        {0, "1%d2%d", true, {2000, 1, 2, 0, 0, 0, 0}},  // later pairs override
        {0, "no tokens here", true, {2000, 1, 1, 0, 0, 0, 0}},
        {0, "5%x7%d", true, {2000, 1, 7, 0, 0, 0, 0}},  // "%x" is no token
        {0, "%%d", false, {}},  // the second "%" starts a day token with no digits
        {0, "trailing%", true, {2000, 1, 1, 0, 0, 0, 0}},
        {0, "1%W", false, {}},
        {0, "1%G", false, {}},
        {0, "1%T", false, {}},
        {0, "2021%Y1500%l", false, {}},
        {0, "-1%l", false, {}},
        {0, "MAR%t", false, {}},
        {0, "30%d2%m", false, {}},
        {0, "1969%Y", false, {}},
        {0, "24%H", false, {}},
        {0, "99999999999999999999%Y", false, {}},
    };
    for (const ParseCase& c : kCases) {
        DateTime viaFormatted;
        DateTime viaFromString;
        EXPECT_EQ(viaFormatted.FromFormattedString(UNI::String(c.text)), c.ok) << c.text;
        EXPECT_EQ(viaFromString.FromString(UNI::String(c.text), Format(0)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(FieldsOf(viaFormatted), c.expected) << c.text;
            EXPECT_EQ(viaFromString, viaFormatted);
        }
    }
    DateTime value;
    EXPECT_TRUE(value.FromFormattedString(UNI::String("")));
    EXPECT_EQ(FieldsOf(value), (Fields{2000, 1, 1, 0, 0, 0, 0}));
}

TEST(UtlDateTimeText, Names_MapBothWays) {
    for (unsigned month = 1; month <= 12; ++month) {
        const char* name = DateTime::GetMonthNameFromNumber(month);
        ASSERT_NE(name, nullptr);
        unsigned back = 0;
        EXPECT_TRUE(DateTime::GetMonthNumberFromName(name, back));
        EXPECT_EQ(back, month);
    }
    EXPECT_EQ(DateTime::GetMonthNameFromNumber(0), nullptr);
    EXPECT_EQ(DateTime::GetMonthNameFromNumber(13), nullptr);
    EXPECT_STREQ(DateTime::GetWeekDayNameFromDayIdx(0), "Mon");
    EXPECT_STREQ(DateTime::GetWeekDayNameFromDayIdx(6), "Sun");
    EXPECT_EQ(DateTime::GetWeekDayNameFromDayIdx(7), nullptr);
    for (const char* wrong : {"jan", "JAN", "Janu", "", "Ja"}) {
        unsigned month = 42;
        EXPECT_FALSE(DateTime::GetMonthNumberFromName(wrong, month)) << wrong;
        EXPECT_EQ(month, 42u);
    }
    unsigned month = 42;
    EXPECT_FALSE(DateTime::GetMonthNumberFromName(nullptr, month));
}

TEST(UtlDateTimeText, DateToString_WritesMonthNameAndDay) {
    struct Case {
        DateTime value;
        const char* text;
    };
    const Case kCases[] = {
        {DateTime(), "Jan 1"},
        {kSample, "Jul 5"},
        {DateTime(25, 12, 2030), "Dec 25"},
        {DateTime(10, 10, 1999), "Oct 10"},
    };
    for (const Case& c : kCases) {
        UNI::String out("old");
        EXPECT_TRUE(Velmarsh::UTL::DateToString(c.value, out));
        EXPECT_STREQ(out.cString(), c.text);
    }
}

}  // namespace
