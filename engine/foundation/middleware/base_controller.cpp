#include "engine/foundation/middleware/base_controller.h"

#include <json/json.h>

#include "engine/foundation/middleware/base_json_text.h"

using middleware_json::FindMember;
using middleware_json::ParseJsonText;
using middleware_json::ScalarText;

BaseController::BaseController(orv_bus::Detail::OrvEventBus* bus) : m_bus(bus) {}

BaseController::~BaseController() { removeAllListeners(); }

void BaseController::SendStatusMessage(UNI::String name, BaseNotification* notification) {
    const BaseNotification* message = notification;
    notify(&BaseListener::OnStatusChanged, name, message);
}

void BaseController::SendDataMessage(UNI::String name, BaseNotification* notification) {
    const BaseNotification* message = notification;
    notify(&BaseListener::OnDataChanged, name, message);
}

bool BaseController::GetValueForKey(const std::string& json, const std::string& key,
                                    std::string& result) {
    result.clear();
    Json::Value root;
    if (json.empty() || !ParseJsonText(json, root)) {
        return false;
    }
    if (const Json::Value* member = FindMember(root, key)) {
        result = ScalarText(*member);
    }
    return !result.empty();
}

bool BaseController::GetValueForKey(const std::string& json, const std::string& key,
                                    const std::string& defaultValue, std::string& result) {
    result.clear();
    Json::Value root;
    if (json.empty() || !ParseJsonText(json, root)) {
        return false;
    }
    const Json::Value* member = FindMember(root, key);
    if (member != nullptr && member->isConvertibleTo(Json::stringValue)) {
        result = member->asString();
    } else {
        result = defaultValue;
    }
    return true;
}

bool BaseController::GetBoolValueForKey(const std::string& json, const std::string& key,
                                        bool& result) {
    Json::Value root;
    if (json.empty() || !ParseJsonText(json, root)) {
        return false;
    }
    const Json::Value* member = FindMember(root, key);
    if (member == nullptr) {
        result = false;
        return true;
    }
    if (!member->isConvertibleTo(Json::booleanValue)) {
        return false;
    }
    result = member->asBool();
    return true;
}

bool BaseController::GetValuesForKey(const std::string& json, const std::string& key,
                                     std::vector<std::string>& result) {
    Json::Value root;
    if (json.empty() || !ParseJsonText(json, root)) {
        return false;
    }
    const Json::Value* member = FindMember(root, key);
    if (member == nullptr || !member->isArray()) {
        return false;
    }
    for (const Json::Value& element : *member) {
        result.push_back(ScalarText(element));
    }
    return false;
}
