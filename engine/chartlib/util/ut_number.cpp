#include "engine/chartlib/util/ut_number.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes the digits of `magnitude` in `base` and a leading '-' when asked.
char* WriteUnsigned(unsigned long long magnitude, bool negative, char* buf, int base) {
    char reversed[kUtIntTextCapacity];
    int n = 0;
    do {
        const unsigned digit = static_cast<unsigned>(magnitude % static_cast<unsigned>(base));
        reversed[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    int out = 0;
    if (negative) {
        buf[out++] = '-';
    }
    while (n > 0) {
        buf[out++] = reversed[--n];
    }
    buf[out] = '\0';
    return buf;
}

// Decimal values carry their sign; in bases 2 and 16 a negative value is
// written as the two's-complement pattern of its own width.
template <typename Signed>
char* ToText(Signed v, char* buf, int base) {
    using Unsigned = std::make_unsigned_t<Signed>;
    if (base != 2 && base != 10 && base != 16) {
        return nullptr;
    }
    if (base == 10 && v < 0) {
        // Negate in unsigned arithmetic so that the most negative value works.
        return WriteUnsigned(static_cast<Unsigned>(0) - static_cast<Unsigned>(v), true, buf, base);
    }
    return WriteUnsigned(static_cast<Unsigned>(v), false, buf, base);
}

}  // namespace

int ut_atoi(const char* s) {
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    if (*s == '+') {
        ++s;
    }
    // Accumulate beyond the int range without overflow, then saturate.
    int64_t value = 0;
    for (; IsDigit(*s); ++s) {
        if (value <= static_cast<int64_t>(INT_MAX) + 1) {
            value = value * 10 + (*s - '0');
        }
    }
    if (*s != '\0') {
        return 0;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

double ut_atof(const char* s) {
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    if (*s == '+') {
        ++s;
    }
    double value = 0.0;
    for (; IsDigit(*s); ++s) {
        value = value * 10.0 + (*s - '0');
    }
    if (*s == '.') {
        ++s;
        const char* first = s;
        while (IsDigit(*s)) {
            ++s;
        }
        // Fraction digits are accumulated from the last to the first.
        double fraction = 0.0;
        for (const char* p = s; p != first;) {
            --p;
            fraction = (fraction + (*p - '0')) * 0.1;
        }
        value += fraction;
    }
    if (*s == '\0') {
        return negative ? -value : value;
    }
    // The character here is taken as the exponent marker, whatever it is.
    const char afterMarker = s[1];
    if (afterMarker == '\0') {
        return 0.0;
    }
    const char* digits = (afterMarker >= '1' && afterMarker <= '9') ? s + 1 : s + 2;
    if (!IsDigit(digits[0])) {
        return 0.0;
    }
    int units = digits[0] - '0';
    int tens = 0;
    if (IsDigit(digits[1])) {
        tens = units;
        units = digits[1] - '0';
    }
    const double power = std::pow(10.0, units) * std::pow(10.0, 10 * tens);
    value = afterMarker == '-' ? value / power : value * power;
    return negative ? -value : value;
}

char* ut_itoa(int v, char* buf, int base) { return ToText(v, buf, base); }

char* ut_ltoa(long v, char* buf, int base) { return ToText(v, buf, base); }

int ut_NMEAValidNum(const char* s) {
    if (*s == '-') {
        ++s;
    }
    if (!IsDigit(*s)) {
        return 0;
    }
    while (IsDigit(*s)) {
        ++s;
    }
    if (*s == '.') {
        ++s;
        while (IsDigit(*s)) {
            ++s;
        }
    }
    return *s == '\0' ? 1 : 0;
}

int ut_sprintf(char* buf, const char* format, double value) {
    int out = 0;
    while (format[out] != '\0' && format[out] != '%') {
        buf[out] = format[out];
        ++out;
    }
    const int prefix = out;
    buf[prefix] = '\0';
    // The conversion is '%', a fill character, one width digit, '.', one
    // decimals digit; what follows is not examined. Each character is checked
    // before the next is read, so a short format ends the parse in bounds.
    const char* conv = format + prefix;
    if (conv[0] != '%' || conv[1] == '\0' || !IsDigit(conv[2]) || conv[3] != '.' ||
        !IsDigit(conv[4])) {
        return 0;
    }
    const char fill = conv[1];
    const int width = conv[2] - '0';
    const int decimals = conv[4] - '0';

    const bool negative = std::signbit(value) && value != 0.0;
    const double scaled = std::fabs(value) * std::pow(10.0, decimals) + 0.5;
    // Beyond 19 digits the value cannot be held as an integer; refuse rather
    // than convert out of range.
    if (!std::isfinite(scaled) || scaled >= 1e19) {
        return 0;
    }
    unsigned long long n = static_cast<unsigned long long>(std::floor(scaled));

    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count < decimals + 1) {
        digits[count++] = '0';  // at least one digit before the point
    }

    char number[kUtRealTextCapacity];
    int len = 0;
    if (negative) {
        number[len++] = '-';
    }
    for (int i = count - 1; i >= 0; --i) {
        number[len++] = digits[i];
        if (i == decimals && decimals > 0) {
            number[len++] = '.';
        }
    }
    int pos = prefix;
    for (int i = len; i < width; ++i) {
        buf[pos++] = fill;
    }
    for (int i = 0; i < len; ++i) {
        buf[pos++] = number[i];
    }
    buf[pos] = '\0';
    return pos;
}
