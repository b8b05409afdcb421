/*
 * Stores values of mixed kinds by text key and reads them back by the wanted type. The typed
 * getters look up through find() and answer nothing both for a missing key and for a kind that
 * does not convert. The numeric getters test boolean, integer and double in turn, while texts and
 * points must match exactly.
 */
#include "host/foundation/host_user_info.h"

#include <cmath>
#include <limits>

namespace host {
namespace {

// A double read as an integer truncates toward zero and saturates at the
// integer's range; NaN reads as 0 rather than as whatever the hardware gives.
std::int64_t toInteger(double value) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double kMax = 9223372036854775807.0;  // rounds to 2^63
    // Equality must saturate too: 2^63 is one more than the largest integer. The next smaller
    // double, 2^63 - 1024, fits.
    if (value >= kMax) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -kMax) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // In range by now, so the cast is defined: 2.75 gives 2 and -2.75 gives -2.
    return static_cast<std::int64_t>(value);
}

}  // namespace

UserInfo& UserInfo::set(std::string key, UserInfoValue value) {
    // Replaces the value of a key already present, where a plain insert would keep the old one.
    values_.insert_or_assign(std::move(key), std::move(value));
    return *this;
}

bool UserInfo::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    return true;
}

bool UserInfo::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

const UserInfoValue* UserInfo::find(std::string_view key) const {
    const auto it = values_.find(key);
    // Points into the map: adding other keys does not move the entry, but removing this one leaves
    // the pointer dangling.
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<bool> UserInfo::getBool(std::string_view key) const {
    const UserInfoValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* b = std::get_if<bool>(value)) {
        return *b;
    }
    if (const auto* i = std::get_if<std::int64_t>(value)) {
        return *i != 0;
    }
    if (const auto* d = std::get_if<double>(value)) {
        // Tests the double itself, not its truncated form: 0.5 is true here although getInt()
        // reads it as 0.
        return *d != 0.0;
    }
    return std::nullopt;
}

std::optional<std::int64_t> UserInfo::getInt(std::string_view key) const {
    const UserInfoValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* b = std::get_if<bool>(value)) {
        return *b ? 1 : 0;
    }
    if (const auto* i = std::get_if<std::int64_t>(value)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(value)) {
        return toInteger(*d);
    }
    return std::nullopt;
}

std::optional<double> UserInfo::getDouble(std::string_view key) const {
    const UserInfoValue* value = find(key);
    if (!value) {
        return std::nullopt;
    }
    if (const auto* b = std::get_if<bool>(value)) {
        return *b ? 1.0 : 0.0;
    }
    if (const auto* i = std::get_if<std::int64_t>(value)) {
        // Beyond 2^53 in magnitude, not every integer has an exact double, so the result may be
        // rounded.
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(value)) {
        return *d;
    }
    return std::nullopt;
}

std::optional<std::string> UserInfo::getString(std::string_view key) const {
    const UserInfoValue* value = find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<Point> UserInfo::getPoint(std::string_view key) const {
    const UserInfoValue* value = find(key);
    const auto* point = value ? std::get_if<Point>(value) : nullptr;
    return point ? std::optional<Point>(*point) : std::nullopt;
}

}  // namespace host
