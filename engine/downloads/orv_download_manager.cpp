/*
 * Keeps the books for downloads whose transfers run elsewhere: it starts and stops two workers,
 * holds one record per request, and folds the byte counts of many transfers into one progress
 * figure. Callbacks read a record as a copy, change it and write it back, so mRecordsMutex is held
 * only for short map accesses. An abort sets a flag in the stored record and tells the network
 * manager; the progress callback then answers non-zero for that request. Shutdown ends the workers
 * in a fixed order, and the destructor calls it again in case nobody did.
 */
#include "engine/downloads/orv_download_manager.h"

#include <limits>
#include <utility>

#include "engine/downloads/orv_download_manager_internal.h"
#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_utilities.h"

namespace Orvane {
namespace {

// A byte figure of the network layer as a count: nothing for none, a
// negative or a non-number, the largest count for one beyond it.
std::uint64_t ToByteCount(double bytes) {
    // Written as a negated test so that a NaN, for which bytes > 0 is false, also gives 0.
    if (!(bytes > 0)) return 0;
    // As a double this literal rounds up to 2^64, so the cast below only sees smaller values;
    // casting 2^64 or more would be undefined behaviour.
    if (bytes >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

// Trims the string it is given, so a field tested with it in BasicConfigure is also stored
// trimmed.
bool TrimmedEmpty(UNI::String& text) {
    text.trim();
    return text.empty();
}

std::unique_ptr<OrvNetworkManager> MakeNetworkManager() {
    // A null result from the slot selects the plain network manager, so the constructor can use
    // the pointer unchecked.
    std::unique_ptr<OrvNetworkManager> made = DownloadsInternal::NetworkManagerSlot().Make();
    return made ? std::move(made) : std::make_unique<OrvNetworkManager>();
}

}  // namespace

OrvFactorySlot<OrvDownloadManager::NetworkManagerFactory>& DownloadsInternal::NetworkManagerSlot() {
    static OrvFactorySlot<OrvDownloadManager::NetworkManagerFactory> slot;
    return slot;
}

OrvDownloadManager::OrvDownloadManager()
    : mNetworkManager(MakeNetworkManager()),
      mUtilityThread(std::make_unique<OrvDownloadUtilityThread>(this)) {
    // The workers start in the body, once the members declared after the two pointers, such as the
    // records and their mutex, are constructed. Started from the initialiser list, they could
    // reach those too early.
    mNetworkManager->StartThread();
    mUtilityThread->StartThread();
}

OrvDownloadManager::~OrvDownloadManager() {
    // The subclass part is already gone here, so virtual calls, AbortAllRequests included, reach
    // the base versions.
    Shutdown();
    mUtilityThread.reset();
    mNetworkManager.reset();
}

void OrvDownloadManager::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    delete resource;
}

DWNLMGR_STATUS_CODE OrvDownloadManager::BasicConfigure(const UNI::String& bundleName,
                                                       const UNI::String& bundleVersion,
                                                       const UNI::String& language,
                                                       const UNI::String& destinationFolder,
                                                       const UNI::String& serverAddress,
                                                       DWNLMGR_USER_TYPE userType) {
    // Each text argument is tested twice. An empty one is refused before its field is touched, so
    // the old value stays; one that trims to nothing is refused after the assignment and leaves
    // the field empty.
    if (serverAddress.empty()) return eSERVERADDRESS_INVALID;
    mServerAddress = serverAddress;
    if (TrimmedEmpty(mServerAddress)) return eSERVERADDRESS_INVALID;
    if (bundleName.empty()) return eBUNDLE_NAME_INVALID;
    mBundleName = bundleName;
    if (TrimmedEmpty(mBundleName)) return eBUNDLE_NAME_INVALID;
    if (bundleVersion.empty()) return eBUNDLEVERSION_INVALID;
    mBundleVersion = bundleVersion;
    if (TrimmedEmpty(mBundleVersion)) return eBUNDLEVERSION_INVALID;
    if (language.empty()) return eLANGUAGE_INVALID;
    mLanguage = language;
    if (TrimmedEmpty(mLanguage)) return eLANGUAGE_INVALID;
    if (destinationFolder.empty()) return eDESTFOLDER_PATH_ERROR;
    mDestinationFolder = Velmarsh::FileSystem::Path::Validate(destinationFolder);
    if (TrimmedEmpty(mDestinationFolder)) return eDESTFOLDER_PATH_ERROR;
    OrvNetworkUtilities::ValidateServerAddress(mServerAddress, true);
    mUserType = userType;
    // With its missing parents; a folder that cannot be made shows in the
    // downloads that need it.
    Velmarsh::FileSystem::Directory::RecursiveCreate(mDestinationFolder);
    DeletePartialDownloadedFiles(mDestinationFolder);
    return eCONFIG_OK;
}

void OrvDownloadManager::DeletePartialDownloadedFiles(const UNI::String& folder) {
    std::vector<UNI::String> names;
    Velmarsh::FileSystem::Directory::EnumFiles(folder, Velmarsh::FileSystem::Directory::Files,
                                               names);
    // ZIP_EXT + 1 skips the dot, which gives "zip_part" to compare with the extension.
    // "a.zip_part" is deleted, while "a.zip" and "a.png_part" stay.
    const UNI::String partialExtension = UNI::String(ZIP_EXT + 1) + PARTIAL_EXT;
    for (const UNI::String& name : names) {
        const UNI::String path = folder + name;
        if (Velmarsh::FileSystem::Path(path).GetFileExtension() == partialExtension) {
            Velmarsh::FileSystem::File::Delete(path);
        }
    }
}

void OrvDownloadManager::Resume() { mNetworkManager->Resume(); }

void OrvDownloadManager::Suspend() { mNetworkManager->Suspend(); }

bool OrvDownloadManager::IsModuleSuspended() const { return mNetworkManager->IsSuspended(); }

void OrvDownloadManager::Shutdown() {
    {
        // The lock covers only the flag, so a second caller returns at once, even while the first
        // still waits for the workers.
        OrvMutexLock lock(mShutdownMutex);
        if (mShutDown) return;
        mShutDown = true;
    }
    // The network worker goes before the utility thread because its callbacks may still post
    // files. In the reverse order those files would be refused and their descriptions deleted
    // unprocessed.
    AbortAllRequests();
    mNetworkManager->Shutdown();
    mUtilityThread->Shutdown();
}

void OrvDownloadManager::AddRequestRecord(OrvRequestRecord& record) {
    const auto found = mRequestRecords.find(record.mRequestId);
    if (found != mRequestRecords.end()) {
        // The stored flag replaces the one in the caller's record, so re-adding an identifier does
        // not revive an aborted request.
        record.SetAbortFlag(found->second.IsToAbort());
        found->second = record;
        return;
    }
    mRequestRecords.emplace(record.mRequestId, record);
}

void OrvDownloadManager::DeleteRequestRecord(std::int32_t requestId) {
    OrvMutexLock lock(mRecordsMutex);
    mRequestRecords.erase(requestId);
}

void OrvDownloadManager::UpdateRequestRecord(OrvRequestRecord& record) {
    OrvMutexLock lock(mRecordsMutex);
    const auto found = mRequestRecords.find(record.mRequestId);
    // A record deleted while the caller worked on its copy is not brought back.
    if (found == mRequestRecords.end()) return;
    // An abort may have arrived after the copy was taken, so the flag comes from the map; the
    // other fields come from the copy.
    record.SetAbortFlag(found->second.IsToAbort());
    found->second = record;
}

OrvRequestRecord OrvDownloadManager::GetRequestRecord(std::int32_t requestId) const {
    OrvMutexLock lock(mRecordsMutex);
    const auto found = mRequestRecords.find(requestId);
    return found != mRequestRecords.end() ? found->second : OrvRequestRecord(-1);
}

std::uint64_t OrvDownloadManager::GetRequestRecordTotalBytes(std::int32_t requestId) const {
    OrvMutexLock lock(mRecordsMutex);
    const auto found = mRequestRecords.find(requestId);
    return found != mRequestRecords.end() ? found->second.mTotalBytes : 0;
}

void OrvDownloadManager::SetRequestRecordTotalBytes(std::int32_t requestId, std::uint64_t bytes) {
    OrvMutexLock lock(mRecordsMutex);
    const auto found = mRequestRecords.find(requestId);
    if (found != mRequestRecords.end()) found->second.mTotalBytes = bytes;
}

void OrvDownloadManager::AbortRequest(std::int32_t requestId) {
    mNetworkManager->Abort(requestId);
    OrvMutexLock lock(mRecordsMutex);
    const auto found = mRequestRecords.find(requestId);
    if (found != mRequestRecords.end()) found->second.SetAbortFlag(true);
}

void OrvDownloadManager::AbortAllRequests() {
    OrvMutexLock lock(mRecordsMutex);
    for (auto& [id, record] : mRequestRecords) {
        mNetworkManager->Abort(id);
        record.SetAbortFlag(true);
    }
}

// Matches whatever is in the map at this moment, so a new request of the same kind must be
// recorded after this call or it is aborted too. Kind 13 matches 13 alone.
void OrvDownloadManager::AbortPreviousRequestsByType(OrvRequestType type) {
    const auto matches = [type](OrvRequestType recordType) {
        if (type == 12) return recordType >= 12 && recordType <= 15;
        return recordType == type;
    };
    OrvMutexLock lock(mRecordsMutex);
    for (auto& [id, record] : mRequestRecords) {
        if (!matches(record.mType)) continue;
        record.SetAbortFlag(true);
        mNetworkManager->Abort(id);
    }
}

int OrvDownloadManager::ProgressConnectionCb(OrvRequestCaller& caller, double expected,
                                             double received, double /*uploadTotal*/,
                                             double /*uploaded*/) {
    auto* self = static_cast<OrvDownloadManager*>(caller.userPointer);
    if (self == nullptr) return 1;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return 1;
    const int abort = record.IsToAbort() ? 1 : 0;
    const OrvProgressTypes type = record.GetProgressUpdatesType();
    // Counted in 64 bits: a transfer of 4 GiB or more keeps its figure.
    const std::uint64_t expectedBytes = ToByteCount(expected);
    const std::uint64_t now = ToByteCount(received);
    if (expectedBytes == 0 || now == 0 || abort != 0 || type == PROGRESS_NONE) return abort;
    // A repeated report of the same figure for the same transfer is dropped; otherwise a repeated
    // final one would add to mCompletedBytes twice.
    if (now == self->mLastProgressBytes && caller.url == self->mLastProgressKey) return abort;

    std::uint64_t base = record.mReportedProgress;
    // Until the first notice after a reset, counting resumes from the record instead of the last
    // reported figure. With 500 reported and 300 completed, 50 new bytes give 350: nothing is sent
    // and 350 is saved. The next 50 give 400, and so on until 500 is passed.
    if (self->mFirstProgress) {
        base = record.mSavedProgress != 0 ? record.mSavedProgress : record.mCompletedBytes;
    }
    // expected is at least 1 here, since a zero count has already returned.
    const bool finished = received / expected == 1.0;
    auto found = self->mFileProgress.end();
    if (type == PROGRESS_BY_BYTES) {
        std::uint64_t increment = 0;
        found = self->mFileProgress.find(caller.url);
        if (found != self->mFileProgress.end()) {
            // Only growth counts: a transfer going from 40 to 100 adds 60, and one that falls back
            // adds nothing and keeps its highest figure.
            if (found->second < now) {
                increment = now - found->second;
                found->second = now;
            }
        } else {
            // A transfer whose first report is already complete needs no entry, as it would be
            // erased below.
            if (!finished) self->mFileProgress.emplace(caller.url, now);
            increment = now;
        }
        self->mLastProgressKey = caller.url;
        self->mLastProgressBytes = now;
        base += increment;
    } else if (finished) {
        // When counting by transfers, only a finished one moves the figure, by its whole size.
        self->mLastProgressKey = caller.url;
        self->mLastProgressBytes = now;
        base += now;
    }

    // Capped at the total; while the total is still 0 the value is 0 and no notice goes out.
    const std::uint64_t value = base < record.mTotalBytes ? base : record.mTotalBytes;
    if (value > record.mReportedProgress) {
        record.mSavedProgress = 0;
        self->mFirstProgress = false;
        self->ProgressUpdate(record.mRequestId, value, record.mTotalBytes);
        record.mReportedProgress = value;
    } else if (type == PROGRESS_BY_BYTES) {
        record.mSavedProgress = value;
    }
    if (finished) {
        record.mCompletedBytes += expectedBytes;
        if (type == PROGRESS_BY_BYTES) {
            // Looked up again: a transfer inserted above is not finished.
            found = self->mFileProgress.find(caller.url);
            if (found != self->mFileProgress.end()) self->mFileProgress.erase(found);
        }
    }
    // Written back after the notice, so the new reported, saved and completed figures are there
    // for the next callback.
    self->UpdateRequestRecord(record);
    return abort;
}

void OrvDownloadManager::SetUserType(DWNLMGR_USER_TYPE type) { mUserType = type; }

void OrvDownloadManager::CleanProgressDataForDownloadEnd() {
    mFileProgress.clear();
    mLastProgressBytes = 0;
    mLastProgressKey = UNI::String();
    // Makes the next progress callback start from the record's saved or completed bytes.
    mFirstProgress = true;
}

void OrvDownloadManager::AddPartialExtToPath(UNI::String& path) { path += PARTIAL_EXT; }

UNI::String OrvDownloadManager::RemovePartialExtFromPath(const UNI::String& path) {
    const std::uint64_t at = path.findFirstOf(PARTIAL_EXT);
    return at == UNI::String::npos ? path : path.subString(0, at);
}

}  // namespace Orvane
