/*
 * Converts a DateTime to text and back in numbered layouts. Reading has two stages: a parser fills
 * a set of wide integers, judging the layout and any month name, and Assemble then applies them to
 * a scratch value whose own range checks decide whether they form a date. The target is assigned
 * last, so a refused text leaves it as it was. Writing splits the value into date and time of day
 * and formats them in a local buffer before the output receives any text. The short month-and-day
 * form is cut out of the HTTP layout.
 */
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/orv_generic_exception.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Velmarsh::UTL {

namespace {

using ArithmeticException = Orvane::OrvGenericException<Orvane::ArithmeticErrorType>;

constexpr int kMsPerSecond = 1000;
constexpr int kMsPerHour = 3600000;

// C atoi rules on text[pos, pos + len), clipped to the text: leading blanks,
// an optional sign, digits up to the first non-digit; no digits give 0.
// Saturates instead of overflowing.
long long ReadNumber(std::string_view text, std::size_t pos, std::size_t len) {
    // Must come before substr, which throws std::out_of_range for a position beyond the size.
    if (pos >= text.size()) {
        return 0;
    }
    const std::string_view field = text.substr(pos, len);
    std::size_t i = 0;
    // isspace needs a value in the range of unsigned char; where char is signed, a byte above 127
    // would otherwise arrive negative.
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    long long value = 0;
    // From 2^40 on, further digits are consumed but not added. The last step taken stays below 1.1
    // × 10^13, well within 64 bits, and a saturated value still exceeds the limit in AsField, so
    // it is refused there.
    constexpr long long kLimit = 1LL << 40;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        if (value < kLimit) {
            value = value * 10 + (field[i] - '0');
        }
    }
    return negative ? -value : value;
}

// A negative or oversized field becomes a value every range check refuses.
unsigned int AsField(long long value) {
    // A plain cast would wrap 4294967301 to an acceptable day 5.
    if (value < 0 || value > 0xFFFFFFFFLL) {
        return 0xFFFFFFFFu;
    }
    return static_cast<unsigned int>(value);
}

// Signed and wide, so that the readers can store what they parse and leave the range checks to
// Assemble.
struct Fields {
    long long year = 2000;
    long long month = 1;
    long long day = 1;
    long long hour = 0;
    long long minute = 0;
    long long second = 0;
    long long millisecond = 0;
};

// Sets the value field by field as the readers do: date, time of day, then
// the milliseconds added. False on any impossible field, nothing changed.
bool Assemble(const Fields& f, DateTime& target) {
    // Milliseconds do not go through AsField, and a negative count would wrap in the cast below.
    if (f.millisecond < 0 || f.millisecond >= kMsPerSecond) {
        return false;
    }
    try {
        DateTime value;
        // The order matters: SetDate resets the whole value to midnight and SetTimeOfDay zeroes
        // the milliseconds, so either call made later would wipe out what was set before it.
        value.SetDate(AsField(f.day), AsField(f.month), AsField(f.year));
        value.SetTimeOfDay(AsField(f.hour), AsField(f.minute), AsField(f.second));
        value += TimeSpan(0, static_cast<unsigned int>(f.millisecond));
        target = value;
        return true;
    } catch (const ArithmeticException&) {
        return false;
    }
}

// Takes each field from a fixed position once the layout fits. A field without digits reads as 0,
// and a number such as month 13 passes here to be refused by Assemble.
bool ReadNumbered(std::string_view t, DateStringType type, Fields& f) {
    const std::size_t n = t.size();
    auto num = [t](std::size_t pos, std::size_t len) { return ReadNumber(t, pos, len); };
    switch (type) {
        case DateStringYearMonthDay:
        case DateStringYearDayMonth:
        case DateStringMonthDayYear:
        case DateStringDayMonthYear: {
            // The length alone separates the two layouts, and the delimiter is not compared, so it
            // can be any single byte. In 07-05-2021 the second field starts at 3 and the year at
            // 6; in 07052021 they start at 2 and 4.
            if (n != 8 && n != 10) {
                return false;
            }
            // With delimiters, the second and third fields move one and two
            // places to the right.
            const std::size_t gap = n == 10 ? 1 : 0;
            if (type == DateStringYearMonthDay || type == DateStringYearDayMonth) {
                f.year = num(0, 4);
                const long long second = num(4 + gap, 2);
                const long long third = num(6 + 2 * gap, 2);
                f.month = type == DateStringYearMonthDay ? second : third;
                f.day = type == DateStringYearMonthDay ? third : second;
            } else {
                const long long first = num(0, 2);
                const long long second = num(2 + gap, 2);
                f.year = num(4 + 2 * gap, 4);
                f.month = type == DateStringMonthDayYear ? first : second;
                f.day = type == DateStringMonthDayYear ? second : first;
            }
            return true;
        }
        case DateStringYearMonthDayHour: {
            // Ten bytes is also the length of a delimited date, so only the format number tells
            // 2021070508 from 2021-07-05. The hour starts at 8 without delimiters and at 11 with
            // them.
            if (n != 10 && n != 13) {
                return false;
            }
            const std::size_t gap = n == 13 ? 1 : 0;
            f.year = num(0, 4);
            f.month = num(4 + gap, 2);
            f.day = num(6 + 2 * gap, 2);
            f.hour = num(8 + 3 * gap, 2);
            return true;
        }
        case DateStringSpaced:
        case DateStringIso:
        case DateStringIsoMilliseconds: {
            if (type == DateStringSpaced) {
                // The length test comes first so that the indexed characters exist. Here and in
                // format 7, bytes after the last one tested or read are ignored.
                if (n < 19 || t[10] != ' ') {
                    return false;
                }
            } else if (type == DateStringIso) {
                if (n < 20 || t[10] != 'T' || t[19] != 'Z') {
                    return false;
                }
            } else {
                // The number of fraction digits varies, so the Z is expected at the last byte
                // rather than at position 19.
                if (n < 20 || t[10] != 'T' || t[n - 1] != 'Z') {
                    return false;
                }
                // Scales by the number of digits before the Z: .4Z gives 400, .45Z gives 450 and
                // .045Z gives 45. Digits after the third are dropped; without a point the
                // milliseconds stay 0.
                if (t[19] == '.') {
                    if (n == 22) {
                        f.millisecond = num(20, 1) * 100;
                    } else if (n == 23) {
                        f.millisecond = num(20, 2) * 10;
                    } else if (n > 23) {
                        f.millisecond = num(20, 3);
                    }
                }
            }
            f.year = num(0, 4);
            f.month = num(5, 2);
            f.day = num(8, 2);
            f.hour = num(11, 2);
            f.minute = num(14, 2);
            f.second = num(17, 2);
            return true;
        }
        case DateStringMilliseconds: {
            if (n < 22) {
                return false;
            }
            // The place of the point shows whether a delimiter separates date and time. It is at
            // 19 in 2021-07-05 08:03:09.045 but at 18 in 2021-07-0508:03:09.045, where each time
            // field starts one place earlier.
            const std::size_t shift = t[19] == '.' ? 1 : 0;
            f.year = num(0, 4);
            f.month = num(5, 2);
            f.day = num(8, 2);
            f.hour = num(10 + shift, 2);
            f.minute = num(13 + shift, 2);
            f.second = num(16 + shift, 2);
            f.millisecond = num(19 + shift, 3);
            return true;
        }
        case DateStringHttp: {
            // Of the fixed parts only the comma and the spaces are compared; the weekday, the
            // colons and the zone are passed over.
            if (n != 29 || t[3] != ',' || t[4] != ' ' || t[7] != ' ' || t[11] != ' ' ||
                t[16] != ' ' || t[25] != ' ') {
                return false;
            }
            // Copied because the lookup uses strcmp, which needs a terminator that a view into the
            // middle of the text lacks.
            const std::string name(t.substr(8, 3));
            unsigned month = 0;
            if (!DateTime::GetMonthNumberFromName(name.c_str(), month)) {
                return false;
            }
            f.month = month;
            f.day = num(5, 2);
            f.year = num(12, 4);
            f.hour = num(17, 2);
            f.minute = num(20, 2);
            f.second = num(23, 2);
            return true;
        }
        default:
            return false;
    }
}

// One name for both string types lets the ToString template append to either; a further type would
// need an overload here and an instantiation below.
void AppendText(UNI::String& out, const char* text) { out += text; }
void AppendText(std::string& out, const char* text) { out += text; }

}  // namespace

template <class T>
bool DateTime::ToString(T& out, DateStringType type, DateDelimiterToken delimiter) const {
    // Emptied first, so that each false return below leaves out empty.
    out = T();
    if (type < DateStringYearMonthDay || type > DateStringHttp) {
        return false;
    }
    unsigned int day = 0;
    unsigned int month = 0;
    unsigned int year = 0;
    GetDate(day, month, year);
    const auto ms = static_cast<unsigned int>(GetMilliSecsFromMidnight());
    // For 08:03:09.045 the count is 28,989,045. Dividing by 3,600,000 gives 8 hours; of the 28,989
    // whole seconds, 189 remain after the full hours, giving 3 minutes, and 9 after the full
    // minutes; 45 ms are left over.
    const unsigned int hour = ms / kMsPerHour;
    const unsigned int minute = ms / kMsPerSecond % 3600 / 60;
    const unsigned int second = ms / kMsPerSecond % 60;
    const unsigned int millisecond = ms % kMsPerSecond;
    // With delimiter 0 this is an empty string, so %s prints nothing and one format string serves
    // both layouts.
    const char sep[2] = {static_cast<char>(delimiter), '\0'};

    // The longest text (format 10) takes 29 bytes; four-digit years always.
    char text[64];
    int written = 0;
    switch (type) {
        case DateStringYearMonthDay:
            written =
                std::snprintf(text, sizeof text, "%04u%s%02u%s%02u", year, sep, month, sep, day);
            break;
        case DateStringYearMonthDayHour:
            written = std::snprintf(text, sizeof text, "%04u%s%02u%s%02u%s%02u", year, sep, month,
                                    sep, day, sep, hour);
            break;
        case DateStringYearDayMonth:
            written =
                std::snprintf(text, sizeof text, "%04u%s%02u%s%02u", year, sep, day, sep, month);
            break;
        case DateStringMonthDayYear:
            written =
                std::snprintf(text, sizeof text, "%02u%s%02u%s%04u", month, sep, day, sep, year);
            break;
        case DateStringDayMonthYear:
            written =
                std::snprintf(text, sizeof text, "%02u%s%02u%s%04u", day, sep, month, sep, year);
            break;
        case DateStringSpaced:
            written = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", year, month,
                                    day, hour, minute, second);
            break;
        case DateStringIso:
            written = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", year,
                                    month, day, hour, minute, second);
            break;
        case DateStringIsoMilliseconds:
            written = std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", year,
                                    month, day, hour, minute, second, millisecond);
            break;
        case DateStringMilliseconds:
            written = std::snprintf(text, sizeof text, "%04u-%02u-%02u%s%02u:%02u:%02u.%03u", year,
                                    month, day, sep, hour, minute, second, millisecond);
            break;
        // The two lookups count differently: weekdays from 0 for Monday, months from 1.
        case DateStringHttp: {
            const char* weekDay = GetWeekDayNameFromDayIdx(GetDayOfWeek());
            const char* monthName = GetMonthNameFromNumber(month);
            if (weekDay == nullptr || monthName == nullptr) {
                return false;
            }
            written = std::snprintf(text, sizeof text, "%s, %02u %s %04u %02u:%02u:%02u GMT",
                                    weekDay, day, monthName, year, hour, minute, second);
            break;
        }
        default:
            return false;
    }
    // snprintf returns the length it needed, so a result of the buffer size or more means the text
    // was cut off.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof text) {
        return false;
    }
    AppendText(out, text);
    return true;
}

// The template body is in this source file, so other source files can link only to the types
// instantiated here.
template bool DateTime::ToString<UNI::String>(UNI::String&, DateStringType,
                                              DateDelimiterToken) const;
template bool DateTime::ToString<std::string>(std::string&, DateStringType,
                                              DateDelimiterToken) const;

UNI::String DateTime::ToString() const {
    UNI::String text;
    ToString(text, DateStringIso, DateDelimiterNone);
    return text;
}

bool DateTime::FromString(const UNI::String& text, DateStringType type) {
    // Covers the tagged form too: an empty text fails here, although FromFormattedString called
    // directly would give the default date.
    if (text.empty()) {
        return false;
    }
    if (type == DateStringTagged) {
        return FromFormattedString(text);
    }
    Fields fields;
    // Keeps the 2000-01-01 defaults of the tagged form out of the numbered formats.
    fields.year = 0;
    fields.month = 0;
    fields.day = 0;
    if (!ReadNumbered(std::string_view(text.cString(), text.size()), type, fields)) {
        return false;
    }
    return Assemble(fields, *this);
}

// In Mar%t15%d2021%Y the % at 3 ends Mar and moves the cursor to 5, the % at 7 ends 15, and the %
// at 13 ends 2021. A repeated token overwrites the earlier value, and a text without tokens gives
// the defaults and true.
bool DateTime::FromFormattedString(const UNI::String& text) {
    const std::string_view t(text.cString(), text.size());
    Fields f;
    std::size_t cursor = 0;
    // Every "%" counts, even one that is the letter of the token before it;
    // such a token's value is empty.
    for (std::size_t p = t.find('%'); p != std::string_view::npos; p = t.find('%', p + 1)) {
        const char letter = p + 1 < t.size() ? t[p + 1] : '\0';
        // In 5%%d the first % moves the cursor to 3, past the second one at 2. Without this test p
        // - cursor would wrap and substr would take the rest of the text; the empty value makes
        // the day 0.
        const std::string_view value =
            p >= cursor ? t.substr(cursor, p - cursor) : std::string_view();
        auto number = [value]() { return ReadNumber(value, 0, value.size()); };
        switch (letter) {
            case 'Y':
            case 'y':
                f.year = number();
                break;
            case 'M':
            case 'm':
                f.month = number();
                break;
            case 'D':
            case 'd':
                f.day = number();
                break;
            case 'H':
            case 'h':
                f.hour = number();
                break;
            case 'N':
            case 'n':
                f.minute = number();
                break;
            case 'S':
            case 's':
                f.second = number();
                break;
            // Unlike the letters above, l and t count only in lower case.
            case 'l':
                f.millisecond = number();
                break;
            case 't': {
                const std::string name(value);
                unsigned month = 0;
                if (!GetMonthNumberFromName(name.c_str(), month)) {
                    return false;
                }
                f.month = month;
                break;
            }
            // These refuse the whole text, whereas an unknown letter only discards the characters
            // before it.
            case 'G':
            case 'g':
            case 'T':
            case 'W':
            case 'w':
                return false;
            default:
                break;  // not a token: its characters stay out of every field
        }
        cursor = p + 2;
    }
    return Assemble(f, *this);
}

bool DateTime::GetMonthNumberFromName(const char* name, unsigned& month) {
    if (name == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < 12; ++i) {
        if (std::strcmp(name, Months[i]) == 0) {
            month = i + 1;
            return true;
        }
    }
    return false;
}

const char* DateTime::GetMonthNameFromNumber(unsigned month) {
    // Month 0 has to be excluded explicitly, since month - 1 would wrap.
    return month >= 1 && month <= 12 ? Months[month - 1] : nullptr;
}

const char* DateTime::GetWeekDayNameFromDayIdx(unsigned index) {
    return index <= 6 ? DaysOfWeek[index] : nullptr;
}

// Depends on format 10 splitting at its spaces into Mon, / 05 / Jul / 2021 / 08:03:09 / GMT, so a
// change to that layout must keep day and month as second and third piece.
bool DateToString(const DateTime& dateTime, UNI::String& out) {
    std::string text;
    if (!dateTime.ToString(text, DateStringHttp, DateDelimiterSpace)) {
        return false;
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // No loop condition, because the last piece has no space after it: it is pushed first, clipped
    // by substr to the end of the text, and only then does npos stop the loop.
    for (std::size_t space = text.find(' ');; space = text.find(' ', start)) {
        pieces.push_back(text.substr(start, space - start));
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    if (pieces.size() < 4) {
        return false;
    }
    std::string day = pieces[1];
    // Looks at the first character only: 05 becomes 5, while 10 keeps its zero.
    if (!day.empty() && day[0] == '0') {
        day.erase(0, 1);
    }
    out = (pieces[2] + " " + day).c_str();
    return true;
}

}  // namespace Velmarsh::UTL
