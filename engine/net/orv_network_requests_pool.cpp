/*
 * Runs a group of owned HTTP requests on one libcurl multi handle, on the thread that calls
 * Perform. Requests, callbacks and an optional common target are collected first; Perform then
 * configures every request, attaches the first handles, and for a transfer that ends settles its
 * status, calls the group's callback and attaches the next. The request status steers the loop:
 * Configure sets it to running, the report step to completed or failed, and whatever is still
 * running at the end goes back to ready. While transfers are driven, a flag makes the operations
 * that check it refuse changes, so a callback cannot delete or add requests under the loop.
 */
#include "engine/net/orv_network_requests_pool.h"

#include <curl/curl.h>

#include <memory>

#include "engine/foundation/utl_impl_base.h"
#include "engine/net/orv_network_request_impl.h"
#include "engine/net/vmh_transport_settings.h"

namespace Orvane {
namespace Detail {

class OrvNetworkRequestsPoolImpl : public Velmarsh::UTL::ImplBase {
public:
    // libcurl's global set-up has to come before the first use of the library, hence the call
    // ahead of curl_multi_init.
    OrvNetworkRequestsPoolImpl() {
        vmh::Net::InitCurlOnce();
        multi = curl_multi_init();
    }
    // The requests go first: no easy handle may still be in use by the multi handle when that is
    // cleaned up, and Perform detaches each one before it returns.
    ~OrvNetworkRequestsPoolImpl() override {
        for (OrvNetworkRequest* request : requests) delete request;
        if (multi != nullptr) curl_multi_cleanup(multi);
    }

    std::int32_t identifier = -1;
    // Null when libcurl could not create it; Perform then refuses to start.
    CURLM* multi = nullptr;
    void* doneUser = nullptr;
    void* failUser = nullptr;
    bool doneRegistered = false;
    bool failRegistered = false;
    // At most one of folderMode and memoryMode is true, as each setter clears the other. With both
    // false the requests keep the targets they were given themselves.
    bool folderMode = false;
    bool memoryMode = false;
    // True only while Perform drives transfers, not yet while it prepares the requests.
    bool running = false;
    UNI::String destFolder;
    // Owned raw pointers; their order is the order in which the transfers start.
    std::vector<OrvNetworkRequest*> requests;
    OrvConnectionCallback fail = nullptr;
    OrvConnectionCallback done = nullptr;
};

}  // namespace Detail

namespace {

using Detail::OrvNetworkRequestImpl;

// Why Perform ended: every transfer done, a callback stopped the group, or
// the multi interface failed.
enum class GroupOutcome { kFinished, kStopped, kFailed };

}  // namespace

OrvNetworkRequestsPool::OrvNetworkRequestsPool() = default;
OrvNetworkRequestsPool::~OrvNetworkRequestsPool() = default;

// Reaches the requests that are in the group at the time of the call; AddNetworkRequest does not
// pass the identifier on to later ones.
bool OrvNetworkRequestsPool::SetID(std::int32_t id) {
    Impl().identifier = id;
    for (OrvNetworkRequest* request : Impl().requests) request->SetID(id);
    return true;
}

std::int32_t OrvNetworkRequestsPool::GetID() const { return Impl().identifier; }

bool OrvNetworkRequestsPool::AddNetworkRequest(OrvNetworkRequest* request) {
    auto& impl = Impl();
    // On any refusal the caller still owns the request; ownership passes only with the push_back
    // below.
    if (impl.running || request == nullptr) return false;
    const std::int32_t status = request->GetStatus();
    if (status == OrvNetworkRequestImpl::kStatusNoUrl ||
        status == OrvNetworkRequestImpl::kStatusRunning) {
        return false;
    }
    impl.requests.push_back(request);
    return true;
}

std::size_t OrvNetworkRequestsPool::Size() const { return Impl().requests.size(); }
bool OrvNetworkRequestsPool::IsEmpty() const { return Impl().requests.empty(); }

// Copies the pointers, not the requests: the group still owns them, and they dangle after Clear,
// or after RemoveCompletedRequests for those it deletes.
void OrvNetworkRequestsPool::GetRequestsList(std::vector<OrvNetworkRequest*>& requests) const {
    requests = Impl().requests;
}

void OrvNetworkRequestsPool::Clear() {
    auto& impl = Impl();
    if (impl.running) return;
    for (OrvNetworkRequest* request : impl.requests) delete request;
    impl.requests.clear();
}

void OrvNetworkRequestsPool::RemoveCompletedRequests() {
    auto& impl = Impl();
    if (impl.running) return;
    // Survivors are gathered in a second vector, which keeps their order and avoids erasing from
    // the list while walking it. Failed and ready requests stay and can be performed again.
    std::vector<OrvNetworkRequest*> kept;
    for (OrvNetworkRequest* request : impl.requests) {
        if (request->GetStatus() == OrvNetworkRequestImpl::kStatusCompleted) {
            delete request;
        } else {
            kept.push_back(request);
        }
    }
    impl.requests = std::move(kept);
}

bool OrvNetworkRequestsPool::RegisterConnectionDoneCallback(void* userPointer,
                                                            OrvConnectionCallback callback) {
    auto& impl = Impl();
    if (impl.running) return false;
    impl.doneUser = userPointer;
    impl.done = callback;
    // A null callback unregisters: the transfers are then settled without a call, and the group
    // carries on as if the callback had returned true.
    impl.doneRegistered = callback != nullptr;
    return true;
}

bool OrvNetworkRequestsPool::RegisterConnectionFailCallback(void* userPointer,
                                                            OrvConnectionCallback callback) {
    auto& impl = Impl();
    if (impl.running) return false;
    impl.failUser = userPointer;
    impl.fail = callback;
    impl.failRegistered = callback != nullptr;
    return true;
}

bool OrvNetworkRequestsPool::SetDestPath(const UNI::String& folder) {
    auto& impl = Impl();
    if (impl.running || folder.empty()) return false;
    impl.destFolder = folder;
    impl.folderMode = true;
    impl.memoryMode = false;
    return true;
}

bool OrvNetworkRequestsPool::SetDownloadInMemory() {
    auto& impl = Impl();
    if (impl.running) return false;
    impl.folderMode = false;
    impl.memoryMode = true;
    return true;
}

bool OrvNetworkRequestsPool::Perform() {
    auto& impl = Impl();
    if (impl.running || impl.requests.empty() || impl.multi == nullptr) return false;

    // Every request still "running" goes back to ready, its file closed.
    auto putBack = [&impl] {
        for (OrvNetworkRequest* request : impl.requests) {
            OrvNetworkRequestImpl& r = request->Impl();
            // Covers requests that were configured but never attached as well as those in
            // transfer, so the result of the removal below is not checked.
            if (r.status != OrvNetworkRequestImpl::kStatusRunning) continue;
            curl_multi_remove_handle(impl.multi, r.easy);
            r.EndTarget(false);
            r.status = OrvNetworkRequestImpl::kStatusReady;
        }
    };

    for (OrvNetworkRequest* request : impl.requests) {
        bool prepared = true;
        // The group's target is applied before Configure, because Configure ends the set-up of a
        // request and moves it to running.
        if (impl.folderMode) prepared = request->SetDestPath(impl.destFolder);
        if (impl.memoryMode) prepared = request->SetDownloadInMemory();
        OrvNetworkRequestImpl& r = request->Impl();
        // Completed and failed requests qualify too, so a second Perform runs the whole group
        // again unless the completed ones were removed first.
        const bool performable = r.status == OrvNetworkRequestImpl::kStatusReady ||
                                 r.status == OrvNetworkRequestImpl::kStatusCompleted ||
                                 r.status == OrvNetworkRequestImpl::kStatusFailed;
        if (!prepared || !performable || !r.Configure()) {
            // Those prepared before must not stay "running" for ever.
            putBack();
            return false;
        }
    }

    impl.running = true;
    // Index of the first request not yet attached. With 8 requests the loop below attaches 0 to 4
    // and leaves it at 5; the next three endings attach 5, 6 and 7, and from then on the number in
    // transfer only shrinks.
    std::size_t nextToAttach = 0;
    auto attachNext = [&impl, &nextToAttach] {
        OrvNetworkRequestImpl& r = impl.requests[nextToAttach++]->Impl();
        return curl_multi_add_handle(impl.multi, r.easy) == CURLM_OK;
    };
    // kFinished also means "carry on" while the loops run; a failed attachment here skips the main
    // loop and goes straight to the clean-up.
    GroupOutcome outcome = GroupOutcome::kFinished;
    while (nextToAttach < impl.requests.size() && nextToAttach < kMaxParallelTransfers) {
        if (!attachNext()) {
            outcome = GroupOutcome::kFailed;
            break;
        }
    }

    // Settles one ended transfer and returns whether the group may go on. The status is set and
    // the files are closed before the callback runs, so the callback can already open the
    // downloaded file.
    auto report = [&impl](OrvNetworkRequestImpl& r, CURLcode code) {
        OrvRequestCaller caller;
        caller.identifier = impl.identifier;
        caller.optionalData = r.contentInfo ? r.contentInfo->optionalData : -1;
        char* effective = nullptr;
        // The effective URL is the one last used, which after redirects differs from the URL
        // requested.
        if (curl_easy_getinfo(r.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective != nullptr) {
            caller.url = UNI::String(effective);
        }
        const std::string url(caller.url.cString());
        if (code == CURLE_OK) {
            r.status = OrvNetworkRequestImpl::kStatusCompleted;
            r.CloseUpload();
            r.EndTarget(true);
            if (!impl.doneRegistered) return true;
            // -1 tells the callback that libcurl gave no HTTP status.
            long http = -1;
            if (curl_easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &http) != CURLE_OK) http = -1;
            caller.userPointer = impl.doneUser;
            r.FillDoneRecord(caller, true);
            return impl.done(caller, static_cast<int>(http), url.c_str());
        }
        r.status = OrvNetworkRequestImpl::kStatusFailed;
        r.CloseUpload();
        r.EndTarget(false);
        if (!impl.failRegistered) return true;
        caller.userPointer = impl.failUser;
        return impl.fail(caller, static_cast<int>(code), url.c_str());
    };

    int stillRunning = 0;
    while (outcome == GroupOutcome::kFinished) {
        if (curl_multi_perform(impl.multi, &stillRunning) != CURLM_OK) {
            outcome = GroupOutcome::kFailed;
            break;
        }
        int queued = 0;
        // One perform pass can end several transfers, so the queue is drained before the loop
        // waits again.
        while (CURLMsg* message = curl_multi_info_read(impl.multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                outcome = GroupOutcome::kFailed;
                break;
            }
            // Handle and result are copied out first: the message is no longer valid once its
            // handle has been removed from the multi handle.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            // Removal frees the place for the next request and is also required for the retry,
            // since curl_easy_perform refuses a handle that still belongs to a multi handle.
            curl_multi_remove_handle(impl.multi, easy);
            OrvNetworkRequestImpl* finished = nullptr;
            for (OrvNetworkRequest* request : impl.requests) {
                if (request->Impl().easy == easy) finished = &request->Impl();
            }
            if (finished == nullptr) continue;
            if (code == CURLE_RECV_ERROR) {
                // Once more on its own, from an empty target and the upload's
                // start: the failed attempt's bytes must not stay in front.
                code = finished->RestartTarget() ? curl_easy_perform(easy) : CURLE_RECV_ERROR;
                // The callback sees the receive error whatever ended the second attempt: a timeout
                // (28) in the retry is still reported as 56. The retry blocks this loop, so the
                // other transfers wait for it.
                if (code != CURLE_OK) code = CURLE_RECV_ERROR;
            }
            if (!report(*finished, code)) {
                outcome = GroupOutcome::kStopped;
                break;
            }
            // Attached only after the report, so a callback that returns false keeps the next
            // request from starting.
            if (nextToAttach < impl.requests.size() && !attachNext()) {
                outcome = GroupOutcome::kFailed;
                break;
            }
        }
        if (outcome != GroupOutcome::kFinished) break;
        // The statuses decide, not stillRunning, which was counted before the new attachments. If
        // five of six transfers end in one pass, stillRunning is 0 while the sixth has just been
        // attached; the loop then performs again without waiting.
        bool anyRunning = false;
        for (OrvNetworkRequest* request : impl.requests) {
            if (request->Impl().status == OrvNetworkRequestImpl::kStatusRunning) anyRunning = true;
        }
        if (!anyRunning) break;
        if (stillRunning > 0) {
            long timeoutMs = -1;
            if (curl_multi_timeout(impl.multi, &timeoutMs) != CURLM_OK) {
                outcome = GroupOutcome::kFailed;
                break;
            }
            // A negative value means libcurl has no timer set; 10 ms then bounds the wait.
            // Activity on a socket ends the poll sooner.
            if (timeoutMs < 0) timeoutMs = 10;
            if (curl_multi_poll(impl.multi, nullptr, 0, static_cast<int>(timeoutMs), nullptr) !=
                CURLM_OK) {
                outcome = GroupOutcome::kFailed;
                break;
            }
        }
    }
    // Finds nothing to do after a normal finish. After a stop or a failure it detaches the rest
    // and makes them ready for another Perform.
    putBack();
    impl.running = false;
    // A group stopped by its callback counts as success; only a failure of the multi interface
    // gives false here.
    return outcome != GroupOutcome::kFailed;
}

}  // namespace Orvane
