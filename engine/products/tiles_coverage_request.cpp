/*
 * Answers one coverage query, from the store alone when it knows the whole box and otherwise after
 * one listing request. Execute and Abort only queue work, so Start, AbortNow and Answer run on the
 * executor. The state goes from created, by way of waiting if the network is needed, to answered,
 * and it is set to answered before the callback is called, which is what keeps the callback to a
 * single run.
 */
#include "engine/products/tiles_coverage_request.h"

#include <utility>

namespace TilesDataDownloader {

TilesCoverageRequestImpl::TilesCoverageRequestImpl(
    std::shared_ptr<CSSRestClient> client, TilesCoverage& store, const ExecutionContextSt& context,
    const Velmarsh::Razurarez::Semicircles::BoundingBox& box, SubscriptionType subscription,
    DownloadContentType kinds, Callback callback)
    : mBox(box),
      mSubscription(subscription),
      mKinds(kinds),
      mCallback(std::move(callback)),
      mStore(store),
      mContext(context),
      mClient(std::move(client)) {}

TilesCoverageRequestImpl::~TilesCoverageRequestImpl() = default;

void TilesCoverageRequestImpl::Execute() {
    // The queued closure holds the request alive until it has run. The request must already be
    // owned by a shared_ptr, or shared_from_this throws.
    mContext.Push([self = shared_from_this()] { self->Start(); });
}

void TilesCoverageRequestImpl::Abort() {
    mContext.Push([self = shared_from_this()] { self->AbortNow(); });
}

void TilesCoverageRequestImpl::ReplyFromStore() {
    Downloader::TilesCoverageResponseSt response;
    response.tiles = mStore.GetCoverageTileList(mKinds, mBox);
    for (const CoverageTileInfo& tile : response.tiles) {
        // The size is added as an unsigned 32-bit number, so a stored -1 would count as
        // 4294967295; the sum is a double and can pass 2^32.
        response.totalSize += static_cast<double>(static_cast<std::uint32_t>(tile.fileSize));
    }
    mCallback(GetRequestId(), std::move(response), Downloader::eOpResult::success);
}

void TilesCoverageRequestImpl::Start() {
    // A second Execute, or one that comes after an abort, does nothing.
    if (mState != State::created) return;
    Velmarsh::Razurarez::Semicircles::BoundingBox fitted = mBox;
    if (!mStore.FitMissingCoverageBoundingBox(fitted)) {
        mState = State::answered;
        ReplyFromStore();
        return;
    }
    // The answer comes on the network thread and reaches the request only
    // through its executor; a request already gone drops it.
    const std::weak_ptr<TilesCoverageRequestImpl> weak = weak_from_this();
    // Set before the call because the client may refuse at once and run the completion before it
    // returns.
    mState = State::waiting;
    mListingTask = mClient->RequestTilesDescription(
        fitted.east, fitted.west, fitted.south, fitted.north, mSubscription,
        [weak, fitted](const CSSRestClient::NetResp_t& response,
                       const std::vector<CoverageTileInfo>& tiles) {
            const std::shared_ptr<TilesCoverageRequestImpl> self = weak.lock();
            if (!self) return;
            self->mContext.Push([self, fitted, success = response.success,
                                 networkResult = response.networkResult,
                                 tiles] { self->Answer(fitted, success, networkResult, tiles); });
        });
}

void TilesCoverageRequestImpl::Answer(const Velmarsh::Razurarez::Semicircles::BoundingBox& fitted,
                                      bool success, std::int32_t networkResult,
                                      const std::vector<CoverageTileInfo>& listed) {
    if (mState == State::answered) return;
    mState = State::answered;
    if (success) {
        // The fitted box is recorded, as that is what was asked for; the reply then reads the
        // whole of mBox.
        mStore.Update(fitted, listed);
        ReplyFromStore();
        return;
    }
    mCallback(GetRequestId(), Downloader::TilesCoverageResponseSt{},
              networkResult == CSSRestClient::kNetworkAborted ? Downloader::eOpResult::aborted
                                                              : Downloader::eOpResult::failure);
}

void TilesCoverageRequestImpl::AbortNow() {
    if (mState == State::answered) return;
    // The task ends with its own result, which reaches the callback through Answer, so nothing is
    // reported here.
    if (mListingTask) {
        mListingTask->Abort();
        return;
    }
    if (mState == State::waiting) return;  // refused at once: its answer is queued
    // Not started yet: a Start still in the queue finds this state and returns.
    mState = State::answered;
    mCallback(GetRequestId(), Downloader::TilesCoverageResponseSt{},
              Downloader::eOpResult::aborted);
}

}  // namespace TilesDataDownloader
