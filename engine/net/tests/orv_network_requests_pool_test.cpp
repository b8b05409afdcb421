/*
 * Runs groups of requests through one Perform call and checks how many transfers overlap, how a
 * callback can stop the group, how a broken transfer is retried and what is refused. The group
 * passes its callbacks, identifier and download mode on to the requests it holds, so the results
 * of all of them gather in one GroupSeen. Requests are added first, then the mode and callbacks
 * are set, and the record is read once Perform has returned. Server logs and request statuses show
 * what the callbacks alone cannot, such as repeated attempts and requests that never started.
 */
#include "engine/net/orv_network_requests_pool.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace request_group_test {

using Orvane::OrvNetworkRequest;
using Orvane::OrvNetworkRequestsPool;
using Orvane::OrvRequestCaller;

// Entries are added as transfers end, which need not be the order in which the requests were
// added.
struct GroupSeen {
    int done = 0;
    int failed = 0;
    std::vector<int> codes;
    std::vector<std::string> answers;
    std::vector<std::string> urls;
    bool stopAfterFirst = false;
};

bool OnDone(OrvRequestCaller& caller, int code, const char* url) {
    auto* seen = static_cast<GroupSeen*>(caller.userPointer);
    ++seen->done;
    seen->codes.push_back(code);
    seen->urls.push_back(url);
    if (caller.data != nullptr) {
        seen->answers.push_back(caller.data);
        delete[] caller.data;
    }
    // False asks the group to stop, so with stopAfterFirst set no further request may report.
    return !seen->stopAfterFirst;
}

bool OnFail(OrvRequestCaller& caller, int code, const char*) {
    auto* seen = static_cast<GroupSeen*>(caller.userPointer);
    ++seen->failed;
    seen->codes.push_back(code);
    return true;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RequestGroupTest : public testing::Test {
protected:
    void SetUp() override { vmh::Net::SetTransportSettings({ca.pemPath, false}); }
    void TearDown() override { vmh::Net::SetTransportSettings({}); }

    // Numbers the requests 0, 1, 2 and so on. The raw pointer is handed to a group, which owns it
    // once it has been added.
    OrvNetworkRequest* Request(const std::string& url) {
        auto* request = new OrvNetworkRequest(static_cast<std::int32_t>(made++), true);
        request->SetURL(UNI::String(url));
        return request;
    }

    void Watch(OrvNetworkRequestsPool& group) {
        group.RegisterConnectionDoneCallback(&seen, &OnDone);
        group.RegisterConnectionFailCallback(&seen, &OnFail);
    }

    testsupport::TestCertificate ca;
    GroupSeen seen;
    int made = 0;
};

TEST_F(RequestGroupTest, TwelveRunAtMostFiveAtATime) {
    testsupport::LoopbackServer server(&ca);
    server.On("GET", "*", [](const testsupport::ReceivedRequest& r) {
        return testsupport::TextAnswer(200, r.target);
    });
    // Every answer waits until five requests wait together (fewer at the
    // end): a group that ran six at once would show it, one that ran four
    // would time out.
    server.HoldUntilWaiting(5, 12);
    OrvNetworkRequestsPool group;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(group.AddNetworkRequest(Request(server.Url("/f" + std::to_string(i)))));
    }
    // Set after the requests were added, so the mode has to reach requests already in the group.
    group.SetDownloadInMemory();
    Watch(group);
    group.SetID(4);
    ASSERT_TRUE(group.Perform());
    EXPECT_EQ(seen.done, 12);
    EXPECT_EQ(seen.failed, 0);
    EXPECT_EQ(server.MostHeldAtOnce(), 5);
    EXPECT_EQ(server.Requests().size(), 12u);
    std::vector<OrvNetworkRequest*> requests;
    group.GetRequestsList(requests);
    for (OrvNetworkRequest* r : requests) {
        EXPECT_EQ(r->GetStatus(), 3);
        // The requests were made with identifiers 0 to 11; the group's own 4 has replaced them.
        EXPECT_EQ(r->GetID(), 4);
    }
    // All twelve are completed, so removing those empties the group.
    group.RemoveCompletedRequests();
    EXPECT_TRUE(group.IsEmpty());
}

TEST_F(RequestGroupTest, ADoneCallbackReturningFalseStopsTheGroup) {
    testsupport::LoopbackServer server(&ca);
    server.On("GET", "/s", testsupport::TextAnswer(200, "x"));
    // The first five are held until all of them have arrived, so exactly five are under way when
    // the first one finishes.
    server.HoldUntilWaiting(5, 12);
    OrvNetworkRequestsPool group;
    for (int i = 0; i < 12; ++i) group.AddNetworkRequest(Request(server.Url("/s")));
    group.SetDownloadInMemory();
    seen.stopAfterFirst = true;
    Watch(group);
    // Being stopped by a callback is not a failure of the group, so Perform still returns true.
    ASSERT_TRUE(group.Perform());
    EXPECT_EQ(seen.done, 1);
    EXPECT_EQ(server.Requests().size(), 5u);  // the seven never attached never started
    std::vector<OrvNetworkRequest*> requests;
    group.GetRequestsList(requests);
    int completed = 0;
    int ready = 0;
    for (OrvNetworkRequest* r : requests) {
        completed += r->GetStatus() == 3;
        ready += r->GetStatus() == 1;
    }
    EXPECT_EQ(completed, 1);
    // Four transfers were cut short and seven never began. All go back to status 1, which gives
    // the 11.
    EXPECT_EQ(ready, 11);
}

// The first attempt is reset half-way through its body: the retry must give
// the caller exactly one copy of the answer.
TEST_F(RequestGroupTest, ARetryAfterAReceiveErrorStartsFromAnEmptyTarget) {
    const std::string body(64 * 1024, 'b');
    for (const bool inFolder : {false, true}) {
        SCOPED_TRACE(inFolder ? "folder" : "memory");
        testsupport::TempDir folder;
        testsupport::LoopbackServer server(&ca);
        server.On("GET", "/r", testsupport::TextAnswer(200, body));
        testsupport::Answer cut = testsupport::TextAnswer(200, body);
        // The cut comes after 32768 of 65536 bytes. Keeping that part before the retry would give
        // 98304 bytes, which the size checks below would show.
        cut.closeAfterBodyBytes = body.size() / 2;
        cut.reset = true;
        // The single-use answer is taken first; the retry then meets the standing one set above.
        server.Once("GET", "/r", cut);
        OrvNetworkRequestsPool group;
        group.AddNetworkRequest(Request(server.Url("/r")));
        if (inFolder) {
            group.SetDestPath(UNI::String(folder.path().string() + "/"));
        } else {
            group.SetDownloadInMemory();
        }
        // The fixture's record is shared by both passes and has to start empty for the second.
        seen = GroupSeen{};
        Watch(group);
        ASSERT_TRUE(group.Perform());
        // One broken attempt and one retry. The caller hears of the second alone: one done and no
        // fail.
        EXPECT_EQ(server.Requests().size(), 2u);
        ASSERT_EQ(seen.done, 1);
        EXPECT_EQ(seen.failed, 0);
        if (inFolder) {
            const std::string kept = ReadFile(folder.path() / "temp");
            EXPECT_EQ(kept.size(), body.size());
            // Compared as a bool so that a mismatch does not print two texts of 64 KB.
            EXPECT_TRUE(kept == body);
        } else {
            ASSERT_EQ(seen.answers.size(), 1u);
            EXPECT_EQ(seen.answers[0].size(), body.size());
            EXPECT_TRUE(seen.answers[0] == body);
        }
    }
}

TEST_F(RequestGroupTest, TransportFailuresGoToTheFailCallback) {
    std::string closed;
    {
        testsupport::LoopbackServer gone([](const auto&) { return testsupport::Reply{}; }, &ca);
        // Only the address outlives this block. The server closes its port at the end of it, so
        // connecting there is refused.
        closed = gone.Url("/x");
    }
    testsupport::LoopbackServer server(
        [](const auto&) { return testsupport::Reply{testsupport::RawAnswer(404, "no")}; }, &ca);
    OrvNetworkRequestsPool group;
    group.AddNetworkRequest(Request(closed));
    group.AddNetworkRequest(Request(server.Url("/y")));
    group.SetDownloadInMemory();
    Watch(group);
    // True means that the group ran, not that every request succeeded: one of the two fails here.
    ASSERT_TRUE(group.Perform());
    EXPECT_EQ(seen.failed, 1);
    EXPECT_EQ(seen.done, 1);
    // Either request may end first, so the codes are searched for instead of compared by position.
    EXPECT_NE(std::find(seen.codes.begin(), seen.codes.end(), CURLE_COULDNT_CONNECT),
              seen.codes.end());
    EXPECT_NE(std::find(seen.codes.begin(), seen.codes.end(), 404), seen.codes.end());
}

TEST_F(RequestGroupTest, RefusalsChangeNothing) {
    OrvNetworkRequestsPool group;
    EXPECT_FALSE(group.Perform());
    // A refused request is not taken over by the group, so the test keeps ownership and frees it.
    auto withoutUrl = std::make_unique<OrvNetworkRequest>();
    EXPECT_FALSE(group.AddNetworkRequest(withoutUrl.get()));
    EXPECT_TRUE(group.IsEmpty());
    // The last mode set wins: the answer arrives in memory.
    testsupport::LoopbackServer server(
        [](const auto&) { return testsupport::Reply{testsupport::RawAnswer(200, "mem")}; }, &ca);
    group.AddNetworkRequest(Request(server.Url("/m")));
    testsupport::TempDir folder;
    group.SetDestPath(UNI::String(folder.path().string() + "/"));
    group.SetDownloadInMemory();
    Watch(group);
    ASSERT_TRUE(group.Perform());
    ASSERT_EQ(seen.answers.size(), 1u);
    EXPECT_EQ(seen.answers[0], "mem");
    // The folder set first must not receive even an empty file once the memory mode has replaced
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace request_group_test
