/*
 * Turns a tree of archive values into tagged bytes and back. A magic and a version come first,
 * then the root value; a value is one tag byte followed by its payload, and containers recurse
 * under a depth limit that both directions share. Dictionary entries are written in key order, and
 * the reader insists on that order. A failed write yields an empty vector, and a failed read
 * leaves the caller with a null value.
 */
#include "host/archive/host_archive_value.h"

#include <cstring>

#include "host/archive/host_byte_codec.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'Q', 'A', 'R', 'C'};
constexpr std::uint8_t kVersion = 1;

// Value tags as written.
enum Tag : std::uint8_t {
    // These numbers are stored in archives, so changing one alters the meaning of existing data.
    // The two truth values have a tag each and need no payload.
    kNull = 0,
    kFalse = 1,
    kTrue = 2,
    kInteger = 3,
    kDouble = 4,
    kString = 5,
    kData = 6,
    kArray = 7,
    kDictionary = 8,
    kObject = 9,
};

bool EncodeFields(ByteWriter& out, const ArchiveValue::Dictionary& fields, int depth);

// The root has depth 0 and a value at exactly kMaxArchiveDepth is still written. On false, out may
// already hold part of the tree, so the caller must discard it.
bool Encode(ByteWriter& out, const ArchiveValue& value, int depth) {
    if (depth > kMaxArchiveDepth) return false;
    switch (value.kind()) {
        case ArchiveValue::Kind::Null:
            out.U8(kNull);
            return true;
        case ArchiveValue::Kind::Bool:
            out.U8(*value.AsBool() ? kTrue : kFalse);
            return true;
        case ArchiveValue::Kind::Integer:
            out.U8(kInteger);
            // The cast keeps the bit pattern: -1 is written as 64 set bits, and the reader's cast
            // back gives -1 again.
            out.U64(static_cast<std::uint64_t>(*value.AsInteger()));
            return true;
        case ArchiveValue::Kind::Double:
            out.U8(kDouble);
            out.F64(*value.AsDouble());
            return true;
        case ArchiveValue::Kind::String:
            // Text that is not valid UTF-8 makes the whole write fail; arbitrary bytes belong in
            // the Data kind, which is not checked.
            if (!IsValidUtf8(*value.AsString())) return false;
            out.U8(kString);
            out.Blob(*value.AsString());
            return true;
        case ArchiveValue::Kind::Data:
            out.U8(kData);
            out.Blob(*value.AsData());
            return true;
        case ArchiveValue::Kind::Array: {
            const auto& array = *value.AsArray();
            out.U8(kArray);
            out.U32(static_cast<std::uint32_t>(array.size()));
            for (const auto& element : array) {
                if (!Encode(out, element, depth + 1)) return false;
            }
            return true;
        }
        case ArchiveValue::Kind::Dictionary:
            out.U8(kDictionary);
            // depth is passed on unchanged because EncodeFields adds the one level for its
            // elements, just as the array case does.
            return EncodeFields(out, *value.AsDictionary(), depth);
        case ArchiveValue::Kind::Object: {
            const auto& object = *value.AsObject();
            // The reader refuses an empty class name, so writing one would make an archive that
            // cannot be read back.
            if (object.className.empty() || !IsValidUtf8(object.className)) return false;
            out.U8(kObject);
            out.Blob(object.className);
            return EncodeFields(out, object.fields, depth);
        }
    }
    return false;
}

// Shared by dictionaries and objects: the count, then each key as a blob followed by its tagged
// value.
bool EncodeFields(ByteWriter& out, const ArchiveValue::Dictionary& fields, int depth) {
    out.U32(static_cast<std::uint32_t>(fields.size()));
    for (const auto& [key, element] : fields) {
        if (!IsValidUtf8(key)) return false;
        out.Blob(key);
        if (!Encode(out, element, depth + 1)) return false;
    }
    return true;
}

class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    ArchiveError Run(ArchiveValue& out) {
        const std::uint8_t* magic;
        std::uint8_t version;
        // The order matters: Raw must succeed before magic may be read, and version is compared
        // only once U8 has set it.
        if (!in_.Raw(sizeof kMagic, magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
            !in_.U8(version) || version != kVersion) {
            return ArchiveError::Malformed;
        }
        // Decoding goes into a local value, so out receives nothing from a tree that fails
        // halfway.
        ArchiveValue root;
        if (!Value(root, 0)) return error_ == ArchiveError::None ? ArchiveError::Malformed : error_;
        // Bytes left over after the root make the archive malformed, even though the root itself
        // was read.
        if (!in_.AtEnd()) return ArchiveError::Malformed;
        out = std::move(root);
        return ArchiveError::None;
    }

private:
    // Keeps the first error and returns false, so that callers can fail in a single return
    // statement.
    bool Fail(ArchiveError error) {
        if (error_ == ArchiveError::None) error_ = error;
        return false;
    }

    // A count is believable only when every element could still have at least
    // one byte of input; this keeps a forged count from looping for long.
    bool Count(std::uint32_t& count) { return in_.U32(count) && count <= in_.remaining(); }

    bool Fields(ArchiveValue::Dictionary& fields, int depth) {
        std::uint32_t count;
        if (!Count(count)) return Fail(ArchiveError::Malformed);
        // Points at the key inside the map, as the local string has been moved from by then. This
        // relies on map entries staying in place while others are added.
        const std::string* previous = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string key;
            if (!in_.Text(key)) return Fail(ArchiveError::Malformed);
            // Keys are written in ascending order, once each; anything else
            // did not come from our writer.
            if (previous != nullptr && !(*previous < key)) return Fail(ArchiveError::Malformed);
            ArchiveValue element;
            if (!Value(element, depth + 1)) return false;
            // Keys are known to ascend strictly here, so the end is the right hint and the
            // insertion cannot meet a duplicate.
            auto it = fields.emplace_hint(fields.end(), std::move(key), std::move(element));
            previous = &it->first;
        }
        return true;
    }

    bool Value(ArchiveValue& out, int depth) {
        // Checked before any byte of the value is read, which bounds the recursion however deeply
        // the input nests.
        if (depth > kMaxArchiveDepth) return Fail(ArchiveError::TooDeep);
        std::uint8_t tag;
        if (!in_.U8(tag)) return Fail(ArchiveError::Malformed);
        switch (tag) {
            case kNull:
                out = ArchiveValue();
                return true;
            case kFalse:
            case kTrue:
                out = ArchiveValue::Bool(tag == kTrue);
                return true;
            case kInteger: {
                std::uint64_t bits;
                if (!in_.U64(bits)) return Fail(ArchiveError::Malformed);
                out = ArchiveValue::Integer(static_cast<std::int64_t>(bits));
                return true;
            }
            case kDouble: {
                double value;
                if (!in_.F64(value)) return Fail(ArchiveError::Malformed);
                out = ArchiveValue::Double(value);
                return true;
            }
            case kString: {
                std::string text;
                if (!in_.Text(text)) return Fail(ArchiveError::Malformed);
                out = ArchiveValue::String(std::move(text));
                return true;
            }
            case kData: {
                ArchiveValue::Bytes bytes;
                if (!in_.Blob(bytes)) return Fail(ArchiveError::Malformed);
                out = ArchiveValue::Data(std::move(bytes));
                return true;
            }
            case kArray: {
                std::uint32_t count;
                // A count of 5 with 3 bytes remaining is refused here, before any element is
                // built.
                if (!Count(count)) return Fail(ArchiveError::Malformed);
                ArchiveValue::Array array;
                for (std::uint32_t i = 0; i < count; ++i) {
                    // The array grows with each element read instead of being reserved from the
                    // count, so memory follows the input actually decoded.
                    array.emplace_back();
                    if (!Value(array.back(), depth + 1)) return false;
                }
                out = ArchiveValue::FromArray(std::move(array));
                return true;
            }
            case kDictionary: {
                ArchiveValue::Dictionary fields;
                if (!Fields(fields, depth)) return false;
                out = ArchiveValue::FromDictionary(std::move(fields));
                return true;
            }
            case kObject: {
                std::string className;
                if (!in_.Text(className) || className.empty()) return Fail(ArchiveError::Malformed);
                ArchiveValue::Dictionary fields;
                if (!Fields(fields, depth)) return false;
                out = ArchiveValue::FromObject(std::move(className), std::move(fields));
                return true;
            }
            default:
                return Fail(ArchiveError::Malformed);
        }
    }

    ByteReader in_;
    ArchiveError error_ = ArchiveError::None;
};

}  // namespace

ArchiveValue ArchiveValue::FromObject(std::string className, Dictionary fields) {
    // The object is held through a pointer to const, so copies of the value can share it without
    // one changing another's fields.
    return ArchiveValue(Make{}, std::shared_ptr<const Object>(std::make_shared<Object>(
                                    Object{std::move(className), std::move(fields)})));
}

// Gives null for any other kind. The pointer is owned by this value and must not outlive its last
// holder.
const ArchiveValue::Object* ArchiveValue::AsObject() const {
    const auto* object = std::get_if<std::shared_ptr<const Object>>(&value_);
    return object != nullptr ? object->get() : nullptr;
}

bool ArchiveValue::operator==(const ArchiveValue& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Object:
            // Compares the contents; comparing the shared pointers would call two equal objects
            // different when they were built separately.
            return *AsObject() == *other.AsObject();
        case Kind::Double: {
            // Bitwise, so that a NaN read back equals the NaN written.
            const double a = *AsDouble();
            // Comparing bits also makes 0.0 and -0.0 unequal, although the operator on doubles
            // treats them as equal.
            const double b = *other.AsDouble();
            return std::memcmp(&a, &b, sizeof a) == 0;
        }
        default:
            return value_ == other.value_;
    }
}

// A root of true gives six bytes: the four of the magic, version 1 and tag 2. An empty result can
// only mean failure, since a successful one holds at least the header.
std::vector<std::uint8_t> EncodeArchiveValue(const ArchiveValue& root) {
    ByteWriter out;
    out.Raw(kMagic, sizeof kMagic);
    out.U8(kVersion);
    if (!Encode(out, root, 0)) return {};
    return out.Take();
}

ArchiveError DecodeArchiveValue(const std::uint8_t* data, std::size_t size, ArchiveValue& out) {
    // Cleared first, so no earlier content survives a failure. A null pointer with size 0 passes
    // the next check and then fails as malformed for lack of a magic.
    out = ArchiveValue();
    if (data == nullptr && size != 0) return ArchiveError::Malformed;
    return Decoder(data, size).Run(out);
}

}  // namespace host
