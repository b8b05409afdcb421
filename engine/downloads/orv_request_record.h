#pragma once
// One request of a downloader as its callbacks see it: counts, bytes,
// progress, the request's area, failed files and flags. Records are plain
// values: a downloader reads a copy, works on it and writes it back, so that
// no lock is held while it works; the stored abort flag survives the write.

#include <cstdint>
#include <vector>

#include "engine/downloads/orv_download_types.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class OrvNetworkRequest;

class OrvRequestRecord {
public:
    // Bits of mFlags.
    enum InternalMaskFlags : std::uint32_t {
        kAbort = 0x001,
        kRetry = 0x002,
        kMapUpdate = 0x004,
        kProgressByTransfers = 0x010,
        kProgressByBytes = 0x020,  // only together with 0x010
        kConnectionError = 0x040,
        kTimeoutError = 0x080,
        kFileNotFound = 0x100,
        kFileForbidden = 0x200,
        kNotModified = 0x400,
    };

    // -1: no record.
    explicit OrvRequestRecord(std::int32_t id = -1) : mRequestId(id) {}

    bool GetFlagStatus(std::uint32_t bits) const { return (mFlags & bits) == bits; }
    void SetFlagStatus(bool on, std::uint32_t bit) {
        if (on) {
            mFlags |= bit;
        } else {
            mFlags &= ~bit;
        }
    }

    bool IsToAbort() const { return GetFlagStatus(kAbort); }
    void SetAbortFlag(bool on) { SetFlagStatus(on, kAbort); }
    bool IsRetryRequest() const { return GetFlagStatus(kRetry); }
    void SetRetryFlag(bool on) { SetFlagStatus(on, kRetry); }
    bool IsMapUpdate() const { return GetFlagStatus(kMapUpdate); }
    void SetIsMapUpdate(bool on) { SetFlagStatus(on, kMapUpdate); }
    bool ThereAreConnectionErrors() const { return GetFlagStatus(kConnectionError); }
    void SetConnectionErrorFlag(bool on) { SetFlagStatus(on, kConnectionError); }
    bool ThereAreTimeoutErrors() const { return GetFlagStatus(kTimeoutError); }
    void SetTimeoutErrorFlag(bool on) { SetFlagStatus(on, kTimeoutError); }
    bool ThereAreNotFoundFiles() const { return GetFlagStatus(kFileNotFound); }
    void SetFileNotFoundFlag(bool on) { SetFlagStatus(on, kFileNotFound); }
    bool ThereAreForbiddenFiles() const { return GetFlagStatus(kFileForbidden); }
    void SetForbiddenFileFlag(bool on) { SetFlagStatus(on, kFileForbidden); }
    // A retry goes on from the attempt before it: its counts, bytes and
    // reported progress, with one more retry counted.
    void ContinueFrom(const OrvRequestRecord& old) {
        mFilesCount = old.mFilesCount;
        mFilesDone = old.mFilesDone;
        mTotalBytes = old.mTotalBytes;
        mCompletedBytes = old.mCompletedBytes;
        mReportedProgress = old.mReportedProgress;
        mRetryCount = old.mRetryCount + 1;
        SetRetryFlag(true);
    }
    // A transfer that failed with libcurl's code: timed out (28), or any
    // other failure to connect or to transfer.
    void FlagTransferFailure(int curlCode) {
        constexpr int kCurlTimedOut = 28;
        if (curlCode == kCurlTimedOut) {
            SetTimeoutErrorFlag(true);
        } else {
            SetConnectionErrorFlag(true);
        }
    }
    // An answer that refuses the file: 401 and 403 forbidden, 404 not
    // found; false for every other status, which sets nothing.
    bool FlagRefusal(int httpStatus) {
        if (httpStatus == 401 || httpStatus == 403) {
            SetForbiddenFileFlag(true);
        } else if (httpStatus == 404) {
            SetFileNotFoundFlag(true);
        } else {
            return false;
        }
        return true;
    }
    bool IsNotModified() const { return GetFlagStatus(kNotModified); }
    void SetNotModifiedFlag(bool on) { SetFlagStatus(on, kNotModified); }

    OrvProgressTypes GetProgressUpdatesType() const {
        if (GetFlagStatus(kProgressByTransfers | kProgressByBytes)) return PROGRESS_BY_BYTES;
        if (GetFlagStatus(kProgressByTransfers)) return PROGRESS_BY_TRANSFERS;
        return PROGRESS_NONE;
    }
    // Only adds: type 1 on a record of type 2 leaves type 2; other values
    // change nothing.
    void SetProgressUpdatesType(std::uint32_t type) {
        if (type == PROGRESS_BY_TRANSFERS) {
            mFlags |= kProgressByTransfers;
        } else if (type == PROGRESS_BY_BYTES) {
            mFlags |= kProgressByTransfers | kProgressByBytes;
        }
    }

    // The kind lets a retry ask each file at its own address.
    void AddFailedFile(const UNI::String& name, std::uint32_t code, std::int32_t kind = 0) {
        mFailedFiles.push_back(name);
        mFailedFileCodes.push_back(code);
        mFailedFileKinds.push_back(kind);
    }
    // False, both untouched, when no file failed.
    bool GetFailedFilesList(std::vector<UNI::String>& names,
                            std::vector<std::uint32_t>& codes) const {
        if (mFailedFiles.empty()) return false;
        names = mFailedFiles;
        codes = mFailedFileCodes;
        return true;
    }

    std::int32_t mRequestId = -1;
    OrvRequestType mType = 0;
    std::uint32_t mFilesCount = 0;
    std::uint32_t mFilesDone = 0;  // kept across retries
    std::uint64_t mTotalBytes = 0;
    std::uint64_t mCompletedBytes = 0;    // of the transfers already finished
    std::uint64_t mSavedProgress = 0;     // computed, not reported yet
    std::uint64_t mReportedProgress = 0;  // last figure reported
    OrvGeoPoint mAreaLowerLeft{0, 0};
    OrvGeoPoint mAreaUpperRight{0, 0};
    OrvNetworkRequest* mNetworkRequest = nullptr;  // not owned
    std::uint32_t mRetryCount = 0;
    std::vector<UNI::String> mFailedFiles;
    std::vector<std::uint32_t> mFailedFileCodes;  // one per failed file
    std::vector<std::int32_t> mFailedFileKinds;   // one per failed file
    std::uint32_t mDownloadMask = 0;
    std::uint32_t mFlags = 0;
    UNI::String mName;
    std::int32_t mTag = -1;
};

// What a downloader hands its utility thread for one arrived file. Each
// downloader derives its own description with further fields; the thread
// passes it on and whoever handles it owns it.
struct OrvDownloadedResourceInfo {
    // Resource types.
    static constexpr std::int32_t kChartTile = 2;
    static constexpr std::int32_t kCommunityCoverage = 3;
    static constexpr std::int32_t kTerrainTile = 5;
    static constexpr std::int32_t kRegionsArchive = 6;
    static constexpr std::int32_t kBasemap = 7;
    static constexpr std::int32_t kMultipleFilesFile = 8;
    static constexpr std::int32_t kAutoroutingData = 9;
    // Operations.
    static constexpr std::int32_t kInstall = 0;
    static constexpr std::int32_t kUninstall = 1;

    OrvDownloadedResourceInfo() = default;
    OrvDownloadedResourceInfo(const UNI::String& path, std::int32_t type, std::int32_t operation)
        : mPath(path), mResourceType(type), mOperation(operation) {}
    virtual ~OrvDownloadedResourceInfo() = default;

    UNI::String mPath;
    std::int32_t mResourceType = 0;
    std::int32_t mOperation = kInstall;
};

}  // namespace Orvane
