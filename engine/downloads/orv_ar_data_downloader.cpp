#include "engine/downloads/orv_ar_data_downloader.h"

#include <json/json.h>

#include <memory>
#include <utility>

#include "engine/autorouting/orv_ar_data_manager.h"
#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"

namespace Orvane {

namespace {

using Builder = Net::OrvHTTPSAuthorizedRequestBuilder;
namespace Fs = Velmarsh::FileSystem;
using Velmarsh::UTL::DateTime;

constexpr int kCurlAborted = 42;
constexpr std::int32_t kModule = OrvTilesManager::kModuleAutorouting;
// The auto-routing data set of the embedded data folder has no name.
const UNI::String kDataSet;
constexpr int kEmbeddedDataOrigin = 2;
// The service's dates: "2023-05-01T10:20:30" and optional fractions or zone.
constexpr std::size_t kDateLength = 19;

// A name that becomes a file name in our folder: no folder part, no way
// up, and no NUL, which would cut the name short.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

const Json::Value& Member(const Json::Value& object, const char* key) {
    static const Json::Value kNull;
    if (!object.isObject()) return kNull;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : kNull;
}

float FloatOf(const Json::Value& value) { return value.isNumeric() ? value.asFloat() : 0.0f; }

std::uint32_t SizeOf(const Json::Value& value) {
    if (value.isUInt()) return value.asUInt();
    if (value.isNumeric() && value.asDouble() > 0 && value.asDouble() < 4294967296.0) {
        return static_cast<std::uint32_t>(value.asDouble());
    }
    return 0;
}

DateTime DateOf(const Json::Value& value) {
    DateTime date(0UL);
    std::string text = value.isString() ? value.asString() : std::string();
    if (text.size() > kDateLength) text.resize(kDateLength);
    if (!text.empty() && text.back() != 'Z') text += 'Z';
    if (!text.empty()) date.FromString(UNI::String(text), Velmarsh::UTL::DateStringIso);
    return date;
}

}  // namespace

OrvARDataDownloader::OrvARDataDownloader(OrvTilesManager& tilesManager)
    : mTilesManager(tilesManager) {
    OrvARDataManager::AddDataSet(OrvGlobalSettings::GetInstance().GetEmbeddedDataPath(),
                                 kEmbeddedDataOrigin, kDataSet, {});
}

OrvARDataDownloader::~OrvARDataDownloader() {
    // No callback may reach a half-destroyed downloader.
    Shutdown();
}

DWNLMGR_STATUS_CODE OrvARDataDownloader::Configure(const UNI::String& bundleName,
                                                   const UNI::String& bundleVersion,
                                                   const UNI::String& language,
                                                   const UNI::String& serverAddress,
                                                   const UNI::String& applicationToken,
                                                   const UNI::String& destinationFolder) {
    mIsConfigured = false;
    const DWNLMGR_STATUS_CODE code = BasicConfigure(
        bundleName, bundleVersion, language, destinationFolder, serverAddress, USER_TYPE_DEFAULT);
    if (code != eCONFIG_OK) return code;
    if (applicationToken.empty()) return eAPPTOKEN_INVALID;
    mApplicationToken = applicationToken;
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    mIsConfigured = true;
    return eCONFIG_OK;
}

void OrvARDataDownloader::SetStallTimeoutS(std::int32_t seconds) { mStallTimeoutS = seconds; }

// --- Requests -------------------------------------------------------------

OrvRequestReceipt OrvARDataDownloader::DownloadProutes(std::int32_t id, bool includeOutdated) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (!CheckAndSetRequestInProgressIfNot(id)) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    return RequestProutesDescription(id, kListForDownload, false, includeOutdated, {0, 0}, {0, 0});
}

OrvRequestReceipt OrvARDataDownloader::CheckUpdates(std::int32_t id) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (!CheckAndSetRequestInProgressIfNot(id)) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    return RequestProutesDescription(id, kListForUpdateCheck, false, true, {0, 0}, {0, 0});
}

OrvRequestReceipt OrvARDataDownloader::DownloadAreaProutes(
    std::int32_t id, const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight,
    OrvTilesManager::OrvTilesDownloadMask mask) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if ((mask & OrvTilesManager::kMaskManual) != 0) {
        if (!CheckAndSetRequestInProgressIfNot(id)) {
            return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        }
        return RequestProutesDescription(id, kListForDownload, true, true, lowerLeft, upperRight);
    }
    // Automatic: while the chart moves, from the list already received.
    if (!IsProutesDescriptionReceived()) {
        return RequestProutesDescription(id, kListForDownload, true, false, lowerLeft, upperRight);
    }
    const std::list<OrvARresourceInfo> chosen =
        SelectPRoutesToDownload(true, false, lowerLeft, upperRight);
    if (chosen.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    AbortPreviousRequestsByType(kAreaDownload);
    return StartProutesDownload(kAreaDownload, id, chosen, false);
}

OrvRequestReceipt OrvARDataDownloader::Update(std::int32_t id, bool install) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (!install) {
        DiscardUpdatesInfo();
        return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    }
    std::list<OrvARresourceInfo> updates;
    GetUpdatesInfo(updates);
    if (updates.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    if (!CheckAndSetRequestInProgressIfNot(id)) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    return StartProutesDownload(kUpdatesDownload, id, updates, false);
}

OrvRequestReceipt OrvARDataDownloader::RequestProutesDescription(
    std::int32_t id, OrvRequestType type, bool limitToArea, bool includeOutdated,
    const OrvGeoPoint& lowerLeft, const OrvGeoPoint& upperRight) {
    Builder builder;
    builder.SetEndpointURL(UNI::String("ar/proutes")).SetHTTPMethod(Builder::GET);
    OrvNetworkRequest* request = builder.Build(-1);
    request->SetDownloadInMemory();
    request->SetStallTimeout(mStallTimeoutS);
    request->RegisterConnectionDoneCallback(this, &ProutesListRequestDoneCb);
    request->RegisterConnectionFailCallback(this, &ProutesListRequestFailCb);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    std::int32_t used = -1;
    {
        OrvMutexLock records(mRecordsMutex);
        used = mNetworkManager->Execute(request, id);
        OrvRequestRecord record(used);
        record.mType = type;
        record.mFilesCount = 1;
        record.mNetworkRequest = request;
        if (limitToArea) {
            record.mAreaLowerLeft = lowerLeft;
            record.mAreaUpperRight = upperRight;
            record.mDownloadMask |= kMaskLimitToArea;
        }
        if (includeOutdated) record.mDownloadMask |= kMaskIncludeOutdated;
        AddRequestRecord(record);
    }
    return {used, eREQUEST_OK, REQUEST_TYPE_AUTOROUTING};
}

std::list<OrvARDataDownloader::OrvARresourceInfo> OrvARDataDownloader::SelectPRoutesToDownload(
    bool limitToArea, bool includeOutdated, const OrvGeoPoint& lowerLeft,
    const OrvGeoPoint& upperRight) {
    const OrvGeoRect area(lowerLeft, upperRight);
    std::list<OrvARresourceInfo> chosen;
    OrvMutexLock lock(mDescriptionMutex);
    for (OrvARresourceInfo& proute : mProutes) {
        proute.mPending = 0;
        DateTime cached(0UL);
        if (OrvARDataManager::IsProuteInCache(proute.mName, cached, kDataSet) &&
            (!includeOutdated || proute.mLastUpdate <= cached)) {
            continue;
        }
        if (limitToArea) {
            if (!proute.mBoundingBox.Intersect(area)) continue;
        } else {
            int status = 0;
            if (OrvTile::Check(Orvane::kTileChartData, UNI::String("T08"), proute.mBoundingBox,
                               status, OrvRegionsDataSet::kAll) &&
                (status & OrvTile::kAreaSomeInstalled) == 0) {
                continue;
            }
        }
        proute.mPending = 1;
        chosen.push_back(proute);
    }
    return chosen;
}

OrvRequestReceipt OrvARDataDownloader::StartProutesDownload(
    OrvRequestType type, std::int32_t id, const std::list<OrvARresourceInfo>& proutes, bool retry) {
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    IndexMap indexes;
    std::uint64_t totalBytes = 0;
    int index = 0;
    for (const OrvARresourceInfo& proute : proutes) {
        pool->AddNetworkRequest(GetDownloadRequest(index, proute));
        indexes[index++] = proute;
        totalBytes += proute.mSize;
    }
    const OrvRequestRecord old = GetRequestRecord(id);
    std::int32_t used = -1;
    {
        OrvMutexLock records(mRecordsMutex);
        used = mNetworkManager->Execute(pool, id);
        OrvRequestRecord record(used);
        record.mType = type;
        record.mFilesCount = static_cast<std::uint32_t>(indexes.size());
        record.mTotalBytes = totalBytes;
        if (retry && old.mRequestId != -1) {
            record.ContinueFrom(old);
            // The earlier attempts' failures still explain a final error.
            record.SetTimeoutErrorFlag(old.ThereAreTimeoutErrors());
            record.SetConnectionErrorFlag(old.ThereAreConnectionErrors());
            record.SetFileNotFoundFlag(old.ThereAreNotFoundFiles());
        }
        if (type == kUpdatesDownload) record.SetProgressUpdatesType(PROGRESS_BY_BYTES);
        AddRequestRecord(record);
        SetRequestToDownloadPRoutes(used, indexes);
    }
    return {used, eREQUEST_OK, REQUEST_TYPE_AUTOROUTING};
}

OrvNetworkRequest* OrvARDataDownloader::GetDownloadRequest(int index,
                                                           const OrvARresourceInfo& proute) {
    const UNI::String partial = PartialPath(proute);
    Fs::File::Delete(partial);
    OrvURL query;
    query.SetAttrib(UNI::String("filename"), proute.mName);
    Builder builder;
    builder.SetEndpointURL(UNI::String("ar/proutes/download"))
        .SetQueryURL(query)
        .SetHTTPMethod(Builder::GET)
        .SetDownloadToFile(partial);
    OrvNetworkRequest* request = builder.Build(index);
    // Archives are large and links slow: no bound on the whole transfer,
    // only on a stall.
    request->SetOperationTimeout(0);
    request->SetStallTimeout(mStallTimeoutS);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

UNI::String OrvARDataDownloader::PartialPath(const OrvARresourceInfo& proute) const {
    return mDestinationFolder + proute.mName + PARTIAL_EXT;
}

// --- State ----------------------------------------------------------------

bool OrvARDataDownloader::IsProutesDescriptionReceived() const {
    OrvMutexLock lock(mDescriptionMutex);
    return mDescriptionReceived;
}

bool OrvARDataDownloader::GetUpdatesInfo(std::list<OrvARresourceInfo>& updates) const {
    OrvMutexLock lock(mUpdatesMutex);
    updates = mUpdatesInfo;
    return !updates.empty();
}

void OrvARDataDownloader::SaveUpdatesInfo(const std::list<OrvARresourceInfo>& updates) {
    OrvMutexLock lock(mUpdatesMutex);
    mUpdatesInfo = updates;
}

void OrvARDataDownloader::DiscardUpdatesInfo() {
    OrvMutexLock lock(mUpdatesMutex);
    mUpdatesInfo.clear();
}

std::uint32_t OrvARDataDownloader::CalculateTotalBytesToDownload(
    const std::list<OrvARresourceInfo>& list) {
    std::uint32_t total = 0;
    for (const OrvARresourceInfo& proute : list) total += proute.mSize;
    return total;
}

bool OrvARDataDownloader::CheckAndSetRequestInProgressIfNot(std::int32_t id) {
    OrvMutexLock lock(mInProgressMutex);
    if (mRequestInProgress != -1) return false;
    mRequestInProgress = id;
    return true;
}

void OrvARDataDownloader::ResetRequestInProgress(std::int32_t id) {
    OrvMutexLock lock(mInProgressMutex);
    if (mRequestInProgress == id) mRequestInProgress = -1;
}

void OrvARDataDownloader::ManageRequestEnded(std::int32_t id) {
    DeleteRequestRecord(id);
    mNetworkManager->ReleaseIdentifier(id);
    ClearRequestToDownloadPRoutes(id);
    ResetRequestInProgress(id);
    TakeAnswer(id);
}

void OrvARDataDownloader::SetRequestToDownloadPRoutes(std::int32_t id, const IndexMap& proutes) {
    OrvMutexLock lock(mRequestsMutex);
    mRequestProutes[id] = proutes;
}

OrvARDataDownloader::OrvARresourceInfo OrvARDataDownloader::GetDownloadingProute(std::int32_t id,
                                                                                 int index) const {
    OrvMutexLock lock(mRequestsMutex);
    const auto request = mRequestProutes.find(id);
    if (request == mRequestProutes.end()) return {};
    const auto found = request->second.find(index);
    return found == request->second.end() ? OrvARresourceInfo{} : found->second;
}

void OrvARDataDownloader::SetProuteDownloadedForRequest(std::int32_t id, int index) {
    OrvMutexLock lock(mRequestsMutex);
    const auto request = mRequestProutes.find(id);
    if (request == mRequestProutes.end()) return;
    const auto found = request->second.find(index);
    if (found != request->second.end()) found->second.mPending = 0;
}

std::list<OrvARDataDownloader::OrvARresourceInfo> OrvARDataDownloader::GetRequestToDownloadPRoutes(
    std::int32_t id) const {
    std::list<OrvARresourceInfo> pending;
    OrvMutexLock lock(mRequestsMutex);
    const auto request = mRequestProutes.find(id);
    if (request == mRequestProutes.end()) return pending;
    for (const auto& entry : request->second) {
        if (entry.second.mPending != 0) pending.push_back(entry.second);
    }
    return pending;
}

void OrvARDataDownloader::ClearRequestToDownloadPRoutes(std::int32_t id) {
    OrvMutexLock lock(mRequestsMutex);
    mRequestProutes.erase(id);
}

std::string OrvARDataDownloader::TakeAnswer(std::int32_t id) {
    OrvMutexLock lock(mAnswersMutex);
    std::string answer;
    const auto found = mAnswers.find(id);
    if (found == mAnswers.end()) return answer;
    answer = std::move(found->second);
    mAnswers.erase(found);
    return answer;
}

// --- The list -------------------------------------------------------------

bool OrvARDataDownloader::ParseProutesDescription(const std::string& answer,
                                                  std::list<OrvARresourceInfo>& proutes) {
    proutes.clear();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // The answers are two levels deep; deeper nesting would only spend the
    // reader's stack.
    builder["stackLimit"] = 64;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    try {
        if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, nullptr)) {
            return false;
        }
    } catch (const std::exception&) {
        return false;  // nested past the stack limit
    }
    // An error object ({"error": ...}) lists nothing: taken as a list, it
    // would uninstall every proute.
    const Json::Value& list = Member(root, "proutes");
    if (!list.isArray()) return false;
    for (const Json::Value& entry : list) {
        const Json::Value& name = Member(entry, "name");
        const std::string text = name.isString() ? name.asString() : std::string();
        if (!IsPlainName(text)) continue;
        OrvARresourceInfo proute;
        proute.mName = UNI::String(text);
        proute.mLastUpdate = DateOf(Member(entry, "last_update"));
        proute.mSize = SizeOf(Member(entry, "size"));
        const Json::Value& box = Member(entry, "bounding_box");
        proute.mBoundingBox =
            OrvGeoRect(OrvGeoPoint(FloatOf(Member(box, "ll_x")), FloatOf(Member(box, "ll_y"))),
                       OrvGeoPoint(FloatOf(Member(box, "ur_x")), FloatOf(Member(box, "ur_y"))));
        proutes.push_back(std::move(proute));
    }
    return true;
}

void OrvARDataDownloader::CheckPRoutesToUninstall() {
    std::vector<UNI::String> names;
    {
        OrvMutexLock lock(mDescriptionMutex);
        for (const OrvARresourceInfo& proute : mProutes) names.push_back(proute.mName);
    }
    OrvARDataManager::UninstallPRoutesNotInList(names, kDataSet);
}

void OrvARDataDownloader::NotifyDownloadError(const OrvRequestRecord& record) {
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.mFilesDone != 0) codes.push_back(ePARTIAL_DOWNLOAD);
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    if (codes.empty() && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    ErrorUpdate(record.mRequestId, codes);
}

// --- Transfer callbacks ---------------------------------------------------

bool OrvARDataDownloader::ProutesListRequestDoneCb(OrvRequestCaller& caller, int status,
                                                   const char* /*url*/) {
    auto* self = static_cast<OrvARDataDownloader*>(caller.userPointer);
    std::unique_ptr<char[]> answer(caller.data);
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    if (status == 200) {
        record.mFilesDone += 1;
        OrvMutexLock lock(self->mAnswersMutex);
        self->mAnswers[caller.identifier] = answer ? std::string(answer.get()) : std::string();
    } else {
        record.FlagRefusal(status);
    }
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvARDataDownloader::ProutesListRequestFailCb(OrvRequestCaller& caller, int code,
                                                   const char* /*url*/) {
    auto* self = static_cast<OrvARDataDownloader*>(caller.userPointer);
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    if (code == kCurlAborted) return !record.IsToAbort();
    record.FlagTransferFailure(code);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

bool OrvARDataDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int status,
                                                   const char* /*url*/) {
    auto* self = static_cast<OrvARDataDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    const std::int32_t id = caller.identifier;
    const int index = caller.optionalData;
    OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return false;
    const OrvARresourceInfo proute = self->GetDownloadingProute(id, index);
    if (!proute.mName.empty()) {
        const UNI::String target = self->mDestinationFolder + proute.mName;
        if (status == 200) {
            if (Fs::Directory::Rename(self->PartialPath(proute), target, false)) {
                self->mUtilityThread->ProcessDownloadedFile(new OrvDownloadedProuteInfo(
                    target, OrvDownloadedResourceInfo::kInstall, proute));
            }
        } else {
            Fs::File::Delete(self->PartialPath(proute));
        }
    }
    if (status == 401 || status == 403) record.SetForbiddenFileFlag(true);
    if (status == 404) record.SetFileNotFoundFlag(true);
    record.mFilesDone += 1;
    self->UpdateRequestRecord(record);
    self->SetProuteDownloadedForRequest(id, index);
    return !record.IsToAbort();
}

bool OrvARDataDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller, int code,
                                                   const char* /*url*/) {
    auto* self = static_cast<OrvARDataDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const OrvARresourceInfo proute =
        self->GetDownloadingProute(caller.identifier, caller.optionalData);
    if (!proute.mName.empty()) Fs::File::Delete(self->PartialPath(proute));
    if (code == kCurlAborted) return !record.IsToAbort();
    record.FlagTransferFailure(code);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

// --- Request notifications ------------------------------------------------

void OrvARDataDownloader::RequestStartedCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvARDataDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return;
    if (record.mType == kAreaDownload || record.mType == kUpdatesDownload) {
        if (!record.IsRetryRequest()) self->NotifyStatusUpdate(id, DOWNLOAD_STARTED);
    } else if (record.mType == kListForDownload) {
        self->NotifyStatusUpdate(id, DESCRIPTION_REQUEST_STARTED);
    }
}

void OrvARDataDownloader::RequestAbortedCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvARDataDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return;
    std::vector<DWNLMGR_REQUEST_STATUS> statuses;
    if (record.mType == kListForDownload || record.mType == kListForUpdateCheck) {
        statuses = {DESCRIPTION_REQUEST_STARTED, DESCRIPTION_REQUEST_ABORTED};
    } else if (record.mType == kUpdatesDownload && record.IsRetryRequest()) {
        statuses = {DOWNLOAD_ABORTED};
    } else if (record.mType == kAreaDownload || record.mType == kUpdatesDownload) {
        statuses = {DOWNLOAD_STARTED, DOWNLOAD_ABORTED};
    }
    self->ManageRequestEnded(id);
    for (DWNLMGR_REQUEST_STATUS status : statuses) self->NotifyStatusUpdate(id, status);
}

void OrvARDataDownloader::RequestCompleteCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvARDataDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1) return;
    if (record.mType == kListForDownload || record.mType == kListForUpdateCheck) {
        self->CompleteList(record);
    } else if (record.mType == kAreaDownload || record.mType == kUpdatesDownload) {
        self->CompleteDownload(record);
    }
}

void OrvARDataDownloader::CompleteList(const OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    DiscardUpdatesInfo();
    const std::string answer = TakeAnswer(id);
    const bool isUpdateCheck = record.mType == kListForUpdateCheck;
    // The request ends before its last report, so that an owner that asks
    // again from the report finds the downloader free.
    std::vector<DWNLMGR_REQUEST_STATUS> statuses;
    bool failed = false;
    std::uint64_t updates = 0;
    std::uint64_t updateBytes = 0;
    if (record.IsToAbort()) {
        statuses.push_back(DESCRIPTION_REQUEST_ABORTED);
    } else {
        std::list<OrvARresourceInfo> list;
        if (record.mFilesDone == record.mFilesCount && !answer.empty() &&
            ParseProutesDescription(answer, list)) {
            {
                OrvMutexLock lock(mDescriptionMutex);
                mProutes = std::move(list);
                mDescriptionReceived = true;
            }
            const std::list<OrvARresourceInfo> chosen =
                SelectPRoutesToDownload((record.mDownloadMask & kMaskLimitToArea) != 0,
                                        (record.mDownloadMask & kMaskIncludeOutdated) != 0,
                                        record.mAreaLowerLeft, record.mAreaUpperRight);
            if (GetRequestRecord(id).IsToAbort()) {
                statuses.push_back(DESCRIPTION_REQUEST_ABORTED);
            } else if (isUpdateCheck) {
                SaveUpdatesInfo(chosen);
                updates = chosen.size();
                updateBytes = CalculateTotalBytesToDownload(chosen);
            } else if (!chosen.empty()) {
                NotifyStatusUpdate(id, DESCRIPTION_REQUEST_ENDED);
                const bool areaOnly = (record.mDownloadMask & kMaskLimitToArea) != 0 &&
                                      (record.mDownloadMask & kMaskIncludeOutdated) == 0;
                StartProutesDownload(areaOnly ? kAreaDownload : kUpdatesDownload, id, chosen,
                                     false);
                return;
            } else {
                CheckPRoutesToUninstall();
                statuses = {DESCRIPTION_REQUEST_ENDED, NOTHING_TO_DOWNLOAD};
            }
        } else {
            failed = true;
            if (!isUpdateCheck) statuses.push_back(DESCRIPTION_REQUEST_ABORTED);
        }
    }
    ManageRequestEnded(id);
    if (failed) NotifyDownloadError(record);
    if (isUpdateCheck && !failed && statuses.empty()) {
        mTilesManager.UpdatesInfoReceivedPrivate(kModule, id, updates, updateBytes);
    }
    for (DWNLMGR_REQUEST_STATUS status : statuses) NotifyStatusUpdate(id, status);
}

void OrvARDataDownloader::CompleteDownload(const OrvRequestRecord& record) {
    const std::int32_t id = record.mRequestId;
    CleanProgressDataForDownloadEnd();
    bool reportErrors = false;
    if (record.IsToAbort()) {
        ManageRequestEnded(id);
        NotifyStatusUpdate(id, DOWNLOAD_ABORTED);
        return;
    }
    if (record.mFilesDone >= record.mFilesCount) {
        CheckPRoutesToUninstall();
    } else if (record.mType == kAreaDownload || RETRY_MAX_ATTEMPTS == 0 ||
               (record.IsRetryRequest() && record.mRetryCount >= RETRY_MAX_ATTEMPTS)) {
        reportErrors = true;
    } else {
        const std::list<OrvARresourceInfo> pending = GetRequestToDownloadPRoutes(id);
        if (!pending.empty()) {
            StartProutesDownload(record.mType, id, pending, true);
            return;
        }
        reportErrors = true;
    }
    mUtilityThread->NotifyDownloadEnded();
    ManageRequestEnded(id);
    if (reportErrors) NotifyDownloadError(record);
    NotifyStatusUpdate(id, DOWNLOAD_ENDED);
}

// --- Reports --------------------------------------------------------------

void OrvARDataDownloader::NotifyStatusUpdate(std::int32_t id, DWNLMGR_REQUEST_STATUS status) {
    StatusUpdate(id, status);
}

void OrvARDataDownloader::StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) {
    mTilesManager.StatusUpdatePrivate(kModule, requestId, state);
}

void OrvARDataDownloader::ErrorUpdate(std::int32_t requestId,
                                      const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    mTilesManager.ErrorUpdatePrivate(kModule, requestId, codes);
}

void OrvARDataDownloader::ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                                         std::uint64_t totalBytes) {
    mTilesManager.ProgressUpdatePrivate(kModule, requestId, downloadedBytes, totalBytes);
}

void OrvARDataDownloader::InstallUpdate(std::int32_t /*resourceType*/, const UNI::String& /*path*/,
                                        const std::vector<UNI::String>& /*files*/,
                                        DWNLMGR_INSTALL_STATUS status) {
    mTilesManager.InstallPRouteUpdate(status);
}

// --- Installs (utility thread) --------------------------------------------

void OrvARDataDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    std::unique_ptr<OrvDownloadedResourceInfo> owned(resource);
    auto* proute = dynamic_cast<OrvDownloadedProuteInfo*>(resource);
    if (proute == nullptr || proute->mResourceType != OrvDownloadedResourceInfo::kAutoroutingData) {
        return;
    }
    if (proute->mOperation == OrvDownloadedResourceInfo::kInstall) {
        const int result =
            OrvARDataManager::InstallPRoute(proute->mPath, proute->mLastUpdate, kDataSet);
        if (result == OrvARDataManager::kDone) {
            Fs::File::Delete(proute->mPath);
            InstallUpdate(proute->mResourceType, proute->mPath, {}, RUNNING);
        } else if (result == OrvARDataManager::kNetworkInUse) {
            mBlockedProutes.push_back(*proute);
        } else {
            Fs::File::Delete(proute->mPath);
        }
    } else if (proute->mOperation == OrvDownloadedResourceInfo::kUninstall) {
        const std::string path = proute->mPath.toUtf8();
        const std::size_t slash = path.rfind('/');
        const UNI::String name(slash == std::string::npos ? path : path.substr(slash + 1));
        if (OrvARDataManager::UninstallPRoute(name, kDataSet) == OrvARDataManager::kNetworkInUse) {
            mBlockedProutes.push_back(*proute);
        }
    }
}

void OrvARDataDownloader::HandleProcessingEndedSignal() {
    if (mBlockedProutes.empty()) {
        mRescheduleCount = 0;
        OrvARDataManager::SaveCacheOnDisk(kDataSet);
        InstallUpdate(OrvDownloadedResourceInfo::kAutoroutingData, UNI::String(), {}, FINISHED);
        return;
    }
    InstallUpdate(OrvDownloadedResourceInfo::kAutoroutingData, UNI::String(), {},
                  FINISHED_WITH_PENDING);
    std::list<OrvDownloadedProuteInfo> moved;
    moved.swap(mBlockedProutes);
    if (mRescheduleCount < kMaxReschedulePasses) {
        mRescheduleCount += 1;
        for (const OrvDownloadedProuteInfo& info : moved) {
            mUtilityThread->ProcessDownloadedFile(new OrvDownloadedProuteInfo(info));
        }
    }
    mUtilityThread->NotifyDownloadEnded();
}

}  // namespace Orvane
