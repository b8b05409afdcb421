/*
 * Carries object graphs to archive bytes and back through a tree of ArchiveValue nodes. On the way
 * out, Archiver::ValueOf gives each object its own encoder, the object writes its keyed fields
 * there, and nested objects return to the same archiver, which keeps one depth count and one
 * failure flag for the whole graph. On the way in, Load must run first to fill the tree;
 * Instantiate then picks a factory by class name and hands it a decoder that reads straight from
 * that tree. Refusals met while decoding end up in Unarchiver::Fail.
 */
#include "host/archive/host_archiver.h"

#include <limits>

namespace host {

// ---- encoding ----

void ArchiveEncoder::EncodeBool(std::string_view key, bool value) {
    EncodeValue(key, ArchiveValue::Bool(value));
}

void ArchiveEncoder::EncodeInteger(std::string_view key, std::int64_t value) {
    EncodeValue(key, ArchiveValue::Integer(value));
}

void ArchiveEncoder::EncodeDouble(std::string_view key, double value) {
    EncodeValue(key, ArchiveValue::Double(value));
}

void ArchiveEncoder::EncodeString(std::string_view key, std::string value) {
    EncodeValue(key, ArchiveValue::String(std::move(value)));
}

void ArchiveEncoder::EncodeData(std::string_view key, std::vector<std::uint8_t> value) {
    EncodeValue(key, ArchiveValue::Data(std::move(value)));
}

void ArchiveEncoder::EncodeValue(std::string_view key, ArchiveValue value) {
    // A key written twice keeps its last value, as a keyed coder does.
    fields_.insert_or_assign(std::string(key), std::move(value));
}

void ArchiveEncoder::EncodeObject(std::string_view key, const Archivable* object) {
    EncodeValue(key, ValueOf(object));
}

// Goes back to the archiver that made this encoder, so nested objects count against the same depth
// bound and share its failure flag.
ArchiveValue ArchiveEncoder::ValueOf(const Archivable* object) { return archiver_.ValueOf(object); }

ArchiveValue Archiver::ValueOf(const Archivable* object) {
    if (object == nullptr || failed_) return ArchiveValue();
    // A cycle would recurse without end; the depth bound stops it, and the
    // archive could not be read back past that depth anyway.
    if (depth_ >= kMaxArchiveDepth) {
        // The root enters with depth_ at 0, so 64 nested objects pass and the 65th is refused. The
        // flag stays set, which makes the calls still unwinding return null at once instead of
        // walking the rest of the graph.
        failed_ = true;
        return ArchiveValue();
    }
    // Raised before the callback because nested ValueOf calls happen inside it, and lowered
    // afterwards so that siblings are measured from the same level.
    ++depth_;
    ArchiveEncoder encoder(*this);
    object->EncodeWithArchiver(encoder);
    --depth_;
    return ArchiveValue::FromObject(object->ArchiveClassName(), std::move(encoder.fields_));
}

std::vector<std::uint8_t> Archiver::ArchiveObject(const Archivable& root) {
    return ArchiveRootValue(ValueOf(&root));
}

std::vector<std::uint8_t> Archiver::ArchiveRootValue(const ArchiveValue& root) {
    // After a refusal the tree holds a null where the too-deep object stood. Encoding it would
    // yield a readable archive with data silently dropped, so nothing is written.
    if (failed_) return {};
    return EncodeArchiveValue(root);
}

// ---- class registry ----

ArchiveClassRegistry& ArchiveClassRegistry::Shared() {
    // A function-local static is built once, on first use, even with several threads arriving
    // together, so code running during static initialisation can already register classes.
    static ArchiveClassRegistry registry;
    return registry;
}

void ArchiveClassRegistry::Register(std::string className, Factory factory) {
    std::lock_guard<std::mutex> lock(mutex_);
    factories_.insert_or_assign(std::move(className), std::move(factory));
}

// The target name is looked up only in Find, so it may be registered after the substitution is
// set.
void ArchiveClassRegistry::SetClassForName(std::string archivedName, std::string className) {
    std::lock_guard<std::mutex> lock(mutex_);
    substitutions_.insert_or_assign(std::move(archivedName), std::move(className));
}

// Substitution is a single step: with A mapped to B and B to C, asking for A gives B's factory.
// The factory is returned as a copy so that it runs after the lock is released; a factory that
// decodes nested objects comes back here, and the mutex is not recursive.
ArchiveClassRegistry::Factory ArchiveClassRegistry::Find(std::string_view archivedName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string_view name = archivedName;
    if (auto sub = substitutions_.find(name); sub != substitutions_.end()) name = sub->second;
    auto it = factories_.find(name);
    return it == factories_.end() ? Factory() : it->second;
}

// ---- decoding ----

Unarchiver::Unarchiver(const ArchiveClassRegistry& registry) : registry_(registry) {}

void Unarchiver::SetClassForName(std::string archivedName, std::string className) {
    substitutions_.insert_or_assign(std::move(archivedName), std::move(className));
}

ArchiveError Unarchiver::Load(const std::uint8_t* data, std::size_t size) {
    const ArchiveError error = DecodeArchiveValue(data, size, root_);
    if (error != ArchiveError::None) Fail(error);
    return error;
}

// The first error is kept but each refusal is counted. ObjectsFromValue compares the count around
// each element: with an error already recorded, an unknown class leaves error_ as it was yet moves
// failures_ from 1 to 2, which tells it apart from a factory that merely answered null.
void Unarchiver::Fail(ArchiveError error) {
    if (error == ArchiveError::None) return;
    ++failures_;
    if (error_ == ArchiveError::None) error_ = error;
}

std::shared_ptr<Archivable> Unarchiver::Instantiate(const ArchiveValue& value) {
    if (value.IsNull()) return nullptr;
    const auto* object = value.AsObject();
    if (object == nullptr) {
        Fail(ArchiveError::WrongType);
        return nullptr;
    }
    ArchiveClassRegistry::Factory factory;
    // A local substitution is applied before the registry's own, and both can take effect: A
    // mapped to B here and B to C in the registry builds A with C's factory.
    if (auto sub = substitutions_.find(object->className); sub != substitutions_.end()) {
        factory = registry_.Find(sub->second);
    } else {
        factory = registry_.Find(object->className);
    }
    // Calling an empty std::function would throw, so a missing class is turned into a recorded
    // error first.
    if (!factory) {
        Fail(ArchiveError::UnknownClass);
        return nullptr;
    }
    // The decoder lives for this call only and refers to the record inside the tree, so a factory
    // must copy what it wants to keep.
    ArchiveDecoder decoder(*this, *object);
    return factory(decoder);
}

bool ArchiveDecoder::Contains(std::string_view key) const {
    return fields_.find(key) != fields_.end();
}

const ArchiveValue* ArchiveDecoder::DecodeValue(std::string_view key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? nullptr : &it->second;
}

// An archived null counts as another kind here, so asking for a bool, integer or double under a
// key that holds null records WrongType, unlike an absent key.
const ArchiveValue* ArchiveDecoder::Typed(std::string_view key, ArchiveValue::Kind kind) {
    const ArchiveValue* value = DecodeValue(key);
    if (value == nullptr) return nullptr;
    if (value->kind() != kind) {
        Fail(ArchiveError::WrongType);
        return nullptr;
    }
    return value;
}

std::optional<bool> ArchiveDecoder::DecodeBool(std::string_view key) {
    const auto* value = Typed(key, ArchiveValue::Kind::Bool);
    return value ? std::optional<bool>(*value->AsBool()) : std::nullopt;
}

std::optional<std::int64_t> ArchiveDecoder::DecodeInteger(std::string_view key) {
    const auto* value = Typed(key, ArchiveValue::Kind::Integer);
    return value ? std::optional<std::int64_t>(*value->AsInteger()) : std::nullopt;
}

std::optional<std::int32_t> ArchiveDecoder::DecodeInt32(std::string_view key) {
    const auto wide = DecodeInteger(key);
    if (!wide) return std::nullopt;
    // Compared at 64 bits, before narrowing: 2147483647 passes, while 2147483648 is refused
    // instead of wrapping to a negative number.
    if (*wide < std::numeric_limits<std::int32_t>::min() ||
        *wide > std::numeric_limits<std::int32_t>::max()) {
        Fail(ArchiveError::WrongType);
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*wide);
}

// Numbers are not converted between kinds: a field written as an integer is refused here.
std::optional<double> ArchiveDecoder::DecodeDouble(std::string_view key) {
    const auto* value = Typed(key, ArchiveValue::Kind::Double);
    return value ? std::optional<double>(*value->AsDouble()) : std::nullopt;
}

std::optional<std::string> ArchiveDecoder::DecodeString(std::string_view key) {
    const ArchiveValue* value = DecodeValue(key);
    // Null is sorted out before Typed, which would record it as WrongType; for texts, bytes and
    // text lists it reads like an absent key.
    if (value == nullptr || value->IsNull()) return std::nullopt;
    value = Typed(key, ArchiveValue::Kind::String);
    return value ? std::optional<std::string>(*value->AsString()) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ArchiveDecoder::DecodeData(std::string_view key) {
    const ArchiveValue* value = DecodeValue(key);
    if (value == nullptr || value->IsNull()) return std::nullopt;
    value = Typed(key, ArchiveValue::Kind::Data);
    return value ? std::optional<std::vector<std::uint8_t>>(*value->AsData()) : std::nullopt;
}

std::optional<std::vector<std::string>> ArchiveDecoder::DecodeStrings(std::string_view key) {
    const ArchiveValue* value = DecodeValue(key);
    if (value == nullptr || value->IsNull()) return std::nullopt;
    value = Typed(key, ArchiveValue::Kind::Array);
    if (value == nullptr) return std::nullopt;
    std::vector<std::string> texts;
    // One element that is not a text, null included, refuses the whole list. An empty array gives
    // an empty list, not an empty optional.
    for (const auto& element : *value->AsArray()) {
        const auto* text = element.AsString();
        if (text == nullptr) {
            Fail(ArchiveError::WrongType);
            return std::nullopt;
        }
        texts.push_back(*text);
    }
    return texts;
}

}  // namespace host
