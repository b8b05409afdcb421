/*
 * Turns the downloader's public calls into request objects and decides when each may run. Coverage
 * queries and area downloads each have a running slot and a waiting slot: a call builds its
 * request, queues a task that fills a slot or replaces what waits there, and returns a handle at
 * once. When a request reports, its wrapper calls the caller's callback and then moves the waiting
 * request into the running slot. Update checks bypass the slots and start directly. The public
 * class and its handles only forward to the shared core and to the requests.
 */
#include <utility>

#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_coverage_request.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_download_area_request.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "engine/products/tiles_update_request.h"

namespace TilesDataDownloader {

using Box = Velmarsh::Razurarez::Semicircles::BoundingBox;

// The slots, the shut-down flag and every request's state are touched on the
// executor thread only. Completion wrappers refer to the core weakly, so a
// request that reports after the core went delivers nothing.
class TilesDataDownloader::TilesDownloaderImpl
    : public std::enable_shared_from_this<TilesDownloaderImpl> {
public:
    // One client, and so one session, serves every request this downloader makes.
    TilesDownloaderImpl(const std::shared_ptr<INetworkSettings>& settings,
                        const std::shared_ptr<TilesCoverage>& store,
                        const std::shared_ptr<vmh::IJWTsUserInterface>& jwtProvider)
        : mStore(store), mClient(std::make_shared<CSSRestClient>(jwtProvider, settings)) {}

    TilesCoverageRequest FetchTilesCoverage(const Box& box, SubscriptionType subscription,
                                            DownloadContentType kinds, CoverageCallback callback);
    TilesDownloadRequest DownloadArea(const Box& box, SubscriptionType subscription,
                                      DownloadContentType kinds,
                                      TilesDownloadControlBlockSt callbacks);
    TilesUpdateRequest CheckUpdates(std::vector<TileManifestRequestInfo> installed,
                                    UpdatesCallback callback);
    void Shutdown();

private:
    void ManageTilesCoverageRequestResponse(const int& id);
    void ManageTilesDownloadRequestResponse(const int& id);

    // The slots own their requests, so a running or waiting one survives even if the caller drops
    // its handle. A waiting slot is assigned only when the running one is found taken.
    std::shared_ptr<TilesCoverageRequestImpl> mCurrentCoverage;
    std::shared_ptr<TilesCoverageRequestImpl> mPendingCoverage;
    std::shared_ptr<TilesDownloadRequestImpl> mCurrentArea;
    std::shared_ptr<TilesDownloadRequestImpl> mPendingArea;
    // Must not be null: coverage queries and area downloads dereference it when they are built.
    std::shared_ptr<TilesCoverage> mStore;
    std::shared_ptr<CSSRestClient> mClient;
    bool mShutDown = false;
    // Last: its thread stops, after running what is queued, before the
    // members its tasks use go.
    SingleThreadExecutor mExecutor;
};

namespace {

// Advances a pair of slots once the request `id` has reported.
template <typename Request>
void Advance(std::shared_ptr<Request>& current, std::shared_ptr<Request>& pending, int id) {
    // Matching by id keeps late reports from disturbing newer requests. With 4 running and 7
    // waiting, a report from 4 makes 7 current and executes it, while a report from 7 only empties
    // the waiting slot. A report from 5, replaced earlier, matches neither and changes nothing.
    if (current && current->GetRequestId() == id) {
        current = std::move(pending);
        pending.reset();
        if (current) current->Execute();
    } else if (pending && pending->GetRequestId() == id) {
        pending.reset();
    }
}

}  // namespace

TilesDataDownloader::TilesCoverageRequest
TilesDataDownloader::TilesDownloaderImpl::FetchTilesCoverage(const Box& box,
                                                             SubscriptionType subscription,
                                                             DownloadContentType kinds,
                                                             CoverageCallback callback) {
    // Weak because the core owns the request through a slot and the request owns this wrapper: a
    // strong pointer would close a cycle and keep the core alive.
    const std::weak_ptr<TilesDownloaderImpl> weak = weak_from_this();
    auto request = std::make_shared<TilesCoverageRequestImpl>(
        mClient, *mStore, ExecutionContextSt(&mExecutor), box, subscription, kinds,
        [weak, callback = std::move(callback)](int id, TilesCoverageResponseSt response,
                                               eOpResult result) {
            const std::shared_ptr<TilesDownloaderImpl> core = weak.lock();
            if (!core || core->mShutDown) return;
            // The caller gets the result before the slots advance, so the waiting request is not
            // executed until this callback has returned. The callback must be set, as it is called
            // without a check.
            callback(std::move(response), result);
            core->ManageTilesCoverageRequestResponse(id);
        });
    mExecutor.Push([core = shared_from_this(), request] {
        // A request whose turn comes after the shutdown task takes no slot and is never executed.
        if (core->mShutDown) return;
        if (!core->mCurrentCoverage) {
            core->mCurrentCoverage = request;
            request->Execute();
            return;
        }
        // The running query is left to finish; only the waiting one gives way. Once the slot is
        // overwritten, the replaced query's id is in neither slot, so its report cannot start or
        // clear anything.
        if (core->mPendingCoverage) core->mPendingCoverage->Abort();
        core->mPendingCoverage = request;
    });
    return TilesCoverageRequest(request);
}

TilesDataDownloader::TilesDownloadRequest TilesDataDownloader::TilesDownloaderImpl::DownloadArea(
    const Box& box, SubscriptionType subscription, DownloadContentType kinds,
    TilesDownloadControlBlockSt callbacks) {
    const std::weak_ptr<TilesDownloaderImpl> weak = weak_from_this();
    TilesDownloadRequestImpl::TilesDownloadImplControlBlockSt block;
    block.onProgress = std::move(callbacks.onProgress);
    block.onStatusChange = std::move(callbacks.onStatusChange);
    block.onTileDownloaded = std::move(callbacks.onTileDownloaded);
    // Only the completion is wrapped, since it alone advances the slots; the other three callbacks
    // go to the request as they came.
    block.onCompleted = [weak, completed = std::move(callbacks.onCompleted)](
                            int id, TilesDownloadResponseSt response) {
        const std::shared_ptr<TilesDownloaderImpl> core = weak.lock();
        if (!core || core->mShutDown) return;
        completed(response);
        core->ManageTilesDownloadRequestResponse(id);
    };
    auto request =
        std::make_shared<TilesDownloadRequestImpl>(mClient, *mStore, ExecutionContextSt(&mExecutor),
                                                   box, subscription, kinds, std::move(block));
    mExecutor.Push([core = shared_from_this(), request] {
        if (core->mShutDown) return;
        // The new download waits even though the running one has just been aborted, because the
        // slot is freed only by that one's report. With 5 running, 6 aborts 5 and waits; 7 then
        // aborts both 5 and 6 and takes the waiting slot; when 5 reports, 7 starts. The running
        // request can therefore receive Abort more than once.
        if (core->mCurrentArea) {
            core->mCurrentArea->Abort();
            if (core->mPendingArea) core->mPendingArea->Abort();
            core->mPendingArea = request;
            return;
        }
        core->mCurrentArea = request;
        request->Execute();
    });
    return TilesDownloadRequest(request);
}

TilesDataDownloader::TilesUpdateRequest TilesDataDownloader::TilesDownloaderImpl::CheckUpdates(
    std::vector<TileManifestRequestInfo> installed, UpdatesCallback callback) {
    const std::weak_ptr<TilesDownloaderImpl> weak = weak_from_this();
    auto request = std::make_shared<TilesUpdateRequestImpl>(
        mClient, ExecutionContextSt(&mExecutor), std::move(installed),
        [weak, callback = std::move(callback)](int id,
                                               const std::vector<TileManifestRequestInfo>& checked,
                                               TilesUpdateResponseSt response, eOpResult result) {
            const std::shared_ptr<TilesDownloaderImpl> core = weak.lock();
            if (!core || core->mShutDown) return;
            // The id lets a caller tell overlapping checks apart, as several may be under way.
            callback(id, checked, std::move(response), result);
        });
    // Executed from the caller's thread without a slot, which is fine because Execute only queues
    // the first step. The core keeps no reference to this request; the returned handle holds one.
    request->Execute();
    return TilesUpdateRequest(request);
}

void TilesDataDownloader::TilesDownloaderImpl::Shutdown() {
    // Setting the flag through the queue keeps it on the executor thread and lets tasks queued
    // earlier run first. Nothing is aborted or waited for here: requests still running find the
    // flag set when they complete, and their completion callbacks are not called. The flag is
    // never cleared.
    mExecutor.Push([core = shared_from_this()] { core->mShutDown = true; });
}

void TilesDataDownloader::TilesDownloaderImpl::ManageTilesCoverageRequestResponse(const int& id) {
    Advance(mCurrentCoverage, mPendingCoverage, id);
}

void TilesDataDownloader::TilesDownloaderImpl::ManageTilesDownloadRequestResponse(const int& id) {
    Advance(mCurrentArea, mPendingArea, id);
}

TilesDataDownloader::TilesCoverageRequest::TilesCoverageRequest(
    std::shared_ptr<TilesCoverageRequestImpl> request)
    : mRequest(std::move(request)) {}
// Goes straight to the request and leaves the slots alone; they change when the request reports.
void TilesDataDownloader::TilesCoverageRequest::Abort() const { mRequest->Abort(); }

TilesDataDownloader::TilesDownloadRequest::TilesDownloadRequest(
    std::shared_ptr<TilesDownloadRequestImpl> request)
    : mRequest(std::move(request)) {}
// Aborting a download that still waits empties the waiting slot once it reports, and the running
// download carries on.
void TilesDataDownloader::TilesDownloadRequest::Abort() const { mRequest->Abort(); }

TilesDataDownloader::TilesUpdateRequest::TilesUpdateRequest(
    std::shared_ptr<TilesUpdateRequestImpl> request)
    : mRequest(std::move(request)) {}
void TilesDataDownloader::TilesUpdateRequest::Abort() const { mRequest->Abort(); }
int TilesDataDownloader::TilesUpdateRequest::GetRequestId() const {
    return mRequest->GetRequestId();
}

// The core must be owned by a shared pointer, since its methods call shared_from_this and
// weak_from_this.
TilesDataDownloader::TilesDataDownloader(
    const std::shared_ptr<INetworkSettings>& settings, const std::shared_ptr<TilesCoverage>& store,
    const std::shared_ptr<vmh::IJWTsUserInterface>& jwtProvider)
    : mImpl(std::make_shared<TilesDownloaderImpl>(settings, store, jwtProvider)) {}

// Neither sets the shutdown flag nor aborts requests; wrappers that run once the core is gone find
// their weak pointer expired and return.
TilesDataDownloader::~TilesDataDownloader() = default;

TilesDataDownloader::TilesCoverageRequest TilesDataDownloader::FetchTilesCoverage(
    const Box& box, SubscriptionType subscription, DownloadContentType kinds,
    CoverageCallback callback) {
    return mImpl->FetchTilesCoverage(box, subscription, kinds, std::move(callback));
}

TilesDataDownloader::TilesDownloadRequest TilesDataDownloader::DownloadArea(
    const Box& box, SubscriptionType subscription, DownloadContentType kinds,
    TilesDownloadControlBlockSt callbacks) {
    return mImpl->DownloadArea(box, subscription, kinds, std::move(callbacks));
}

TilesDataDownloader::TilesDownloadRequest TilesDataDownloader::DownloadAreaWithCoverageUpdate(
    const Box& box, SubscriptionType subscription, DownloadContentType kinds,
    TilesDownloadControlBlockSt callbacks) {
    // Takes the same path as DownloadArea and shares its slots, so a call to either one replaces a
    // download begun by the other.
    return mImpl->DownloadArea(box, subscription, kinds, std::move(callbacks));
}

TilesDataDownloader::TilesUpdateRequest TilesDataDownloader::CheckUpdates(
    std::vector<TileManifestRequestInfo> installed, UpdatesCallback callback) {
    return mImpl->CheckUpdates(std::move(installed), std::move(callback));
}

void TilesDataDownloader::Shutdown() { mImpl->Shutdown(); }

}  // namespace TilesDataDownloader
