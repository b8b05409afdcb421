#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/archive/host_archive_value.h"

// Keyed archiving of objects. An archivable class names itself and writes its
// fields through an ArchiveEncoder; a factory registered under that name
// reads them back through an ArchiveDecoder. Decoding is type-checked: the
// caller says which type it wants and gets that type or nothing, never an
// object of another type, and the first refusal is kept as the decoder's
// error.

namespace host {

class ArchiveEncoder;
class ArchiveDecoder;

class Archivable {
public:
    virtual ~Archivable() = default;
    // The name the record is archived under (and its factory registered under).
    virtual std::string ArchiveClassName() const = 0;
    virtual void EncodeWithArchiver(ArchiveEncoder& encoder) const = 0;
};

// Writes the keyed fields of one object record. Objects met on the way are
// archived in place (the graph is written as a tree).
class ArchiveEncoder {
public:
    void EncodeBool(std::string_view key, bool value);
    void EncodeInteger(std::string_view key, std::int64_t value);
    void EncodeDouble(std::string_view key, double value);
    void EncodeString(std::string_view key, std::string value);
    void EncodeData(std::string_view key, std::vector<std::uint8_t> value);
    // Any tree of plain values (arrays and dictionaries of texts, numbers...).
    void EncodeValue(std::string_view key, ArchiveValue value);
    // A null object is written as null, which decodes as a null object.
    void EncodeObject(std::string_view key, const Archivable* object);
    template <class T>
    void EncodeObjects(std::string_view key, const std::vector<std::shared_ptr<T>>& objects);

    // The archived form of an object, for building arrays and dictionaries.
    ArchiveValue ValueOf(const Archivable* object);

private:
    friend class Archiver;
    explicit ArchiveEncoder(class Archiver& archiver) : archiver_(archiver) {}

    class Archiver& archiver_;
    ArchiveValue::Dictionary fields_;
};

// Turns objects into archive bytes. One archiver makes one archive.
class Archiver {
public:
    // Empty bytes when the graph cannot be archived: a cycle or nesting past
    // kMaxArchiveDepth, an empty class name or a text that is not UTF-8.
    std::vector<std::uint8_t> ArchiveObject(const Archivable& root);
    template <class T>
    std::vector<std::uint8_t> ArchiveObjects(const std::vector<std::shared_ptr<T>>& roots);
    std::vector<std::uint8_t> ArchiveRootValue(const ArchiveValue& root);

    ArchiveValue ValueOf(const Archivable* object);

private:
    int depth_ = 0;
    bool failed_ = false;
};

// Which factory builds the objects of an archived class name. The shared
// registry is process-wide and safe to use from any thread; class-name
// substitutions map names written by older releases onto current classes.
class ArchiveClassRegistry {
public:
    // Builds an object from its record, or answers null (like an initialiser
    // refusing its input). Factories only read the decoder: an object that
    // turns out not to be of the type the caller asked for is dropped.
    using Factory = std::function<std::shared_ptr<Archivable>(ArchiveDecoder&)>;

    static ArchiveClassRegistry& Shared();

    void Register(std::string className, Factory factory);
    // Records archived as archivedName decode as className.
    void SetClassForName(std::string archivedName, std::string className);
    // The factory for an archived name after substitution; empty when none.
    Factory Find(std::string_view archivedName) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, Factory, std::less<>> factories_;
    std::map<std::string, std::string, std::less<>> substitutions_;
};

// Reads one archive. Load parses the bytes strictly; the Decode members then
// answer the root in the type asked for.
class Unarchiver {
public:
    explicit Unarchiver(const ArchiveClassRegistry& registry = ArchiveClassRegistry::Shared());

    // Substitutions for this unarchiver only; they win over the registry's.
    void SetClassForName(std::string archivedName, std::string className);

    ArchiveError Load(const std::uint8_t* data, std::size_t size);
    ArchiveError Load(const std::vector<std::uint8_t>& bytes) {
        return Load(bytes.data(), bytes.size());
    }

    // Null (and a recorded error) unless the root is an object of type T.
    template <class T>
    std::shared_ptr<T> DecodeRootObject();
    // Empty unless the root is an array whose every element is a T or null
    // (nulls, and records whose factory answered null, are skipped).
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> DecodeRootObjects();
    const ArchiveValue& RootValue() const { return root_; }

    // The first refusal of this archive: parse errors, wrong types, unknown
    // classes, or one set by a factory through its decoder.
    ArchiveError error() const { return error_; }
    void Fail(ArchiveError error);

    // The object held by value as a T; null for a null value, and null with
    // WrongType or UnknownClass recorded for anything else.
    template <class T>
    std::shared_ptr<T> ObjectFromValue(const ArchiveValue& value);
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> ObjectsFromValue(const ArchiveValue& value);

private:
    std::shared_ptr<Archivable> Instantiate(const ArchiveValue& value);
    // Records WrongType when object is set but the cast to T failed.
    template <class T>
    std::shared_ptr<T> Checked(std::shared_ptr<Archivable> object);

    const ArchiveClassRegistry& registry_;
    std::map<std::string, std::string, std::less<>> substitutions_;
    ArchiveValue root_;
    ArchiveError error_ = ArchiveError::None;
    unsigned failures_ = 0;
};

// Reads the keyed fields of one object record. An absent key answers empty
// without an error; a key holding another type answers empty and records
// WrongType.
class ArchiveDecoder {
public:
    const std::string& archivedClassName() const { return className_; }
    bool Contains(std::string_view key) const;

    std::optional<bool> DecodeBool(std::string_view key);
    std::optional<std::int64_t> DecodeInteger(std::string_view key);
    // An integer that does not fit 32 bits is refused as a wrong type.
    std::optional<std::int32_t> DecodeInt32(std::string_view key);
    std::optional<double> DecodeDouble(std::string_view key);
    std::optional<std::string> DecodeString(std::string_view key);
    std::optional<std::vector<std::uint8_t>> DecodeData(std::string_view key);
    // Every element must be a text.
    std::optional<std::vector<std::string>> DecodeStrings(std::string_view key);
    // The plain value under key, whatever its kind; null when absent.
    const ArchiveValue* DecodeValue(std::string_view key) const;

    template <class T>
    std::shared_ptr<T> DecodeObject(std::string_view key);
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> DecodeObjects(std::string_view key);

    // Lets a factory refuse its record (kept as the archive's error).
    void Fail(ArchiveError error) { unarchiver_.Fail(error); }
    ArchiveError error() const { return unarchiver_.error(); }
    Unarchiver& unarchiver() { return unarchiver_; }

private:
    friend class Unarchiver;
    ArchiveDecoder(Unarchiver& unarchiver, const ArchiveValue::Object& object)
        : unarchiver_(unarchiver), className_(object.className), fields_(object.fields) {}

    // The value under key when it is of kind; records WrongType otherwise.
    const ArchiveValue* Typed(std::string_view key, ArchiveValue::Kind kind);

    Unarchiver& unarchiver_;
    const std::string& className_;
    const ArchiveValue::Dictionary& fields_;
};

// ---- templates ----

template <class T>
void ArchiveEncoder::EncodeObjects(std::string_view key,
                                   const std::vector<std::shared_ptr<T>>& objects) {
    ArchiveValue::Array array;
    array.reserve(objects.size());
    for (const auto& object : objects) array.push_back(ValueOf(object.get()));
    EncodeValue(key, ArchiveValue::FromArray(std::move(array)));
}

template <class T>
std::vector<std::uint8_t> Archiver::ArchiveObjects(const std::vector<std::shared_ptr<T>>& roots) {
    ArchiveValue::Array array;
    array.reserve(roots.size());
    for (const auto& object : roots) array.push_back(ValueOf(object.get()));
    return ArchiveRootValue(ArchiveValue::FromArray(std::move(array)));
}

template <class T>
std::shared_ptr<T> Unarchiver::Checked(std::shared_ptr<Archivable> object) {
    if (object == nullptr) return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(std::move(object));
    if (typed == nullptr) Fail(ArchiveError::WrongType);
    return typed;
}

template <class T>
std::shared_ptr<T> Unarchiver::ObjectFromValue(const ArchiveValue& value) {
    return Checked<T>(Instantiate(value));
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> Unarchiver::ObjectsFromValue(
    const ArchiveValue& value) {
    const auto* array = value.AsArray();
    if (array == nullptr) {
        Fail(ArchiveError::WrongType);
        return std::nullopt;
    }
    std::vector<std::shared_ptr<T>> objects;
    for (const auto& element : *array) {
        if (element.IsNull()) continue;
        const unsigned failuresBefore = failures_;
        auto object = ObjectFromValue<T>(element);
        if (failures_ != failuresBefore) return std::nullopt;
        // A factory that answered null refused its record: skipped, as a
        // null element is.
        if (object != nullptr) objects.push_back(std::move(object));
    }
    return objects;
}

template <class T>
std::shared_ptr<T> Unarchiver::DecodeRootObject() {
    return ObjectFromValue<T>(root_);
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> Unarchiver::DecodeRootObjects() {
    return ObjectsFromValue<T>(root_);
}

template <class T>
std::shared_ptr<T> ArchiveDecoder::DecodeObject(std::string_view key) {
    const ArchiveValue* value = DecodeValue(key);
    return value == nullptr ? nullptr : unarchiver_.ObjectFromValue<T>(*value);
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> ArchiveDecoder::DecodeObjects(std::string_view key) {
    const ArchiveValue* value = DecodeValue(key);
    if (value == nullptr || value->IsNull()) return std::nullopt;
    return unarchiver_.ObjectsFromValue<T>(*value);
}

}  // namespace host
