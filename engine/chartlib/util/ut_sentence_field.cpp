#include "engine/chartlib/util/ut_sentence_field.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two characters 01..31; the first 0-3, a first 3 only with 0 or 1. Every
// check reads a character only after the previous one was not the end.
bool ValidDay(const char* s) {
    if (s[0] < '0' || s[0] > '3' || !IsDigit(s[1])) {
        return false;
    }
    if (s[0] == '3' && s[1] > '1') {
        return false;
    }
    return !(s[0] == '0' && s[1] == '0');
}

bool ValidMonth(const char* s) {
    if (s[0] == '0') {
        return s[1] >= '1' && s[1] <= '9';
    }
    return s[0] == '1' && s[1] >= '0' && s[1] <= '2';
}

bool Digits(const char* s, int n) {
    for (int i = 0; i < n; ++i) {
        if (!IsDigit(s[i])) {
            return false;
        }
    }
    return true;
}

// Two digits 00..max.
bool InRange(const char* s, int max) {
    return Digits(s, 2) && (s[0] - '0') * 10 + (s[1] - '0') <= max;
}

}  // namespace

int ut_ValidDate(const char* s, int type) {
    const bool dayFirst = type == 1 || type == 2;
    const int yearDigits = (type == 1 || type == 3) ? 2 : 4;
    if (type < 1 || type > 4) {
        return 0;
    }
    const char* dayText = dayFirst ? s : s + 2;
    const char* monthText = dayFirst ? s + 2 : s;
    // Check the first group before touching the second so that a short text
    // is never read past its end.
    if (dayFirst ? !ValidDay(dayText) : !ValidMonth(monthText)) {
        return 0;
    }
    if (dayFirst ? !ValidMonth(monthText) : !ValidDay(dayText)) {
        return 0;
    }
    return (Digits(s + 4, yearDigits) && s[4 + yearDigits] == '\0') ? 1 : 0;
}

int ut_ValidTime(const char* s, int type) {
    if (type != 1 && type != 2) {
        return 0;
    }
    if (!InRange(s, type == 1 ? 23 : 11) || !InRange(s + 2, 59) || !InRange(s + 4, 59)) {
        return 0;
    }
    const char* rest = s + 6;
    if (*rest == '\0') {
        return 1;
    }
    if (*rest != '.') {
        return 0;
    }
    for (++rest; *rest != '\0'; ++rest) {
        if (!IsDigit(*rest)) {
            return 0;
        }
    }
    return 1;
}
