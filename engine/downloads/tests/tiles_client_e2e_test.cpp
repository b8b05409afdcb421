// End to end on the road of a chart download: the tiles service client with
// the real tile store over a writable data set, the loopback tiles service
// serving ZIPs of chart-writer tiles, and a recording owner. A manual request
// over four T08 tiles is described, downloaded and installed at the tiles'
// "Last-Modified" versions; an update check sends the installed coverage,
// finds two newer tiles, and the update installs them and records its date.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/chartregistry/orv_chart.h"
#include "engine/chartregistry/tests/support/orv_chart_cache_test_hooks.h"
#include "engine/downloads/tests/support/tiles_client_fixture.h"
#include "engine/foundation/formats/orv_coverage.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/orv_tiles_cache.h"
#include "engine/tiles/tests/tile_fixture.h"

namespace tiles_client_e2e_test {

namespace fs = std::filesystem;
using downloads_fakes::OwnerEntry;
using Orvane::OrvTile;
using Orvane::OrvTilesManagerPrivate;
using testsupport::FakeTile;
using testsupport::ReceivedRequest;

// The two dates must give different versions, because the last checks tell updated tiles from
// untouched ones by them.
constexpr const char* kFirstDate = "Tue, 01 Dec 2026 10:00:00 GMT";
constexpr const char* kNewerDate = "Mon, 14 Dec 2026 08:30:00 GMT";

// A clock that stands still lets the date stamped on the coverage be compared exactly at the end.
Velmarsh::UTL::DateTime FixedNow() { return Velmarsh::UTL::DateTime(2026, 12, 20, 12, 0, 0, 0); }

// Converts with the client's own GetVersion, so expected and installed versions follow the same
// rule. A date that doesn't parse marks the test as failed but doesn't stop it.
std::uint32_t VersionOf(const char* httpDate) {
    Velmarsh::UTL::DateTime date;
    EXPECT_TRUE(date.FromString(UNI::String(httpDate), Velmarsh::UTL::DateStringHttp));
    return OrvTilesManagerPrivate::GetVersion(date);
}

// Binary mode keeps the archive's bytes from newline translation. A file that can't be opened
// gives an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TilesClientRoadE2E : public downloads_fakes::TilesClientFixture {
protected:
    // The chart cache is started once for the suite; the charts themselves are cleared around each
    // test in SetUp and TearDown.
    static void SetUpTestSuite() { ASSERT_TRUE(StartFreshChartCacheForTests()); }
    static void TearDownTestSuite() { StopChartCacheForTests(); }

    void SetUp() override {
        TilesClientFixture::SetUp();
        Orvane::OrvGetCurrent::SetGMTDateSource(&FixedNow);
        Orvane::OrvChart::GetInstance().ClearForTests();
        cells.push_back(tilefixture::CellAt(37.80, -122.40, OrvTile::kGridT08));
        // Builds three neighbours from the cell before, keeping its row: a first key k is followed
        // by k+16, k+32 and k+48, each one column further. The single run of columns expected in
        // the coverage page depends on this.
        for (int i = 1; i < 4; ++i) {
            tilefixture::Cell next = cells.back();
            next.key += 16;
            next.column += 1;
            next.name = OrvTile::NameOfKey("T08", next.key).cString();
            // The copied corners belong to the previous cell, so they are worked out again from
            // the new key.
            OrvTile::ExtentsByTileID(OrvTile::kGridT08, next.key, next.lowerLeft, next.upperRight);
            cells.push_back(next);
        }
        folder = UNI::String(data.path().string());
        ASSERT_TRUE(OrvTile::AddDataSet(folder, Orvane::DataOrigin::Installed));
        ASSERT_TRUE(OrvTile::InstallCoverageDB(folder));
    }
    void TearDown() override {
        // Comes first because it destroys the client, which must be gone before its data set is
        // removed and the clock is put back.
        TilesClientFixture::TearDown();
        OrvTile::RemoveDataSet(folder);
        Orvane::OrvChart::GetInstance().ClearForTests();
        Orvane::OrvGetCurrent::SetGMTDateSource(nullptr);
    }

    // The cell's chart file zipped by zip(1), as the service sends it.
    std::string ZippedTile(const tilefixture::Cell& cell, int edition) {
        // A folder for each edition keeps a tile's archives from different editions apart.
        const fs::path work = scratch.path() / std::to_string(edition);
        const fs::path file = tilefixture::WriteTile(work, cell);
        const fs::path zip = work / (cell.name + ".zip");
        // The -j option leaves out folder names, so the chart file sits at the top level of the
        // archive. The zip tool must be on the path.
        const std::string command = "zip -q -j " + zip.string() + " " + file.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadBytes(zip);
    }
    // Listed with `listed` as its version (the date's when -1); downloaded
    // with the date as "Last-Modified".
    FakeTile Served(const tilefixture::Cell& cell, int edition, const char* date,
                    std::int64_t listed = -1) {
        FakeTile tile;
        tile.name = cell.name;
        tile.archive = ZippedTile(cell, edition);
        // A listed version of 0 or more is used as given, so the listing can differ from what the
        // download's date says.
        tile.version = listed >= 0 ? listed : VersionOf(date);
        tile.lastModified = date;
        return tile;
    }
    std::int32_t InstalledVersion(const std::string& name) {
        // The version is read through a new cache object on the folder, so what the running store
        // holds has to be saved there first.
        OrvTile::SaveCacheOnDisk(folder);
        Orvane::OrvTilesCache cache(folder);
        const auto versions = cache.GetVersions();
        const auto found = versions.find(UNI::String(name));
        // A tile missing from the cache gives -1, which can't be mistaken for an expected version.
        return found == versions.end() ? -1 : found->second.qz2;
    }
    // The owner's install counts of T08 tiles until the last FINISHED.
    std::uint64_t InstalledT08() {
        // Adds up the counts of the install reports seen so far, whatever their state, so four
        // tiles give 4 whether they were reported together or one by one.
        std::uint64_t total = 0;
        for (const OwnerEntry& e : owner.Entries()) {
            if (e.what == "InstallTilesUpdate") total += e.first;
        }
        return total;
    }
    // Nothing but folders left where downloads arrive.
    std::vector<std::string> LeftOver() {
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(dest.path())) {
            if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
        }
        return left;
    }

    // Kept apart from the fixture's dest folder, so LeftOver() sees neither the installed charts
    // nor the archives made here.
    testsupport::TempDir data;
    testsupport::TempDir scratch;
    UNI::String folder;
    std::vector<tilefixture::Cell> cells;
};

TEST_F(TilesClientRoadE2E, DescribeDownloadInstallCheckAndUpdate) {
    // Described at version 1: the download's date decides the version.
    for (const auto& cell : cells) service.AddTile("qz2", Served(cell, 1, kFirstDate, 1));
    // The real store: no script.
    part.reset();
    ASSERT_TRUE(Start());
    // Start has just handed over the scripted store; null has to replace it before the first
    // request.
    part->SetTileStoreForTests(nullptr);

    // A manual request over the four tiles.
    const std::int32_t id = owner.GetRequestIdentifier();
    // The cells lie side by side in one row, so the first one's lower left and the last one's
    // upper right corner enclose all four.
    ASSERT_EQ(part->RequestAreaTiles(id, cells[0].lowerLeft, cells[3].upperRight, 0x0D).statusCode,
              Orvane::eREQUEST_OK);
    ASSERT_TRUE(WaitForStatus(Orvane::DOWNLOAD_ENDED));
    // The end of the download and the end of the install are separate reports; the files and
    // versions checked below need the second.
    ASSERT_TRUE(WaitForInstall(Orvane::FINISHED));
    EXPECT_EQ(InstalledT08(), 4u);
    for (const auto& cell : cells) {
        EXPECT_TRUE(
            fs::exists(data.path() / "T08" / std::to_string(cell.row) / (cell.name + ".qz2")))
            << cell.name;
        EXPECT_EQ(InstalledVersion(cell.name), static_cast<std::int32_t>(VersionOf(kFirstDate)));
    }
    // Once installed, the downloaded files must be gone from the destination.
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
    const auto described = service.Logged("/api/v4/tiles/qz2/info/area");
    // One request describes the whole area, while the downloads counted below go tile by tile.
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].method, "GET");
    // The minus sign of the longitude arrives percent-encoded as %2d. Only the start is compared,
    // up to the decimal point, since the following digits depend on the cell's corner.
    EXPECT_EQ(described[0].query.rfind("LLx=%2d122.", 0), 0u) << described[0].query;
    EXPECT_EQ(service.Logged("/api/v4/tiles/qz2/download/").size(), 4u);

    // Two tiles have newer editions.
    service.SetUpdates("qz2", {Served(cells[1], 2, kNewerDate), Served(cells[2], 2, kNewerDate)},
                       2);
    // The service now serves the new editions of those two.
    service.Server().On("GET",
                        testsupport::TilesServiceFake::Path("qz2", "download/" + cells[1].name),
                        [this](const ReceivedRequest&) {
                            testsupport::Answer a;
                            // Zipped anew when asked, under edition 3 here and 4 for the other
                            // tile, so the handlers share no work folder with each other or with
                            // the archives listed above.
                            a.body = ZippedTile(cells[1], 3);
                            a.headers.emplace_back("Last-Modified", kNewerDate);
                            return a;
                        });
    service.Server().On("GET",
                        testsupport::TilesServiceFake::Path("qz2", "download/" + cells[2].name),
                        [this](const ReceivedRequest&) {
                            testsupport::Answer a;
                            a.body = ZippedTile(cells[2], 4);
                            a.headers.emplace_back("Last-Modified", kNewerDate);
                            return a;
                        });
    // Marks where the reports of the check begin, so that the entry at this index is the first one
    // made after it.
    const std::size_t before = owner.Entries().size();
    const std::int32_t check = owner.GetRequestIdentifier();
    ASSERT_EQ(part->CheckUpdates(check, cells[1].lowerLeft, 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.WaitUntil([check](const std::vector<OwnerEntry>& e) {
        return std::any_of(e.begin(), e.end(), [check](const OwnerEntry& x) {
            return x.what == "UpdatesInfoReceivedPrivate" && x.requestId == check;
        });
    }));
    // Reading the entry at the mark also demands that nothing else was reported ahead of the
    // update information.
    const auto info = owner.Entries()[before];
    EXPECT_EQ(info.what, "UpdatesInfoReceivedPrivate");
    EXPECT_EQ(info.first, 2u);

    // The pages: the installed chart coverage, for charts and community.
    auto pages = service.Logged("/api/v4/tiles/");
    // The log still holds the requests of the first download, so everything but the update pages
    // is removed.
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](const ReceivedRequest& r) {
                                   return r.path.find("/info/updates") == std::string::npos;
                               }),
                pages.end());
    ASSERT_EQ(pages.size(), 3u);
    std::map<std::string, std::string> bodies;
    for (const ReceivedRequest& page : pages) {
        // Takes the three characters after the prefix as the key: "/api/v4/tiles/qz2/info/updates"
        // is filed under "qz2".
        bodies[page.path.substr(std::string("/api/v4/tiles/").size(), 3)] = page.body;
    }
    // Community pages carry the chart coverage; the store's page for a kind
    // without coverage goes as it is, unbalanced as it is.
    EXPECT_EQ(bodies["ugd"], bodies["qz2"]);
    // Only the expected text is borrowed from the scripted store; the page itself was made by the
    // real one.
    EXPECT_EQ(bodies["s57"], downloads_fakes::ScriptedTileStore::kEmptyPage);
    // The four installed cells: one row, one run of columns.
    EXPECT_EQ(bodies["qz2"], "<?xml version=\"1.0\" ?><root><root id=\"T08\"><node ndx=\"" +
                                 std::to_string(cells[0].row) + "\"><tag min=\"" +
                                 std::to_string(cells[0].column) + "\" max=\"" +
                                 std::to_string(cells[3].column) + "\" /></node></root></root>");
    for (const ReceivedRequest& page : pages) {
        EXPECT_EQ(page.method, "POST");
        EXPECT_EQ(page.Header("Content-Type"), "application/xml");
        EXPECT_EQ(page.Header("Authorization"), std::string("Bearer ") + kJwt);
        // This page opens a root element that it doesn't close, so xmllint would reject it.
        if (page.path.find("/s57/") != std::string::npos) continue;
        EXPECT_EQ(page.body.rfind("<?xml", 0), 0u) << page.body;
        // A page that xmllint reads as XML.
        const fs::path body = scratch.path() / "page.xml";
        // The temporary stream closes at the end of the statement, so the page is completely
        // written before xmllint opens it.
        std::ofstream(body) << page.body;
        EXPECT_EQ(std::system(("xmllint --noout " + body.string()).c_str()), 0) << page.body;
    }

    const std::int32_t install = owner.GetRequestIdentifier();
    // Taken before the update starts, since the list already holds a FINISHED from the first
    // install.
    const std::size_t beforeUpdate = owner.Entries().size();
    ASSERT_EQ(part->Update(install, true).statusCode, Orvane::eREQUEST_OK);
    // Matched by request id, because the first download's DOWNLOAD_ENDED is still in the list.
    ASSERT_TRUE(owner.WaitUntil([install](const std::vector<OwnerEntry>& e) {
        return std::any_of(e.begin(), e.end(), [install](const OwnerEntry& x) {
            return x.what == "StatusUpdatePrivate" && x.requestId == install &&
                   x.state == Orvane::DOWNLOAD_ENDED;
        });
    }));
    ASSERT_TRUE(owner.WaitUntil([beforeUpdate](const std::vector<OwnerEntry>& e) {
        // Searching from the mark makes sure that the FINISHED found belongs to the update.
        return std::any_of(e.begin() + static_cast<std::ptrdiff_t>(beforeUpdate), e.end(),
                           [](const OwnerEntry& x) {
                               return x.what == "InstallTilesUpdate" && x.state == Orvane::FINISHED;
                           });
    }));
    // The outer two tiles weren't offered as updates and must keep their first version; only the
    // middle two move on.
    EXPECT_EQ(InstalledVersion(cells[0].name), static_cast<std::int32_t>(VersionOf(kFirstDate)));
    EXPECT_EQ(InstalledVersion(cells[1].name), static_cast<std::int32_t>(VersionOf(kNewerDate)));
    EXPECT_EQ(InstalledVersion(cells[2].name), static_cast<std::int32_t>(VersionOf(kNewerDate)));
    EXPECT_EQ(InstalledVersion(cells[3].name), static_cast<std::int32_t>(VersionOf(kFirstDate)));
    EXPECT_EQ(LeftOver(), std::vector<std::string>{});
    // The update's date is the chart coverage's.
    ASSERT_TRUE(OrvTile::FlushCoverageDB(UNI::String(), folder));
    Orvane::OrvCoverage coverage{UNI::String("T08")};
    ASSERT_TRUE(coverage.Load(UNI::String((data.path() / "T08" / "coverage.xml").string()),
                              UNI::String("T08")));
    Velmarsh::UTL::DateTime stamped;
    ASSERT_TRUE(coverage.GetDate(stamped));
    EXPECT_EQ(stamped, FixedNow());
    const auto updated = service.Logged("/api/v4/tiles/qz2/download/");
    // Four downloads of the first request plus two of the update; the entries at 4 and 5 are
    // therefore the update's.
    ASSERT_EQ(updated.size(), 6u);
    for (std::size_t i = 4; i < 6; ++i) {
        EXPECT_EQ(updated[i].query, "dtype=manual&isUpdate=true");
    }
}

}  // namespace tiles_client_e2e_test
