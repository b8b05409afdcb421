#pragma once
// The four callbacks of an area download, recording what they are told, for
// the tests of the downloader's requests. The callbacks run on executor
// threads: everything is kept under one lock, and WaitForCompletion blocks
// (up to a generous limit) until the completion has come.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/products/tiles_data_downloader_types.h"

namespace tmtest {

class RecordingCallbacks {
public:
    using Downloader = TilesDataDownloader::TilesDataDownloader;

    struct TileReport {
        TilesDataDownloader::CoverageTileInfo tile;
        std::string storedFile;
        Downloader::eTileDownloadResult result;
    };

    // The callbacks refer to this recorder, which must outlive the request.
    Downloader::TilesDownloadControlBlockSt MakeControlBlock() {
        Downloader::TilesDownloadControlBlockSt block;
        block.onProgress = [this](const Downloader::TilesDownloadProgressSt& progress) {
            const std::lock_guard<std::mutex> lock(mMutex);
            mProgress.push_back(progress);
        };
        block.onStatusChange = [this](Downloader::eTilesDownloadStatus previous,
                                      Downloader::eTilesDownloadStatus next) {
            const std::lock_guard<std::mutex> lock(mMutex);
            mStatuses.emplace_back(previous, next);
        };
        block.onTileDownloaded = [this](TilesDataDownloader::CoverageTileInfo& tile,
                                        const std::string& storedFile,
                                        Downloader::eTileDownloadResult result) {
            const std::lock_guard<std::mutex> lock(mMutex);
            mTiles.push_back(TileReport{tile, storedFile, result});
        };
        block.onCompleted = [this](Downloader::TilesDownloadResponseSt response) {
            const std::lock_guard<std::mutex> lock(mMutex);
            mCompletions.push_back(response);
            mCompleted.notify_all();
        };
        return block;
    }

    bool WaitForCompletion(std::chrono::seconds limit = std::chrono::seconds(60)) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCompleted.wait_for(lock, limit, [this] { return !mCompletions.empty(); });
    }

    std::vector<Downloader::TilesDownloadProgressSt> Progress() const {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mProgress;
    }
    std::vector<std::pair<Downloader::eTilesDownloadStatus, Downloader::eTilesDownloadStatus>>
    Statuses() const {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mStatuses;
    }
    std::vector<TileReport> Tiles() const {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mTiles;
    }
    std::vector<Downloader::TilesDownloadResponseSt> Completions() const {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mCompletions;
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mCompleted;
    std::vector<Downloader::TilesDownloadProgressSt> mProgress;
    std::vector<std::pair<Downloader::eTilesDownloadStatus, Downloader::eTilesDownloadStatus>>
        mStatuses;
    std::vector<TileReport> mTiles;
    std::vector<Downloader::TilesDownloadResponseSt> mCompletions;
};

}  // namespace tmtest
