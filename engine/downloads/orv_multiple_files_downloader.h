#pragma once
// Downloads a list of independent files as one request: every file has its
// own URL and final path, all run as one pool on the downloader's network
// manager. Each file is written under a temporary name unique to this
// download (the final path, "_", a fresh random UUID, "_part") and moved onto
// its final path only after a complete 200 answer, so an interrupted or
// refused download never leaves a half file under the final name and two
// downloads of one path never share a temporary file. A file is asked for
// only when newer than its given date ("If-Modified-Since"); a 304 keeps the
// file there.
//
// The owner derives from it and gets, per request: DOWNLOAD_STARTED, one
// FileUpdate per file that arrived or was found unchanged, progress reports
// when a total was given, ErrorUpdate when files are missing ([19] connection
// failures, [20] time-outs, both, or [24] for refused files), then
// DOWNLOAD_ENDED or DOWNLOAD_ABORTED. All of them come from the network
// manager's thread, not the utility thread. The owner configures the
// download manager itself.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkRequest;

class OrvMultipleFilesDownloader : public OrvDownloadManager {
public:
    // The temporary suffix: "_", 36 characters of UUID, "_part".
    static constexpr std::uint64_t kTemporarySuffixLength = 42;
    static constexpr const char* kPackSeparator = "@@@";

    struct OrvFileToDownload {
        UNI::String mUrl;
        UNI::String mFilePath;
        Velmarsh::UTL::DateTime mLastModified;  // sent as "If-Modified-Since"
        std::uint64_t mSize = 0;                // expected bytes, summed into the total
        std::int32_t mConnectionTimeout = 0;    // seconds
        std::int32_t mOperationTimeout = 0;     // seconds, the whole transfer
    };

    // One file that arrived (mUpdated) or was found unchanged (304). Valid
    // for the duration of the FileUpdate call only.
    struct OrvDownloadedFileInfo : OrvDownloadedResourceInfo {
        std::int32_t mRequestId = -1;
        Velmarsh::UTL::DateTime mLastModified;  // the answer's; the default when none
        std::int32_t mFileIndex = 0;            // in the list given to the request
        bool mUpdated = false;
    };

    OrvMultipleFilesDownloader();
    ~OrvMultipleFilesDownloader() override;

    // One request for the list; requestId -1 lets the network manager pick
    // the identifier. An empty list: (-1, eNOTHING_TO_DO, 0), nothing run.
    OrvRequestReceipt DownloadStaticResources(const std::vector<OrvFileToDownload>& files,
                                              std::int32_t requestId);
    // Runs ready-made requests, each set to download into its final path and
    // built with its index in the vector as identifier; takes them over.
    OrvRequestReceipt ExecuteRequests(const std::vector<OrvNetworkRequest*>& requests,
                                      std::uint64_t totalBytes, std::int32_t requestId);

    // On the network manager's thread, for each file that arrived or was
    // unchanged. Not owned: the description is freed when the call returns.
    virtual void FileUpdate(OrvDownloadedFileInfo* info) = 0;
    // Calls FileUpdate with the same description.
    void HandleDownloadedFile(OrvDownloadedResourceInfo* info) override;
    void HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) override {}
    void HandleProcessingEndedSignal() override {}

    // The temporary-name rules; they hide the base's plain "_part" forms.
    static void AddPartialExtToPath(UNI::String& path);
    // The path without its last 42 characters; a path of 42 or fewer comes
    // back unchanged.
    static UNI::String RemovePartialExtFromPath(const UNI::String& path);
    static bool IsDownloadTemporary(const UNI::String& path);
    static void PackRequestStringContent(const UNI::String& text, UNI::String& packed);
    // Empties the list, then splits packed at every "@@@".
    static void UnpackRequestStringContent(const UNI::String& packed,
                                           std::vector<UNI::String>& list);

protected:
    void NotifyErrorUpdate(const OrvRequestRecord& record);

private:
    static void RequestStartedCb(void* self, std::int32_t requestId);
    static void RequestCompleteCb(void* self, std::int32_t requestId);
    static void RequestAbortedInQueueCb(void* self, std::int32_t requestId);
    static bool DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                         const char* data);
    static bool DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                         const char* data);
    // The temporary path of the caller's file; empty when the list has no
    // such entry.
    static UNI::String TemporaryPathOf(const OrvRequestRecord& record, std::int32_t index);
};

}  // namespace Orvane
