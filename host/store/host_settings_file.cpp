#include "host/store/host_settings_file.h"

#include <cstring>

#include "host/archive/host_byte_codec.h"

namespace host {

namespace {

constexpr char kMagic[4] = {'Q', 'S', 'T', 'G'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = sizeof kMagic + 1 + 4 + 4;

enum Tag : std::uint8_t {
    kFalse = 0,
    kTrue = 1,
    kInteger = 2,
    kUnsigned = 3,
    kFloat = 4,
    kDouble = 5,
    kString = 6,
    kDate = 7,
    kData = 8,
    kArray = 9,
    kDictionary = 10,
};

bool EncodeDictionary(ByteWriter& out, const SettingValue::Dictionary& dictionary, int depth);

bool EncodeValue(ByteWriter& out, const SettingValue& value, int depth) {
    if (depth > kMaxSettingsDepth) return false;
    using Kind = SettingValue::Kind;
    switch (value.kind()) {
        case Kind::Bool:
            out.U8(*value.ToBool() ? kTrue : kFalse);
            return true;
        case Kind::Integer:
            out.U8(kInteger);
            out.U64(static_cast<std::uint64_t>(*value.ToInteger()));
            return true;
        case Kind::Unsigned:
            out.U8(kUnsigned);
            out.U64(*value.ToUnsigned());
            return true;
        case Kind::Float:
            out.U8(kFloat);
            out.F32(*value.AsFloat());  // its own bits: a round trip through double would quiet a
                                        // signalling NaN
            return true;
        case Kind::Double:
            out.U8(kDouble);
            out.F64(*value.ToDouble());
            return true;
        case Kind::String:
            if (!IsValidUtf8(*value.AsString())) return false;
            out.U8(kString);
            out.Blob(*value.AsString());
            return true;
        case Kind::Date:
            out.U8(kDate);
            out.F64(value.AsDate()->secondsSince1970);
            return true;
        case Kind::Data:
            out.U8(kData);
            out.Blob(*value.AsData());
            return true;
        case Kind::Array:
            out.U8(kArray);
            out.U32(static_cast<std::uint32_t>(value.AsArray()->size()));
            for (const auto& element : *value.AsArray()) {
                if (!EncodeValue(out, element, depth + 1)) return false;
            }
            return true;
        case Kind::Dictionary:
            out.U8(kDictionary);
            return EncodeDictionary(out, *value.AsDictionary(), depth);
    }
    return false;
}

bool EncodeDictionary(ByteWriter& out, const SettingValue::Dictionary& dictionary, int depth) {
    out.U32(static_cast<std::uint32_t>(dictionary.size()));
    for (const auto& [key, element] : dictionary) {
        if (!IsValidUtf8(key)) return false;
        out.Blob(key);
        if (!EncodeValue(out, element, depth + 1)) return false;
    }
    return true;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    bool Dictionary(SettingValue::Dictionary& out, int depth) {
        std::uint32_t count;
        if (!Count(count)) return Fail(SettingsFileError::Malformed);
        const std::string* previous = nullptr;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string key;
            if (!in_.Text(key)) return Fail(SettingsFileError::Malformed);
            if (previous != nullptr && !(*previous < key))
                return Fail(SettingsFileError::Malformed);
            std::optional<SettingValue> element;
            if (!Value(element, depth + 1)) return false;
            auto it = out.emplace_hint(out.end(), std::move(key), std::move(*element));
            previous = &it->first;
        }
        return true;
    }

    bool AtEnd() const { return in_.AtEnd(); }
    SettingsFileError error() const {
        return error_ == SettingsFileError::None ? SettingsFileError::Malformed : error_;
    }

private:
    bool Fail(SettingsFileError error) {
        if (error_ == SettingsFileError::None) error_ = error;
        return false;
    }

    bool Count(std::uint32_t& count) { return in_.U32(count) && count <= in_.remaining(); }

    bool Value(std::optional<SettingValue>& out, int depth) {
        if (depth > kMaxSettingsDepth) return Fail(SettingsFileError::TooDeep);
        std::uint8_t tag;
        if (!in_.U8(tag)) return Fail(SettingsFileError::Malformed);
        switch (tag) {
            case kFalse:
            case kTrue:
                out = SettingValue::Bool(tag == kTrue);
                return true;
            case kInteger:
            case kUnsigned: {
                std::uint64_t bits;
                if (!in_.U64(bits)) return Fail(SettingsFileError::Malformed);
                out = tag == kInteger ? SettingValue::Integer(static_cast<std::int64_t>(bits))
                                      : SettingValue::Unsigned(bits);
                return true;
            }
            case kFloat: {
                float value;
                if (!in_.F32(value)) return Fail(SettingsFileError::Malformed);
                out = SettingValue::Float(value);
                return true;
            }
            case kDouble:
            case kDate: {
                double value;
                if (!in_.F64(value)) return Fail(SettingsFileError::Malformed);
                out = tag == kDouble ? SettingValue::Double(value)
                                     : SettingValue::Date(SettingDate{value});
                return true;
            }
            case kString: {
                std::string text;
                if (!in_.Text(text)) return Fail(SettingsFileError::Malformed);
                out = SettingValue::String(std::move(text));
                return true;
            }
            case kData: {
                SettingValue::Bytes bytes;
                if (!in_.Blob(bytes)) return Fail(SettingsFileError::Malformed);
                out = SettingValue::Data(std::move(bytes));
                return true;
            }
            case kArray: {
                std::uint32_t count;
                if (!Count(count)) return Fail(SettingsFileError::Malformed);
                SettingValue::Array array;
                for (std::uint32_t i = 0; i < count; ++i) {
                    std::optional<SettingValue> element;
                    if (!Value(element, depth + 1)) return false;
                    array.push_back(std::move(*element));
                }
                out = SettingValue::FromArray(std::move(array));
                return true;
            }
            case kDictionary: {
                SettingValue::Dictionary dictionary;
                if (!Dictionary(dictionary, depth)) return false;
                out = SettingValue::FromDictionary(std::move(dictionary));
                return true;
            }
            default:
                return Fail(SettingsFileError::Malformed);
        }
    }

    ByteReader in_;
    SettingsFileError error_ = SettingsFileError::None;
};

}  // namespace

std::vector<std::uint8_t> EncodeSettingsFile(const SettingValue::Dictionary& settings) {
    ByteWriter payload;
    if (!EncodeDictionary(payload, settings, 0)) return {};
    const auto& body = payload.bytes();
    ByteWriter out;
    out.Raw(kMagic, sizeof kMagic);
    out.U8(kVersion);
    out.U32(static_cast<std::uint32_t>(body.size()));
    out.U32(Crc32(body.data(), body.size()));
    out.Raw(body.data(), body.size());
    return out.Take();
}

SettingsFileError DecodeSettingsFile(const std::uint8_t* data, std::size_t size,
                                     SettingValue::Dictionary& out) {
    out.clear();
    if (data == nullptr || size < kHeaderSize) return SettingsFileError::Malformed;
    ByteReader header(data, kHeaderSize);
    const std::uint8_t* magic;
    std::uint8_t version;
    std::uint32_t length;
    std::uint32_t crc;
    header.Raw(sizeof kMagic, magic);
    header.U8(version);
    header.U32(length);
    header.U32(crc);
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || version != kVersion ||
        length != size - kHeaderSize || crc != Crc32(data + kHeaderSize, length)) {
        return SettingsFileError::Malformed;
    }
    Reader reader(data + kHeaderSize, length);
    SettingValue::Dictionary settings;
    if (!reader.Dictionary(settings, 0)) return reader.error();
    if (!reader.AtEnd()) return SettingsFileError::Malformed;
    out = std::move(settings);
    return SettingsFileError::None;
}

}  // namespace host
