#pragma once
// The app's remote configuration: a table of text values by key, asked from
// the main server, kept in an enciphered cache file ("remote_config" in
// "settings/" below the given folder) and falling back to built-in
// defaults, with a change event on the event bus when an answer changed the
// values. The answer's "server_utc_time" sets the trusted clock (and is
// announced as mw::sUtcNotification) when it changes; it alone is no change
// of the configuration.
//
// It asks on the first reachable connection status of each period of
// connectivity and whenever a caller asks. An answer replaces the values:
// a key it lacks goes back to its default (the tile limits
// "max_tiles_number" and "max_parallel_requests" keep theirs), and the
// configuration counts as changed, is saved and announced only when some
// value differs from before. Answers other than a 200 with a JSON object
// change nothing.
//
// Lock order: the values' mutex only. The save and the time event happen
// under it; the change event is sent after it is released.

#include <map>
#include <memory>
#include <string>

namespace orv_bus::Detail {
class OrvEventBus;
}
namespace vmh::Net {
class NetworkManager;
}

namespace mwc {

namespace RemoteConfigNotifications {
// Published on the bus's shared queue after an answer changed the values.
struct RemoteConfigChanged {};
}  // namespace RemoteConfigNotifications

class RemoteConfigController {
public:
    using Values = std::map<std::string, std::string>;

    static const char* const key_qz2_update_interval;
    static const char* const key_ugd_update_interval;
    static const char* const key_ski_update_interval;
    static const char* const key_all_map_update_inteval;
    static const char* const key_uds_timeout;
    static const char* const key_ugc_timeout;
    static const char* const key_ugd_max_visibility_range;
    static const char* const key_dfp_banners_polling_interval;
    static const char* const key_user_profiles_polling_interval;
    static const char* const key_dfp_banners_show_time_offset;
    static const char* const key_accessories_link;
    static const char* const key_server_utc_time;
    static const char* const key_dfp_days_limit;
    static const char* const key_dfp_sessions_limit;
    static const char* const key_udc_upload_timeout;
    static const char* const key_udc_configure_timeout;
    static const char* const key_upload_inapp_log;
    static const char* const key_sso_login_url;
    static const char* const key_sso_registration_url;
    static const char* const key_live_track_upload_interval;
    static const char* const key_live_track_polling_interval;
    static const char* const key_live_track_max_bundle_size;
    static const char* const key_user_profile_poll_interval;
    static const char* const key_help_center_url;
    static const char* const key_no_full_coverage_regions;
    static const char* const key_coverage_regions;
    static const char* const key_max_tiles_number;
    static const char* const key_max_parallel_requests;

    // The cache file's name in the cache folder.
    static const char* const kCacheFileName;

    // The cipher of the cache file, process-wide: the key is the first 32
    // bytes of `cacheKeyText`, the initialisation vector the first 16 of
    // `cacheIvText`, both taken as they stand. Built-in defaults stand in
    // until the app sets a key of its own (say one made per installation
    // and kept in the credential store); a cache written under one pair is
    // read only under the same pair, so a changed key starts from the
    // defaults. False (nothing changed) for texts too short.
    static bool SetCacheCipher(const std::string& cacheKeyText, const std::string& cacheIvText);
    static std::string GetCacheKeyText();
    static std::string GetCacheIvText();
    static const std::string& DefaultCacheKeyText();
    static const std::string& DefaultCacheIvText();

    // Makes the cache folder, loads the cache and fills in the defaults of
    // keys it lacks; follows the connection status. The bus and the network
    // manager must outlive the controller.
    RemoteConfigController(const std::string& cacheFolder, orv_bus::Detail::OrvEventBus* bus,
                           const std::shared_ptr<vmh::Net::NetworkManager>& networkManager);
    // Cancels a request in flight; its answer is dropped.
    ~RemoteConfigController();
    RemoteConfigController(const RemoteConfigController&) = delete;
    RemoteConfigController& operator=(const RemoteConfigController&) = delete;

    // The language the next requests send.
    void Configure(const std::string& language);
    // Starts one request to the main server and returns at once; false when
    // there is no main server address to ask.
    bool RequestConfiguration();
    // The stored value; empty for a key not stored.
    std::string GetValueForKey(const std::string& key) const;
    // Every stored key with its value.
    Values GetValues() const;
    // The built-in default; empty for a key without one.
    static const std::string& GetDefaultValueForKey(const std::string& key);

    // The folder the cache lives in (the given one with "settings/").
    const std::string& CacheFolder() const;
    // The request's address for the current language and main server.
    std::string RequestURL() const;

private:
    struct State;
    std::shared_ptr<State> mState;
};

}  // namespace mwc
