// The signed-in user's consents, read from and written to the account
// servers; every outcome becomes a status event of the controller.
#include <json/json.h>

#include "engine/foundation/middleware/base_json_text.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/sso_controller.h"
#include "engine/net/sso_controller_parts.h"

using Msg = SSOController::sStatusChangeNotification;

namespace {

constexpr std::int64_t kHttpOk = 200;
constexpr std::int64_t kHttpUnauthorized = 401;
constexpr std::uint32_t kRequestTimeoutS = 30;
// The app's name of the consent to share marine content, and the
// content-sharing service's.
constexpr char kMarineContentName[] = "marineContentShareConsent";
constexpr char kMarineContentServerName[] = "MARINE_CONTENT_SHARING";

}  // namespace

SSOController::ConsentsHandler::ConsentsHandler(
    SSOController* controller, const std::shared_ptr<vmh::Net::NetworkManager>& networkManager)
    : m_controller(controller),
      m_networkManager(networkManager),
      m_session(networkManager->CreateNetworkSession()) {}

// The session goes first, while the other members still exist, because its answer callbacks
// capture this object and write to them.
SSOController::ConsentsHandler::~ConsentsHandler() { m_session.reset(); }

std::unique_ptr<vmh::Net::HttpRequest> SSOController::ConsentsHandler::MakeRequest(
    const UNI::String& url) const {
    auto request = std::make_unique<vmh::Net::HttpRequest>(url);
    request->timeout = kRequestTimeoutS;
    request->followRedirects = true;
    const Orvane::OrvNetworkSettings& s = Orvane::OrvNetworkSettings::GetInstance();
    UNI::String v;
    // The getter fills v before this body runs; the text is then handed out and v emptied. A
    // getter that writes nothing therefore gives an empty header value instead of repeating the
    // previous header's token.
    const auto take = [&v](bool) {
        UNI::String out = v;
        v = UNI::String();
        return out;
    };
    auto& h = request->headers;
    h[UNI::String("Authorization")] = UNI::String("Bearer ") + take(s.GetJWTToken(v));
    h[UNI::String("User-Agent")] = take(s.GetUserAgent(v));
    h[UNI::String("X-Orvane-Client-Id")] = take(s.GetClientID(v));
    h[UNI::String("X-Orvane-Developer-Token")] = take(s.GetDeveloperToken(v));
    h[UNI::String("X-Orvane-Configuration-Token")] = take(s.GetConfigurationToken(v));
    h[UNI::String("X-Orvane-Mobile-App-Token")] = take(s.GetAppToken(v));
    h[UNI::String("Content-Type")] = UNI::String("application/json");
    return request;
}

// The caller holds the controller's lock, which guards m_requestInFlight. False comes only in
// third-party mode; true means there is nothing to report as failed, not that a request was sent,
// since it is also returned while another one is running.
bool SSOController::ConsentsHandler::RefreshConsents() {
    if (m_controller->m_loginMode == kThirdPartyLogin) return false;
    if (m_requestInFlight || !m_session) return true;
    UNI::String base;
    Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(Orvane::SERVICE_MAIN, base);
    m_requestInFlight = true;
    auto task = m_session->dataTask(
        MakeRequest(base + "api/v4/consents/current_status"),
        [this](const std::string& body, const UNI::String&,
               const vmh::Net::NetworkManager::HttpResponse& response,
               vmh::Net::eResult result) { OnReadAnswer(body, response.statusCode, result); });
    task->Execute();
    return true;
}

void SSOController::ConsentsHandler::OnReadAnswer(const std::string& body, std::int64_t status,
                                                  vmh::Net::eResult result) {
    Lock lock(*m_controller);
    // Cleared before any return, since a flag left set would block both later reads and writes.
    m_requestInFlight = false;
    if (m_controller->m_closing) return;
    const bool completed = result == vmh::Net::eResult::kCompleted;
    if (completed && status == kHttpOk) {
        // An answer that is no JSON is a failed read: the consents held stay
        // as old as they are, so the next read is not put off a day.
        if (!ParseJson(body)) {
            m_controller->Send(Msg::kConsentsGetFailed);
            return;
        }
        // Validity and time are set only after the answer was parsed, so a failed read leaves
        // GetConsents answering exactly as before.
        m_consentsValid = true;
        m_lastRefresh = m_controller->m_deviceGmtNow();
        m_controller->Send(Msg::kConsentsGetSucceded);
    } else if (completed && status == kHttpUnauthorized) {
        // The token is renewed only for a settled sign-in; while a migration is pending the token
        // held is still the old one, which the migration itself replaces. The event is sent in
        // both cases.
        if (m_controller->SignedInAndSettled())
            m_controller->RefreshJWT(vmh::eJWTClientId::kApp, m_controller->LoginToken());
        m_controller->Send(Msg::kConsentsGetUnauthorized);
    } else {
        m_controller->Send(Msg::kConsentsGetFailed);
    }
}

// Answers from memory and does not wait for the servers. Consents a day old or more are still
// returned, while a read is started for later calls: read on Monday at 10:00 and asked for on
// Tuesday at 10:00, Monday's values are given. False means that none are held.
bool SSOController::ConsentsHandler::GetConsents(std::map<UNI::String, bool>& out) {
    if (!m_consentsValid) return false;
    const Velmarsh::UTL::DateTime now = m_controller->m_deviceGmtNow();
    if (now - m_lastRefresh >= Velmarsh::UTL::TimeSpan::OneDay) (void)RefreshConsents();
    out = m_consents;
    return true;
}

// Builds the body for either service, changing only the marine name. With that consent granted the
// text is {"consents":{"MARINE_CONTENT_SHARING":true}} and a line feed; other names go out
// unchanged.
std::string SSOController::ConsentsHandler::ConsentsBody(
    const std::map<UNI::String, bool>& consents) {
    Json::Value body(Json::objectValue);
    body["consents"] = Json::Value(Json::objectValue);
    for (const auto& [name, granted] : consents) {
        const std::string key =
            name == kMarineContentName ? kMarineContentServerName : name.toUtf8();
        body["consents"][key] = granted;
    }
    Json::StreamWriterBuilder builder;
    // An empty indentation makes JsonCpp write the whole body on one line.
    builder["indentation"] = "";
    return Json::writeString(builder, body) + "\n";
}

// Expects the controller's lock to be held. Reads and writes share one in-flight flag, so a write
// is refused while a read is still running; it also needs an app token and a signed-in user.
bool SSOController::ConsentsHandler::SetConsents(const std::map<UNI::String, bool>& consents) {
    if (consents.empty() || m_requestInFlight || !m_session) return false;
    if (m_controller->m_loginMode == kThirdPartyLogin || m_controller->m_appToken.empty() ||
        m_controller->m_loginStatus == 0)
        return false;
    // This one name decides for the whole map: if it is present, all entries go to the
    // content-sharing server, otherwise all go to the main one.
    const bool marine = consents.count(UNI::String(kMarineContentName)) != 0;
    UNI::String base;
    Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(
        marine ? Orvane::SERVICE_CONTENT_SHARING : Orvane::SERVICE_MAIN, base);
    auto request = MakeRequest(base + (marine ? "api/v1/consents/set" : "api/v4/consents/set"));
    request->method = vmh::Net::eHttpMethod::kPost;
    request->body = UNI::String(ConsentsBody(consents));
    m_requestInFlight = true;
    auto task = m_session->dataTask(
        std::move(request),
        [this](const std::string&, const UNI::String&,
               const vmh::Net::NetworkManager::HttpResponse& response,
               vmh::Net::eResult result) { OnWriteAnswer(response.statusCode, result); });
    task->Execute();
    return true;
}

void SSOController::ConsentsHandler::OnWriteAnswer(std::int64_t status, vmh::Net::eResult result) {
    Lock lock(*m_controller);
    // Has to be cleared before the re-read below, because RefreshConsents sends nothing while it
    // is set. That re-read is what updates m_consents; the values sent are not copied into it.
    m_requestInFlight = false;
    if (m_controller->m_closing) return;
    const bool completed = result == vmh::Net::eResult::kCompleted;
    if (completed && status == kHttpOk) {
        (void)RefreshConsents();
        m_controller->Send(Msg::kConsentsSetSucceded);
    } else if (completed && status == kHttpUnauthorized) {
        if (m_controller->SignedInAndSettled())
            m_controller->RefreshJWT(vmh::eJWTClientId::kApp, m_controller->LoginToken());
        m_controller->Send(Msg::kConsentsSetUnauthorized);
    } else {
        m_controller->Send(Msg::kConsentsSetFailed);
    }
}

// Dropping the valid mark matters as much as emptying the map: GetConsents then returns false
// instead of an empty set, and ManageRefreshConsents reads afresh for the next user.
void SSOController::ConsentsHandler::ClearConsents() {
    m_consents.clear();
    m_consentsValid = false;
}

// Has three outcomes: false for text that does not parse, true with hadConsents false for JSON
// without a "consents" object, and true with the map replaced. In the first two the caller's map
// is left untouched.
bool SSOController::ConsentsHandler::ReadAnswer(const std::string& text,
                                                std::map<UNI::String, bool>& consents,
                                                bool& hadConsents) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    // Text after the end of the JSON value is tolerated.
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
    // The type is tested first because looking up a member by name in a JSON array throws.
    hadConsents = root.isObject() && root["consents"].isObject();
    if (!hadConsents) return true;
    std::map<UNI::String, bool> read;
    const Json::Value& all = root["consents"];
    for (const std::string& name : all.getMemberNames()) {
        const Json::Value& entry = all[name];
        if (!entry.isObject()) continue;
        // For example, {"a":{"isConsentGranted":1},"b":{"isConsentGranted":"yes"}} gives a as true
        // and leaves b out altogether, which is not the same as b being refused.
        const Json::Value& granted = entry["isConsentGranted"];
        // A value that is neither a boolean nor a number says nothing.
        if (granted.isBool()) {
            read[UNI::String(name)] = granted.asBool();
        } else if (granted.isNumeric()) {
            read[UNI::String(name)] = granted.asDouble() != 0.0;
        }
    }
    // Replaces the whole map, so a consent the answer no longer names disappears.
    consents = std::move(read);
    return true;
}

// JSON without a "consents" object still counts as a good read: the consents held are kept, and
// OnReadAnswer marks them valid and restarts their day.
bool SSOController::ConsentsHandler::ParseJson(const std::string& text) {
    std::map<UNI::String, bool> read;
    bool hadConsents = false;
    if (!ReadAnswer(text, read, hadConsents)) return false;
    if (hadConsents) m_consents = std::move(read);
    return true;
}
