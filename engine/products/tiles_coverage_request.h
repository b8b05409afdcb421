#pragma once
// Which downloadable files cover a box, for one product line and set of
// content kinds: the service is asked only for the part of the box the
// coverage store does not know yet; the answer is recorded in the store and
// the files of the whole box are read from it. The callback runs once, on
// the executor: result 0 with the files, 1 (failed, nothing recorded) or 2
// (aborted) with none.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/vmh_network_manager.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "engine/storage/geo/geo_bounding_box.h"

namespace TilesDataDownloader {

class TilesCoverageRequestImpl final
    : public IRequest,
      public std::enable_shared_from_this<TilesCoverageRequestImpl> {
public:
    using Downloader = TilesDataDownloader;
    using Callback = std::function<void(int requestId, Downloader::TilesCoverageResponseSt response,
                                        Downloader::eOpResult result)>;

    // The store outlives the request.
    TilesCoverageRequestImpl(std::shared_ptr<CSSRestClient> client, TilesCoverage& store,
                             const ExecutionContextSt& context,
                             const Velmarsh::Razurarez::Semicircles::BoundingBox& box,
                             SubscriptionType subscription, DownloadContentType kinds,
                             Callback callback);
    ~TilesCoverageRequestImpl();

    void Abort() override;
    void Suspend() const override {}
    void Resume() const override {}
    void Execute() override;

private:
    enum class State : std::int32_t { created = 0, waiting = 1, answered = 2 };

    void Start();
    void AbortNow();
    void Answer(const Velmarsh::Razurarez::Semicircles::BoundingBox& fitted, bool success,
                std::int32_t networkResult, const std::vector<CoverageTileInfo>& listed);
    void ReplyFromStore();

    Velmarsh::Razurarez::Semicircles::BoundingBox mBox;
    SubscriptionType mSubscription;
    DownloadContentType mKinds;
    Callback mCallback;
    TilesCoverage& mStore;
    ExecutionContextSt mContext;
    std::shared_ptr<CSSRestClient> mClient;
    State mState = State::created;
    std::unique_ptr<vmh::Net::NetworkManager::Task> mListingTask;
};

}  // namespace TilesDataDownloader
