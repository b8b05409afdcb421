#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "host/view/host_geometry.h"

// The typed dictionary carried by notifications and errors: booleans,
// integers, doubles, texts, points and shared object handles, by text key.
// Numbers convert into one another on reading, as boxed numbers do (a
// boolean reads as 0 or 1, a double reads truncated as an integer); texts,
// points and objects read only as themselves.

namespace host {

// A shared reference to any object, read back only as the type it was
// stored with.
class ObjectHandle {
public:
    ObjectHandle() = default;
    template <typename T>
    explicit ObjectHandle(std::shared_ptr<T> object)
        : identity_(object.get()), object_(std::move(object)) {}

    template <typename T>
    std::shared_ptr<T> get() const {
        if (const auto* held = std::any_cast<std::shared_ptr<T>>(&object_)) {
            return *held;
        }
        return nullptr;
    }
    // The object's address, for identity comparisons.
    const void* identity() const { return identity_; }
    bool empty() const { return identity_ == nullptr; }
    bool operator==(const ObjectHandle& other) const { return identity_ == other.identity_; }

private:
    const void* identity_ = nullptr;
    std::any object_;
};

using UserInfoValue = std::variant<bool, std::int64_t, double, std::string, Point, ObjectHandle>;

class UserInfo {
public:
    UserInfo() = default;

    UserInfo& set(std::string key, UserInfoValue value);
    // Spares callers the variant's preference for bool over integers of
    // other widths and over character pointers.
    UserInfo& setInt(std::string key, std::int64_t value) { return set(std::move(key), value); }
    UserInfo& setString(std::string key, std::string value) {
        return set(std::move(key), UserInfoValue(std::move(value)));
    }
    template <typename T>
    UserInfo& setObject(std::string key, std::shared_ptr<T> object) {
        return set(std::move(key), ObjectHandle(std::move(object)));
    }
    bool remove(std::string_view key);

    bool contains(std::string_view key) const;
    const UserInfoValue* find(std::string_view key) const;
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::int64_t> getInt(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<Point> getPoint(std::string_view key) const;
    template <typename T>
    std::shared_ptr<T> getObject(std::string_view key) const {
        const UserInfoValue* value = find(key);
        const auto* handle = value ? std::get_if<ObjectHandle>(value) : nullptr;
        return handle ? handle->get<T>() : nullptr;
    }

    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    const std::map<std::string, UserInfoValue, std::less<>>& values() const { return values_; }
    bool operator==(const UserInfo&) const = default;

private:
    std::map<std::string, UserInfoValue, std::less<>> values_;
};

}  // namespace host
