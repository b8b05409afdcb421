#pragma once
// Downloads a list of files into the download folder, at most 45 at a time,
// started from the back of the list; reports the bytes of the whole list,
// each file as its transfer ends, and the end of the list. Every step runs
// on the request's executor; network answers are queued onto it. The end
// reports result 0 whatever the single files gave (callers compare counts),
// 2 when aborted; an empty list ends at once with result 0.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/vmh_network_manager.h"
#include "engine/products/tiles_css_rest_client.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "engine/products/tiles_single_thread_executor.h"

namespace TilesDataDownloader {

class DownloadRequest final : public IRequest,
                              public std::enable_shared_from_this<DownloadRequest> {
public:
    using Downloader = TilesDataDownloader;

    static constexpr std::size_t kMaxParallelTransfers = 45;

    struct DownloadInfoSt {
        std::string fileName;
        std::string url;
        std::uint64_t fileSize = 0;  // bytes, for the progress total
        // The listed digest; the file counts as downloaded only when its
        // bytes have it and fileSize bytes.
        std::string md5;
    };

    struct DownloadControlBlockSt {
        std::function<void(const Downloader::TilesDownloadProgressSt&)> onProgress;  // may be empty
        std::function<void(const std::string& fileName, const std::string& storedName,
                           Downloader::eTileDownloadResult result)>
            onTileDownloaded;
        std::function<void(int requestId, Downloader::TilesDownloadResponseSt response)>
            onCompleted;
    };

    DownloadRequest(std::shared_ptr<CSSRestClient> client, const ExecutionContextSt& context,
                    std::vector<DownloadInfoSt> files, DownloadControlBlockSt callbacks);
    ~DownloadRequest();

    void Abort() override;
    void Suspend() const override {}
    void Resume() const override {}
    void Execute() override;

private:
    friend class DownloadRequestTestAccess;

    enum class State : std::int32_t { created = 0, running = 1, finished = 2, aborted = 3 };

    struct InProgressDownloadSt {
        std::uint64_t lastReportedBytes = 0;
        std::unique_ptr<vmh::Net::NetworkManager::Task> task;
    };

    void Start();
    void AbortNow();
    void CreateNewDownloadFromPending();
    void ManageDownloadResponse(const std::string& fileName, const std::string& storedName,
                                const CSSRestClient::NetResp_t& response);
    void ManageDownloadProgress(const std::string& storedName,
                                const CSSRestClient::ProgressResp_t& progress);

    DownloadControlBlockSt mCallbacks;
    std::shared_ptr<CSSRestClient> mClient;
    ExecutionContextSt mContext;
    State mState = State::created;
    std::uint64_t mTotalBytes = 0;
    std::uint64_t mDownloadedBytes = 0;
    std::map<std::string, InProgressDownloadSt> mInProgress;
    std::vector<DownloadInfoSt> mPending;
};

}  // namespace TilesDataDownloader
