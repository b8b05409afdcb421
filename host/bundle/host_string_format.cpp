/*
 * Expands printf-like format strings against typed arguments. FormatString copies literal text
 * and, at each '%', lets ParseSpec fill a Spec and Convert append the result for the chosen
 * argument. Convert brings numbers to the type the conversion needs with AsSigned, AsUnsigned or
 * AsReal and prints them through AppendNumber, while texts, characters and pointers go through
 * AppendPadded. Malformed conversions stay in the output as written, unfitting arguments add
 * nothing, and both clear the ok result while formatting goes on.
 */
#include "host/bundle/host_string_format.h"
#include "host/text/host_utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace host {

namespace {

// Widths and precisions come from format strings that translators write;
// beyond this they are refused rather than allowed to allocate at will.
constexpr int kMaxWidth = 1024;

// One parsed conversion. A width or precision of -1 means none was given, which differs from a
// precision of 0; position 0 means the next sequential argument.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
    std::size_t position = 0;  // 1-based when given as "n$"
};

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }

// Digits at pos into value; false when there are more than fit kMaxWidth.
bool Digits(std::string_view text, std::size_t& pos, int& value) {
    value = 0;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // Stops in front of the digit that passes the limit, so pos has moved although the answer
        // is false. ParseSpec uses that to tell a number too large (pos moved) from no digits at
        // all (pos unchanged): for "99999" it stops after "999".
        if (value > kMaxWidth) return false;
        ++pos;
    }
    return pos > start;
}

// Parses the conversion that starts after the '%' at pos; pos ends after it.
bool ParseSpec(std::string_view text, std::size_t& pos, Spec& spec) {
    // An argument position "n$" looks like a width until the '$'.
    {
        // Works on a copy of pos, so that in "%5d" the 5 is still there to be read as a width when
        // no '$' follows. A leading 0 is left to the flags: "%03d" has flag 0 and width 3.
        std::size_t probe = pos;
        int number;
        if (probe < text.size() && text[probe] != '0' && Digits(text, probe, number) &&
            probe < text.size() && text[probe] == '$') {
            if (number == 0) return false;
            spec.position = static_cast<std::size_t>(number);
            pos = probe + 1;
        }
    }
    while (pos < text.size() && IsFlag(text[pos])) {
        if (spec.flags.find(text[pos]) == std::string::npos) spec.flags += text[pos];
        ++pos;
    }
    int number;
    const std::size_t beforeWidth = pos;
    if (Digits(text, pos, number)) {
        spec.width = number;
    } else if (pos != beforeWidth) {
        return false;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t beforePrecision = pos;
        if (Digits(text, pos, number)) {
            spec.precision = number;
        } else if (pos != beforePrecision) {
            return false;
        } else {
            spec.precision = 0;  // "%.f" means precision 0
        }
    }
    // Length modifiers are skipped in any number and order, since Convert supplies its own to suit
    // the converted value.
    while (pos < text.size() &&
           std::string_view("hlqjztL").find(text[pos]) != std::string_view::npos)
        ++pos;
    if (pos >= text.size()) return false;
    // pos moves past the conversion character even when it is unknown, so FormatString copies "%k"
    // whole and goes on after it.
    spec.conversion = text[pos++];
    return std::string_view("@sdiuxXocfFeEgGp").find(spec.conversion) != std::string_view::npos;
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others gives 3 for "Zür", which is 4
    // bytes long.
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The first n code points of text.
std::string_view FirstCodePoints(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts in front of a byte that starts a code point, so with n = 3 "Zürich" gives the 4
            // bytes of "Zür".
            if (count == n) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

// Precision cuts before width pads, both in code points: "%6@" of "Zür" gets 3 spaces. Of the
// flags only '-' counts here, so a text is padded with spaces even under the 0 flag.
void AppendPadded(std::string& out, std::string_view text, const Spec& spec) {
    if (spec.precision >= 0) text = FirstCodePoints(text, static_cast<std::size_t>(spec.precision));
    const std::size_t length = CodePoints(text);
    const std::size_t pad =
        spec.width > 0 && static_cast<std::size_t>(spec.width) > length ? spec.width - length : 0;
    const bool left = spec.flags.find('-') != std::string::npos;
    if (!left) out.append(pad, ' ');
    out.append(text);
    if (left) out.append(pad, ' ');
}

// snprintf with a conversion we build ourselves from checked parts, so the
// C library never sees a format string from outside.
template <class T>
void AppendNumber(std::string& out, const Spec& spec, const char* lengthAndConversion, T value) {
    // lengthAndConversion must name exactly the type T ("lld" for long long, "f" for double),
    // because snprintf reads the value by it. Flags, width and precision have already passed
    // ParseSpec and its limit.
    std::string format = "%" + spec.flags;
    if (spec.width >= 0) format += std::to_string(spec.width);
    if (spec.precision >= 0) format += "." + std::to_string(spec.precision);
    format += lengthAndConversion;
    char small[128];
    const int needed = std::snprintf(small, sizeof small, format.c_str(), value);
    if (needed < 0) return;
    // needed leaves out the terminating zero, so 128 or more means small holds a cut text;
    // "%.300f" of 1.0 needs 302 and is printed again into a string of 303.
    if (static_cast<std::size_t>(needed) < sizeof small) {
        out.append(small, static_cast<std::size_t>(needed));
        return;
    }
    std::string big(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(big.data(), big.size(), format.c_str(), value);
    big.resize(static_cast<std::size_t>(needed));
    out += big;
}

std::optional<long long> AsSigned(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Signed:
            return arg.signedValue();
        case FormatArg::Kind::Unsigned:
            // Values from 2^63 up wrap to negative: 18446744073709551615 becomes -1.
            return static_cast<long long>(arg.unsignedValue());
        case FormatArg::Kind::Real: {
            const double value = arg.realValue();
            // Casting a NaN or an out-of-range double to an integer is undefined in C++, so NaN
            // becomes 0 and both ends saturate. Inside the range the fraction is dropped: 2.9
            // gives 2.
            if (std::isnan(value)) return 0;
            if (value >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
            if (value <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
            return static_cast<long long>(value);
        }
        default:
            return std::nullopt;
    }
}

std::optional<unsigned long long> AsUnsigned(const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::Unsigned) return arg.unsignedValue();
    const auto value = AsSigned(arg);
    if (!value) return std::nullopt;
    // Negative values wrap modulo 2^64, so -1 under "%u" prints 18446744073709551615. Reals arrive
    // here through AsSigned.
    return static_cast<unsigned long long>(*value);
}

std::optional<double> AsReal(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::Signed:
            return static_cast<double>(arg.signedValue());
        case FormatArg::Kind::Unsigned:
            return static_cast<double>(arg.unsignedValue());
        case FormatArg::Kind::Real:
            return arg.realValue();
        default:
            return std::nullopt;
    }
}

// The description "%@" gives a non-text argument.
std::string Description(const FormatArg& arg) {
    char buffer[64];
    switch (arg.kind()) {
        case FormatArg::Kind::Signed:
            return std::to_string(arg.signedValue());
        case FormatArg::Kind::Unsigned:
            return std::to_string(arg.unsignedValue());
        case FormatArg::Kind::Real: {
            // to_chars without a format gives the shortest text that reads back as the same
            // double, such as 0.1 or 5000. It writes no terminating zero, hence the end taken from
            // result.ptr.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, arg.realValue());
            return std::string(buffer, result.ptr);
        }
        case FormatArg::Kind::Pointer:
            std::snprintf(buffer, sizeof buffer, "0x%llx",
                          static_cast<unsigned long long>(
                              reinterpret_cast<std::uintptr_t>(arg.pointerValue())));
            return buffer;
        case FormatArg::Kind::Text:
            return std::string(arg.textValue());
    }
    return {};
}

// Appends one conversion; false when the argument does not fit it.
bool Convert(std::string& out, const Spec& spec, const FormatArg& arg) {
    switch (spec.conversion) {
        case '@':
            AppendPadded(out,
                         arg.kind() == FormatArg::Kind::Text ? std::string(arg.textValue())
                                                             : Description(arg),
                         spec);
            return true;
        case 's':
            if (arg.kind() != FormatArg::Kind::Text) return false;
            AppendPadded(out, arg.textValue(), spec);
            return true;
        case 'd':
        case 'i': {
            const auto value = AsSigned(arg);
            if (!value) return false;
            AppendNumber(out, spec, "lld", *value);
            return true;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            const auto value = AsUnsigned(arg);
            if (!value) return false;
            const char* conversion = spec.conversion == 'u'   ? "llu"
                                     : spec.conversion == 'x' ? "llx"
                                     : spec.conversion == 'X' ? "llX"
                                                              : "llo";
            AppendNumber(out, spec, conversion, *value);
            return true;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            const auto value = AsReal(arg);
            if (!value) return false;
            const char conversion[2] = {spec.conversion, '\0'};
            AppendNumber(out, spec, conversion, *value);
            return true;
        }
        case 'c': {
            const auto value = AsUnsigned(arg);
            std::string character;
            if (!value || !AppendUtf8(character, *value)) return false;
            // Precision is dropped on a copy, as "%.0c" would otherwise cut the character away.
            Spec padding = spec;
            padding.precision = -1;
            AppendPadded(out, character, padding);
            return true;
        }
        case 'p': {
            if (arg.kind() != FormatArg::Kind::Pointer) return false;
            Spec padding = spec;
            padding.precision = -1;
            AppendPadded(out, Description(arg), padding);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::string FormatString(std::string_view format, std::span<const FormatArg> args, bool* ok) {
    std::string out;
    bool fine = true;
    std::size_t next = 0;  // the next sequential argument
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        std::size_t end = percent + 1;
        Spec spec;
        if (!ParseSpec(format, end, spec)) {
            // Kept as written, so the mistake shows instead of vanishing.
            out.append(format.substr(percent, end - percent));
            fine = false;
            pos = end;
            continue;
        }
        pos = end;
        // A position leaves next alone, so in "%2$@ %@" the second conversion still takes the
        // first argument. A sequential one uses up its argument even if Convert then refuses it.
        const std::size_t index = spec.position > 0 ? spec.position - 1 : next++;
        if (index >= args.size() || !Convert(out, spec, args[index])) fine = false;
    }
    if (ok != nullptr) *ok = fine;
    return out;
}

}  // namespace host
