// The tiles data downloader against the HTTPS fake: its one running and one
// waiting coverage query and area download, update checks side by side, and
// what its shut-down stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tests/support/tiles_coverage_fake.h"
#include "engine/products/tests/support/tiles_recording_callbacks.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_data_downloader_types.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"

namespace tiles_data_downloader_test {

using TilesDataDownloader::DownloadContentType;
using TilesDataDownloader::SubscriptionType;
using TilesDataDownloader::TilesCoverage;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Downloader = TilesDataDownloader::TilesDataDownloader;
using Status = Downloader::eTilesDownloadStatus;
using OpResult = Downloader::eOpResult;

constexpr DownloadContentType kKind = DownloadContentType::Flag15;

BoundingBox Cell(std::uint32_t x, std::uint32_t y) { return TilesCoverage::GetBoundingBox({x, y}); }

// One log of what every callback said, in the order the executor said it.
class EventLog {
public:
    void Add(std::string event) {
        std::lock_guard lock(mMutex);
        mEvents.push_back(std::move(event));
        mChanged.notify_all();
    }
    bool WaitFor(const std::string& event) {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, testsupport::kGenerousWait, [&] {
            return std::find(mEvents.begin(), mEvents.end(), event) != mEvents.end();
        });
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(mMutex);
        return mEvents;
    }

    Downloader::TilesDownloadControlBlockSt Area(const std::string& name) {
        Downloader::TilesDownloadControlBlockSt block;
        block.onProgress = [](const Downloader::TilesDownloadProgressSt&) {};
        block.onStatusChange = [this, name](Status previous, Status next) {
            Add(name + " " + std::to_string(static_cast<int>(previous)) + "-" +
                std::to_string(static_cast<int>(next)));
        };
        block.onTileDownloaded = [this, name](TilesDataDownloader::CoverageTileInfo& tile,
                                              const std::string&,
                                              Downloader::eTileDownloadResult result) {
            Add(name + " file " + tile.fileName + " " + std::to_string(static_cast<int>(result)));
        };
        block.onCompleted = [this, name](Downloader::TilesDownloadResponseSt response) {
            Add(name + " done " + std::to_string(response.result) + " " +
                std::to_string(response.tilesCount) + " " +
                std::to_string(response.downloadedCount));
        };
        return block;
    }
    Downloader::CoverageCallback Coverage(const std::string& name) {
        return [this, name](Downloader::TilesCoverageResponseSt response, OpResult result) {
            Add(name + " coverage " + std::to_string(static_cast<int>(result)) + " " +
                std::to_string(response.tiles.size()));
        };
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mEvents;
};

class TilesDataDownloaderTest : public ::testing::Test {
protected:
    // The next listing waits for the test.
    std::shared_ptr<testsupport::Hold> HoldNextListing() {
        auto hold = std::make_shared<testsupport::Hold>();
        testsupport::Answer answer = testsupport::JsonAnswer(200, "[]");
        answer.hold = hold;
        f.fake.ChartFiles().Once("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox",
                                 answer);
        return hold;
    }

    tmtest::ChartFilesFixture f;
    std::shared_ptr<tmtest::InstalledSetCoverage> store =
        std::make_shared<tmtest::InstalledSetCoverage>();
    EventLog log;
    std::unique_ptr<Downloader> downloader =
        std::make_unique<Downloader>(f.settings, store, f.tokens);
};

// A newer area download ends every older one; the waiting one that is
// replaced never starts; the newest starts once the running one reported.
TEST_F(TilesDataDownloaderTest, ThreeAreasInQuickSuccession) {
    f.AddFile(f.TileFile(1, 132, 80, "c file"));
    const auto hold = HoldNextListing();
    const auto a =
        downloader->DownloadArea(Cell(10, 10), SubscriptionType::Standard, kKind, log.Area("A"));
    ASSERT_TRUE(hold->WaitReached(1));
    const auto b =
        downloader->DownloadArea(Cell(11, 10), SubscriptionType::Standard, kKind, log.Area("B"));
    const auto c =
        downloader->DownloadArea(Cell(33, 20), SubscriptionType::Standard, kKind, log.Area("C"));
    ASSERT_TRUE(log.WaitFor("B done 2 0 0"));
    hold->Release();
    ASSERT_TRUE(log.WaitFor("C done 0 1 1"));
    const std::vector<std::string> expected = {
        "A 0-1",        "B 0-3",
        "B done 2 0 0", "A 1-3",
        "A done 2 0 0", "C 0-1",
        "C 1-2",        "C file " + f.TileFile(1, 132, 80, "").fileName + " 0",
        "C 2-3",        "C done 0 1 1",
    };
    EXPECT_EQ(log.Events(), expected);
    // B never asked the service.
    EXPECT_EQ(f.fake.ChartFiles().Requests().size(), 3u);
}

TEST_F(TilesDataDownloaderTest, ThreeCoverageQueriesInQuickSuccession) {
    const auto hold = HoldNextListing();
    const auto first = downloader->FetchTilesCoverage(Cell(1, 1), SubscriptionType::Standard, kKind,
                                                      log.Coverage("1"));
    ASSERT_TRUE(hold->WaitReached(1));
    const auto second = downloader->FetchTilesCoverage(Cell(2, 1), SubscriptionType::Standard,
                                                       kKind, log.Coverage("2"));
    const auto third = downloader->FetchTilesCoverage(Cell(3, 1), SubscriptionType::Standard, kKind,
                                                      log.Coverage("3"));
    ASSERT_TRUE(log.WaitFor("2 coverage 2 0"));
    hold->Release();
    ASSERT_TRUE(log.WaitFor("3 coverage 0 0"));
    EXPECT_EQ(log.Events(),
              (std::vector<std::string>{"2 coverage 2 0", "1 coverage 0 0", "3 coverage 0 0"}));
    EXPECT_EQ(f.fake.ChartFiles().Requests().size(), 2u);
}

TEST_F(TilesDataDownloaderTest, ACoverageQueryRunsBesideAnAreaDownload) {
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer answer = testsupport::JsonAnswer(200, "[]");
    answer.hold = hold;
    f.fake.ChartFiles().On("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox", answer);
    const auto area =
        downloader->DownloadArea(Cell(5, 5), SubscriptionType::Standard, kKind, log.Area("A"));
    const auto coverage = downloader->FetchTilesCoverage(Cell(6, 5), SubscriptionType::Standard,
                                                         kKind, log.Coverage("Q"));
    // Both listings wait at the server together: neither waits for the other.
    ASSERT_TRUE(hold->WaitReached(2));
    hold->Release();
    ASSERT_TRUE(log.WaitFor("A done 0 0 0"));
    ASSERT_TRUE(log.WaitFor("Q coverage 0 0"));
}

TEST_F(TilesDataDownloaderTest, AfterShutdownNothingStartsAndNothingCompletes) {
    f.AddFile(f.TileFile(1, 132, 80, "file"));
    // A coverage query waits at the server with another waiting behind it,
    // and an area download's file waits too, when the downloader shuts down.
    const auto listing = HoldNextListing();
    const auto first = downloader->FetchTilesCoverage(Cell(1, 1), SubscriptionType::Standard, kKind,
                                                      log.Coverage("Q1"));
    ASSERT_TRUE(listing->WaitReached(1));
    const auto second = downloader->FetchTilesCoverage(Cell(2, 1), SubscriptionType::Standard,
                                                       kKind, log.Coverage("Q2"));
    auto fileHold = std::make_shared<testsupport::Hold>();
    testsupport::Answer file = testsupport::TextAnswer(200, "file");
    file.hold = fileHold;
    f.fake.ChartFiles().On("GET", "/download/" + f.TileFile(1, 132, 80, "").fileName, file);
    const auto running =
        downloader->DownloadArea(Cell(33, 20), SubscriptionType::Standard, kKind, log.Area("A"));
    ASSERT_TRUE(fileHold->WaitReached(1));
    downloader->Shutdown();
    const auto late =
        downloader->DownloadArea(Cell(41, 20), SubscriptionType::Standard, kKind, log.Area("L"));
    const auto query = downloader->FetchTilesCoverage(Cell(42, 20), SubscriptionType::Standard,
                                                      kKind, log.Coverage("Q3"));
    std::mutex mutex;
    bool updateCalled = false;
    const auto update = downloader->CheckUpdates(
        {{1, "A.GMP", 1}}, [&](int, const auto&, Downloader::TilesUpdateResponseSt, OpResult) {
            std::lock_guard lock(mutex);
            updateCalled = true;
        });
    // The update check still goes out: the listings of Q1 and A, A's file, it.
    ASSERT_TRUE(f.fake.ChartFiles().WaitForRequests(4));
    listing->Release();
    // Q1's answer is recorded, but reported to nobody, and Q2 never starts.
    BoundingBox q1 = Cell(1, 1);
    ASSERT_TRUE(testsupport::Eventually([&] { return !store->FitMissingCoverageBoundingBox(q1); }));
    fileHold->Release();
    // The running area still reports its file and its status, not its end.
    ASSERT_TRUE(log.WaitFor("A 2-3"));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{
                                "A 0-1", "A 1-2",
                                "A file " + f.TileFile(1, 132, 80, "").fileName + " 0", "A 2-3"}));
    EXPECT_EQ(f.fake.ChartFiles().Requests().size(), 4u);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(updateCalled);
}

TEST_F(TilesDataDownloaderTest, UpdateChecksRunSideBySideAndCarryTheirIdentifiers) {
    f.AddFile({"NEW.GMP", "12345", "", "", 0x8000, 1, 1, 5, 0, 0, 1, 1});
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<std::size_t> updated;
    const auto callback = [&](int id,
                              const std::vector<TilesDataDownloader::TileManifestRequestInfo>&,
                              Downloader::TilesUpdateResponseSt response, OpResult result) {
        std::lock_guard lock(mutex);
        EXPECT_EQ(result, OpResult::success);
        ids.push_back(id);
        updated.push_back(response.tilesToUpdate.size());
    };
    const auto one = downloader->CheckUpdates({{5, "OLD.GMP", 1}}, callback);
    const auto two = downloader->CheckUpdates({{9, "OTHER.GMP", 1}}, callback);
    EXPECT_EQ(two.GetRequestId(), one.GetRequestId() + 1);
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::lock_guard lock(mutex);
        return ids.size() == 2;
    }));
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(updated[i], ids[i] == one.GetRequestId() ? 1u : 0u);
    }
}

// The caller lets go of the downloader while its callback runs: the core's
// last reference then goes on its own executor thread, which must end
// without joining itself.
TEST_F(TilesDataDownloaderTest, ADownloaderLetGoOfDuringItsCallbackEndsOnItsOwnThread) {
    store->Update(Cell(7, 7), {});
    std::mutex mutex;
    std::condition_variable changed;
    bool inCallback = false;
    bool released = false;
    const auto query =
        downloader->FetchTilesCoverage(Cell(7, 7), SubscriptionType::Standard, kKind,
                                       [&](Downloader::TilesCoverageResponseSt, OpResult) {
                                           std::unique_lock lock(mutex);
                                           inCallback = true;
                                           changed.notify_all();
                                           changed.wait(lock, [&] { return released; });
                                       });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, testsupport::kGenerousWait, [&] { return inCallback; }));
    }
    downloader.reset();
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    // The core held the store: once it is gone, only the test does.
    EXPECT_TRUE(testsupport::Eventually([&] { return store.use_count() == 1; }));
}

}  // namespace tiles_data_downloader_test
