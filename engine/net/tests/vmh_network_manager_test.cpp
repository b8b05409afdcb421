// The session network manager over a scripted executor: which task runs
// when, and that every started task reports exactly once.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/tests/support/scripted_network_tasks_executor.h"
#include "engine/net/vmh_network_manager.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace session_manager_test {

using vmh::Net::eResult;
using vmh::Net::HttpRequest;
using vmh::Net::NetworkManager;

struct Report {
    std::string body;
    std::string url;
    std::int64_t status = 0;
    std::uint32_t tag = 0;
    eResult result = eResult::kCompleted;
    vmh::Net::HttpHeaders headers;
};

// Every completion of a test, by the request's URL.
class Reports {
public:
    NetworkManager::DataCompletion Data() {
        return [this](const std::string& body, const UNI::String& url,
                      const NetworkManager::HttpResponse& response, eResult result) {
            std::lock_guard lock(mutex_);
            reports_.push_back({body, url.toUtf8(), response.statusCode, response.optData, result,
                                response.headers});
        };
    }
    std::vector<Report> All() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return reports_.size();
    }
    int CountFor(const std::string& url) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Report& r : reports_) n += r.url == url ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

std::unique_ptr<HttpRequest> Request(const std::string& url, const std::string& body = {}) {
    auto request = std::make_unique<HttpRequest>(UNI::String(url));
    request->body = UNI::String(body);
    return request;
}

class NetworkManagerTest : public testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<NetworkManager>(
            std::make_unique<nettest::ScriptedNetworkTasksExecutor>(script));
    }
    void TearDown() override {
        // A held executor would keep the manager's last turn going.
        script->SetCapacity(10);
        manager.reset();
    }

    std::unique_ptr<NetworkManager::Task> Start(NetworkManager::NetworkSession& session,
                                                const std::string& url) {
        auto task = session.dataTask(Request(url), reports.Data());
        task->Execute();
        return task;
    }

    std::shared_ptr<nettest::ExecutorScript> script = std::make_shared<nettest::ExecutorScript>();
    std::unique_ptr<NetworkManager> manager;
    NetworkManager::NetworkSession* sessionGoing = nullptr;
    Reports reports;
};

TEST_F(NetworkManagerTest, SessionsAreServedInTurnOneTaskEach) {
    script->SetCapacity(0);
    auto a = manager->CreateNetworkSession();
    auto b = manager->CreateNetworkSession();
    std::vector<std::unique_ptr<NetworkManager::Task>> tasks;
    for (int i = 1; i <= 5; ++i) tasks.push_back(Start(*a, "https://a/" + std::to_string(i)));
    tasks.push_back(Start(*b, "https://b/1"));
    script->SetCapacity(3);
    ASSERT_TRUE(script->WaitForReceived(3));
    const auto received = script->Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].url, "https://a/1");
    EXPECT_EQ(received[1].url, "https://b/1");
    EXPECT_EQ(received[2].url, "https://a/2");
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    for (const auto& t : received) script->Finish(t.taskId, {});
    ASSERT_TRUE(testsupport::Eventually([&] { return reports.Count() == 6; }));
}

TEST_F(NetworkManagerTest, ACompletedTaskReportsItsAnswerOnce) {
    script->SetAutoOutcome([](const nettest::ScriptedTask& task) {
        return nettest::ScriptedOutcome{
            404, eResult::kCompleted, "missing:" + task.requestBody, {"ETag: \"x\""}};
    });
    auto session = manager->CreateNetworkSession();
    auto task = session->dataTask(Request("https://host/p", "sent"), reports.Data());
    task->SetOptData(77);
    task->Execute();
    task->Execute();  // a second start does nothing
    ASSERT_TRUE(testsupport::Eventually([&] { return reports.Count() == 1; }));
    session.reset();
    const Report r = reports.All()[0];
    EXPECT_EQ(r.result, eResult::kCompleted);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "missing:sent");
    EXPECT_EQ(r.url, "https://host/p");
    EXPECT_EQ(r.tag, 77u);
    EXPECT_EQ(r.headers.at(UNI::String("etag")), UNI::String("\"x\""));
    EXPECT_EQ(script->Received().size(), 1u);
    EXPECT_FALSE(task->Abort());  // done
}

TEST_F(NetworkManagerTest, AbortBeforeStartChangesNothing) {
    auto session = manager->CreateNetworkSession();
    auto task = session->dataTask(Request("https://host/idle"), reports.Data());
    EXPECT_FALSE(task->Abort());
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    task->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return reports.Count() == 1; }));
    EXPECT_EQ(reports.All()[0].result, eResult::kCompleted);
}

TEST_F(NetworkManagerTest, AQueuedTaskAbortedReportsAbortedOnce) {
    script->SetCapacity(0);
    auto session = manager->CreateNetworkSession();
    auto task = Start(*session, "https://host/queued");
    EXPECT_TRUE(task->Abort());
    EXPECT_FALSE(task->Abort());
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    script->SetCapacity(10);
    ASSERT_TRUE(testsupport::Eventually([&] { return reports.Count() == 1; }));
    session.reset();
    EXPECT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    EXPECT_EQ(reports.All()[0].status, -1);
}

TEST_F(NetworkManagerTest, ARunningTaskAbortedReportsAbortedEvenWhenItCompletedMeanwhile) {
    auto session = manager->CreateNetworkSession();
    auto task = Start(*session, "https://host/running");
    ASSERT_TRUE(script->WaitForReceived(1));
    const std::uint32_t id = script->Received()[0].taskId;
    {
        // The answer is in; the abort arrives before the manager reports it.
        const auto pause = script->PauseTurns();
        script->Finish(id, {200, eResult::kCompleted, "late", {}});
        task->Abort();
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return reports.Count() == 1; }));
    session.reset();
    EXPECT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
}

// Queued tasks of a destroyed session used to vanish without a word, and a
// caller waiting on one waited for ever.
TEST_F(NetworkManagerTest, DestroyingASessionReportsQueuedAndRunningTasksBeforeItReturns) {
    auto session = manager->CreateNetworkSession();
    std::vector<std::unique_ptr<NetworkManager::Task>> tasks;
    tasks.push_back(Start(*session, "https://host/run1"));
    tasks.push_back(Start(*session, "https://host/run2"));
    ASSERT_TRUE(script->WaitForReceived(2));
    script->SetCapacity(0);
    for (int i = 1; i <= 3; ++i)
        tasks.push_back(Start(*session, "https://host/q" + std::to_string(i)));
    session.reset();
    // Nothing is waited for: the destructor has returned.
    const auto all = reports.All();
    ASSERT_EQ(all.size(), 5u);
    for (const Report& r : all) {
        EXPECT_EQ(r.result, eResult::kAborted) << r.url;
        EXPECT_EQ(r.status, -1) << r.url;
    }
    EXPECT_EQ(script->Received().size(), 2u);  // the queued ones never ran
}

TEST_F(NetworkManagerTest, ATaskStartedOnADestroyedSessionReportsAbortedAtOnce) {
    auto session = manager->CreateNetworkSession();
    auto task = session->dataTask(Request("https://host/late"), reports.Data());
    session.reset();
    task->Execute();
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    EXPECT_TRUE(script->Received().empty());
}

TEST_F(NetworkManagerTest, ATaskStartedWhileItsSessionIsDestroyedReportsAbortedBeforeItReturns) {
    auto session = manager->CreateNetworkSession();
    std::unique_ptr<NetworkManager::Task> followUp;
    auto first = session->dataTask(
        Request("https://host/first"),
        [&](const std::string&, const UNI::String&, const NetworkManager::HttpResponse&, eResult) {
            // The session is going: this start is refused at once.
            followUp = sessionGoing->dataTask(Request("https://host/follow-up"), reports.Data());
            followUp->Execute();
        });
    sessionGoing = session.get();
    first->Execute();
    ASSERT_TRUE(script->WaitForReceived(1));
    session.reset();
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].url, "https://host/follow-up");
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    EXPECT_EQ(script->Received().size(), 1u);
}

TEST_F(NetworkManagerTest, AfterTheManagerWentSessionsEndAtOnceAndNewTasksReportAborted) {
    auto session = manager->CreateNetworkSession();
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    auto first = Start(*session, "https://host/before");
    manager.reset();  // runs what was queued to its end
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].result, eResult::kCompleted);
    auto after = Start(*session, "https://host/after");
    ASSERT_EQ(reports.Count(), 2u);
    EXPECT_EQ(reports.All()[1].result, eResult::kAborted);
    session.reset();
}

// Completions used to run under the running-task lock, so one that
// destroyed another session hung the manager thread for good.
TEST_F(NetworkManagerTest, ACompletionMayDestroyAnotherSessionWithRunningTasks) {
    auto other = manager->CreateNetworkSession();
    auto otherTask = Start(*other, "https://host/other");
    ASSERT_TRUE(script->WaitForReceived(1));
    auto session = manager->CreateNetworkSession();
    std::atomic<bool> destroyed{false};
    auto task = session->dataTask(
        Request("https://host/first"),
        [&](const std::string&, const UNI::String&, const NetworkManager::HttpResponse&, eResult) {
            other.reset();
            destroyed = true;
        });
    task->Execute();
    ASSERT_TRUE(script->WaitForReceived(2));
    script->Finish(script->Received()[1].taskId, {});
    ASSERT_TRUE(testsupport::Eventually([&] { return destroyed.load(); }));
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.All()[0].url, "https://host/other");
    EXPECT_EQ(reports.All()[0].result, eResult::kAborted);
    session.reset();
}

TEST_F(NetworkManagerTest, ACompletionMayDestroyItsOwnSession) {
    auto session = manager->CreateNetworkSession();
    std::atomic<bool> destroyed{false};
    auto task = session->dataTask(
        Request("https://host/self"),
        [&](const std::string&, const UNI::String&, const NetworkManager::HttpResponse&, eResult) {
            session.reset();
            destroyed = true;
        });
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    task->Execute();
    ASSERT_TRUE(testsupport::Eventually([&] { return destroyed.load(); }));
}

// An owner that drops its task only from work its task's completion hands
// on (work that may never run) is still freed once the task has reported:
// the task lets go of its completion.
TEST_F(NetworkManagerTest, AReportedTaskLetsGoOfItsCompletionAndWhatItHolds) {
    struct Owner {
        std::unique_ptr<NetworkManager::Task> task;
    };
    const testsupport::TempDir folder;
    script->SetAutoOutcome([](const auto&) { return nettest::ScriptedOutcome{}; });
    auto session = manager->CreateNetworkSession();
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "download task" : "data task");
        auto owner = std::make_shared<Owner>();
        const std::weak_ptr<Owner> watched = owner;
        std::atomic<bool> reported{false};
        if (download) {
            owner->task = session->downloadTask(
                Request("https://host/file"), UNI::String((folder / "file").string()),
                [owner, &reported](const UNI::String&, const NetworkManager::HttpResponse&,
                                   eResult) { reported = true; });
        } else {
            owner->task =
                session->dataTask(Request("https://host/data"),
                                  [owner, &reported](const std::string&, const UNI::String&,
                                                     const NetworkManager::HttpResponse&,
                                                     eResult) { reported = true; });
        }
        owner->task->Execute();
        owner.reset();
        ASSERT_TRUE(testsupport::Eventually([&] { return reported.load(); }));
        EXPECT_TRUE(testsupport::Eventually([&] { return watched.expired(); }));
    }
}

TEST_F(NetworkManagerTest, ASynchronousRunPassesTheExecutorsResultThrough) {
    struct Case {
        nettest::ScriptedOutcome outcome;
        std::int64_t status;
    };
    const Case cases[] = {
        {{200, eResult::kCompleted, "ok", {}}, 200},
        {{-1, eResult::kTimedOut, "", {}}, -1},
        {{-1, eResult::kFailed, "", {}}, -1},
    };
    auto session = manager->CreateNetworkSession();
    for (const Case& c : cases) {
        script->SetAutoOutcome([&](const auto&) { return c.outcome; });
        Reports sync;
        auto task = session->dataTask(Request("https://host/sync"), sync.Data());
        task->ExecuteSync();
        ASSERT_EQ(sync.Count(), 1u);
        EXPECT_EQ(sync.All()[0].result, c.outcome.result);
        EXPECT_EQ(sync.All()[0].status, c.status);
        EXPECT_FALSE(task->Abort());  // a synchronous run is never Executing
    }
}

}  // namespace session_manager_test
