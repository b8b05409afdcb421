#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Formats texts the way the app's format strings are written: printf
// conversions plus "%@" for an object's description. Each argument carries
// its own type, so a format string (often from a translated string table)
// that does not fit its arguments can never read the wrong memory: a missing
// or unfitting argument formats as nothing and the call reports the
// mismatch.
//
// Understood: flags "-+ 0#", width and precision as digits, the length
// modifiers hh h l ll q j z t L (accepted; the argument's own type decides),
// positional arguments ("%2$@"), and the conversions
//   @        text as is; a number as its shortest decimal form
//   s        text
//   d i      signed decimal           u  unsigned decimal
//   x X o    unsigned hex / octal     c  a character (code point, UTF-8)
//   f F e E g G   floating point      p  a pointer as 0x... hex
//   %        a percent sign
// Widths and precisions of texts count characters (code points), not bytes,
// and a precision never cuts a character in two.

namespace host {

class FormatArg {
public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Real, Text, Pointer };

    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T value) : kind_(Kind::Signed), signed_(value) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                            !std::is_same_v<T, bool>,
                                        int> = 0>
    FormatArg(T value) : kind_(Kind::Unsigned), unsigned_(value) {}
    // A boolean formats as 1 or 0, as the platform's BOOL does.
    FormatArg(bool value) : kind_(Kind::Signed), signed_(value ? 1 : 0) {}
    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
    FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    // A null text formats as "(null)", as the platform does for nil.
    FormatArg(const char* text) : kind_(Kind::Text), text_(text != nullptr ? text : "(null)") {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    double realValue() const { return real_; }
    std::string_view textValue() const { return text_; }
    const void* pointerValue() const { return pointer_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double real_ = 0.0;
    std::string_view text_;
    const void* pointer_ = nullptr;
};

// The formatted text. When ok is given it is set to false if a conversion
// was malformed, an argument was missing or unfit for its conversion (a text
// for "%d", a number for "%s"), true otherwise. Numbers are converted among
// themselves as C converts them ("%d" of an unsigned value, "%f" of an
// integer).
std::string FormatString(std::string_view format, std::span<const FormatArg> args,
                         bool* ok = nullptr);

inline std::string FormatString(std::string_view format, std::initializer_list<FormatArg> args,
                                bool* ok = nullptr) {
    return FormatString(format, std::span<const FormatArg>(args.begin(), args.size()), ok);
}

}  // namespace host
