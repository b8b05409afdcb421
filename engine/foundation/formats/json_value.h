#pragma once
// The engine's abstract JSON model. Service clients and data-exchange code see
// only these interfaces and the free helpers below; the one implementation
// (json_rapid.h) sits on rapidjson.
//
// Every value made by a parser lives in that parser's memory pool: a value
// must not outlive its parser, and nothing is returned to the pool before the
// parser is destroyed. Values handed out by GetMember and GetArray are copies.
// A parser and its values belong to one thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace vmh {

class IJsonValue {
public:
    virtual ~IJsonValue() = default;

    // True for JSON null, also for a value whose content was moved into
    // another one by AddMember or SetArray.
    virtual bool IsNull() const = 0;
    // Turns a non-object into an empty object first, then appends the member
    // (the name is copied; an existing member of that name is not replaced)
    // and moves the content of value in, leaving value JSON null. An empty
    // holder does nothing.
    virtual void AddMember(const char* name, std::unique_ptr<IJsonValue>&& value) = 0;
    // Removes the first member of that name; the last member takes its place.
    virtual bool RemoveMember(const char* name) = 0;
    virtual std::vector<std::string> GetMembers() const = 0;
    // Copies of the elements of an array; empty for anything else.
    virtual std::vector<std::unique_ptr<IJsonValue>> GetArray() const = 0;
    // The getters return false and leave their output alone on a type that
    // does not fit. GetDouble reads only numbers held as floating point (a
    // fraction or exponent, or an integer beyond both 64-bit ranges).
    virtual bool GetBool(bool& out) const = 0;
    virtual bool GetDouble(double& out) const = 0;
    // Compact JSON text; false (output untouched) when a NaN or an infinite
    // number cannot be written.
    virtual bool GetJsonString(UNI::String& out) const = 0;
    // A copy of the first member of that name, or an empty holder.
    virtual std::unique_ptr<IJsonValue> GetMember(const char* name) const = 0;
    virtual bool GetSint32(int& out) const = 0;
    virtual bool GetSint64(long long& out) const = 0;
    // The text up to its first zero byte.
    virtual bool GetString(UNI::String& out) const = 0;
    virtual bool GetUint32(unsigned int& out) const = 0;
    virtual bool GetUint64(unsigned long long& out) const = 0;
    // Makes the value an array of the given elements, moving each one's
    // content in and leaving it JSON null.
    virtual void SetArray(const std::vector<std::unique_ptr<IJsonValue>>& elements) = 0;
    virtual void SetBool(bool value) = 0;
    virtual void SetDouble(double value) = 0;
    virtual void SetSint32(int value) = 0;
    virtual void SetSint64(long long value) = 0;
    // A copy of the text up to its first zero byte.
    virtual void SetString(const UNI::String& value) = 0;
    virtual void SetUint32(unsigned int value) = 0;
    virtual void SetUint64(unsigned long long value) = 0;
};

class IJsonParser {
public:
    virtual ~IJsonParser() = default;

    // A new JSON null bound to this parser's pool.
    virtual std::unique_ptr<IJsonValue> CreateValue() = 0;
    // The holder of the document's root; a new parser's root is JSON null.
    virtual std::unique_ptr<IJsonValue>& GetRootValue() = 0;
    // Parses strict JSON (a leading UTF-8 byte-order mark is dropped) into a
    // new root value. On a parse error the result is false and the root is
    // JSON null: nothing of an earlier document survives.
    virtual bool Parse(const UNI::String& text) = 0;
    virtual bool Parse(const char* text, unsigned long length) = 0;
};

// Stateless; users create one as a local object. Not deleted through this
// interface, so it carries no virtual destructor.
class IJsonParserFactory {
public:
    virtual std::unique_ptr<IJsonParser> CreateJsonParser() = 0;

protected:
    ~IJsonParserFactory() = default;
};

// Member readers: false when the holder is empty or the member is missing,
// otherwise the result of the matching getter on a copy of the member.
bool GetMemberBool(const std::unique_ptr<IJsonValue>& object, const char* name, bool& out);
bool GetMemberDouble(const std::unique_ptr<IJsonValue>& object, const char* name, double& out);
bool GetMemberSint32(const std::unique_ptr<IJsonValue>& object, const char* name, int& out);
bool GetMemberSint64(const std::unique_ptr<IJsonValue>& object, const char* name, long long& out);
bool GetMemberUint32(const std::unique_ptr<IJsonValue>& object, const char* name,
                     unsigned int& out);
bool GetMemberUint64(const std::unique_ptr<IJsonValue>& object, const char* name,
                     unsigned long long& out);
bool GetMemberString(const std::unique_ptr<IJsonValue>& object, const char* name, UNI::String& out);
bool GetMemberJsonString(const std::unique_ptr<IJsonValue>& object, const char* name,
                         UNI::String& out);
// True whenever the member exists; out is then replaced by the member's
// elements (empty for a non-array). A missing member leaves out untouched.
bool GetMemberArray(const std::unique_ptr<IJsonValue>& object, const char* name,
                    std::vector<std::unique_ptr<IJsonValue>>& out);

// Member writers: append a member made with the parser's CreateValue (object
// becomes an object if it was not one). Nothing happens when either holder
// is empty.
void SetMemberBool(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                   const char* name, bool value);
void SetMemberDouble(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, double value);
void SetMemberSint32(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, int value);
void SetMemberSint64(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, long long value);
void SetMemberUint32(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, unsigned int value);
void SetMemberUint64(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, unsigned long long value);
void SetMemberString(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, const UNI::String& value);
// The elements are moved in and left JSON null.
void SetMemberArray(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                    const char* name, std::vector<std::unique_ptr<IJsonValue>> elements);

// False for an empty holder, else the value's RemoveMember.
bool RemoveMember(std::unique_ptr<IJsonValue>& object, const char* name);

}  // namespace vmh
