#include "engine/downloads/orv_basemaps_downloader.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/downloads/orv_factory_slot.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/utl_date_time.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/net/orv_network_utilities.h"

namespace Orvane {
namespace {

using Builder = Net::OrvHTTPSAuthorizedRequestBuilder;
using Velmarsh::FileSystem::Directory;
using Velmarsh::FileSystem::File;
using Velmarsh::FileSystem::Path;

constexpr int kHttpOk = 200;
constexpr int kHttpNotModified = 304;
constexpr int kHttpUnauthorized = 401;
constexpr int kHttpForbidden = 403;
constexpr int kHttpNotFound = 404;
constexpr int kTransferTimedOut = 28;
constexpr int kTransferStopped = 42;
constexpr std::size_t kIsoDateLength = 19;
constexpr int kMaxDescriptionDepth = 64;  // "2024-03-05T09:07:03" without its "Z"

OrvFactorySlot<OrvBasemapsDownloader::EngineFactory>& BasemapsFactory() {
    static OrvFactorySlot<OrvBasemapsDownloader::EngineFactory> slot;
    return slot;
}

// A name the service gives becomes a file in the destination folder and,
// without its extension, a folder deleted with its content: only a plain
// file name may do that.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cache file shares the folder: no download may land on it.
    if (name.rfind(CACHE_FILE, 0) == 0) return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// One path segment of a URL: everything but the unreserved characters goes
// percent-encoded, so a name never changes the path or the query.
std::string PercentEncoded(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// The item kind of a basemap file on a plotter card; kNone for a file the
// card does not take.
OrvPlotterLinkTransferItem::TRANSFER_ITEM_TYPE ItemKindOf(const UNI::String& file,
                                                          bool& isChartTile) {
    isChartTile = false;
    const UNI::String extension = Path(file).GetFileExtension();
    if (extension == "qz2" || extension == "QZ2" || extension == "qz4" || extension == "QZ4") {
        isChartTile = true;
        return OrvPlotterLinkTransferItem::kBasemapTile;
    }
    if (extension == "bp" || extension == "BP") return OrvPlotterLinkTransferItem::kBasemapBp;
    if (extension == "bp2" || extension == "BP2") return OrvPlotterLinkTransferItem::kBasemapBp2;
    if (extension == "psg" || extension == "PSG") return OrvPlotterLinkTransferItem::kBasemapPsg;
    return OrvPlotterLinkTransferItem::kNone;
}

}  // namespace

void OrvBasemapsDownloader::SetEngineFactory(EngineFactory factory) {
    BasemapsFactory().Set(std::move(factory));
}

OrvBasemapsDownloader::OrvBasemapsDownloader() : mCache(std::make_unique<OrvBasemapsCache>()) {
    mEngine = BasemapsFactory().Make(*this);
}

OrvBasemapsDownloader::~OrvBasemapsDownloader() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvBasemapsDownloader::Configure(
    const UNI::String& appName, const UNI::String& appVersion, const UNI::String& appToken,
    const UNI::String& tempFolder, const UNI::String& installFolder, std::int32_t applicationType,
    const BSDMdownload_NetworkServers& servers) {
    if (mEngine) {
        return mEngine->Configure(
            {appName, appVersion, appToken, tempFolder, installFolder, applicationType, servers});
    }
    mIsConfigured = false;
    const DWNLMGR_STATUS_CODE basic = BasicConfigure(
        appName, appVersion, UNI::String("en"), tempFolder, servers.primary, USER_TYPE_DEFAULT);
    if (basic != eCONFIG_OK) return basic;
    if (installFolder.empty()) return eDESTFOLDER_PATH_ERROR;
    UNI::String token = appToken;
    token.trim();
    if (token.empty()) return eAPPTOKEN_INVALID;
    if (applicationType == 0) return eAPP_GROUP_INVALID;
    mAppGroup = applicationType;
    mApplicationToken = token;
    mDownloadServer = servers.secondary.empty() ? servers.primary : servers.secondary;
    OrvNetworkUtilities::ValidateServerAddress(mDownloadServer, true);
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedInQueueCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    mCache->Initialize(mDestinationFolder, installFolder);
    mInstallFolder = installFolder;
    mIsConfigured = true;
    return eCONFIG_OK;
}

OrvRequestReceipt OrvBasemapsDownloader::Download(const OrvList<UNI::String>& regionCodes) {
    if (mEngine) return mEngine->Download(regionCodes);
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (regionCodes.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    if (!CheckAndSetRequestInProgressIfNot()) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    if (mNetworkManager->IsSuspended()) StatusUpdate(-1, SUSPENDED);
    CleanDownloadPrivateData();
    return RequestDescription(regionCodes, kDownloadAfterDescription);
}

OrvRequestReceipt OrvBasemapsDownloader::RequestDescription(const OrvList<UNI::String>& regionCodes,
                                                            OrvBasemapsDownloadMask mask) {
    OrvNetworkRequest* request = SetupNetworkRequestForDescription(regionCodes);
    std::int32_t id = -1;
    {
        OrvMutexLock lock(mRecordsMutex);
        id = mNetworkManager->Execute(request, -1);
        OrvRequestRecord record(id);
        record.mType = kDescriptionRequest;
        record.mFilesCount = 1;
        record.mNetworkRequest = request;
        record.mDownloadMask = mask;
        AddRequestRecord(record);
    }
    return {id, eREQUEST_OK, REQUEST_TYPE_BASEMAPS_DESCRIPTION};
}

OrvNetworkRequest* OrvBasemapsDownloader::SetupNetworkRequestForDescription(
    const OrvList<UNI::String>& regionCodes) {
    Builder builder;
    builder.SetHTTPMethod(Builder::POST)
        .SetEndpointURL(UNI::String("basemaps/info"))
        .SetContentType(OrvNetworkRequest::CONTENT_JSON)
        .SetBody(GetRegionCodesJSONStr(regionCodes));
    OrvNetworkRequest* request = builder.Build(-1);
    request->RegisterConnectionDoneCallback(this, &DescriptionRequestDoneCb);
    request->RegisterConnectionFailCallback(this, &DescriptionRequestFailCb);
    return request;
}

UNI::String OrvBasemapsDownloader::GetRegionCodesJSONStr(const OrvList<UNI::String>& regionCodes) {
    Json::Value root(Json::objectValue);
    Json::Value& regions = root["regions"] = Json::Value(Json::arrayValue);
    for (const UNI::String& code : regionCodes) regions.append(code.toUtf8());
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "   ";
    return UNI::String(Json::writeString(writer, root));
}

bool OrvBasemapsDownloader::ParseReceivedDescription(const std::string& text,
                                                     std::vector<OrvBasemapInfo>& basemaps) {
    basemaps.clear();
    Json::Value root;
    Json::CharReaderBuilder reader;
    // The answer nests three deep; a deeper text must not exhaust the
    // network worker's stack: the reader stops at the limit.
    reader["stackLimit"] = kMaxDescriptionDepth;
    std::string errors;
    std::unique_ptr<Json::CharReader> parser(reader.newCharReader());
    try {
        if (!parser->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    } catch (const Json::Exception&) {
        // What lies past the depth limit is thrown, not answered.
        return false;
    }
    if (!root.isObject()) return true;
    const Json::Value& list = root[JSON_ROOT];
    if (!list.isArray()) return true;
    for (const Json::Value& element : list) {
        if (!element.isObject()) continue;
        const Json::Value& nameValue = element[JSON_BASEMAP_NAME];
        const Json::Value& dateValue = element[JSON_BASEMAP_LAST_UPDATE];
        if (!nameValue.isString() || !dateValue.isString()) continue;
        const std::string name = nameValue.asString();
        std::string date = dateValue.asString();
        if (name.empty() || date.empty() || !IsPlainFileName(name)) continue;
        if (date.size() > kIsoDateLength) date.resize(kIsoDateLength);
        if (date.size() > 1 && date.back() != 'Z') date += 'Z';
        OrvBasemapInfo basemap;
        if (!basemap.mLastUpdate.FromString(UNI::String(date), Velmarsh::UTL::DateStringIso)) {
            continue;
        }
        const Json::Value& size = element[JSON_BASEMAP_SIZE];
        if (size.isUInt()) basemap.mSize = size.asUInt();
        basemap.mName = UNI::String(name);
        basemaps.push_back(std::move(basemap));
    }
    return true;
}

UNI::String OrvBasemapsDownloader::GetPathForResourceDownload(const UNI::String& name,
                                                              bool partial) const {
    UNI::String path = mDestinationFolder + name;
    if (partial) AddPartialExtToPath(path);
    return path;
}

std::int32_t OrvBasemapsDownloader::AddResourceToDownloadQueue(const OrvBasemapInfo& basemap) {
    const std::int32_t key = mNextQueueKey++;
    mDownloadQueue[key] = basemap;
    return key;
}

bool OrvBasemapsDownloader::FindResourceInDownloadQueue(std::int32_t key,
                                                        OrvBasemapInfo& basemap) const {
    const auto found = mDownloadQueue.find(key);
    if (found == mDownloadQueue.end()) return false;
    basemap = found->second;
    return true;
}

bool OrvBasemapsDownloader::RemoveResourceFromDownloadQueue(std::int32_t key) {
    mDownloadQueue.erase(key);
    return true;
}

std::int32_t OrvBasemapsDownloader::DownloadResources(std::int32_t requestId, bool isRetry) {
    if (mDownloadQueue.empty()) return -1;
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    std::uint64_t total = 0;
    for (const auto& [key, basemap] : mDownloadQueue) {
        pool->AddNetworkRequest(SetupDownloadRequestForResource(basemap, key));
        total += basemap.mSize;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(pool->Size());
    const OrvRequestRecord old = GetRequestRecord(requestId);
    OrvMutexLock lock(mRecordsMutex);
    const std::int32_t id = mNetworkManager->Execute(pool, requestId);
    OrvRequestRecord record(id);
    record.mType = kDownloadRequest;
    record.mFilesCount = count;
    record.mTotalBytes = total;
    if (isRetry && old.mRequestId != -1) {
        record.ContinueFrom(old);
        // What the earlier rounds refused stays known for the error list.
        record.SetFileNotFoundFlag(old.ThereAreNotFoundFiles());
        record.SetForbiddenFileFlag(old.ThereAreForbiddenFiles());
    }
    record.SetProgressUpdatesType(PROGRESS_BY_BYTES);
    AddRequestRecord(record);
    return id;
}

OrvNetworkRequest* OrvBasemapsDownloader::SetupDownloadRequestForResource(
    const OrvBasemapInfo& basemap, std::int32_t poolIndex) {
    const UNI::String partial = GetPathForResourceDownload(basemap.mName, true);
    if (Velmarsh::FileSystem::FileUtil::IsRegularFile(partial)) File::Delete(partial);
    Builder builder;
    builder.SetHTTPMethod(Builder::GET)
        .SetEndpointURL(UNI::String("basemaps/") + PercentEncoded(basemap.mName.toUtf8()))
        .SetDownloadToFile(partial);
    OrvNetworkRequest* request = builder.Build(poolIndex);
    request->SetConnectionTimeout(kFileConnectionTimeoutS);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

void OrvBasemapsDownloader::CheckEmbeddedBasemapsBeforeDownload(
    std::vector<OrvBasemapInfo>& basemaps) {
    for (auto it = basemaps.begin(); it != basemaps.end();) {
        UNI::String path;
        Velmarsh::UTL::DateTime embedded;
        if (!IsEmbedded(it->mName, path, embedded)) {
            ++it;
            continue;
        }
        Velmarsh::UTL::DateTime cached(1, 1, 1970);
        const bool isCached = mCache->IsResourcePresent(it->mName, cached);
        if ((!isCached || embedded > cached) && ProcessEmbeddedBasemap(path, embedded) &&
            embedded >= it->mLastUpdate) {
            it = basemaps.erase(it);
        } else {
            ++it;
        }
    }
}

bool OrvBasemapsDownloader::ProcessEmbeddedBasemap(const UNI::String& path,
                                                   const Velmarsh::UTL::DateTime& date) {
    const auto status = Velmarsh::FileSystem::FileUtil::getFileAttributes(path);
    if ((status.flags & Velmarsh::FileSystem::FileStatus::Regular) == 0) return false;
    auto* copy = new OrvBasemapInfo();
    copy->mPath = path;
    UNI::String folder;
    copy->mName = Path::SplitPath(path, folder);
    copy->mSize = status.size;
    copy->mLastUpdate = date;
    copy->mIsEmbedded = true;
    mUtilityThread->ProcessDownloadedFile(copy);
    return true;
}

void OrvBasemapsDownloader::NotifyDownloadError(const OrvRequestRecord& record) {
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.mFilesDone != 0) codes.push_back(ePARTIAL_DOWNLOAD);
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    if (record.ThereAreForbiddenFiles()) codes.push_back(eFILES_FORBIDDEN);
    if (codes.empty() && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    ErrorUpdate(record.mRequestId, codes);
}

void OrvBasemapsDownloader::NotifyDownloadEndedWithCode(std::int32_t requestId,
                                                        DWNLMGR_REQUEST_STATUS state) {
    StatusUpdate(requestId, state);
    mUtilityThread->NotifyDownloadEnded();
}

void OrvBasemapsDownloader::CleanForRequestEnd(std::int32_t requestId) {
    DeleteRequestRecord(requestId);
    mNetworkManager->ReleaseIdentifier(requestId);
    CleanDownloadPrivateData();
    SetRequestInProgress(false);
}

void OrvBasemapsDownloader::CleanDownloadPrivateData() {
    mDownloadQueue.clear();
    mNextQueueKey = 0;
}

bool OrvBasemapsDownloader::CheckAndSetRequestInProgressIfNot() {
    OrvMutexLock lock(mInProgressMutex);
    if (mRequestInProgress) return false;
    mRequestInProgress = true;
    return true;
}

void OrvBasemapsDownloader::SetRequestInProgress(bool inProgress) {
    OrvMutexLock lock(mInProgressMutex);
    mRequestInProgress = inProgress;
}

void OrvBasemapsDownloader::RequestStartedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvBasemapsDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    if (record.mType == kDescriptionRequest) {
        self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
    } else if (record.mType == kDownloadRequest && !record.IsRetryRequest()) {
        self->StatusUpdate(requestId, DOWNLOAD_STARTED);
    }
}

void OrvBasemapsDownloader::RequestAbortedInQueueCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvBasemapsDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    if (record.mType == kDescriptionRequest) {
        self->mDescriptionAnswers.erase(requestId);
        self->StatusUpdate(requestId, DESCRIPTION_REQUEST_STARTED);
        self->StatusUpdate(requestId, DESCRIPTION_REQUEST_ABORTED);
    } else {
        if (!record.IsRetryRequest()) self->StatusUpdate(requestId, DOWNLOAD_STARTED);
        self->NotifyDownloadEndedWithCode(requestId, DOWNLOAD_ABORTED);
    }
    self->CleanForRequestEnd(requestId);
}

bool OrvBasemapsDownloader::DescriptionRequestDoneCb(OrvRequestCaller& caller, int httpStatus,
                                                     const char* /*url*/) {
    auto* self = static_cast<OrvBasemapsDownloader*>(caller.userPointer);
    // The answer is ours from here on; the completion reads it.
    std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    if (httpStatus == kHttpOk) {
        ++record.mFilesDone;
        self->mDescriptionAnswers[caller.identifier] = answer ? std::string(answer.get()) : "";
    } else if (httpStatus == kHttpUnauthorized || httpStatus == kHttpForbidden) {
        record.SetForbiddenFileFlag(true);
    } else if (httpStatus == kHttpNotFound) {
        record.SetFileNotFoundFlag(true);
    } else {
        record.SetConnectionErrorFlag(true);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvBasemapsDownloader::DescriptionRequestFailCb(OrvRequestCaller& caller, int transferError,
                                                     const char* /*url*/) {
    auto* self = static_cast<OrvBasemapsDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    if (transferError == kTransferTimedOut) {
        record.SetTimeoutErrorFlag(true);
    } else if (transferError != kTransferStopped) {
        record.SetConnectionErrorFlag(true);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvBasemapsDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                                     const char* /*url*/) {
    auto* self = static_cast<OrvBasemapsDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvBasemapInfo basemap;
    if (!self->FindResourceInDownloadQueue(caller.optionalData, basemap)) return false;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    const UNI::String partial = self->GetPathForResourceDownload(basemap.mName, true);
    bool finished = true;
    if (httpStatus == kHttpOk) {
        ++record.mFilesDone;
        const UNI::String target = self->GetPathForResourceDownload(basemap.mName, false);
        if (Directory::Rename(partial, target, false)) {
            auto* arrived = new OrvBasemapInfo(basemap);
            arrived->mPath = target;
            arrived->mFiles.clear();
            arrived->mIsEmbedded = false;
            self->mUtilityThread->ProcessDownloadedFile(arrived);
        } else {
            File::Delete(partial);
        }
    } else if (httpStatus == kHttpNotModified) {
        ++record.mFilesDone;
        File::Delete(partial);
    } else {
        // No half or error body is ever installed.
        File::Delete(partial);
        if (httpStatus == kHttpUnauthorized || httpStatus == kHttpForbidden) {
            record.SetForbiddenFileFlag(true);
        } else if (httpStatus == kHttpNotFound) {
            record.SetFileNotFoundFlag(true);
        } else {
            // A server error is a failed transfer: the file stays queued
            // for the next round.
            record.SetConnectionErrorFlag(true);
            finished = false;
        }
    }
    if (record.mRequestId != -1) self->UpdateRequestRecord(record);
    if (finished || record.mRequestId == -1) {
        self->RemoveResourceFromDownloadQueue(caller.optionalData);
    }
    return record.mRequestId != -1 && !record.IsToAbort();
}

bool OrvBasemapsDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                                     const char* /*url*/) {
    auto* self = static_cast<OrvBasemapsDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvBasemapInfo basemap;
    if (!self->FindResourceInDownloadQueue(caller.optionalData, basemap)) return false;
    File::Delete(self->GetPathForResourceDownload(basemap.mName, true));
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (transferError == kTransferStopped || record.mRequestId == -1) {
        self->RemoveResourceFromDownloadQueue(caller.optionalData);
    } else {
        if (transferError == kTransferTimedOut) {
            record.SetTimeoutErrorFlag(true);
        } else {
            record.SetConnectionErrorFlag(true);
        }
        self->UpdateRequestRecord(record);
    }
    return record.mRequestId != -1 && !record.IsToAbort();
}

void OrvBasemapsDownloader::RequestCompleteCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvBasemapsDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1) return;
    if (record.mType == kDescriptionRequest) {
        self->DescriptionCompleted(record);
    } else if (record.mType == kDownloadRequest) {
        self->DownloadCompleted(record);
    }
}

void OrvBasemapsDownloader::DescriptionCompleted(const OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    std::string answer;
    bool hasAnswer = false;
    if (const auto found = mDescriptionAnswers.find(id); found != mDescriptionAnswers.end()) {
        answer = std::move(found->second);
        hasAnswer = true;
        mDescriptionAnswers.erase(found);
    }
    if (record.IsToAbort()) {
        StatusUpdate(id, DESCRIPTION_REQUEST_ABORTED);
        CleanForRequestEnd(id);
        return;
    }
    const bool described = record.mFilesDone == record.mFilesCount;
    std::vector<OrvBasemapInfo> basemaps;
    const bool parsed = described && hasAnswer && ParseReceivedDescription(answer, basemaps);
    bool anyLeft = false;
    if (parsed) {
        mCache->FilterUpToDateResources(basemaps);
        anyLeft = !basemaps.empty();
        CheckEmbeddedBasemapsBeforeDownload(basemaps);
        std::uint64_t total = 0;
        for (const OrvBasemapInfo& basemap : basemaps) {
            AddResourceToDownloadQueue(basemap);
            total += basemap.mSize;
        }
        SetRequestRecordTotalBytes(id, total);
    }
    StatusUpdate(id, DESCRIPTION_REQUEST_ENDED);
    if (!described) {
        NotifyDownloadError(record);
        CleanForRequestEnd(id);
        return;
    }
    if (!parsed) {
        CleanForRequestEnd(id);
        return;
    }
    if (!mDownloadQueue.empty()) {
        if ((record.mDownloadMask & kDownloadAfterDescription) == 0) {
            CleanForRequestEnd(id);
            return;
        }
        // The owner may have aborted from the report above (after reading
        // the size): nothing is fetched, and the download ends as one
        // aborted before it started.
        if (GetRequestRecord(id).IsToAbort()) {
            StatusUpdate(id, DOWNLOAD_STARTED);
            NotifyDownloadEndedWithCode(id, DOWNLOAD_ABORTED);
            CleanForRequestEnd(id);
            return;
        }
        if (DownloadResources(id, false) != -1) return;
        CleanForRequestEnd(id);
        return;
    }
    StatusUpdate(id, NOTHING_TO_DOWNLOAD);
    // Embedded copies took the place of the downloads: their processing
    // end is still to be seen.
    if (anyLeft) mUtilityThread->NotifyDownloadEnded();
    CleanForRequestEnd(id);
}

void OrvBasemapsDownloader::DownloadCompleted(const OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    CleanProgressDataForDownloadEnd();
    if (record.IsToAbort()) {
        // Whatever a cut transfer left goes with the request.
        for (const auto& [key, basemap] : mDownloadQueue) {
            File::Delete(GetPathForResourceDownload(basemap.mName, true));
        }
        NotifyDownloadEndedWithCode(id, DOWNLOAD_ABORTED);
        CleanForRequestEnd(id);
        return;
    }
    if (record.mFilesDone < record.mFilesCount) {
        const bool exhausted =
            RETRY_MAX_ATTEMPTS == 0 ||
            (record.IsRetryRequest() && record.mRetryCount >= RETRY_MAX_ATTEMPTS);
        if (!exhausted && DownloadResources(id, true) != -1) return;
        // Also when nothing is left to retry (every missing file was
        // refused): a request with missing files never ends silently.
        NotifyDownloadError(record);
    }
    NotifyDownloadEndedWithCode(id, DOWNLOAD_ENDED);
    CleanForRequestEnd(id);
}

void OrvBasemapsDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    std::unique_ptr<OrvDownloadedResourceInfo> owned(resource);
    auto* basemap = dynamic_cast<OrvBasemapInfo*>(resource);
    if (basemap == nullptr || basemap->mResourceType != OrvDownloadedResourceInfo::kBasemap ||
        basemap->mOperation != OrvDownloadedResourceInfo::kInstall) {
        return;
    }
    const Path archive(basemap->mPath);
    UNI::String archiveFolder;
    const UNI::String archiveName = Path::SplitPath(basemap->mPath, archiveFolder);
    const UNI::String stem = archive.GetFileName();
    // The unpack folder lies inside the destination folder and is never the
    // archive itself.
    if (!archive.GetFileExtension().empty() && !stem.empty() && IsPlainFileName(stem.toUtf8())) {
        const UNI::String folder = Path::Validate(mDestinationFolder + stem);
        const auto existing =
            Velmarsh::FileSystem::FileUtil::getFileAttributes(mDestinationFolder + stem);
        const bool isFile = (existing.flags & Velmarsh::FileSystem::FileStatus::Exists) != 0 &&
                            (existing.flags & Velmarsh::FileSystem::FileStatus::Folder) == 0;
        if (isFile) {
            // Another file of the folder has that name: it is never replaced.
            if (!basemap->mIsEmbedded) File::Delete(basemap->mPath);
            return;
        }
        Directory::RecursiveDelete(folder);
        Directory::RecursiveCreate(folder);
        std::vector<UNI::String> names;
        const bool unpacked = OrvArchiver::UnzipArchive(basemap->mPath, folder, names);
        if (unpacked && !names.empty() &&
            InstallUpdate(OrvDownloadedResourceInfo::kBasemap, folder, RUNNING)) {
            OrvBasemapInfo installed(*basemap);
            installed.mName = archiveName;
            installed.mFiles = names;
            mCache->Update(installed);
        }
        Directory::RecursiveDelete(folder);
    }
    if (!basemap->mIsEmbedded) File::Delete(basemap->mPath);
}

void OrvBasemapsDownloader::HandleProcessingEndedSignal() {
    mCache->SaveOnDisk();
    InstallUpdate(0, UNI::String(), FINISHED);
}

bool OrvBasemapsDownloader::GetToUpdateTilesList(const UNI::String& cardFolder,
                                                 OrvList<OrvPlotterLinkTransferItem>& items) {
    if (mEngine) return mEngine->GetToUpdateTilesList(cardFolder, items);
    OrvBasemapsCache card;
    card.Initialize(cardFolder, cardFolder, OrvBasemapsCache::Ownership::kCompareOnly);
    std::map<UNI::String, OrvBasemapInfo> newer;
    mCache->Compare(card, newer, 2);
    const UNI::String installFolder = Path::Validate(mInstallFolder);
    for (const auto& [name, basemap] : newer) {
        OrvList<OrvPlotterLinkTransferItem> own;
        bool hasChartTile = false;
        const std::uint32_t version =
            OrvPlotterLinkTransferItem::GetVersionFromDate(basemap.mLastUpdate);
        for (const UNI::String& file : basemap.mFiles) {
            bool isChartTile = false;
            const auto kind = ItemKindOf(file, isChartTile);
            if (kind == OrvPlotterLinkTransferItem::kNone) continue;
            hasChartTile = hasChartTile || isChartTile;
            own.push_back(OrvPlotterLinkTransferItem(kind, installFolder + file, version));
        }
        if (!hasChartTile) continue;
        OrvPlotterLinkTransferItem::SortItems(own);
        for (const OrvPlotterLinkTransferItem& item : own) items.push_back(item);
    }
    return true;
}

void OrvBasemapsDownloader::AbortRequest(std::int32_t requestId) {
    if (mEngine) {
        mEngine->AbortRequest(requestId);
        return;
    }
    OrvDownloadManager::AbortRequest(requestId);
}

std::uint64_t OrvBasemapsDownloader::GetRequestRecordTotalBytes(std::int32_t requestId) const {
    if (mEngine) return mEngine->GetRequestRecordTotalBytes(requestId);
    return OrvDownloadManager::GetRequestRecordTotalBytes(requestId);
}

void OrvBasemapsDownloader::Shutdown() {
    if (mEngine) {
        mEngine->Shutdown();
        mEngine.reset();
    }
    OrvDownloadManager::Shutdown();
}

}  // namespace Orvane
