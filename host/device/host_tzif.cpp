/*
 * Decodes the bytes of a compiled zone file into a TzifZone and works out the UTC offset, daylight
 * flag and abbreviation in force at an instant. ReadTzif moves one Cursor through ReadHeader and
 * ReadBlock, once for version 1 and twice for later versions, then gives the footer to
 * ParsePosixTz, which walks it with TzText. ZoneOffsetAt searches a zone's transitions and turns
 * to the rule overload past the last one, where RuleDay and the calendar helpers place the yearly
 * changes. The lookups index without checks of their own, so they depend on the order and range
 * checks made while reading. Results are built in locals and moved out at the end, so a failure
 * leaves the caller's object as it was.
 */
#include "host/device/host_tzif.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host {
namespace {

// Offsets the format allows: more than -25 h and less than 26 h.
constexpr std::int32_t kMinUtOffsetSeconds = -89999;
// Both limits are inclusive: 25 * 3600 - 1 = 89999 to the west and 26 * 3600 - 1 = 93599 to the
// east.
constexpr std::int32_t kMaxUtOffsetSeconds = 93599;
// A type index is one byte.
constexpr std::uint32_t kMaxLocalTimeTypes = 256;
// Far enough for any calendar instant, near enough that the rule arithmetic
// (days times 86,400 plus a week of rule time) stays well inside 64 bits.
constexpr std::int64_t kMaxInstantSeconds = std::int64_t{1} << 55;
constexpr std::int64_t kSecondsPerDay = 86400;

// Big-endian reads that never pass the end of the file.
class Cursor {
public:
    // The bytes are not copied, so the buffer must outlive the cursor and the pointers Take hands
    // out.
    Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Take keeps offset_ at or below size_, so this unsigned subtraction cannot wrap.
    std::size_t remaining() const { return size_ - offset_; }
    std::size_t offset() const { return offset_; }

    // All or nothing: on failure neither the position nor bytes changes. Comparing count with what
    // is left, instead of adding it to offset_, avoids overflow. A count of zero succeeds even at
    // the end, and the pointer it gives must not be read.
    bool Take(std::size_t count, const std::uint8_t*& bytes) {
        if (count > remaining()) return false;
        bytes = data_ + offset_;
        offset_ += count;
        return true;
    }
    bool U8(std::uint8_t& value) {
        const std::uint8_t* p = nullptr;
        if (!Take(1, p)) return false;
        value = p[0];
        return true;
    }
    bool U32(std::uint32_t& value) {
        const std::uint8_t* p = nullptr;
        if (!Take(4, p)) return false;
        // Each byte is widened before its shift, since a byte of 0x80 or more promoted to int
        // would be shifted into the sign bit. The bytes 00 00 0E 10 give 3600.
        value = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
        return true;
    }
    bool I32(std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!U32(raw)) return false;
        // The bits are taken as two's complement: FF FF F1 F0 becomes -3600, an offset one hour
        // west.
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool I64(std::int64_t& value) {
        std::uint32_t high = 0;
        std::uint32_t low = 0;
        if (!U32(high) || !U32(low)) return false;
        value = static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
        return true;
    }
    // A time of timeBytes (4 or 8) bytes.
    bool Time(int timeBytes, std::int64_t& value) {
        // A width other than 8 is read as 4 bytes, and the assignment below extends the sign, so
        // times before 1970 stay negative.
        if (timeBytes == 8) return I64(value);
        std::int32_t narrow = 0;
        if (!I32(narrow)) return false;
        value = narrow;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// The counts stand in the order the file stores them, which is not the order in which the block
// lays out its arrays.
struct Header {
    int version = 1;
    std::uint32_t isUtCount = 0;
    std::uint32_t isStdCount = 0;
    std::uint32_t leapCount = 0;
    std::uint32_t timeCount = 0;
    std::uint32_t typeCount = 0;
    std::uint32_t charCount = 0;
};

// The result is false in every case, so a caller can report and leave in one return statement.
bool Fail(std::string& error, std::string text) {
    error = "zone file: " + std::move(text);
    return false;
}

bool ReadHeader(Cursor& in, Header& header, std::string& error) {
    const std::uint8_t* bytes = nullptr;
    // Four bytes of mark, one of version and fifteen reserved ones, which are passed over unread.
    // The six counts that follow bring the header to 44 bytes.
    if (!in.Take(20, bytes)) return Fail(error, "shorter than its header");
    if (std::memcmp(bytes, "TZif", 4) != 0) return Fail(error, "no \"TZif\" mark");
    switch (bytes[4]) {
        // Version 1 is a zero byte while later versions are ASCII digits, so a file with the digit
        // '1' here is refused as byte 49.
        case 0:
            header.version = 1;
            break;
        case '2':
            header.version = 2;
            break;
        case '3':
            header.version = 3;
            break;
        case '4':
            header.version = 4;
            break;
        default:
            return Fail(error, "unsupported version byte " + std::to_string(bytes[4]));
    }
    if (!in.U32(header.isUtCount) || !in.U32(header.isStdCount) || !in.U32(header.leapCount) ||
        !in.U32(header.timeCount) || !in.U32(header.typeCount) || !in.U32(header.charCount)) {
        return Fail(error, "shorter than its header");
    }
    // ZoneOffsetAt answers with type 0 before the first transition, so a zone needs at least one.
    if (header.typeCount == 0) return Fail(error, "no local time types");
    if (header.typeCount > kMaxLocalTimeTypes) return Fail(error, "more than 256 local time types");
    if (header.charCount == 0) return Fail(error, "no designation characters");
    // Indicators are either absent or one per type. ReadBlock uses their position as an index into
    // localTimeTypes without a further bound check, so it depends on this test and the next.
    if (header.isUtCount != 0 && header.isUtCount != header.typeCount)
        return Fail(error, "UT/local indicator count differs from the type count");
    if (header.isStdCount != 0 && header.isStdCount != header.typeCount)
        return Fail(error, "standard/wall indicator count differs from the type count");
    return true;
}

bool IsDesignationCharacter(std::uint8_t c) { return c > 0x20 && c < 0x7f; }

// One data block, its times timeBytes wide. Sizes are checked against the
// bytes left before anything is allocated.
bool ReadBlock(Cursor& in, const Header& h, int timeBytes, TzifZone& out, std::string& error) {
    // The sum is made in 64 bits, so even the largest 32-bit counts cannot wrap it into a small
    // number. A type record takes 6 bytes: offset 4, flag 1, designation index 1. With 4-byte
    // times, 2 transitions, 2 types and 8 characters need 2 * 5 + 2 * 6 + 8 = 30 bytes. Once this
    // passes, the reads below cannot run short, which is why their results are ignored.
    const std::uint64_t need =
        std::uint64_t{h.timeCount} * (static_cast<std::uint64_t>(timeBytes) + 1) +
        std::uint64_t{h.typeCount} * 6 + h.charCount +
        std::uint64_t{h.leapCount} * (static_cast<std::uint64_t>(timeBytes) + 4) + h.isStdCount +
        h.isUtCount;
    if (need > in.remaining()) return Fail(error, "data block runs past the end of the file");

    out.transitionTimes.resize(h.timeCount);
    for (std::uint32_t i = 0; i < h.timeCount; ++i) {
        in.Time(timeBytes, out.transitionTimes[i]);
        // Strict order is what the binary search in ZoneOffsetAt needs, and it also rules out two
        // transitions at one instant.
        if (i > 0 && out.transitionTimes[i] <= out.transitionTimes[i - 1])
            return Fail(error, "transition " + std::to_string(i) + " is not after the one before");
    }
    // The types are an array of their own after all the times, not paired with them, so this read
    // must follow the whole loop above.
    const std::uint8_t* types = nullptr;
    in.Take(h.timeCount, types);
    out.transitionTypes.assign(types, types + h.timeCount);
    for (std::uint32_t i = 0; i < h.timeCount; ++i) {
        // ZoneOffsetAt uses these values as indexes directly, so a bad one has to be stopped here.
        if (types[i] >= h.typeCount)
            return Fail(error, "transition " + std::to_string(i) + " names a missing type");
    }

    // The characters come after the type records in the file, so the indexes are kept aside until
    // the characters can be reached.
    std::vector<std::uint8_t> designationIndex(h.typeCount);
    out.localTimeTypes.resize(h.typeCount);
    for (std::uint32_t i = 0; i < h.typeCount; ++i) {
        TzifLocalTimeType& type = out.localTimeTypes[i];
        std::uint8_t isDst = 0;
        in.I32(type.utOffsetSeconds);
        in.U8(isDst);
        in.U8(designationIndex[i]);
        if (type.utOffsetSeconds < kMinUtOffsetSeconds ||
            type.utOffsetSeconds > kMaxUtOffsetSeconds)
            return Fail(error, "type " + std::to_string(i) + " has an offset out of range");
        if (isDst > 1)
            return Fail(error,
                        "type " + std::to_string(i) + " has a daylight flag other than 0 or 1");
        type.isDaylightSaving = isDst == 1;
    }
    const std::uint8_t* chars = nullptr;
    in.Take(h.charCount, chars);
    // An index may point into the middle of another designation, so types can share characters.
    // With "AEST" and its zero stored, index 0 gives "AEST" and index 1 gives "EST". An index that
    // lands on a zero gives an empty abbreviation, which is accepted.
    for (std::uint32_t i = 0; i < h.typeCount; ++i) {
        const std::size_t start = designationIndex[i];
        if (start >= h.charCount)
            return Fail(error, "type " + std::to_string(i) + " has its designation outside");
        std::size_t end = start;
        while (end < h.charCount && chars[end] != 0) {
            if (!IsDesignationCharacter(chars[end]))
                return Fail(error, "type " + std::to_string(i) +
                                       " has a designation character outside printable ASCII");
            ++end;
        }
        // The scan stopped at the end of the characters, not at a zero.
        if (end == h.charCount)
            return Fail(error, "type " + std::to_string(i) + " has an unterminated designation");
        out.localTimeTypes[i].abbreviation.assign(reinterpret_cast<const char*>(chars + start),
                                                  end - start);
    }

    out.leapSeconds.resize(h.leapCount);
    for (std::uint32_t i = 0; i < h.leapCount; ++i) {
        TzifLeapSecond& leap = out.leapSeconds[i];
        std::int32_t correction = 0;
        in.Time(timeBytes, leap.occurrence);
        in.I32(correction);
        leap.correction = correction;
        if (i == 0) {
            // The first record has none before it to be compared with, so it gets its own checks
            // and skips the step test below.
            if (leap.occurrence < 0) return Fail(error, "the first leap second is before 1970");
            // From version 4 the table may be cut at its start, so the first
            // record carries the count of all leap seconds before it.
            if (h.version < 4 && correction != 1 && correction != -1)
                return Fail(error, "the first leap second corrects by more than one second");
            continue;
        }
        const TzifLeapSecond& before = out.leapSeconds[i - 1];
        if (leap.occurrence <= before.occurrence)
            return Fail(error, "leap second " + std::to_string(i) + " is not after the one before");
        // Both corrections are held in 64 bits, so the difference of two extreme 32-bit values
        // cannot overflow.
        const std::int64_t step = leap.correction - before.correction;
        // The last record may repeat the correction: it marks when the table
        // expires.
        const bool expiry = step == 0 && i + 1 == h.leapCount;
        // Corrections 26, 27, 27 pass when the second 27 is the last record. The same pair
        // followed by another record fails, because its step of 0 is not an expiry.
        if (step != 1 && step != -1 && !expiry)
            return Fail(error, "leap second " + std::to_string(i) + " does not step by one second");
    }

    for (std::uint32_t i = 0; i < h.isStdCount; ++i) {
        std::uint8_t flag = 0;
        in.U8(flag);
        if (flag > 1)
            return Fail(error,
                        "type " + std::to_string(i) + " has a standard/wall indicator over 1");
        out.localTimeTypes[i].standardTime = flag == 1;
    }
    for (std::uint32_t i = 0; i < h.isUtCount; ++i) {
        std::uint8_t flag = 0;
        in.U8(flag);
        if (flag > 1)
            return Fail(error, "type " + std::to_string(i) + " has a UT/local indicator over 1");
        out.localTimeTypes[i].universalTime = flag == 1;
        // The standard indicators were stored by the loop above, so the two loops cannot change
        // places. When the file has no standard indicators the flags are still false, and a UT
        // indicator of 1 is refused.
        if (out.localTimeTypes[i].universalTime && !out.localTimeTypes[i].standardTime)
            return Fail(error, "type " + std::to_string(i) + " is UT but not standard time");
    }
    return true;
}

// --- POSIX TZ strings -------------------------------------------------------

class TzText {
public:
    explicit TzText(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ == text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    bool Accept(char c) {
        // Peek gives '\0' at the end as well as for a zero character in the text, so AtEnd is
        // asked too, or accepting '\0' could step past the end.
        if (Peek() != c || AtEnd()) return false;
        ++pos_;
        return true;
    }
    std::size_t pos() const { return pos_; }

    // Up to maxDigits decimal digits, at least one.
    bool Number(int maxDigits, int& value) {
        // Reading stops at maxDigits even when more digits follow, which keeps value far from
        // overflow. Number(2) on "123" gives 12 and leaves the '3' for the next step to reject.
        int digits = 0;
        value = 0;
        while (!AtEnd() && digits < maxDigits && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        return digits > 0;
    }

    // Takes a quoted or a bare name and stores it without the brackets: "<+03>-3" gives "+03" and
    // leaves "-3", and "CET-1" gives "CET" and leaves "-1". A failure may leave the position
    // inside the name, which suits the error message but means the text cannot be tried again from
    // there.
    bool Name(std::string& name) {
        if (Accept('<')) {
            const std::size_t start = pos_;
            while (!AtEnd() && text_[pos_] != '>') {
                const char c = text_[pos_];
                if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-') return false;
                ++pos_;
            }
            // Reaching the end means the closing '>' never came. The length counts just the
            // characters between the brackets.
            if (AtEnd() || pos_ - start < 3) return false;
            name.assign(text_.substr(start, pos_ - start));
            ++pos_;
            return true;
        }
        const std::size_t start = pos_;
        while (!AtEnd() && IsAlpha(text_[pos_])) ++pos_;
        if (pos_ - start < 3) return false;
        name.assign(text_.substr(start, pos_ - start));
        return true;
    }

    // [+-]hh[:mm[:ss]] in seconds, hours up to maxHours.
    bool Duration(bool signAllowed, int maxHours, int& seconds) {
        int sign = 1;
        if (signAllowed) {
            if (Accept('-'))
                sign = -1;
            else
                Accept('+');
        }
        int hours = 0;
        int minutes = 0;
        int secs = 0;
        // The limit applies to the hour field alone, so with maxHours 24 the text 24:59:59 passes
        // and gives 89999 seconds. Three digits are read just when the limit needs them.
        if (!Number(maxHours >= 100 ? 3 : 2, hours) || hours > maxHours) return false;
        if (Accept(':')) {
            if (!Number(2, minutes) || minutes > 59) return false;
            // Seconds are looked for only after minutes, and a colon with no digits behind it is
            // an error.
            if (Accept(':') && (!Number(2, secs) || secs > 59)) return false;
        }
        // The sign covers the whole duration: -2:30 is -(7200 + 1800) = -9000, not minus two hours
        // plus thirty minutes.
        seconds = sign * (hours * 3600 + minutes * 60 + secs);
        return true;
    }

private:
    static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The position is a zero-based index of where parsing stopped, which for a number out of range is
// just past its digits.
bool FailRule(std::string& error, const TzText& in, const char* what) {
    error = std::string("TZ string: ") + what + " at " + std::to_string(in.pos());
    return false;
}

// The first character selects the form, and the fields of the other forms are left alone. The
// caller passes a fresh date, so those keep their defaults and equal rules compare equal.
bool ParseRuleDate(TzText& in, bool extendedTimes, PosixTzDate& date, std::string& error) {
    if (in.Accept('J')) {
        date.kind = PosixTzDate::Kind::JulianNoLeap;
        if (!in.Number(3, date.day) || date.day < 1 || date.day > 365)
            return FailRule(error, in, "a Jn day outside 1..365");
    } else if (in.Accept('M')) {
        date.kind = PosixTzDate::Kind::MonthWeekDay;
        if (!in.Number(2, date.month) || date.month < 1 || date.month > 12)
            return FailRule(error, in, "a month outside 1..12");
        if (!in.Accept('.') || !in.Number(1, date.week) || date.week < 1 || date.week > 5)
            return FailRule(error, in, "a week outside 1..5");
        // Number never yields a negative value, so only the upper limit is tested, here and for
        // the zero-based day.
        if (!in.Accept('.') || !in.Number(1, date.weekday) || date.weekday > 6)
            return FailRule(error, in, "a weekday outside 0..6");
    } else {
        date.kind = PosixTzDate::Kind::ZeroBasedDay;
        if (!in.Number(3, date.day) || date.day > 365)
            return FailRule(error, in, "a day outside 0..365");
    }
    // Two in the morning holds unless a '/' follows. Duration writes its result only on success.
    date.timeSeconds = 7200;
    if (in.Accept('/') && !in.Duration(extendedTimes, extendedTimes ? 167 : 24, date.timeSeconds))
        return FailRule(error, in, "a bad time of day");
    return true;
}

// --- Calendar ---------------------------------------------------------------

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool IsLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no later month. For 1970-01-01: y = 1969, era = 4, yoe =
    // 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (m + 9) % 12;
    // The fraction gives the days before month mp, with March as 0: April gives 155 / 5 = 31 and
    // May 308 / 5 = 61.
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, as far as the year. Day 0 gives era 4, doe 135080, yoe 369, doy
// 306 and mp 10, which is January, so the March-based year 1969 becomes 1970.
std::int64_t YearOfDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365. Without that the last days of a leap cycle
    // would be put in the following year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int DaysInMonth(std::int64_t y, int m) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, which ParseRuleDate has checked for rules that come from text.
    return m == 2 && IsLeapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// The day (from 1970) a rule date falls on in a year.
std::int64_t RuleDay(const PosixTzDate& date, std::int64_t year) {
    const std::int64_t january1 = DaysFromCivil(year, 1, 1);
    switch (date.kind) {
        case PosixTzDate::Kind::JulianNoLeap:
            // Day 60 is March 1 in every year, so from there on a leap year needs one more day to
            // step over February 29.
            return january1 + date.day - 1 + (IsLeapYear(year) && date.day >= 60 ? 1 : 0);
        case PosixTzDate::Kind::ZeroBasedDay:
            // Day 365 in a common year comes out as January 1 of the next one.
            return january1 + date.day;
        case PosixTzDate::Kind::MonthWeekDay:
            break;
    }
    const std::int64_t first = DaysFromCivil(year, date.month, 1);
    // 1970-01-01 was a Thursday (weekday 4).
    const std::int64_t firstWeekday = first + 4 - FloorDiv(first + 4, 7) * 7;
    // Finds the first such weekday, adds whole weeks, then steps back while past the month's end,
    // which makes week 5 mean the last. M10.5.0 in 2024: October 1 is a Tuesday, so the first
    // Sunday is 5 days on, plus 28 is 33, beyond 31 days, and minus 7 leaves 26, October 27.
    std::int64_t day = first + (date.weekday - firstWeekday + 7) % 7 + (date.week - 1) * 7;
    while (day - first >= DaysInMonth(year, date.month)) day -= 7;
    return day;
}

}  // namespace

bool ParsePosixTz(std::string_view text, bool extendedTimes, PosixTzRule& out, std::string& error) {
    TzText in(text);
    PosixTzRule rule;
    int west = 0;
    if (!in.Name(rule.standardAbbreviation)) return FailRule(error, in, "a bad standard name");
    if (!in.Duration(true, 24, west)) return FailRule(error, in, "a bad standard offset");
    // The string counts offsets westwards, so "CET-1" reads as -3600 and is stored as +3600.
    rule.standardOffsetSeconds = -west;
    if (!in.AtEnd()) {
        rule.hasDaylightSaving = true;
        if (!in.Name(rule.daylightAbbreviation)) return FailRule(error, in, "a bad daylight name");
        // The saving is one hour unless the string names an offset of its own before the comma.
        rule.daylightOffsetSeconds = rule.standardOffsetSeconds + 3600;
        if (in.Peek() != ',' && !in.AtEnd()) {
            if (!in.Duration(true, 24, west)) return FailRule(error, in, "a bad daylight offset");
            rule.daylightOffsetSeconds = -west;
        }
        if (in.AtEnd()) return FailRule(error, in, "daylight saving without its rule");
        if (!in.Accept(',')) return FailRule(error, in, "no ',' before the rule");
        if (!ParseRuleDate(in, extendedTimes, rule.start, error)) return false;
        if (!in.Accept(',')) return FailRule(error, in, "no ',' before the rule's end");
        if (!ParseRuleDate(in, extendedTimes, rule.end, error)) return false;
    }
    // Everything must have been consumed. This also catches digits a number left behind because of
    // its digit limit.
    if (!in.AtEnd()) return FailRule(error, in, "characters after the rule");
    out = std::move(rule);
    return true;
}

ZoneOffset ZoneOffsetAt(const PosixTzRule& rule, std::int64_t unixSeconds) {
    const std::int64_t t = std::clamp(unixSeconds, -kMaxInstantSeconds, kMaxInstantSeconds);
    const ZoneOffset standard{rule.standardOffsetSeconds, false, rule.standardAbbreviation};
    if (!rule.hasDaylightSaving) return standard;
    const ZoneOffset daylight{rule.daylightOffsetSeconds, true, rule.daylightAbbreviation};
    // The changes of the year around the instant and of the years either
    // side: rule times up to a week past either end of a year can move a
    // change into the next year or the one before.
    struct Change {
        std::int64_t at;
        bool toDaylight;
    };
    std::array<Change, 6> changes{};
    // The year is taken in local standard time. Near New Year it may differ from the year in
    // daylight time, which does no harm because the years on both sides are computed too.
    const std::int64_t year = YearOfDays(FloorDiv(t + rule.standardOffsetSeconds, kSecondsPerDay));
    for (int i = 0; i < 3; ++i) {
        const std::int64_t y = year - 1 + i;
        // A start is given in standard time and an end in daylight time, so each subtracts the
        // offset in force just before it. For "CET-1CEST,M3.5.0,M10.5.0/3" the start is 02:00 - 1
        // h and the end 03:00 - 2 h, both 01:00 UTC.
        changes[static_cast<std::size_t>(2 * i)] = {RuleDay(rule.start, y) * kSecondsPerDay +
                                                        rule.start.timeSeconds -
                                                        rule.standardOffsetSeconds,
                                                    true};
        changes[static_cast<std::size_t>(2 * i + 1)] = {RuleDay(rule.end, y) * kSecondsPerDay +
                                                            rule.end.timeSeconds -
                                                            rule.daylightOffsetSeconds,
                                                        false};
    }
    // At equal instants the start goes last, so that a rule in force the
    // whole year (start January 1 at 0:00, end December 31 at 24:00 plus the
    // saving) stays on daylight time across the change of year.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.at != b.at ? a.at < b.at : (!a.toDaylight && b.toDaylight);
    });
    // The changes are sorted, so the last one that passes is the latest at or before t. An instant
    // equal to a change already has the new offset.
    const Change* last = nullptr;
    for (const Change& change : changes)
        if (change.at <= t) last = &change;
    // Before the earliest change the state is the opposite of what that change switches to.
    if (last == nullptr) return changes.front().toDaylight ? standard : daylight;
    return last->toDaylight ? daylight : standard;
}

ZoneOffset ZoneOffsetAt(const TzifZone& zone, std::int64_t unixSeconds) {
    std::int64_t t = std::clamp(unixSeconds, -kMaxInstantSeconds, kMaxInstantSeconds);
    // The leap-second count at the instant, found on the counted scale.
    std::int64_t correction = 0;
    // Each occurrence already includes the leap seconds before it, so the running correction is
    // added before comparing. With occurrences 1000 and 2001 and corrections 1 and 2, t = 1999
    // compares as 2000 and keeps 1, while t = 2000 compares as 2001 and takes 2.
    for (const TzifLeapSecond& leap : zone.leapSeconds) {
        if (t + correction < leap.occurrence) break;
        correction = leap.correction;
    }
    t += correction;
    const auto typeAt = [&zone](std::size_t index) {
        const TzifLocalTimeType& type = zone.localTimeTypes[index];
        return ZoneOffset{type.utOffsetSeconds, type.isDaylightSaving, type.abbreviation};
    };
    // Only a zone the reader did not make can lack types.
    if (zone.localTimeTypes.empty()) return {};
    const std::vector<std::int64_t>& times = zone.transitionTimes;
    // The rule works on plain 86,400-second days, so the leap-second correction is taken off again
    // before it is asked.
    if (times.empty()) return zone.rule ? ZoneOffsetAt(*zone.rule, t - correction) : typeAt(0);
    if (t < times.front()) return typeAt(0);
    if (t >= times.back() && zone.rule) return ZoneOffsetAt(*zone.rule, t - correction);
    // This finds the first transition later than t, and the one before it is in force. The test
    // against times.front() above ensures there is one, so the index below cannot go under zero.
    // For times 100 and 200, t = 199 uses entry 0.
    const auto after = std::upper_bound(times.begin(), times.end(), t);
    return typeAt(zone.transitionTypes[static_cast<std::size_t>(after - times.begin() - 1)]);
}

bool ReadTzif(const std::uint8_t* data, std::size_t size, TzifZone& out, std::string& error) {
    // A null pointer with size 0 goes on and is refused as shorter than its header.
    if (data == nullptr && size != 0) return Fail(error, "no data");
    if (size > kMaxTzifFileBytes) return Fail(error, "larger than any zone file");
    Cursor in(data, size);
    Header first;
    if (!ReadHeader(in, first, error)) return false;
    TzifZone zone;
    zone.version = first.version;
    // Later versions need this block read too: it is validated, and reading it brings the cursor
    // to the second header.
    if (!ReadBlock(in, first, 4, zone, error)) return false;
    if (first.version >= 2) {
        Header second;
        if (!ReadHeader(in, second, error)) return false;
        if (second.version != first.version)
            return Fail(error, "the second header's version differs from the first");
        // Starting afresh matters because resize keeps existing elements and ReadBlock writes the
        // indicators only when the block has them. Values from the first block could otherwise
        // survive into the second.
        zone = TzifZone{};
        zone.version = second.version;
        if (!ReadBlock(in, second, 8, zone, error)) return false;
        std::uint8_t newline = 0;
        if (!in.U8(newline) || newline != '\n') return Fail(error, "no footer");
        const std::size_t length = in.remaining();
        const std::uint8_t* rest = nullptr;
        in.Take(length, rest);
        // The footer ends at the first newline, which must also be the last byte of the file.
        const std::uint8_t* end = std::find(rest, rest + length, '\n');
        if (end == rest + length) return Fail(error, "the footer has no closing newline");
        if (end + 1 != rest + length) return Fail(error, "bytes after the footer");
        zone.footer.assign(reinterpret_cast<const char*>(rest),
                           static_cast<std::size_t>(end - rest));
        // An empty footer is valid and leaves rule unset, so the last transition's type holds from
        // then on.
        if (!zone.footer.empty()) {
            PosixTzRule rule;
            std::string ruleError;
            // Signed and longer rule times are accepted from version 3. In a version 2 file they
            // make the whole read fail.
            if (!ParsePosixTz(zone.footer, zone.version >= 3, rule, ruleError))
                return Fail(error, "footer: " + ruleError);
            zone.rule = std::move(rule);
        }
    } else if (in.remaining() != 0) {
        return Fail(error, "bytes after the data");
    }
    out = std::move(zone);
    return true;
}

}  // namespace host
