#pragma once
// The base of the library's downloaders. Each one owns a network manager,
// whose worker runs its transfers and their callbacks, and a utility thread,
// on which arrived files are processed one after the other. The base keeps
// the common configuration, one record per request identifier, and turns
// the network layer's per-transfer progress into one figure per request
// that only grows and never passes the request's total.
//
// The notices go to a subclass, on the downloader's threads (never the
// caller's). The base sends none itself; a downloader that runs no request
// sends none at all.
//
// Records are read as copies and written back with UpdateRequestRecord,
// which keeps an abort flag set meanwhile. mRecordsMutex is never held while
// a notice is sent.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/downloads/orv_request_record.h"
#include "engine/platform/thread/orv_mutex.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvDownloadUtilityThread;
class OrvNetworkManager;
struct OrvRequestCaller;

class OrvDownloadManager {
public:
    static constexpr const char* PARTIAL_EXT = "_part";
    static constexpr const char* ZIP_EXT = ".zip";
    static constexpr std::uint32_t RETRY_MAX_ATTEMPTS = 2;
    // Query fragments the downloaders append to their service addresses.
    static constexpr const char* PARAM_DEVICE_ID = "&device_id=";
    static constexpr const char* PARAM_APPREGION = "&apps[]=";
    static constexpr const char* PARAM_APPVERSION = "&appversion=";
    static constexpr const char* PARAM_APPNAME = "&appname=";
    static constexpr const char* PARAM_APPTOKEN = "&token=";
    static constexpr const char* PARAM_APPLANGUAGE = "&language=";
    static constexpr const char* PARAM_CLIENT_TYPE_MOBILE = "&client_type=mobile";

    // The network manager of downloaders made from now on (a test's
    // scriptable worker); an empty factory puts the plain one back.
    using NetworkManagerFactory = std::function<std::unique_ptr<OrvNetworkManager>()>;
    static void SetNetworkManagerFactoryForTests(NetworkManagerFactory factory);

    // Starts the network worker and the utility thread.
    OrvDownloadManager();
    // Shuts down when the owner did not, then frees both threads. A
    // subclass calls Shutdown in its own destructor, so that no callback
    // reaches it half destroyed.
    virtual ~OrvDownloadManager();
    OrvDownloadManager(const OrvDownloadManager&) = delete;
    OrvDownloadManager& operator=(const OrvDownloadManager&) = delete;

    // Marks every record aborted and asks the network manager to stop it;
    // the records stay until the downloader's callbacks end them.
    virtual void AbortAllRequests();
    virtual void ErrorUpdate(std::int32_t /*requestId*/,
                             const std::vector<DWNLMGR_STATUS_CODE>& /*codes*/) {}
    virtual void StatusUpdate(std::int32_t /*requestId*/, DWNLMGR_REQUEST_STATUS /*state*/) {}
    virtual void ProgressUpdate(std::int32_t /*requestId*/, std::uint64_t /*downloadedBytes*/,
                                std::uint64_t /*totalBytes*/) {}
    // On the utility thread, for each file posted to it; takes the
    // description over (the base frees it).
    virtual void HandleDownloadedFile(OrvDownloadedResourceInfo* resource);
    virtual void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) {}
    virtual void HandleProcessingEndedSignal() {}

    // Checks and stores the common configuration, creates the destination
    // folder and deletes the partial downloads an earlier run left there.
    // The first invalid argument gives its code; fields stored before it
    // keep their new values. Does not mark the downloader configured.
    DWNLMGR_STATUS_CODE BasicConfigure(const UNI::String& bundleName,
                                       const UNI::String& bundleVersion,
                                       const UNI::String& language,
                                       const UNI::String& destinationFolder,
                                       const UNI::String& serverAddress,
                                       DWNLMGR_USER_TYPE userType);
    // Deletes the folder's "*.zip_part" files; every other file stays.
    static void DeletePartialDownloadedFiles(const UNI::String& folder);

    void Resume();
    void Suspend();
    bool IsModuleSuspended() const;
    // Aborts everything, waits for the network worker and then for the
    // utility thread to finish what was queued. Once is enough.
    void Shutdown();

    // The caller holds mRecordsMutex (from queueing the request until its
    // record is in). An existing record's abort flag passes to the new one.
    void AddRequestRecord(OrvRequestRecord& record);
    void DeleteRequestRecord(std::int32_t requestId);
    // Writes the copy back when the record still exists, keeping a stored
    // abort flag.
    void UpdateRequestRecord(OrvRequestRecord& record);
    // A copy; a record with identifier -1 when there is none.
    OrvRequestRecord GetRequestRecord(std::int32_t requestId) const;
    std::uint64_t GetRequestRecordTotalBytes(std::int32_t requestId) const;
    void SetRequestRecordTotalBytes(std::int32_t requestId, std::uint64_t bytes);
    void AbortRequest(std::int32_t requestId);
    // Kind 12 also aborts 13, 14 and 15.
    void AbortPreviousRequestsByType(OrvRequestType type);

    // The progress callback downloaders register on their transfers, with
    // the manager as context. Non-zero stops the transfer: no record, or
    // the request is aborted.
    static int ProgressConnectionCb(OrvRequestCaller& caller, double expected, double received,
                                    double uploadTotal, double uploaded);
    void SetUserType(DWNLMGR_USER_TYPE type);
    // Forgets the per-transfer progress when a download request ends.
    void CleanProgressDataForDownloadEnd();

    static void AddPartialExtToPath(UNI::String& path);
    // The path cut before its first "_part"; unchanged without one.
    static UNI::String RemovePartialExtFromPath(const UNI::String& path);

protected:
    UNI::String mApplicationToken;
    UNI::String mBundleName;
    UNI::String mBundleVersion;
    UNI::String mServerAddress;
    UNI::String mDestinationFolder;
    UNI::String mLanguage;
    DWNLMGR_USER_TYPE mUserType = USER_TYPE_DEFAULT;
    bool mIsConfigured = false;
    std::unique_ptr<OrvNetworkManager> mNetworkManager;
    std::unique_ptr<OrvDownloadUtilityThread> mUtilityThread;
    mutable OrvMutex mRecordsMutex;  // guards mRequestRecords
    std::map<std::int32_t, OrvRequestRecord> mRequestRecords;
    DWNLMGR_DOWNLOAD_TYPE mDownloadType = REGIONS;
    // Used only by ProgressConnectionCb and CleanProgressDataForDownloadEnd,
    // both on the network worker.
    std::map<UNI::String, std::uint64_t> mFileProgress;
    std::uint64_t mLastProgressBytes = 0;
    UNI::String mLastProgressKey;
    bool mFirstProgress = true;

private:
    bool mShutDown = false;
    OrvMutex mShutdownMutex;  // guards mShutDown
};

}  // namespace Orvane
