/*
 * Turns a box into downloaded tile files through a chain of queued steps. Start launches the
 * coverage query, OnCoverage turns its answer into a file list and launches the transfers, OnFile
 * matches each ended transfer back to its tile, and OnFilesDone closes the request. Finish is the
 * common end for success, failure and abort. The members carry no lock and rely on these steps
 * running one after another.
 */
#include "engine/products/tiles_download_area_request.h"

#include <utility>

#include "engine/products/tiles_coverage_request.h"
#include "engine/products/tiles_download_request.h"

namespace TilesDataDownloader {

TilesDownloadRequestImpl::TilesDownloadRequestImpl(
    std::shared_ptr<CSSRestClient> client, TilesCoverage& store, const ExecutionContextSt& context,
    const Velmarsh::Razurarez::Semicircles::BoundingBox& box, SubscriptionType subscription,
    DownloadContentType kinds, TilesDownloadImplControlBlockSt callbacks)
    : mBox(box),
      mSubscription(subscription),
      mKinds(kinds),
      mCallbacks(std::move(callbacks)),
      mClient(std::move(client)),
      mStore(store),
      mContext(context) {}

TilesDownloadRequestImpl::~TilesDownloadRequestImpl() = default;

// The request must already be held by a shared_ptr, since shared_from_this throws otherwise. The
// captured reference keeps it alive until Start has run.
void TilesDownloadRequestImpl::Execute() {
    mContext.Push([self = shared_from_this()] { self->Start(); });
}

void TilesDownloadRequestImpl::Abort() {
    mContext.Push([self = shared_from_this()] { self->AbortNow(); });
}

// The callback runs before mStatus is assigned, so the request still holds the old status while
// the listener is told of the change.
void TilesDownloadRequestImpl::ChangeStatus(Status next) {
    const Status previous = mStatus;
    mCallbacks.onStatusChange(previous, next);
    mStatus = next;
}

// The counts come from this request's own members: with 10 listed tiles and 7 downloaded the
// answer carries 10, 7 and the result. Before a list has been taken over both counts are 0.
void TilesDownloadRequestImpl::Finish(std::int32_t result) {
    ChangeStatus(Status::finished);
    mCallbacks.onCompleted(GetRequestId(), Downloader::TilesDownloadResponseSt{
                                               mTiles.size(), mDownloadedCount, result});
}

void TilesDownloadRequestImpl::Start() {
    // A repeated Execute, or one that follows an abort which already finished the request, stops
    // here.
    if (mStatus != Status::created) return;
    // The query runs on this request's executor, so its answer is a task
    // behind this one; the request's own reference keeps it alive.
    mCoverageQuery = std::make_shared<TilesCoverageRequestImpl>(
        mClient, mStore, mContext, mBox, mSubscription, mKinds,
        [self = shared_from_this()](int, Downloader::TilesCoverageResponseSt response,
                                    Downloader::eOpResult result) {
            self->OnCoverage(std::move(response), result);
        });
    mCoverageQuery->Execute();
    ChangeStatus(Status::fetchingList);
}

void TilesDownloadRequestImpl::OnCoverage(Downloader::TilesCoverageResponseSt response,
                                          Downloader::eOpResult result) {
    // An empty slot tells AbortNow that the query phase is over. It also lets go of the query,
    // whose callback holds this request.
    mCoverageQuery.reset();
    // An abort asked for during the query wins over the query's result, even a successful one.
    if (mAbortRequested) {
        mAbortRequested = false;
        Finish(static_cast<std::int32_t>(Downloader::eOpResult::aborted));
        return;
    }
    if (result != Downloader::eOpResult::success) {
        Finish(static_cast<std::int32_t>(result));
        return;
    }
    if (response.tiles.empty()) {
        Finish(0);
        return;
    }
    ChangeStatus(Status::downloading);
    DownloadRequest::DownloadControlBlockSt block;
    block.onProgress = mCallbacks.onProgress;
    const std::weak_ptr<TilesDownloadRequestImpl> weak = weak_from_this();
    // The file download runs on the same executor and is owned here: the
    // weak references break the cycle, and every call comes while the slot
    // holds it.
    block.onTileDownloaded = [weak](const std::string& fileName, const std::string& storedName,
                                    Downloader::eTileDownloadResult fileResult) {
        if (const auto self = weak.lock()) self->OnFile(fileName, storedName, fileResult);
    };
    block.onCompleted = [weak](int, Downloader::TilesDownloadResponseSt answer) {
        if (const auto self = weak.lock()) self->OnFilesDone(answer);
    };
    // Filled before the transfers start, because OnFile looks tiles up here and Finish takes the
    // total from it.
    mTiles = std::move(response.tiles);
    std::vector<DownloadRequest::DownloadInfoSt> files;
    files.reserve(mTiles.size());
    for (const CoverageTileInfo& tile : mTiles) {
        files.push_back(DownloadRequest::DownloadInfoSt{
            tile.fileName, tile.url, static_cast<std::uint64_t>(tile.fileSize), tile.md5});
    }
    mFileDownload =
        std::make_shared<DownloadRequest>(mClient, mContext, std::move(files), std::move(block));
    mFileDownload->Execute();
}

void TilesDownloadRequestImpl::OnFile(const std::string& fileName, const std::string& storedName,
                                      Downloader::eTileDownloadResult result) {
    for (CoverageTileInfo& tile : mTiles) {
        if (tile.fileName != fileName) continue;
        if (result == Downloader::eTileDownloadResult::downloaded) ++mDownloadedCount;
        mCallbacks.onTileDownloaded(tile, storedName, result);
        return;
    }
    // A name the list never held: nothing to report it as.
}

void TilesDownloadRequestImpl::OnFilesDone(Downloader::TilesDownloadResponseSt answer) {
    // Held until the end of this call: the file download is running it.
    const std::shared_ptr<DownloadRequest> done = std::move(mFileDownload);
    // DownloadRequest sends 0 for both counts, so just its result is passed on.
    Finish(answer.result);
}

// The filled slot decides how the abort proceeds. A running query is left alone and OnCoverage
// turns its answer into an abort; a file download is told to stop and ends through OnFilesDone.
// With neither slot filled nothing has been started, and the request finishes here.
void TilesDownloadRequestImpl::AbortNow() {
    if (mStatus == Status::finished) return;
    if (mCoverageQuery) {
        mAbortRequested = true;
        return;
    }
    if (mFileDownload) {
        mFileDownload->Abort();
        return;
    }
    Finish(static_cast<std::int32_t>(Downloader::eOpResult::aborted));
}

}  // namespace TilesDataDownloader
