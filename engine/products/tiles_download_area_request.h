/*
 * Declares a request that works in two phases and shows the current one by which slot is filled:
 * mCoverageQuery while the list is fetched, mFileDownload while files transfer. Execute and Abort
 * queue Start and AbortNow; OnCoverage, OnFile and OnFilesDone take the answers of the two inner
 * requests. The members have no lock, so touching them outside a queued step would race with the
 * executor.
 */
#pragma once
// Downloads every chart tile file that covers a box: a coverage query gives
// the list, then one file download request fetches it. Status changes run
// (0,1) (1,2) (2,3), or (0,1) (1,3), or (0,3); the completion comes once,
// right after the change to 3. Every step runs on the executor.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace TilesDataDownloader {

// Forward declarations are enough because the members hold these types through shared_ptr; the
// .cpp includes the definitions.
class TilesCoverageRequestImpl;
class DownloadRequest;

class TilesDownloadRequestImpl final
    : public IRequest,
      public std::enable_shared_from_this<TilesDownloadRequestImpl> {
public:
    using Downloader = TilesDataDownloader;

    // onProgress may be empty, as DownloadRequest tests it before calling. The other three are
    // called without a test, and an empty std::function would throw bad_function_call inside a
    // queued step.
    struct TilesDownloadImplControlBlockSt {
        std::function<void(const Downloader::TilesDownloadProgressSt&)> onProgress;
        std::function<void(Downloader::eTilesDownloadStatus previous,
                           Downloader::eTilesDownloadStatus next)>
            onStatusChange;
        // tile refers to the request's own entry in mTiles, so a change made through it stays in
        // that entry.
        std::function<void(CoverageTileInfo& tile, const std::string& storedFile,
                           Downloader::eTileDownloadResult result)>
            onTileDownloaded;
        std::function<void(int requestId, Downloader::TilesDownloadResponseSt response)>
            onCompleted;
    };

    // The store outlives the request.
    TilesDownloadRequestImpl(std::shared_ptr<CSSRestClient> client, TilesCoverage& store,
                             const ExecutionContextSt& context,
                             const Velmarsh::Razurarez::Semicircles::BoundingBox& box,
                             SubscriptionType subscription, DownloadContentType kinds,
                             TilesDownloadImplControlBlockSt callbacks);
    ~TilesDownloadRequestImpl();

    void Abort() override;
    void Suspend() const override {}
    void Resume() const override {}
    void Execute() override;

private:
    using Status = Downloader::eTilesDownloadStatus;

    void Start();
    void AbortNow();
    void OnCoverage(Downloader::TilesCoverageResponseSt response, Downloader::eOpResult result);
    void OnFile(const std::string& fileName, const std::string& storedName,
                Downloader::eTileDownloadResult result);
    void OnFilesDone(Downloader::TilesDownloadResponseSt answer);
    void Finish(std::int32_t result);
    void ChangeStatus(Status next);

    Velmarsh::Razurarez::Semicircles::BoundingBox mBox;
    SubscriptionType mSubscription;
    DownloadContentType mKinds;
    TilesDownloadImplControlBlockSt mCallbacks;
    std::shared_ptr<CSSRestClient> mClient;
    TilesCoverage& mStore;
    Status mStatus = Status::created;
    // Set by AbortNow while the query runs and read by OnCoverage when the answer arrives.
    bool mAbortRequested = false;
    ExecutionContextSt mContext;
    std::shared_ptr<TilesCoverageRequestImpl> mCoverageQuery;
    // Stays empty until a non-empty list arrives.
    std::vector<CoverageTileInfo> mTiles;
    std::shared_ptr<DownloadRequest> mFileDownload;
    std::uint64_t mDownloadedCount = 0;
};

}  // namespace TilesDataDownloader
