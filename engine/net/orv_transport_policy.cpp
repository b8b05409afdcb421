/*
 * Holds two process-wide transport settings under one mutex and puts them, together with fixed TLS
 * checks, on a libcurl easy handle. ApplyTransportPolicy copies the settings when it is called, so
 * a later change does not touch a handle already set up. InitCurlOnce uses a separate mutex for
 * libcurl's global start.
 */
#include "engine/net/orv_transport_policy.h"

#include <curl/curl.h>

namespace Orvane {
namespace {

struct TransportPolicyState {
    std::mutex mutex;
    bool plainHttp = false;
    std::string extraCaFile;
};

// A function-local static is built on first use, so the settings work even when another static's
// constructor calls them.
TransportPolicyState& TheTransportPolicy() {
    static TransportPolicyState policy;
    return policy;
}

}  // namespace

void OrvTransportPolicy::SetPlainHttpAllowed(bool allowed) {
    std::lock_guard lock(TheTransportPolicy().mutex);
    TheTransportPolicy().plainHttp = allowed;
}

bool OrvTransportPolicy::IsPlainHttpAllowed() {
    std::lock_guard lock(TheTransportPolicy().mutex);
    return TheTransportPolicy().plainHttp;
}

void OrvTransportPolicy::SetExtraTrustedCaFile(const std::string& pemPath) {
    std::lock_guard lock(TheTransportPolicy().mutex);
    TheTransportPolicy().extraCaFile = pemPath;
}

std::string OrvTransportPolicy::GetExtraTrustedCaFile() {
    std::lock_guard lock(TheTransportPolicy().mutex);
    return TheTransportPolicy().extraCaFile;
}

namespace Detail {

std::mutex m_curlInitMutex;

void InitCurlOnce() {
    static bool initialised = false;
    std::lock_guard lock(m_curlInitMutex);
    // The flag becomes true on success alone, so a failed initialisation is tried again by the
    // next call.
    if (!initialised) initialised = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
}

bool ApplyTransportPolicy(void* easy) {
    bool plainHttp = false;
    std::string extraCa;
    {
        // One lock covers both copies, so they belong together, and it is released before libcurl
        // is called.
        std::lock_guard lock(TheTransportPolicy().mutex);
        plainHttp = TheTransportPolicy().plainHttp;
        extraCa = TheTransportPolicy().extraCaFile;
    }
    CURL* curl = static_cast<CURL*>(easy);
    const char* protocols = plainHttp ? "http,https" : "https";
    // The chain stops at the first refused option. With plain http off, a redirect from https to
    // http fails too.
    bool ok = curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              // Time-outs from worker threads must not raise signals.
              curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (ok && !extraCa.empty()) {
        // The extra file as the CA bundle and the system's certificate folder
        // beside it, so the extra CA adds to the trust instead of replacing it.
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        const char* systemPath =
            info != nullptr && info->capath != nullptr ? info->capath : "/etc/ssl/certs";
        // libcurl copies both strings, so extraCa may go out of scope afterwards.
        ok = curl_easy_setopt(curl, CURLOPT_CAINFO, extraCa.c_str()) == CURLE_OK &&
             curl_easy_setopt(curl, CURLOPT_CAPATH, systemPath) == CURLE_OK;
    }
    return ok;
}

}  // namespace Detail
}  // namespace Orvane
