/*
 * Sends the list of installed tiles to the service once and passes the answer to the completion.
 * Start sends the query, its handler queues Answer onto the executor, and Answer or an early exit
 * in Start or AbortNow finishes the request. mState guards against a second completion, while
 * mTask shows whether there is a transfer to cancel. Execute and Abort need the request to be held
 * by a shared_ptr.
 */
#include "engine/products/tiles_update_request.h"

#include <utility>

namespace TilesDataDownloader {

TilesUpdateRequestImpl::TilesUpdateRequestImpl(std::shared_ptr<CSSRestClient> client,
                                               const ExecutionContextSt& context,
                                               std::vector<TileManifestRequestInfo> installed,
                                               Completion completion)
    : mCompletion(std::move(completion)),
      mInstalled(std::move(installed)),
      mContext(context),
      mClient(std::move(client)) {}

TilesUpdateRequestImpl::~TilesUpdateRequestImpl() = default;

void TilesUpdateRequestImpl::Execute() {
    mContext.Push([self = shared_from_this()] { self->Start(); });
}

void TilesUpdateRequestImpl::Abort() {
    mContext.Push([self = shared_from_this()] { self->AbortNow(); });
}

void TilesUpdateRequestImpl::Start() {
    // Stops a second Execute, and one whose request was aborted before it was sent.
    if (mState != State::created) return;
    if (mInstalled.empty()) {
        mState = State::finished;
        mCompletion(GetRequestId(), mInstalled, {}, Downloader::eOpResult::success);
        return;
    }
    mState = State::sent;
    // The handler holds the request until its answer has been handled.
    mTask = mClient->RequestUpdatesList(
        mInstalled, [self = shared_from_this()](const CSSRestClient::NetResp_t& response,
                                                std::vector<CoverageTileInfo> tiles,
                                                std::vector<std::string> filesToRemove) {
            // Just the two fields Answer needs are copied out of response, and the lists are
            // moved; the lambda is mutable so that it can move them on again.
            self->mContext.Push([self, success = response.success,
                                 networkResult = response.networkResult, tiles = std::move(tiles),
                                 filesToRemove = std::move(filesToRemove)]() mutable {
                self->Answer(success, networkResult, std::move(tiles), std::move(filesToRemove));
            });
        });
}

void TilesUpdateRequestImpl::Answer(bool success, std::int32_t networkResult,
                                    std::vector<CoverageTileInfo> tiles,
                                    std::vector<std::string> filesToRemove) {
    // A repeated answer must not run the completion twice.
    if (mState == State::finished) return;
    mState = State::finished;
    // The task's completion holds this request: letting go of the handle
    // ends the cycle once the answer is in.
    mTask.reset();
    // Failure hands over an empty response; the network result separates a cancelled transfer from
    // a failed one.
    if (!success) {
        mCompletion(GetRequestId(), mInstalled, {},
                    networkResult == CSSRestClient::kNetworkAborted
                        ? Downloader::eOpResult::aborted
                        : Downloader::eOpResult::failure);
        return;
    }
    Downloader::TilesUpdateResponseSt response;
    for (const CoverageTileInfo& tile : tiles) {
        // Going through 32 unsigned bits first avoids sign extension: a fileSize of -1294967296
        // adds 3000000000 instead of a huge 64-bit number.
        response.totalSize += static_cast<std::uint64_t>(static_cast<std::uint32_t>(tile.fileSize));
    }
    response.tilesToUpdate = std::move(tiles);
    response.filesToRemove = std::move(filesToRemove);
    mCompletion(GetRequestId(), mInstalled, std::move(response), Downloader::eOpResult::success);
}

// With a live task the completion is left to Answer, which reports aborted if the network says so;
// an answer already queued keeps its own result. Before sending, the request finishes here, and a
// Start that comes later does nothing.
void TilesUpdateRequestImpl::AbortNow() {
    if (mState == State::finished) return;
    if (mTask) {
        mTask->Abort();
        return;
    }
    if (mState == State::sent) return;  // refused at once: its answer is queued
    mState = State::finished;
    mCompletion(GetRequestId(), mInstalled, {}, Downloader::eOpResult::aborted);
}

}  // namespace TilesDataDownloader
