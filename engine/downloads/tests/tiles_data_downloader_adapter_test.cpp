// The tile-data adapter over the scripted tile-data library: what each
// library callback becomes for the tiles manager's listener.

#include "engine/downloads/tiles_data_downloader_adapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/downloads/tests/support/scripted_tiles_data.h"
#include "engine/downloads/tiles_data_installer.h"
#include "engine/foundation/geo/orv_conversion.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"

namespace adapter_test {

using Orvane::OrvGeoRect;
using Orvane::TilesDataDownloaderAdapter;
using tiles_data_fakes::Library;
using tiles_data_fakes::RecordingInstaller;
using tiles_data_fakes::ScriptedTilesDataLibrary;
using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::DownloadContentType;
using TilesDataDownloader::TileManifestRequestInfo;
using Status = Library::eTilesDownloadStatus;

// The tests drive the adapter by hand: a test makes a request, fires the library callbacks that
// request left behind, and compares the exact ordered list of reports the listener stored. Three
// helper types carry this: the listener turns its calls into comparable records, the fixed
// settings supply the download folder, and the fixture wires both to the adapter along with one
// installer shared with the library. Callbacks fired through the library are checked right after
// the call returns, while reports that depend on the overlay planner's thread have to be waited
// for. Taking the reports also empties the list, so a later comparison covers just what came
// since. Pure functions and the merged status are tested first, without the fixture.
constexpr std::int32_t kModule = 6;

// One listener call flattened to a value, so that a whole sequence can be compared with ==. Fields
// a call doesn't use keep their defaults, and an expected record must leave them at the same
// defaults to match.
struct Report {
    std::string what;
    // The request id in the request reports. The two coverage reports store their module or mask
    // here instead, and install reports leave it at -1.
    std::int32_t id = -1;
    // Install reports put their install status here, so the number has to be read together with
    // what.
    std::int32_t value = -1;  // status
    std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    // The pair of counters in the order the listener got them: downloaded then total for progress,
    // count then bytes for updates, downloaded then to-download for coverage sizes.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const Report&) const = default;
};

Report StatusOf(std::int32_t id, Orvane::DWNLMGR_REQUEST_STATUS status) {
    return {"status", id, status, {}, 0, 0};
}
Report ErrorOf(std::int32_t id, std::vector<Orvane::DWNLMGR_STATUS_CODE> codes) {
    return {"error", id, -1, std::move(codes), 0, 0};
}

// Reports can come from the planner's thread while the test thread reads, so the list and the
// counter are touched only under mutex_.
class RecordingListener : public Orvane::ITilesDataDownloaderListener {
public:
    void TilesDataDownloaderStatusUpdate(std::int32_t module, std::int32_t id,
                                         Orvane::DWNLMGR_REQUEST_STATUS status) override {
        Add(module, StatusOf(id, status));
    }
    void TilesDataDownloaderErrorUpdate(
        std::int32_t module, std::int32_t id,
        const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        Add(module, ErrorOf(id, codes));
    }
    void TilesDataDownloaderProgressUpdate(std::int32_t module, std::int32_t id,
                                           std::uint64_t downloaded, std::uint64_t total) override {
        Add(module, {"progress", id, -1, {}, downloaded, total});
    }
    void TilesDataDownloaderUpdatesInfo(std::int32_t module, std::int32_t id, std::uint64_t count,
                                        std::uint64_t bytes) override {
        Add(module, {"updates", id, -1, {}, count, bytes});
        // Runs after Add has returned and released mutex_. A callback that leads to another
        // report, or a test thread polling Size, would otherwise block on that mutex.
        if (onUpdates) onUpdates(id);
    }
    void NotifyOverlayCoverageInfo(const OrvGeoRect&, std::uint64_t downloaded,
                                   std::uint64_t toDownload, std::int32_t module) override {
        // The overlay calls are filed under kModule because they aren't checked for their sender.
        // This one keeps the module it was given in the id field.
        Add(kModule, {"area sizes", module, -1, {}, downloaded, toDownload});
    }
    void NotifyOverlayCoverageInfo(std::int32_t mask, std::uint64_t downloaded,
                                   std::uint64_t toDownload) override {
        Add(kModule, {"sizes", mask, -1, {}, downloaded, toDownload});
    }
    void InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS status,
                                   const UNI::String& name) override {
        Add(kModule, {"install " + name.toUtf8(), -1, status, {}, 0, 0});
    }

    // Moves the list out and leaves an empty one in a single locked step, so no report is lost or
    // seen twice between two calls.
    std::vector<Report> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(reports_, {});
    }
    std::size_t Size() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_.size();
    }
    // Covers the whole life of the listener: Take doesn't reset the counter. The overlay calls
    // can't make it fail, since they pass kModule themselves.
    bool AllFromModule6() {
        std::lock_guard<std::mutex> lock(mutex_);
        return foreignModule_ == 0;
    }

    // Set it before the request whose summary should trigger it, because it is read without the
    // lock and possibly on another thread.
    std::function<void(std::int32_t)> onUpdates;

private:
    void Add(std::int32_t module, Report report) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (module != kModule) ++foreignModule_;
        reports_.push_back(std::move(report));
    }

    std::mutex mutex_;
    std::vector<Report> reports_;
    int foreignModule_ = 0;
};

// The download path is the one value the tests compare: it becomes the front part of the path
// handed to the installer.
class FixedSettings : public TilesDataDownloader::INetworkSettings {
public:
    std::string GetServiceURL() override { return ""; }
    std::string GetUserAgent() override { return ""; }
    std::string GetJWTToken() override { return ""; }
    std::string GetGUID() override { return ""; }
    std::string GetDownloadPath() override { return "/dl/"; }
};

CoverageTileInfo File(std::uint32_t mapId, std::string name, std::int32_t size) {
    CoverageTileInfo file;
    file.mapId = mapId;
    // The name is moved from here, so the url below is built from file.fileName and not from the
    // emptied parameter.
    file.fileName = std::move(name);
    file.fileSize = size;
    file.url = "https://files.test/" + file.fileName;
    return file;
}

class Adapter : public testing::Test {
protected:
    // The members below are already initialised when this body runs. The adapter and the library
    // get the same installer, so what a test sets on it is seen from both sides.
    Adapter() {
        TilesDataDownloaderAdapter::Services services;
        services.installer = installer;
        services.library = library;
        services.settings = std::make_shared<FixedSettings>();
        // The listener holds a mutex and can't be copied, so the adapter works with the fixture's
        // own object.
        adapter = std::make_unique<TilesDataDownloaderAdapter>(std::move(services), listener);
    }

    ScriptedTilesDataLibrary::Area AreaAt(std::size_t i) {
        const auto areas = library->Areas();
        // ASSERT_GT can't be used in a function that returns a value. After a failed expectation,
        // at() throws instead of reading past the end.
        EXPECT_GT(areas.size(), i);
        return areas.at(i);
    }
    // Plays one status change of the area request with the given index, counted in the order of
    // the DownloadArea calls. The callbacks are copied to a local first because AreaAt returns a
    // temporary. Tests read the listener straight afterwards, so they count on the callback having
    // run when Fire returns.
    void Step(std::size_t area, Status from, Status to) {
        auto callbacks = AreaAt(area).callbacks;
        library->Fire([&] { callbacks.onStatusChange(from, to); });
    }
    // The result comes first here but last in the response: Complete(0, 0, 2, 2) sends {2, 2, 0},
    // and Complete(0, 2) sends {0, 0, 2}.
    void Complete(std::size_t area, std::int32_t result, std::uint64_t files = 0,
                  std::uint64_t done = 0) {
        auto callbacks = AreaAt(area).callbacks;
        library->Fire([&] { callbacks.onCompleted({files, done, result}); });
    }
    // The stored name differs from the tile's own name on purpose of the check: the installer must
    // get the tile name as the name and the stored name in the path.
    void FileDone(std::size_t area, CoverageTileInfo tile, Library::eTileDownloadResult result) {
        auto callbacks = AreaAt(area).callbacks;
        library->Fire([&] { callbacks.onTileDownloaded(tile, "stored-" + tile.fileName, result); });
    }
    // Hands the check's own id and installed list back with the answer, so the adapter can match
    // it to the cluster it sent.
    void AnswerCheck(const ScriptedTilesDataLibrary::Check& check,
                     Library::TilesUpdateResponseSt response, Library::eOpResult result) {
        library->Fire([&] { check.callback(check.id, check.installed, response, result); });
    }
    // The overlay half of a check answers on the planner's thread; with no
    // installed images it answers done and empty at once.
    void WaitForReports(std::size_t count) {
        // A timeout fails the test but returns only from this helper; the caller goes on to its
        // comparison.
        ASSERT_TRUE(testsupport::Eventually([&] { return listener.Size() >= count; }));
    }

    // Requests in one test use this same rectangle, so two downloads with different ids overlap
    // completely.
    const OrvGeoRect area{1.0e6, 1.0e6, 1.2e6, 1.2e6};
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
    std::shared_ptr<ScriptedTilesDataLibrary> library =
        std::make_shared<ScriptedTilesDataLibrary>(installer);
    // Declared before the adapter and therefore destroyed after it, so the adapter never outlives
    // the listener it reports to.
    RecordingListener listener;
    std::unique_ptr<TilesDataDownloaderAdapter> adapter;
};

// Four mask bits carry a content kind and their values add up: 0x100 gives 4, 0x200 gives 16,
// 0x800 gives 2 and 0x1000 gives 8. So 0xB00 is 4 + 16 + 2 = 22, and the other bits in the table
// add nothing.
TEST(AdapterMasks, MaskBitsGiveTheirContentKinds) {
    struct Case {
        int mask;
        std::uint32_t content;
    };
    const Case cases[] = {
        {0x0, 0},    {0x1 | 0x4 | 0x8, 0}, {0x400, 0},   {0x8000, 0},
        {0x100, 4},  {0x200, 16},          {0x800, 2},   {0x1000, 8},
        {0x300, 20}, {0xB00, 22},          {0x1B00, 30}, {0x1 | 0x100 | 0x8000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(static_cast<std::uint32_t>(Orvane::FromDownloadMaskToContentType(c.mask)),
                  c.content);
    }
}

// The hex digits after the letter hold a leading 1 and then two bits per level, y before x. 0x1F
// is 1 11 11, hence level 2, x 3, y 3. The column is the centre's share of 64: (3 + 0.5) / 4 * 64
// = 56. Rows aren't linear in latitude, so they can't be worked out the same way.
TEST(AdapterMasks, QuadKeyIndexesAreTheZoom6TileOfTheCentre) {
    struct Case {
        const char* name;
        std::uint32_t x;
        std::uint32_t y;
    };
    // Centres are midpoints of the semicircle edges: the northern half's
    // centre, 42.5 degrees north, lies in row 23 of zoom 6.
    const Case cases[] = {
        {"T5.SRPD", 48, 23},   // level 1, x 1, y 0: its east edge is 180 degrees
        {"T6.SRPD", 16, 40},   // level 1, x 0, y 1
        {"T1F.SRPD", 56, 53},  // level 2, x 3, y 3
        {"T1.SRPD", 32, 32},   // the root: centre at 0 degrees, 0 degrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Orvane::GetQuadKeysIndexes(c.name), std::make_pair(c.x, c.y));
    }
    // Every name that is no key shares one index.
    EXPECT_EQ(Orvane::GetQuadKeysIndexes("T2A.DAZ"), Orvane::GetQuadKeysIndexes("nokey"));
}

TEST(AdapterSettings, TheDownloadPathIsTheDataFolderAndDataTmp) {
    testsupport::TempDir dir;
    const char* previous = std::getenv("INTERNAL_DATA_PATH");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    // The root is tried with and without a trailing slash; both must give the same path, with no
    // doubled slash.
    for (const std::string& root : {dir.path().string(), dir.path().string() + "/"}) {
        SCOPED_TRACE(root);
        ::setenv("INTERNAL_DATA_PATH", root.c_str(), 1);
        // Built after the variable is set, once per root. The second round also shows that an
        // existing folder is accepted.
        Orvane::NetworkSettings settings;
        EXPECT_EQ(settings.GetDownloadPath(), dir.path().string() + "/data/tmp/");
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data" / "tmp"));
    }
    // The environment belongs to the whole process, so the old value, or its absence, is put back
    // for the tests that follow.
    if (saved) {
        ::setenv("INTERNAL_DATA_PATH", saved->c_str(), 1);
    } else {
        ::unsetenv("INTERNAL_DATA_PATH");
    }
}

// UpdateStatus returns whether a status should go on to the listener. An end is held back until
// the other downloader has ended too, and the last one to end lets its own status through, so the
// listener hears of one end.
TEST(AdapterStatus, TheMergedStatusWaitsForEveryDownloader) {
    using S = TilesDataDownloaderAdapter::DownloadersStatus;
    struct Step {
        // Either 6, the tile data, or 3, the overlay; both are registered before the steps are
        // played.
        std::int32_t module;
        Orvane::DWNLMGR_REQUEST_STATUS status;
        bool passed;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"tile data ends first",
         {{6, Orvane::DOWNLOAD_STARTED, true},
          {6, Orvane::NOTHING_TO_DOWNLOAD, false},
          {3, Orvane::DOWNLOAD_ENDED, true}}},
        {"overlay ends first",
         {{3, Orvane::DOWNLOAD_ENDED, false}, {6, Orvane::NOTHING_TO_DOWNLOAD, true}}},
        {"an abort passes at once",
         {{6, Orvane::DOWNLOAD_ABORTED, true}, {3, Orvane::DOWNLOAD_ENDED, true}}},
        {"other statuses pass and change nothing",
         {{3, Orvane::DESCRIPTION_REQUEST_STARTED, true},
          {6, Orvane::DESCRIPTION_REQUEST_ENDED, true},
          {6, Orvane::DOWNLOAD_ENDED, false}}},
    };
    // Each case gets a fresh status, as steps leave state behind. In the abort case the abort
    // counts as module 6's end, which is why the later end of module 3 passes at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S status;
        status.AddDownloader(6);
        status.AddDownloader(3);
        for (const Step& step : c.steps) {
            EXPECT_EQ(status.UpdateStatus(step.module, step.status), step.passed);
        }
    }
    // With no downloader registered there is nobody to wait for, so both questions are answered
    // with true.
    S empty;
    EXPECT_TRUE(empty.AllDownloadersCompleted());
    EXPECT_TRUE(empty.AllDownloadersStarted());
    S progress;
    progress.AddDownloader(6);
    progress.AddDownloader(3);
    // Progress is held back until both downloaders have reported some, since a sum over one of
    // them would give too small a total. The second call completes it: 10 + 5 = 15 of 100 + 50 =
    // 150.
    EXPECT_FALSE(progress.UpdateProgress(6, 10, 100));
    EXPECT_TRUE(progress.UpdateProgress(3, 5, 50));
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    progress.GetAllProgresses(done, total);
    EXPECT_EQ(done, 15u);
    EXPECT_EQ(total, 150u);
}

// Content 1 is added to whatever the mask gives. 0x1 | 0x4 | 0x8 maps to 0 and asks for 1; 0x300
// maps to 4 + 16 = 20 and asks for 21.
TEST_F(Adapter, AnAreaDownloadAlwaysTakesTheChartFiles) {
    adapter->DownloadArea(1, area, 0x1 | 0x4 | 0x8, false);
    adapter->DownloadArea(2, area, 0x300, false);
    ASSERT_EQ(library->Areas().size(), 2u);
    EXPECT_EQ(static_cast<std::uint32_t>(AreaAt(0).content), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(AreaAt(1).content), 21u);
    const auto box = Orvane::Conversion::ToSemicirclesBoundingBox(area);
    EXPECT_EQ(AreaAt(0).box.north, box.north);
    EXPECT_EQ(AreaAt(0).box.west, box.west);
}

TEST_F(Adapter, AnAreaWithoutOverlayWorkEndsWithTheTileData) {
    adapter->DownloadArea(7, area, 0x8, false);
    // Progress before the overlay side was settled is withheld.
    auto callbacks = AreaAt(0).callbacks;
    // The library gives the total first and the done count second, while the listener gets them
    // the other way round: {100, 40} is reported as 40 of 100.
    library->Fire([&] { callbacks.onProgress({100, 10}); });
    Step(0, Status::created, Status::fetchingList);
    // This one step yields two reports, the end of the description request and the start of the
    // download, in that order.
    Step(0, Status::fetchingList, Status::downloading);
    library->Fire([&] { callbacks.onProgress({100, 40}); });
    library->Fire([&] { callbacks.onProgress({100, 100}); });
    Step(0, Status::downloading, Status::finished);
    // A successful final response adds no report: the end and the install notice already came with
    // the step to finished.
    Complete(0, 0, 2, 2);
    const std::vector<Report> expected = {
        StatusOf(7, Orvane::DESCRIPTION_REQUEST_STARTED),
        StatusOf(7, Orvane::DESCRIPTION_REQUEST_ENDED),
        StatusOf(7, Orvane::DOWNLOAD_STARTED),
        {"progress", 7, -1, {}, 40, 100},
        {"progress", 7, -1, {}, 100, 100},
        StatusOf(7, Orvane::DOWNLOAD_ENDED),
        {"install ", -1, Orvane::FINISHED, {}, 0, 0},
    };
    EXPECT_EQ(listener.Take(), expected);
    EXPECT_TRUE(listener.AllFromModule6());
}

// Two requests for the same area keep separate states. The first goes from fetching the list
// straight to finished and so had nothing to download; the second passes through downloading and
// ends normally. Neither end may be swallowed or repeated because of the other.
TEST_F(Adapter, OverlappingAreaDownloadsEachEndOnce) {
    adapter->DownloadArea(1, area, 0x8, false);
    adapter->DownloadArea(2, area, 0x8, false);
    Step(0, Status::created, Status::fetchingList);
    Step(1, Status::created, Status::fetchingList);
    Step(0, Status::fetchingList, Status::finished);
    Step(1, Status::fetchingList, Status::downloading);
    Step(1, Status::downloading, Status::finished);
    std::vector<Report> ends;
    for (const Report& r : listener.Take()) {
        if (r.value == Orvane::NOTHING_TO_DOWNLOAD || r.value == Orvane::DOWNLOAD_ENDED) {
            ends.push_back(r);
        }
    }
    const std::vector<Report> expected = {StatusOf(1, Orvane::NOTHING_TO_DOWNLOAD),
                                          StatusOf(2, Orvane::DOWNLOAD_ENDED)};
    EXPECT_EQ(ends, expected);
}

TEST_F(Adapter, FilesAreInstalledAndAFailedInstallIsSaidBeforeTheEnd) {
    adapter->DownloadArea(4, area, 0x8, false);
    Step(0, Status::created, Status::fetchingList);
    Step(0, Status::fetchingList, Status::downloading);
    // Drops the start reports, so the comparison below begins with the file results.
    listener.Take();
    FileDone(0, File(1, "S1B.SRPD", 10), Library::eTileDownloadResult::downloaded);
    // From here on installs fail. The failed file doesn't stop the request: it is still attempted,
    // an error is reported, and the download ends as usual.
    installer->SetInstallSucceeds(false);
    FileDone(0, File(2, "S1C.SRPD", 10), Library::eTileDownloadResult::downloaded);
    Step(0, Status::downloading, Status::finished);
    const auto installs = installer->Installs();
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installs[0],
              std::make_pair(std::string("S1B.SRPD"), std::string("/dl/stored-S1B.SRPD")));
    const std::vector<Report> expected = {
        ErrorOf(4, {Orvane::eUNDEFINED_ERROR}),
        StatusOf(4, Orvane::DOWNLOAD_ENDED),
        {"install ", -1, Orvane::FINISHED, {}, 0, 0},
    };
    EXPECT_EQ(listener.Take(), expected);
}

TEST_F(Adapter, FileResultsBecomeAbortsErrorsAndFreshCoverage) {
    adapter->DownloadArea(5, area, 0x8, false);
    const auto box = Orvane::Conversion::ToSemicirclesBoundingBox(area);
    // Records the box as covered. The check below takes a box it may change, hence a fresh copy
    // for each call.
    installer->Update(box, {});
    auto known = box;
    ASSERT_FALSE(installer->FitMissingCoverageBoundingBox(known));
    // A file the server doesn't have makes the recorded coverage count as missing again, so it
    // will be asked for anew. The listener hears nothing of it: the expected list holds just the
    // two later results.
    FileDone(0, File(1, "S1B.SRPD", 10), Library::eTileDownloadResult::notFound);
    auto missing = box;
    EXPECT_TRUE(installer->FitMissingCoverageBoundingBox(missing));

    FileDone(0, File(1, "S1B.SRPD", 10), Library::eTileDownloadResult::aborted);
    FileDone(0, File(1, "S1B.SRPD", 10), Library::eTileDownloadResult::failed);
    const std::vector<Report> expected = {StatusOf(5, Orvane::DOWNLOAD_ABORTED),
                                          ErrorOf(5, {Orvane::eCONNECTION_PROBLEM})};
    EXPECT_EQ(listener.Take(), expected);
    // A network failure aborts the request first.
    EXPECT_EQ(AreaAt(0).request->Aborts(), 1);
}

// The result number decides: 2 is reported as an abort and 1 as a connection problem. No status
// step came before, so the abort is the one of the description request.
TEST_F(Adapter, TheFinalResponseReportsAbortsAndFailures) {
    adapter->DownloadArea(1, area, 0x8, false);
    adapter->DownloadArea(2, area, 0x8, false);
    Complete(0, 2);
    Complete(1, 1);
    const std::vector<Report> expected = {StatusOf(1, Orvane::DESCRIPTION_REQUEST_ABORTED),
                                          ErrorOf(2, {Orvane::eCONNECTION_PROBLEM})};
    EXPECT_EQ(listener.Take(), expected);
}

// With nothing installed there is no cluster to ask, and the overlay answer alone completes the
// check with 0 files and 0 bytes.
TEST_F(Adapter, ACheckWithoutInstalledFilesReportsOnTheOverlayAnswer) {
    adapter->CheckUpdates(9, 0x100);
    WaitForReports(1);
    EXPECT_TRUE(library->Checks().empty());
    const std::vector<Report> expected = {{"updates", 9, -1, {}, 0, 0}};
    EXPECT_EQ(listener.Take(), expected);
    EXPECT_FALSE(adapter->Update(9));  // nothing found: nothing started or said
    EXPECT_TRUE(library->FileDownloads().empty());
    EXPECT_EQ(listener.Size(), 0u);
}

// A file is installed here, so the empty list of checks comes from the kind of request and not
// from a lack of files.
TEST_F(Adapter, AnOverlayOnlyCheckAsksNoClusterAndReportsOnTheOverlayAnswer) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}});
    adapter->CheckSpslUpdates(10);
    WaitForReports(1);
    EXPECT_TRUE(library->Checks().empty());
    const std::vector<Report> expected = {{"updates", 10, -1, {}, 0, 0}};
    EXPECT_EQ(listener.Take(), expected);
}

TEST_F(Adapter, InstalledFilesAreCheckedInZoom6Clusters) {
    // S1B and S1C are level-2 keys of two tiles whose centres lie in two
    // zoom-6 tiles; the names without a key share a cluster of their own.
    installer->SetInstalled({{1, "S1B.SRPD", 0},
                             {2, "nokey", 0},
                             {3, "S1B-2.SRPD", 0},
                             {4, "S1C.SRPD", 0},
                             {5, "also-no-key", 0}});
    const auto clusters = adapter->GetInstalledTilesClusteredOsm();
    ASSERT_EQ(clusters.size(), 3u);
    auto names = [](const std::vector<TileManifestRequestInfo>& cluster) {
        std::set<std::string> out;
        for (const auto& file : cluster) out.insert(file.fileName);
        return out;
    };
    // Clusters go by key, not by full name: S1B-2 has the same key as S1B. Files of one cluster
    // needn't be neighbours in the installed list, and sets are compared so their order within a
    // cluster doesn't matter.
    EXPECT_EQ(names(clusters[0]), (std::set<std::string>{"S1B.SRPD", "S1B-2.SRPD"}));
    EXPECT_EQ(names(clusters[1]), (std::set<std::string>{"nokey", "also-no-key"}));
    EXPECT_EQ(names(clusters[2]), (std::set<std::string>{"S1C.SRPD"}));
}

// The outcomes of a check are merged into one report. An abort outranks a failure even though the
// failure was answered first.
TEST_F(Adapter, AFailedAndAnAbortedClusterEndTheCheckAsAborted) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}, {2, "S1C.SRPD", 0}});
    adapter->CheckUpdates(11, 0x100);
    const auto checks = library->Checks();
    ASSERT_EQ(checks.size(), 2u);
    AnswerCheck(checks[0], {}, Library::eOpResult::failure);
    AnswerCheck(checks[1], {}, Library::eOpResult::aborted);
    WaitForReports(1);
    const std::vector<Report> expected = {StatusOf(11, Orvane::DESCRIPTION_REQUEST_ABORTED)};
    EXPECT_EQ(listener.Take(), expected);
}

TEST_F(Adapter, AFailedClusterEndsTheCheckWithAConnectionProblem) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}, {2, "S1C.SRPD", 0}});
    adapter->CheckUpdates(12, 0x100);
    const auto checks = library->Checks();
    ASSERT_EQ(checks.size(), 2u);
    AnswerCheck(checks[1], {}, Library::eOpResult::success);
    // One cluster is still open, so nothing may be said yet, whether or not the overlay has
    // answered. Answering the clusters in reverse shows that their order doesn't matter.
    EXPECT_EQ(listener.Size(), 0u);
    AnswerCheck(checks[0], {}, Library::eOpResult::failure);
    WaitForReports(1);
    const std::vector<Report> expected = {ErrorOf(12, {Orvane::eCONNECTION_PROBLEM})};
    EXPECT_EQ(listener.Take(), expected);
}

// Follows an update from the check to the install. What the check found is kept in the adapter and
// not tied to its id: check 13 finds the file, and Update(14) downloads it under its own id.
TEST_F(Adapter, OnlyFilesSentForAClusterAreTakenAndTheUpdateInstallsThem) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}});
    adapter->CheckUpdates(13, 0x100);
    const auto checks = library->Checks();
    ASSERT_EQ(checks.size(), 1u);
    Library::TilesUpdateResponseSt response;
    // Only S1B was sent with the cluster, so S1C is dropped and the summary says 1 file and 300
    // bytes, not 2 and 800. Removals aren't held to that: S1D wasn't sent either and is still
    // uninstalled.
    response.tilesToUpdate = {File(1, "S1B.SRPD", 300), File(9, "S1C.SRPD", 500)};
    response.filesToRemove = {"S1D.SRPD"};
    AnswerCheck(checks[0], response, Library::eOpResult::success);
    WaitForReports(1);
    const std::vector<Report> expected = {{"updates", 13, -1, {}, 1, 300}};
    EXPECT_EQ(listener.Take(), expected);
    EXPECT_EQ(installer->Uninstalls(), std::vector<std::string>{"S1D.SRPD"});

    ASSERT_TRUE(adapter->Update(14));
    const auto downloads = library->FileDownloads();
    ASSERT_EQ(downloads.size(), 1u);
    ASSERT_EQ(downloads[0].files.size(), 1u);
    EXPECT_EQ(downloads[0].files[0].fileName, "S1B.SRPD");
    EXPECT_EQ(downloads[0].files[0].fileSize, 300u);
    auto callbacks = downloads[0].callbacks;
    library->Fire([&] {
        callbacks.onProgress({300, 300});
        callbacks.onTileDownloaded("S1B.SRPD", "S1B.SRPD",
                                   Library::eTileDownloadResult::downloaded);
        callbacks.onCompleted(0, {1, 1, 0});
    });
    const std::vector<Report> after = {{"progress", 14, -1, {}, 300, 300},
                                       StatusOf(14, Orvane::DOWNLOAD_ENDED)};
    EXPECT_EQ(listener.Take(), after);
    ASSERT_EQ(installer->Installs().size(), 1u);
    // Installed: nothing is left to update.
    EXPECT_FALSE(adapter->Update(15));
}

// A file leaves the list of found updates when its install succeeds, not when its download does.
// The download still ends normally after the error, and the next Update starts again with the same
// file.
TEST_F(Adapter, AFailedUpdateInstallKeepsTheFileAndIsSaid) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}});
    adapter->CheckUpdates(13, 0x100);
    Library::TilesUpdateResponseSt response;
    response.tilesToUpdate = {File(1, "S1B.SRPD", 300)};
    AnswerCheck(library->Checks().at(0), response, Library::eOpResult::success);
    WaitForReports(1);
    listener.Take();
    installer->SetInstallSucceeds(false);
    ASSERT_TRUE(adapter->Update(14));
    auto callbacks = library->FileDownloads().at(0).callbacks;
    library->Fire([&] {
        callbacks.onTileDownloaded("S1B.SRPD", "S1B.SRPD",
                                   Library::eTileDownloadResult::downloaded);
        callbacks.onCompleted(0, {1, 1, 0});
    });
    const std::vector<Report> expected = {ErrorOf(14, {Orvane::eUNDEFINED_ERROR}),
                                          StatusOf(14, Orvane::DOWNLOAD_ENDED)};
    EXPECT_EQ(listener.Take(), expected);
    EXPECT_TRUE(adapter->Update(15));  // still there for a later update
}

TEST_F(Adapter, AbortStopsChecksTheAreaAndTheUpdateDownload) {
    installer->SetInstalled({{1, "S1B.SRPD", 0}});
    adapter->DownloadArea(1, area, 0x8, false);
    adapter->DownloadArea(2, area, 0x8, false);
    adapter->CheckUpdates(3, 0x8);
    // Abort(1) stops the area with that id and leaves area 2 running, but it also stops the check,
    // whose id is 3: checks are aborted whatever id is given.
    adapter->Abort(1);
    EXPECT_EQ(AreaAt(0).request->Aborts(), 1);
    EXPECT_EQ(AreaAt(1).request->Aborts(), 0);
    EXPECT_EQ(library->Checks().at(0).request->Aborts(), 1);
    adapter->AbortAll();
    EXPECT_EQ(AreaAt(1).request->Aborts(), 1);
    adapter->Shutdown();
    EXPECT_GE(library->Shutdowns(), 1);
}

// Each request starts a new generation, and only an answer to the newest one counts. A failed
// answer is dropped without a report, so the third request is needed to see the sizes.
TEST_F(Adapter, CoverageInformationReportsEachContentOfTheLatestRequest) {
    // This 4 is not the content value 4 that belongs to mask 0x100: the two extents turn up under
    // 0x800 below.
    installer->SetExtents(4, {OrvGeoRect(0, 0, 1, 1), OrvGeoRect(2, 2, 3, 3)});
    adapter->GetCoverageInfo(area.lowerLeft, area.upperRight);
    adapter->GetCoverageInfo(area.lowerLeft, area.upperRight);
    const auto fetches = library->Fetches();
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(static_cast<std::uint32_t>(fetches[0].content), 1u);
    library->Fire([&] { fetches[0].callback({}, Library::eOpResult::success); });
    EXPECT_EQ(listener.Size(), 0u);  // an older generation
    library->Fire([&] { fetches[1].callback({}, Library::eOpResult::failure); });
    EXPECT_EQ(listener.Size(), 0u);
    adapter->GetCoverageInfo(area.lowerLeft, area.upperRight);
    const auto last = library->Fetches().back();
    library->Fire([&] { last.callback({}, Library::eOpResult::success); });
    // 0x100, 0x200, 0x800 and 0x1000 name contents; without a regions tile
    // coverage 0x100 is reported here too.
    const std::vector<Report> expected = {{"sizes", 0x100, -1, {}, 0, 0},
                                          {"sizes", 0x200, -1, {}, 0, 0},
                                          {"sizes", 0x800, -1, {}, 2, 0},
                                          {"sizes", 0x1000, -1, {}, 0, 0}};
    EXPECT_EQ(listener.Take(), expected);
}

// A listener that holds its own lock while it aborts the adapter (as the
// tiles manager does under its request lock) and takes that lock in every
// report, calling Update from the update summary: the adapter must send
// its reports with no lock of its own held.
TEST_F(Adapter, ReportsLeaveWithoutTheAdapterLockSoAListenerMayCallBack) {
    std::mutex ownerLock;
    installer->SetInstalled({{1, "S1B.SRPD", 0}});
    // Set before the first check, so that no report can read it while it is being assigned. It
    // takes ownerLock inside a report, the reverse of the owner thread, which takes ownerLock
    // first and then enters the adapter. With an adapter lock held during reports, the two threads
    // could wait for each other forever.
    listener.onUpdates = [&](std::int32_t id) {
        std::lock_guard<std::mutex> lock(ownerLock);
        adapter->Update(id);
    };
    std::atomic<bool> stop{false};
    std::thread owner([&] {
        while (!stop) {
            {
                std::lock_guard<std::mutex> lock(ownerLock);
                // No request has id 99, so no area is stopped; the call is there to enter the
                // adapter with ownerLock held.
                adapter->Abort(99);
            }
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        const std::size_t before = listener.Size();
        adapter->CheckUpdates(20 + round, 0x8);
        const auto check = library->Checks().back();
        Library::TilesUpdateResponseSt response;
        response.tilesToUpdate = {File(1, "S1B.SRPD", 300)};
        AnswerCheck(check, response, Library::eOpResult::success);
        // The summary (and the Update it triggers) before the next check.
        const bool answered = testsupport::Eventually([&] {
            // The listener stores the report before it calls onUpdates, so the size alone could
            // grow before Update has run. The count of file downloads shows that this round's
            // Update went through; each round adds one.
            return listener.Size() > before &&
                   library->FileDownloads().size() == static_cast<std::size_t>(round + 1);
        });
        // Leaves the loop instead of the function, because destroying a thread that hasn't been
        // joined ends the program.
        if (!answered) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    stop = true;
    owner.join();
    EXPECT_EQ(library->FileDownloads().size(), 20u);
}

}  // namespace adapter_test
