// The update check of the tiles service client: pages, parallel limit,
// failures, aborts and the installation of the collected updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/downloads/tests/support/tiles_client_fixture.h"
#include "engine/net/tests/support/scripted_network_tasks_executor.h"
#include "tests/support/eventually.h"

namespace orv_tile_update_check_test {

using downloads_fakes::Entry;
using downloads_fakes::OwnerEntry;
using downloads_fakes::ScriptedTileStore;
using nettest::ScriptedOutcome;
using testsupport::FakeTile;
using testsupport::ReceivedRequest;
using vmh::Net::eResult;

// Runs the tiles client's update check in two settings. With a scripted executor the test itself
// ends each page, so late answers, aborts and the number of pages in flight are under its control;
// with the fake tiles service the requests really travel and the updates found are then installed.
// Client tests share one order: Start, an identifier from the owner, CheckUpdates, then a wait for
// the owner's recorded entries before they are compared. The request builder is also tested
// directly, on process-wide settings that are reset around the call.
constexpr const char* kNoUpdates = R"({"total_corrections":0,"list":[]})";

// Latitude comes first here, while the request sends longitude as x. A failed conversion is
// recorded with EXPECT, since ASSERT needs a function that returns void.
Orvane::OrvGeoPoint Point(double lat, double lon) {
    Orvane::OrvGeoPoint point;
    EXPECT_TRUE(point.FromLatLon(lat, lon));
    return point;
}

std::vector<OwnerEntry> Without(const std::vector<OwnerEntry>& entries, const char* what) {
    std::vector<OwnerEntry> kept;
    for (const OwnerEntry& e : entries) {
        if (e.what != what) kept.push_back(e);
    }
    return kept;
}

// Update pages on a scripted session executor: the test ends each page.
class ScriptedUpdateCheck : public downloads_fakes::TilesClientFixture {
protected:
    // The base fixture comes first, then its sessions are replaced by a manager whose executor
    // follows the script. Tests call Start only after this. The manager owns the executor, while
    // the script is shared so that the test can read requests and end them.
    void SetUp() override {
        TilesClientFixture::SetUp();
        script = std::make_shared<nettest::ExecutorScript>();
        UseSessions(std::make_shared<vmh::Net::NetworkManager>(
            std::make_unique<nettest::ScriptedNetworkTasksExecutor>(script)));
    }
    void TearDown() override {
        // A hook must not reach the client while it goes.
        owner.OnEntry(nullptr);
        TilesClientFixture::TearDown();
    }
    // Ends the received page at `index` and waits until the executor took
    // the outcome.
    void Finish(std::size_t index, const ScriptedOutcome& outcome) {
        // The index counts pages as the executor received them over the whole test, not per check.
        // A failed ASSERT_LT leaves just this function: the page stays unfinished and the calling
        // test goes on.
        const auto received = script->Received();
        ASSERT_LT(index, received.size());
        script->Finish(received[index].taskId, outcome);
    }
    std::shared_ptr<nettest::ExecutorScript> script;
};

TEST_F(ScriptedUpdateCheck, PagesTheCoverageAndKeepsToTheParallelLimit) {
    // With pages of 100 tiles, 250 charts need three pages: 100, 100 and 50. The community kind
    // repeats these three and S57 adds one, which makes the 7 pages awaited below.
    store->SetCoverageCount(Orvane::kTileChartData, 250);
    ASSERT_TRUE(Start(false, true, {100, 2}));
    const std::int32_t id = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    std::size_t finished = 0;
    while (finished < 7) {
        // One page ends per turn and its slot must be refilled: with 0 finished 2 must have
        // arrived, with 1 finished 3, and from 5 finished on the count stays at 7. The wait proves
        // that both slots are used, the check after it that no third one is.
        ASSERT_TRUE(script->WaitForReceived(std::min<std::size_t>(finished + 2, 7)));
        EXPECT_LE(script->Received().size() - finished, 2u);
        Finish(finished, {200, eResult::kCompleted, kNoUpdates, {}});
        ++finished;
    }
    ASSERT_TRUE(owner.WaitForEntries(1));
    const auto received = script->Received();
    ASSERT_EQ(received.size(), 7u);
    const char* kinds[] = {"qz2", "qz2", "qz2", "ugd", "ugd", "ugd", "s57"};
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(
            received[i].url.find(std::string("/api/v4/tiles/") + kinds[i] + "/info/updates?x="),
            std::string::npos)
            << received[i].url;
    }
    // Community pages carry the chart coverage; S57 sends the store's empty
    // page as it is.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(received[i + 3].requestBody, received[i].requestBody);
    EXPECT_NE(received[0].requestBody, received[1].requestBody);
    EXPECT_EQ(received[6].requestBody, ScriptedTileStore::kEmptyPage);
    // Finding no updates is a result, not an error: the report comes with a count of 0 and 0
    // bytes.
    EXPECT_EQ(owner.Entries(),
              (std::vector<OwnerEntry>{Entry("UpdatesInfoReceivedPrivate", 0, id, -1, {}, 0, 0)}));
    EXPECT_EQ(part->Update(id, true).statusCode, Orvane::eREQUEST_REJECTED);
}

TEST_F(ScriptedUpdateCheck, OneTimedOutPageEndsTheCheckWithOneError) {
    ASSERT_TRUE(Start(false, true, {100, 2}));
    const std::int32_t id = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(script->WaitForReceived(2));
    Finish(0, {0, eResult::kTimedOut, "", {}});
    ASSERT_TRUE(owner.WaitForEntries(1));
    // This answer arrives after the check has ended with an error. It names an update, so a client
    // that still counted it would have something to report.
    Finish(1, {200, eResult::kCompleted, R"({"list":[{"name":"T08AAAAA","bytes":5}]})", {}});
    // The third page may have started before the table was emptied.
    if (script->WaitForReceived(3)) Finish(2, {200, eResult::kCompleted, kNoUpdates, {}});
    // A later check shows the earlier answers were dropped.
    store->SetCoverageFails(true);
    // The failing coverage shows in the return value and adds no entry, so the comparison below
    // still expects just the timeout of the first check.
    EXPECT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eINTERNAL_ERROR);
    EXPECT_EQ(owner.Entries(), (std::vector<OwnerEntry>{Entry("ErrorUpdatePrivate", 0, id, -1,
                                                              {Orvane::eTIMEOUT_PROBLEM})}));
}

TEST_F(ScriptedUpdateCheck, PagesThatAllFailToAnswerReportAnError) {
    struct Case {
        ScriptedOutcome outcome;
    };
    // Both transfers complete without a usable list, one by its HTTP status and the other because
    // its body is not JSON. They end as eUNDEFINED_ERROR, while the timeout above keeps its own
    // code.
    const Case kCases[] = {
        {{500, eResult::kCompleted, "{}", {}}},
        {{200, eResult::kCompleted, "not json", {}}},
    };
    ASSERT_TRUE(Start(false, true, {100, 3}));
    std::size_t done = 0;
    for (const Case& c : kCases) {
        const std::int32_t id = owner.GetRequestIdentifier();
        ASSERT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
        // The script keeps the pages of the first case, so the second waits for 6 and ends indexes
        // 3 to 5.
        ASSERT_TRUE(script->WaitForReceived(done + 3));
        for (std::size_t i = 0; i < 3; ++i) Finish(done + i, c.outcome);
        done += 3;
        // Waiting for the newest entry to carry this identifier keeps the second case from taking
        // the first one's error for its own.
        ASSERT_TRUE(owner.WaitUntil([id](const std::vector<OwnerEntry>& e) {
            return !e.empty() && e.back().requestId == id;
        }));
        EXPECT_EQ(owner.Entries().back(),
                  Entry("ErrorUpdatePrivate", 0, id, -1, {Orvane::eUNDEFINED_ERROR}));
    }
}

TEST_F(ScriptedUpdateCheck, AbortMidCheckReportsOnceAndDropsTheRest) {
    ASSERT_TRUE(Start(false, true, {100, 2}));
    const std::int32_t id = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(script->WaitForReceived(2));
    part->AbortAllRequests();
    ASSERT_TRUE(owner.WaitForEntries(1));
    // The executor may count its aborts after the report has arrived, hence the polling. The
    // entries are compared after that, so that a second report from an aborted page has a chance
    // to show.
    ASSERT_TRUE(testsupport::Eventually([&] { return script->Aborts() >= 2; }));
    EXPECT_EQ(owner.Entries(),
              (std::vector<OwnerEntry>{
                  Entry("StatusUpdatePrivate", 0, id, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
}

// Reports leave after the state lock is released: an owner that calls back
// into the client from the report, or takes its own lock there while
// another thread holds it calling in, neither deadlocks nor inverts locks.
TEST_F(ScriptedUpdateCheck, OwnerMayCallBackFromItsReports) {
    ASSERT_TRUE(Start(false, true, {100, 1}));
    std::mutex ownerMutex;
    std::atomic<int> calledBack{0};
    // The counter goes up only after the call into the client returns, so a value of 2 shows that
    // both reports got through it.
    owner.OnEntry([&](const OwnerEntry&) {
        std::lock_guard lock(ownerMutex);
        part->Update(-1, false);
        ++calledBack;
    });
    const std::int32_t first = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(first, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(script->WaitForReceived(1));
    {
        // Here the owner's lock is taken first, then the client is entered. If a report were made
        // with the state lock held, the hook would take the two the other way round, and two
        // threads could wait for each other.
        std::lock_guard lock(ownerMutex);
        part->Update(-1, false);
    }
    Finish(0, {0, eResult::kFailed, "", {}});
    ASSERT_TRUE(owner.WaitForEntries(1));
    const std::int32_t second = owner.GetRequestIdentifier();
    const std::size_t sent = script->Received().size();
    ASSERT_EQ(part->CheckUpdates(second, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(script->WaitForReceived(sent + 1));
    // The first report came from a failed transfer, this one comes from an abort, so both ways of
    // ending a check run with the hook in place.
    part->AbortAllRequests();
    ASSERT_TRUE(owner.WaitForEntries(2));
    // Both hooks returned: the reports did not wait for a lock.
    ASSERT_TRUE(testsupport::Eventually([&] { return calledBack.load() == 2; }));
    EXPECT_EQ(owner.Entries(),
              (std::vector<OwnerEntry>{
                  Entry("ErrorUpdatePrivate", 0, first, -1, {Orvane::eCONNECTION_PROBLEM}),
                  Entry("StatusUpdatePrivate", 0, second, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
}

// Real transfers to the fake: what a page sends, and the installation of
// the collected updates as a map update.
class RealUpdateCheck : public downloads_fakes::TilesClientFixture {};

TEST_F(RealUpdateCheck, UpdatesAreCollectedAndInstalledAsAMapUpdate) {
    store->SetCoverageCount(Orvane::kTileChartData, 1);
    ASSERT_TRUE(Start());
    FakeTile chart;
    chart.name = "T08AAAAA";
    chart.archive = "chart archive";
    chart.version = 700;
    FakeTile community = chart;
    community.archive = "community archive";
    FakeTile current;
    current.name = "T08BBBBB";
    current.version = 50;
    // The installed version equals the offered one, 50, so this tile must not be collected
    // although the service lists it.
    store->SetInstalledVersion("T08BBBBB", Orvane::kTileChartData, 50);
    service.AddTile("qz2", chart);
    service.AddTile("ugd", community);
    service.SetUpdates("qz2", {chart, current}, 2);
    service.SetUpdates("ugd", {community}, 1);
    const std::int32_t id = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(id, Point(44.2, 12.7), 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.WaitForEntries(1));
    // Two updates are expected, the chart and the community tile of the same name: 13 + 17 = 30
    // bytes. T08BBBBB adds to neither number.
    const std::uint64_t bytes = chart.archive.size() + community.archive.size();
    EXPECT_EQ(owner.Entries().at(0), Entry("UpdatesInfoReceivedPrivate", 0, id, -1, {}, 2, bytes));

    auto pages = service.Logged("/api/v4/tiles/");
    ASSERT_EQ(pages.size(), 3u);
    // Two run at once: their order in the log is the server's.
    const auto rank = [](const ReceivedRequest& r) {
        // The position of the three-letter kind in this string is its rank: qz2 gives 0, ugd 3 and
        // s57 6.
        const std::string order = "qz2ugds57";
        return order.find(r.path.substr(std::string("/api/v4/tiles/").size(), 3));
    };
    std::sort(pages.begin(), pages.end(), [&](const ReceivedRequest& a, const ReceivedRequest& b) {
        return rank(a) < rank(b);
    });
    const char* kinds[] = {"qz2", "ugd", "s57"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i]);
        const ReceivedRequest& page = pages[i];
        EXPECT_EQ(page.method, "POST");
        EXPECT_EQ(page.path, std::string("/api/v4/tiles/") + kinds[i] + "/info/updates");
        // With position 0, rfind matches at the start alone, so x must be the first parameter.
        // Both coordinates are compared by their leading digits, which leaves room for rounding
        // further on.
        EXPECT_EQ(page.query.rfind("x=12.7", 0), 0u) << page.query;
        EXPECT_NE(page.query.find("&y=44.", 0), std::string::npos) << page.query;
        EXPECT_EQ(page.Header("Authorization"), std::string("Bearer ") + kJwt);
        EXPECT_EQ(page.Header("Content-Type"), "application/xml");
    }
    EXPECT_EQ(pages[2].body, ScriptedTileStore::kEmptyPage);

    const std::int32_t install = owner.GetRequestIdentifier();
    // The installation's batch as its files are answered: a first batch of
    // the three checked kinds, marked as a map update.
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, bool>> batches;
    for (const char* kind : {"qz2", "ugd"}) {
        // Captured by value below, because this variable ends with each turn of the loop while the
        // handler runs later. What is captured by reference lives until the test ends.
        const std::string archive = std::string(kind) == "qz2" ? chart.archive : community.archive;
        service.Server().On("GET", testsupport::TilesServiceFake::Path(kind, "download/T08AAAAA"),
                            [&, archive](const ReceivedRequest&) {
                                // The record is read while the download is being answered, when
                                // the batch is still running. The client is asked before the lock
                                // is taken, so the test does not hold its lock while calling in.
                                const auto record = part->GetRequestRecord(install);
                                std::lock_guard lock(mutex);
                                batches.emplace_back(record.mDownloadMask, record.IsMapUpdate());
                                return testsupport::TextAnswer(200, archive);
                            });
    }
    ASSERT_EQ(part->Update(install, true).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForStatus(Orvane::DOWNLOAD_ENDED));
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    const auto downloads = service.Logged("/api/v4/tiles/");
    std::vector<std::string> asked;
    // The log still starts with the three check pages, so the downloads begin at index 3. They are
    // sorted because the two may arrive in either order.
    for (std::size_t i = 3; i < downloads.size(); ++i) {
        asked.push_back(downloads[i].path + "?" + downloads[i].query);
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "/api/v4/tiles/qz2/download/T08AAAAA?dtype=manual&isUpdate=true",
                         "/api/v4/tiles/ugd/download/T08AAAAA?dtype=manual&isUpdate=true"}));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(batches, (std::vector<std::pair<std::uint32_t, bool>>{{0x3C0000, true},
                                                                        {0x3C0000, true}}));
    }
    EXPECT_EQ(store->Count("SetLastUpdated"), 1);
    EXPECT_EQ(store->Installs().size(), 2u);
    // The updates were handed over: a second installation has none.
    EXPECT_EQ(part->Update(owner.GetRequestIdentifier(), true).statusCode,
              Orvane::eREQUEST_REJECTED);
}

// Every identification header is on the request, empty when its setting
// is; the signed-in user's token as a bearer token.
TEST(UpdateListRequest, CarriesEveryHeaderEvenWhenEmpty) {
    auto& settings = Orvane::OrvNetworkSettings::GetInstance();
    settings.Reset();
    // The request is built and inspected but not sent, so nothing needs to listen at this address.
    // The reset before clears what other tests left in the shared settings, the one after leaves
    // nothing behind.
    settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String("https://127.0.0.1:9/"));
    const auto request = Orvane::CreateHttpRequest(UNI::String("<page/>"), "ugd",
                                                   UNI::String("1.5"), UNI::String("-2.25"));
    settings.Reset();
    EXPECT_EQ(request->url.toUtf8(),
              "https://127.0.0.1:9/api/v4/tiles/ugd/info/updates?x=1.5&y=%2d2.25");
    EXPECT_EQ(request->method, vmh::Net::eHttpMethod::kPost);
    EXPECT_EQ(request->body.toUtf8(), "<page/>");
    EXPECT_EQ(request->timeout, 360u);
    std::vector<std::pair<std::string, std::string>> headers;
    for (const auto& [name, value] : request->headers) {
        headers.emplace_back(name.toUtf8(), value.toUtf8());
    }
    // The pairs are compared in order. Only the server address was set, so the values are empty
    // but for the content type and the bearer prefix; a header dropped for being empty would make
    // the lists differ.
    EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{
                           {"Authorization", "Bearer "},
                           {"Content-Type", "application/xml"},
                           {"User-Agent", ""},
                           {"X-Orvane-Client-Id", ""},
                           {"X-Orvane-Configuration-Token", ""},
                           {"X-Orvane-Developer-Token", ""},
                           {"X-Orvane-Mobile-App-Token", ""}}));
}

}  // namespace orv_tile_update_check_test
