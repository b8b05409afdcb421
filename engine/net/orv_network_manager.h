#pragma once
// A worker thread that performs queued HTTP requests and request groups one
// after another, in the order they were queued. Callers hand over a request
// or a group (the manager owns it from then on), get an identifier at once,
// and learn the outcome through the request's or group's own callbacks and
// the manager's notifications (started, completed, aborted while queued), all
// on the worker thread. Queued work can be aborted by identifier; the whole
// queue can be suspended and resumed. Each service object owns its manager.
//
// Callbacks and notifications may call Execute, Abort and ReleaseIdentifier
// of the same manager, never Shutdown (which waits for the worker).
//
// Locks (never two at once, none held while calling out): the queue's, the
// status table's, the identifier pool's, each message pool's, the
// notifications'. Shutdown holds its own lock while it waits, which nothing
// on the worker takes.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "engine/foundation/text/orv_identifier.h"
#include "engine/foundation/worker/c_base_msg_interface.h"
#include "engine/foundation/worker/c_tsafe_queue.h"
#include "engine/foundation/worker/orv_list.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_thread.h"

namespace Orvane {

class OrvNetworkRequest;
class OrvNetworkRequestsPool;

namespace Detail {
struct NetworkManagerMessages;
}

using OrvNetworkNotification = void (*)(void* userPointer, std::int32_t identifier);

class OrvNetworkManager : public OrvThread {
public:
    enum OrvRequestProgress : std::int32_t { kUnknown = 0, kQueued = 1, kRunning = 2 };

    OrvNetworkManager();
    // Shuts a running worker down (performing what is queued), joins it and
    // deletes whatever was queued after that without performing it.
    ~OrvNetworkManager() override;

    bool StartThread();
    // Takes ownership; -1 assigns a new identifier. Returns the identifier.
    std::int32_t Execute(OrvNetworkRequest* request, std::int32_t identifier = -1);
    std::int32_t Execute(OrvNetworkRequestsPool* group, std::int32_t identifier = -1);
    std::int32_t AssignIdentifier();
    // The owner gives each identifier back once it has handled its outcome.
    void ReleaseIdentifier(std::int32_t identifier);
    // Drops the work of a queued identifier before it starts; a running or
    // unknown one is left alone.
    void Abort(std::int32_t identifier);
    void Suspend();
    void Resume();
    bool IsSuspended() const;
    // Resumes, then waits until everything queued before it has run; work
    // queued later is never performed. Returns at once when the worker never
    // started or has ended.
    void Shutdown();

    bool RegisterRequestStartedCb(void* userPointer, OrvNetworkNotification callback);
    bool RegisterRequestCompleteCb(void* userPointer, OrvNetworkNotification callback);
    bool RegisterAbortedInQueueCb(void* userPointer, OrvNetworkNotification callback);

    OrvRequestProgress GetRequestStatus(std::int32_t identifier) const;
    void AddRequestStatus(std::int32_t identifier);
    void SetRequestStatus(std::int32_t identifier, OrvRequestProgress status);
    void RemoveRequestStatus(std::int32_t identifier);
    void ClearAllRequestsStatus();

protected:
    int Run() override;

private:
    friend struct Detail::NetworkManagerMessages;

    struct Notification {
        void* userPointer = nullptr;
        OrvNetworkNotification callback = nullptr;
    };

    void Post(CBaseMsgInterface* message);
    void PostService(std::int32_t kind, std::int32_t identifier);
    void Notify(const Notification Orvane::OrvNetworkManager::*which, std::int32_t identifier);
    // Service messages first, so an abort queued behind its request in the
    // same batch still finds it; then the aborted work is dropped.
    void PassOverPending();
    void PerformFirstPending();
    void DropAborted();
    // Frees queued work that will never run; a waiting Shutdown is released.
    void DrainUnperformed();

    std::unique_ptr<OrvIdentifier> mIdentifiers;
    std::atomic<bool> mRunning{true};
    std::atomic<std::int32_t> mSuspended{0};
    CTSafeQueue<CBaseMsgInterface*> mIncoming;
    OrvList<CBaseMsgInterface*> mPending;  // the worker's own
    std::set<std::int32_t> mAbortSet;      // the worker's own
    mutable std::mutex mNotifyMutex;       // guards the three notifications
    Notification mCompleted;
    Notification mAbortedInQueue;
    Notification mStarted;
    mutable OrvMutex mStatusMutex;  // guards mStatus
    OrvMutex mIdentifierMutex;      // guards mIdentifiers
    std::map<std::int32_t, OrvRequestProgress> mStatus;
    std::unique_ptr<Detail::NetworkManagerMessages> mMessages;
    std::mutex mShutdownMutex;  // serialises Shutdown; guards mExited
    bool mExited = false;
};

}  // namespace Orvane
