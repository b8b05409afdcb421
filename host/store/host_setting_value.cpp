#include "host/store/host_setting_value.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace host {

namespace {

template <class Int>
Int Saturate(double value) {
    if (std::isnan(value)) return 0;
    // The limits as doubles: max() rounds up to 2^63 or 2^64, so >= catches
    // every value that does not fit.
    if (value >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (value <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

std::optional<bool> SettingValue::ToBool() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(value_);
        case Kind::Integer:
            return std::get<std::int64_t>(value_) != 0;
        case Kind::Unsigned:
            return std::get<std::uint64_t>(value_) != 0;
        case Kind::Float:
            return std::get<float>(value_) != 0.0f;
        case Kind::Double:
            return std::get<double>(value_) != 0.0;
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> SettingValue::ToInteger() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(value_) ? 1 : 0;
        case Kind::Integer:
            return std::get<std::int64_t>(value_);
        case Kind::Unsigned:
            // Two's complement, as a C cast gives: the largest unsigned value
            // reads back as -1.
            return static_cast<std::int64_t>(std::get<std::uint64_t>(value_));
        case Kind::Float:
            return Saturate<std::int64_t>(std::get<float>(value_));
        case Kind::Double:
            return Saturate<std::int64_t>(std::get<double>(value_));
        default:
            return std::nullopt;
    }
}

std::optional<std::uint64_t> SettingValue::ToUnsigned() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(value_) ? 1u : 0u;
        case Kind::Integer:
            return static_cast<std::uint64_t>(std::get<std::int64_t>(value_));
        case Kind::Unsigned:
            return std::get<std::uint64_t>(value_);
        case Kind::Float:
            return Saturate<std::uint64_t>(std::get<float>(value_));
        case Kind::Double:
            return Saturate<std::uint64_t>(std::get<double>(value_));
        default:
            return std::nullopt;
    }
}

std::optional<double> SettingValue::ToDouble() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(value_) ? 1.0 : 0.0;
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(value_));
        case Kind::Unsigned:
            return static_cast<double>(std::get<std::uint64_t>(value_));
        case Kind::Float:
            return std::get<float>(value_);
        case Kind::Double:
            return std::get<double>(value_);
        default:
            return std::nullopt;
    }
}

bool SettingValue::operator==(const SettingValue& other) const {
    if (kind() != other.kind()) return false;
    // Floating values compare by their bits so that a NaN written reads back
    // equal to itself.
    switch (kind()) {
        case Kind::Float:
            return SameBits(std::get<float>(value_), std::get<float>(other.value_));
        case Kind::Double:
            return SameBits(std::get<double>(value_), std::get<double>(other.value_));
        case Kind::Date:
            return SameBits(std::get<SettingDate>(value_).secondsSince1970,
                            std::get<SettingDate>(other.value_).secondsSince1970);
        default:
            return value_ == other.value_;
    }
}

}  // namespace host
