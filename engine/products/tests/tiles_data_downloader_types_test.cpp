#include "engine/products/tiles_data_downloader_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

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
