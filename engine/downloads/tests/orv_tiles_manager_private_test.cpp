// The tiles service client: descriptions, manual and automatic downloads,
// retries, refused files and installs, against the loopback tiles service.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/downloads/orv_tiles_manager_private.h"
#include "engine/downloads/tests/support/tiles_client_fixture.h"
#include "engine/foundation/zip/orv_archiver.h"
#include "tests/support/eventually.h"

namespace orv_tiles_manager_private_test {

using downloads_fakes::Entry;
using downloads_fakes::OwnerEntry;
using downloads_fakes::Reports;
using Orvane::OrvTilesManagerPrivate;
using testsupport::FakeTile;
using testsupport::QueryParameter;
using testsupport::ReceivedRequest;
using testsupport::TilesServiceFake;

// Drives the tiles service client end to end: a request goes in through the client, the loopback
// service answers and logs it, reports arrive at the recording owner, and finished files reach a
// scripted store that says what is missing, installed or in use. The work goes on after a request
// returns, so tests wait for a final status or an install report before they read the log or the
// store. Scripts for the service and the store must be in place before the request that should
// meet them. A smaller group calls the static functions for parsing, merging, addresses and
// versions directly, with no service behind them.
constexpr std::int32_t kModule = 0;

// Latitude comes first. A failed conversion marks the test as failed but still returns the point,
// so the caller goes on.
Orvane::OrvGeoPoint Point(double lat, double lon) {
    Orvane::OrvGeoPoint point;
    EXPECT_TRUE(point.FromLatLon(lat, lon));
    return point;
}

// The query's keys in order and its values as degrees.
std::vector<std::pair<std::string, double>> QueryDegrees(const std::string& query) {
    std::vector<std::pair<std::string, double>> pairs;
    std::size_t start = 0;
    while (start < query.size()) {
        std::size_t end = query.find('&', start);
        // The last pair has no '&' behind it, so its end is the query's length and the next start
        // lies past it, which stops the loop. For "LLx=1&LLy=2", 11 characters long, start takes
        // the values 0, 6 and 12.
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        // The decimals are counted from the point: 12.5 printed as "12." and 17 digits has 20
        // characters with the point at index 2, and 20 - 2 - 1 is 17.
        const std::string value = pair.substr(eq + 1);
        // Printed with 17 decimals, never in exponent form.
        EXPECT_EQ(value.size() - value.find('.') - 1, 17u) << value;
        pairs.emplace_back(pair.substr(0, eq), std::stod(value));
        start = end + 1;
    }
    return pairs;
}

// Builds the entry the recorder makes for a status report of module 0, so that tests can compare
// whole entries, module and identifier included.
OwnerEntry Status(std::int32_t id, Orvane::DWNLMGR_REQUEST_STATUS s) {
    return Entry("StatusUpdatePrivate", kModule, id, s);
}
// An error report carries no state, which the recorder shows as -1. The order of the codes
// matters, because entries are compared with their code lists as vectors.
OwnerEntry Errors(std::int32_t id, std::vector<Orvane::DWNLMGR_STATUS_CODE> codes) {
    return Entry("ErrorUpdatePrivate", kModule, id, -1, std::move(codes));
}

// Status and error reports of the request, in order.
std::vector<OwnerEntry> RequestReports(const std::vector<OwnerEntry>& entries, std::int32_t id) {
    std::vector<OwnerEntry> kept;
    for (const OwnerEntry& e : Reports(entries)) {
        // Several tests make more than one request on the same owner. Without the identifier check
        // the reports of an earlier request would be mixed into the sequence compared.
        if (e.requestId == id && e.module == kModule) kept.push_back(e);
    }
    return kept;
}

// The tile names downloaded, by kind, with how often each was asked.
std::map<std::string, int> DownloadCounts(const std::vector<ReceivedRequest>& log) {
    std::map<std::string, int> counts;
    for (const ReceivedRequest& r : log) {
        const auto at = r.path.find("/download/");
        if (at == std::string::npos) continue;
        // Keys have the form "qz2:" and the tile name: the kind is the three characters after the
        // 14 of "/api/v4/tiles/", and the name starts after the 10 of "/download/". A kind of
        // another length would be cut wrongly here.
        counts[r.path.substr(std::string("/api/v4/tiles/").size(), 3) + ":" +
               r.path.substr(at + 10)] += 1;
    }
    return counts;
}

// Adds shorthands for these tests to the shared fixture, which brings the service, the store, the
// owner, the pauses and the client under test. Start() creates no tiles for a test: each one adds
// those it needs.
class TilesClient : public downloads_fakes::TilesClientFixture {
protected:
    // Puts tiles numbered from first on the service. The version is 100 plus the number, so tile 0
    // has version 100, the value tests give the store when it should count as installed. A
    // different first keeps the names of two kinds apart.
    void AddTiles(const std::string& kind, int count, int first = 0) {
        for (int i = first; i < first + count; ++i) {
            FakeTile tile;
            tile.name = TileName(i);
            tile.archive = "archive of " + kind + " " + tile.name;
            tile.version = 100 + i;
            service.AddTile(kind, tile);
        }
    }
    std::int32_t NewId() { return owner.GetRequestIdentifier(); }
    // The area every request here asks for: the fake's tiles lie in it.
    Orvane::OrvRequestReceipt RequestArea(std::int32_t id,
                                          Orvane::OrvTilesManagerPrivate::Mask mask) {
        // The lower left corner goes first, then the upper right, each as latitude and longitude.
        // In the query the longitudes become the x values: LLx is 12.5 and LLy is 44.0.
        return part->RequestAreaTiles(id, Point(44.0, 12.5), Point(44.5, 13.0), mask);
    }
    // Waits for one of the four statuses that close a request. Error reports do not count, since
    // they come just before the closing status. Installing can still be under way when this
    // returns, so tests that look at the store also wait for an install report.
    bool WaitForEnd(std::int32_t id) {
        return owner.WaitUntil([id](const std::vector<OwnerEntry>& entries) {
            return std::any_of(entries.begin(), entries.end(), [id](const OwnerEntry& e) {
                return e.what == "StatusUpdatePrivate" && e.requestId == id &&
                       (e.state == Orvane::DOWNLOAD_ENDED || e.state == Orvane::DOWNLOAD_ABORTED ||
                        e.state == Orvane::DESCRIPTION_REQUEST_ABORTED ||
                        e.state == Orvane::NOTHING_TO_DOWNLOAD);
            });
        });
    }
};

// The descriptions a manual request sends, in order, and the area query.
TEST_F(TilesClient, ManualMasksSendTheirDescriptionsInOrder) {
    struct Case {
        std::uint32_t mask;
        std::vector<std::string> paths;
    };
    // The masks used in this file differ by single bits: 0x01 makes a request manual, as 0x0D
    // against 0x0C shows, 0x08 brings in qz2, 0x10 ugd and 0x20 s57. 0x2D is thus a manual request
    // for s57 and qz2, and 0x1D one for qz2 and ugd. The sending order is not the order of the
    // bits, as s57 goes before qz2.
    const Case kCases[] = {
        {0x2D, {"/api/v4/tiles/s57/info/area", "/api/v4/tiles/qz2/info/area"}},
        {0x1D, {"/api/v4/tiles/qz2/info/area", "/api/v4/tiles/ugd/info/area"}},
    };
    ASSERT_TRUE(Start());
    AddTiles("qz2", 1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mask);
        // The service's log grows through the whole test, so each case remembers where its own
        // requests begin.
        const std::size_t before = service.Logged("/api/v4/tiles/").size();
        const std::int32_t id = NewId();
        const auto receipt = RequestArea(id, c.mask);
        ASSERT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        ASSERT_TRUE(WaitForEnd(id));
        std::vector<std::string> sent;
        const auto log = service.Logged("/api/v4/tiles/");
        for (std::size_t i = before; i < log.size(); ++i) {
            // Downloads are logged under the same prefix and are left out: only descriptions are
            // compared.
            if (log[i].path.find("/info/area") == std::string::npos) continue;
            sent.push_back(log[i].path);
            EXPECT_EQ(log[i].method, "GET");
            const auto query = QueryDegrees(log[i].query);
            ASSERT_EQ(query.size(), 4u);
            const std::pair<const char*, double> expected[] = {
                {"LLx", 12.5}, {"LLy", 44.0}, {"URx", 13.0}, {"URy", 44.5}};
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_EQ(query[k].first, expected[k].first);
                EXPECT_NEAR(query[k].second, expected[k].second, 1e-9);
            }
            // The description request must carry the session's token as a bearer token.
            EXPECT_EQ(log[i].Header("Authorization"), std::string("Bearer ") + kJwt);
        }
        EXPECT_EQ(sent, c.paths);
        // The tile was installed by the first request; the second finds
        // it installed at that version (the store's script says so).
        store->SetInstalledVersion(TileName(0), Orvane::kTileChartData, 100);
    }
}

TEST_F(TilesClient, LargeDownloadRunsInPoolsOfThreeHundred) {
    ASSERT_TRUE(Start());
    AddTiles("qz2", 650);
    const std::int32_t id = NewId();
    // While a file is being answered its batch's record is the request's
    // record: the files answered under each batch type.
    std::mutex mutex;
    std::map<std::uint32_t, int> byType;
    // Takes over every qz2 download, so the handler sees each file at the moment its batch is
    // running. Descriptions still come from the service's own list of 650 tiles.
    service.Server().On("GET", TilesServiceFake::Path("qz2", "download/*"),
                        [&](const ReceivedRequest&) {
                            const auto record = part->GetRequestRecord(id);
                            // The handler can run for several files at once, and the test reads
                            // the map later from its own thread.
                            std::lock_guard lock(mutex);
                            ++byType[record.mType];
                            return testsupport::TextAnswer(200, "tile");
                        });
    ASSERT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
    std::vector<int> pools;
    {
        std::lock_guard lock(mutex);
        // The batch type goes up by one with each batch, here from 13: 650 files make 300, 300 and
        // the 50 left over.
        EXPECT_EQ(byType, (std::map<std::uint32_t, int>{{13, 300}, {14, 300}, {15, 50}}));
        // The map is ordered by type, so the sizes come out in the order of the batches.
        for (const auto& [type, files] : byType) pools.push_back(files);
    }
    EXPECT_EQ(pools, (std::vector<int>{300, 300, 50}));
    const auto reports = RequestReports(owner.Entries(), id);
    // The batches are an inner matter of the client: the owner sees one start for the whole
    // request, not one for each batch.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), Status(id, Orvane::DOWNLOAD_STARTED)), 1);
    EXPECT_EQ(reports.back(), Status(id, Orvane::DOWNLOAD_ENDED));
    // The end of the download does not mean that the files are installed, so the store is counted
    // only after the install report.
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    EXPECT_EQ(store->Installs().size(), 650u);
}

// Two files stall past the transfer time-out: both are asked again twice,
// each at its own kind's address with "retry=true", then the owner learns
// of the partial download and the time-outs.
TEST_F(TilesClient, TimedOutFilesAreRetriedTwiceKeepingTheirKind) {
    ASSERT_TRUE(Start());
    // One second keeps the test short: each stalled file has to run into this limit three times.
    part->SetTransferTimeoutS(1);
    AddTiles("qz2", 3);
    // The ugd tile gets number 5, a name no qz2 tile has. A retry sent to the wrong kind's address
    // would therefore show up in the counts.
    AddTiles("ugd", 1, 5);
    auto stall = std::make_shared<testsupport::Hold>();
    testsupport::Answer stalled;
    stalled.hold = stall;
    // The answer is held before the first byte of its body, so the file never makes progress and
    // only the time-out can end the transfer.
    stalled.holdAtBodyByte = 0;
    const std::int32_t id = NewId();
    // The batch masks the stalled files were asked under, by attempt.
    std::mutex mutex;
    std::multiset<std::uint32_t> masks;
    const auto stalling = [&](const ReceivedRequest&) {
        // The record is read while the file is being asked for, because the mask changes from the
        // first attempt to the retries.
        const auto record = part->GetRequestRecord(id);
        {
            std::lock_guard lock(mutex);
            masks.insert(record.mDownloadMask);
        }
        return stalled;
    };
    service.Server().On("GET", TilesServiceFake::Path("qz2", "download/" + TileName(1)), stalling);
    service.Server().On("GET", TilesServiceFake::Path("ugd", "download/" + TileName(5)), stalling);
    ASSERT_EQ(RequestArea(id, 0x1D).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
    // The hold is let go only after the request has ended. Released earlier, the files would be
    // answered and there would be no time-out to test.
    stall->Release();
    {
        std::lock_guard lock(mutex);
        // Two files are asked in each of three attempts: the first attempt gives 0x40000 twice,
        // and the two retries give 0x60000 four times. A multiset is used because the two files
        // may be asked in either order.
        EXPECT_EQ(masks, (std::multiset<std::uint32_t>{0x40000, 0x40000, 0x60000, 0x60000, 0x60000,
                                                       0x60000}));
    }
    const auto log = service.Logged("/api/v4/tiles/");
    const auto counts = DownloadCounts(log);
    EXPECT_EQ(counts.at("qz2:" + TileName(0)), 1);
    // Three is the first attempt plus two retries. The files that were answered are asked once, so
    // a retry does not fetch the whole batch again.
    EXPECT_EQ(counts.at("qz2:" + TileName(1)), 3);
    EXPECT_EQ(counts.at("qz2:" + TileName(2)), 1);
    EXPECT_EQ(counts.at("ugd:" + TileName(5)), 3);
    // The ugd file must never be asked for at the qz2 address, which would happen if a retry lost
    // the kind.
    EXPECT_EQ(counts.count("qz2:" + TileName(5)), 0u);
    int retries = 0;
    for (const ReceivedRequest& r : log) {
        if (QueryParameter(r.query, "retry") == std::optional<std::string>("true")) ++retries;
    }
    // Two files with two retries each. The first attempts must not carry the parameter, or this
    // count would be 6.
    EXPECT_EQ(retries, 4);
    const auto reports = RequestReports(owner.Entries(), id);
    ASSERT_GE(reports.size(), 2u);
    // The errors of all attempts arrive together in one report just before the end, with the
    // partial download named first and each code once.
    EXPECT_EQ(reports[reports.size() - 2],
              Errors(id, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eTIMEOUT_PROBLEM}));
    EXPECT_EQ(reports.back(), Status(id, Orvane::DOWNLOAD_ENDED));
}

// Refused files are final: not asked again, reported before the end. Any
// other status is a failed transfer and is retried.
TEST_F(TilesClient, RefusedFilesEndWithTheirErrorAndOtherStatusesAreRetried) {
    struct Case {
        int status;
        int asked;
        std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    };
    // The second number is how often the file is asked: 404, 403 and 401 are final after one
    // attempt, while 500 is asked 1 + 2 = 3 times like a broken connection. 401 and 403 give the
    // owner the same code.
    const Case kCases[] = {
        {404, 1, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eFILES_NOT_FOUND}},
        {403, 1, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eFILES_FORBIDDEN}},
        {401, 1, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eFILES_FORBIDDEN}},
        {500, 3, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eCONNECTION_PROBLEM}},
    };
    ASSERT_TRUE(Start());
    AddTiles("qz2", 2);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status);
        // Only tile 1 is refused and tile 0 is still served, so the result is a partial download.
        // The request ends as DOWNLOAD_ENDED and not as an abort.
        service.Server().On("GET", TilesServiceFake::Path("qz2", "download/" + TileName(1)),
                            testsupport::TextAnswer(c.status, "refused"));
        // The same two tiles are asked for in each case, so only the part of the log written after
        // this point may be counted.
        const std::size_t before = service.Logged("/").size();
        const std::int32_t id = NewId();
        ASSERT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
        ASSERT_TRUE(WaitForEnd(id));
        const auto log = service.Logged("/");
        const auto counts =
            DownloadCounts(std::vector<ReceivedRequest>(log.begin() + before, log.end()));
        EXPECT_EQ(counts.at("qz2:" + TileName(1)), c.asked);
        const auto reports = RequestReports(owner.Entries(), id);
        ASSERT_GE(reports.size(), 2u);
        EXPECT_EQ(reports[reports.size() - 2], Errors(id, c.codes));
        EXPECT_EQ(reports.back(), Status(id, Orvane::DOWNLOAD_ENDED));
    }
}

TEST_F(TilesClient, AutomaticRequestsAreRefusedWithTheirReason) {
    ASSERT_TRUE(Start());
    // Nothing missing and nothing forced.
    EXPECT_EQ(RequestArea(NewId(), 0x0C).statusCode, Orvane::eNOTHING_TO_DO);
    // No family bit.
    EXPECT_EQ(RequestArea(NewId(), 0x08).statusCode, Orvane::eREQUEST_INVALID);
    // While a manual download holds the slot.
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held = testsupport::JsonAnswer(200, "{\"list\":[]}");
    held.hold = hold;
    // The manual request stays waiting for its description until the hold is released, which keeps
    // the download slot taken for the checks below.
    service.Server().On("GET", TilesServiceFake::Path("qz2", "info/area"), held);
    const std::int32_t manual = NewId();
    ASSERT_EQ(RequestArea(manual, 0x0D).statusCode, Orvane::eREQUEST_OK);
    // Gives the automatic request something to fetch. With nothing missing it would get
    // eNOTHING_TO_DO, and the busy slot would not be what refuses it.
    store->SetMissing(Orvane::kTileChartData, {TileName(1)});
    const auto refused = RequestArea(NewId(), 0x0C);
    // A refused request gets -1 in its receipt and not the identifier the caller passed in.
    EXPECT_EQ(refused.requestId, -1);
    EXPECT_EQ(refused.statusCode, Orvane::eREQUEST_REJECTED);
    EXPECT_EQ(RequestArea(NewId(), 0x0D).statusCode, Orvane::eREQUEST_REJECTED);
    // Lets the manual request finish, so that it is not left waiting when the fixture is taken
    // down.
    hold->Release();
    ASSERT_TRUE(WaitForEnd(manual));
}

TEST_F(TilesClient, AutomaticDownloadAsksEachKindAtItsAddress) {
    ASSERT_TRUE(Start());
    AddTiles("qz2", 2);
    AddTiles("s57", 2);
    store->SetMissing(Orvane::kTileChartData, {TileName(0), TileName(1)});
    // The service has two s57 tiles but the store misses only one. An automatic request asks for
    // what the store misses, not for everything the service offers.
    store->SetMissing(Orvane::kTileS57, {TileName(1)});
    const std::int32_t id = NewId();
    ASSERT_EQ(RequestArea(id, 0x2C).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
    const auto log = service.Logged("/api/v4/tiles/");
    std::multiset<std::string> asked;
    for (const ReceivedRequest& r : log) {
        // The whole log is compared, so a description request would make the test fail: automatic
        // downloads go straight to the files.
        asked.insert(r.path + "?" + r.query);
    }
    // The multiset leaves the order of the files open but still demands that each address is asked
    // exactly once.
    EXPECT_EQ(asked, (std::multiset<std::string>{
                         "/api/v4/tiles/qz2/download/" + TileName(0) + "?dtype=auto",
                         "/api/v4/tiles/qz2/download/" + TileName(1) + "?dtype=auto",
                         "/api/v4/tiles/s57/download/" + TileName(1) + "?dtype=auto"}));
    // No description statuses appear here, unlike in a manual request, which reports the start and
    // end of its description first.
    EXPECT_EQ(RequestReports(owner.Entries(), id),
              (std::vector<OwnerEntry>{Status(id, Orvane::DOWNLOAD_STARTED),
                                       Status(id, Orvane::DOWNLOAD_ENDED)}));
}

// Names from the service become file names and address segments: only
// tile names pass.
TEST(TilesDescription, ReadsTileNamesAndFiltersByFamily) {
    struct Case {
        const char* answer;
        const char* family;
        std::vector<std::pair<std::string, std::int32_t>> tiles;  // version -1: now
        std::uint64_t bytes;
        bool ok;
    };
    // With the family "T08" the T32 tile is dropped together with its bytes; without a family both
    // count, 100 + 50 = 150. The third answer holds names with path characters, small letters,
    // nine characters, no characters or no name at all, and only T08_0000 is kept. Its negative
    // size counts as 0 and its unreadable version becomes 0, whereas a version left out means now.
    // An object without a list is an empty description, but text that is not JSON or a bare array
    // is a failure.
    const Case kCases[] = {
        {R"({"list":[{"name":"T08ABCDE","bytes":100,"version":5},{"name":"T32ABCDE","bytes":50}]})",
         "T08",
         {{"T08ABCDE", 5}},
         100,
         true},
        {R"({"list":[{"name":"T08ABCDE","bytes":100,"version":5},{"name":"T32ABCDE","bytes":50}]})",
         "",
         {{"T08ABCDE", 5}, {"T32ABCDE", -1}},
         150,
         true},
        {R"({"list":[{"name":"../../x","bytes":1},{"name":"T08AB/DE"},{"name":"T08abcde"},)"
         R"({"name":"T08ABCDEF"},{"name":""},{"bytes":3},{"name":"T08_0000","bytes":-4,"version":"x"}]})",
         "",
         {{"T08_0000", 0}},
         0,
         true},
        {R"({"other":1})", "", {}, 0, true},
        {"not json", "", {}, 0, false},
        {"[1,2]", "", {}, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer);
        std::vector<Orvane::OrvTileDescriptor> tiles;
        std::uint64_t bytes = 0;
        EXPECT_EQ(OrvTilesManagerPrivate::ParseTilesDescription(c.answer, 1, UNI::String(c.family),
                                                                tiles, bytes),
                  c.ok);
        // This has to stop the test on a mismatch, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(tiles.size(), c.tiles.size());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            EXPECT_EQ(tiles[i].name.toUtf8(), c.tiles[i].first);
            // A tile without a version gets the current time, which no fixed number can match, so
            // -1 skips the comparison.
            if (c.tiles[i].second >= 0) EXPECT_EQ(tiles[i].version, c.tiles[i].second);
            EXPECT_EQ(tiles[i].type, Orvane::kTileChartData);
        }
        EXPECT_EQ(bytes, c.bytes);
    }
    std::vector<Orvane::OrvTileDescriptor> tiles;
    std::uint64_t bytes = 0;
    // The second argument selects the kind: 1 gives chart tiles and 8 gives s57 tiles. 2 is not
    // accepted, and the call fails even though the JSON is valid.
    EXPECT_FALSE(OrvTilesManagerPrivate::ParseTilesDescription(R"({"list":[]})", 2, UNI::String(),
                                                               tiles, bytes));
    EXPECT_TRUE(OrvTilesManagerPrivate::ParseTilesDescription(R"({"list":[{"name":"T08ABCDE"}]})",
                                                              8, UNI::String(), tiles, bytes));
    EXPECT_EQ(tiles.at(0).type, Orvane::kTileS57);
}

TEST(TilesDescription, MergeKeepsSameNamesSideBySide) {
    const auto tile = [](const char* name, int type, std::uint32_t size) {
        Orvane::OrvTileDescriptor t;
        t.name = UNI::String(name);
        t.type = type;
        t.size = size;
        return t;
    };
    // Each size is a different power of two, so the total shows which tiles were counted. The
    // second list is not sorted, since T08XXXXX stands last in it.
    std::vector<Orvane::OrvTileDescriptor> a = {tile("T08XXXXX", 2, 1), tile("T08YYYYY", 2, 2)};
    std::vector<Orvane::OrvTileDescriptor> b = {tile("T08YYYYY", 0, 4), tile("T08ZZZZZ", 0, 8),
                                                tile("T08XXXXX", 0, 16)};
    std::vector<Orvane::OrvTileDescriptor> merged;
    std::uint64_t total = 0;
    OrvTilesManagerPrivate::MergeDownloadLists(a, b, merged, total, true);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& t : merged) got.emplace_back(t.name.toUtf8(), t.type);
    // The result is sorted by name. Two tiles with the same name are both kept, as they are
    // different kinds, and the one from the first list comes first although its type number is
    // higher.
    EXPECT_EQ(
        got,
        (std::vector<std::pair<std::string, int>>{
            {"T08XXXXX", 2}, {"T08XXXXX", 0}, {"T08YYYYY", 2}, {"T08YYYYY", 0}, {"T08ZZZZZ", 0}}));
    // 1 + 2 + 4 + 8 + 16 = 31, so each tile is counted once, those with equal names included.
    EXPECT_EQ(total, 31u);
    // The second list is used up by the merge and must not be read afterwards as if it still held
    // its tiles.
    EXPECT_TRUE(b.empty());
}

TEST(TilesDescription, TileAddressesGiveKindAndName) {
    struct Case {
        const char* url;
        bool found;
        const char* name;
        int kind;
    };
    // The query part is not taken into the name. An unknown kind such as xyz still fills in the
    // name although the call fails, and kind 0 stands both for qz2 and for a failure, so a caller
    // has to look at the result before using either value.
    const Case kCases[] = {
        {"https://h/api/v4/tiles/ugd/download/T08ABCDE?dtype=auto", true, "T08ABCDE", 1},
        {"https://h/api/v4/tiles/s57/download/T32_0000", true, "T32_0000", 2},
        {"https://h/api/v4/tiles/qz2/info/area?LLx=1", false, "", 0},
        {"https://h/api/v4/tiles/qz2/download/T08../..", false, "", 0},
        {"https://h/api/v4/tiles/xyz/download/T08ABCDE", false, "T08ABCDE", 0},
        {"", false, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        UNI::String name;
        // Starts at a value that is no kind, so an expected 0 proves that the function wrote it
        // even when it found nothing.
        int kind = -1;
        EXPECT_EQ(OrvTilesManagerPrivate::GetTileDetailsFromURL(UNI::String(c.url), name, kind),
                  c.found);
        EXPECT_EQ(name.toUtf8(), c.name);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(TilesDescription, VersionsCountMinutesFromTheEpoch) {
    // The three-number form takes day, month and year, while the longer form below starts with the
    // year. 25 October 2011 is minute 0.
    EXPECT_EQ(OrvTilesManagerPrivate::GetVersion(Velmarsh::UTL::DateTime(25, 10, 2011)), 0u);
    // One day later at 01:02:59 gives 1440 + 62 = 1502 minutes. The 59 seconds are cut off, not
    // rounded up.
    EXPECT_EQ(
        OrvTilesManagerPrivate::GetVersion(Velmarsh::UTL::DateTime(2011, 10, 26, 1, 2, 59, 0)),
        24u * 60u + 62u);
}

// An install that finds its file open is tried again after a pause, each
// pass reported as pending, and given up after the hundredth pass.
TEST_F(TilesClient, BlockedInstallIsRetriedAfterPausesAndDroppedAfterTheLastPass) {
    ASSERT_TRUE(Start());
    AddTiles("qz2", 1);
    // Only the first install meets a file in use. The queue is then empty and the next pass
    // succeeds.
    store->QueueInstallResults({Orvane::OrvTileStore::kTargetInUse});
    const std::int32_t id = NewId();
    ASSERT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED_WITH_PENDING));
    // The pause is asked for right after the report; nothing is tried again
    // before it ends.
    ASSERT_TRUE(testsupport::Eventually([&] { return !pauses.Delays().empty(); }));
    EXPECT_EQ(store->Installs().size(), 1u);
    EXPECT_EQ(pauses.Delays(), (std::vector<std::uint32_t>{1000}));
    // Lets the one waiting pause end, and with it the second pass starts. Until this call the test
    // decides when time moves on.
    EXPECT_EQ(pauses.RunWaiting(), 1);
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    const auto installs = store->Installs();
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installs[1].path, Destination() + TileName(0) + ".qz2");
    EXPECT_EQ(installs[1].result, Orvane::OrvTileStore::kInstalled);

    ASSERT_TRUE(WaitForEnd(id));

    // Always blocked: 100 more passes, then dropped.
    const std::size_t before = owner.Entries().size();
    store->SetAlwaysInstallResult(Orvane::OrvTileStore::kTargetInUse);
    // From here on pauses end as soon as they are asked for, so a hundred of them do not take a
    // hundred seconds. Their lengths are still recorded.
    pauses.RunAtOnce();
    // The first request left this tile installed. Setting its version back to 0 makes the
    // service's version 100 newer, so the second request downloads it again and does not end with
    // nothing to do.
    store->SetInstalledVersion(TileName(0), Orvane::kTileChartData, 0);
    const std::int32_t second = NewId();
    ASSERT_EQ(RequestArea(second, 0x0D).statusCode, Orvane::eREQUEST_OK);
    // The first request has already left a FINISHED report in the list, so only entries added
    // after it may end the wait.
    ASSERT_TRUE(owner.WaitUntil([before](const std::vector<OwnerEntry>& e) {
        return std::any_of(e.begin() + static_cast<std::ptrdiff_t>(before), e.end(),
                           [](const OwnerEntry& x) {
                               return x.what == "InstallTilesUpdate" && x.state == Orvane::FINISHED;
                           });
    }));
    const auto entries = owner.Entries();
    const auto pending = std::count_if(entries.begin() + static_cast<std::ptrdiff_t>(before),
                                       entries.end(), [](const OwnerEntry& x) {
                                           return x.what == "InstallTilesUpdate" &&
                                                  x.state == Orvane::FINISHED_WITH_PENDING;
                                       });
    // One report for the first pass and one for each of the 100 repeated passes. FINISHED still
    // follows, although the tile was dropped and not installed.
    EXPECT_EQ(pending, 101);
    // The two installs of the first request come on top of the 101 blocked passes of the second.
    EXPECT_EQ(store->Installs().size(), 2u + 101u);
    const auto delays = pauses.Delays();
    // One pause from the first request and 100 from the second. The last pass is not followed by a
    // pause, so there is one pause fewer than there are passes.
    EXPECT_EQ(delays.size(), 1u + 100u);
    EXPECT_TRUE(
        std::all_of(delays.begin(), delays.end(), [](std::uint32_t d) { return d == 1000; }));
}

// Unzip mode: the tile's entries land in its kind's folder; an archive
// reaching outside it installs nothing and leaves nothing behind.
TEST_F(TilesClient, UnzipModeKeepsArchiveEntriesInTheirFolder) {
    ASSERT_TRUE(Start(false, false));
    // The archives are built in a folder below the work folder, so that "../escape" names a real
    // file when zip runs. Unpacked into the ugd folder, the same entry would land directly in the
    // destination, which is where the test looks for it.
    const std::filesystem::path work = dest.path() / "work";
    std::filesystem::create_directories(work / "inner");
    std::ofstream(work / "inner" / "T08AAAAA.qz2") << "chart";
    std::ofstream(work / "escape") << "outside";
    const auto zipOf = [&](const std::string& args) {
        const std::string zip = (work / "out.zip").string();
        // zip adds to an archive that already exists. Without the removal the second archive would
        // also hold the chart of the first.
        std::filesystem::remove(zip);
        const std::string command =
            "cd " + (work / "inner").string() + " && zip -q " + zip + " " + args;
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(zip, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    FakeTile good;
    good.name = "T08AAAAA";
    good.archive = zipOf("T08AAAAA.qz2");
    good.version = 1;
    FakeTile bad;
    bad.name = "T08BBBBB";
    bad.archive = zipOf("../escape");
    bad.version = 1;
    // If zip had refused the "../" entry and left nothing, the checks below would pass without an
    // escaping entry ever being unpacked.
    ASSERT_FALSE(bad.archive.empty());
    service.AddTile("ugd", good);
    service.AddTile("ugd", bad);
    store->SetMissing(Orvane::kTileCommunityDepth, {"T08AAAAA", "T08BBBBB"});
    const std::int32_t id = NewId();
    // 0x14 is an automatic request for ugd, so the names come from the list of missing tiles and
    // no description is needed.
    ASSERT_EQ(RequestArea(id, 0x14).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    EXPECT_TRUE(std::filesystem::exists(dest.path() / "ugd" / "T08AAAAA.qz2"));
    EXPECT_FALSE(std::filesystem::exists(dest.path() / "escape"));
    EXPECT_FALSE(std::filesystem::exists(dest.path() / "ugd" / "T08AAAAA.zip"));
    EXPECT_FALSE(std::filesystem::exists(dest.path() / "ugd" / "T08BBBBB.zip"));
    const auto entries = owner.Entries();
    // Searches from the end, since the count wanted is the one in the final install report. The
    // refused archive must not be counted in it.
    const auto last = std::find_if(entries.rbegin(), entries.rend(), [](const OwnerEntry& e) {
        return e.what == "InstallTilesUpdate" && e.state == Orvane::FINISHED;
    });
    EXPECT_EQ(last->first, 1u);  // one T08 tile counted
}

TEST_F(TilesClient, RequestsBeforeConfigurationAreRefused) {
    tokens = std::make_shared<nettest::CountingTokenSource>(nullptr);
    // Builds the client directly and leaves out Start(), so it has never been configured. The
    // three requests must each say so in their receipt.
    part = std::make_unique<OrvTilesManagerPrivate>(owner, tokens, false, true);
    EXPECT_EQ(RequestArea(1, 0x0D).statusCode, Orvane::eNOT_CONFIGURED);
    EXPECT_EQ(part->CheckUpdates(1, Point(44.0, 12.5), 0).statusCode, Orvane::eNOT_CONFIGURED);
    EXPECT_EQ(part->Update(1, true).statusCode, Orvane::eNOT_CONFIGURED);
}

TEST_F(TilesClient, ManualRequestBeyondTheGridIsRefusedAndFreesTheSlot) {
    ASSERT_TRUE(Start());
    AddTiles("qz2", 1);
    // Beyond the band the projection converts back.
    const Orvane::OrvGeoPoint north(0.0, 2.0e7);
    // The request is refused while the corners are being worked out, after it has taken the manual
    // slot.
    const auto refused = part->RequestAreaTiles(NewId(), Point(44.0, 12.5), north, 0x0D);
    EXPECT_EQ(refused.requestId, -1);
    EXPECT_EQ(refused.statusCode, Orvane::eINTERNAL_ERROR);
    // A slot left taken would show here as eREQUEST_REJECTED, the answer a second manual request
    // gets while one is running.
    const std::int32_t id = NewId();
    EXPECT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
}

}  // namespace orv_tiles_manager_private_test

namespace orv_tiles_manager_private_test {

// The published community coverage: fetched once per session (whatever the
// service answered), conditional on the installed coverage's date, and
// fetched again after a transfer failure.
TEST_F(TilesClient, PublishedCommunityCoverageIsFetchedOncePerSession) {
    ASSERT_TRUE(Start());
    const std::filesystem::path work = dest.path() / "work";
    std::filesystem::create_directories(work);
    std::ofstream(work / "published.xml") << "<coverage/>";
    const std::string zip = (work / "coverage.zip").string();
    ASSERT_EQ(std::system(("cd " + work.string() + " && zip -q " + zip + " published.xml").c_str()),
              0);
    std::ifstream in(zip, std::ios::binary);
    const std::string archive(std::istreambuf_iterator<char>(in), {});
    const std::string date = "Tue, 01 Dec 2026 10:00:00 GMT";
    service.SetCoverage(archive, date);
    // One day older than the date the service gives, so the service's coverage is the newer one
    // and is worth sending.
    store->SetPublishedCoverageDate("Mon, 30 Nov 2026 10:00:00 GMT");

    // A transfer failure first: the next request tries again.
    testsupport::Answer cut;
    cut.status = 200;
    cut.body = archive;
    // The connection is reset after three bytes of a 200 answer, so the transfer breaks although
    // the status was good.
    cut.closeAfterBodyBytes = 3;
    cut.reset = true;
    // The broken answer is used for one request only. The next one gets the archive set above.
    service.Server().Once("GET", TilesServiceFake::Path("ugd", "download/coverage"), cut);
    const auto coverageRequests = [&] {
        return service.Logged(TilesServiceFake::Path("ugd", "download/coverage")).size();
    };
    // Automatic community requests with nothing missing: only the coverage.
    EXPECT_EQ(RequestArea(NewId(), 0x14).statusCode, Orvane::eNOTHING_TO_DO);
    // Waits until the first attempt has reached the service, because the request itself has
    // already returned with nothing to do.
    ASSERT_TRUE(testsupport::Eventually([&] { return coverageRequests() >= 1; }));
    EXPECT_EQ(RequestArea(NewId(), 0x14).statusCode, Orvane::eNOTHING_TO_DO);
    // The install in the store is the last step of the fetch, so by then the log holds both
    // attempts.
    ASSERT_TRUE(
        testsupport::Eventually([&] { return !store->PublishedCoverageInstalls().empty(); }));
    const auto log = service.Logged(TilesServiceFake::Path("ugd", "download/coverage"));
    ASSERT_EQ(log.size(), 2u);
    // The condition uses the date of the coverage the store already has, not the time of the
    // failed attempt.
    EXPECT_EQ(log.back().Header("If-Modified-Since"), "Mon, 30 Nov 2026 10:00:00 GMT");
    // The store is given the unpacked file together with the service's own date. That date is what
    // a later session can send as its condition.
    EXPECT_EQ(store->PublishedCoverageInstalls(),
              (std::vector<std::pair<std::string, std::string>>{
                  {Destination() + "ugd/published.xml", date}}));
    // Neither the archive nor the partial file of the broken attempt may stay behind.
    EXPECT_FALSE(std::filesystem::exists(dest.path() / "ugd" / "ugd_server_coverage.zip"));
    EXPECT_FALSE(std::filesystem::exists(dest.path() / "ugd" / "ugd_server_coverage.zip_part"));
    // Fetched in this session: not asked again, and nothing reported for it.
    EXPECT_EQ(RequestArea(NewId(), 0x14).statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_EQ(coverageRequests(), 2u);
    // Covers the whole test: the broken transfer was not reported to the owner either, since the
    // coverage is fetched beside the requests.
    EXPECT_TRUE(owner.Entries().empty());
}

}  // namespace orv_tiles_manager_private_test

namespace orv_tiles_manager_private_test {

// A description that cannot be read ends the request with its errors and
// the abort of the description.
TEST_F(TilesClient, FailedDescriptionReportsItsErrorsThenTheAbort) {
    struct Case {
        testsupport::Answer answer;
        std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    };
    // The codes differ from those of files: a 500 is an undefined error here and not a connection
    // problem, and a refused description brings no partial download code. An answer that arrives
    // but cannot be parsed counts as partial.
    const Case kCases[] = {
        {testsupport::TextAnswer(500, "busy"), {Orvane::eUNDEFINED_ERROR}},
        {testsupport::TextAnswer(404, "gone"), {Orvane::eFILES_NOT_FOUND}},
        {testsupport::TextAnswer(403, "no"), {Orvane::eFILES_FORBIDDEN}},
        {testsupport::JsonAnswer(200, "not json"), {Orvane::ePARTIAL_DOWNLOAD}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer.status);
        // The bad answer is given only once. If the client asked for the description again it
        // would get a good one and the reports below would differ, so this also shows that
        // descriptions are not retried, even after a 500.
        service.Server().Once("GET", TilesServiceFake::Path("qz2", "info/area"), c.answer);
        const std::int32_t id = NewId();
        ASSERT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
        ASSERT_TRUE(WaitForEnd(id));
        EXPECT_EQ(RequestReports(owner.Entries(), id),
                  (std::vector<OwnerEntry>{Status(id, Orvane::DESCRIPTION_REQUEST_STARTED),
                                           Errors(id, c.codes),
                                           Status(id, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
    }
    // A description whose tiles are all installed: nothing to download.
    AddTiles("qz2", 1);
    // The store has the same version 100 that the service offers, so the tile is not out of date.
    store->SetInstalledVersion(TileName(0), Orvane::kTileChartData, 100);
    const std::int32_t id = NewId();
    ASSERT_EQ(RequestArea(id, 0x0D).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
    // NOTHING_TO_DOWNLOAD closes the request by itself; no download start or end follows it.
    EXPECT_EQ(RequestReports(owner.Entries(), id),
              (std::vector<OwnerEntry>{Status(id, Orvane::DESCRIPTION_REQUEST_STARTED),
                                       Status(id, Orvane::DESCRIPTION_REQUEST_ENDED),
                                       Status(id, Orvane::NOTHING_TO_DOWNLOAD)}));
}

// In memory mode the answers go straight to the store, never to a file.
TEST_F(TilesClient, InMemoryDownloadsInstallFromTheAnswer) {
    ASSERT_TRUE(Start(true, true));
    AddTiles("qz2", 2);
    FakeTile dated;
    dated.name = TileName(7);
    dated.archive = "dated archive";
    dated.lastModified = "Tue, 25 Oct 2011 01:00:00 GMT";
    service.AddTile("qz2", dated);
    store->SetMissing(Orvane::kTileChartData, {TileName(0), TileName(1), TileName(7)});
    const std::int32_t id = NewId();
    ASSERT_EQ(RequestArea(id, 0x0C).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForEnd(id));
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    const auto installs = store->Installs();
    ASSERT_EQ(installs.size(), 3u);
    std::vector<int> versions;
    // The files may finish in any order, so the versions are collected and then counted, not
    // compared by position.
    for (const auto& install : installs) {
        EXPECT_EQ(install.path, "<memory>");
        versions.push_back(install.version);
    }
    // The dated answer installs at its date's version (60 minutes after the
    // epoch); the others at the request's.
    EXPECT_EQ(std::count(versions.begin(), versions.end(), 60), 1);
    // The folder has to exist for this check, as is_empty throws for a missing path.
    EXPECT_TRUE(std::filesystem::is_empty(dest.path() / "ugd"));
    std::vector<std::string> files;
    // Looks only at files directly in the destination. Folders made at the start are passed over,
    // so an archive or partial file would be the only thing listed.
    for (const auto& entry : std::filesystem::directory_iterator(dest.path())) {
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{});
}

}  // namespace orv_tiles_manager_private_test

namespace orv_tiles_manager_private_test {

// The client's clock advances 600 ms at every reading.
std::atomic<std::uint32_t> gVirtualMs{0};
// Returns the time after the step, so the first reading after a reset is 600. The counter is
// atomic because the client may read the clock from its own threads. Any extra reading in the
// client moves all later times by 600 ms.
std::uint32_t SteppingMilliseconds() { return gVirtualMs += 600; }

// Install counts reach the owner at most once a second while installing,
// and whatever is left at the end of processing.
TEST_F(TilesClient, InstallCountsAreReportedAtMostOnceASecond) {
    gVirtualMs = 0;
    // Has to be set before Start(), because the client takes its first reading when it is made.
    Orvane::OrvGetCurrent::SetMillisecondsSource(&SteppingMilliseconds);
    // Results are kept and checked only after the clock has been put back. A failing ASSERT leaves
    // the test at once, and the stepping clock would then stay in place for the tests that follow.
    const bool started = Start(true, true);
    AddTiles("qz2", 3);
    store->SetMissing(Orvane::kTileChartData, {TileName(0), TileName(1), TileName(2)});
    const std::int32_t id = NewId();
    const auto receipt = RequestArea(id, 0x0C);
    const bool finished = WaitForInstall(Orvane::FINISHED);
    Orvane::OrvGetCurrent::SetMillisecondsSource(nullptr);
    ASSERT_TRUE(started);
    ASSERT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(finished);
    std::vector<OwnerEntry> installs;
    for (const OwnerEntry& e : owner.Entries()) {
        // At 1200 only 600 ms have passed, so the first count is held back and sent with the
        // second at 1800 as 2. The third install, at 2400, is again too early and goes out with
        // FINISHED as 1. Each report thus gives the installs since the last one, not a running
        // total. The text "0" marks the request as automatic.
        if (e.what == "InstallTilesUpdate") installs.push_back(e);
    }
    // Made at 600; installs at 1200, 1800 (reported: 1200 ms since), 2400.
    EXPECT_EQ(installs, (std::vector<OwnerEntry>{
                            Entry("InstallTilesUpdate", -1, -1, Orvane::RUNNING, {}, 2, 0, "0"),
                            Entry("InstallTilesUpdate", -1, -1, Orvane::FINISHED, {}, 1, 0, "0")}));
}

}  // namespace orv_tiles_manager_private_test
