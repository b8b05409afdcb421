#pragma once
// The base of the library's downloaders: the notices a downloader sends
// about its requests, in the library's threads, and the calls common to
// every downloader. The plain downloader runs no request, so it never
// sends a notice.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvDownloadManager {
public:
    OrvDownloadManager() = default;
    virtual ~OrvDownloadManager() = default;
    OrvDownloadManager(const OrvDownloadManager&) = delete;
    OrvDownloadManager& operator=(const OrvDownloadManager&) = delete;

    virtual void AbortAllRequests() {}
    virtual void ErrorUpdate(std::int32_t /*requestId*/,
                             const std::vector<DWNLMGR_STATUS_CODE>& /*codes*/) {}
    virtual void StatusUpdate(std::int32_t /*requestId*/, DWNLMGR_REQUEST_STATUS /*state*/) {}
    virtual void ProgressUpdate(std::int32_t /*requestId*/, std::uint64_t /*downloadedBytes*/,
                                std::uint64_t /*totalBytes*/) {}
    // A finished file of a request; true when it was taken.
    virtual bool HandleDownloadedFile(const UNI::String& /*path*/) { return false; }
    virtual void HandleProcessingStartedSignal(std::int32_t /*downloadKind*/) {}
    virtual void HandleProcessingEndedSignal() {}

    // Nothing is running in a plain downloader: nothing to abort, no bytes.
    void AbortRequest(std::int32_t /*requestId*/) {}
    std::uint64_t GetRequestRecordTotalBytes(std::int32_t /*requestId*/) const { return 0; }
    void Shutdown() {}
};

}  // namespace Orvane
