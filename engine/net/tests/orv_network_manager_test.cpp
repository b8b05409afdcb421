/*
 * Drives the request manager against a loopback HTTPS server and checks what its worker thread
 * does with queued, aborted, suspended and late work. The manager's callbacks write short event
 * strings into a shared journal, and the server keeps its own log of received paths, so a test can
 * compare both views. Tests that need a known queue call Execute before StartThread, since nothing
 * leaves the queue until the worker exists. Shutdown serves as the barrier: work queued on a
 * started, unsuspended manager has run by the time it returns, so the journal can then be read
 * without polling.
 */
#include "engine/net/orv_network_manager.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/net/orv_network_request.h"
#include "engine/net/orv_network_requests_pool.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/eventually.h"
#include "tests/support/gate.h"
#include "tests/support/loopback_server.h"

namespace network_manager_test {

using Orvane::OrvNetworkManager;
using Orvane::OrvNetworkRequest;
using Orvane::OrvRequestCaller;

// What the manager told, in order, as "<kind> <id>".
struct Journal {
    std::mutex mutex;
    std::vector<std::string> events;
    // Both gates are set together or both stay null; OnStarted waits on this one without a null
    // check of its own.
    testsupport::Gate* holdFirstStart = nullptr;
    testsupport::Gate* firstStarted = nullptr;

    // The lock is needed because the worker adds events while a test thread may be polling Count.
    void Add(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    int Count(const std::string& prefix) {
        std::lock_guard lock(mutex);
        int n = 0;
        // rfind with position 0 matches only at the start of the event, so "done" counts "done 0
        // 200" and "done 1 404" alike. An identifier in the prefix is matched as text: "aborted 1"
        // would also count "aborted 12".
        for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

void OnStarted(void* user, std::int32_t id) {
    auto* journal = static_cast<Journal*>(user);
    journal->Add("started " + std::to_string(id));
    // Once the gate is open, later starts skip the wait, so just the first request is held on the
    // worker.
    if (journal->firstStarted != nullptr && !journal->firstStarted->IsOpen()) {
        journal->firstStarted->Open();
        journal->holdFirstStart->Wait();
    }
}
void OnCompleted(void* user, std::int32_t id) {
    static_cast<Journal*>(user)->Add("completed " + std::to_string(id));
}
void OnAborted(void* user, std::int32_t id) {
    static_cast<Journal*>(user)->Add("aborted " + std::to_string(id));
}
bool OnRequestDone(OrvRequestCaller& caller, int code, const char*) {
    static_cast<Journal*>(caller.userPointer)
        ->Add("done " + std::to_string(caller.identifier) + " " + std::to_string(code));
    // The answer block belongs to the callback, which must release it with the array form of
    // delete.
    delete[] caller.data;
    return true;
}

class RequestManagerTest : public testing::Test {
protected:
    void SetUp() override {
        vmh::Net::SetTransportSettings({ca.pemPath, false});
        manager.RegisterRequestStartedCb(&journal, &OnStarted);
        manager.RegisterRequestCompleteCb(&journal, &OnCompleted);
        manager.RegisterAbortedInQueueCb(&journal, &OnAborted);
    }
    void TearDown() override {
        // The worker has to stop before the transport settings are cleared. Tests that have
        // already shut the manager down reach this as a second call, which returns at once.
        manager.Shutdown();
        vmh::Net::SetTransportSettings({});
    }

    // The returned pointer is raw on purpose: Execute, or a group, takes the request over and the
    // test never deletes it.
    OrvNetworkRequest* Request(const std::string& path) {
        auto* request = new OrvNetworkRequest();
        request->SetURL(UNI::String(server.Url(path)));
        request->SetDownloadInMemory();
        request->RegisterConnectionDoneCallback(&journal, &OnRequestDone);
        return request;
    }

    std::vector<std::string> Targets() {
        std::vector<std::string> targets;
        for (const auto& r : server.Requests()) targets.push_back(r.target);
        return targets;
    }

    // Member order matters. The server is built with the address of the certificate, and the
    // manager, declared last, is destroyed first, while the journal and server its requests point
    // to still exist.
    testsupport::TestCertificate ca;
    testsupport::LoopbackServer server{
        [](const auto& r) { return testsupport::Reply{testsupport::RawAnswer(200, r.target)}; },
        &ca};
    Journal journal;
    OrvNetworkManager manager;
};

TEST_F(RequestManagerTest, IdentifiersStartAtZeroAndAreReused) {
    // No thread runs yet, so both requests stay queued and the identifiers and the status below
    // are predictable.
    EXPECT_EQ(manager.Execute(Request("/a")), 0);
    EXPECT_EQ(manager.Execute(Request("/b")), 1);
    EXPECT_EQ(manager.GetRequestStatus(0), OrvNetworkManager::kQueued);
    // Releasing 0 frees the number even though "/a" still waits under it. "/c" then gets 0 again,
    // the caller's own 40 is taken as given, and all four requests still run in queue order.
    manager.ReleaseIdentifier(0);
    EXPECT_EQ(manager.Execute(Request("/c")), 0);
    EXPECT_EQ(manager.Execute(Request("/d"), 40), 40);
    ASSERT_TRUE(manager.StartThread());
    manager.Shutdown();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(manager.GetRequestStatus(0), OrvNetworkManager::kUnknown);
    EXPECT_EQ(journal.Count("done"), 4);
    EXPECT_EQ(journal.Count("completed"), 4);
}

TEST_F(RequestManagerTest, RunWorkReportsStartedThenCallbacksThenCompleted) {
    ASSERT_TRUE(manager.StartThread());
    const std::int32_t id = manager.Execute(Request("/one"));
    manager.Shutdown();
    // Comparing the whole list checks the order and also that no further event was told.
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"started " + std::to_string(id),
                                                          "done " + std::to_string(id) + " 200",
                                                          "completed " + std::to_string(id)}));
}

// The abort and its request reach the worker in one batch: the abort must
// still drop it.
TEST_F(RequestManagerTest, AnAbortBehindItsRequestInOneBatchDropsIt) {
    const std::int32_t dropped = manager.Execute(Request("/dropped"));
    manager.Abort(dropped);
    const std::int32_t kept = manager.Execute(Request("/kept"));
    ASSERT_TRUE(manager.StartThread());
    manager.Shutdown();
    EXPECT_EQ(Targets(), std::vector<std::string>{"/kept"});
    EXPECT_EQ(journal.Count("aborted " + std::to_string(dropped)), 1);
    EXPECT_EQ(journal.Count("done " + std::to_string(dropped)), 0);
    EXPECT_EQ(journal.Count("started " + std::to_string(dropped)), 0);
    EXPECT_EQ(journal.Count("completed " + std::to_string(kept)), 1);
    EXPECT_EQ(manager.GetRequestStatus(dropped), OrvNetworkManager::kUnknown);
}

TEST_F(RequestManagerTest, AbortWhileSuspendedDropsAtOnceAndResumeRunsTheRestInOrder) {
    ASSERT_TRUE(manager.StartThread());
    manager.Suspend();
    const std::int32_t a = manager.Execute(Request("/a"));
    const std::int32_t b = manager.Execute(Request("/b"));
    const std::int32_t c = manager.Execute(Request("/c"));
    manager.Abort(b);
    // Suspending stops requests but not aborts. The abort is handled on the worker, so the test
    // has to poll for it before looking at the state.
    ASSERT_TRUE(testsupport::Eventually([&] { return journal.Count("aborted") == 1; }));
    EXPECT_TRUE(manager.IsSuspended());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(manager.GetRequestStatus(b), OrvNetworkManager::kUnknown);
    EXPECT_EQ(manager.GetRequestStatus(a), OrvNetworkManager::kQueued);
    manager.Resume();
    manager.Shutdown();
    EXPECT_EQ(Targets(), (std::vector<std::string>{"/a", "/c"}));
    EXPECT_EQ(journal.Count("aborted " + std::to_string(b)), 1);
    EXPECT_EQ(journal.Count("completed " + std::to_string(c)), 1);
}

TEST_F(RequestManagerTest, AbortOfTheRunningRequestDoesNothing) {
    testsupport::Gate started;
    testsupport::Gate release;
    // The gates are set before the thread starts because OnStarted reads these pointers without
    // the lock.
    journal.firstStarted = &started;
    journal.holdFirstStart = &release;
    ASSERT_TRUE(manager.StartThread());
    const std::int32_t id = manager.Execute(Request("/running"));
    // From here the worker is held inside OnStarted, so the request cannot finish before Abort is
    // called.
    ASSERT_TRUE(started.Wait());
    EXPECT_EQ(manager.GetRequestStatus(id), OrvNetworkManager::kRunning);
    manager.Abort(id);
    release.Open();
    // Waits until the worker is done with the two gates, which are locals of this test.
    manager.Shutdown();
    EXPECT_EQ(journal.Count("aborted"), 0);
    EXPECT_EQ(journal.Count("done " + std::to_string(id) + " 200"), 1);
}

TEST_F(RequestManagerTest, MoreThanAHundredQueuedAllRun) {
    // Requests without URL end at once, without traffic; each is still
    // started and completed.
    for (int i = 0; i < 250; ++i) manager.Execute(new OrvNetworkRequest());
    ASSERT_TRUE(manager.StartThread());
    manager.Shutdown();
    EXPECT_EQ(journal.Count("started"), 250);
    EXPECT_EQ(journal.Count("completed"), 250);
}

TEST_F(RequestManagerTest, GroupsRunOnTheWorkerWithTheirIdentifier) {
    auto* group = new Orvane::OrvNetworkRequestsPool();
    group->AddNetworkRequest(Request("/g1"));
    group->AddNetworkRequest(Request("/g2"));
    group->SetDownloadInMemory();
    ASSERT_TRUE(manager.StartThread());
    const std::int32_t id = manager.Execute(group);
    manager.Shutdown();
    // The group counts as one piece of work: two requests reach the server, but one start and one
    // completion are told, under the identifier Execute gave the group.
    EXPECT_EQ(journal.Count("started " + std::to_string(id)), 1);
    EXPECT_EQ(journal.Count("completed " + std::to_string(id)), 1);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(RequestManagerTest, WorkQueuedAfterShutdownNeverRuns) {
    ASSERT_TRUE(manager.StartThread());
    manager.Shutdown();
    manager.Shutdown();  // a second one returns at once
    manager.Execute(Request("/late"));
    EXPECT_TRUE(server.Requests().empty());
    // The destructor frees it without running it.
}

TEST(NetworkManagerLifeTest, ShutdownOfAManagerNeverStartedReturnsAtOnce) {
    OrvNetworkManager manager;
    manager.Execute(new OrvNetworkRequest());
    // One request is still queued here and no worker exists to take it, so waiting for the queue
    // to drain would hang.
    manager.Shutdown();
    EXPECT_FALSE(manager.IsSuspended());
}

}  // namespace network_manager_test
