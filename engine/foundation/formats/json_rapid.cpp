#include "engine/foundation/formats/json_rapid.h"

#include <cmath>
#include <cstring>
#include <utility>

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/foundation/formats/json_rapid_factory.h"

namespace vmh {

namespace {

// Index of the first member whose name has exactly the bytes of name, or
// the member count. Lengths are compared first, so names holding a zero
// byte never match a C text.
rapidjson::SizeType FindFirstMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::SizeType count = object.MemberCount();
    const std::size_t length = std::strlen(name);
    rapidjson::SizeType index = 0;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it, ++index) {
        if (it->name.GetStringLength() == length &&
            std::memcmp(it->name.GetString(), name, length) == 0) {
            return index;
        }
    }
    return count;
}

// Feeds the parser's events into the document and refuses the text once
// arrays and objects nest deeper than kMaxJsonDepth. The reader calls
// StartObject/StartArray before it descends, so refusing there stops the
// recursion in time.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    // The reader lets some numbers past the double range through as
    // infinity (11e308); JSON has no infinity, and no writer could give it
    // back, so such a text is refused.
    bool Double(double d) { return std::isfinite(d) && m_document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
        return m_document.RawNumber(s, n, copy);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
        return m_document.String(s, n, copy);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
    bool StartObject() { return Descend() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return Descend() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_document.EndArray(elements);
    }

private:
    bool Descend() { return ++m_depth <= kMaxJsonDepth; }

    rapidjson::Document& m_document;
    unsigned m_depth = 0;
};

}  // namespace

// ---- RapidJsonValue --------------------------------------------------------

RapidJsonValue::RapidJsonValue(JsonPool& pool) : m_pool(pool) {}

RapidJsonValue::RapidJsonValue(const rapidjson::Value& source, JsonPool& pool)
    : m_pool(pool), m_value(source, pool) {}

std::unique_ptr<RapidJsonValue> RapidJsonValue::Adopt(rapidjson::Value& source, JsonPool& pool) {
    auto value = std::make_unique<RapidJsonValue>(pool);
    value->m_value = source;  // rapidjson's assignment moves and leaves source null
    return value;
}

rapidjson::Value RapidJsonValue::TakeContent(RapidJsonValue& from) {
    rapidjson::Value content;
    if (&from.m_pool == &m_pool) {
        content = from.m_value;
    } else {
        content.CopyFrom(from.m_value, m_pool);
        from.m_value.SetNull();
    }
    return content;
}

bool RapidJsonValue::IsNull() const { return m_value.IsNull(); }

void RapidJsonValue::AddMember(const char* name, std::unique_ptr<IJsonValue>&& value) {
    auto* from = dynamic_cast<RapidJsonValue*>(value.get());
    // A value cannot become its own member, and a value of another model has
    // no content this one could take.
    if (from == nullptr || from == this || name == nullptr) {
        return;
    }
    if (!m_value.IsObject()) {
        m_value.SetObject();
    }
    // The name is copied into the pool: callers build names in buffers of
    // their own that may be gone before the document is written.
    rapidjson::Value key(name, static_cast<rapidjson::SizeType>(std::strlen(name)), m_pool);
    rapidjson::Value content = TakeContent(*from);
    m_value.AddMember(key, content, m_pool);
}

bool RapidJsonValue::RemoveMember(const char* name) {
    if (!m_value.IsObject() || name == nullptr) {
        return false;
    }
    const rapidjson::SizeType index = FindFirstMember(m_value, name);
    if (index == m_value.MemberCount()) {
        return false;
    }
    m_value.RemoveMember(m_value.MemberBegin() + index);  // the last member moves into its place
    return true;
}

std::vector<std::string> RapidJsonValue::GetMembers() const {
    std::vector<std::string> names;
    if (!m_value.IsObject()) {
        return names;
    }
    names.reserve(m_value.MemberCount());
    for (auto it = m_value.MemberBegin(); it != m_value.MemberEnd(); ++it) {
        names.emplace_back(it->name.GetString(), it->name.GetStringLength());
    }
    return names;
}

std::vector<std::unique_ptr<IJsonValue>> RapidJsonValue::GetArray() const {
    std::vector<std::unique_ptr<IJsonValue>> elements;
    if (!m_value.IsArray()) {
        return elements;
    }
    elements.reserve(m_value.Size());
    for (auto it = m_value.Begin(); it != m_value.End(); ++it) {
        elements.push_back(std::make_unique<RapidJsonValue>(*it, m_pool));
    }
    return elements;
}

bool RapidJsonValue::GetBool(bool& out) const {
    if (!m_value.IsBool()) {
        return false;
    }
    out = m_value.GetBool();
    return true;
}

bool RapidJsonValue::GetDouble(double& out) const {
    if (!m_value.IsDouble()) {
        return false;
    }
    out = m_value.GetDouble();
    return true;
}

bool RapidJsonValue::GetJsonString(UNI::String& out) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The default writer refuses NaN and infinities, and so does Accept.
    if (!m_value.Accept(writer)) {
        return false;
    }
    out = UNI::String(buffer.GetString(), buffer.GetSize());
    return true;
}

std::unique_ptr<IJsonValue> RapidJsonValue::GetMember(const char* name) const {
    if (!m_value.IsObject() || name == nullptr) {
        return nullptr;
    }
    const rapidjson::SizeType index = FindFirstMember(m_value, name);
    if (index == m_value.MemberCount()) {
        return nullptr;
    }
    return std::make_unique<RapidJsonValue>((m_value.MemberBegin() + index)->value, m_pool);
}

bool RapidJsonValue::GetSint32(int& out) const {
    if (!m_value.IsInt()) {
        return false;
    }
    out = m_value.GetInt();
    return true;
}

bool RapidJsonValue::GetSint64(long long& out) const {
    if (!m_value.IsInt64()) {
        return false;
    }
    out = m_value.GetInt64();
    return true;
}

bool RapidJsonValue::GetString(UNI::String& out) const {
    if (!m_value.IsString()) {
        return false;
    }
    out = m_value.GetString();  // up to the first zero byte
    return true;
}

bool RapidJsonValue::GetUint32(unsigned int& out) const {
    if (!m_value.IsUint()) {
        return false;
    }
    out = m_value.GetUint();
    return true;
}

bool RapidJsonValue::GetUint64(unsigned long long& out) const {
    if (!m_value.IsUint64()) {
        return false;
    }
    out = m_value.GetUint64();
    return true;
}

void RapidJsonValue::SetArray(const std::vector<std::unique_ptr<IJsonValue>>& elements) {
    // Gather first: an element's content may only be taken once this value is
    // known not to be among them.
    std::vector<RapidJsonValue*> sources;
    sources.reserve(elements.size());
    for (const auto& element : elements) {
        auto* from = dynamic_cast<RapidJsonValue*>(element.get());
        if (from != nullptr && from != this) {
            sources.push_back(from);
        }
    }
    m_value.SetArray();
    m_value.Reserve(static_cast<rapidjson::SizeType>(sources.size()), m_pool);
    for (RapidJsonValue* from : sources) {
        rapidjson::Value content = TakeContent(*from);
        m_value.PushBack(content, m_pool);
    }
}

void RapidJsonValue::SetBool(bool value) { m_value.SetBool(value); }

void RapidJsonValue::SetDouble(double value) { m_value.SetDouble(value); }

void RapidJsonValue::SetSint32(int value) { m_value.SetInt(value); }

void RapidJsonValue::SetSint64(long long value) { m_value.SetInt64(value); }

void RapidJsonValue::SetString(const UNI::String& value) {
    const char* text = value.cString();
    m_value.SetString(text, static_cast<rapidjson::SizeType>(std::strlen(text)), m_pool);
}

void RapidJsonValue::SetUint32(unsigned int value) { m_value.SetUint(value); }

void RapidJsonValue::SetUint64(unsigned long long value) { m_value.SetUint64(value); }

// ---- RapidJsonParser -------------------------------------------------------

RapidJsonParser::RapidJsonParser()
    : m_pool(kPoolChunkBytes),
      m_document(&m_pool, kParseStackBytes),
      m_root(std::make_unique<RapidJsonValue>(m_pool)) {}

RapidJsonParser::~RapidJsonParser() = default;

std::unique_ptr<IJsonValue> RapidJsonParser::CreateValue() {
    return std::make_unique<RapidJsonValue>(m_pool);
}

std::unique_ptr<IJsonValue>& RapidJsonParser::GetRootValue() { return m_root; }

bool RapidJsonParser::Parse(const UNI::String& text) {
    return Parse(text.cString(), static_cast<unsigned long>(text.size()));
}

bool RapidJsonParser::Parse(const char* text, unsigned long length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes == nullptr) {
        length = 0;
    }
    // Drop a UTF-8 byte-order mark; each byte is tested on its own.
    unsigned long start = 0;
    if (start < length && bytes[start] == 0xEF) {
        ++start;
    }
    if (start < length && bytes[start] == 0xBB) {
        ++start;
    }
    if (start < length && bytes[start] == 0xBF) {
        ++start;
    }
    const std::size_t rest = length - start;

    rapidjson::MemoryStream stream(bytes == nullptr ? "" : text + start, rest);
    bool parsed = false;
    auto generate = [&stream, rest, &parsed](rapidjson::Document& document) {
        DepthLimitedBuilder builder(document);
        rapidjson::Reader reader;
        // The stream reports a zero byte as its end, so a text with a zero
        // byte after a complete value would otherwise pass as that value.
        parsed = !reader.Parse(stream, builder).IsError() && stream.Tell() == rest;
        return parsed;
    };
    m_document.Populate(generate);
    if (!parsed) {
        m_document.SetNull();  // no earlier document survives a failed parse
    }
    m_root = RapidJsonValue::Adopt(m_document, m_pool);
    return parsed;
}

// ---- RapidJsonParserFactory ------------------------------------------------

std::unique_ptr<IJsonParser> RapidJsonParserFactory::CreateJsonParser() {
    return std::make_unique<RapidJsonParser>();
}

}  // namespace vmh
