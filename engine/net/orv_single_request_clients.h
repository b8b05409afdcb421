#pragma once
// Two small abstract clients of one pattern: each owns a request thread,
// runs at most one request at a time, turns the JSON answer into a map of
// texts and hands the result once to a handler its subclass implements, on
// that thread:
//
//   status 2 error 0   HTTP 200 that parses (the map filled)
//   status 2 error 7   another HTTP status, or no answer
//   status 2 error 9   not JSON, or not a JSON object
//   status 3 error 7   the transfer failed
//   status 4 error 0   aborted (asked to, broken off, dropped from the queue)
//
// - OrvRemoteConfigurationManager: the mobile application's remote settings,
//   "/mobile_app/config" of the main mobile API with the user's token and
//   the language as query attribute "language".
// - OrvLocalizedDescriptionsManager: posts description keys to the
//   descriptions service and receives their texts in a language.
//
// Every text that goes into a query (the language, the descriptions token)
// is percent-encoded; the access token is never written to a log.
// Subclasses call Shutdown before they are destroyed.
//
// Lock order: the client's lock, then the request thread's short locks;
// never held while the handler runs.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/orv_network_result.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkManager;
class OrvNetworkRequest;
struct OrvRequestCaller;

// The language identifiers of the maker's services.
using ORVNET_LANGUAGE = std::int32_t;

namespace Detail {

// The busy state, the callbacks and the outcome of one request at a time.
class OrvSingleRequestClient {
public:
    static constexpr std::int32_t REQ_DEFAULT_ID = -1;

    explicit OrvSingleRequestClient(const UNI::String& serviceAddress);
    virtual ~OrvSingleRequestClient();
    OrvSingleRequestClient(const OrvSingleRequestClient&) = delete;
    OrvSingleRequestClient& operator=(const OrvSingleRequestClient&) = delete;

    void AbortInProgressRequest();
    void Suspend();
    void Resume();
    void Shutdown();
    void ResetStatus();

    const UNI::String& ServiceAddress() const { return mServiceAddress; }

protected:
    // Queues the request (taking it) unless one is in progress or the
    // client was shut down: its identifier, or -1 (the request deleted).
    std::int32_t Queue(OrvNetworkRequest* request);
    // The outcome, on the request thread; `answer` is the 200 answer's text
    // (null otherwise) for the subclass to read.
    virtual void Report(std::int32_t requestId, NETWORK_REQUEST_STATUS status, int httpStatus,
                        const char* answer) = 0;

private:
    static bool OnDone(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool OnFail(OrvRequestCaller& caller, int curlError, const char* url);
    static int OnProgress(OrvRequestCaller& caller, double, double, double, double);
    static void OnAbortedInQueue(void* user, std::int32_t requestId);
    void Finish(std::int32_t requestId);

    UNI::String mServiceAddress;
    std::unique_ptr<OrvNetworkManager> mNetwork;
    mutable std::mutex mLock;  // guards the five fields below
    bool mShutDown = false;
    bool mBusy = false;
    bool mAbortRequested = false;
    std::int32_t mRequestId = REQ_DEFAULT_ID;
    OrvNetworkRequest* mRequest = nullptr;  // the request thread's once queued
};

}  // namespace Detail

class OrvRemoteConfigurationManager : public Detail::OrvSingleRequestClient {
public:
    // The client's description; only the language is used.
    struct CLIENT_DETAILS {
        UNI::String applicationName;
        UNI::String applicationVersion;
        UNI::String language;
    };
    using Settings = std::map<UNI::String, UNI::String>;

    // The address is kept (normalised as a secure service address); the
    // request goes to the main server of the network settings.
    OrvRemoteConfigurationManager(const UNI::String& serviceAddress, const CLIENT_DETAILS& details);

    // The identifier, or -1 while a request is in progress.
    std::int32_t RequestConfiguration();

    // The settings of an answer text: each "settings_list" element's "key"
    // and "value" (both strings; others skipped), the first of a key kept.
    // Error 0, or 9 for a text that is not a JSON object.
    static NETWORK_ERROR_CODE ReadSettings(const char* answer, Settings& settings);

protected:
    virtual void HandleRemoteConfiguration(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                           NETWORK_ERROR_CODE error, const Settings& settings) = 0;

private:
    void Report(std::int32_t requestId, NETWORK_REQUEST_STATUS status, int httpStatus,
                const char* answer) override;

    UNI::String mLanguage;
};

class OrvLocalizedDescriptionsManager : public Detail::OrvSingleRequestClient {
public:
    using Descriptions = std::map<std::string, UNI::String>;

    OrvLocalizedDescriptionsManager(const UNI::String& serviceAddress,
                                    const UNI::String& accessToken);

    // The identifier, or -1 while a request is in progress.
    std::int32_t RequestDescriptions(const std::vector<UNI::String>& keys,
                                     ORVNET_LANGUAGE language);

    // The texts of an answer: every member of the object whose value is a
    // string. Error 0, or 9 for a text that is not a JSON object.
    static NETWORK_ERROR_CODE ReadDescriptions(const char* answer, Descriptions& descriptions);

protected:
    virtual void HandleLocalizedDescriptions(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                             NETWORK_ERROR_CODE error,
                                             const Descriptions& descriptions) = 0;

private:
    void Report(std::int32_t requestId, NETWORK_REQUEST_STATUS status, int httpStatus,
                const char* answer) override;

    UNI::String mAccessToken;
};

}  // namespace Orvane
