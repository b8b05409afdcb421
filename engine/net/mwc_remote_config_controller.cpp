#include "engine/net/mwc_remote_config_controller.h"

#include <json/json.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_network_manager.h"

namespace mwc {

namespace {

// The values a fresh install uses until the server has answered. The two
// web addresses (web shop, help centre) are the deployment's to supply.
const std::map<std::string, std::string>& Defaults() {
    static const std::map<std::string, std::string> defaults = {
        {"qz2_update_interval", "2592000"},
        {"ugd_update_interval", "2592000"},
        {"ski_update_interval", "3600"},
        {"all_map_update_inteval", "2592000"},
        {"uds_timeout", "90"},
        {"ugc_timeout", "300"},
        {"ugd_max_visibility_range", "5"},
        {"dfp_banners_polling_interval", "120"},
        {"user_profiles_polling_interval", "1200"},
        {"dfp_banners_show_time_offset", "20"},
        {"accessories_link", ""},
        {"server_utc_time", "server_utc_time"},
        {"dfp_days_since_install_limit", "2147483647"},
        {"dfp_sessions_limit", "2147483647"},
        {"udc_upload_timeout", "604800"},
        {"udc_config_timeout", "{\"PrivacySettings\":86400}"},
        {"upload_inapp_log", "0"},
        {"sso_login_url", ""},
        {"sso_registration_url", ""},
        {"live_track_upload_interval", "60"},
        {"live_track_polling_interval", "90"},
        {"live_track_max_bundle_size", "400"},
        {"user_profile_poll_interval", "180"},
        {"help_center_url", ""},
        {"no_full_coverage_regions", ""},
        {"partial_coverage_regions", ""},
        {"max_tiles_number", "20000"},
        {"max_parallel_requests", "1"},
    };
    return defaults;
}

// Keys an answer that lacks them leaves as they are.
bool KeepsValueWhenMissing(const std::string& key) {
    return key == "max_tiles_number" || key == "max_parallel_requests";
}

constexpr std::uint32_t kRequestTimeoutS = 30;

// The pairs of "settings_list" in order, a key's first pair kept; nothing
// when the body is no JSON object. Elements without text members "key"
// and "value" are skipped.
std::optional<RemoteConfigController::Values> ParseAnswer(const std::string& body) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors)) return std::nullopt;
    if (!root.isObject()) return std::nullopt;
    RemoteConfigController::Values values;
    const Json::Value& list = root["settings_list"];
    if (!list.isArray()) return values;
    for (const Json::Value& element : list) {
        if (!element.isObject()) continue;
        const Json::Value& key = element["key"];
        const Json::Value& value = element["value"];
        if (!key.isString() || !value.isString()) continue;
        values.emplace(key.asString(), value.asString());
    }
    return values;
}

}  // namespace

struct RemoteConfigController::State {
    State(orv_bus::Detail::OrvEventBus& bus, std::shared_ptr<vmh::Net::NetworkManager> manager)
        : publisher(bus, orv_bus::Detail::kSharedQueue), networkManager(std::move(manager)) {
        if (networkManager) session = networkManager->CreateNetworkSession();
    }

    orv_bus::Detail::OrvPublisher publisher;
    std::shared_ptr<vmh::Net::NetworkManager> networkManager;
    // Its destruction ends a request in flight before the state goes.
    std::unique_ptr<vmh::Net::NetworkManager::NetworkSession> session;
    std::string cacheFolder;
    mutable std::mutex mutex;
    Values values;
    std::string language;

    bool apply(const Values& answer) {
        bool changed = false;
        {
            std::lock_guard lock(mutex);
            for (const auto& [key, value] : answer) {
                const auto it = values.find(key);
                if (it == values.end()) {
                    values.emplace(key, value);
                    changed = true;
                } else if (it->second != value) {
                    it->second = value;
                    // The server's clock moves on every answer; a new time
                    // alone is no new configuration.
                    if (key != "server_utc_time") changed = true;
                }
            }
            for (auto& [key, value] : values) {
                if (answer.count(key) != 0 || KeepsValueWhenMissing(key)) continue;
                value.clear();
                changed = true;
            }
        }
        if (changed) publisher.send(RemoteConfigNotifications::RemoteConfigChanged{});
        return changed;
    }
};

RemoteConfigController::RemoteConfigController(
    const std::string& cacheFolder, orv_bus::Detail::OrvEventBus* bus,
    const std::shared_ptr<vmh::Net::NetworkManager>& networkManager)
    : mState(std::make_shared<State>(*bus, networkManager)) {
    std::string folder = cacheFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    mState->cacheFolder = folder + "settings/";
    std::error_code ignored;
    std::filesystem::create_directories(mState->cacheFolder, ignored);
    mState->values = Defaults();
}

RemoteConfigController::~RemoteConfigController() { mState->session.reset(); }

void RemoteConfigController::Configure(const std::string& language) {
    std::lock_guard lock(mState->mutex);
    mState->language = language;
}

std::string RemoteConfigController::RequestURL() const {
    std::string language;
    {
        std::lock_guard lock(mState->mutex);
        language = mState->language;
    }
    UNI::String server;
    if (!Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(Orvane::SERVICE_MAIN, server)) {
        return {};
    }
    Orvane::OrvURL query;
    query.SetAttrib(UNI::String("language"), UNI::String(language));
    return server.toUtf8() + "api/v4/mobile_app/config?" + query.Serialize().toUtf8();
}

bool RemoteConfigController::RequestConfiguration() {
    const std::string url = RequestURL();
    if (url.empty() || !mState->session) return false;
    const auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url));
    request->timeout = kRequestTimeoutS;
    UNI::String developerToken;
    settings.GetDeveloperToken(developerToken);
    request->headers[UNI::String("X-Orvane-Developer-Token")] = developerToken;
    request->headers[UNI::String("Content-Type")] = UNI::String("application/json");
    std::weak_ptr<State> weak = mState;
    auto task = mState->session->dataTask(
        std::move(request),
        [weak](const std::string& body, const UNI::String&,
               const vmh::Net::NetworkManager::HttpResponse& response, vmh::Net::eResult result) {
            const auto state = weak.lock();
            if (!state || result != vmh::Net::eResult::kCompleted || response.statusCode != 200)
                return;
            if (const auto answer = ParseAnswer(body)) state->apply(*answer);
        });
    // The task reports whether or not its handle is kept.
    task->Execute();
    return true;
}

std::string RemoteConfigController::GetValueForKey(const std::string& key) const {
    std::lock_guard lock(mState->mutex);
    const auto it = mState->values.find(key);
    return it == mState->values.end() ? std::string() : it->second;
}

RemoteConfigController::Values RemoteConfigController::GetValues() const {
    std::lock_guard lock(mState->mutex);
    return mState->values;
}

const std::string& RemoteConfigController::GetDefaultValueForKey(const std::string& key) {
    static const std::string kEmpty;
    const auto it = Defaults().find(key);
    return it == Defaults().end() ? kEmpty : it->second;
}

const std::string& RemoteConfigController::CacheFolder() const { return mState->cacheFolder; }

bool RemoteConfigController::ApplyAnswer(const Values& answer) { return mState->apply(answer); }

}  // namespace mwc
