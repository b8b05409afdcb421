#include "engine/downloads/orv_multiple_files_downloader.h"

#include <memory>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/text/orv_text_utils.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/platform/time/orv_uuid.h"

namespace Orvane {
namespace {

constexpr std::int32_t kFilesHttpOk = 200;
constexpr std::int32_t kFilesHttpNotModified = 304;
constexpr int kFilesTransferTimedOut = 28;
constexpr int kFilesTransferStopped = 42;

bool ContainsPackSeparator(const UNI::String& path) {
    return path.findFirstOf(OrvMultipleFilesDownloader::kPackSeparator) != UNI::String::npos;
}

// The answer's "Last-Modified" date; the default date when it is absent or
// unreadable.
Velmarsh::UTL::DateTime AnswerLastModified(const OrvRequestCaller& caller) {
    Velmarsh::UTL::DateTime date;
    if (!caller.lastModified.empty()) {
        Velmarsh::UTL::DateTime read;
        if (read.FromString(caller.lastModified, Velmarsh::UTL::DateStringHttp)) date = read;
    }
    return date;
}

}  // namespace

OrvMultipleFilesDownloader::OrvMultipleFilesDownloader() {
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedInQueueCb);
}

OrvMultipleFilesDownloader::~OrvMultipleFilesDownloader() { Shutdown(); }

OrvRequestReceipt OrvMultipleFilesDownloader::DownloadStaticResources(
    const std::vector<OrvFileToDownload>& files, std::int32_t requestId) {
    if (files.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    std::vector<OrvNetworkRequest*> requests;
    requests.reserve(files.size());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const OrvFileToDownload& file = files[i];
        UNI::String since;
        file.mLastModified.ToString(since, Velmarsh::UTL::DateStringHttp,
                                    Velmarsh::UTL::DateDelimiterNone);
        auto request =
            std::make_unique<OrvAuthorizedNetworkRequest>(static_cast<std::int32_t>(i), true);
        const bool ready = request->SetURL(file.mUrl) && request->SetDownloadToFile(file.mFilePath);
        if (!ready) {
            for (OrvNetworkRequest* made : requests) delete made;
            return {-1, eREQUEST_INVALID, REQUEST_TYPE_TILES};
        }
        request->SetConnectionTimeout(file.mConnectionTimeout);
        request->SetOperationTimeout(file.mOperationTimeout);
        request->SetConditionalGet(OrvNetworkRequest::IF_MODIFIED_SINCE, since);
        request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
        total += file.mSize;
        requests.push_back(request.release());
    }
    return ExecuteRequests(requests, total, requestId);
}

OrvRequestReceipt OrvMultipleFilesDownloader::ExecuteRequests(
    const std::vector<OrvNetworkRequest*>& requests, std::uint64_t totalBytes,
    std::int32_t requestId) {
    if (requests.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    // A final path holding the separator would shift every later entry of
    // the packed list onto another file's name: the whole list is refused
    // before anything runs.
    for (OrvNetworkRequest* request : requests) {
        UNI::String path;
        if (request == nullptr || !request->GetDownloadFullPath(path) || path.empty() ||
            ContainsPackSeparator(path)) {
            for (OrvNetworkRequest* given : requests) delete given;
            return {-1, eREQUEST_INVALID, REQUEST_TYPE_TILES};
        }
    }
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    UNI::String packed;
    for (OrvNetworkRequest* request : requests) {
        UNI::String path;
        request->GetDownloadFullPath(path);
        AddPartialExtToPath(path);
        PackRequestStringContent(path, packed);
        request->SetDownloadToFile(path);
        pool->AddNetworkRequest(request);
    }
    std::int32_t id = -1;
    {
        OrvMutexLock lock(mRecordsMutex);
        id = mNetworkManager->Execute(pool, requestId);
        OrvRequestRecord record(id);
        record.mType = 0;
        record.mFilesCount = static_cast<std::uint32_t>(requests.size());
        record.mTotalBytes = totalBytes;
        record.SetProgressUpdatesType(totalBytes != 0 ? PROGRESS_BY_BYTES : PROGRESS_NONE);
        record.SetRetryFlag(false);
        record.mName = packed;
        AddRequestRecord(record);
    }
    return {id, eREQUEST_OK, REQUEST_TYPE_TILES};
}

void OrvMultipleFilesDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* info) {
    FileUpdate(static_cast<OrvDownloadedFileInfo*>(info));
}

void OrvMultipleFilesDownloader::AddPartialExtToPath(UNI::String& path) {
    UNI::String uuid;
    OrvUUID generated;
    GenerateOrvUUID(generated, UuidVersionRandom);
    generated.ToString(uuid);
    path += "_";
    path += uuid;
    path += PARTIAL_EXT;
}

UNI::String OrvMultipleFilesDownloader::RemovePartialExtFromPath(const UNI::String& path) {
    if (path.size() <= kTemporarySuffixLength) return path;
    return path.subString(0, path.size() - kTemporarySuffixLength);
}

bool OrvMultipleFilesDownloader::IsDownloadTemporary(const UNI::String& path) {
    static const std::uint64_t kExtLength = UNI::String(PARTIAL_EXT).size();
    if (path.size() <= kTemporarySuffixLength) return false;
    return path.subString(path.size() - kExtLength) == UNI::String(PARTIAL_EXT);
}

void OrvMultipleFilesDownloader::PackRequestStringContent(const UNI::String& text,
                                                          UNI::String& packed) {
    packed += text;
    packed += kPackSeparator;
}

void OrvMultipleFilesDownloader::UnpackRequestStringContent(const UNI::String& packed,
                                                            std::vector<UNI::String>& list) {
    list.clear();
    Tokenize(packed, UNI::String(kPackSeparator), list, true);
}

UNI::String OrvMultipleFilesDownloader::TemporaryPathOf(const OrvRequestRecord& record,
                                                        std::int32_t index) {
    std::vector<UNI::String> list;
    UnpackRequestStringContent(record.mName, list);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return UNI::String();
    return list[static_cast<std::size_t>(index)];
}

void OrvMultipleFilesDownloader::NotifyErrorUpdate(const OrvRequestRecord& record) {
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (codes.empty() && record.mFilesDone < record.mFilesCount) {
        codes.push_back(eUNDEFINED_ERROR);
    }
    ErrorUpdate(record.mRequestId, codes);
}

void OrvMultipleFilesDownloader::RequestStartedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvMultipleFilesDownloader*>(context);
    if (self->GetRequestRecord(requestId).mRequestId == -1) return;
    self->StatusUpdate(requestId, DOWNLOAD_STARTED);
}

void OrvMultipleFilesDownloader::RequestCompleteCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvMultipleFilesDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    if (record.IsToAbort()) {
        self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
    } else {
        if (record.mFilesDone != record.mFilesCount) self->NotifyErrorUpdate(record);
        self->StatusUpdate(requestId, DOWNLOAD_ENDED);
    }
    self->CleanProgressDataForDownloadEnd();
    self->DeleteRequestRecord(requestId);
    self->mNetworkManager->ReleaseIdentifier(requestId);
}

void OrvMultipleFilesDownloader::RequestAbortedInQueueCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvMultipleFilesDownloader*>(context);
    if (self->GetRequestRecord(requestId).mRequestId == -1) return;
    self->StatusUpdate(requestId, DOWNLOAD_STARTED);
    self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
    self->DeleteRequestRecord(requestId);
    self->mNetworkManager->ReleaseIdentifier(requestId);
}

bool OrvMultipleFilesDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                                          const char* /*data*/) {
    auto* self = static_cast<OrvMultipleFilesDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const UNI::String temporary = TemporaryPathOf(record, caller.optionalData);
    if (temporary.empty()) return !record.IsToAbort();
    const UNI::String target = RemovePartialExtFromPath(temporary);

    const auto describe = [&](bool updated) {
        auto* info = new OrvDownloadedFileInfo();
        info->mPath = target;
        info->mResourceType = OrvDownloadedResourceInfo::kMultipleFilesFile;
        info->mOperation = OrvDownloadedResourceInfo::kInstall;
        info->mRequestId = record.mRequestId;
        info->mLastModified = AnswerLastModified(caller);
        info->mFileIndex = caller.optionalData;
        info->mUpdated = updated;
        return std::unique_ptr<OrvDownloadedFileInfo>(info);
    };
    if (httpStatus == kFilesHttpOk) {
        ++record.mFilesDone;
        if (Velmarsh::FileSystem::Directory::Rename(temporary, target, false)) {
            // Stored first: the owner may read the record from its report.
            self->UpdateRequestRecord(record);
            self->HandleDownloadedFile(describe(true).get());
        } else {
            Velmarsh::FileSystem::File::Delete(temporary);
        }
    } else if (httpStatus == kFilesHttpNotModified) {
        ++record.mFilesDone;
        self->UpdateRequestRecord(record);
        self->HandleDownloadedFile(describe(false).get());
        Velmarsh::FileSystem::File::Delete(temporary);
    } else {
        Velmarsh::FileSystem::File::Delete(temporary);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvMultipleFilesDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller,
                                                          int transferError, const char* /*data*/) {
    auto* self = static_cast<OrvMultipleFilesDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const UNI::String temporary = TemporaryPathOf(record, caller.optionalData);
    if (!temporary.empty()) Velmarsh::FileSystem::File::Delete(temporary);
    if (transferError == kFilesTransferTimedOut) {
        record.SetTimeoutErrorFlag(true);
    } else if (transferError != kFilesTransferStopped) {
        record.SetConnectionErrorFlag(true);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

}  // namespace Orvane
