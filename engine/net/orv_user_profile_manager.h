#pragma once
// Asks the main server's profile endpoint "/adv/info" for the signed-in
// user's profile keys, one request at a time, on a request thread of its
// own, and reports every outcome once to the subclass (on that thread):
//
//   status 2 error 0   HTTP 200 that parses: the profile is the styled JSON
//                      text of its member "keys" ("null\n" without one)
//   status 2 error 9   HTTP 200 that is not JSON (or not a JSON object)
//   status 2 error 7   HTTP 200 without a body, or a status not listed
//   status 2 error 4/10/18/19   HTTP 400/401/404/503
//   status 3 error 7   the transfer failed
//   status 4 error 0   aborted: asked to, broken off, or dropped from the queue
//
// The subclass calls Shutdown before it is destroyed.
//
// Lock order: this manager's lock, then the request thread's short locks;
// never held while HandleUserProfile runs.

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/net/orv_network_result.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkManager;
class OrvNetworkRequest;
struct OrvRequestCaller;

class OrvUserProfileManager {
public:
    struct UserProfile {
        UNI::String profile;  // empty when there is none
    };

    // Starts the request thread.
    OrvUserProfileManager();
    virtual ~OrvUserProfileManager();
    OrvUserProfileManager(const OrvUserProfileManager&) = delete;
    OrvUserProfileManager& operator=(const OrvUserProfileManager&) = delete;

    // The request's identifier, or -1 while one is in progress or after the
    // shut-down (nothing is sent). The two texts do not change the request.
    std::int32_t RequestUserProfile(const UNI::String& first, const UNI::String& second);
    void AbortInProgressRequest();
    void Suspend();
    void Resume();
    // Aborts, then ends the request thread; no request runs afterwards.
    void Shutdown();
    // Idle again (the abort flag stays).
    void ResetStatus();

    // The error of an answer that arrived with that HTTP status, and the
    // profile it gives (empty but for error 0).
    static NETWORK_ERROR_CODE ReadAnswer(int httpStatus, const char* answer, UserProfile& profile);

protected:
    virtual void HandleUserProfile(std::int32_t requestId, NETWORK_REQUEST_STATUS status,
                                   NETWORK_ERROR_CODE error, const UserProfile& profile) = 0;

private:
    static bool OnDone(OrvRequestCaller& caller, int httpStatus, const char* url);
    static bool OnFail(OrvRequestCaller& caller, int curlError, const char* url);
    static int OnProgress(OrvRequestCaller& caller, double, double, double, double);
    static void OnAbortedInQueue(void* user, std::int32_t requestId);
    void Finish(std::int32_t requestId);

    std::unique_ptr<OrvNetworkManager> mNetwork;
    mutable std::mutex mLock;  // guards the five fields below
    bool mShutDown = false;
    bool mInProgress = false;
    bool mAbortRequested = false;
    std::int32_t mRequestId = -1;
    OrvNetworkRequest* mRequest = nullptr;  // owned by the request thread once queued
};

}  // namespace Orvane
