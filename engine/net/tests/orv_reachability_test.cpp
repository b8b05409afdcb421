#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/orv_reachability.h"
#include "engine/net/tests/support/net_test_hooks.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using testsupport::LoopbackServer;
using testsupport::Reply;

Reply Status(int code) { return {testsupport::RawAnswer(code, "")}; }

// An address on which nothing listens: a server's port after it stopped.
std::string RefusingUrl() {
    LoopbackServer gone([](const auto&) { return Status(200); });
    return gone.Url("/gone");
}

// Records the platform operations the engine half calls, in order.
class RecordingReachability : public Orvane::OrvReachability {
public:
    using Orvane::OrvReachability::OrvReachability;
    ~RecordingReachability() override { ShutDown(); }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(mutex);
        return calls;
    }
    int Count(const std::string& call) const {
        const auto all = Calls();
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }

protected:
    void StartNotifier(const std::string& host) override { Record("start " + host); }
    void StopNotifier() override { Record("stop"); }
    void ReachabilityStatusChange() override { Record("status"); }
    void InternetConnectionChange() override {
        Record(InternetConnectionAvailable() ? "internet up" : "internet down");
    }

private:
    void Record(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    mutable std::mutex mutex;
    std::vector<std::string> calls;
};

class OrvReachabilityTest : public testing::Test {
protected:
    void SetUp() override { OrvReachabilitySetProbeTimeoutsForTests(2000ms, 300ms); }
    void TearDown() override { OrvReachabilityResetProbeTimeoutsForTests(); }

    // Waits until every message queued so far has run: a stop queued last
    // runs after them.
    static bool Drain(RecordingReachability& r) {
        const int stops = r.Count("stop");
        r.StopReachability();
        return testsupport::Eventually([&] { return r.Count("stop") > stops; });
    }
};

TEST_F(OrvReachabilityTest, StartCarriesTheFirstAddressAndStopFollowsInOrder) {
    RecordingReachability r({"first.invalid", "second.invalid"});
    r.StartReachability();
    ASSERT_TRUE(Drain(r));
    EXPECT_EQ(r.Calls(), (std::vector<std::string>{"start first.invalid", "stop"}));
}

TEST_F(OrvReachabilityTest, StartWithNoAddressCarriesAnEmptyHost) {
    RecordingReachability r(std::vector<std::string>{});
    r.StartReachability();
    ASSERT_TRUE(Drain(r));
    EXPECT_EQ(r.Calls().front(), "start ");
}

TEST_F(OrvReachabilityTest, InternetComesWhenALaterAddressAnswers200) {
    LoopbackServer missing([](const auto&) { return Status(404); });
    LoopbackServer ok([](const auto&) { return Status(200); });
    RecordingReachability r({missing.Url("/probe"), ok.Url("/probe")});
    r.NetworkStatusDidChange(1);
    // The status is stored and reported on the caller's thread at once.
    EXPECT_EQ(r.GetNetworkStatus(), 1);
    EXPECT_EQ(r.Calls(), std::vector<std::string>{"status"});
    ASSERT_TRUE(testsupport::Eventually([&] { return r.InternetConnectionAvailable(); }));
    ASSERT_TRUE(Drain(r));
    EXPECT_EQ(r.Count("internet up"), 1);
    ASSERT_EQ(missing.Requests().size(), 1u);
    EXPECT_EQ(missing.Requests()[0].method, "HEAD");
    EXPECT_EQ(ok.Requests()[0].method, "HEAD");
}

TEST_F(OrvReachabilityTest, VerdictIsReportedOnlyWhenItFlips) {
    LoopbackServer ok([](const auto&) { return Status(200); });
    RecordingReachability r({ok.Url("/probe")});
    r.NetworkStatusDidChange(1);
    r.NetworkStatusDidChange(2);
    ASSERT_TRUE(Drain(r));
    EXPECT_EQ(r.Count("internet up"), 1);
    EXPECT_EQ(r.Count("status"), 2);
    EXPECT_EQ(ok.Requests().size(), 2u);
    // Status 0 makes it unavailable without a probe.
    r.NetworkStatusDidChange(0);
    ASSERT_TRUE(Drain(r));
    EXPECT_FALSE(r.InternetConnectionAvailable());
    EXPECT_EQ(r.Count("internet down"), 1);
    EXPECT_EQ(ok.Requests().size(), 2u);
}

TEST_F(OrvReachabilityTest, RefusedAndSilentAddressesAreSkippedInTurn) {
    LoopbackServer silent([](const auto&) { return Reply{"", true}; });
    LoopbackServer ok([](const auto&) { return Status(200); });
    RecordingReachability r({RefusingUrl(), silent.Url("/probe"), ok.Url("/probe")});
    r.NetworkStatusDidChange(1);
    ASSERT_TRUE(Drain(r));
    EXPECT_TRUE(r.InternetConnectionAvailable());
    EXPECT_EQ(silent.Requests().size(), 1u);
    EXPECT_EQ(ok.Requests().size(), 1u);
}

TEST_F(OrvReachabilityTest, NoAnswerOf200LeavesTheInternetUnavailableAndSilent) {
    LoopbackServer silent([](const auto&) { return Reply{"", true}; });
    LoopbackServer missing([](const auto&) { return Status(404); });
    LoopbackServer moved([](const auto&) {
        return Reply{"HTTP/1.1 301 X\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"};
    });
    RecordingReachability r(
        {RefusingUrl(), silent.Url("/p"), missing.Url("/p"), moved.Url("/p"), ""});
    r.NetworkStatusDidChange(1);
    ASSERT_TRUE(Drain(r));
    EXPECT_FALSE(r.InternetConnectionAvailable());
    EXPECT_EQ(r.Count("internet up") + r.Count("internet down"), 0);
    EXPECT_EQ(moved.Requests().size(), 1u);  // the redirect is not followed
}

// With a minute's time-outs the abort is what ends the probe; a broken abort
// shows as this case taking that minute.
TEST_F(OrvReachabilityTest, ShutDownDuringAProbeEndsWithoutAVerdict) {
    OrvReachabilitySetProbeTimeoutsForTests(60s, 60s);
    LoopbackServer silent([](const auto&) { return Reply{"", true}; });
    auto r = std::make_unique<RecordingReachability>(std::vector<std::string>{silent.Url("/p")});
    r->NetworkStatusDidChange(1);
    ASSERT_TRUE(testsupport::Eventually([&] { return silent.Requests().size() == 1; }));
    RecordingReachability* raw = r.get();
    raw->ShutDown();
    EXPECT_EQ(raw->Count("internet up") + raw->Count("internet down"), 0);
    EXPECT_FALSE(raw->InternetConnectionAvailable());
    r.reset();
}

TEST_F(OrvReachabilityTest, MessagesAfterShutDownAreDropped) {
    RecordingReachability r({"first.invalid"});
    r.ShutDown();
    r.StartReachability();
    r.ShutDown();
    EXPECT_TRUE(r.Calls().empty());
}

}  // namespace
