/*
 * Keeps a table of text settings that starts from the cache file, is filled up with built-in
 * defaults and is then replaced by the main server's answers. A connection status or a direct call
 * starts a request, and its callback parses the body and hands the pairs to State::update, which
 * merges, saves and reports whether anything changed. One mutex guards the values and the
 * language; a second, process-wide one guards the cipher pair that load and save copy. The
 * constructor finishes loading and filling before it subscribes, and the destructor unsubscribes
 * before it drops the session, so a status handler meets a complete state.
 */
#include "engine/net/mwc_remote_config_controller.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/mwc_remote_config_format.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_network_manager.h"
#include "engine/platform/time/orv_get_current.h"

namespace mwc {

// These texts are matched against the "key" strings of the answer and are the member names in the
// cache file. Once a text is changed here, a value cached under the old one is erased by the next
// answer that lacks it, as it no longer has a default.
const char* const RemoteConfigController::key_qz2_update_interval = "qz2_update_interval";
const char* const RemoteConfigController::key_ugd_update_interval = "ugd_update_interval";
const char* const RemoteConfigController::key_ski_update_interval = "ski_update_interval";
// The spelling "inteval" is part of the key and has to stay as the server and existing caches use
// it.
const char* const RemoteConfigController::key_all_map_update_inteval = "all_map_update_inteval";
const char* const RemoteConfigController::key_uds_timeout = "uds_timeout";
const char* const RemoteConfigController::key_ugc_timeout = "ugc_timeout";
const char* const RemoteConfigController::key_ugd_max_visibility_range = "ugd_max_visibility_range";
const char* const RemoteConfigController::key_dfp_banners_polling_interval =
    "dfp_banners_polling_interval";
const char* const RemoteConfigController::key_user_profiles_polling_interval =
    "user_profiles_polling_interval";
const char* const RemoteConfigController::key_dfp_banners_show_time_offset =
    "dfp_banners_show_time_offset";
const char* const RemoteConfigController::key_accessories_link = "accessories_link";
const char* const RemoteConfigController::key_server_utc_time = "server_utc_time";
// The text differs from the constant's name, as it also does for key_udc_configure_timeout and
// key_coverage_regions; lookups go by the text.
const char* const RemoteConfigController::key_dfp_days_limit = "dfp_days_since_install_limit";
const char* const RemoteConfigController::key_dfp_sessions_limit = "dfp_sessions_limit";
const char* const RemoteConfigController::key_udc_upload_timeout = "udc_upload_timeout";
const char* const RemoteConfigController::key_udc_configure_timeout = "udc_config_timeout";
const char* const RemoteConfigController::key_upload_inapp_log = "upload_inapp_log";
const char* const RemoteConfigController::key_sso_login_url = "sso_login_url";
const char* const RemoteConfigController::key_sso_registration_url = "sso_registration_url";
const char* const RemoteConfigController::key_live_track_upload_interval =
    "live_track_upload_interval";
const char* const RemoteConfigController::key_live_track_polling_interval =
    "live_track_polling_interval";
const char* const RemoteConfigController::key_live_track_max_bundle_size =
    "live_track_max_bundle_size";
const char* const RemoteConfigController::key_user_profile_poll_interval =
    "user_profile_poll_interval";
const char* const RemoteConfigController::key_help_center_url = "help_center_url";
const char* const RemoteConfigController::key_no_full_coverage_regions = "no_full_coverage_regions";
const char* const RemoteConfigController::key_coverage_regions = "partial_coverage_regions";
const char* const RemoteConfigController::key_max_tiles_number = "max_tiles_number";
const char* const RemoteConfigController::key_max_parallel_requests = "max_parallel_requests";
const char* const RemoteConfigController::kCacheFileName = "remote_config";

namespace {

using C = RemoteConfigController;

// The values a fresh install uses until the server has answered. The two
// web addresses (web shop, help centre) and the partial-coverage regions are
// the deployment's to supply.
const std::map<std::string, std::string>& Defaults() {
    // Built on the first call, and the references handed out stay valid, as nothing changes the
    // map afterwards. The value for "server_utc_time" is a placeholder of 15 characters, which
    // ServerTime would refuse, so any readable time from the server differs from it and counts as
    // new.
    static const std::map<std::string, std::string> defaults = {
        {C::key_qz2_update_interval, "2592000"},
        {C::key_ugd_update_interval, "2592000"},
        {C::key_ski_update_interval, "3600"},
        {C::key_all_map_update_inteval, "2592000"},
        {C::key_uds_timeout, "90"},
        {C::key_ugc_timeout, "300"},
        {C::key_ugd_max_visibility_range, "5"},
        {C::key_dfp_banners_polling_interval, "120"},
        {C::key_user_profiles_polling_interval, "1200"},
        {C::key_dfp_banners_show_time_offset, "20"},
        {C::key_accessories_link, ""},
        {C::key_server_utc_time, "server_utc_time"},
        {C::key_dfp_days_limit, "2147483647"},
        {C::key_dfp_sessions_limit, "2147483647"},
        {C::key_udc_upload_timeout, "604800"},
        {C::key_udc_configure_timeout, "{\"PrivacySettings\":86400}"},
        {C::key_upload_inapp_log, "0"},
        {C::key_sso_login_url, ""},
        {C::key_sso_registration_url, ""},
        {C::key_live_track_upload_interval, "60"},
        {C::key_live_track_polling_interval, "90"},
        {C::key_live_track_max_bundle_size, "400"},
        {C::key_user_profile_poll_interval, "180"},
        {C::key_help_center_url, ""},
        {C::key_no_full_coverage_regions, ""},
        {C::key_coverage_regions, ""},
        {C::key_max_tiles_number, "20000"},
        {C::key_max_parallel_requests, "1"},
    };
    return defaults;
}

// Keys an answer that lacks them leaves as they are: the tile limits, and
// the server's time, which is no configuration.
bool KeepsValueWhenMissing(const std::string& key) {
    // Without the server time here, an answer lacking it would put the placeholder back, and that
    // would count as a change to save and announce.
    return key == C::key_max_tiles_number || key == C::key_max_parallel_requests ||
           key == C::key_server_utc_time;
}

constexpr std::uint32_t kRequestTimeoutS = 30;
// Far beyond any configuration: a bigger file is not ours.
constexpr std::uintmax_t kMaxCacheBytes = 4u * 1024u * 1024u;

std::mutex& CipherMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns the shared object itself, so callers hold CipherMutex while they use the reference.
remote_config::CacheCipher& Cipher() {
    static remote_config::CacheCipher cipher{C::DefaultCacheKeyText(), C::DefaultCacheIvText()};
    return cipher;
}

// The copy is made before the guard releases the mutex, so key and vector come from the same pair,
// and the slower enciphering and file work run without this lock.
remote_config::CacheCipher CurrentCipher() {
    std::lock_guard lock(CipherMutex());
    return Cipher();
}

// A server time in the form 2021-07-05T08:03:09Z; nothing otherwise.
std::optional<Velmarsh::UTL::DateTime> ServerTime(const std::string& text) {
    // The length test comes first, as it makes the reads at 10 and 19 valid. In
    // "2021-07-05T08:03:09Z", 20 characters long, these are the 'T' and the closing 'Z'.
    if (text.size() < 20 || text[10] != 'T' || text[19] != 'Z') return std::nullopt;
    Velmarsh::UTL::DateTime time;
    if (!time.FromString(UNI::String(text), Velmarsh::UTL::DateStringIso)) return std::nullopt;
    return time;
}

// Takes the getter as a member pointer so that each header needs only one expression. The getter's
// bool is not looked at: the header gets whatever the getter left in the text.
UNI::String Setting(bool (Orvane::OrvNetworkSettings::*getter)(UNI::String&) const) {
    UNI::String value;
    (Orvane::OrvNetworkSettings::GetInstance().*getter)(value);
    return value;
}

}  // namespace

// Held by a shared_ptr, so that a response callback which has locked its weak reference keeps the
// state alive until it returns, even while the controller is being destroyed.
struct RemoteConfigController::State {
    State(orv_bus::Detail::OrvEventBus& bus, std::shared_ptr<vmh::Net::NetworkManager> manager)
        : publisher(bus, orv_bus::Detail::kSharedQueue),
          subscriber(std::make_unique<orv_bus::Detail::OrvSubscriber>(bus)),
          networkManager(std::move(manager)) {
        // Without a network manager the session stays empty, and RequestConfiguration then returns
        // false; cached and default values still work.
        if (networkManager) session = networkManager->CreateNetworkSession();
    }

    // Under the mutex: replaces the values by the answer's, saves when that
    // changed any, and tells whether it did.
    bool update(const Values& answer) {
        bool changed = false;
        // The first pass takes over what the answer holds, including keys without a default; the
        // second deals with stored keys the answer lacks.
        for (const auto& [key, value] : answer) {
            const auto it = values.find(key);
            // An unchanged server time also stops here, so the clock is not set again by a
            // repeated text.
            if (it != values.end() && it->second == value) continue;
            if (key == C::key_server_utc_time) {
                // A time that does not read is dropped with its value.
                const auto time = ServerTime(value);
                if (!time) continue;
                // Leaves `changed` alone, so a new time by itself causes no save and no change
                // event; it reaches the file with the next save that another key causes.
                values[key] = value;
                Orvane::OrvGetCurrent::SetUTCCurrentTime(*time);
                publisher.send(mw::sUtcNotification{true, *time});
                continue;
            }
            values[key] = value;
            changed = true;
        }
        // An answer without any pairs thus resets everything but the kept keys. For example, a
        // stored "ski_update_interval" of "600" goes back to "3600" and counts as a change; one
        // that is already "3600" does not.
        for (auto it = values.begin(); it != values.end();) {
            if (answer.count(it->first) != 0 || KeepsValueWhenMissing(it->first)) {
                ++it;
                continue;
            }
            const auto fallback = Defaults().find(it->first);
            if (fallback == Defaults().end()) {
                // The key came from an earlier answer or the cache and has no default, so it goes
                // altogether. erase returns the next element, which is why this branch must not
                // advance the iterator itself.
                it = values.erase(it);
                changed = true;
                continue;
            }
            if (it->second != fallback->second) {
                it->second = fallback->second;
                changed = true;
            }
            ++it;
        }
        if (changed) save();
        return changed;
    }

    // Replaces the cache file as a whole; on any failure the old file stays.
    void save() const {
        // Runs under the values' mutex, as update calls it. With no cipher text to write, the file
        // on disk is left untouched.
        const auto bytes = remote_config::WriteCache(values, CurrentCipher());
        if (!bytes) return;
        const std::string path = cacheFolder + kCacheFileName;
        const std::string temporary = path + ".new";
        {
            // The inner scope closes the stream before the rename, so the file is complete and no
            // longer open when it takes the final name.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes->data()),
                      static_cast<std::streamsize>(bytes->size()));
            // Writes are buffered, so a full disk may show only here; testing the stream before
            // the flush could let a cut-off file replace the good one.
            out.flush();
            if (!out) {
                std::remove(temporary.c_str());
                return;
            }
        }
        std::error_code error;
        // Until this succeeds, the cache's own name refers to the previous file. The error_code
        // form reports failure without throwing into the response callback.
        std::filesystem::rename(temporary, path, error);
        if (error) std::remove(temporary.c_str());
    }

    void load() {
        const std::string path = cacheFolder + kCacheFileName;
        std::error_code error;
        // On a first start there is no file, which shows as an error here and leaves the values
        // empty for the defaults to fill. The size is checked before reading, so at most 4 MiB is
        // expected in memory.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size == 0 || size > kMaxCacheBytes) return;
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        // A cache that does not decipher or parse leaves the values as they were; one that does
        // replaces the whole map.
        if (auto cached = remote_config::ReadCache(bytes, CurrentCipher())) {
            values = std::move(*cached);
        }
    }

    orv_bus::Detail::OrvPublisher publisher;
    std::unique_ptr<orv_bus::Detail::OrvSubscriber> subscriber;
    // Declared ahead of the session, so it is destroyed after it.
    std::shared_ptr<vmh::Net::NetworkManager> networkManager;
    // Its destruction ends a request in flight before the state goes.
    std::unique_ptr<vmh::Net::NetworkManager::NetworkSession> session;
    // Ends in '/', so a file name can be appended directly. It is set in the constructor before
    // the subscription and not changed later, hence read without the mutex.
    std::string cacheFolder;
    mutable std::mutex mutex;  // guards values and language
    Values values;
    std::string language;
    // Only the connection-status handler touches it; atomic, as statuses
    // may come from more than one publishing thread.
    std::atomic<bool> requestedWhileOnline{false};
};

// To affect loading, this has to be called before a controller is constructed. A controller that
// already exists keeps its values and uses the new pair from its next save; the file is not
// enciphered anew until then.
bool RemoteConfigController::SetCacheCipher(const std::string& cacheKeyText,
                                            const std::string& cacheIvText) {
    const remote_config::CacheCipher cipher{cacheKeyText, cacheIvText};
    if (!cipher.Usable()) return false;
    std::lock_guard lock(CipherMutex());
    Cipher() = cipher;
    return true;
}

std::string RemoteConfigController::GetCacheKeyText() { return CurrentCipher().keyText; }

std::string RemoteConfigController::GetCacheIvText() { return CurrentCipher().ivText; }

const std::string& RemoteConfigController::DefaultCacheKeyText() {
    static const std::string text = "Ux3mJqP7vL+d0TfW9sK2aH/yNc5GeR1bZo8iVw4QkYE=";
    return text;
}

const std::string& RemoteConfigController::DefaultCacheIvText() {
    // The cipher takes only the first 16 characters, so the newline at the end plays no part in
    // it.
    static const std::string text = "p3Rf+Wq9Zk1mTy7Hc0Xa2g==\n";
    return text;
}

// The bus is dereferenced at once and must not be null, while the network manager may be.
RemoteConfigController::RemoteConfigController(
    const std::string& cacheFolder, orv_bus::Detail::OrvEventBus* bus,
    const std::shared_ptr<vmh::Net::NetworkManager>& networkManager)
    : mState(std::make_shared<State>(*bus, networkManager)) {
    std::string folder = cacheFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // "data" and "data/" both give "data/settings/"; an empty folder gives the relative path
    // "settings/".
    mState->cacheFolder = folder + "settings/";
    std::error_code ignored;
    std::filesystem::create_directories(mState->cacheFolder, ignored);
    mState->load();
    // emplace leaves existing keys alone, so cached values win over defaults. It has to follow
    // load, which replaces the whole map, and needs no lock because no handler or request exists
    // yet.
    for (const auto& [key, value] : Defaults()) mState->values.emplace(key, value);

    // The subscription ends first in the destructor, before this object and
    // its state go.
    State* state = mState.get();
    // The handler gets a plain pointer because the state owns the subscriber: a shared_ptr
    // captured here would make the state keep itself alive.
    mState->subscriber->subscribe<NetController::ConnectionStatusType>(
        [this, state](const NetController::ConnectionStatusType& event) {
            if (event.status == NetController::ConnectionStatusType::kNoConnection) {
                // Statuses connected, connected, none, connected give two requests: exchange
                // returns the flag's old value, so only the first status of each period sees
                // false, even when two threads deliver it together.
                state->requestedWhileOnline.store(false);
            } else if (event.status == NetController::ConnectionStatusType::kConnected &&
                       !state->requestedWhileOnline.exchange(true)) {
                RequestConfiguration();
            }
        });
}

RemoteConfigController::~RemoteConfigController() {
    // No status handler runs from here on; then the request in flight goes.
    mState->subscriber.reset();
    mState->session.reset();
}

void RemoteConfigController::Configure(const std::string& language) {
    std::lock_guard lock(mState->mutex);
    mState->language = language;
}

std::string RemoteConfigController::RequestURL() const {
    std::string language;
    {
        // The language is copied out so that the mutex is not held during the calls into the
        // network settings.
        std::lock_guard lock(mState->mutex);
        language = mState->language;
    }
    UNI::String server;
    if (!Orvane::OrvNetworkSettings::GetInstance().GetServiceURL(Orvane::SERVICE_MAIN, server)) {
        return {};
    }
    Orvane::OrvURL query;
    query.SetAttrib(UNI::String("language"), UNI::String(language));
    // The path is appended without a separator, so the server address has to end in '/'.
    return server.toUtf8() + "api/v4/mobile_app/config?" + query.Serialize().toUtf8();
}

// True means only that a request was started. Calls are not merged: each answer is applied as it
// arrives, so with two in flight the later arrival decides.
bool RemoteConfigController::RequestConfiguration() {
    const std::string url = RequestURL();
    if (url.empty() || !mState->session) return false;
    using Settings = Orvane::OrvNetworkSettings;
    auto request = std::make_unique<vmh::Net::HttpRequest>(UNI::String(url));
    request->method = vmh::Net::eHttpMethod::kGet;
    request->timeout = kRequestTimeoutS;
    request->followRedirects = true;
    // Every header goes, empty or not, as the main service expects them.
    auto& headers = request->headers;
    headers[UNI::String("Authorization")] =
        UNI::String("Bearer " + Setting(&Settings::GetJWTToken).toUtf8());
    headers[UNI::String("User-Agent")] = Setting(&Settings::GetUserAgent);
    headers[UNI::String("X-Orvane-Client-Id")] = Setting(&Settings::GetClientID);
    headers[UNI::String("X-Orvane-Developer-Token")] = Setting(&Settings::GetDeveloperToken);
    headers[UNI::String("X-Orvane-Configuration-Token")] =
        Setting(&Settings::GetConfigurationToken);
    headers[UNI::String("X-Orvane-Mobile-App-Token")] = Setting(&Settings::GetAppToken);
    headers[UNI::String("Content-Type")] = UNI::String("application/json");
    // A strong reference in the callback would tie the state to its own session's task; with the
    // weak one, an answer arriving after the state is gone is dropped.
    std::weak_ptr<State> weak = mState;
    auto task = mState->session->dataTask(
        std::move(request),
        [weak](const std::string& body, const UNI::String&,
               const vmh::Net::NetworkManager::HttpResponse& response, vmh::Net::eResult result) {
            const auto state = weak.lock();
            if (!state || result != vmh::Net::eResult::kCompleted || response.statusCode != 200)
                return;
            // Parsing needs no stored value and runs before the lock, so readers wait only for the
            // merge and the save.
            const auto answer = remote_config::ParseAnswer(body);
            if (!answer) return;
            bool changed = false;
            {
                std::lock_guard lock(state->mutex);
                changed = state->update(*answer);
            }
            // The mutex is not recursive, so it is released first: a handler of this event may
            // call GetValueForKey or GetValues, which lock it again.
            if (changed) state->publisher.send(RemoteConfigNotifications::RemoteConfigChanged{});
        });
    // The session keeps the running task; the handle is not needed.
    task->Execute();
    return true;
}

// Returns a copy, as a reference could dangle once update changes or erases the entry. A missing
// key and a stored empty text look the same to the caller.
std::string RemoteConfigController::GetValueForKey(const std::string& key) const {
    std::lock_guard lock(mState->mutex);
    const auto it = mState->values.find(key);
    return it == mState->values.end() ? std::string() : it->second;
}

RemoteConfigController::Values RemoteConfigController::GetValues() const {
    // update runs wholly under this mutex, so the copy does not mix the values of two answers.
    std::lock_guard lock(mState->mutex);
    return mState->values;
}

const std::string& RemoteConfigController::GetDefaultValueForKey(const std::string& key) {
    // Gives the returned reference something that lasts when the key has no default.
    static const std::string kEmpty;
    const auto it = Defaults().find(key);
    return it == Defaults().end() ? kEmpty : it->second;
}

const std::string& RemoteConfigController::CacheFolder() const { return mState->cacheFolder; }

}  // namespace mwc
