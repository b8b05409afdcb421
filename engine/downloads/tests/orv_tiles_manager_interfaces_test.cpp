// What the download modules call on their tiles manager: one identifier
// pool shared by every caller, and reports that a manager without requests
// drops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/downloads/orv_tiles_manager.h"
#include "engine/downloads/tests/support/counting_tiles.h"
#include "engine/downloads/tests/support/recording_tiles_owner.h"

namespace orv_tiles_manager_interfaces_test {

using downloads_fakes::CountingTiles;

// Checks what download modules rely on when they call their tiles manager. Identifiers come from
// one pool that starts at 0 and hands a released number out again before a new one, and reports
// sent to a manager without requests leave its notice count at zero. The last test turns to the
// recording owner: a second thread makes the calls, and the test waits for the entries before
// comparing them in order.
TEST(TilesManagerIdentifiers, SmallestFreedFirstThenTheNext) {
    CountingTiles tiles;
    EXPECT_EQ(tiles.GetRequestIdentifier(), 0);
    EXPECT_EQ(tiles.GetRequestIdentifier(), 1);
    EXPECT_EQ(tiles.GetRequestIdentifier(), 2);
    tiles.ReleaseRequestIdentifier(1);
    tiles.ReleaseRequestIdentifier(-1);  // no identifier: ignored
    EXPECT_EQ(tiles.GetRequestIdentifier(), 1);
    EXPECT_EQ(tiles.GetRequestIdentifier(), 3);
}

TEST(TilesManagerIdentifiers, CallersOnManyThreadsNeverShareOne) {
    CountingTiles tiles;
    std::mutex mutex;
    std::vector<std::int32_t> taken;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const std::int32_t id = tiles.GetRequestIdentifier();
                // The identifier is taken before the lock, so the mutex guards the vector alone
                // and the calls on the pool can overlap. Locking first would put them in turn and
                // the test would prove nothing.
                std::lock_guard lock(mutex);
                taken.push_back(id);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Four threads take 50 each. A number handed out twice would make the set smaller than 200.
    EXPECT_EQ(std::set<std::int32_t>(taken.begin(), taken.end()).size(), 200u);
    // With 200 distinct values counted from 0, a maximum of 199 also rules out gaps.
    EXPECT_EQ(*std::max_element(taken.begin(), taken.end()), 199);
}

TEST(TilesManagerReports, AManagerWithoutRequestsDropsThem) {
    CountingTiles tiles;
    const std::int32_t id = tiles.GetRequestIdentifier();
    tiles.StatusUpdatePrivate(Orvane::OrvTilesManager::kModuleTiles, id, Orvane::DOWNLOAD_STARTED);
    tiles.ErrorUpdatePrivate(Orvane::OrvTilesManager::kModuleTiles, id,
                             {Orvane::eCONNECTION_PROBLEM});
    tiles.ProgressUpdatePrivate(Orvane::OrvTilesManager::kModuleTiles, id, 1, 2);
    tiles.UpdatesInfoReceivedPrivate(Orvane::OrvTilesManager::kModuleTiles, id, 1, 2);
    tiles.NotifyOverlayCoverageInfoPrivate(1, 2, Orvane::OrvTilesManager::kModuleOverlayAp);
    EXPECT_EQ(tiles.notices, 0);
}

TEST(RecordingTilesOwner, RecordsTheModulesCallsInOrderFromAnyThread) {
    downloads_fakes::RecordingTilesOwner owner;
    std::thread module([&] {
        owner.StatusUpdatePrivate(0, 4, Orvane::DOWNLOAD_STARTED);
        owner.ProgressUpdatePrivate(0, 4, 10, 20);
        owner.InstallTilesUpdate(2, 1, Orvane::MANUAL, Orvane::FINISHED);
    });
    ASSERT_TRUE(owner.WaitForEntries(3));
    module.join();
    using downloads_fakes::Entry;
    // Install reports name no module or request, so both are recorded as -1, and MANUAL is kept as
    // the text "1".
    EXPECT_EQ(owner.Entries(),
              (std::vector<downloads_fakes::OwnerEntry>{
                  Entry("StatusUpdatePrivate", 0, 4, Orvane::DOWNLOAD_STARTED),
                  Entry("ProgressUpdatePrivate", 0, 4, -1, {}, 10, 20),
                  Entry("InstallTilesUpdate", -1, -1, Orvane::FINISHED, {}, 2, 1, "1")}));
}

}  // namespace orv_tiles_manager_interfaces_test
