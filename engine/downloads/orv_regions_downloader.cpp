#include "engine/downloads/orv_regions_downloader.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/downloads/orv_factory_slot.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/file_util.h"
#include "engine/foundation/fs/path.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {
namespace {

constexpr int kRegionsHttpOk = 200;
constexpr int kRegionsHttpNotModified = 304;
constexpr int kRegionsHttpUnauthorized = 401;
constexpr int kRegionsHttpForbidden = 403;
constexpr int kRegionsHttpNotFound = 404;
constexpr int kRegionsTransferStopped = 42;
constexpr std::int32_t kRegionsRequestId = 0;

const Velmarsh::UTL::DateTime kRegionsEpoch(1970, 1, 1, 0, 0, 0, 0);

OrvFactorySlot<OrvRegionsDownloader::EngineFactory>& RegionsFactory() {
    static OrvFactorySlot<OrvRegionsDownloader::EngineFactory> slot;
    return slot;
}

bool IsGroupFolder(const UNI::String& path) {
    return (Velmarsh::FileSystem::FileUtil::getFileAttributes(path).flags &
            Velmarsh::FileSystem::FileStatus::Folder) != 0;
}

std::string ArchiveBaseName(const UNI::String& path) {
    const std::string text(path.cString(), path.size());
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string ArchiveStem(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void OrvRegionsDownloader::SetEngineFactory(EngineFactory factory) {
    RegionsFactory().Set(std::move(factory));
}

OrvRegionsDownloader::OrvRegionsDownloader() { mEngine = RegionsFactory().Make(*this); }

OrvRegionsDownloader::~OrvRegionsDownloader() { Shutdown(); }

DWNLMGR_STATUS_CODE OrvRegionsDownloader::Configure(
    const UNI::String& appName, const UNI::String& appVersion, const UNI::String& language,
    const UNI::String& tempFolder, const UNI::String& appToken, std::int32_t applicationType,
    const UNI::String& server, const RegionsGroups& groups) {
    const Configuration configuration{appName,  appVersion,      language, tempFolder,
                                      appToken, applicationType, server,   groups};
    return mEngine ? mEngine->Configure(configuration) : OwnConfigure(configuration);
}

bool OrvRegionsDownloader::SetApplicationToken(const UNI::String& token) {
    if (mEngine) return mEngine->SetApplicationToken(token);
    OrvMutexLock lock(mTokenMutex);
    mApplicationToken = token;
    return !token.empty();
}

bool OrvRegionsDownloader::GetApplicationToken(UNI::String& token) {
    OrvMutexLock lock(mTokenMutex);
    token = mApplicationToken;
    return !token.empty();
}

OrvRequestReceipt OrvRegionsDownloader::Download() {
    return mEngine ? mEngine->Download() : OwnDownload();
}

bool OrvRegionsDownloader::GetToUpdateRegionsList(const UNI::String& cardFolder,
                                                  ORVNET_REGIONS_GROUP group,
                                                  OrvList<OrvPlotterLinkTransferItem>& items,
                                                  const UNI::String& regionCode) {
    if (mEngine) return mEngine->GetToUpdateRegionsList(cardFolder, group, items, regionCode);
    return OwnGetToUpdateRegionsList(cardFolder, group, items, regionCode);
}

void OrvRegionsDownloader::Shutdown() {
    if (mEngine) {
        mEngine->Shutdown();
        mEngine.reset();
    }
    OrvDownloadManager::Shutdown();
}

UNI::String OrvRegionsDownloader::ArchiveNameOf(std::int32_t group) {
    return UNI::String(group == kRegionsGroupEmbedded ? kRegionsArchiveName
                                                      : kPlotterRegionsArchiveName);
}

DWNLMGR_STATUS_CODE OrvRegionsDownloader::OwnConfigure(const Configuration& c) {
    mIsConfigured = false;
    const DWNLMGR_STATUS_CODE basic = BasicConfigure(c.appName, c.appVersion, c.language,
                                                     c.tempFolder, c.server, USER_TYPE_DEFAULT);
    if (basic != eCONFIG_OK) return basic;
    if (c.applicationType == 0) return eAPP_GROUP_INVALID;
    if (c.groups.empty() || c.groups.size() > 2) return eDESTFOLDER_PATH_ERROR;
    mGroupFolders.clear();
    for (const auto& [group, folder] : c.groups) {
        if (!IsGroupFolder(folder)) return eDESTFOLDER_PATH_ERROR;
        if (group == kRegionsGroupEmbedded || group == kRegionsGroupPlotter) {
            mGroupFolders.emplace(group, Velmarsh::FileSystem::Path::Validate(folder));
        }
    }
    const bool hasApp = mGroupFolders.count(kRegionsGroupEmbedded) != 0;
    const bool hasPlotter = mGroupFolders.count(kRegionsGroupPlotter) != 0;
    if (!hasApp || (c.applicationType == 1) != hasPlotter) return eDESTFOLDER_PATH_ERROR;
    mAppGroup = c.applicationType;
    if (!mCallbacksRegistered) {
        mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
        mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
        mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedInQueueCb);
        mCallbacksRegistered = true;
    }
    SetApplicationToken(c.appToken);
    mIsConfigured = true;
    return eCONFIG_OK;
}

bool OrvRegionsDownloader::CheckAndSetRequestInProgressIfNot() {
    OrvMutexLock lock(mInProgressMutex);
    if (mRequestInProgress) return false;
    mRequestInProgress = true;
    return true;
}

void OrvRegionsDownloader::SetNoRequestInProgress() {
    OrvMutexLock lock(mInProgressMutex);
    mRequestInProgress = false;
}

OrvRequestReceipt OrvRegionsDownloader::OwnDownload() {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (!CheckAndSetRequestInProgressIfNot()) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    if (mNetworkManager->IsSuspended()) StatusUpdate(-1, SUSPENDED);
    mUtilityThread->NotifyDownloadStarted(REGIONS);
    UNI::String token;
    if (!GetApplicationToken(token)) return {-1, eAPPTOKEN_INVALID, REQUEST_TYPE_TILES};
    return {kRegionsRequestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

void OrvRegionsDownloader::HandleProcessingStartedSignal(DWNLMGR_DOWNLOAD_TYPE /*type*/) {
    TryInstallEmbeddedRegions();
    if (!RequestDownload(kRegionsRequestId, false)) SetNoRequestInProgress();
}

Velmarsh::UTL::DateTime OrvRegionsDownloader::InstalledDate(std::int32_t group,
                                                            const UNI::String& folder) const {
    Velmarsh::UTL::DateTime date = kRegionsEpoch;
    if (group == kRegionsGroupEmbedded) {
        OrvTile::GetRegionsLastUpdateDate(date, folder);
    } else {
        OrvRegionsCache(folder).GeLastUpdateDate(date);
    }
    return date;
}

void OrvRegionsDownloader::TryInstallEmbeddedRegions() {
    for (const auto& [group, folder] : mGroupFolders) {
        const Velmarsh::UTL::DateTime installed = InstalledDate(group, folder);
        UNI::String path;
        Velmarsh::UTL::DateTime embedded = kRegionsEpoch;
        if (!IsEmbedded(ArchiveNameOf(group), path, embedded) || !(embedded > installed)) continue;
        auto* info = new RegionsArchiveInfo();
        info->mPath = path;
        info->mResourceType = OrvDownloadedResourceInfo::kRegionsArchive;
        info->mOperation = OrvDownloadedResourceInfo::kInstall;
        info->mGroup = group;
        info->mDate = embedded;
        info->mEmbedded = true;
        HandleDownloadedFile(info);
    }
}

UNI::String OrvRegionsDownloader::GetDownloadPath(std::int32_t group, bool partial) const {
    UNI::String path = mDestinationFolder + ArchiveNameOf(group);
    if (partial) path += PARTIAL_EXT;
    return path;
}

OrvNetworkRequest* OrvRegionsDownloader::GetDownloadRequest(std::int32_t group,
                                                            const UNI::String& folder) {
    const UNI::String temporary = GetDownloadPath(group, true);
    Velmarsh::FileSystem::File::Delete(temporary);
    OrvURL query;
    query.SetAttrib(UNI::String("gid"), group);
    OrvNetworkRequest* request = Net::OrvHTTPSAuthorizedRequestBuilder()
                                     .SetHTTPMethod(Net::OrvHTTPSAuthorizedRequestBuilder::GET)
                                     .SetEndpointURL(UNI::String("/regions"))
                                     .SetQueryURL(query)
                                     .SetDownloadToFile(temporary)
                                     .Build(group);
    request->SetConnectionTimeout(kConnectionTimeoutS);
    request->SetOperationTimeout(kOperationTimeoutS);
    UNI::String since;
    InstalledDate(group, folder)
        .ToString(since, Velmarsh::UTL::DateStringHttp, Velmarsh::UTL::DateDelimiterNone);
    request->SetConditionalGet(OrvNetworkRequest::IF_MODIFIED_SINCE, since);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

bool OrvRegionsDownloader::RequestDownload(std::int32_t requestId, bool retry) {
    UNI::String token;
    if (!GetApplicationToken(token)) return false;
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    for (const auto& [group, folder] : mGroupFolders) {
        pool->AddNetworkRequest(GetDownloadRequest(group, folder));
    }
    OrvMutexLock lock(mRecordsMutex);
    const std::int32_t id = mNetworkManager->Execute(pool, requestId);
    OrvRequestRecord record(id);
    record.mType = kRegionsRequestType;
    record.SetRetryFlag(retry);
    record.mFilesCount = static_cast<std::uint32_t>(mGroupFolders.size());
    AddRequestRecord(record);
    return true;
}

bool OrvRegionsDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int httpStatus,
                                                    const char* /*data*/) {
    auto* self = static_cast<OrvRegionsDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const std::int32_t group = caller.optionalData;
    const UNI::String temporary = self->GetDownloadPath(group, true);
    switch (httpStatus) {
        case kRegionsHttpOk: {
            ++record.mFilesDone;
            self->UpdateRequestRecord(record);
            const UNI::String target = self->GetDownloadPath(group, false);
            if (Velmarsh::FileSystem::Directory::Rename(temporary, target, false)) {
                Velmarsh::UTL::DateTime date = kRegionsEpoch;
                Velmarsh::UTL::DateTime read;
                if (read.FromString(caller.lastModified, Velmarsh::UTL::DateStringHttp)) {
                    date = read;
                }
                auto* info = new RegionsArchiveInfo();
                info->mPath = target;
                info->mResourceType = OrvDownloadedResourceInfo::kRegionsArchive;
                info->mOperation = OrvDownloadedResourceInfo::kInstall;
                info->mGroup = group;
                info->mDate = date;
                self->HandleDownloadedFile(info);
            }
            break;
        }
        case kRegionsHttpNotModified:
            ++record.mFilesDone;
            break;
        case kRegionsHttpUnauthorized:
        case kRegionsHttpForbidden:
            ++record.mFilesDone;
            record.SetForbiddenFileFlag(true);
            break;
        case kRegionsHttpNotFound:
            ++record.mFilesDone;
            record.SetFileNotFoundFlag(true);
            break;
        default:
            // A server error or an unexpected answer: as a failed transfer,
            // it is asked for again once.
            record.SetConnectionErrorFlag(true);
            break;
    }
    if (httpStatus != kRegionsHttpOk) Velmarsh::FileSystem::File::Delete(temporary);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvRegionsDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller, int transferError,
                                                    const char* /*data*/) {
    auto* self = static_cast<OrvRegionsDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    Velmarsh::FileSystem::File::Delete(self->GetDownloadPath(caller.optionalData, true));
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (transferError == kRegionsTransferStopped || record.mRequestId == -1) return false;
    record.SetConnectionErrorFlag(true);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

void OrvRegionsDownloader::RequestStartedCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvRegionsDownloader*>(context);
    if (self->GetRequestRecord(requestId).mRequestId == -1) return;
    self->StatusUpdate(requestId, DOWNLOAD_STARTED);
}

void OrvRegionsDownloader::RequestCompleteCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvRegionsDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(requestId);
    if (record.mRequestId == -1 || record.mType != kRegionsRequestType) return;
    DWNLMGR_REQUEST_STATUS end = DOWNLOAD_ABORTED;
    if (!record.IsToAbort()) {
        const bool failed =
            record.mFilesDone < record.mFilesCount || record.ThereAreConnectionErrors();
        if (failed && !record.IsRetryRequest()) {
            // The retry runs under the same identifier and ends the request.
            if (self->RequestDownload(requestId, true)) return;
        } else if (failed || record.ThereAreNotFoundFiles() || record.ThereAreForbiddenFiles()) {
            self->NotifyDownloadError(record);
        }
        end = DOWNLOAD_ENDED;
    }
    self->EndRequest(requestId);
    self->StatusUpdate(requestId, end);
}

void OrvRegionsDownloader::RequestAbortedInQueueCb(void* context, std::int32_t requestId) {
    auto* self = static_cast<OrvRegionsDownloader*>(context);
    if (self->GetRequestRecord(requestId).mRequestId == -1) return;
    self->StatusUpdate(requestId, DOWNLOAD_STARTED);
    self->EndRequest(requestId);
    self->StatusUpdate(requestId, DOWNLOAD_ABORTED);
}

// Before the final status, so that an owner may start the next download
// from its notice.
void OrvRegionsDownloader::EndRequest(std::int32_t requestId) {
    DeleteRequestRecord(requestId);
    mNetworkManager->ReleaseIdentifier(requestId);
    SetNoRequestInProgress();
}

void OrvRegionsDownloader::NotifyDownloadError(const OrvRequestRecord& record) {
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    if (record.ThereAreForbiddenFiles()) codes.push_back(eFILES_FORBIDDEN);
    if (codes.empty() && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    ErrorUpdate(record.mRequestId, codes);
}

void OrvRegionsDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    std::unique_ptr<OrvDownloadedResourceInfo> owned(resource);
    auto* info = dynamic_cast<RegionsArchiveInfo*>(resource);
    if (info == nullptr) return;
    if (info->mResourceType == OrvDownloadedResourceInfo::kRegionsArchive &&
        info->mOperation == OrvDownloadedResourceInfo::kInstall) {
        const UNI::String extraction = Velmarsh::FileSystem::Path::Validate(
            mDestinationFolder + UNI::String(ArchiveStem(ArchiveBaseName(info->mPath)).c_str()));
        Velmarsh::FileSystem::Directory::RecursiveCreate(extraction);
        Velmarsh::FileSystem::Directory::DeleteFilesInDirectory(extraction, UNI::String("*.*"));
        std::vector<UNI::String> names;
        const bool unpacked = OrvArchiver::UnzipArchive(info->mPath, extraction, names);
        const auto folder = mGroupFolders.find(info->mGroup);
        if (unpacked && !names.empty() && folder != mGroupFolders.end()) {
            if (info->mGroup == kRegionsGroupPlotter) {
                Velmarsh::FileSystem::Directory::Create(folder->second);
                OrvRegionsCache cache(folder->second);
                for (const UNI::String& name : names) {
                    if (OrvRegionsDataSet::RawInstallRegion(extraction + name, folder->second)) {
                        cache.SetRegionDate(UNI::String(ArchiveStem(ArchiveBaseName(name)).c_str()),
                                            info->mDate);
                    }
                }
                cache.SaveOnDisk();
            } else {
                OrvList<UNI::String> codes;
                for (const UNI::String& name : names) {
                    UNI::String code;
                    if (OrvTile::InstallRegion(extraction + name, info->mDate, code,
                                               folder->second)) {
                        codes.push_back(code);
                    }
                }
                InstallRegionsComplete(codes);
                OrvTile::SaveRegionsCacheOnDisk(folder->second);
            }
        }
    }
    if (!info->mEmbedded) Velmarsh::FileSystem::File::Delete(info->mPath);
}

bool OrvRegionsDownloader::OwnGetToUpdateRegionsList(const UNI::String& cardFolder,
                                                     ORVNET_REGIONS_GROUP group,
                                                     OrvList<OrvPlotterLinkTransferItem>& items,
                                                     const UNI::String& regionCode) {
    const auto folder = mGroupFolders.find(group);
    if (folder == mGroupFolders.end()) return false;
    if (group == kRegionsGroupPlotter) {
        // Both caches are only read here: nothing on the card changes.
        const OrvRegionsCache card(cardFolder);
        const OrvRegionsCache own(folder->second);
        OrvRegionsCache::DateMap newer;
        own.Compare(card, newer, 2);
        for (const auto& [name, date] : newer) {
            const UNI::String path = folder->second + "Regions/" + name + ".erpd";
            if (!regionCode.empty()) {
                UNI::String code;
                if (!OrvRegionsDataSet::GetRegionCodeFromFile(path, code) ||
                    !(code == regionCode)) {
                    continue;
                }
            }
            items.push_back(
                OrvPlotterLinkTransferItem(OrvPlotterLinkTransferItem::kRegion, path,
                                           OrvPlotterLinkTransferItem::GetVersionFromDate(date)));
        }
        return true;
    }
    if (group == kRegionsGroupEmbedded) {
        std::vector<OrvPlotterLinkTransferItem> found;
        const bool listed = OrvTile::GetToUpdateRegionsList(cardFolder, found, folder->second);
        for (auto& item : found) items.push_back(std::move(item));
        return listed;
    }
    return false;
}

}  // namespace Orvane
