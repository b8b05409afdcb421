// The coverage, area download and update-check requests against the HTTPS
// fake of the chart-files service, each on an executor of the test's own.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tests/support/tiles_coverage_fake.h"
#include "engine/products/tests/support/tiles_recording_callbacks.h"
#include "engine/products/tiles_coverage.h"
#include "engine/products/tiles_coverage_request.h"
#include "engine/products/tiles_download_area_request.h"
#include "engine/products/tiles_single_thread_executor.h"
#include "engine/products/tiles_update_request.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"

namespace tiles_requests_test {

using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::DownloadContentType;
using TilesDataDownloader::ExecutionContextSt;
using TilesDataDownloader::SingleThreadExecutor;
using TilesDataDownloader::SubscriptionType;
using TilesDataDownloader::TileManifestRequestInfo;
using TilesDataDownloader::TilesCoverage;
using TilesDataDownloader::TilesCoverageRequestImpl;
using TilesDataDownloader::TilesDownloadRequestImpl;
using TilesDataDownloader::TilesUpdateRequestImpl;
using Velmarsh::Razurarez::Semicircles::BoundingBox;
using Downloader = TilesDataDownloader::TilesDataDownloader;
using Status = Downloader::eTilesDownloadStatus;
using OpResult = Downloader::eOpResult;

// The coverage and area requests built by the fixture all ask for this one kind. The file rows
// written by hand in these tests carry the flag word 0x8000, which is bit 15 alone.
constexpr DownloadContentType kKind = DownloadContentType::Flag15;

// A cell spans four file columns and four file rows in these tests: files at (132, 80), (133, 80)
// and (134, 81) lie in cell (33, 20), since 132 / 4 = 33 and 80 / 4 = 20, while column 136 starts
// cell 34.
BoundingBox Cell(std::uint32_t x, std::uint32_t y) { return TilesCoverage::GetBoundingBox({x, y}); }

// The first box is taken by value, so growing it leaves the caller's box as it was.
BoundingBox Join(BoundingBox a, const BoundingBox& b) {
    a.Add(b);
    return a;
}

// What a callback was told, waited for from the test thread.
template <typename Response, typename Result>
struct Answers {
    // Guards the list below, which is filled from the callback and read by the test thread.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Response, Result>> got;

    // Appends and never overwrites, so a request that reports twice shows up as two entries.
    void Add(Response response, Result result) {
        std::lock_guard lock(mutex);
        got.emplace_back(std::move(response), result);
        changed.notify_all();
    }
    // The predicate is checked before sleeping, so an answer that came before the call still
    // counts. False means that the time ran out. The lock is released on return, so tests that go
    // on to check for a second report take the mutex again.
    bool Wait(std::size_t count = 1) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testsupport::kGenerousWait,
                                [&] { return got.size() >= count; });
    }
};

using CoverageAnswers = Answers<Downloader::TilesCoverageResponseSt, OpResult>;
using UpdateAnswers = Answers<Downloader::TilesUpdateResponseSt, OpResult>;

// Builds requests that share one client, one store and one executor, but does not start them: each
// test calls Execute itself and can therefore abort before or after it.
class RequestsTest : public ::testing::Test {
protected:
    // The callback holds the answers by reference, so they have to outlive the request; the tests
    // declare them first for that reason. The leading int of the callback is dropped.
    std::shared_ptr<TilesCoverageRequestImpl> Coverage(const BoundingBox& box,
                                                       CoverageAnswers& answers) {
        return std::make_shared<TilesCoverageRequestImpl>(
            client, store, ExecutionContextSt(&executor), box, SubscriptionType::Standard, kKind,
            [&answers](int, Downloader::TilesCoverageResponseSt response, OpResult result) {
                answers.Add(std::move(response), result);
            });
    }
    std::shared_ptr<TilesDownloadRequestImpl> Area(const BoundingBox& box,
                                                   tmtest::RecordingCallbacks& recorder) {
        Downloader::TilesDownloadControlBlockSt block = recorder.MakeControlBlock();
        // The request's own block differs from the recorder's in the completion callback, which
        // has an extra leading int. The lambda drops it and passes the response on; the other
        // three callbacks go through unchanged.
        TilesDownloadRequestImpl::TilesDownloadImplControlBlockSt impl{
            block.onProgress, block.onStatusChange, block.onTileDownloaded,
            [completed = block.onCompleted](int, Downloader::TilesDownloadResponseSt response) {
                completed(response);
            }};
        return std::make_shared<TilesDownloadRequestImpl>(client, store,
                                                          ExecutionContextSt(&executor), box,
                                                          SubscriptionType::Standard, kKind, impl);
    }
    // An update check needs neither a box nor the coverage store, just the list of installed
    // files. The callback is also handed a list of files, which is ignored here.
    std::shared_ptr<TilesUpdateRequestImpl> Update(std::vector<TileManifestRequestInfo> installed,
                                                   UpdateAnswers& answers) {
        return std::make_shared<TilesUpdateRequestImpl>(
            client, ExecutionContextSt(&executor), std::move(installed),
            [&answers](int, const std::vector<TileManifestRequestInfo>&,
                       Downloader::TilesUpdateResponseSt response,
                       OpResult result) { answers.Add(std::move(response), result); });
    }
    // Counts the requests whose path names the bounding box listing, adding 0 or 1 for each, so
    // downloads and update checks do not disturb the number.
    std::size_t Listings() {
        std::size_t count = 0;
        for (const auto& r : f.fake.ChartFiles().Requests())
            count += r.path.find("/BoundingBox") != std::string::npos;
        return count;
    }
    // A listing answer that waits for the test.
    std::shared_ptr<testsupport::Hold> HoldNextListing() {
        // The hold is shared by the queued answer and the test: the test waits on it until the
        // request has arrived, then releases it. The body is an empty array, a valid listing of an
        // empty area.
        auto hold = std::make_shared<testsupport::Hold>();
        testsupport::Answer answer = testsupport::JsonAnswer(200, "[]");
        answer.hold = hold;
        f.fake.ChartFiles().Once("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox",
                                 answer);
        return hold;
    }

    // Comes first because the client below is made from it. Members are destroyed in reverse
    // order, so the fixture also outlasts the client, the store and the executor.
    tmtest::ChartFilesFixture f;
    std::shared_ptr<TilesDataDownloader::CSSRestClient> client = f.MakeClient();
    tmtest::InstalledSetCoverage store;
    // Last: its thread ends before what its tasks use.
    SingleThreadExecutor executor;
};

TEST_F(RequestsTest, CoverageOfAKnownBoxAsksNobody) {
    // An empty list still marks the cell as known, which is different from a cell that was never
    // listed. The request can therefore succeed with no tiles and without a listing.
    store.Update(Cell(33, 20), {});
    CoverageAnswers answers;
    const auto request = Coverage(Cell(33, 20), answers);
    request->Execute();
    ASSERT_TRUE(answers.Wait());
    EXPECT_EQ(answers.got[0].second, OpResult::success);
    EXPECT_TRUE(answers.got[0].first.tiles.empty());
    EXPECT_TRUE(f.fake.ChartFiles().Requests().empty());
}

TEST_F(RequestsTest, CoverageOfAHalfKnownBoxListsOnlyTheUnknownCells) {
    f.AddFile(f.TileFile(1, 132, 80, std::string(1000, 'a')));  // cell (33, 20)
    f.AddFile(f.TileFile(2, 136, 80, std::string(2500, 'b')));  // cell (34, 20)
    // The western cell is known and holds file 1; the eastern one is not.
    CoverageTileInfo one;
    // Written by hand to match file 1 on the server: the same name and the same 1000 bytes. The
    // store supplies this record, as the western cell is not listed again.
    one.mapId = 1;
    one.fileName = f.TileFile(1, 132, 80, "").fileName;
    one.fileFlags = 0x8000;
    one.fileSize = 1000;
    store.Update(Cell(33, 20), {one});
    CoverageAnswers answers;
    // The owner keeps a request until it reported, as the downloader does.
    const auto request = Coverage(Join(Cell(33, 20), Cell(34, 20)), answers);
    request->Execute();
    ASSERT_TRUE(answers.Wait());
    ASSERT_EQ(answers.got[0].second, OpResult::success);
    const auto& response = answers.got[0].first;
    // The known tile comes from the store and the other from the listing; the answer has to merge
    // both, with file 1 ahead of file 2.
    ASSERT_EQ(response.tiles.size(), 2u);
    EXPECT_EQ(response.tiles[0].mapId, 1u);
    EXPECT_EQ(response.tiles[1].mapId, 2u);
    // 1000 bytes from the stored record plus 2500 from the listed file.
    EXPECT_EQ(response.totalSize, 3500.0);
    const auto requests = f.fake.ChartFiles().Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The joined box covers two cells, but the one listing sent must be cut down to the eastern
    // cell. Its four edges are compared as decimal text, the form they have in the query.
    const BoundingBox east = Cell(34, 20);
    EXPECT_EQ(testsupport::QueryParameter(requests[0].query, "west"), std::to_string(east.west));
    EXPECT_EQ(testsupport::QueryParameter(requests[0].query, "east"), std::to_string(east.east));
    EXPECT_EQ(testsupport::QueryParameter(requests[0].query, "north"), std::to_string(east.north));
    EXPECT_EQ(testsupport::QueryParameter(requests[0].query, "south"), std::to_string(east.south));
}

TEST_F(RequestsTest, AnEmptyListingIsRecordedAndNotAskedForAgain) {
    // Both rounds ask for the same cell with a new request. The first gets an empty listing from
    // the server and the second has to be answered from what the first recorded.
    for (int round = 0; round < 2; ++round) {
        CoverageAnswers answers;
        const auto request = Coverage(Cell(10, 10), answers);
        request->Execute();
        ASSERT_TRUE(answers.Wait());
        EXPECT_EQ(answers.got[0].second, OpResult::success);
        EXPECT_TRUE(answers.got[0].first.tiles.empty());
    }
    EXPECT_EQ(f.fake.ChartFiles().Requests().size(), 1u);
    BoundingBox box = Cell(10, 10);
    // False means that no part of the box is missing any more, although the cell holds no tiles.
    EXPECT_FALSE(store.FitMissingCoverageBoundingBox(box));
}

// A failed listing records nothing, so the same box is asked for next time;
// a 200 that is not an array is such a failure, not an empty area.
TEST_F(RequestsTest, AFailedListingRecordsNothing) {
    // Two error statuses, then two bad bodies under status 200: an object where an array is
    // expected, and text that is not JSON.
    const testsupport::Answer answers[] = {
        testsupport::JsonAnswer(401, "{}"), testsupport::JsonAnswer(500, "{}"),
        testsupport::JsonAnswer(200, "{}"), testsupport::JsonAnswer(200, "garbage")};
    for (const testsupport::Answer& answer : answers) {
        SCOPED_TRACE(std::to_string(answer.status) + " " + answer.body);
        // Queued anew for each round, so that every listing in the loop meets its own bad answer.
        f.fake.ChartFiles().Once("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox",
                                 answer);
        CoverageAnswers got;
        const auto request = Coverage(Cell(11, 11), got);
        request->Execute();
        ASSERT_TRUE(got.Wait());
        EXPECT_EQ(got.got[0].second, OpResult::failure);
        EXPECT_TRUE(got.got[0].first.tiles.empty());
        EXPECT_EQ(got.got[0].first.totalSize, 0.0);
        // True means that the cell is still missing. That is also what lets the next round reach
        // the server with the same cell; had a failure been recorded, the queued answer would go
        // unused.
        BoundingBox box = Cell(11, 11);
        EXPECT_TRUE(store.FitMissingCoverageBoundingBox(box));
    }
}

TEST_F(RequestsTest, CoverageAbortedBeforeOrWhileWaitingReportsOnceAsAborted) {
    CoverageAnswers before;
    auto early = Coverage(Cell(12, 12), before);
    // Aborting first must not swallow the report: the request still answers once it is executed,
    // and it must not send a listing.
    early->Abort();
    early->Execute();
    ASSERT_TRUE(before.Wait());
    // Queued after the early request has answered, so the held listing is left for the late one.
    const auto hold = HoldNextListing();
    CoverageAnswers waiting;
    // The same cell as before. This request reaches the server, so the early abort cannot have
    // marked the cell as known.
    auto late = Coverage(Cell(12, 12), waiting);
    late->Execute();
    // Makes sure that the listing is in flight before the abort; without it the abort could come
    // before anything was sent and repeat the first half of the test.
    ASSERT_TRUE(hold->WaitReached(1));
    late->Abort();
    // The report has to come while the server is still holding its answer, so the abort does not
    // wait for the network. The second abort follows a finished request and must add no report.
    ASSERT_TRUE(waiting.Wait());
    late->Abort();
    hold->Release();
    // One request went out: the one aborted while it waited.
    EXPECT_EQ(Listings(), 1u);
    // The counts are read under the mutex, since a wrongly repeated report could arrive from the
    // other thread at this moment.
    std::lock_guard lockBefore(before.mutex);
    ASSERT_EQ(before.got.size(), 1u);
    EXPECT_EQ(before.got[0].second, OpResult::aborted);
    std::lock_guard lockWaiting(waiting.mutex);
    ASSERT_EQ(waiting.got.size(), 1u);
    EXPECT_EQ(waiting.got[0].second, OpResult::aborted);
}

TEST_F(RequestsTest, AreaDownloadFetchesEveryFileAndReportsThreeOfWhichOneIsMissing) {
    // Three files in one cell, with contents of 3, 3 and 5 bytes, which the byte total at the end
    // relies on.
    f.AddFile(f.TileFile(1, 132, 80, "one"));
    f.AddFile(f.TileFile(2, 133, 80, "two"));
    f.AddFile(f.TileFile(3, 134, 81, "three"));
    // The third is listed, but the server no longer has it.
    f.fake.ChartFiles().On("GET", "/download/" + f.TileFile(3, 134, 81, "").fileName,
                           testsupport::TextAnswer(404, "gone"));
    tmtest::RecordingCallbacks recorder;
    const auto request = Area(Cell(33, 20), recorder);
    request->Execute();
    ASSERT_TRUE(recorder.WaitForCompletion());
    // Each pair is the old and the new status, so every pair starts where the one before it ended.
    EXPECT_EQ(recorder.Statuses(),
              (std::vector<std::pair<Status, Status>>{{Status::created, Status::fetchingList},
                                                      {Status::fetchingList, Status::downloading},
                                                      {Status::downloading, Status::finished}}));
    const auto tiles = recorder.Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    int missing = 0;
    // Files are told apart by their map id and not by position, so the test does not depend on the
    // order in which they finish.
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.tile.fileName);
        if (t.tile.mapId == 3) {
            ++missing;
            EXPECT_EQ(t.result, Downloader::eTileDownloadResult::notFound);
            EXPECT_FALSE(std::filesystem::exists(f.downloads / t.storedFile));
        } else {
            EXPECT_EQ(t.result, Downloader::eTileDownloadResult::downloaded);
            EXPECT_TRUE(std::filesystem::exists(f.downloads / t.storedFile));
        }
    }
    EXPECT_EQ(missing, 1);
    const auto completions = recorder.Completions();
    ASSERT_EQ(completions.size(), 1u);
    // The missing file counts as a tile but not as a downloaded one. It does not fail the whole
    // download either: the result stays 0.
    EXPECT_EQ(completions[0].tilesCount, 3u);
    EXPECT_EQ(completions[0].downloadedCount, 2u);
    EXPECT_EQ(completions[0].result, 0);
    const auto progress = recorder.Progress();
    ASSERT_FALSE(progress.empty());
    // 3 + 3 + 5 = 11: the total includes the file that could not be fetched.
    EXPECT_EQ(progress.back().totalBytes, 11u);
}

// The phases each way an area download ends.
TEST_F(RequestsTest, AreaDownloadStatusSequences) {
    // One way for an area download to end. Without a listing the fake answers by itself, and with
    // no files added that is an empty area. The expected result is 0 for a normal end, 1 for a
    // failed listing and 2 for an abort.
    struct Case {
        const char* name;
        int abortWhen;  // 0 never, 1 before the start, 2 while the list is fetched
        std::optional<testsupport::Answer> listing;
        std::vector<std::pair<Status, Status>> statuses;
        std::int32_t result;
    };
    const std::vector<Case> cases = {
        {"empty area",
         0,
         std::nullopt,
         {{Status::created, Status::fetchingList}, {Status::fetchingList, Status::finished}},
         0},
        {"listing fails",
         0,
         testsupport::JsonAnswer(500, "{}"),
         {{Status::created, Status::fetchingList}, {Status::fetchingList, Status::finished}},
         1},
        {"aborted before the start", 1, std::nullopt, {{Status::created, Status::finished}}, 2},
        {"aborted while listing",
         2,
         std::nullopt,
         {{Status::created, Status::fetchingList}, {Status::fetchingList, Status::finished}},
         2},
    };
    std::uint32_t column = 0;
    for (const Case& c : cases) {
        // The file column at the western edge of the round's cell: 0, 4, 8 and 12 for the four
        // cases, which Cell(x / 4, 10) turns into cells 0 to 3. File row 40 belongs to cell row 10
        // in the same way. A cell recorded as empty by one case therefore cannot answer for the
        // next.
        SCOPED_TRACE(c.name);
        // A fresh cell each time.
        const std::uint32_t x = 4 * (column++);
        if (c.listing) {
            f.fake.ChartFiles().Once("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox",
                                     *c.listing);
        }
        std::shared_ptr<testsupport::Hold> hold;
        if (c.abortWhen == 2) {
            // The listing names a file, and waits until the request is aborted.
            const std::string name = f.TileFile(0, x, 40, "").fileName;
            hold = std::make_shared<testsupport::Hold>();
            // The listing names a real file on purpose. If the abort were ignored, a download
            // would follow and the checks on tiles and on request paths would catch it; an empty
            // listing would hide the mistake.
            testsupport::Answer answer = testsupport::JsonAnswer(
                200, "[{\"fileDownloadInfos\":[{\"fileName\":\"" + name +
                         "\",\"fileFlags\":\"8000\",\"mapId\":99,\"url\":\"" +
                         f.fake.ChartFilesUrl() + "download/" + name + "\"}]}]");
            answer.hold = hold;
            f.fake.ChartFiles().Once("GET", "/Files/" + f.fake.ChartFilesGuid() + "/BoundingBox",
                                     answer);
        }
        tmtest::RecordingCallbacks recorder;
        auto request = Area(Cell(x / 4, 10), recorder);
        if (c.abortWhen == 1) request->Abort();
        request->Execute();
        if (hold) {
            // The abort has to fall between the arrival of the listing request and its answer, so
            // the order is reached, abort, release.
            ASSERT_TRUE(hold->WaitReached(1));
            request->Abort();
            hold->Release();
        }
        ASSERT_TRUE(recorder.WaitForCompletion());
        request->Abort();  // after the end: nothing
        EXPECT_EQ(recorder.Statuses(), c.statuses);
        EXPECT_TRUE(recorder.Tiles().empty());
        const auto completions = recorder.Completions();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].result, c.result);
        // Both counts stay 0 even in the case whose listing names a file, because the abort came
        // before that listing was taken in.
        EXPECT_EQ(completions[0].tilesCount, 0u);
        EXPECT_EQ(completions[0].downloadedCount, 0u);
    }
    // Checked once after the loop, over the requests of all cases: none of them may have asked for
    // a file.
    for (const auto& r : f.fake.ChartFiles().Requests()) {
        EXPECT_EQ(r.path.find("/download/"), std::string::npos);
    }
}

TEST_F(RequestsTest, UpdateCheckOfNothingAnswersAtOnceAndSendsNothing) {
    UpdateAnswers answers;
    // With nothing installed there is nothing to ask about, so this is a success with no files to
    // update, not a failure.
    auto request = Update({}, answers);
    request->Execute();
    ASSERT_TRUE(answers.Wait());
    // An abort after the answer; the result read further down must still be success.
    request->Abort();
    UpdateAnswers aborted;
    // This list is not empty, so the abort alone keeps the request from being sent. The final
    // check on the server's requests covers both halves of the test.
    auto early = Update({{1, "A.GMP", 1}}, aborted);
    early->Abort();
    early->Execute();
    ASSERT_TRUE(aborted.Wait());
    EXPECT_EQ(answers.got[0].second, OpResult::success);
    EXPECT_TRUE(answers.got[0].first.tilesToUpdate.empty());
    EXPECT_EQ(aborted.got[0].second, OpResult::aborted);
    EXPECT_TRUE(f.fake.ChartFiles().Requests().empty());
}

TEST_F(RequestsTest, UpdateCheckPassesTheServiceAnswerOn) {
    // Each row is tied to an installed file by its number: 5 makes NEW.GMP the successor of
    // OLD.GMP, and 7 makes N2.GMP that of O2.GMP. The contents are 5 and 3 bytes long. The
    // trailing true marks GONE.GMP as removed.
    f.AddFile({"NEW.GMP", "12345", "", "", 0x8000, 1, 1, 5, 0, 0, 1, 1});
    f.AddFile({"N2.GMP", "123", "", "", 0x8000, 1, 1, 7, 0, 0, 1, 1});
    f.AddFile({"GONE.GMP", "x", "", "", 0x8000, 1, 1, 6, 0, 0, 1, 1, true});
    struct Case {
        std::vector<TileManifestRequestInfo> installed;
        std::vector<std::string> updated;
        std::vector<std::string> removed;
        std::uint64_t totalSize;
    };
    // In the first case two files are replaced and one is dropped, so the size is 5 + 3 = 8; the
    // removed file adds nothing. The second case has a removal alone and ends at 0.
    const Case cases[] = {
        {{{5, "OLD.GMP", 1}, {7, "O2.GMP", 1}, {6, "GONE.GMP", 1}},
         {"NEW.GMP", "N2.GMP"},
         {"GONE.GMP"},
         8},
        {{{6, "GONE.GMP", 1}}, {}, {"GONE.GMP"}, 0},
        // Nothing changed: the service answers 304 with no body.
        {{{5, "NEW.GMP", 1}}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        UpdateAnswers answers;
        const auto request = Update(c.installed, answers);
        request->Execute();
        ASSERT_TRUE(answers.Wait());
        // A 304 without a body has to count as success too, with both lists empty, and not as an
        // unreadable answer.
        ASSERT_EQ(answers.got[0].second, OpResult::success);
        std::vector<std::string> updated;
        for (const auto& t : answers.got[0].first.tilesToUpdate) updated.push_back(t.fileName);
        EXPECT_EQ(updated, c.updated);
        EXPECT_EQ(answers.got[0].first.filesToRemove, c.removed);
        EXPECT_EQ(answers.got[0].first.totalSize, c.totalSize);
    }
}

TEST_F(RequestsTest, UpdateCheckFailureAndAbortWhileWaiting) {
    // The update check is a POST to the path without the bounding box part, so the fake needs its
    // own one-time answer for it.
    f.fake.ChartFiles().Once("POST", "/Files/" + f.fake.ChartFilesGuid(),
                             testsupport::JsonAnswer(500, "{}"));
    UpdateAnswers failed;
    const auto first = Update({{1, "A.GMP", 1}}, failed);
    first->Execute();
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.got[0].second, OpResult::failure);

    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer slow = testsupport::JsonAnswer(200, "[]");
    slow.hold = hold;
    // Queued once the failed check has used up the 500, so the second request gets the held
    // answer.
    f.fake.ChartFiles().Once("POST", "/Files/" + f.fake.ChartFilesGuid(), slow);
    UpdateAnswers aborted;
    auto request = Update({{1, "A.GMP", 1}}, aborted);
    request->Execute();
    ASSERT_TRUE(hold->WaitReached(1));
    request->Abort();
    // As with coverage, the abort is reported while the answer is still held. Neither the late
    // answer nor the second abort may add another report.
    ASSERT_TRUE(aborted.Wait());
    hold->Release();
    request->Abort();
    EXPECT_EQ(aborted.got[0].second, OpResult::aborted);
    EXPECT_TRUE(aborted.got[0].first.tilesToUpdate.empty());
    std::lock_guard lock(aborted.mutex);
    EXPECT_EQ(aborted.got.size(), 1u);
}

}  // namespace tiles_requests_test
