#pragma once
// The rapidjson implementation of the engine's JSON model. Users reach it
// through the interfaces of json_value.h and the factory of
// json_rapid_factory.h; this header is for code that needs the concrete
// types.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/foundation/formats/json_value.h"

namespace vmh {

using JsonPool = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

// Deepest nesting of arrays and objects a parsed text may have. The parser,
// the copies and the writer all recurse once per level, so a hostile text
// must not be able to choose the depth.
constexpr unsigned kMaxJsonDepth = 512;

// A value bound to its parser's pool. It holds its own tree: whatever it is
// built from is deep-copied into the pool, so no value shares nodes with
// another.
class RapidJsonValue final : public IJsonValue {
public:
    // JSON null.
    explicit RapidJsonValue(JsonPool& pool);
    // A deep copy of source in pool.
    RapidJsonValue(const rapidjson::Value& source, JsonPool& pool);
    // Takes the content of source, which must live in pool; source becomes
    // JSON null.
    static std::unique_ptr<RapidJsonValue> Adopt(rapidjson::Value& source, JsonPool& pool);

    RapidJsonValue(const RapidJsonValue&) = delete;
    RapidJsonValue& operator=(const RapidJsonValue&) = delete;

    bool IsNull() const override;
    void AddMember(const char* name, std::unique_ptr<IJsonValue>&& value) override;
    bool RemoveMember(const char* name) override;
    std::vector<std::string> GetMembers() const override;
    std::vector<std::unique_ptr<IJsonValue>> GetArray() const override;
    bool GetBool(bool& out) const override;
    bool GetDouble(double& out) const override;
    bool GetJsonString(UNI::String& out) const override;
    std::unique_ptr<IJsonValue> GetMember(const char* name) const override;
    bool GetSint32(int& out) const override;
    bool GetSint64(long long& out) const override;
    bool GetString(UNI::String& out) const override;
    bool GetUint32(unsigned int& out) const override;
    bool GetUint64(unsigned long long& out) const override;
    void SetArray(const std::vector<std::unique_ptr<IJsonValue>>& elements) override;
    void SetBool(bool value) override;
    void SetDouble(double value) override;
    void SetSint32(int value) override;
    void SetSint64(long long value) override;
    void SetString(const UNI::String& value) override;
    void SetUint32(unsigned int value) override;
    void SetUint64(unsigned long long value) override;

private:
    // Moves the content of from into a value of this pool, leaving from JSON
    // null. A value of another parser is deep-copied instead of moved, so
    // nothing here points into a pool that may go first.
    rapidjson::Value TakeContent(RapidJsonValue& from);

    JsonPool& m_pool;
    rapidjson::Value m_value;
};

class RapidJsonParser final : public IJsonParser {
public:
    static constexpr std::size_t kPoolChunkBytes = 64 * 1024;
    static constexpr std::size_t kParseStackBytes = 1024;

    RapidJsonParser();
    ~RapidJsonParser() override;
    RapidJsonParser(const RapidJsonParser&) = delete;
    RapidJsonParser& operator=(const RapidJsonParser&) = delete;

    std::unique_ptr<IJsonValue> CreateValue() override;
    std::unique_ptr<IJsonValue>& GetRootValue() override;
    bool Parse(const UNI::String& text) override;
    bool Parse(const char* text, unsigned long length) override;

private:
    // Declared before everything that allocates in it.
    JsonPool m_pool;
    rapidjson::Document m_document;
    std::unique_ptr<IJsonValue> m_root;
};

}  // namespace vmh
