#include "engine/account/vmh_user_profile_network_service.h"

#include <json/json.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "engine/foundation/formats/orv_jwt.h"
#include "engine/foundation/middleware/base_json_text.h"
#include "engine/net/orv_network_settings.h"

namespace vmh {

const char* const UserProfileNetworkService::NetResp_t::kGenericErrorReason = "GenericError";

namespace {

constexpr std::int64_t kHttpOk = 200;
constexpr std::uint32_t kRequestTimeoutS = 30;
constexpr char kApiPrefix[] = "api/v4";
// The latest second a date-time can hold (2101-01-01 00:00:00).
constexpr std::int64_t kLastDateTimeSecond = 4133980800LL;

std::optional<Json::Value> Parse(const std::string& body) {
    Json::Value root;
    std::string errors;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = middleware_json::kMaxJsonDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // JsonCpp throws, rather than fails, on a text nested past its limit.
    try {
        if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
    return root;
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

UNI::String ServiceUrl(Orvane::NetworkService service) {
    UNI::String url;
    Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(service, url);
    return url;
}

// Query values travel percent-encoded: everything but the unreserved
// characters.
std::string PercentEncoded(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The headers every account request carries, values from the network
// settings as they are now. The user's bearer token only when there is one
// (or `bearer` names another), so that a signed-out app sends none.
std::unique_ptr<Net::HttpRequest> MakeRequest(const UNI::String& url, Net::eHttpMethod method,
                                              const UNI::String* bearer = nullptr) {
    auto request = std::make_unique<Net::HttpRequest>(url);
    request->method = method;
    request->timeout = kRequestTimeoutS;
    const Orvane::OrvNetworkSettings& settings = Orvane::OrvNetworkSettings::GetInstance();
    UNI::String value;
    const auto put = [&](const char* name, bool present) {
        if (present && !value.empty()) request->headers[UNI::String(name)] = value;
        value = UNI::String();
    };
    put("User-Agent", settings.GetUserAgent(value));
    put("X-Orvane-Client-Id", settings.GetClientID(value));
    put("X-Orvane-Developer-Token", settings.GetDeveloperToken(value));
    put("X-Orvane-Configuration-Token", settings.GetConfigurationToken(value));
    put("X-Orvane-Mobile-App-Token", settings.GetAppToken(value));
    UNI::String jwt;
    if (bearer != nullptr) {
        jwt = *bearer;
    } else {
        settings.GetJWTToken(jwt);
    }
    if (!jwt.empty()) request->headers[UNI::String("Authorization")] = UNI::String("Bearer ") + jwt;
    request->headers[UNI::String("Content-Type")] = UNI::String("application/json");
    request->headers[UNI::String("Accept")] = UNI::String("application/json");
    return request;
}

using NetResp = UserProfileNetworkService::NetResp_t;

// success stays false: the caller sets it once the answer was read.
NetResp Outcome(const Net::NetworkManager::HttpResponse& response, Net::eResult result) {
    NetResp r;
    if (result != Net::eResult::kCompleted) {
        r.httpStatus = response.statusCode;
        r.reason = NetResp::kGenericErrorReason;
        return r;
    }
    r.httpStatus = response.statusCode;
    return r;
}

NetResp Unreadable(std::int64_t status) {
    NetResp r;
    r.httpStatus = status;
    r.reason = NetResp::kGenericErrorReason;
    return r;
}

NetResp Succeeded() {
    NetResp r;
    r.success = true;
    r.httpStatus = kHttpOk;
    return r;
}

// The completion of a request whose answer carries nothing to read: a 200
// succeeds, anything else is the transfer's outcome.
template <typename Callback>
auto SucceedsOnOk(Callback callback) {
    return [callback = std::move(callback)](const std::string&, const UNI::String&,
                                            const Net::NetworkManager::HttpResponse& response,
                                            Net::eResult result) {
        if (!callback) return;
        NetResp r = Outcome(response, result);
        if (result == Net::eResult::kCompleted && response.statusCode == kHttpOk) r = Succeeded();
        callback(r);
    };
}

// Seconds since 1970 as a date-time; the default date-time (unknown) for a
// value the type cannot hold.
Velmarsh::UTL::DateTime FromEpochSeconds(double seconds) {
    if (!(seconds >= 0.0) || seconds > static_cast<double>(kLastDateTimeSecond)) return {};
    return Velmarsh::UTL::DateTime(static_cast<unsigned long>(seconds));
}

// The token's own "exp" claim; unknown when absent or unreadable. The
// signature is the issuer's to judge: the time only schedules refreshes.
Velmarsh::UTL::DateTime ExpiryClaim(const UNI::String& token) {
    UNI::String payload;
    if (!GetPayloadUnverified(token, payload)) return {};
    const std::optional<Json::Value> claims = Parse(payload.toUtf8());
    if (!claims || !claims->isObject() || !(*claims)["exp"].isNumeric()) return {};
    return FromEpochSeconds((*claims)["exp"].asDouble());
}

bool IsText(const Json::Value& v) { return v.isString(); }

Net::NetworkManager::DataCompletion JwtCompletion(UserProfileNetworkService::JwtCallback callback,
                                                  bool (*read)(const std::string&, UNI::String&,
                                                               Velmarsh::UTL::DateTime&)) {
    return [callback = std::move(callback), read](const std::string& body, const UNI::String&,
                                                  const Net::NetworkManager::HttpResponse& response,
                                                  Net::eResult result) {
        if (!callback) return;
        NetResp r = Outcome(response, result);
        UNI::String token;
        Velmarsh::UTL::DateTime expiry;
        if (result == Net::eResult::kCompleted && response.statusCode == kHttpOk) {
            if (read(body, token, expiry)) {
                r = Succeeded();
            } else {
                r = Unreadable(kHttpOk);
            }
        }
        callback(r, r.success ? token : UNI::String(),
                 r.success ? expiry : Velmarsh::UTL::DateTime());
    };
}

}  // namespace

UserProfileNetworkService::UserProfileNetworkService(
    std::unique_ptr<Net::NetworkManager::NetworkSession> session)
    : m_session(std::move(session)) {}

UserProfileNetworkService::~UserProfileNetworkService() { Shutdown(); }

void UserProfileNetworkService::Shutdown() { m_session.reset(); }

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::Start(
    std::unique_ptr<Net::HttpRequest> request, Net::NetworkManager::DataCompletion completion) {
    if (!m_session) return nullptr;
    std::unique_ptr<Task> task = m_session->dataTask(std::move(request), std::move(completion));
    task->Execute();
    return task;
}

bool UserProfileNetworkService::ReadAppTokenAnswer(const std::string& body, UNI::String& token) {
    const std::optional<Json::Value> root = Parse(body);
    if (!root || !root->isObject()) return false;
    const Json::Value& value = (*root)["token"];
    if (value.isNull()) {
        token = UNI::String();
        return true;
    }
    if (!IsText(value)) return false;
    token = UNI::String(value.asString());
    return true;
}

bool UserProfileNetworkService::ReadTokenWithExpiration(const std::string& body, UNI::String& token,
                                                        Velmarsh::UTL::DateTime& expiry) {
    const std::optional<Json::Value> root = Parse(body);
    if (!root || !root->isObject() || !IsText((*root)["token"])) return false;
    Velmarsh::UTL::DateTime when;
    const Json::Value& expiration = (*root)["utcExpiration"];
    if (IsText(expiration) &&
        !when.FromString(UNI::String(expiration.asString()), Velmarsh::UTL::DateStringIso)) {
        when = Velmarsh::UTL::DateTime();
    }
    token = UNI::String((*root)["token"].asString());
    expiry = when;
    return true;
}

bool UserProfileNetworkService::ReadTokenText(const std::string& body, UNI::String& token,
                                              Velmarsh::UTL::DateTime& expiry) {
    const std::optional<Json::Value> root = Parse(body);
    if (!root || !root->isString()) return false;
    token = UNI::String(root->asString());
    expiry = ExpiryClaim(token);
    return true;
}

bool UserProfileNetworkService::ReadProfile(const std::string& body,
                                            sUserProfileResource& profile) {
    const std::optional<Json::Value> root = Parse(body);
    if (!root || !root->isObject()) return false;
    const Json::Value& r = *root;
    sUserProfileResource read;
    const auto text = [&](const char* key, UNI::String& out) {
        if (r[key].isString()) out = UNI::String(r[key].asString());
    };
    text("email", read.email);
    text("nickname", read.nickname);
    text("guid", read.guid);
    const Json::Value& id = r["user_id"];
    if (id.isIntegral()) {
        read.userId = UNI::String(id.isUInt64() ? std::to_string(id.asUInt64())
                                                : std::to_string(id.asInt64()));
    } else if (id.isString()) {
        read.userId = UNI::String(id.asString());
    }
    read.weakPassword = r["password_weak"].isBool() && r["password_weak"].asBool();
    profile = read;
    return true;
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::Bootstrap(
    Callback callback) {
    auto request = MakeRequest(ServiceUrl(Orvane::SERVICE_MAIN) + kApiPrefix + "/sdk/bootstrap",
                               Net::eHttpMethod::kPost);
    request->body = UNI::String("{}");
    return Start(std::move(request), SucceedsOnOk(std::move(callback)));
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::RequestAppToken(
    const sAppConfig& config, AppTokenCallback callback) {
    auto request =
        MakeRequest(ServiceUrl(Orvane::SERVICE_MAIN) + kApiPrefix + "/mobile_app/register",
                    Net::eHttpMethod::kPost);
    UNI::String bundle;
    Orvane::OrvNetworkSettings::GetInstance().GetBundleIdentifier(bundle);
    Json::Value body;
    body["device"]["uuid"] = config.deviceId.toUtf8();
    body["device"]["model"] = config.deviceModel.toUtf8();
    body["mobile_app"]["name"] = config.name.toUtf8();
    body["mobile_app"]["bundle_identifier"] = bundle.toUtf8();
    body["mobile_app"]["version"] = config.version.toUtf8();
    body["mobile_app"]["sdk_version"] = config.sdkVersion.toUtf8();
    request->body = UNI::String(Compact(body));
    return Start(std::move(request),
                 [callback = std::move(callback)](const std::string& answer, const UNI::String&,
                                                  const Net::NetworkManager::HttpResponse& response,
                                                  Net::eResult result) {
                     if (!callback) return;
                     NetResp r = Outcome(response, result);
                     UNI::String token;
                     if (result == Net::eResult::kCompleted && response.statusCode == kHttpOk)
                         r = ReadAppTokenAnswer(answer, token) ? Succeeded() : Unreadable(kHttpOk);
                     callback(r, r.success ? token : UNI::String());
                 });
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::Login(
    const UNI::String& email, const UNI::String& password, eApiVersion version,
    JwtCallback callback) {
    const char* path = version == 1 ? "api/v1/devices/secure_login" : "devices/secure_login";
    auto request = MakeRequest(ServiceUrl(Orvane::SERVICE_MAIN) + path, Net::eHttpMethod::kPost);
    UNI::String deviceId;
    Orvane::OrvNetworkSettings::GetInstance().GetDeviceId(deviceId);
    Json::Value body;
    body["device_uuid"] = deviceId.toUtf8();
    body["email"] = email.toUtf8();
    body["password"] = password.toUtf8();
    request->body = UNI::String(Compact(body));
    return Start(std::move(request), JwtCompletion(std::move(callback), &ReadTokenWithExpiration));
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::RequestJWTRetrieve(
    const UNI::String& serviceUrl, const UNI::String& serviceTicket, JwtCallback callback) {
    const UNI::String url = ServiceUrl(Orvane::SERVICE_PROFILE) +
                            "Authentication/access-token?serviceUrl=" +
                            UNI::String(PercentEncoded(serviceUrl.toUtf8())) +
                            "&serviceTicket=" + UNI::String(PercentEncoded(serviceTicket.toUtf8()));
    return Start(MakeRequest(url, Net::eHttpMethod::kGet),
                 JwtCompletion(std::move(callback), &ReadTokenText));
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::RefreshJWT(
    eJWTClientId /*client*/, const UNI::String& token, JwtCallback callback) {
    auto request = MakeRequest(ServiceUrl(Orvane::SERVICE_PROFILE) + "Authentication/refresh-token",
                               Net::eHttpMethod::kPost);
    Json::Value body;
    body["jwtToken"] = token.toUtf8();
    request->body = UNI::String(Compact(body));
    return Start(std::move(request), JwtCompletion(std::move(callback), &ReadTokenWithExpiration));
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::ExchangeJWT(
    const UNI::String& token, eJWTClientId client, JwtCallback callback) {
    const UNI::String url = ServiceUrl(Orvane::SERVICE_PROFILE) +
                            "Authentication/generate-token?clientId=" +
                            UNI::String(PercentEncoded(GetClientIdString(client).toUtf8()));
    auto request = MakeRequest(url, Net::eHttpMethod::kPost, &token);
    return Start(std::move(request), JwtCompletion(std::move(callback), &ReadTokenText));
}

std::unique_ptr<UserProfileNetworkService::Task>
UserProfileNetworkService::GetUserProfileInformation(ProfileCallback callback) {
    return Start(MakeRequest(ServiceUrl(Orvane::SERVICE_MAIN) + kApiPrefix + "/users/profile",
                             Net::eHttpMethod::kGet),
                 [callback = std::move(callback)](const std::string& answer, const UNI::String&,
                                                  const Net::NetworkManager::HttpResponse& response,
                                                  Net::eResult result) {
                     if (!callback) return;
                     NetResp r = Outcome(response, result);
                     sUserProfileResource profile;
                     if (result == Net::eResult::kCompleted && response.statusCode == kHttpOk)
                         r = ReadProfile(answer, profile) ? Succeeded() : Unreadable(kHttpOk);
                     callback(r, r.success ? profile : sUserProfileResource());
                 });
}

std::unique_ptr<UserProfileNetworkService::Task> UserProfileNetworkService::UpdateNickname(
    const UNI::String& nickname, Callback callback) {
    auto request = MakeRequest(ServiceUrl(Orvane::SERVICE_MAIN) + kApiPrefix + "/users/profile",
                               Net::eHttpMethod::kPut);
    Json::Value body;
    body["user"]["nickname"] = nickname.toUtf8();
    request->body = UNI::String(Compact(body));
    return Start(std::move(request), SucceedsOnOk(std::move(callback)));
}

UNI::String UserProfileNetworkService::GetClientIdString(eJWTClientId client) {
    switch (client) {
        case eJWTClientId::kApp: {
            UNI::String id;
            Orvane::OrvNetworkSettings::GetInstance().GetClientID(id);
            return id;
        }
        case eJWTClientId::kWebShop:
            return UNI::String("ORVANE_ECOMMERCE");
        case eJWTClientId::kCommunity:
            return UNI::String("HARBORLORE_WEB");
    }
    return {};
}

}  // namespace vmh
