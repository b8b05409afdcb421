#pragma once
// Asks the service which installed tiles have a new file and which files
// are to be removed; the service compares, this side passes both lists on
// with the total size to download. The completion runs once, on the
// executor: result 0, 1 (failed) or 2 (aborted); an empty list is answered
// at once without a request.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/net/vmh_network_manager.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_single_thread_executor.h"

namespace TilesDataDownloader {

class TilesUpdateRequestImpl final : public IRequest,
                                     public std::enable_shared_from_this<TilesUpdateRequestImpl> {
public:
    using Downloader = TilesDataDownloader;
    using Completion = std::function<void(
        int requestId, const std::vector<TileManifestRequestInfo>& installed,
        Downloader::TilesUpdateResponseSt response, Downloader::eOpResult result)>;

    TilesUpdateRequestImpl(std::shared_ptr<CSSRestClient> client, const ExecutionContextSt& context,
                           std::vector<TileManifestRequestInfo> installed, Completion completion);
    ~TilesUpdateRequestImpl();

    void Abort() override;
    void Suspend() const override {}
    void Resume() const override {}
    void Execute() override;

private:
    enum class State : std::int32_t { created = 0, sent = 1, finished = 2 };

    void Start();
    void AbortNow();
    void Answer(bool success, std::int32_t networkResult, std::vector<CoverageTileInfo> tiles,
                std::vector<std::string> filesToRemove);

    Completion mCompletion;
    std::vector<TileManifestRequestInfo> mInstalled;
    ExecutionContextSt mContext;
    std::shared_ptr<CSSRestClient> mClient;
    State mState = State::created;
    std::unique_ptr<vmh::Net::NetworkManager::Task> mTask;
};

}  // namespace TilesDataDownloader
