#include "host/device/host_formatters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace host {
namespace {

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

struct Token {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<Token> Tokenize(std::string_view p) {
    std::vector<Token> tokens;
    auto literal = [&](std::string_view s) {
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back({});
        tokens.back().literal += s;
    };
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\'') {
            if (i + 1 < p.size() && p[i + 1] == '\'') {
                literal("'");
                i += 2;
                continue;
            }
            std::size_t end = i + 1;
            std::string text;
            while (end < p.size()) {
                if (p[end] == '\'' && end + 1 < p.size() && p[end + 1] == '\'') {
                    text += '\'';
                    end += 2;
                } else if (p[end] == '\'') {
                    break;
                } else {
                    text += p[end++];
                }
            }
            literal(text);
            i = end + 1;
        } else if (IsAsciiLetter(c)) {
            std::size_t end = i;
            while (end < p.size() && p[end] == c) ++end;
            tokens.push_back({c, static_cast<int>(end - i), {}});
            i = end;
        } else {
            literal(p.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

std::string Padded(long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

std::string OffsetText(int seconds, bool colon, bool zForZero) {
    if (seconds == 0 && zForZero) return "Z";
    const int m = std::abs(seconds) / 60;
    return std::string(seconds < 0 ? "-" : "+") + Padded(m / 60, 2) + (colon ? ":" : "") +
           Padded(m % 60, 2);
}

// Reads exactly `width` digits, or 1..max digits when width is 0.
bool ReadNumber(std::string_view text, std::size_t& pos, int width, int max, int& out) {
    std::size_t end = pos;
    const std::size_t limit =
        width > 0 ? pos + static_cast<std::size_t>(width) : pos + static_cast<std::size_t>(max);
    while (end < text.size() && end < limit && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == pos || (width > 0 && end != limit)) return false;
    out = 0;
    for (std::size_t i = pos; i < end; ++i) out = out * 10 + (text[i] - '0');
    pos = end;
    return true;
}

bool ReadName(std::string_view text, std::size_t& pos, const char* const* names, int count,
              bool abbreviated, int& index) {
    for (int i = 0; i < count; ++i) {
        const std::string name = abbreviated ? std::string(names[i]).substr(0, 3) : names[i];
        if (text.substr(pos, name.size()) == name) {
            pos += name.size();
            index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

DateFormatter::DateFormatter() : zone_(TimeZone::System()), locale_(CurrentLocale()) {}

std::string DateFormatter::StringFromDate(Date date) const {
    if (dateStyle_ != DateFormatterStyle::None || timeStyle_ != DateFormatterStyle::None)
        return FormatDateInStyles(date, zone_, locale_, dateStyle_, timeStyle_);
    const DateComponents c = Decompose(date, zone_);
    const int offset = zone_.SecondsFromGmt(date);
    std::string out;
    for (const Token& t : Tokenize(pattern_)) {
        switch (t.letter) {
            case 0:
                out += t.literal;
                break;
            case 'y':
                out += t.count == 2 ? Padded(c.year % 100, 2) : Padded(c.year, t.count);
                break;
            case 'M':
                if (t.count >= 4)
                    out += kMonths[c.month - 1];
                else if (t.count == 3)
                    out += std::string(kMonths[c.month - 1]).substr(0, 3);
                else
                    out += Padded(c.month, t.count);
                break;
            case 'd':
                out += Padded(c.day, t.count);
                break;
            case 'H':
                out += Padded(c.hour, t.count);
                break;
            case 'h':
                out += Padded(c.hour % 12 == 0 ? 12 : c.hour % 12, t.count);
                break;
            case 'm':
                out += Padded(c.minute, t.count);
                break;
            case 's':
                out += Padded(c.second, t.count);
                break;
            case 'S':
                out += Padded(c.millisecond, 3)
                           .substr(0, static_cast<std::size_t>(std::min(t.count, 3)));
                break;
            case 'a':
                out += c.hour < 12 ? "AM" : "PM";
                break;
            case 'E':
                out += t.count >= 4 ? kDays[c.weekday - 1]
                                    : std::string(kDays[c.weekday - 1]).substr(0, 3);
                break;
            case 'Z':
                out += OffsetText(offset, t.count >= 5, t.count >= 5);
                break;
            case 'X':
                out += OffsetText(offset, t.count >= 3, true);
                break;
            default:
                out += std::string(static_cast<std::size_t>(t.count), t.letter);
                break;
        }
    }
    return out;
}

std::optional<Date> DateFormatter::DateFromString(std::string_view text) const {
    DateComponents c;
    std::optional<int> offset;
    bool pm = false;
    bool hasAmPm = false;
    std::size_t pos = 0;
    for (const Token& t : Tokenize(pattern_)) {
        int value = 0;
        bool ok = true;
        switch (t.letter) {
            case 0:
                ok = text.substr(pos, t.literal.size()) == t.literal;
                pos += t.literal.size();
                break;
            case 'y':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : (t.count == 4 ? 4 : 0), 4, value);
                c.year = t.count == 2 ? 2000 + value : value;
                break;
            case 'M':
                if (t.count >= 3) {
                    ok = ReadName(text, pos, kMonths, 12, t.count == 3, value);
                    c.month = value + 1;
                } else {
                    ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.month);
                }
                break;
            case 'd':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.day);
                break;
            case 'H':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.hour);
                break;
            case 'h':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.hour) && c.hour >= 1 &&
                     c.hour <= 12;
                break;
            case 'm':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.minute);
                break;
            case 's':
                ok = ReadNumber(text, pos, t.count == 2 ? 2 : 0, 2, c.second);
                break;
            case 'S':
                ok = ReadNumber(text, pos, std::min(t.count, 3), 3, value);
                c.millisecond = value * (t.count == 1 ? 100 : t.count == 2 ? 10 : 1);
                break;
            case 'a':
                hasAmPm = true;
                if (text.substr(pos, 2) == "AM" || text.substr(pos, 2) == "PM") {
                    pm = text[pos] == 'P';
                    pos += 2;
                } else {
                    ok = false;
                }
                break;
            case 'E':
                ok = ReadName(text, pos, kDays, 7, t.count < 4, value);
                break;
            case 'Z':
            case 'X':
                if (pos < text.size() && text[pos] == 'Z') {
                    ++pos;
                    offset = 0;
                } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
                    const int sign = text[pos++] == '-' ? -1 : 1;
                    int hh = 0;
                    int mm = 0;
                    ok = ReadNumber(text, pos, 2, 2, hh);
                    if (ok && pos < text.size() && text[pos] == ':') ++pos;
                    ok = ok && ReadNumber(text, pos, 2, 2, mm) && hh <= 18 && mm <= 59;
                    offset = sign * (hh * 3600 + mm * 60);
                } else {
                    ok = false;
                }
                break;
            default:
                ok = false;
                break;
        }
        if (!ok || pos > text.size()) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    if (hasAmPm) c.hour = (c.hour % 12) + (pm ? 12 : 0);
    const TimeZone zone = offset ? TimeZone::FromSecondsFromGmt(*offset) : zone_;
    return Compose(c, zone);
}

NumberFormatter::NumberFormatter() : locale_(CurrentLocale()) {}

std::string NumberFormatter::StringFromNumber(double value) const {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-\u221E" : "+\u221E";
    const int maxFraction = std::clamp(maxFraction_, 0, 15);
    const int minFraction = std::clamp(minFraction_, 0, maxFraction);
    // The shortest decimal that reads back as the value, then rounded half
    // to even at the last digit kept, so 2.5 gives 2 and 0.125 gives 0.12.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    std::string digits(buffer, ec == std::errc() ? end : buffer);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string frac =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
    if (static_cast<int>(frac.size()) > maxFraction) {
        const std::string dropped = frac.substr(static_cast<std::size_t>(maxFraction));
        frac.resize(static_cast<std::size_t>(maxFraction));
        const char lastKept = frac.empty() ? whole.back() : frac.back();
        const bool above =
            dropped[0] > '5' ||
            (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
        const bool tie =
            dropped[0] == '5' && dropped.find_first_not_of('0', 1) == std::string::npos;
        if (above || (tie && (lastKept - '0') % 2 == 1)) {
            std::string all = whole + frac;
            int i = static_cast<int>(all.size()) - 1;
            while (i >= 0 && all[static_cast<std::size_t>(i)] == '9')
                all[static_cast<std::size_t>(i--)] = '0';
            if (i < 0) {
                all.insert(all.begin(), '1');
            } else {
                ++all[static_cast<std::size_t>(i)];
            }
            whole = all.substr(0, all.size() - frac.size());
            frac = all.substr(all.size() - frac.size());
        }
    }
    while (static_cast<int>(frac.size()) > minFraction && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    while (static_cast<int>(frac.size()) < minFraction) frac += '0';
    while (static_cast<int>(whole.size()) < minInteger_) whole.insert(whole.begin(), '0');
    if (grouping_) {
        for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) {
            whole.insert(static_cast<std::size_t>(i), locale_.groupingSeparator);
        }
    }
    const bool zero =
        whole.find_first_not_of("0" + locale_.groupingSeparator) == std::string::npos &&
        frac.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += whole;
    if (!frac.empty()) out += locale_.decimalSeparator + frac;
    return out;
}

std::optional<double> NumberFormatter::NumberFromString(std::string_view text) const {
    std::string plain;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        plain += '-';
        ++i;
    }
    bool sawDigit = false;
    bool sawDecimal = false;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (rest[0] >= '0' && rest[0] <= '9') {
            plain += rest[0];
            sawDigit = true;
            ++i;
        } else if (!sawDecimal &&
                   rest.substr(0, locale_.decimalSeparator.size()) == locale_.decimalSeparator) {
            plain += '.';
            sawDecimal = true;
            i += locale_.decimalSeparator.size();
        } else if (!sawDecimal && sawDigit && !locale_.groupingSeparator.empty() &&
                   rest.substr(0, locale_.groupingSeparator.size()) == locale_.groupingSeparator) {
            i += locale_.groupingSeparator.size();
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit) return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace host
