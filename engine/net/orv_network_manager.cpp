#include "engine/net/orv_network_manager.h"

#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"

namespace Orvane {
namespace Detail {
namespace {

constexpr unsigned long kInitialMessages = 100;

enum ServiceKind : std::int32_t { kServiceAbort = 1, kServiceSuspend = 2, kServiceResume = 3 };

}  // namespace

// The manager's messages reach its private parts through this one friend.
struct NetworkManagerMessages {
    // Run work for a request or a group: started, performed, completed,
    // deleted, all on the worker.
    template <class Work>
    static void RunWork(OrvNetworkManager& manager, std::int32_t identifier, Work* work) {
        manager.SetRequestStatus(identifier, OrvNetworkManager::kRunning);
        manager.Notify(&OrvNetworkManager::mStarted, identifier);
        work->Perform();
        manager.RemoveRequestStatus(identifier);
        manager.Notify(&OrvNetworkManager::mCompleted, identifier);
        delete work;
    }

    template <class Work>
    static void Drop(OrvNetworkManager& manager, std::int32_t identifier, Work* work, bool notify) {
        manager.RemoveRequestStatus(identifier);
        if (notify) manager.Notify(&OrvNetworkManager::mAbortedInQueue, identifier);
        delete work;
    }

    template <class Work>
    struct PerformMsg : CAutoFreeMsg<PerformMsg<Work>> {
        std::int32_t identifier = -1;
        Work* work = nullptr;  // owned until run or dropped
        OrvNetworkManager* manager = nullptr;

        void Reset() override {
            identifier = -1;
            work = nullptr;
            manager = nullptr;
        }
        void DoExec() override {
            Work* owned = work;
            work = nullptr;
            RunWork(*manager, identifier, owned);
        }
        // Gives the message back without running its work.
        void DropWork(bool notify) {
            Work* owned = work;
            work = nullptr;
            Drop(*manager, identifier, owned, notify);
            this->Done();
        }
    };
    using RequestMsg = PerformMsg<OrvNetworkRequest>;
    using GroupMsg = PerformMsg<OrvNetworkRequestsPool>;

    struct ServiceMsg : CAutoFreeMsg<ServiceMsg> {
        std::int32_t kind = 0;
        std::int32_t identifier = -1;
        OrvNetworkManager* manager = nullptr;

        void Reset() override {
            kind = 0;
            identifier = -1;
            manager = nullptr;
        }
        void DoExec() override {
            switch (kind) {
                case kServiceAbort:
                    manager->mAbortSet.insert(identifier);
                    break;
                case kServiceSuspend:
                    manager->mSuspended = 1;
                    break;
                case kServiceResume:
                    manager->mSuspended = 0;
                    break;
            }
        }
    };

    struct ExitMsg : CBlockingBaseMsg<ExitMsg> {
        OrvNetworkManager* manager = nullptr;
        void DoExec() override { manager->mRunning = false; }
    };

    CTSafeMsgPool<RequestMsg> requests{kInitialMessages};
    CTSafeMsgPool<GroupMsg> groups{kInitialMessages};
    CTSafeMsgPool<ServiceMsg> services{kInitialMessages};

    // The identifier of a perform message; false for other messages.
    static bool WorkIdentifier(CBaseMsgInterface* message, std::int32_t& identifier) {
        if (auto* r = dynamic_cast<RequestMsg*>(message)) {
            identifier = r->identifier;
            return true;
        }
        if (auto* g = dynamic_cast<GroupMsg*>(message)) {
            identifier = g->identifier;
            return true;
        }
        return false;
    }

    static void DropWork(CBaseMsgInterface* message, bool notify) {
        if (auto* r = dynamic_cast<RequestMsg*>(message)) {
            r->DropWork(notify);
        } else if (auto* g = dynamic_cast<GroupMsg*>(message)) {
            g->DropWork(notify);
        }
    }
};

}  // namespace Detail

using Messages = Detail::NetworkManagerMessages;

OrvNetworkManager::OrvNetworkManager()
    : mIdentifiers(std::make_unique<OrvIdentifier>()), mMessages(std::make_unique<Messages>()) {
    SetName("OrvNetworkManager");
}

OrvNetworkManager::~OrvNetworkManager() {
    Shutdown();
    Join();
    DrainUnperformed();
}

bool OrvNetworkManager::StartThread() {
    if (!IsStarted()) Start();
    return IsStarted();
}

void OrvNetworkManager::Post(CBaseMsgInterface* message) { mIncoming.push_back(message); }

std::int32_t OrvNetworkManager::Execute(OrvNetworkRequest* request, std::int32_t identifier) {
    if (identifier == -1) identifier = AssignIdentifier();
    request->SetID(identifier);
    AddRequestStatus(identifier);
    Messages::RequestMsg* message = mMessages->requests.GetRes();
    message->Reset();
    message->identifier = identifier;
    message->work = request;
    message->manager = this;
    Post(message);
    return identifier;
}

std::int32_t OrvNetworkManager::Execute(OrvNetworkRequestsPool* group, std::int32_t identifier) {
    if (identifier == -1) identifier = AssignIdentifier();
    group->SetID(identifier);
    AddRequestStatus(identifier);
    Messages::GroupMsg* message = mMessages->groups.GetRes();
    message->Reset();
    message->identifier = identifier;
    message->work = group;
    message->manager = this;
    Post(message);
    return identifier;
}

std::int32_t OrvNetworkManager::AssignIdentifier() {
    OrvMutexLock lock(mIdentifierMutex);
    return static_cast<std::int32_t>(mIdentifiers->New());
}

void OrvNetworkManager::ReleaseIdentifier(std::int32_t identifier) {
    if (identifier < 0) return;
    OrvMutexLock lock(mIdentifierMutex);
    mIdentifiers->Free(static_cast<unsigned int>(identifier));
}

void OrvNetworkManager::PostService(std::int32_t kind, std::int32_t identifier) {
    Messages::ServiceMsg* message = mMessages->services.GetRes();
    message->Reset();
    message->kind = kind;
    message->identifier = identifier;
    message->manager = this;
    Post(message);
}

void OrvNetworkManager::Abort(std::int32_t identifier) {
    if (GetRequestStatus(identifier) == kQueued) PostService(Detail::kServiceAbort, identifier);
}

void OrvNetworkManager::Suspend() { PostService(Detail::kServiceSuspend, -1); }
void OrvNetworkManager::Resume() { PostService(Detail::kServiceResume, -1); }
bool OrvNetworkManager::IsSuspended() const { return mSuspended.load() != 0; }

void OrvNetworkManager::Shutdown() {
    std::lock_guard lock(mShutdownMutex);
    if (mExited || !IsStarted()) return;
    Resume();
    auto* exit = new Messages::ExitMsg();  // no pool: its poster deletes it
    exit->Reset();
    exit->manager = this;
    Post(exit);
    exit->WaitFor();
    exit->Done();
    mExited = true;
}

bool OrvNetworkManager::RegisterRequestStartedCb(void* userPointer,
                                                 OrvNetworkNotification callback) {
    std::lock_guard lock(mNotifyMutex);
    mStarted = {userPointer, callback};
    return true;
}

bool OrvNetworkManager::RegisterRequestCompleteCb(void* userPointer,
                                                  OrvNetworkNotification callback) {
    std::lock_guard lock(mNotifyMutex);
    mCompleted = {userPointer, callback};
    return true;
}

bool OrvNetworkManager::RegisterAbortedInQueueCb(void* userPointer,
                                                 OrvNetworkNotification callback) {
    std::lock_guard lock(mNotifyMutex);
    mAbortedInQueue = {userPointer, callback};
    return true;
}

void OrvNetworkManager::Notify(const Notification OrvNetworkManager::*which,
                               std::int32_t identifier) {
    Notification notification;
    {
        std::lock_guard lock(mNotifyMutex);
        notification = this->*which;
    }
    if (notification.callback != nullptr)
        notification.callback(notification.userPointer, identifier);
}

OrvNetworkManager::OrvRequestProgress OrvNetworkManager::GetRequestStatus(
    std::int32_t identifier) const {
    OrvMutexLock lock(mStatusMutex);
    const auto it = mStatus.find(identifier);
    return it == mStatus.end() ? kUnknown : it->second;
}

void OrvNetworkManager::AddRequestStatus(std::int32_t identifier) {
    OrvMutexLock lock(mStatusMutex);
    mStatus.emplace(identifier, kQueued);
}

void OrvNetworkManager::SetRequestStatus(std::int32_t identifier, OrvRequestProgress status) {
    OrvMutexLock lock(mStatusMutex);
    const auto it = mStatus.find(identifier);
    if (it != mStatus.end()) it->second = status;
}

void OrvNetworkManager::RemoveRequestStatus(std::int32_t identifier) {
    OrvMutexLock lock(mStatusMutex);
    mStatus.erase(identifier);
}

void OrvNetworkManager::ClearAllRequestsStatus() {
    OrvMutexLock lock(mStatusMutex);
    mStatus.clear();
}

void OrvNetworkManager::DropAborted() {
    if (mAbortSet.empty()) return;
    for (auto it = mPending.begin(); it != mPending.end();) {
        std::int32_t identifier = -1;
        if (Messages::WorkIdentifier(*it, identifier) && mAbortSet.count(identifier) != 0) {
            CBaseMsgInterface* message = *it;
            it = mPending.erase(it);
            Messages::DropWork(message, true);
        } else {
            ++it;
        }
    }
    mAbortSet.clear();
}

void OrvNetworkManager::PassOverPending() {
    for (auto it = mPending.begin(); it != mPending.end();) {
        if (auto* service = dynamic_cast<Messages::ServiceMsg*>(*it)) {
            it = mPending.erase(it);
            service->Exec();
        } else {
            ++it;
        }
    }
    DropAborted();
}

void OrvNetworkManager::PerformFirstPending() {
    if (mPending.empty()) return;
    CBaseMsgInterface* message = mPending.front();
    mPending.pop_front();
    message->Exec();
    DropAborted();
}

int OrvNetworkManager::Run() {
    while (mRunning) {
        if (mSuspended == 0 && !mPending.empty()) {
            if (mIncoming.try_pop_front(&mPending) == 0) {
                PerformFirstPending();
                continue;
            }
        } else {
            mPending.push_back(mIncoming.blocking_pop_front());
            mIncoming.try_pop_front(&mPending);
        }
        PassOverPending();
        if (mSuspended != 0) continue;
        PerformFirstPending();
    }
    DrainUnperformed();
    return 0;
}

void OrvNetworkManager::DrainUnperformed() {
    mIncoming.try_pop_front(&mPending);
    while (!mPending.empty()) {
        CBaseMsgInterface* message = mPending.front();
        mPending.pop_front();
        std::int32_t identifier = -1;
        if (Messages::WorkIdentifier(message, identifier)) {
            Messages::DropWork(message, false);
        } else {
            // A service message is given back; an exit message is run, so that
            // whoever posted it stops waiting.
            message->Exec();
        }
    }
}

}  // namespace Orvane
