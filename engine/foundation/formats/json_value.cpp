/*
 * Implements the free helpers that read and write one named member of a JSON object, so that
 * callers need not handle the member's value themselves. The readers pass a getter of IJsonValue
 * as a member pointer to one template, which fetches a copy of the member, applies the getter and
 * drops the copy. The writers pass a lambda to a second template, which has the parser make a null
 * value, lets the lambda fill it and moves it into the object. No state is kept here; the values
 * live in the parser's pool, so the parser must outlive them.
 */
#include "engine/foundation/formats/json_value.h"

#include <utility>

namespace vmh {

namespace {

// Reads a copy of the member with one getter; the copy goes when this returns.
template <class Out, class Getter>
bool ReadMember(const std::unique_ptr<IJsonValue>& object, const char* name, Out& out,
                Getter getter) {
    if (!object) {
        return false;
    }
    // GetMember builds a copy in the parser's pool, which gives nothing back until the parser
    // goes, so repeated reads of a large member keep adding to the pool.
    const std::unique_ptr<IJsonValue> member = object->GetMember(name);
    if (!member) {
        return false;
    }
    return ((*member).*getter)(out);
}

// AddMember appends without replacing, and GetMember finds the first match: writing 1 and then 2
// under one name leaves both, and the readers still see 1. Call RemoveMember first to replace a
// value.
template <class Setter>
void WriteMember(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                 const char* name, Setter setter) {
    if (!parser || !object) {
        return;
    }
    std::unique_ptr<IJsonValue> member = parser->CreateValue();
    setter(*member);
    object->AddMember(name, std::move(member));
}

}  // namespace

bool GetMemberBool(const std::unique_ptr<IJsonValue>& object, const char* name, bool& out) {
    return ReadMember(object, name, out, &IJsonValue::GetBool);
}

// An integer member is not converted: 3 gives false here, while 3.0 or 3e0 gives 3.
bool GetMemberDouble(const std::unique_ptr<IJsonValue>& object, const char* name, double& out) {
    return ReadMember(object, name, out, &IJsonValue::GetDouble);
}

bool GetMemberSint32(const std::unique_ptr<IJsonValue>& object, const char* name, int& out) {
    return ReadMember(object, name, out, &IJsonValue::GetSint32);
}

bool GetMemberSint64(const std::unique_ptr<IJsonValue>& object, const char* name, long long& out) {
    return ReadMember(object, name, out, &IJsonValue::GetSint64);
}

bool GetMemberUint32(const std::unique_ptr<IJsonValue>& object, const char* name,
                     unsigned int& out) {
    return ReadMember(object, name, out, &IJsonValue::GetUint32);
}

bool GetMemberUint64(const std::unique_ptr<IJsonValue>& object, const char* name,
                     unsigned long long& out) {
    return ReadMember(object, name, out, &IJsonValue::GetUint64);
}

bool GetMemberString(const std::unique_ptr<IJsonValue>& object, const char* name,
                     UNI::String& out) {
    return ReadMember(object, name, out, &IJsonValue::GetString);
}

bool GetMemberJsonString(const std::unique_ptr<IJsonValue>& object, const char* name,
                         UNI::String& out) {
    return ReadMember(object, name, out, &IJsonValue::GetJsonString);
}

// Does not go through ReadMember because GetArray returns its vector and has no success flag, so
// the presence of the member decides the result.
bool GetMemberArray(const std::unique_ptr<IJsonValue>& object, const char* name,
                    std::vector<std::unique_ptr<IJsonValue>>& out) {
    if (!object) {
        return false;
    }
    const std::unique_ptr<IJsonValue> member = object->GetMember(name);
    if (!member) {
        return false;
    }
    out = member->GetArray();
    return true;
}

void SetMemberBool(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                   const char* name, bool value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetBool(value); });
}

void SetMemberDouble(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, double value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetDouble(value); });
}

void SetMemberSint32(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, int value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetSint32(value); });
}

void SetMemberSint64(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, long long value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetSint64(value); });
}

void SetMemberUint32(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, unsigned int value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetUint32(value); });
}

void SetMemberUint64(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, unsigned long long value) {
    WriteMember(parser, object, name, [value](IJsonValue& v) { v.SetUint64(value); });
}

// The lambda may hold value by reference because WriteMember runs it before returning.
void SetMemberString(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                     const char* name, const UNI::String& value) {
    WriteMember(parser, object, name, [&value](IJsonValue& v) { v.SetString(value); });
}

// Taken by value, so the caller hands over the holders, and the emptied elements are destroyed on
// return.
void SetMemberArray(std::unique_ptr<IJsonParser>& parser, std::unique_ptr<IJsonValue>& object,
                    const char* name, std::vector<std::unique_ptr<IJsonValue>> elements) {
    WriteMember(parser, object, name, [&elements](IJsonValue& v) { v.SetArray(elements); });
}

bool RemoveMember(std::unique_ptr<IJsonValue>& object, const char* name) {
    return object ? object->RemoveMember(name) : false;
}

}  // namespace vmh
