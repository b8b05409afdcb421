// The single-thread executor and the file download request, over scripted
// transfers: how many run, in what order, what each outcome becomes, and
// how the list ends.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/products/tests/support/scripted_chart_files.h"
#include "engine/products/tests/support/tiles_download_request_test_access.h"
#include "engine/products/tiles_download_request.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"

namespace tiles_download_request_test {

using TilesDataDownloader::DownloadRequest;
using TilesDataDownloader::ExecutionContextSt;
using TilesDataDownloader::SingleThreadExecutor;
using Result = TilesDataDownloader::TilesDataDownloader::eTileDownloadResult;
using Response = TilesDataDownloader::TilesDataDownloader::TilesDownloadResponseSt;

TEST(SingleThreadExecutorTest, RunsInQueueOrderAndDrainsBeforeItEnds) {
    std::vector<int> ran;
    {
        SingleThreadExecutor executor;
        std::mutex gate;
        std::unique_lock hold(gate);
        // The first function waits, so the other five are queued when the
        // destructor starts.
        executor.Push([&] { std::lock_guard wait(gate); });
        for (int i = 0; i < 5; ++i) executor.Push([&ran, i] { ran.push_back(i); });
        hold.unlock();
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SingleThreadExecutorTest, CopiesOfAContextWithoutASharedExecutorRunOnTwoThreads) {
    const ExecutionContextSt own(nullptr);
    const ExecutionContextSt copy(own);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> done{0};
    for (const ExecutionContextSt* context : {&own, &copy}) {
        context->Push([&] {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            ++done;
        });
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return done == 2; }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

    SingleThreadExecutor shared;
    const ExecutionContextSt a(&shared);
    const ExecutionContextSt b(a);
    std::thread::id first;
    std::thread::id second;
    a.Push([&] { first = std::this_thread::get_id(); });
    b.Push([&] { second = std::this_thread::get_id(); });
    std::atomic<bool> flushed{false};
    a.Push([&] { flushed = true; });
    ASSERT_TRUE(testsupport::Eventually([&] { return flushed.load(); }));
    EXPECT_EQ(first, shared.ThreadId());
    EXPECT_EQ(second, shared.ThreadId());
}

// Something that owns its executor and is let go of inside one of its own
// tasks: its executor ends on its own thread, which must not join itself.
struct OwnsItsExecutor {
    explicit OwnsItsExecutor(std::atomic<bool>& gone) : gone(gone) {}
    ~OwnsItsExecutor() { gone = true; }
    std::atomic<bool>& gone;
    ExecutionContextSt context{nullptr};
};

TEST(SingleThreadExecutorTest, AnExecutorLetGoOfOnItsOwnThreadEndsWithoutJoiningItself) {
    std::atomic<bool> gone{false};
    std::atomic<bool> ranAfter{false};
    auto owner = std::make_shared<OwnsItsExecutor>(gone);
    owner->context.Push([] {});
    owner->context.Push([held = owner] {});
    // Queued behind the last reference: still run before the thread ends.
    owner->context.Push([&ranAfter] { ranAfter = true; });
    owner.reset();
    ASSERT_TRUE(testsupport::Eventually([&] { return gone.load() && ranAfter.load(); }));
}

TEST(SingleThreadExecutorTest, AFunctionPushedAfterTheSharedExecutorEndedIsDropped) {
    auto executor = std::make_unique<SingleThreadExecutor>();
    const ExecutionContextSt context(executor.get());
    executor.reset();
    auto witness = std::make_shared<int>(1);
    context.Push([witness] {});
    EXPECT_EQ(witness.use_count(), 1);
}

// A transfer's end, its body the tile's bytes.
nettest::ScriptedOutcome Served(std::int64_t status = 200,
                                vmh::Net::eResult result = vmh::Net::eResult::kCompleted) {
    nettest::ScriptedOutcome outcome;
    outcome.statusCode = status;
    outcome.result = result;
    outcome.body = "tile";
    return outcome;
}

// The callbacks of one file download, recorded under a lock.
class Recorder {
public:
    DownloadRequest::DownloadControlBlockSt Block(bool withProgress = false) {
        DownloadRequest::DownloadControlBlockSt block;
        if (withProgress) {
            block.onProgress =
                [this](const TilesDataDownloader::TilesDataDownloader::TilesDownloadProgressSt& p) {
                    std::lock_guard lock(mutex);
                    progress.push_back(p.downloadedBytes);
                };
        }
        block.onTileDownloaded = [this](const std::string& file, const std::string& stored,
                                        Result result) {
            std::lock_guard lock(mutex);
            files.push_back({file, stored, result});
            changed.notify_all();
        };
        block.onCompleted = [this](int, Response response) {
            std::lock_guard lock(mutex);
            completions.push_back(response);
            changed.notify_all();
        };
        return block;
    }
    bool WaitForCompletion() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testsupport::kGenerousWait,
                                [this] { return !completions.empty(); });
    }
    bool WaitForFiles(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testsupport::kGenerousWait,
                                [&] { return files.size() >= count; });
    }

    struct File {
        std::string name;
        std::string stored;
        Result result;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<File> files;
    std::vector<Response> completions;
    std::vector<std::uint64_t> progress;
};

class DownloadRequestTest : public ::testing::Test {
protected:
    static constexpr const char* kBody = "tile";

    std::vector<DownloadRequest::DownloadInfoSt> Files(int count) {
        std::vector<DownloadRequest::DownloadInfoSt> files;
        for (int i = 0; i < count; ++i) {
            const std::string name = "F" + std::to_string(i) + ".GMP";
            files.push_back({name, tmtest::ScriptedChartFiles::FileUrl(name), 4,
                             tmtest::ScriptedChartFiles::Md5Of(kBody)});
        }
        return files;
    }
    std::shared_ptr<DownloadRequest> Make(std::vector<DownloadRequest::DownloadInfoSt> files,
                                          bool withProgress = false) {
        return std::make_shared<DownloadRequest>(s.client, ExecutionContextSt(&executor),
                                                 std::move(files), recorder.Block(withProgress));
    }
    // The file a received transfer fetches.
    static std::string FileOf(const nettest::ScriptedTask& task) {
        return task.url.substr(task.url.rfind('/') + 1);
    }

    tmtest::ScriptedChartFiles s;
    Recorder recorder;
    SingleThreadExecutor executor;
};

TEST_F(DownloadRequestTest, AHundredFilesRunFortyFiveAtATimeFromTheBack) {
    auto request = Make(Files(100));
    request->Execute();
    ASSERT_TRUE(s.script->WaitForReceived(45));
    auto received = s.script->Received();
    ASSERT_EQ(received.size(), 45u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(FileOf(received[i]), "F" + std::to_string(99 - i) + ".GMP");
    }
    s.script->Finish(received[0].taskId, Served());
    ASSERT_TRUE(s.script->WaitForReceived(46));
    received = s.script->Received();
    EXPECT_EQ(FileOf(received[45]), "F54.GMP");
    // The rest end as soon as they arrive.
    s.script->SetAutoOutcome([](const nettest::ScriptedTask&) { return Served(); });
    for (std::size_t i = 1; i < received.size(); ++i) {
        s.script->Finish(received[i].taskId, Served());
    }
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.files.size(), 100u);
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].result, 0);
    EXPECT_EQ(s.script->Received().size(), 100u);
    std::set<std::string> stored;
    for (const auto& file : recorder.files) {
        EXPECT_EQ(file.result, Result::downloaded);
        stored.insert(file.stored);
        EXPECT_TRUE(std::filesystem::exists(s.downloads / file.stored));
    }
    EXPECT_EQ(stored.size(), 100u);
}

TEST_F(DownloadRequestTest, EachOutcomeBecomesItsResultAndTheListStillEndsWithZero) {
    struct Case {
        std::int64_t status;
        vmh::Net::eResult result;
        Result expected;
    };
    const Case cases[] = {
        {200, vmh::Net::eResult::kCompleted, Result::downloaded},
        {404, vmh::Net::eResult::kCompleted, Result::notFound},
        {403, vmh::Net::eResult::kCompleted, Result::forbidden},
        {500, vmh::Net::eResult::kCompleted, Result::failed},
        {-1, vmh::Net::eResult::kTimedOut, Result::failed},
        {-1, vmh::Net::eResult::kFailed, Result::failed},
        {-1, vmh::Net::eResult::kAborted, Result::aborted},
    };
    s.script->SetAutoOutcome([&](const nettest::ScriptedTask& task) {
        const int index = std::stoi(FileOf(task).substr(1));
        return Served(cases[index].status, cases[index].result);
    });
    auto request = Make(Files(static_cast<int>(std::size(cases))));
    request->Execute();
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.files.size(), std::size(cases));
    for (const auto& file : recorder.files) {
        const int index = std::stoi(file.name.substr(1));
        SCOPED_TRACE(file.name);
        EXPECT_EQ(file.result, cases[index].expected);
        EXPECT_EQ(std::filesystem::exists(s.downloads / file.stored),
                  cases[index].expected == Result::downloaded);
    }
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].result, 0);
}

TEST_F(DownloadRequestTest, AbortEndsTheRunningTransfersAndDropsThePending) {
    auto request = Make(Files(55));
    request->Execute();
    ASSERT_TRUE(s.script->WaitForReceived(45));
    request->Abort();
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.files.size(), 45u);
    for (const auto& file : recorder.files) EXPECT_EQ(file.result, Result::aborted);
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].result, 2);
    EXPECT_EQ(s.script->Received().size(), 45u);
}

TEST_F(DownloadRequestTest, AbortBeforeTheStartDoesNothingAndTheListStillRuns) {
    s.script->SetAutoOutcome([](const nettest::ScriptedTask&) { return Served(); });
    auto request = Make(Files(3));
    request->Abort();
    request->Execute();
    request->Execute();
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.files.size(), 3u);
    EXPECT_EQ(recorder.completions[0].result, 0);
    // The second start did nothing.
    EXPECT_EQ(s.script->Received().size(), 3u);
}

// Nothing would ever end a list without files: it ends at once.
TEST_F(DownloadRequestTest, AnEmptyListEndsAtOnceWithResultZero) {
    auto request = Make({});
    request->Execute();
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    EXPECT_TRUE(recorder.files.empty());
    ASSERT_EQ(recorder.completions.size(), 1u);
    EXPECT_EQ(recorder.completions[0].result, 0);
    EXPECT_TRUE(s.script->Received().empty());
}

TEST_F(DownloadRequestTest, AFileListedTwiceIsStoredUnderTwoNames) {
    s.script->SetAutoOutcome([](const nettest::ScriptedTask&) { return Served(); });
    auto files = Files(1);
    files.push_back(files[0]);
    auto request = Make(files);
    request->Execute();
    ASSERT_TRUE(recorder.WaitForCompletion());
    std::lock_guard lock(recorder.mutex);
    ASSERT_EQ(recorder.files.size(), 2u);
    EXPECT_EQ(recorder.files[0].name, recorder.files[1].name);
    EXPECT_NE(recorder.files[0].stored, recorder.files[1].stored);
    for (const auto& file : recorder.files) {
        EXPECT_EQ(file.stored.rfind("F0.GMP", 0), 0u);
        EXPECT_GT(file.stored.size(), std::string("F0.GMP").size());
    }
}

// The bytes of the whole list, told once for each change of a transfer's
// count; a retried transfer starting again from 0 takes its bytes off.
TEST_F(DownloadRequestTest, ProgressIsToldOncePerChangeOfTheDownloadedBytes) {
    s.script->SetCapacity(0);  // the transfers wait while the reports are given
    auto request = Make(Files(2), true);
    request->Execute();
    std::vector<std::string> running;
    std::atomic<bool> listed{false};
    executor.Push([&] {
        running = TilesDataDownloader::DownloadRequestTestAccess::RunningForTests(*request);
        listed = true;
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return listed.load(); }));
    ASSERT_EQ(running.size(), 2u);
    std::atomic<bool> reported{false};
    executor.Push([&] {
        using Access = TilesDataDownloader::DownloadRequestTestAccess;
        Access::ReportProgressForTests(*request, running[0], 4, 1);
        Access::ReportProgressForTests(*request, running[0], 4, 1);  // the same count again
        Access::ReportProgressForTests(*request, running[1], 4, 3);
        Access::ReportProgressForTests(*request, running[0], 4, 0);  // retried from the start
        Access::ReportProgressForTests(*request, "unknown", 4, 2);
        reported = true;
    });
    ASSERT_TRUE(testsupport::Eventually([&] { return reported.load(); }));
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_EQ(recorder.progress, (std::vector<std::uint64_t>{1, 4, 3}));
    }
    request->Abort();
    s.script->SetCapacity(100);
    ASSERT_TRUE(recorder.WaitForCompletion());
}

// A request that owns its executor and ends inside its own task: it must
// neither hang nor take the process down.
TEST_F(DownloadRequestTest, ARequestWithItsOwnExecutorEndsOnItsOwnThread) {
    s.script->SetAutoOutcome([](const nettest::ScriptedTask&) { return Served(); });
    std::weak_ptr<DownloadRequest> weak;
    {
        auto request = std::make_shared<DownloadRequest>(s.client, ExecutionContextSt(nullptr),
                                                         Files(2), recorder.Block());
        weak = request;
        request->Execute();
    }
    ASSERT_TRUE(recorder.WaitForCompletion());
    EXPECT_TRUE(testsupport::Eventually([&] { return weak.expired(); }));
}

}  // namespace tiles_download_request_test
