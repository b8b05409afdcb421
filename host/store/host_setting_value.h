#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A stored setting: booleans, signed and unsigned 64-bit integers, single and
// double floats, texts, dates, bytes, and arrays and dictionaries of these.

namespace host {

// A point in time as seconds since 1970-01-01 00:00:00 UTC.
struct SettingDate {
    double secondsSince1970 = 0.0;
    bool operator==(const SettingDate&) const = default;
};

class SettingValue {
public:
    enum class Kind : std::uint8_t {
        Bool,
        Integer,
        Unsigned,
        Float,
        Double,
        String,
        Date,
        Data,
        Array,
        Dictionary,
    };

    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<SettingValue>;
    using Dictionary = std::map<std::string, SettingValue, std::less<>>;

    static SettingValue Bool(bool value) { return SettingValue(Make{}, value); }
    static SettingValue Integer(std::int64_t value) { return SettingValue(Make{}, value); }
    static SettingValue Unsigned(std::uint64_t value) { return SettingValue(Make{}, value); }
    static SettingValue Float(float value) { return SettingValue(Make{}, value); }
    static SettingValue Double(double value) { return SettingValue(Make{}, value); }
    static SettingValue String(std::string value) { return SettingValue(Make{}, std::move(value)); }
    static SettingValue Date(SettingDate value) { return SettingValue(Make{}, value); }
    static SettingValue Data(Bytes value) { return SettingValue(Make{}, std::move(value)); }
    static SettingValue FromArray(Array value) { return SettingValue(Make{}, std::move(value)); }
    static SettingValue FromDictionary(Dictionary value) {
        return SettingValue(Make{}, std::move(value));
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNumber() const { return kind() <= Kind::Double; }

    // Numbers of any of the five numeric kinds, converted as C converts them
    // (a float to an integer truncates toward zero and saturates at the
    // integer's limits; NaN gives 0). Empty for every other kind.
    std::optional<bool> ToBool() const;
    std::optional<std::int64_t> ToInteger() const;
    std::optional<std::uint64_t> ToUnsigned() const;
    std::optional<double> ToDouble() const;

    // The value itself when it is of that kind, else null.
    const float* AsFloat() const { return std::get_if<float>(&value_); }
    const std::string* AsString() const { return std::get_if<std::string>(&value_); }
    const SettingDate* AsDate() const { return std::get_if<SettingDate>(&value_); }
    const Bytes* AsData() const { return std::get_if<Bytes>(&value_); }
    const Array* AsArray() const { return std::get_if<Array>(&value_); }
    const Dictionary* AsDictionary() const { return std::get_if<Dictionary>(&value_); }

    bool operator==(const SettingValue& other) const;

private:
    struct Make {};
    template <class T>
    SettingValue(Make, T value) : value_(std::in_place_type<T>, std::move(value)) {}

    // The order of the alternatives is the order of Kind.
    std::variant<bool, std::int64_t, std::uint64_t, float, double, std::string, SettingDate, Bytes,
                 Array, Dictionary>
        value_;
};

}  // namespace host
