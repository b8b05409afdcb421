#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// One node of an archived tree: the plain values an object graph is written
// as (null, booleans, integers, doubles, texts, bytes, arrays, dictionaries)
// and named object records, which carry the archived class name and their
// keyed fields. Object graphs are archived as trees: an object referred to
// twice is written twice.

namespace host {

enum class ArchiveError : std::uint8_t {
    None,
    Malformed,     // not an archive, truncated, trailing bytes, bad UTF-8, unsorted keys
    TooDeep,       // nesting beyond kMaxArchiveDepth
    WrongType,     // the caller asked for another type than the archive holds
    UnknownClass,  // an object record of a class nobody registered
};

// Arrays, dictionaries and objects nest at most this deep; deeper input is
// refused instead of exhausting the stack.
constexpr int kMaxArchiveDepth = 64;

class ArchiveValue {
public:
    enum class Kind : std::uint8_t {
        Null,
        Bool,
        Integer,
        Double,
        String,
        Data,
        Array,
        Dictionary,
        Object
    };

    using Bytes = std::vector<std::uint8_t>;
    using Array = std::vector<ArchiveValue>;
    // Keys sort by their bytes, which is also the order they are written in.
    using Dictionary = std::map<std::string, ArchiveValue, std::less<>>;
    struct Object;  // below: a class name and keyed fields

    ArchiveValue() = default;  // null

    static ArchiveValue Bool(bool value) { return ArchiveValue(Make{}, value); }
    static ArchiveValue Integer(std::int64_t value) { return ArchiveValue(Make{}, value); }
    static ArchiveValue Double(double value) { return ArchiveValue(Make{}, value); }
    static ArchiveValue String(std::string value) { return ArchiveValue(Make{}, std::move(value)); }
    static ArchiveValue Data(Bytes value) { return ArchiveValue(Make{}, std::move(value)); }
    static ArchiveValue FromArray(Array value) { return ArchiveValue(Make{}, std::move(value)); }
    static ArchiveValue FromDictionary(Dictionary value) {
        return ArchiveValue(Make{}, std::move(value));
    }
    static ArchiveValue FromObject(std::string className, Dictionary fields);

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return kind() == Kind::Null; }

    // Each accessor answers null when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&value_); }
    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&value_); }
    const double* AsDouble() const { return std::get_if<double>(&value_); }
    const std::string* AsString() const { return std::get_if<std::string>(&value_); }
    const Bytes* AsData() const { return std::get_if<Bytes>(&value_); }
    const Array* AsArray() const { return std::get_if<Array>(&value_); }
    const Dictionary* AsDictionary() const { return std::get_if<Dictionary>(&value_); }
    const Object* AsObject() const;

    bool operator==(const ArchiveValue& other) const;

private:
    struct Make {};
    template <class T>
    ArchiveValue(Make, T value) : value_(std::in_place_type<T>, std::move(value)) {}

    // The order of the alternatives is the order of Kind. Records are held
    // through a pointer because their fields need the complete type; values
    // are never changed once made, so copies may share one record.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes, Array, Dictionary,
                 std::shared_ptr<const Object>>
        value_;
};

struct ArchiveValue::Object {
    std::string className;
    Dictionary fields;
    bool operator==(const Object&) const = default;
};

// The archive bytes of a tree: a four-byte mark, a version byte and the root
// value. Empty when the tree nests deeper than kMaxArchiveDepth or holds an
// object record without a class name or a text that is not UTF-8, since
// neither could be read back.
std::vector<std::uint8_t> EncodeArchiveValue(const ArchiveValue& root);

// Parses archive bytes strictly: anything but one well-formed tree filling the
// input is refused, and out is then left null.
ArchiveError DecodeArchiveValue(const std::uint8_t* data, std::size_t size, ArchiveValue& out);

}  // namespace host
