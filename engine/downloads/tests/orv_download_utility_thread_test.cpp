// The utility thread of a download manager: items run in the order posted,
// one at a time, and Shutdown waits for what was posted before it.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/downloads/orv_download_manager.h"
#include "engine/downloads/orv_download_utility_thread.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"

namespace orv_download_utility_thread_test {

using Orvane::OrvDownloadedResourceInfo;

// Records what its utility thread hands it; a file named "hold" waits at
// the gate first.
class ProbeManager final : public Orvane::OrvDownloadManager {
public:
    // Shuts down while this class is still whole: once the base destructor runs, the mutex, the
    // list and the gate are gone, and a handler still running on the utility thread would use
    // them.
    ~ProbeManager() override { Shutdown(); }

    Orvane::OrvDownloadUtilityThread& Utility() { return *mUtilityThread; }

    void HandleDownloadedFile(OrvDownloadedResourceInfo* resource) override {
        // The name is copied out first, because the handler owns the resource and frees it before
        // it waits or records.
        const std::string name = resource->mPath.toUtf8();
        delete resource;
        if (name == "hold") {
            // Raised before the wait, so a test that sees it knows the utility thread is inside
            // this handler and takes no further item until the gate opens.
            holding = true;
            gate.Wait();
        }
        Add(name);
    }
    void HandleProcessingStartedSignal(Orvane::DWNLMGR_DOWNLOAD_TYPE type) override {
        Add("start " + std::to_string(type));
    }
    void HandleProcessingEndedSignal() override { Add("end"); }

    std::vector<std::string> Handled() {
        std::lock_guard lock(mutex);
        return handled;
    }

    testsupport::Gate gate;
    std::atomic<bool> holding{false};

private:
    void Add(const std::string& item) {
        std::lock_guard lock(mutex);
        handled.push_back(item);
    }
    std::mutex mutex;
    std::vector<std::string> handled;
};

OrvDownloadedResourceInfo* File(const std::string& name) {
    return new OrvDownloadedResourceInfo(UNI::String(name), OrvDownloadedResourceInfo::kChartTile,
                                         OrvDownloadedResourceInfo::kInstall);
}

TEST(DownloadUtilityThread, RunsItemsInTheOrderPosted) {
    ProbeManager manager;
    manager.Utility().NotifyDownloadStarted(Orvane::MANUAL);
    manager.Utility().ProcessDownloadedFile(File("file 1"));
    manager.Utility().ProcessDownloadedFile(File("file 2"));
    manager.Utility().NotifyDownloadEnded();
    // Shutdown comes before the list is read; it waits for the four posted items, so the
    // comparison needs no polling.
    manager.Utility().Shutdown();
    EXPECT_EQ(manager.Handled(), (std::vector<std::string>{"start 1", "file 1", "file 2", "end"}));
}

TEST(DownloadUtilityThread, MoreFilesThanThePoolHoldsAllRun) {
    ProbeManager manager;
    manager.Utility().ProcessDownloadedFile(File("hold"));
    // Without this wait the loop could post while "hold" was still queued, and the thread would
    // not yet be known to be blocked.
    ASSERT_TRUE(testsupport::Eventually([&] { return manager.holding.load(); }));
    std::vector<std::string> expected{"hold"};
    // With the thread blocked, all twenty files pile up behind "hold"; the list must end with 21
    // names in the order posted.
    for (int i = 0; i < 20; ++i) {
        expected.push_back("file " + std::to_string(i));
        manager.Utility().ProcessDownloadedFile(File(expected.back()));
    }
    manager.gate.Open();
    manager.Utility().Shutdown();
    EXPECT_EQ(manager.Handled(), expected);
}

TEST(DownloadUtilityThread, ShutdownWaitsForTheQueuedFilesAndRefusesLaterOnes) {
    ProbeManager manager;
    manager.Utility().ProcessDownloadedFile(File("hold"));
    ASSERT_TRUE(testsupport::Eventually([&] { return manager.holding.load(); }));
    for (const char* name : {"a", "b", "c"}) manager.Utility().ProcessDownloadedFile(File(name));
    std::atomic<bool> shuttingDown{false};
    // The gate opens from a second thread, since this one is about to block in Shutdown. The flag
    // goes up just before that call, so the four files are still outstanding around the time
    // Shutdown is entered.
    std::thread opener([&] {
        testsupport::Eventually([&] { return shuttingDown.load(); });
        manager.gate.Open();
    });
    shuttingDown = true;
    manager.Utility().Shutdown();
    // Copied before the join, to show what had been handled at the moment Shutdown returned.
    const std::vector<std::string> atReturn = manager.Handled();
    opener.join();
    EXPECT_EQ(atReturn, (std::vector<std::string>{"hold", "a", "b", "c"}));
    // Posted after the end: never handled (and its description is freed).
    manager.Utility().ProcessDownloadedFile(File("late"));
    manager.Utility().NotifyDownloadEnded();
    // The manager is shut down after its utility thread already was, and the destructor does it
    // once more, so repeated calls must be harmless.
    manager.Shutdown();
    EXPECT_EQ(manager.Handled(), atReturn);
}

}  // namespace orv_download_utility_thread_test
