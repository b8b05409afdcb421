#pragma once
// The thread of a downloader on which arrived files are processed and
// installed, one after the other, in the order they were posted, together
// with the start and end signals of a batch. Posting is cheap (pooled
// messages, no wait), so the network worker never waits for an install.
//
// Shutdown runs whatever was posted before it and then ends the loop; what
// is posted after it is never handled (a file's description is freed).

#include <list>

#include "engine/downloads/orv_download_types.h"
#include "engine/foundation/worker/c_auto_free_msg.h"
#include "engine/foundation/worker/c_blocking_base_msg.h"
#include "engine/foundation/worker/c_tsafe_msg_pool.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvDownloadManager;
struct OrvDownloadedResourceInfo;

class OrvDownloadUtilityThread : public OrvThread {
public:
    // Not started; the manager is borrowed and outlives the thread.
    explicit OrvDownloadUtilityThread(OrvDownloadManager* manager);
    // Shuts down first when that was not done, joins, frees what is left.
    ~OrvDownloadUtilityThread() override;
    OrvDownloadUtilityThread(const OrvDownloadUtilityThread&) = delete;
    OrvDownloadUtilityThread& operator=(const OrvDownloadUtilityThread&) = delete;

    // Starts the thread unless it runs already.
    bool StartThread();
    // The handler takes the description over.
    void ProcessDownloadedFile(OrvDownloadedResourceInfo* resource);
    void NotifyDownloadStarted(DWNLMGR_DOWNLOAD_TYPE type);
    void NotifyDownloadEnded();
    // Returns once everything posted before it has run and the loop ended.
    // Later calls, and a call on a thread never started, return at once.
    void Shutdown();

protected:
    int Run() override;

private:
    class ProcessDownloadedFileMsg : public CAutoFreeMsg<ProcessDownloadedFileMsg> {
    public:
        void Reset() override {
            mThread = nullptr;
            mResource = nullptr;
        }
        void DoExec() override { mThread->ManageDownloadedFile(mResource); }
        OrvDownloadUtilityThread* mThread = nullptr;
        OrvDownloadedResourceInfo* mResource = nullptr;
    };
    class DownloadStartedMsg : public CAutoFreeMsg<DownloadStartedMsg> {
    public:
        void Reset() override {
            mThread = nullptr;
            mType = AUTOMATIC;
        }
        void DoExec() override { mThread->ManageDownloadStarted(mType); }
        OrvDownloadUtilityThread* mThread = nullptr;
        DWNLMGR_DOWNLOAD_TYPE mType = AUTOMATIC;
    };
    class DownloadEndedMsg : public CAutoFreeMsg<DownloadEndedMsg> {
    public:
        void Reset() override { mThread = nullptr; }
        void DoExec() override { mThread->ManageDownloadEnded(); }
        OrvDownloadUtilityThread* mThread = nullptr;
    };
    class ExitMsg : public CBlockingBaseMsg<ExitMsg> {
    public:
        void Reset() override {
            mThread = nullptr;
            CBlockingBaseMsg<ExitMsg>::Reset();
        }
        void DoExec() override { mThread->mRunning = false; }
        OrvDownloadUtilityThread* mThread = nullptr;
    };

    void ManageDownloadedFile(OrvDownloadedResourceInfo* resource);
    void ManageDownloadStarted(DWNLMGR_DOWNLOAD_TYPE type);
    void ManageDownloadEnded();
    // False when the thread no longer takes work (the message is then freed).
    bool Enqueue(CBaseMsgInterface* message);

    std::list<CBaseMsgInterface*> mQueue;  // first in, first out
    OrvMutex mQueueMutex;                  // guards mQueue and mClosed
    OrvSemaphore mSemaphore;               // one unit per queued message
    bool mRunning = true;                  // read and cleared on the thread only
    bool mClosed = false;                  // an exit message was queued
    UNI::String mName;
    OrvDownloadManager* mManager;
    CTSafeMsgPool<ProcessDownloadedFileMsg> mFilePool{16};
    CTSafeMsgPool<DownloadStartedMsg> mStartPool{1};
    CTSafeMsgPool<DownloadEndedMsg> mEndPool{1};
    OrvMutex mShutdownMutex;  // serialises Shutdown
};

}  // namespace Orvane
