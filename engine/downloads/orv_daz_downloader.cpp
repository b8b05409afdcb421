/*
 * Downloads overlay tile files for an area and installs them into the tile overlay. A request
 * first goes through an aerial-photo phase run by mAPDownloader; when that reports its end, the
 * tiles are fetched in batches under one identifier, and finished files go to the utility thread
 * for installation. One request at a time holds the busy slot, mCurrentRequest with its manual
 * flag, and mMutex guards that slot together with mRequests and mAPRequests. Apart from this, a
 * worker thread computes how many bytes of an area are installed or still to fetch. Configure has
 * to succeed before downloads are accepted.
 */
#include "engine/downloads/orv_daz_downloader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/downloads/orv_ap_downloader.h"
#include "engine/downloads/orv_download_utility_thread.h"
#include "engine/foundation/fs/directory.h"
#include "engine/foundation/fs/file.h"
#include "engine/foundation/fs/path.h"
#include "engine/net/orv_https_authorized_request_builder.h"
#include "engine/net/orv_network_manager.h"
#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/tiles/orv_regions_data_set.h"

namespace Orvane {

namespace {

using Builder = Net::OrvHTTPSAuthorizedRequestBuilder;
namespace Fs = Velmarsh::FileSystem;

// The transfer error of a stopped transfer: the fail callback sets no error flag for it.
constexpr int kCurlAborted = 42;
// Record kind of a DAZ batch among the base's records.
constexpr OrvRequestType kDazBatch = 17;
// Region test answers.
constexpr int kOutsideEveryRegion = 1;
// Expected from the point test only; the rectangle test takes any answer but kOutsideEveryRegion
// as contact with a region.
constexpr int kInsideARegion = 4;
// The overlay data set asks for every zoom level with this value.
constexpr int kAnyZoom = -100;

// Refuses ".." anywhere in the name, so even "a..b" fails, besides empty names and names with a
// slash or backslash.
bool IsPlainName(const UNI::String& name) {
    const std::string text = name.toUtf8();
    return !text.empty() && text.find_first_of("/\\") == std::string::npos &&
           text.find("..") == std::string::npos;
}

OrvRegionsDataSet AllRegions() {
    OrvRegionsDataSet regions;
    regions.SetRegionSubSet(OrvRegionsDataSet::kAll);
    return regions;
}

}  // namespace

// Computes overlay sizes off the callers' threads. Of a burst of
// computations only the last one runs, and a result is dropped when a newer
// computation is already waiting.
class OrvDAZDownloader::OverlayCoverageUpdater {
public:
    // The thread starts in the body, when the mutex, the condition variable and the queue that Run
    // uses are all constructed.
    explicit OverlayCoverageUpdater(OrvDAZDownloader& owner) : owner_(owner) {
        thread_ = std::thread([this] { Run(); });
    }
    // Queues the exit message behind whatever waits. Run skips the messages ahead of it, so the
    // join waits at most for the computation already running.
    ~OverlayCoverageUpdater() {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({Kind::kExit, {}, 0, 0});
        }
        wake_.notify_one();
        thread_.join();
    }
    OverlayCoverageUpdater(const OverlayCoverageUpdater&) = delete;
    OverlayCoverageUpdater& operator=(const OverlayCoverageUpdater&) = delete;

    // Returns at once; the result reaches the listener later from the worker thread, unless a
    // newer area replaces this one.
    void Check(const OrvGeoRect& area) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back({Kind::kCalculate, area, 0, 0});
        }
        wake_.notify_one();
    }

private:
    enum class Kind { kCalculate, kNotify, kExit };
    // The two sizes carry a result and mean something for kNotify only; the other kinds pass 0.
    struct Message {
        Kind kind;
        OrvGeoRect area;
        std::uint64_t downloaded;
        std::uint64_t toDownload;
    };

    // Takes one message at a time and skips it when another is behind it. With areas A, B and C
    // queued, A and B are skipped and C is computed. Its result goes through the queue as a
    // kNotify message, so an area that arrives before the result is delivered still makes it
    // stale.
    void Run() {
        for (;;) {
            Message message;
            bool othersWaiting = false;
            {
                // The lock covers only the queue access, so Check does not wait for a computation.
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                message = queue_.front();
                queue_.pop_front();
                othersWaiting = !queue_.empty();
            }
            // Tested before the skip below, so that an exit message is obeyed whatever else is
            // queued.
            if (message.kind == Kind::kExit) return;
            if (othersWaiting) continue;
            if (message.kind == Kind::kCalculate) {
                std::uint64_t downloaded = 0;
                std::uint64_t toDownload = 0;
                owner_.CalculateOverlaySize(message.area, downloaded, toDownload);
                std::lock_guard lock(mutex_);
                // A newer area waiting makes this result useless. No wake-up is needed after the
                // push: this same thread tests the queue before it sleeps.
                if (queue_.empty()) {
                    queue_.push_back({Kind::kNotify, message.area, downloaded, toDownload});
                }
            } else {
                // Runs without mutex_ held, so the listener may ask for another area from inside
                // the call.
                owner_.NotifyOverlaySize(message.area, message.downloaded, message.toDownload,
                                         owner_.mModule);
            }
        }
    }

    // The owner must outlive the thread; its destructor resets the updater explicitly for that
    // reason.
    OrvDAZDownloader& owner_;
    std::mutex mutex_;  // guards queue_
    std::condition_variable wake_;
    std::deque<Message> queue_;
    std::thread thread_;
};

OrvDAZDownloader::OrvDAZDownloader(ITilesDataDownloaderListener& listener,
                                   OrvTilesManager::NETWORK_INTERNAL_MODULE module,
                                   const UNI::String& layer,
                                   std::shared_ptr<OverlayCoverage> coverage,
                                   std::unique_ptr<IAPDownloader> apDownloader)
    : mListener(listener),
      mModule(module),
      mLayer(layer),
      mTileOverlay(layer),
      mAPDownloader(apDownloader ? std::move(apDownloader)
                                 : std::unique_ptr<IAPDownloader>(
                                       std::make_unique<OrvAPDownloader>(*this, layer, coverage))),
      mCoverage(std::move(coverage)) {
    // Created last, because its thread may call into this object as soon as an area is checked.
    mCoverageUpdater = std::make_unique<OverlayCoverageUpdater>(*this);
}

OrvDAZDownloader::~OrvDAZDownloader() {
    // No callback may reach a half-destroyed downloader.
    Shutdown();
    // Joins the worker while the overlay, the filter and the listener reference it uses still
    // exist.
    mCoverageUpdater.reset();
}

// When BasicConfigure refuses the values, the method returns before the photo downloader is
// configured or a callback registered.
DWNLMGR_STATUS_CODE OrvDAZDownloader::Configure(const UNI::String& bundleName,
                                                const UNI::String& bundleVersion,
                                                const UNI::String& language,
                                                const UNI::String& serverAddress,
                                                const UNI::String& destinationFolder) {
    const DWNLMGR_STATUS_CODE code = BasicConfigure(
        bundleName, bundleVersion, language, destinationFolder, serverAddress, USER_TYPE_DEFAULT);
    if (code != eCONFIG_OK) return code;
    // The photo phase gets its own subfolder, which keeps its files apart from the tile files in
    // the destination folder.
    const UNI::String apFolder =
        Fs::Path::Validate(Fs::Path::Validate(destinationFolder) + "tmp_ap_data/");
    mAPDownloader->Configure(bundleName, bundleVersion, language, serverAddress, apFolder);
    mNetworkManager->RegisterRequestCompleteCb(this, &RequestCompleteCb);
    mNetworkManager->RegisterAbortedInQueueCb(this, &RequestAbortedCb);
    mNetworkManager->RegisterRequestStartedCb(this, &RequestStartedCb);
    // The flag is raised last, when the callbacks that end a request are in place.
    OrvMutexLock lock(mMutex);
    mIsConfigured = true;
    return code;
}

// Uses a mutex of its own, so changing the filter does not wait for mMutex. A null filter means
// that no tile is filtered out.
void OrvDAZDownloader::SetDazApFilter(std::shared_ptr<IDazApFilter> filter) {
    OrvMutexLock lock(mFilterMutex);
    mFilter = std::move(filter);
}

// The photo phase stops first: if it ended after the base had shut down, its report would start
// tile batches on a stopped downloader.
void OrvDAZDownloader::Shutdown() {
    mAPDownloader->Shutdown();
    OrvDownloadManager::Shutdown();
}

// --- Busy state -----------------------------------------------------------

bool OrvDAZDownloader::IsManualDownloadInProgress() const {
    OrvMutexLock lock(mMutex);
    // The manual flag counts only together with a request in the slot.
    return mCurrentRequest != -1 && mManualDownloadInProgress;
}

// Tests and takes the slot under one lock, so two manual callers cannot both succeed.
bool OrvDAZDownloader::SetManualDownloadInProgress(std::int32_t id) {
    OrvMutexLock lock(mMutex);
    if (mCurrentRequest != -1 && mManualDownloadInProgress) return false;
    mCurrentRequest = id;
    mManualDownloadInProgress = true;
    return true;
}

// The caller holds mMutex. Both fields are cleared together because DownloadAreaTPGs only ever
// raises the manual flag: left set, it would turn the next automatic request into a manual one.
void OrvDAZDownloader::ReleaseBusyNoLock() {
    mCurrentRequest = -1;
    mManualDownloadInProgress = false;
}

// Removes every trace of a request; the caller holds mMutex. The record goes before the identifier
// is released.
void OrvDAZDownloader::ManageRequestEnded(std::int32_t id) {
    DeleteRequestRecord(id);
    mNetworkManager->ReleaseIdentifier(id);
    // The slot may belong to a newer request by now: if 7 was aborted in favour of 8, the end of 7
    // must leave 8 in place.
    if (id == mCurrentRequest) ReleaseBusyNoLock();
    mRequests.erase(id);
}

void OrvDAZDownloader::AbortDAZDownloadRequestNoLock(std::int32_t id) {
    // An identifier that is not the current one is ignored, so a late abort cannot hit the
    // successor.
    if (id == -1 || id != mCurrentRequest) return;
    AbortCurrentNoLock();
}

// Aborts the slot's request, whichever stage it is in; the caller holds mMutex and has checked
// that the slot is taken.
void OrvDAZDownloader::AbortCurrentNoLock() {
    const std::int32_t id = mCurrentRequest;
    // The phase reports the end of each request it started.
    for (const auto& entry : mAPRequests) {
        if (entry.second.type == kAreaDownload) mAPDownloader->AbortRequest(entry.first);
    }
    // Once batches run, the base aborts the request, and RequestCompleteCb or RequestAbortedCb
    // later frees the slot. During the photo phase the phase's own abort report does so.
    if (mRequests.count(id) != 0) {
        OrvDownloadManager::AbortRequest(id);
    } else {
        // Still in its aerial-photo phase or never started batches: no
        // record will end it, so it ends here.
        bool waitsForPhase = false;
        for (const auto& entry : mAPRequests) {
            waitsForPhase = waitsForPhase || entry.second.dazRequestId == id;
        }
        if (!waitsForPhase) ReleaseBusyNoLock();
    }
}

void OrvDAZDownloader::AbortRequest(std::int32_t id) {
    OrvMutexLock lock(mMutex);
    AbortDAZDownloadRequestNoLock(id);
}

void OrvDAZDownloader::AbortAllRequests() {
    OrvMutexLock lock(mMutex);
    // The slot holds one request at most, so aborting it covers every tile download.
    if (mCurrentRequest != -1) AbortCurrentNoLock();
}

// Called with mMutex held. Coverage entries are erased at once, so a late report about them finds
// nothing and is dropped. Entries of area downloads stay, as their end report still has to close
// the tile request.
void OrvDAZDownloader::AbortAPDownloadRequest(eRequestType type) {
    for (auto it = mAPRequests.begin(); it != mAPRequests.end();) {
        if (it->second.type == type) {
            mAPDownloader->AbortRequest(it->first);
            if (type == kCoverageInformation) {
                it = mAPRequests.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// --- Requests -------------------------------------------------------------

OrvRequestReceipt OrvDAZDownloader::DownloadAreaTPGs(std::int32_t id, const OrvGeoPoint& lowerLeft,
                                                     const OrvGeoPoint& upperRight,
                                                     OrvTilesManager::OrvTilesDownloadMask mask) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    const OrvGeoRect area(lowerLeft, upperRight);
    // Checked before the slot is looked at, so an area outside every region does not abort the
    // running request.
    if (IsAreaToBeFiltered(area)) return {-1, eOUT_OF_REGIONS, REQUEST_TYPE_TILES};
    OrvMutexLock lock(mMutex);
    // A manual download is never displaced: the newcomer is rejected. An automatic one gives way
    // to any new request.
    if (mCurrentRequest != -1) {
        if (mManualDownloadInProgress) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        AbortCurrentNoLock();
    }
    if ((mask & OrvTilesManager::kMaskManual) != 0) mManualDownloadInProgress = true;
    mCurrentRequest = id;
    // mMutex stays held until the phase is entered in mAPRequests, so a report from another thread
    // waits in StatusUpdatePrivate instead of finding no entry.
    const OrvRequestReceipt phase = mAPDownloader->DownloadAPs(area, mManualDownloadInProgress);
    // No photos are needed, so the tiles start within this call.
    if (phase.statusCode == eNOTHING_TO_DO) {
        const OrvRequestReceipt result =
            DownloadDAZPrivate(id, FilterDazDescriptorsByRegionSubset(area));
        // DownloadDAZPrivate leaves the slot alone when it finds nothing, so it is freed here.
        if (result.statusCode == eNOTHING_TO_DO) ReleaseBusyNoLock();
        return result;
    }
    if (phase.statusCode == eREQUEST_OK) {
        mAPRequests[phase.requestId] = {id, kAreaDownload, area, false};
        // The receipt has no identifier, although the request lives on: its reports come under id
        // once the phase makes progress.
        return {-1, eREQUEST_OK, REQUEST_TYPE_TILES};
    }
    // The phase started nothing: no request runs, so the slot is free again.
    ReleaseBusyNoLock();
    return {-1, phase.statusCode, REQUEST_TYPE_TILES};
}

// Downloads newer editions of tiles for the whole overlay rather than one area, and skips the
// photo phase. With install false it only aborts the current request and answers
// eREQUEST_REJECTED.
OrvRequestReceipt OrvDAZDownloader::Update(std::int32_t id, bool install) {
    if (!mIsConfigured) return {-1, eNOT_CONFIGURED, REQUEST_TYPE_TILES};
    OrvMutexLock lock(mMutex);
    if (!install) {
        if (mCurrentRequest != -1) AbortCurrentNoLock();
        return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
    }
    // Selected before the slot is examined, so that a running request is not aborted when there is
    // nothing to update.
    const std::vector<DazDescriptor> updates = mTileOverlay.SelectAllTpgsToUpdate(UNI::String());
    if (updates.empty()) return {-1, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    if (mCurrentRequest != -1) {
        if (mManualDownloadInProgress) return {-1, eREQUEST_REJECTED, REQUEST_TYPE_TILES};
        AbortCurrentNoLock();
    }
    mCurrentRequest = id;
    // Marked as manual, so a later area request is rejected instead of replacing the update.
    mManualDownloadInProgress = true;
    const OrvRequestReceipt result = DownloadDAZPrivate(id, updates);
    if (result.statusCode == eNOTHING_TO_DO) ReleaseBusyNoLock();
    return result;
}

// Turns descriptors into a stored request and starts its first batch; callers hold mMutex. Without
// a usable descriptor it changes nothing and answers eNOTHING_TO_DO, and the caller ends the
// request.
OrvRequestReceipt OrvDAZDownloader::DownloadDAZPrivate(
    std::int32_t id, const std::vector<DazDescriptor>& descriptors) {
    OrvRequestReceipt receipt{id, eNOTHING_TO_DO, REQUEST_TYPE_TILES};
    DAZDownloadRequest_st request;
    request.requestId = id;
    int key = 0;
    for (const DazDescriptor& descriptor : descriptors) {
        if (!IsDAZToBeDownloaded(descriptor)) continue;
        // Names come from the service's indexes and become file paths.
        if (!IsPlainName(descriptor.name)) continue;
        OrvDAZResourceInfo info;
        info.name = descriptor.name + mDAZFilenameExtension;
        info.size = static_cast<std::uint32_t>(descriptor.size);
        info.date = descriptor.editionDate;
        // The key identifies the file for the whole life of the request: it travels with each
        // transfer and comes back as caller.optionalData.
        request.resources[key++] = info;
        // The total covers all files and not only the first batch, so progress refers to the whole
        // request.
        request.totalBytes += info.size;
    }
    if (request.resources.empty()) return receipt;
    PrepareTPGsRequest(request);
    mRequests[id] = request;
    // Passes the stored copy, the one the callbacks shrink as files are answered.
    ExecuteTPGsDownload(mRequests[id], false);
    receipt.statusCode = eREQUEST_OK;
    return receipt;
}

// Fills the batch from the files still open. Answered files have left resources by then, so
// repeated calls walk through the rest: with a limit of 2 and five files the batches hold 2, 2 and
// 1.
void OrvDAZDownloader::PrepareTPGsRequest(DAZDownloadRequest_st& request) {
    request.batch.clear();
    for (const auto& entry : request.resources) {
        if (static_cast<int>(request.batch.size()) >= kMaxTPGsPerDownloadRequest) break;
        request.batch.insert(entry.first);
    }
}

// Starts the transfers of the current batch under the request's identifier and replaces its
// record. It runs with mMutex held, for a first batch, a following one or a retry.
void OrvDAZDownloader::ExecuteTPGsDownload(const DAZDownloadRequest_st& request, bool retry) {
    auto* pool = new OrvNetworkRequestsPool();
    pool->RegisterConnectionDoneCallback(this, &DownloadConnectionDoneCb);
    pool->RegisterConnectionFailCallback(this, &DownloadConnectionFailCb);
    for (int key : request.batch) {
        pool->AddNetworkRequest(
            SetupDownloadRequestForResource(request.resources.at(key).name, key));
    }
    // Read before the pool is handed to Execute.
    const std::uint32_t files = static_cast<std::uint32_t>(pool->Size());
    // The first batch has no earlier record, which shows as identifier -1.
    const OrvRequestRecord old = GetRequestRecord(request.requestId);
    // Taken while mMutex is held; code that took the two in the opposite order could deadlock with
    // this.
    OrvMutexLock lock(mRecordsMutex);
    mNetworkManager->Execute(pool, request.requestId);
    OrvRequestRecord record(request.requestId);
    record.mType = kDazBatch;
    const bool known = old.mRequestId != -1;
    // Completed bytes carry over from batch to batch, because the total belongs to the whole
    // request.
    if (known) {
        record.mCompletedBytes = old.mCompletedBytes;
        record.mReportedProgress = old.mReportedProgress;
    }
    // A retry transfers only the unanswered files but keeps the old counts. If 7 of 10 were
    // answered, 3 transfers start with mFilesDone at 7 and mFilesCount at 10, so three more
    // answers complete the batch. Timeout and connection flags are not copied: only the new
    // attempt's count.
    if (retry && known) {
        record.mFilesDone = old.mFilesDone;
        record.mFilesCount = old.mFilesCount;
        record.mRetryCount = old.mRetryCount + 1;
        record.SetRetryFlag(true);
        // Refused files are final answers; the end still reports them.
        record.SetFileNotFoundFlag(old.ThereAreNotFoundFiles());
        record.SetForbiddenFileFlag(old.ThereAreForbiddenFiles());
    } else {
        // A new batch counts its own files from 0.
        record.mFilesCount = files;
    }
    record.mTotalBytes = request.totalBytes;
    // Only the manual request that holds the slot switches to progress by bytes.
    if (mManualDownloadInProgress && request.requestId == mCurrentRequest) {
        record.SetProgressUpdatesType(PROGRESS_BY_BYTES);
    }
    AddRequestRecord(record);
}

OrvNetworkRequest* OrvDAZDownloader::SetupDownloadRequestForResource(const UNI::String& name,
                                                                     int key) {
    // A partial file left by an earlier attempt is removed first, so its bytes cannot end up in
    // the new one.
    const UNI::String partial = GetPathForResourceDownload(name, true);
    Fs::File::Delete(partial);
    Builder builder;
    // The service path is built from the layer and the file name, extension included, and the
    // request carries no token.
    builder.SetHTTPMethod(Builder::GET)
        .SetTokenType(Builder::TOKEN_NONE)
        .SetEndpointURL(UNI::String("kyrelle/") + mLayer + "/" + name)
        .SetDownloadToFile(partial);
    OrvNetworkRequest* request = builder.Build(key);
    request->RegisterProgressCallback(this, &OrvDownloadManager::ProgressConnectionCb);
    return request;
}

UNI::String OrvDAZDownloader::GetPathForResourceDownload(const UNI::String& name,
                                                         bool partial) const {
    UNI::String path = mDestinationFolder + name;
    if (partial) path += PARTIAL_EXT;
    return path;
}

// Returns a copy taken under the lock, as the entry may be erased while the caller works. An
// unknown request or key gives an empty name, which the callbacks test for.
OrvDAZDownloader::OrvDAZResourceInfo OrvDAZDownloader::GetDownloadingDAZ(std::int32_t id,
                                                                         int key) const {
    OrvMutexLock lock(mMutex);
    const auto request = mRequests.find(id);
    if (request == mRequests.end()) return {};
    const auto resource = request->second.resources.find(key);
    if (resource == request->second.resources.end()) return {};
    return resource->second;
}

// Marks a file as answered by erasing it. What remains in batch is what a retry fetches, and what
// remains in resources fills the next batches.
void OrvDAZDownloader::SetDAZDownloadedForRequest(std::int32_t id, int key) {
    OrvMutexLock lock(mMutex);
    const auto request = mRequests.find(id);
    if (request == mRequests.end()) return;
    request->second.resources.erase(key);
    request->second.batch.erase(key);
}

// --- Network callbacks ----------------------------------------------------

bool OrvDAZDownloader::DownloadConnectionDoneCb(OrvRequestCaller& caller, int status,
                                                const char* /*url*/) {
    auto* self = static_cast<OrvDAZDownloader*>(caller.userPointer);
    // The tile itself is written to disk, so a buffer that comes along is just freed.
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const int key = caller.optionalData;
    // Looked up before SetDAZDownloadedForRequest erases the entry below.
    const OrvDAZResourceInfo info = self->GetDownloadingDAZ(caller.identifier, key);
    if (!info.name.empty()) {
        const UNI::String target = self->GetPathForResourceDownload(info.name, false);
        if (status == 200) {
            // The file is handed over under its final name only, so the installer never sees a
            // partial one.
            if (Fs::Directory::Rename(target + PARTIAL_EXT, target, false)) {
                self->mUtilityThread->ProcessDownloadedFile(
                    new OrvDownloadedDazInfo(target, info.size, info.date));
            }
        } else {
            Fs::File::Delete(target + PARTIAL_EXT);
        }
    }
    if (status == 401 || status == 403) record.SetForbiddenFileFlag(true);
    if (status == 404) record.SetFileNotFoundFlag(true);
    // Refused files count as answered as well. Together with the erase below this keeps them out
    // of a retry, which would only be refused again.
    record.mFilesDone += 1;
    self->UpdateRequestRecord(record);
    self->SetDAZDownloadedForRequest(caller.identifier, key);
    // The copy read at the top decides: false once the request is marked for abort.
    return !record.IsToAbort();
}

bool OrvDAZDownloader::DownloadConnectionFailCb(OrvRequestCaller& caller, int code,
                                                const char* /*url*/) {
    auto* self = static_cast<OrvDAZDownloader*>(caller.userPointer);
    delete[] caller.data;
    caller.data = nullptr;
    OrvRequestRecord record = self->GetRequestRecord(caller.identifier);
    if (record.mRequestId == -1) return false;
    const OrvDAZResourceInfo info = self->GetDownloadingDAZ(caller.identifier, caller.optionalData);
    // The key stays in batch and resources, so RequestCompleteCb can fetch this file again.
    if (!info.name.empty()) Fs::File::Delete(self->GetPathForResourceDownload(info.name, true));
    // Nothing is flagged for a stopped transfer, since stopping is no network problem.
    if (code == kCurlAborted) return false;
    record.FlagTransferFailure(code);
    self->UpdateRequestRecord(record);
    return !record.IsToAbort();
}

// Lists the codes that apply to an ended request. With 2 of 5 files answered and a timeout it
// gives ePARTIAL_DOWNLOAD and eTIMEOUT_PROBLEM.
std::vector<DWNLMGR_STATUS_CODE> OrvDAZDownloader::DownloadErrors(const OrvRequestRecord& record) {
    std::vector<DWNLMGR_STATUS_CODE> codes;
    if (record.mFilesDone > 0) codes.push_back(ePARTIAL_DOWNLOAD);
    if (record.ThereAreConnectionErrors()) codes.push_back(eCONNECTION_PROBLEM);
    if (record.ThereAreTimeoutErrors()) codes.push_back(eTIMEOUT_PROBLEM);
    if (record.ThereAreNotFoundFiles()) codes.push_back(eFILES_NOT_FOUND);
    // Only with no answered file and no flagged cause is the list still empty here, for example 0
    // of 3.
    if (codes.empty() && record.mFilesDone < record.mFilesCount) codes.push_back(eUNDEFINED_ERROR);
    return codes;
}

// Decides at the end of each batch whether to retry it, start the next one or end the request. The
// decision is made under mMutex, while the reports are collected and sent after it is released.
void OrvDAZDownloader::RequestCompleteCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvDAZDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1 || record.mType != kDazBatch) return;
    self->CleanProgressDataForDownloadEnd();
    Reports reports;
    reports.requestId = id;
    {
        OrvMutexLock lock(self->mMutex);
        const auto request = self->mRequests.find(id);
        const bool ended = [&] {
            // The request is already gone, so it is cleaned up without a report.
            if (request == self->mRequests.end()) return true;
            if (record.IsToAbort()) {
                reports.statuses.push_back(DOWNLOAD_ABORTED);
                return true;
            }
            if (record.mFilesDone < record.mFilesCount) {
                // The first attempt is not a retry and always qualifies. With a maximum of 3 the
                // retries are numbered 1, 2 and 3, and the batch ends when mRetryCount is 3, after
                // four attempts in all. The separate test for a maximum above 0 is what turns
                // retries off, as the first attempt would pass otherwise.
                const bool retriesLeft =
                    !record.IsRetryRequest() || record.mRetryCount < RETRY_MAX_ATTEMPTS;
                if (retriesLeft && RETRY_MAX_ATTEMPTS > 0 && !request->second.batch.empty()) {
                    self->ExecuteTPGsDownload(request->second, true);
                    return false;
                }
                if (!request->second.batch.empty()) reports.errors = DownloadErrors(record);
                reports.statuses.push_back(DOWNLOAD_ENDED);
                return true;
            }
            // The batch is complete but files remain: the next batch goes on under the same
            // identifier, and the listener hears nothing of the change.
            if (!request->second.resources.empty()) {
                PrepareTPGsRequest(request->second);
                self->ExecuteTPGsDownload(request->second, false);
                return false;
            }
            if (record.ThereAreNotFoundFiles()) reports.errors = DownloadErrors(record);
            reports.statuses.push_back(DOWNLOAD_ENDED);
            return true;
        }();
        // Skipped between batches and retries, as cleaning up would free the slot while transfers
        // run.
        if (ended) {
            self->mUtilityThread->NotifyDownloadEnded();
            self->ManageRequestEnded(id);
        }
    }
    self->Send(reports);
}

void OrvDAZDownloader::RequestStartedCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvDAZDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1 || record.mType != kDazBatch) return;
    bool report = false;
    {
        OrvMutexLock lock(self->mMutex);
        const auto request = self->mRequests.find(id);
        // Each batch and each retry starts anew under the same identifier; only the first start is
        // reported.
        if (request != self->mRequests.end() && !request->second.startedReported) {
            request->second.startedReported = true;
            report = true;
        }
    }
    if (report) self->StatusUpdate(id, DOWNLOAD_STARTED);
}

// Ends a request that was aborted before its batch left the queue.
void OrvDAZDownloader::RequestAbortedCb(void* context, std::int32_t id) {
    auto* self = static_cast<OrvDAZDownloader*>(context);
    const OrvRequestRecord record = self->GetRequestRecord(id);
    if (record.mRequestId == -1 || record.mType == 0) return;
    Reports reports;
    reports.requestId = id;
    {
        OrvMutexLock lock(self->mMutex);
        if (record.mType == kDazBatch) {
            const auto request = self->mRequests.find(id);
            // The listener is sent a start before the abort, so the two come in pairs even when no
            // transfer ran. After an earlier batch the start has already been reported.
            if (request != self->mRequests.end() && !request->second.startedReported) {
                reports.statuses.push_back(DOWNLOAD_STARTED);
            }
            reports.statuses.push_back(DOWNLOAD_ABORTED);
            self->ManageRequestEnded(id);
        }
    }
    self->Send(reports);
}

// Errors go first, so that the final status is the last thing heard of a request. Called without
// mMutex, which lets the listener call back in.
void OrvDAZDownloader::Send(const Reports& reports) {
    if (!reports.errors.empty()) ErrorUpdate(reports.requestId, reports.errors);
    for (DWNLMGR_REQUEST_STATUS status : reports.statuses) StatusUpdate(reports.requestId, status);
}

// --- Aerial-photo phase results ------------------------------------------

void OrvDAZDownloader::StatusUpdatePrivate(std::int32_t apRequestId,
                                           DWNLMGR_REQUEST_STATUS status) {
    // Translates the photo phase's statuses into the tile request's: the phase appears to the
    // listener as the description stage. Coverage requests share the phase but produce no status.
    Reports reports;
    bool checkArea = false;
    bool startImages = false;
    OrvGeoRect area;
    {
        OrvMutexLock lock(mMutex);
        const auto found = mAPRequests.find(apRequestId);
        if (found == mAPRequests.end()) return;
        // A reference into the map entry: the area has to be copied out before the entry is
        // erased.
        APDownloadRequest_t& ap = found->second;
        reports.requestId = ap.dazRequestId;
        const bool download = ap.type == kAreaDownload;
        switch (status) {
            case DESCRIPTION_REQUEST_STARTED:
                if (download) {
                    ap.descriptionStartedReported = true;
                    reports.statuses.push_back(DESCRIPTION_REQUEST_STARTED);
                }
                break;
            case DESCRIPTION_REQUEST_ABORTED:
            case DOWNLOAD_ABORTED:
                if (download) {
                    // Without the phase no tiles follow, so the abort ends the whole request and
                    // frees the slot.
                    ManageRequestEnded(ap.dazRequestId);
                    reports.statuses.push_back(DESCRIPTION_REQUEST_ABORTED);
                }
                mAPRequests.erase(found);
                break;
            // Either way the photos are dealt with, so tiles or the size computation can follow.
            case NOTHING_TO_DOWNLOAD:
            case DOWNLOAD_ENDED:
                if (download) {
                    reports.statuses.push_back(DESCRIPTION_REQUEST_ENDED);
                    startImages = true;
                    area = ap.area;
                    mAPRequests.erase(found);
                } else {
                    checkArea = true;
                    area = ap.area;
                    mAPRequests.erase(found);
                }
                break;
            case DOWNLOAD_STARTED:
                // A phase may begin downloading without having announced a description; the start
                // is then made up for here.
                if (download && !ap.descriptionStartedReported) {
                    reports.statuses.push_back(DESCRIPTION_REQUEST_STARTED);
                }
                break;
            default:
                break;
        }
        if (checkArea) mCoverageUpdater->Check(area);
    }
    // Coverage requests are stored with identifier -1.
    if (reports.requestId == -1) return;
    Send(reports);
    if (!startImages) return;
    // The images start only once the description's end is out, so that the
    // owner never hears their start before it.
    const std::int32_t id = reports.requestId;
    DWNLMGR_REQUEST_STATUS end = STATUS_NONE;
    {
        OrvMutexLock lock(mMutex);
        // While the lock was free, the request was in neither map, so an abort in that gap simply
        // frees the slot. Finding another value in the slot here is how that abort is noticed.
        if (id != mCurrentRequest) {
            // Aborted between the two: the request has ended.
            end = DOWNLOAD_ABORTED;
        } else if (DownloadDAZPrivate(id, FilterDazDescriptorsByRegionSubset(area)).statusCode ==
                   eNOTHING_TO_DO) {
            end = NOTHING_TO_DOWNLOAD;
            ManageRequestEnded(id);
        }
    }
    // Sent after the lock is released; when batches did start, end is still STATUS_NONE and their
    // own callbacks report.
    if (end != STATUS_NONE) StatusUpdate(id, end);
}

void OrvDAZDownloader::ErrorUpdatePrivate(std::int32_t apRequestId,
                                          const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    // A failed photo phase ends the tile request without fetching tiles. The listener hears the
    // end of the description and then the errors; for a coverage request it hears nothing.
    std::int32_t id = -1;
    {
        OrvMutexLock lock(mMutex);
        const auto found = mAPRequests.find(apRequestId);
        if (found == mAPRequests.end()) return;
        const bool download = found->second.type == kAreaDownload;
        id = download ? found->second.dazRequestId : -1;
        mAPRequests.erase(found);
        if (download) ManageRequestEnded(id);
    }
    if (id == -1) return;
    StatusUpdate(id, DESCRIPTION_REQUEST_ENDED);
    ErrorUpdate(id, codes);
}

// --- Coverage and sizes ---------------------------------------------------

bool OrvDAZDownloader::IsEligible(const OrvGeoPoint& lowerLeft,
                                  const OrvGeoPoint& upperRight) const {
    // Tests the area against each region code in turn and stops at the first contact. An empty
    // region list makes no area eligible.
    const OrvRegionsDataSet regions = AllRegions();
    OrvList<UNI::String> codes;
    regions.GetRegionsList(codes);
    const OrvGeoRect area(lowerLeft, upperRight);
    for (const UNI::String& code : codes) {
        if (regions.CheckRect(area, code) != kOutsideEveryRegion) return true;
    }
    return false;
}

bool OrvDAZDownloader::GetOverlayCoverageInfo(const OrvGeoPoint& lowerLeft,
                                              const OrvGeoPoint& upperRight) {
    // False means only that the area touches no region. After true, the sizes arrive later through
    // NotifyOverlayCoverageInfo.
    if (!IsEligible(lowerLeft, upperRight)) return false;
    const OrvGeoRect area(lowerLeft, upperRight);
    OrvMutexLock lock(mMutex);
    // Only the newest area is of interest, so earlier coverage requests are dropped.
    AbortAPDownloadRequest(kCoverageInformation);
    const OrvRequestReceipt r = mAPDownloader->DownloadAPs(area, false);
    if (r.statusCode == eREQUEST_OK) {
        mAPRequests[r.requestId] = {-1, kCoverageInformation, area, false};
    } else if (r.statusCode == eNOTHING_TO_DO) {
        // The photos are already there, so the computation starts without waiting for a phase.
        mCoverageUpdater->Check(area);
    }
    return true;
}

void OrvDAZDownloader::RequestTopdownOverlayCoverage() {
    mAPDownloader->RequestTopdownOverlayCoverage();
}

void OrvDAZDownloader::GetTPGsToUpdateInfo(std::uint64_t& count, std::uint64_t& bytes) {
    count = 0;
    bytes = 0;
    for (const DazDescriptor& daz : mTileOverlay.SelectAllTpgsToUpdate(UNI::String())) {
        if (!IsDAZAreaInRegionSubset(daz.GetExtent())) continue;
        count += 1;
        // Narrowed to 32 bits as in DownloadDAZPrivate, so this sum agrees with the total of a
        // real download.
        bytes += static_cast<std::uint32_t>(daz.size);
    }
}

// Runs on the updater's thread. A tile with an outdated edition counts in full as still to
// download: with one current tile of 100 bytes and one outdated of 300, the results are 100 and
// 300.
void OrvDAZDownloader::CalculateOverlaySize(const OrvGeoRect& area, std::uint64_t& downloaded,
                                            std::uint64_t& toDownload) {
    downloaded = 0;
    toDownload = 0;
    for (const DazDescriptor& daz : FilterDazDescriptorsByRegionSubset(area)) {
        const std::uint64_t size = static_cast<std::uint32_t>(daz.size);
        if (IsDAZToBeDownloaded(daz)) {
            toDownload += size;
        } else {
            downloaded += size;
        }
    }
}

// Called on the updater's thread, so the listener hears sizes on a different thread from its
// callers.
void OrvDAZDownloader::NotifyOverlaySize(const OrvGeoRect& area, std::uint64_t downloaded,
                                         std::uint64_t toDownload, std::int32_t /*module*/) {
    mListener.NotifyOverlayCoverageInfo(area, downloaded, toDownload, mModule);
}

bool OrvDAZDownloader::IsAreaToBeFiltered(const OrvGeoRect& area) {
    return AllRegions().CheckRect(area, UNI::String()) == kOutsideEveryRegion;
}

// Gives the middle of an extent whose edges both belong to it, hence the + 1: from 10 to 19 it is
// 10 + (19 - 10 + 1) * 0.5 = 15.
OrvGeoPoint OrvDAZDownloader::DazTestPoint(const OrvGeoRect& extent) {
    const double x0 = extent.lowerLeft.x;
    const double y0 = extent.lowerLeft.y;
    return {x0 + (extent.upperRight.x - x0 + 1) * 0.5, y0 + (extent.upperRight.y - y0 + 1) * 0.5};
}

// A tile is kept when its middle lies inside a region or its rectangle touches one. The point test
// comes first and spares the rectangle test when it succeeds.
bool OrvDAZDownloader::IsDAZAreaInRegionSubset(const OrvGeoRect& extent) {
    const OrvRegionsDataSet regions = AllRegions();
    if (regions.CheckPoint(DazTestPoint(extent), UNI::String()) == kInsideARegion) return true;
    return regions.CheckRect(extent, UNI::String()) != kOutsideEveryRegion;
}

// Selects the area's tiles at every zoom level, then drops those outside the regions and those the
// owner's filter rejects. Downloads and size computations both use it, so they agree on the set of
// tiles.
std::vector<DazDescriptor> OrvDAZDownloader::FilterDazDescriptorsByRegionSubset(
    const OrvGeoRect& area) {
    std::vector<DazDescriptor> kept;
    for (const DazDescriptor& daz : mTileOverlay.SelectTpgs(area, kAnyZoom, UNI::String())) {
        if (IsDAZAreaInRegionSubset(daz.GetExtent()) && !IsDAZTileToFilter(daz)) {
            kept.push_back(daz);
        }
    }
    return kept;
}

// Equal dates mean the current edition is installed: installed 100 against edition 200 is fetched,
// 200 against 200 is not.
bool OrvDAZDownloader::IsDAZToBeDownloaded(const DazDescriptor& descriptor) {
    return descriptor.installationDate < descriptor.editionDate;
}

bool OrvDAZDownloader::IsDAZTileToFilter(const DazDescriptor& descriptor) const {
    // The filter is copied under the lock and called without it. The copy keeps it alive if
    // SetDazApFilter replaces it meanwhile.
    std::shared_ptr<IDazApFilter> filter;
    {
        OrvMutexLock lock(mFilterMutex);
        filter = mFilter;
    }
    return filter && filter->IsTileToFilter(descriptor);
}

// --- Reports --------------------------------------------------------------

void OrvDAZDownloader::StatusUpdate(std::int32_t requestId, DWNLMGR_REQUEST_STATUS state) {
    mListener.TilesDataDownloaderStatusUpdate(mModule, requestId, state);
}

void OrvDAZDownloader::ErrorUpdate(std::int32_t requestId,
                                   const std::vector<DWNLMGR_STATUS_CODE>& codes) {
    mListener.TilesDataDownloaderErrorUpdate(mModule, requestId, codes);
}

void OrvDAZDownloader::ProgressUpdate(std::int32_t requestId, std::uint64_t downloadedBytes,
                                      std::uint64_t totalBytes) {
    mListener.TilesDataDownloaderProgressUpdate(mModule, requestId, downloadedBytes, totalBytes);
}

// --- Installs (utility thread) --------------------------------------------

void OrvDAZDownloader::HandleDownloadedFile(OrvDownloadedResourceInfo* resource) {
    // Takes ownership before any test, so that resources of another kind are freed too.
    std::unique_ptr<OrvDownloadedResourceInfo> owned(resource);
    auto* daz = dynamic_cast<OrvDownloadedDazInfo*>(resource);
    if (daz == nullptr || daz->mResourceType != kDazResourceKind ||
        daz->mOperation != OrvDownloadedResourceInfo::kInstall) {
        return;
    }
    // The overlay data set names its tile file after the catalogue's tile
    // name and adds the extension itself: it is handed the bare name.
    UNI::String bare = daz->mPath;
    const std::string path = daz->mPath.toUtf8();
    const std::string extension = mDAZFilenameExtension;
    // A path of 20 characters with a 4-character extension becomes its first 16. A path no longer
    // than the extension is left alone, as nothing would remain.
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0) {
        bare = UNI::String(path.substr(0, path.size() - extension.size()));
        // If the rename fails, the file still has its old name, and the install is tried with
        // that.
        if (!Fs::Directory::Rename(daz->mPath, bare, false)) bare = daz->mPath;
        // Stored for a later pass: a blocked file comes back under its bare name and skips this
        // step.
        daz->mPath = bare;
    }
    const int result = mTileOverlay.InstallDaz(bare, daz->date, UNI::String());
    if (result == OrvTileOverlay::kInstallInUse) {
        // The overlay still uses the tile. A copy is kept because the original is freed on return.
        mBlockedResources.push_back(*daz);
        mBlockedCount += 1;
        return;
    }
    const std::int64_t now = OrvGetCurrent::SystemSeconds();
    if (now - mLastInstallNotification >= kDAZInstallNotifyInterval) {
        mListener.InstallOverlayTilesUpdate(RUNNING, mLayer);
    }
    mLastInstallNotification = now;
}

// Either reports the end or, with blocked files, reports them as pending and queues them again. A
// pass without blocked files resets the pass counter.
void OrvDAZDownloader::HandleProcessingEndedSignal() {
    if (mBlockedCount > 0) {
        mListener.InstallOverlayTilesUpdate(FINISHED_WITH_PENDING, mLayer);
        RescheduleBlockedResourcesOperations();
        return;
    }
    mReschedulePasses = 0;
    mListener.InstallOverlayTilesUpdate(FINISHED, mLayer);
    mBlockedCount = 0;
    mBlockedResources.clear();
}

void OrvDAZDownloader::RescheduleBlockedResourcesOperations() {
    std::list<OrvDownloadedDazInfo> taken;
    // The list is emptied before anything is queued, because files that are still in use are added
    // to it again by HandleDownloadedFile.
    taken.swap(mBlockedResources);
    mBlockedCount = 0;
    // Bounds the retries of a tile that stays in use: with a limit of 3, three passes queue the
    // files again and the fourth drops them.
    if (mReschedulePasses < kMaxReschedulePasses) {
        mReschedulePasses += 1;
        for (const OrvDownloadedDazInfo& info : taken) {
            mUtilityThread->ProcessDownloadedFile(
                new OrvDownloadedDazInfo(info.mPath, info.size, info.date));
        }
    }
    // Announced even when the files were dropped: mBlockedCount is 0 again, so the next
    // HandleProcessingEndedSignal can report FINISHED.
    mUtilityThread->NotifyDownloadEnded();
}

}  // namespace Orvane
