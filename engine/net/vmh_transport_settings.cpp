/*
 * Keeps one process-wide set of transfer settings behind a mutex and writes them onto libcurl easy
 * handles. Callers store a whole struct and read back a whole copy, so a transfer being set up
 * never sees half of a change. Global libcurl initialisation is a separate step that applying the
 * settings does not trigger.
 */
#include "engine/net/vmh_transport_settings.h"

#include <curl/curl.h>

#include <mutex>

namespace vmh::Net {

namespace {

std::mutex& SettingsLock() {
    static std::mutex lock;
    return lock;
}

TransportSettings& Settings() {
    static TransportSettings settings;
    return settings;
}

}  // namespace

void SetTransportSettings(const TransportSettings& settings) {
    std::lock_guard lock(SettingsLock());
    Settings() = settings;
}

TransportSettings GetTransportSettings() {
    std::lock_guard lock(SettingsLock());
    return Settings();
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool ApplyTransportSettings(void* easy) {
    // One copy serves the whole function, so the protocol list and the CA file come from the same
    // settings even if another thread replaces them meanwhile.
    const TransportSettings settings = GetTransportSettings();
    CURL* curl = static_cast<CURL*>(easy);
    const char* protocols = settings.allowPlainHttp ? "http,https" : "https";
    bool ok = curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              // Time-outs from worker threads must not raise signals.
              curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (ok && !settings.trustedCaFile.empty()) {
        // The file as the CA bundle and the system's certificate folder
        // beside it, so the file adds to the trust instead of replacing it.
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        const char* systemPath =
            info != nullptr && info->capath != nullptr ? info->capath : "/etc/ssl/certs";
        // libcurl copies string options, so these pointers need not outlive the local settings.
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, settings.trustedCaFile.c_str()) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_CAPATH, systemPath) == CURLE_OK;
    }
    return ok;
}

}  // namespace vmh::Net
