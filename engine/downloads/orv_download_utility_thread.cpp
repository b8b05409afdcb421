/*
 * Runs work for a download manager one message at a time on its own thread. The posting methods
 * fill a message and pass it to Enqueue, Run takes messages in arrival order, and the Manage
 * methods forward to the manager's virtual handlers. Shutdown closes the queue behind a final exit
 * message and waits for it, so work accepted earlier is done first.
 */
#include "engine/downloads/orv_download_utility_thread.h"

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_request_record.h"

namespace Orvane {

OrvDownloadUtilityThread::OrvDownloadUtilityThread(OrvDownloadManager* manager)
    : mManager(manager) {}

OrvDownloadUtilityThread::~OrvDownloadUtilityThread() {
    Shutdown();
    // After the join no worker touches mQueue, so the loop below needs no lock. A thread that
    // never started leaves everything queued to be freed here.
    Join();
    // Whatever was queued after the exit message never ran: the messages go
    // with the thread, and a file's description with them, since no handler
    // took it over.
    for (CBaseMsgInterface* message : mQueue) {
        if (auto* file = dynamic_cast<ProcessDownloadedFileMsg*>(message)) delete file->mResource;
        delete message;
    }
    mQueue.clear();
}

bool OrvDownloadUtilityThread::StartThread() {
    if (IsStarted()) return true;
    return Start();
}

bool OrvDownloadUtilityThread::Enqueue(CBaseMsgInterface* message) {
    mQueueMutex.Lock();
    // Tested and pushed under one lock, so no message can slip in behind the exit message. On
    // false the caller still owns the message.
    const bool open = !mClosed;
    if (open) mQueue.push_back(message);
    mQueueMutex.Unlock();
    if (open) mSemaphore.Post();
    return open;
}

void OrvDownloadUtilityThread::ProcessDownloadedFile(OrvDownloadedResourceInfo* resource) {
    ProcessDownloadedFileMsg* message = mFilePool.GetRes();
    message->Reset();
    message->mThread = this;
    message->mResource = resource;
    if (!Enqueue(message)) {
        // Ownership of the resource came with the call, so a refusal must free it here.
        delete resource;
        message->Done();
    }
}

void OrvDownloadUtilityThread::NotifyDownloadStarted(DWNLMGR_DOWNLOAD_TYPE type) {
    DownloadStartedMsg* message = mStartPool.GetRes();
    message->Reset();
    message->mThread = this;
    message->mType = type;
    if (!Enqueue(message)) message->Done();
}

void OrvDownloadUtilityThread::NotifyDownloadEnded() {
    DownloadEndedMsg* message = mEndPool.GetRes();
    message->Reset();
    message->mThread = this;
    if (!Enqueue(message)) message->Done();
}

void OrvDownloadUtilityThread::Shutdown() {
    // Held through the wait, so a concurrent caller returns only after the queue has drained.
    // Calling this from a handler on the utility thread would wait forever.
    OrvMutexLock serial(mShutdownMutex);
    if (!IsStarted()) {
        // Nothing will ever run what is queued; refuse further work.
        mQueueMutex.Lock();
        mClosed = true;
        mQueueMutex.Unlock();
        return;
    }
    auto* exit = new ExitMsg();
    exit->Reset();
    exit->mThread = this;
    // The exit message is the last one queued: nothing gets in behind it.
    mQueueMutex.Lock();
    const bool open = !mClosed;
    if (open) mQueue.push_back(exit);
    mClosed = true;
    mQueueMutex.Unlock();
    if (!open) {
        delete exit;
        return;
    }
    mSemaphore.Post();
    exit->WaitFor();
    exit->Done();
}

int OrvDownloadUtilityThread::Run() {
    while (mRunning) {
        mSemaphore.Wait();
        mQueueMutex.Lock();
        CBaseMsgInterface* message = nullptr;
        if (!mQueue.empty()) {
            message = mQueue.front();
            mQueue.pop_front();
        }
        mQueueMutex.Unlock();
        // Run outside the lock, so a handler can post further messages.
        if (message != nullptr) message->Exec();
    }
    return 0;
}

void OrvDownloadUtilityThread::ManageDownloadedFile(OrvDownloadedResourceInfo* resource) {
    mManager->HandleDownloadedFile(resource);
}

void OrvDownloadUtilityThread::ManageDownloadStarted(DWNLMGR_DOWNLOAD_TYPE type) {
    mManager->HandleProcessingStartedSignal(type);
}

void OrvDownloadUtilityThread::ManageDownloadEnded() { mManager->HandleProcessingEndedSignal(); }

}  // namespace Orvane
