// The update path of the tiles service client: the installed coverage is
// sent page by page, the newer tiles the answers list are collected, and
// Update (true) installs them as a manual download marked as a map update.

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/downloads/orv_tile_store.h"
#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/foundation/formats/orv_url.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_http_request.h"

namespace Orvane {
namespace {

struct CheckedKind {
    std::uint32_t bit;
    const char* urlKind;
    int kind;
};
// The update-mask bits and their kinds in ascending bit order: the order in which the pages are
// made and sent.
constexpr CheckedKind kCheckedKinds[] = {
    {0x80000, "qz2", kTileChartData},
    {0x100000, "ugd", kTileCommunityDepth},
    {0x200000, "s57", kTileS57},
};
constexpr std::uint32_t kUpdateListTimeoutS = 360;

UNI::String CoordinateText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17f", value);
    return UNI::String(text);
}

UNI::String Setting(bool (OrvNetworkSettings::*get)(UNI::String&) const) {
    UNI::String value;
    if (!(OrvNetworkSettings::GetInstance().*get)(value)) return UNI::String();
    return value;
}

}  // namespace

// Every header is sent, empty when its setting is.
std::unique_ptr<vmh::Net::HttpRequest> CreateHttpRequest(const UNI::String& page,
                                                         const char* urlKind, const UNI::String& x,
                                                         const UNI::String& y) {
    UNI::String server;
    OrvNetworkSettings::GetInstance().GetServiceURL(SERVICE_MAIN, server);
    OrvURL query;
    query.SetAttrib(UNI::String("x"), x);
    query.SetAttrib(UNI::String("y"), y);
    auto request = std::make_unique<vmh::Net::HttpRequest>(
        server + "api/v4" + "/tiles/" + urlKind + "/info/updates" + "?" + query.Serialize());
    request->method = vmh::Net::eHttpMethod::kPost;
    request->body = page;
    request->timeout = kUpdateListTimeoutS;
    const UNI::String jwt = Setting(&OrvNetworkSettings::GetJWTToken);
    request->headers[UNI::String("Authorization")] = UNI::String("Bearer ") + jwt;
    request->headers[UNI::String("Content-Type")] = UNI::String("application/xml");
    request->headers[UNI::String("User-Agent")] = Setting(&OrvNetworkSettings::GetUserAgent);
    request->headers[UNI::String("X-Orvane-Client-Id")] = Setting(&OrvNetworkSettings::GetClientID);
    request->headers[UNI::String("X-Orvane-Developer-Token")] =
        Setting(&OrvNetworkSettings::GetDeveloperToken);
    request->headers[UNI::String("X-Orvane-Configuration-Token")] =
        Setting(&OrvNetworkSettings::GetConfigurationToken);
    request->headers[UNI::String("X-Orvane-Mobile-App-Token")] =
        Setting(&OrvNetworkSettings::GetAppToken);
    return request;
}

OrvRequestReceipt OrvTilesManagerPrivate::CheckUpdates(std::int32_t requestId,
                                                       const OrvGeoPoint& point, Mask /*mask*/) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    {
        OrvMutexLock lock(mStateMutex);
        if (mManualDownloadId != -1) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        DiscardUpdatesInfoNoLock();
    }
    AbortPreviousRequestsByType(11);
    AbortUpdate();
    {
        OrvMutexLock lock(mStateMutex);
        mUpdateMask = kMaskUpdateKinds;
    }
    return RequestUpdatesListPaginated(requestId, point, kMaskUpdateKinds);
}

OrvRequestReceipt OrvTilesManagerPrivate::RequestUpdatesListPaginated(std::int32_t requestId,
                                                                      const OrvGeoPoint& point,
                                                                      Mask mask) {
    OrvMutexLock lock(mStateMutex);
    if (!mAuthSession) return {-1, eINTERNAL_ERROR, REQUEST_TYPE_TILES};
    std::uint32_t failed = 0;
    mUsablePages = 0;
    for (const CheckedKind& entry : kCheckedKinds) {
        if ((mask & entry.bit) == 0) continue;
        std::vector<UNI::String> pages;
        // Community pages carry the chart coverage: the service answers
        // which community tiles exist over the installed charts.
        const int coverageKind =
            entry.kind == kTileCommunityDepth ? static_cast<int>(kTileChartData) : entry.kind;
        const unsigned pageSize = mPagination.maxTilesPerPage > 0
                                      ? static_cast<unsigned>(mPagination.maxTilesPerPage)
                                      : 0u;
        double lat = 0;
        double lon = 0;
        if (!mStore->GetCoverageStringList(pages, coverageKind, pageSize) ||
            !point.ToLatLon(lat, lon)) {
            ++failed;
            continue;
        }
        const UNI::String x = CoordinateText(lon);
        const UNI::String y = CoordinateText(lat);
        for (const UNI::String& page : pages) {
            const std::uint32_t task = ++mUpdateTaskCounter;
            const int kind = entry.kind;
            auto completion = [this, task, kind, requestId](
                                  const std::string& body, const UNI::String& /*url*/,
                                  const vmh::Net::NetworkManager::HttpResponse& response,
                                  vmh::Net::eResult result) {
                OnUpdatePageDone(task, kind, requestId, body, response.statusCode,
                                 static_cast<int>(result));
            };
            auto stored = std::make_unique<UpdateTask>();
            stored->task = mAuthSession->dataTask(CreateHttpRequest(page, entry.urlKind, x, y),
                                                  std::move(completion), {});
            mUpdateTasks.emplace(task, std::move(stored));
        }
    }
    if (failed == std::size(kCheckedKinds)) return {-1, eINTERNAL_ERROR, REQUEST_TYPE_TILES};
    ExecutePendingRequests();
    return {requestId, eREQUEST_OK, REQUEST_TYPE_TILES};
}

void OrvTilesManagerPrivate::ExecutePendingRequests() {
    const std::uint32_t limit = mPagination.maxParallelRequests > 0
                                    ? static_cast<std::uint32_t>(mPagination.maxParallelRequests)
                                    : 1u;
    while (GetNumberOfRequestInProgress() < limit) {
        UpdateTask* next = nullptr;
        for (auto& [id, task] : mUpdateTasks) {
            if (task->status == kPending) {
                next = task.get();
                break;
            }
        }
        if (next == nullptr) return;
        next->status = kRunning;
        if (next->task) next->task->Execute();
    }
}

std::uint32_t OrvTilesManagerPrivate::GetNumberOfRequestInProgress() const {
    std::uint32_t running = 0;
    for (const auto& [id, task] : mUpdateTasks) {
        if (task->status == kRunning) ++running;
    }
    return running;
}

void OrvTilesManagerPrivate::OnUpdatePageDone(std::uint32_t task, int kind, std::int32_t requestId,
                                              const std::string& answer, std::int64_t httpStatus,
                                              int result) {
    // What to report once mStateMutex is released, so that an owner may
    // call back into this part (or take its own lock) from the report.
    enum class Report { kNone, kError, kAborted, kUpdates };
    Report report = Report::kNone;
    DWNLMGR_STATUS_CODE code = eUNDEFINED_ERROR;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::unique_ptr<UpdateTask> finished;
    {
        OrvMutexLock lock(mStateMutex);
        if (mClosing) return;
        const auto found = mUpdateTasks.find(task);
        if (found == mUpdateTasks.end()) return;
        found->second->status = kDone;
        ExecutePendingRequests();
        const auto failWith = [&](DWNLMGR_STATUS_CODE failure) {
            if (mUpdateFailureReported) return;
            mUpdateFailureReported = true;
            report = Report::kError;
            code = failure;
            DiscardUpdatesInfoNoLock();
        };
        switch (static_cast<vmh::Net::eResult>(result)) {
            case vmh::Net::eResult::kCompleted:
                if ((httpStatus == 200 || httpStatus == 304) &&
                    ManageSuccessRequest(answer, kind)) {
                    ++mUsablePages;
                }
                break;
            case vmh::Net::eResult::kTimedOut:
                failWith(eTIMEOUT_PROBLEM);
                break;
            case vmh::Net::eResult::kFailed:
                failWith(eCONNECTION_PROBLEM);
                break;
            case vmh::Net::eResult::kAborted:
                if (!mUpdateFailureReported) {
                    mUpdateFailureReported = true;
                    report = Report::kAborted;
                    DiscardUpdatesInfoNoLock();
                }
                break;
        }
        if (report == Report::kNone && !mUpdateFailureReported &&
            GetNumberOfRequestInProgress() == 0) {
            if (mUpdatesCount != 0) {
                mUpdatesReady = true;
                report = Report::kUpdates;
                count = mUpdatesCount;
                bytes = mUpdatesBytes;
            } else {
                DiscardUpdatesInfoNoLock();
                if (mUsablePages == 0) {
                    // No page gave an answer to read: not "no updates".
                    mUpdateFailureReported = true;
                    report = Report::kError;
                    code = eUNDEFINED_ERROR;
                } else {
                    report = Report::kUpdates;
                }
            }
        }
        if (report != Report::kNone) {
            // The running page's task goes after the lock: deleting a task
            // from its own completion is allowed, but not under our lock
            // while its session may wait for it.
            finished = std::move(mUpdateTasks[task]);
            mUpdateTasks.clear();
        }
    }
    switch (report) {
        case Report::kNone:
            break;
        case Report::kError:
            ErrorUpdate(requestId, {code});
            break;
        case Report::kAborted:
            StatusUpdate(requestId, DESCRIPTION_REQUEST_ABORTED);
            break;
        case Report::kUpdates:
            mOwner.UpdatesInfoReceivedPrivate(OrvTilesManager::kModuleTiles, requestId, count,
                                              bytes);
            break;
    }
}

bool OrvTilesManagerPrivate::ManageSuccessRequest(const std::string& answer, int kind) {
    DescriptorList tiles;
    std::uint64_t bytes = 0;
    std::uint32_t corrections = 0;
    if (!ParseTilesCheckUpdates(answer, kind, UNI::String(), tiles, bytes, corrections)) {
        return false;
    }
    mStore->FilterAlreadyUpToDateTiles(tiles, bytes);
    if (tiles.empty()) return true;
    const auto added = static_cast<std::uint32_t>(tiles.size());
    if (!mUpdatesList.empty()) {
        DescriptorList merged;
        std::uint64_t total = 0;
        MergeDownloadLists(mUpdatesList, tiles, merged, total, true);
        mUpdatesList = std::move(merged);
        mUpdatesBytes = total;
    } else {
        mUpdatesList = std::move(tiles);
        mUpdatesBytes = bytes;
    }
    mUpdatesCount += added;
    mUpdatesReady = false;
    return true;
}

void OrvTilesManagerPrivate::DiscardUpdatesInfoNoLock() {
    mUpdatesReady = false;
    mUpdatesCount = 0;
    mUpdatesBytes = 0;
    mUpdatesList.clear();
}

void OrvTilesManagerPrivate::AbortUpdate() {
    OrvMutexLock lock(mStateMutex);
    for (auto& [id, task] : mUpdateTasks) {
        if (task->task) task->task->Abort();
    }
    mUpdateFailureReported = false;
}

OrvRequestReceipt OrvTilesManagerPrivate::Update(std::int32_t requestId, bool install) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    if (!install) {
        OrvMutexLock lock(mStateMutex);
        DiscardUpdatesInfoNoLock();
        return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    }
    Mask mask = 0;
    {
        OrvMutexLock lock(mStateMutex);
        if (!mUpdatesReady || mManualDownloadId != -1) {
            return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        }
        mManualDownloadId = requestId;
        mDownloadList = mUpdatesList;
        mDownloadBytes = mUpdatesBytes;
        DiscardUpdatesInfoNoLock();
        mask = mUpdateMask | kMaskFirstBatch;
        mUpdateMask = 0;
    }
    const OrvRequestReceipt receipt =
        RequestManualDownload(requestId, mDownloadList, mDownloadBytes, mask);
    if (receipt.requestId == -1) ResetManualDownloadInProgress(requestId);
    return receipt;
}

}  // namespace Orvane
