#include "engine/products/tiles_data_downloader_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/products/tests/support/tiles_recording_callbacks.h"

namespace tiles_request_types_test {

using TilesDataDownloader::IRequest;

class Request final : public IRequest, public std::enable_shared_from_this<Request> {
public:
    void Abort() override {}
    void Suspend() const override {}
    void Resume() const override {}
    void Execute() override {}
};

TEST(TilesRequestIdTest, EveryRequestTakesTheNextIdentifier) {
    const auto first = std::make_shared<Request>();
    const auto second = std::make_shared<Request>();
    EXPECT_EQ(second->GetRequestId(), first->GetRequestId() + 1);
}

TEST(TilesRequestIdTest, RequestsMadeOnManyThreadsAllDiffer) {
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    std::vector<std::vector<std::int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kEach; ++i)
                ids[t].push_back(std::make_shared<Request>()->GetRequestId());
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::int32_t> all;
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(TilesRequestTypesTest, ResultValuesAreThoseTheRequestsReport) {
    using D = TilesDataDownloader::TilesDataDownloader;
    EXPECT_EQ(static_cast<int>(D::eOpResult::aborted), 2);
    EXPECT_EQ(static_cast<int>(D::eTilesDownloadStatus::finished), 3);
    EXPECT_EQ(static_cast<int>(D::eTileDownloadResult::notFound), 3);
    EXPECT_EQ(static_cast<int>(D::eTileDownloadResult::forbidden), 4);
    const TilesDataDownloader::CoverageTileInfo tile;
    EXPECT_EQ(tile.mapId, 0u);
    EXPECT_TRUE(tile.fileName.empty());
}

}  // namespace tiles_request_types_test

namespace {

// The recording callback set keeps what each callback is told, from any
// thread, and wakes a waiter at the completion.
TEST(RecordingCallbacks, EveryCallbackIsRecordedAndTheCompletionWakesTheWaiter) {
    using Downloader = TilesDataDownloader::TilesDataDownloader;
    tmtest::RecordingCallbacks recorder;
    const Downloader::TilesDownloadControlBlockSt block = recorder.MakeControlBlock();
    std::thread worker([&block] {
        block.onStatusChange(Downloader::eTilesDownloadStatus::created,
                             Downloader::eTilesDownloadStatus::fetchingList);
        block.onProgress(Downloader::TilesDownloadProgressSt{100, 40});
        TilesDataDownloader::CoverageTileInfo tile;
        tile.mapId = 7;
        block.onTileDownloaded(tile, "T7.DAZ", Downloader::eTileDownloadResult::notFound);
        block.onCompleted(Downloader::TilesDownloadResponseSt{3, 2, 0});
    });
    ASSERT_TRUE(recorder.WaitForCompletion());
    worker.join();
    ASSERT_EQ(recorder.Statuses().size(), 1U);
    EXPECT_EQ(recorder.Statuses()[0].second, Downloader::eTilesDownloadStatus::fetchingList);
    ASSERT_EQ(recorder.Progress().size(), 1U);
    EXPECT_EQ(recorder.Progress()[0].downloadedBytes, 40U);
    ASSERT_EQ(recorder.Tiles().size(), 1U);
    EXPECT_EQ(recorder.Tiles()[0].tile.mapId, 7U);
    EXPECT_EQ(recorder.Tiles()[0].storedFile, "T7.DAZ");
    ASSERT_EQ(recorder.Completions().size(), 1U);
    EXPECT_EQ(recorder.Completions()[0].downloadedCount, 2U);
}

}  // namespace
