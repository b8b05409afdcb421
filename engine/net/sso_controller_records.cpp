// The sign-on controller's records: the user record, the application data
// and the application token, JSON texts in the IAuthenticationCache.
#include <json/json.h>

#include "engine/foundation/middleware/base_json_text.h"
#include "engine/net/i_authentication_cache.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"
#include "engine/net/sso_controller_parts.h"

namespace {

std::string Styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    return Json::writeString(builder, value);
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value) + "\n";
}

// A member's text; empty when absent or of another kind.
UNI::String Text(const Json::Value& record, const char* key) {
    const Json::Value& v = record[key];
    return v.isString() ? UNI::String(v.asString()) : UNI::String();
}

bool Flag(const Json::Value& record, const char* key) {
    const Json::Value& v = record[key];
    return v.isBool() ? v.asBool() : (v.isIntegral() && v.asInt64() != 0);
}

}  // namespace

const std::map<vmh::eJWTClientId, const char*> SSOController::kClientIdToStorageString = {
    {vmh::eJWTClientId::kApp, "userToken"},
    {vmh::eJWTClientId::kWebShop, "webToken"},
    {vmh::eJWTClientId::kCommunity, "hlcToken"},
};

bool SSOController::ParseRecord(const std::string& text, Json::Value& record) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::setDefaults(&builder.settings_);
    // The lenient reading: comments and a trailing comma pass.
    builder["allowComments"] = true;
    builder["allowTrailingCommas"] = true;
    builder["failIfExtra"] = false;
    builder["stackLimit"] = middleware_json::kMaxJsonDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // JsonCpp throws, rather than fails, on a text nested past its limit.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const Json::Exception&) {
        return false;
    }
    if (!root.isObject()) return false;
    record = std::move(root);
    return true;
}

bool SSOController::LoadUserData() {
    UNI::String text;
    if (!m_cache->LoadUserData(text)) return false;
    Json::Value record;
    if (!ParseRecord(text.toUtf8(), record)) return false;
    m_userProfile = std::make_unique<vmh::sUserProfileResource>();
    CheckBackCompData(record);
    for (const auto& [client, key] : kClientIdToStorageString) {
        if (record.isMember(key))
            m_jwtsHandler->AddToken(client, Text(record, key), Velmarsh::UTL::DateTime());
    }
    m_userProfile->email = Text(record, "login");
    m_userProfile->nickname = Text(record, "nickname");
    m_userProfile->userId = Text(record, "userID");
    m_userProfile->guid = Text(record, "guid");
    m_userProfile->weakPassword = Flag(record, "weakPwd");
    m_anonymousToken = Text(record, "anonymousToken");
    m_mailConfirmed = Flag(record, "mailConfirmed");
    if (Flag(record, "socialLogin")) {
        LogoutNoLock();
        return false;
    }
    if (record.isMember("previousUserID")) m_previousUserID = Text(record, "previousUserID");
    return true;
}

void SSOController::SaveUserData() {
    Json::Value record(Json::objectValue);
    const vmh::sUserProfileResource empty;
    const vmh::sUserProfileResource& p = m_userProfile ? *m_userProfile : empty;
    record["login"] = p.email.toUtf8();
    record["nickname"] = p.nickname.toUtf8();
    record["userID"] = p.userId.toUtf8();
    record["guid"] = p.guid.toUtf8();
    record["mailConfirmed"] = m_mailConfirmed;
    if (m_userProfile) record["weakPwd"] = p.weakPassword;
    for (const auto& [client, key] : kClientIdToStorageString) {
        const UNI::String token = m_jwtsHandler->GetJWT(client).first;
        if (token.empty()) continue;
        record[key] = token.toUtf8();
        if (client == vmh::eJWTClientId::kApp) {
            UNI::String clientId;
            Orvane::OrvNetworkSettings::GetInstance().GetClientID(clientId);
            record["loginTokenClientId"] = clientId.toUtf8();
        }
    }
    record["anonymousToken"] = m_anonymousToken.toUtf8();
    record["previousUserID"] = m_previousUserID.toUtf8();
    // No password: a migration keeps it in memory only.
    m_cache->SaveUserData(UNI::String(Styled(record)));
}

bool SSOController::LoadAppData(UNI::String& name, UNI::String& version, UNI::String& deviceId,
                                UNI::String& server, UNI::String& language,
                                UNI::String& sdkVersion) {
    UNI::String text;
    if (!m_cache->LoadAppData(text)) return false;
    Json::Value record;
    if (!ParseRecord(text.toUtf8(), record)) return false;
    name = Text(record, "name");
    version = Text(record, "version");
    deviceId = Text(record, "deviceID");
    server = Text(record, "server");
    language = Text(record, "language");
    sdkVersion = Text(record, "sdkVersion");
    return true;
}

void SSOController::SaveAppData(const UNI::String& name, const UNI::String& version,
                                const UNI::String& deviceId, const UNI::String& server,
                                const UNI::String& language, const UNI::String& sdkVersion) {
    Json::Value record(Json::objectValue);
    record["name"] = name.toUtf8();
    record["version"] = version.toUtf8();
    record["deviceID"] = deviceId.toUtf8();
    record["server"] = server.toUtf8();
    record["language"] = language.toUtf8();
    record["sdkVersion"] = sdkVersion.toUtf8();
    m_cache->SaveAppData(UNI::String(Styled(record)));
}

bool SSOController::LoadAppToken() {
    UNI::String text;
    if (!m_cache->LoadAppToken(text)) return false;
    Json::Value record;
    if (!ParseRecord(text.toUtf8(), record)) return false;
    m_appToken = Text(record, "token");
    return true;
}

void SSOController::SaveAppToken() {
    Json::Value record(Json::objectValue);
    record["token"] = m_appToken.toUtf8();
    m_cache->SaveAppToken(UNI::String(Compact(record)));
}
