#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "engine/platform/uni/uni_string.h"

namespace Orvane {

// Undoes percent encoding: "%" and two hexadecimal digits give that byte. An
// escape that is malformed ("%zz", a "%" with fewer than two bytes after it)
// or that would give a zero byte ("%00") is kept as it stands. "+" stays "+".
UNI::String DecodeURL(const UNI::String& text);

// The query attributes of a URL: unique keys in byte order (strcmp), each
// with a value, written as percent-encoded "key=value" pairs joined by "&".
class OrvURL {
public:
    using Attributes = std::map<UNI::String, UNI::String>;
    using iterator = Attributes::iterator;
    using const_iterator = Attributes::const_iterator;

    OrvURL() = default;
    // Deserialize(text); a text that does not parse leaves the set empty.
    explicit OrvURL(const UNI::String& text);
    virtual ~OrvURL() = default;

    // Adds the attribute or replaces the value of an existing key.
    OrvURL& SetAttrib(const UNI::String& key, const UNI::String& value);
    OrvURL& SetAttrib(const UNI::String& key, int32_t value);  // "%d"
    OrvURL& SetAttrib(const UNI::String& key, float value);    // "%f"
    OrvURL& SetAttrib(const UNI::String& key, int64_t value);  // "%ld"

    bool HasAttrib(const UNI::String& key) const;
    // The value; an empty text when the key is missing.
    UNI::String GetStringAttrib(const UNI::String& key) const;
    UNI::String GetValue(const UNI::String& key) const;
    // The value read as a number (as strtol, strtoll, atof); 0 when the key is
    // missing or the value does not start with a number.
    int32_t GetIntAttrib(const UNI::String& key) const;
    int64_t GetLongAttrib(const UNI::String& key) const;
    float GetFloatAttrib(const UNI::String& key) const;

    // True when the key was present and has been removed.
    bool RemoveAttrib(const UNI::String& key);
    void Clear();

    iterator Begin() { return m_attributes.begin(); }
    iterator End() { return m_attributes.end(); }
    const_iterator Begin() const { return m_attributes.begin(); }
    const_iterator End() const { return m_attributes.end(); }
    uint64_t Size() const { return m_attributes.size(); }

    // The query text: keys in byte order, every byte other than A-Z, a-z,
    // 0-9, ".", "_" and "~" written as "%" and two lower-case hex digits.
    UNI::String Serialize() const;
    // Replaces the content by the attributes of a query text; the first
    // occurrence of a key wins. False, with the set emptied, when a part has
    // no "=".
    bool Deserialize(const UNI::String& text);

    // The value of one key of a query text, as Deserialize and then
    // GetStringAttrib would give it (empty when the key is missing or the
    // text does not parse), without building the set: for callers that read
    // a single field of many addresses.
    static UNI::String ValueIn(std::string_view text, std::string_view key);

private:
    static constexpr uint64_t kEmptyLengthHint = 2;

    Attributes m_attributes;
    // Unencoded length of the query plus 2: key and value bytes plus 2 per
    // attribute; sizes the text that Serialize reserves.
    uint64_t m_lengthHint = kEmptyLengthHint;
};

}  // namespace Orvane
