#include "engine/foundation/middleware/base_notification.h"

#include <string_view>
#include <utility>

#include <json/json.h>

#include "engine/foundation/middleware/base_json_text.h"

namespace {

// Names and texts keep every byte across the two string types.
std::string ToStd(const UNI::String& text) { return std::string(text.cString(), text.size()); }

UNI::String ToUni(const std::string& text) { return UNI::String(text.data(), text.size()); }

}  // namespace

// ---- JsonNode --------------------------------------------------------------

bool BaseNotification::JsonNode::NameOrder::operator()(const UNI::String& a,
                                                       const UNI::String& b) const {
    return std::string_view(a.cString(), a.size()) < std::string_view(b.cString(), b.size());
}

void BaseNotification::JsonNode::FromJson(const std::string& text) {
    Json::Value json;
    if (middleware_json::ParseJsonText(text, json)) {
        Load(json);
    }
}

void BaseNotification::JsonNode::Load(const Json::Value& json) {
    if (!json.isObject()) {
        value = ToUni(middleware_json::CompactJsonText(json));
        leaf = true;
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        JsonNode child;
        if (it->isObject()) {
            child.Load(*it);
        } else {
            child.value = ToUni(middleware_json::CompactJsonText(*it));
            child.leaf = true;
        }
        children.emplace(ToUni(it.name()), std::move(child));  // an earlier child stays
    }
}

// The tree is turned back into a JsonCpp value member by member, never by
// pasting names into JSON text, so any name (quotes, backslashes, control
// characters) comes out escaped.
void BaseNotification::JsonNode::Build(Json::Value& out) const {
    out = Json::Value();
    if (leaf) {
        middleware_json::ParseJsonText(ToStd(value), out);
        return;
    }
    for (const auto& [name, child] : children) {
        Json::Value member;
        child.Build(member);
        out[ToStd(name)] = std::move(member);
    }
}

std::string BaseNotification::JsonNode::ToJson() const {
    if (leaf) {
        return ToStd(value);
    }
    Json::Value json;
    Build(json);
    return middleware_json::StyledJsonText(json);
}

bool BaseNotification::JsonNode::ContainsKey(const UNI::String& key) const {
    return children.find(key) != children.end();
}

bool BaseNotification::JsonNode::MemberJson(const UNI::String& key, Json::Value& out) const {
    const auto it = children.find(key);
    if (it == children.end()) {
        return false;
    }
    it->second.Build(out);
    return true;
}

bool BaseNotification::JsonNode::GetValueForKey(const UNI::String& key, double& result) const {
    Json::Value member;
    if (!MemberJson(key, member) || !member.isConvertibleTo(Json::realValue)) {
        return false;
    }
    result = member.asDouble();
    return true;
}

bool BaseNotification::JsonNode::GetValueForKey(const UNI::String& key, int& result) const {
    Json::Value member;
    if (!MemberJson(key, member) || !member.isConvertibleTo(Json::intValue)) {
        return false;
    }
    result = member.asInt();
    return true;
}

bool BaseNotification::JsonNode::GetValueForKey(const UNI::String& key,
                                                unsigned int& result) const {
    Json::Value member;
    if (!MemberJson(key, member) || !member.isConvertibleTo(Json::uintValue)) {
        return false;
    }
    result = member.asUInt();
    return true;
}

bool BaseNotification::JsonNode::GetValueForKey(const UNI::String& key, bool& result) const {
    Json::Value member;
    if (!MemberJson(key, member) || !member.isConvertibleTo(Json::booleanValue)) {
        return false;
    }
    result = member.asBool();
    return true;
}

bool BaseNotification::JsonNode::GetValueForKey(const UNI::String& key, UNI::String& result) const {
    Json::Value member;
    if (!MemberJson(key, member) || !member.isConvertibleTo(Json::stringValue)) {
        return false;
    }
    result = ToUni(member.asString());
    return true;
}

// ---- BaseNotification ------------------------------------------------------

UNI::String BaseNotification::ToJson() const { return ToJsonPrivate(); }

void BaseNotification::FromJson(const UNI::String& text) { FromJsonPrivate(text); }

bool BaseNotification::ContainsKey(const UNI::String& key) const { return ContainsKeyPrivate(key); }

bool BaseNotification::GetValueForKey(const UNI::String& key, double& result) const {
    return GetValueForKeyPrivate(key, result);
}

bool BaseNotification::GetValueForKey(const UNI::String& key, int& result) const {
    return GetValueForKeyPrivate(key, result);
}

bool BaseNotification::GetValueForKey(const UNI::String& key, unsigned int& result) const {
    return GetValueForKeyPrivate(key, result);
}

bool BaseNotification::GetValueForKey(const UNI::String& key, bool& result) const {
    return GetValueForKeyPrivate(key, result);
}

bool BaseNotification::GetValueForKey(const UNI::String& key, UNI::String& result) const {
    return GetValueForKeyPrivate(key, result);
}

bool BaseNotification::GetValuesForKey(const UNI::String& key,
                                       std::vector<UNI::String>& result) const {
    return GetValuesForKeyPrivate(key, result);
}

UNI::String BaseNotification::ToJsonPrivate() const { return ToUni(m_root.ToJson()); }

void BaseNotification::FromJsonPrivate(const UNI::String& text) { m_root.FromJson(ToStd(text)); }

bool BaseNotification::ContainsKeyPrivate(const UNI::String& key) const {
    return m_root.ContainsKey(key);
}

bool BaseNotification::GetValueForKeyPrivate(const UNI::String& key, double& result) const {
    return m_root.GetValueForKey(key, result);
}

bool BaseNotification::GetValueForKeyPrivate(const UNI::String& key, int& result) const {
    return m_root.GetValueForKey(key, result);
}

bool BaseNotification::GetValueForKeyPrivate(const UNI::String& key, unsigned int& result) const {
    return m_root.GetValueForKey(key, result);
}

bool BaseNotification::GetValueForKeyPrivate(const UNI::String& key, bool& result) const {
    return m_root.GetValueForKey(key, result);
}

bool BaseNotification::GetValueForKeyPrivate(const UNI::String& key, UNI::String& result) const {
    return m_root.GetValueForKey(key, result);
}

bool BaseNotification::GetValuesForKeyPrivate(const UNI::String&, std::vector<UNI::String>&) const {
    return false;
}
