// The overlay image downloader against the loopback overlay service: an
// area's DAZ images in batches, retries, refusals, the busy slot, the
// aerial-photo phase's results and the overlay sizes.

#include "engine/downloads/orv_daz_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw/orv_image_ex.h"
#include "engine/foundation/geo/orv_geo_point.h"
#include "engine/foundation/geo/topdown_tile_name.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/orv_tiles_overlay_cache.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/overlay_service_fake.h"
#include "tests/support/temp_dir.h"

namespace {

using Orvane::DWNLMGR_REQUEST_STATUS;
using Orvane::DWNLMGR_STATUS_CODE;
using Orvane::OrvDAZDownloader;
using Orvane::OrvGeoPoint;
using Orvane::OrvGeoRect;

// One shape for the different listener callbacks, so that they can share a single ordered list.
// Fields a callback does not supply keep -1 or zero.
struct Report {
    std::string what;
    std::int32_t module = -1;
    std::int32_t requestId = -1;
    std::int32_t state = -1;
    std::vector<DWNLMGR_STATUS_CODE> codes;
    OrvGeoRect area;
    std::uint64_t downloaded = 0;
    std::uint64_t toDownload = 0;
    // Area and byte counts are left out of the comparison. Status and error reports are matched
    // whole this way, while tests of progress and sizes read those fields themselves.
    bool operator==(const Report& o) const {
        return what == o.what && module == o.module && requestId == o.requestId &&
               state == o.state && codes == o.codes;
    }
};

// GoogleTest prints values through this operator when a comparison fails, so a wrong story can be
// read report by report.
std::ostream& operator<<(std::ostream& out, const Report& r) {
    out << r.what << "(" << r.module << ", " << r.requestId << ", " << r.state << ", [";
    for (auto c : r.codes) out << c << " ";
    return out << "])";
}

// Status and Errors build expected reports. Both fix the module to the aerial-photo overlay, so a
// report made under another module would not match.
Report Status(std::int32_t id, DWNLMGR_REQUEST_STATUS s) {
    return {"status", Orvane::OrvTilesManager::kModuleOverlayAp, id, s, {}, {}, 0, 0};
}
// The codes are compared as an ordered list, so their order in the expectation counts.
Report Errors(std::int32_t id, std::vector<DWNLMGR_STATUS_CODE> codes) {
    return {"errors", Orvane::OrvTilesManager::kModuleOverlayAp, id, -1, std::move(codes), {}, 0,
            0};
}

// Records what the downloader reports, for tests that wait on it from their own thread. Reports
// can arrive while a test is reading, so the list is touched only under the mutex and handed out
// as copies.
class RecordingListener : public Orvane::ITilesDataDownloaderListener {
public:
    void TilesDataDownloaderStatusUpdate(std::int32_t module, std::int32_t id,
                                         DWNLMGR_REQUEST_STATUS state) override {
        Add({"status", module, id, state, {}, {}, 0, 0});
    }
    void TilesDataDownloaderErrorUpdate(std::int32_t module, std::int32_t id,
                                        const std::vector<DWNLMGR_STATUS_CODE>& codes) override {
        Add({"errors", module, id, -1, codes, {}, 0, 0});
    }
    void TilesDataDownloaderProgressUpdate(std::int32_t module, std::int32_t id, std::uint64_t done,
                                           std::uint64_t total) override {
        Add({"progress", module, id, -1, {}, {}, done, total});
    }
    // Reports that no test here looks at are dropped, as is the coverage overload without an area
    // further down.
    void TilesDataDownloaderUpdatesInfo(std::int32_t, std::int32_t, std::uint64_t,
                                        std::uint64_t) override {}
    void NotifyOverlayCoverageInfo(const OrvGeoRect& area, std::uint64_t downloaded,
                                   std::uint64_t toDownload, std::int32_t module) override {
        Add({"sizes", module, -1, -1, {}, area, downloaded, toDownload});
    }
    void NotifyOverlayCoverageInfo(std::int32_t, std::uint64_t, std::uint64_t) override {}
    void InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS status,
                                   const UNI::String&) override {
        // The install status goes into the state field, where HasInstall looks for it. The
        // callback brings no module or identifier, so both stay -1.
        Add({"install", -1, -1, status, {}, {}, 0, 0});
    }

    // The status and error reports, in order.
    std::vector<Report> Story() const {
        // Returns a snapshot: callers can go through it without holding the lock while further
        // reports are added.
        std::lock_guard lock(mutex_);
        std::vector<Report> kept;
        for (const Report& r : reports_) {
            if (r.what == "status" || r.what == "errors") kept.push_back(r);
        }
        return kept;
    }
    std::vector<Report> Of(const std::string& what) const {
        std::lock_guard lock(mutex_);
        std::vector<Report> kept;
        for (const Report& r : reports_) {
            if (r.what == what) kept.push_back(r);
        }
        return kept;
    }
    bool Has(const Report& wanted) const {
        // Polls until the report turns up and gives the outcome as its result. It says nothing
        // about position or extra reports, which is why tests compare the whole Story afterwards.
        // Story takes the lock itself, so this method must not hold it: a std::mutex cannot be
        // locked twice by one thread.
        return testsupport::Eventually([&] {
            const auto story = Story();
            return std::find(story.begin(), story.end(), wanted) != story.end();
        });
    }
    bool HasInstall(Orvane::DWNLMGR_INSTALL_STATUS status) const {
        // Install reports are not part of Story, so they are awaited separately. A test needs this
        // before it looks at the catalogue, since the end of a request and the end of its installs
        // are separate reports.
        return testsupport::Eventually([&] {
            const auto installs = Of("install");
            return std::any_of(installs.begin(), installs.end(),
                               [&](const Report& r) { return r.state == status; });
        });
    }

private:
    void Add(Report r) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(r));
    }
    // Mutable because the const readers have to lock it as well.
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// An aerial-photo phase the test scripts: what DownloadAPs answers, and
// which requests were aborted.
class ScriptedAerialPhotos : public OrvDAZDownloader::IAPDownloader {
public:
    // Gives the same receipt to each DownloadAPs call and reports nothing by itself. A test plays
    // the phase's progress by calling the downloader's StatusUpdatePrivate and ErrorUpdatePrivate.
    explicit ScriptedAerialPhotos(Orvane::OrvRequestReceipt answer) : answer_(answer) {}
    Orvane::DWNLMGR_STATUS_CODE Configure(const UNI::String&, const UNI::String&,
                                          const UNI::String&, const UNI::String&,
                                          const UNI::String& folder) override {
        // Only the folder is kept, so a test can check where the downloader sends the phase's
        // files.
        folder_ = folder.toUtf8();
        return Orvane::eCONFIG_OK;
    }
    Orvane::OrvRequestReceipt DownloadAPs(const OrvGeoRect&, bool manual) override {
        manual_.push_back(manual);
        return answer_;
    }
    void AbortRequest(std::int32_t id) override { aborted_.push_back(id); }
    void RequestTopdownOverlayCoverage() override {}
    void Shutdown() override {}

    // Public because the downloader takes ownership of this object, and a test then reads the
    // fields through a pointer it kept.
    Orvane::OrvRequestReceipt answer_;
    std::string folder_;
    std::vector<bool> manual_;
    std::vector<std::int32_t> aborted_;
};

// Region "A" covers 10-12 degrees east and north; the overlay data set of
// layer "ap" lists the test's tiles there.
class DazDownloader : public testing::Test {
protected:
    static constexpr std::int32_t kId = 5;
    static constexpr std::uint32_t kManual = Orvane::OrvTilesManager::kMaskManual;

    void SetUp() override {
        // Transport, server address, regions and data sets are shared by the whole process.
        // Leftovers of an earlier test are cleared before this one's are set, and TearDown undoes
        // them again.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(service.MainUrl()));
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        regionkml::KmlSpec spec;
        spec.code = "A";
        spec.rings = {regionkml::Square(10, 10, 12, 12)};
        const auto path = dir.path() / "A.erpd";
        regionkml::WriteFile(path, regionkml::Kml(spec));
        UNI::String loaded;
        ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
        UNI::String set(dataPath);
        ASSERT_TRUE(Orvane::OrvTileOverlay::AddDataSet(set));
        // Opens the catalogue inside the data set just added, the same one that the overlay reads,
        // so whatever Offer writes here is what the downloader finds.
        catalogue = std::make_unique<Orvane::OrvTilesOverlayCache>(
            dataPath + "Overlay/" + overlay.GetCatalogueName().toUtf8());
    }
    void TearDown() override {
        // The downloader goes first, while the catalogue, the data set and the settings are still
        // in place.
        downloader.reset();
        catalogue.reset();
        UNI::String set(dataPath);
        Orvane::OrvTileOverlay::RemoveDataSet(set);
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // Distinct finest tiles inside region A, west to east, south to north.
    static std::vector<std::string> TileNames(std::size_t count) {
        std::vector<std::string> names;
        std::set<std::string> seen;
        // The grid starts at 10.2 degrees and its 60 steps of 0.025 end at 11.675, inside region A
        // on both axes. Once the grid is used up the result can be shorter than asked, so the test
        // that needs 100 names checks the count.
        for (int row = 0; row < 60 && names.size() < count; ++row) {
            for (int col = 0; col < 60 && names.size() < count; ++col) {
                OrvGeoPoint p;
                p.FromLatLon(10.2 + row * 0.025, 10.2 + col * 0.025);
                const std::string name = vmh::TopDownTile::Encode(p, 7).toUtf8();
                // Neighbouring points can fall into the same tile. The set lets a name through
                // only the first time, and a point without a name is skipped.
                if (!name.empty() && seen.insert(name).second) names.push_back(name);
            }
        }
        return names;
    }

    // Catalogues the tiles as offered in edition 20240101 (installed on
    // `installedOn` unless 0) and serves them.
    void Offer(const std::vector<std::string>& names, std::int32_t installedOn = 0) {
        Orvane::ApDescriptor ap;
        // The counter gives each call its own package, P1, P2 and so on, so a test can offer tiles
        // twice with different installation dates.
        ap.name = UNI::String("P") + UNI::String(std::to_string(++packages));
        ap.extent = OrvGeoRect(1.0e6, 1.0e6, 1.5e6, 1.5e6);
        ap.editionDate = 20240101;
        for (const std::string& name : names) {
            Orvane::DazDescriptor daz{UNI::String(name)};
            daz.editionDate = 20240101;
            // Matches the three bytes of the body "daz" served below. Size checks build on it:
            // three images make 9 bytes, two make 6.
            daz.size = 3;
            ap.tiles.push_back(daz);
            service.AddFile("ap", name + ".daz", "daz");
        }
        ASSERT_TRUE(catalogue->InstallApDescriptor(ap));
        // Tiles without an installation date count as missing. With 20230101 they are older than
        // the edition and due for an update; with 20240101 they are up to date.
        if (installedOn == 0) return;
        for (const std::string& name : names) {
            ASSERT_TRUE(catalogue->UpdateDazInstallationDate(UNI::String(name), installedOn));
        }
    }

    // Without a phase of its own the layer's packages count as up to date.
    void Make(std::unique_ptr<OrvDAZDownloader::IAPDownloader> phase = nullptr) {
        if (!phase) {
            phase = std::make_unique<ScriptedAerialPhotos>(
                Orvane::OrvRequestReceipt{-1, Orvane::eNOTHING_TO_DO, Orvane::REQUEST_TYPE_TILES});
        }
        downloader =
            std::make_unique<OrvDAZDownloader>(listener, Orvane::OrvTilesManager::kModuleOverlayAp,
                                               UNI::String("ap"), nullptr, std::move(phase));
        ASSERT_EQ(
            downloader->Configure(UNI::String("Brisel"), UNI::String("1.0"), UNI::String("en"),
                                  UNI::String(service.MainUrl()), UNI::String(Destination())),
            Orvane::eCONFIG_OK);
    }

    Orvane::OrvRequestReceipt Download(std::int32_t id, std::uint32_t mask = kManual) {
        return downloader->DownloadAreaTPGs(id, aroundA.lowerLeft, aroundA.upperRight, mask);
    }

    // The slash at the end is needed, because tests append file names directly to this string.
    std::string Destination() const { return (dir.path() / "dest").string() + "/"; }
    // Catalogued images of the area older than their edition.
    std::size_t Missing() {
        // Reads the data set anew on each call and applies the downloader's own test, so the
        // number falls as installs are recorded.
        std::size_t n = 0;
        for (const auto& d : overlay.SelectTpgs(aroundA, -100, UNI::String(dataPath))) {
            n += OrvDAZDownloader::IsDAZToBeDownloaded(d) ? 1 : 0;
        }
        return n;
    }

    // The order of these members matters: the service needs the authority and dataPath needs dir.
    // The listener is declared before the downloader and so outlives it, which its reference
    // requires.
    testsupport::TestAuthority authority;
    testsupport::OverlayServiceFake service{authority};
    testsupport::TempDir dir;
    const std::string dataPath = (dir.path() / "set").string() + "/";
    Orvane::OrvTileOverlay overlay{UNI::String("ap")};
    std::unique_ptr<Orvane::OrvTilesOverlayCache> catalogue;
    RecordingListener listener;
    std::unique_ptr<OrvDAZDownloader> downloader;
    int packages = 0;
    const OrvGeoRect aroundA{1.12e6, 1.13e6, 1.33e6, 1.34e6};
};

TEST_F(DazDownloader, HundredImagesGoOutInBatchesOf45_45And10UnderOneIdentifier) {
    const std::vector<std::string> names = TileNames(100);
    ASSERT_EQ(names.size(), 100u);
    Offer(names);
    // The first file waits: its batch cannot end, so no later batch starts.
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held;
    held.body = "daz";
    held.hold = hold;
    // Taken from the data set's own selection, because its order decides what goes into the first
    // batch and may differ from that of TileNames.
    const std::string firstName =
        overlay.SelectTpgs(aroundA, -100, UNI::String(dataPath)).at(0).name.toUtf8();
    service.Server().Once("GET", service.Path("ap", firstName + ".daz"), held);
    Make();

    const Orvane::OrvRequestReceipt receipt = Download(kId);
    EXPECT_EQ(receipt.requestId, kId);
    EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
    // The count settles at 45 while the first file is held: 44 transfers can finish, but the batch
    // cannot, so the remaining 55 names wait.
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return service.Logged("/api/v4/kyrelle/ap/").size() == 45; }));
    std::set<std::string> first;
    for (const auto& r : service.Logged("/api/v4/kyrelle/ap/")) first.insert(r.path);
    // The first 45 in the data set's order.
    std::set<std::string> expected;
    const auto listed = overlay.SelectTpgs(aroundA, -100, UNI::String(dataPath));
    ASSERT_EQ(listed.size(), 100u);
    for (std::size_t i = 0; i < 45; ++i) {
        expected.insert(service.Path("ap", listed[i].name.toUtf8() + ".daz"));
    }
    // Compared as sets, since transfers within a batch may reach the service in a different order.
    EXPECT_EQ(first, expected);
    hold->Release();

    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(listener.Story(), (std::vector<Report>{Status(kId, Orvane::DOWNLOAD_STARTED),
                                                     Status(kId, Orvane::DOWNLOAD_ENDED)}));
    // Exactly 100 requests for 100 images: the batches of 45, 45 and 10 neither overlap nor repeat
    // anything.
    EXPECT_EQ(service.Logged("/api/v4/kyrelle/ap/").size(), 100u);
    ASSERT_TRUE(listener.HasInstall(Orvane::FINISHED));
    EXPECT_EQ(Missing(), 0u);
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
    // Manual requests report byte progress that never falls.
    std::uint64_t last = 0;
    for (const Report& r : listener.Of("progress")) {
        EXPECT_GE(r.downloaded, last);
        last = r.downloaded;
    }
}

TEST_F(DazDownloader, FailedTransfersAreSentTwiceMoreThenTheRequestEndsWithItsErrors) {
    const std::vector<std::string> names = TileNames(5);
    Offer(names);
    testsupport::Answer dropped;
    dropped.drop = true;
    for (std::size_t i = 0; i < 3; ++i) {
        // On keeps dropping the connection for repeated requests, so the retries fail as well.
        service.Server().On("GET", service.Path("ap", names[i] + ".daz"), dropped);
    }
    Make();
    ASSERT_EQ(Download(kId).statusCode, Orvane::eREQUEST_OK);

    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(
        listener.Story(),
        (std::vector<Report>{Status(kId, Orvane::DOWNLOAD_STARTED),
                             Errors(kId, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eCONNECTION_PROBLEM}),
                             Status(kId, Orvane::DOWNLOAD_ENDED)}));
    // The first three names are requested three times, one attempt and two retries. The two that
    // arrived are not sent again along with them.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(service.Logged(service.Path("ap", names[i] + ".daz")).size(), i < 3 ? 3u : 1u)
            << names[i];
    }
    ASSERT_TRUE(listener.HasInstall(Orvane::FINISHED));
    // Partial success is kept: two of five images are installed and three stay due for a later
    // request.
    EXPECT_EQ(Missing(), 3u);
    EXPECT_FALSE(std::filesystem::exists(Destination() + names[0] + ".daz_part"));
}

TEST_F(DazDownloader, AnImageAnswered404IsNotRetriedAndIsReportedMissing) {
    const std::vector<std::string> names = TileNames(2);
    Offer(names);
    testsupport::Answer missing;
    missing.status = 404;
    service.Server().On("GET", service.Path("ap", names[0] + ".daz"), missing);
    Make();
    ASSERT_EQ(Download(kId).statusCode, Orvane::eREQUEST_OK);

    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(
        listener.Story(),
        (std::vector<Report>{Status(kId, Orvane::DOWNLOAD_STARTED),
                             Errors(kId, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eFILES_NOT_FOUND}),
                             Status(kId, Orvane::DOWNLOAD_ENDED)}));
    // Unlike a dropped connection, a 404 is a definite answer, so one request is enough.
    EXPECT_EQ(service.Logged(service.Path("ap", names[0] + ".daz")).size(), 1u);
}

TEST_F(DazDownloader, ARunningManualRequestRefusesOthersAndUpdateFalseAbortsIt) {
    const std::vector<std::string> names = TileNames(2);
    Offer(names);
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held;
    held.body = "daz";
    held.hold = hold;
    service.Server().Once("GET", service.Path("ap", names[0] + ".daz"), held);
    Make();
    ASSERT_EQ(Download(kId).statusCode, Orvane::eREQUEST_OK);
    // The transfer has to be in progress before the refusals are tried; otherwise the slot might
    // not be occupied by running work.
    ASSERT_TRUE(hold->WaitReached(1));
    EXPECT_TRUE(downloader->IsManualDownloadInProgress());

    EXPECT_EQ(Download(kId + 1).statusCode, Orvane::eREQUEST_REJECTED);
    // Mask 0 makes this an automatic request, which is refused just like a second manual one.
    // Claiming the slot under another identifier fails too.
    EXPECT_EQ(Download(kId + 1, 0).statusCode, Orvane::eREQUEST_REJECTED);
    EXPECT_FALSE(downloader->SetManualDownloadInProgress(kId + 1));
    // With false, Update starts nothing and instead stops what is running. Its receipt therefore
    // has no identifier, and the abort is reported under the old kId.
    const Orvane::OrvRequestReceipt stop = downloader->Update(kId + 2, false);
    EXPECT_EQ(stop.requestId, -1);
    EXPECT_EQ(stop.statusCode, Orvane::eREQUEST_REJECTED);
    hold->Release();

    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ABORTED)));
    // The slot can become free slightly after the abort is reported, so the test polls before it
    // starts the next request.
    EXPECT_TRUE(testsupport::Eventually([&] { return !downloader->IsManualDownloadInProgress(); }));
    EXPECT_EQ(Download(kId + 3).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Has(Status(kId + 3, Orvane::DOWNLOAD_ENDED)));
}

TEST_F(DazDownloader, AnAutomaticRequestIsReplacedByAManualOne) {
    const std::vector<std::string> names = TileNames(2);
    Offer(names);
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held;
    held.body = "daz";
    held.hold = hold;
    service.Server().Once("GET", service.Path("ap", names[0] + ".daz"), held);
    Make();
    ASSERT_EQ(Download(kId, 0).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(hold->WaitReached(1));
    // The running request is automatic, so it does not count as manual. That is what lets the next
    // one take its place, where a manual request would have refused it.
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());

    // Accepted while the automatic transfer is still held: the caller does not have to wait for
    // the old request to end. Each request then gets its closing report under its own identifier.
    EXPECT_EQ(Download(kId + 1).statusCode, Orvane::eREQUEST_OK);
    EXPECT_TRUE(downloader->IsManualDownloadInProgress());
    hold->Release();
    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ABORTED)));
    ASSERT_TRUE(listener.Has(Status(kId + 1, Orvane::DOWNLOAD_ENDED)));
    EXPECT_TRUE(listener.Of("progress").size() >= 1u);
}

TEST_F(DazDownloader, RequestsThatStartNothingLeaveTheDownloaderIdle) {
    // Installation date and edition are equal, so the area holds images but none that is due.
    Offer(TileNames(3), 20240101);
    {
        // A downloader that was never configured refuses both ways of starting. It shares the
        // listener, so the check for an empty story covers it too.
        OrvDAZDownloader unconfigured(listener, Orvane::OrvTilesManager::kModuleOverlayAp,
                                      UNI::String("ap"), nullptr);
        EXPECT_EQ(
            unconfigured.DownloadAreaTPGs(kId, aroundA.lowerLeft, aroundA.upperRight, 1).statusCode,
            Orvane::eNOT_CONFIGURED);
        EXPECT_EQ(unconfigured.Update(kId, true).statusCode, Orvane::eNOT_CONFIGURED);
    }
    Make();
    // The coordinates lie on the opposite side of the origin, far from region A, which is the only
    // region loaded.
    const OrvGeoRect nowhere(-5.0e6, -5.0e6, -4.0e6, -4.0e6);
    EXPECT_EQ(downloader->DownloadAreaTPGs(kId, nowhere.lowerLeft, nowhere.upperRight, kManual)
                  .statusCode,
              Orvane::eOUT_OF_REGIONS);
    const Orvane::OrvRequestReceipt nothing = Download(kId);
    EXPECT_EQ(nothing.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
    EXPECT_EQ(downloader->Update(kId, true).statusCode, Orvane::eNOTHING_TO_DO);
    // Claiming the slot succeeds only if none of the requests above left it occupied.
    EXPECT_TRUE(downloader->SetManualDownloadInProgress(kId + 1));
    EXPECT_TRUE(listener.Story().empty());
    EXPECT_TRUE(service.Logged("/api/v4/kyrelle/").empty());
}

TEST_F(DazDownloader, UpdateDownloadsEveryImageWithANewerEdition) {
    const std::vector<std::string> names = TileNames(3);
    Offer(names, 20230101);
    Make();
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    downloader->GetTPGsToUpdateInfo(count, bytes);
    EXPECT_EQ(count, 3u);
    // Three outdated images of three bytes each.
    EXPECT_EQ(bytes, 9u);
    ASSERT_EQ(downloader->Update(kId, true).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    // Installs are recorded after the transfers, so both counts below would be premature without
    // this wait.
    ASSERT_TRUE(listener.HasInstall(Orvane::FINISHED));
    EXPECT_EQ(Missing(), 0u);
    downloader->GetTPGsToUpdateInfo(count, bytes);
    EXPECT_EQ(count, 0u);
}

// A reader keeps the image locked through every pass: the passes end, the
// image stays in the destination folder, uninstalled.
TEST_F(DazDownloader, AnImageLockedThroughEveryPassStaysInTheDestinationFolder) {
    const std::vector<std::string> names = TileNames(1);
    Offer(names);
    Make();
    const UNI::String downloaded(Destination() + names[0]);
    // The lock is set before the download starts, so no install pass finds the image free.
    Orvane::OrvImageEx::LockFile(downloaded);
    ASSERT_EQ(Download(kId).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.HasInstall(Orvane::FINISHED_WITH_PENDING));
    // Both ends are awaited before the unlock. Unlocking earlier would let a later pass install
    // the image.
    ASSERT_TRUE(listener.HasInstall(Orvane::FINISHED));
    Orvane::OrvImageEx::UnlockFile(downloaded);
    EXPECT_TRUE(std::filesystem::exists(downloaded.toUtf8()));
    EXPECT_EQ(Missing(), 1u);
    // One hundred passes follow the first pending end, which gives 101 pending reports before
    // FINISHED.
    const auto installs = listener.Of("install");
    EXPECT_EQ(
        std::count_if(installs.begin(), installs.end(),
                      [](const Report& r) { return r.state == Orvane::FINISHED_WITH_PENDING; }),
        101);  // the first end, then one per pass
}

TEST_F(DazDownloader, NamesThatAreNoPlainNamesAreNeverFetched) {
    const std::vector<std::string> names = TileNames(1);
    // The three odd names lead into other folders or are no plain file name. Update is used
    // because it takes no area, so entries that match no tile are considered as well.
    Offer({names[0], "..", "up/../x", "back\\slash"}, 20230101);
    Make();
    ASSERT_EQ(downloader->Update(kId, true).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    const auto logged = service.Logged("/api/v4/kyrelle/");
    // Only the proper tile name reaches the service, and the request still ends normally.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].path, service.Path("ap", names[0] + ".daz"));
}

// The aerial-photo phase: what it answers and reports, and what the owner of
// the DAZ request hears.
TEST_F(DazDownloader, TheAerialPhotoPhaseLeadsTheRequest) {
    // The phase list is what the scripted phase reports, the story what the listener must hear as
    // a result.
    struct Case {
        const char* name;
        std::vector<DWNLMGR_REQUEST_STATUS> phase;  // reported by the phase, in order
        bool phaseFails;                            // then an error list
        std::vector<Report> story;
    };
    // Differs from kId on purpose: the phase reports under 70, and the owner must hear the news
    // under 5.
    constexpr std::int32_t kAp = 70;
    // The phase's own download is heard as part of the description, so DOWNLOAD_STARTED reaches
    // the owner only for the images. They follow when the phase ended or had nothing to download.
    // After an abort or an error no image is fetched, and the error list is the last thing heard.
    const std::vector<Case> cases = {
        {"ended: the images follow",
         {Orvane::DESCRIPTION_REQUEST_STARTED, Orvane::DOWNLOAD_STARTED, Orvane::DOWNLOAD_ENDED},
         false,
         {Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
          Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED), Status(kId, Orvane::DOWNLOAD_STARTED),
          Status(kId, Orvane::DOWNLOAD_ENDED)}},
        {"download started without a description start",
         {Orvane::DOWNLOAD_STARTED, Orvane::NOTHING_TO_DOWNLOAD},
         false,
         {Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
          Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED), Status(kId, Orvane::DOWNLOAD_STARTED),
          Status(kId, Orvane::DOWNLOAD_ENDED)}},
        {"aborted",
         {Orvane::DESCRIPTION_REQUEST_STARTED, Orvane::DESCRIPTION_REQUEST_ABORTED},
         false,
         {Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
          Status(kId, Orvane::DESCRIPTION_REQUEST_ABORTED)}},
        {"failed",
         {Orvane::DESCRIPTION_REQUEST_STARTED},
         true,
         {Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
          Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED),
          Errors(kId, {Orvane::eCONNECTION_PROBLEM})}},
    };
    Offer(TileNames(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingListener heard;
        auto phase = std::make_unique<ScriptedAerialPhotos>(
            Orvane::OrvRequestReceipt{kAp, Orvane::eREQUEST_OK, 0});
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        ScriptedAerialPhotos* script = phase.get();
        OrvDAZDownloader d(heard, Orvane::OrvTilesManager::kModuleOverlayAp, UNI::String("ap"),
                           nullptr, std::move(phase));
        ASSERT_EQ(d.Configure(UNI::String("Brisel"), UNI::String("1.0"), UNI::String("en"),
                              UNI::String(service.MainUrl()), UNI::String(Destination())),
                  Orvane::eCONFIG_OK);
        EXPECT_EQ(script->folder_, Destination() + "tmp_ap_data/");
        const auto receipt = d.DownloadAreaTPGs(kId, aroundA.lowerLeft, aroundA.upperRight, 1);
        // The request is accepted, yet no identifier is returned while the phase still leads.
        EXPECT_EQ(receipt.requestId, -1);
        EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        EXPECT_EQ(script->manual_, std::vector<bool>{true});
        for (DWNLMGR_REQUEST_STATUS s : c.phase) d.StatusUpdatePrivate(kAp, s);
        if (c.phaseFails) d.ErrorUpdatePrivate(kAp, {Orvane::eCONNECTION_PROBLEM});
        // An identifier the downloader did not start is not its own.
        d.StatusUpdatePrivate(kAp + 1, Orvane::DESCRIPTION_REQUEST_STARTED);
        // Waits for at least the expected number of reports and then compares the whole story, so
        // a surplus report, such as one caused by the foreign identifier, is noticed too.
        ASSERT_TRUE(
            testsupport::Eventually([&] { return heard.Story().size() >= c.story.size(); }));
        EXPECT_EQ(heard.Story(), c.story);
        EXPECT_TRUE(testsupport::Eventually([&] { return !d.IsManualDownloadInProgress(); }));
        // The downloader is shut down before the installation date is cleared, so the clearing
        // comes last and the next case finds the image missing again.
        d.Shutdown();
        // Each case downloads the image afresh.
        catalogue->UpdateDazInstallationDate(UNI::String(TileNames(1)[0]), Orvane::kNoDate);
    }
}

// A phase answer other than started or up to date starts nothing and leaves
// the slot free.
TEST_F(DazDownloader, ARefusedAerialPhotoPhaseLeavesTheDownloaderIdle) {
    // The phase's refusal is passed on to the caller as it is, and the image download is not tried
    // without it.
    auto phase = std::make_unique<ScriptedAerialPhotos>(
        Orvane::OrvRequestReceipt{-1, Orvane::eREQUEST_REJECTED, 0});
    Make(std::move(phase));
    const auto receipt = Download(kId);
    EXPECT_EQ(receipt.requestId, -1);
    EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_REJECTED);
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
    EXPECT_TRUE(downloader->SetManualDownloadInProgress(kId + 1));
}

TEST_F(DazDownloader, SizesCountInstalledAndNewerImagesApartAndSkipFilteredOnes) {
    const std::vector<std::string> names = TileNames(3);
    // One image is installed and two are not: 3 bytes count as downloaded and 6 as still to
    // download.
    Offer({names[0]}, 20240101);
    Offer({names[1], names[2]});
    Make();
    std::uint64_t downloaded = 0;
    std::uint64_t toDownload = 0;
    downloader->CalculateOverlaySize(aroundA, downloaded, toDownload);
    EXPECT_EQ(downloaded, 3u);
    EXPECT_EQ(toDownload, 6u);

    struct SkipSecond : OrvDAZDownloader::IDazApFilter {
        explicit SkipSecond(std::string n) : name(std::move(n)) {}
        // True means that the tile is left out. With one of the two missing images filtered, the
        // size to download falls from 6 to 3, and the request that follows skips the same image.
        bool IsTileToFilter(const Orvane::DazDescriptor& d) override {
            return d.name.toUtf8() == name;
        }
        std::string name;
    };
    downloader->SetDazApFilter(std::make_shared<SkipSecond>(names[1]));
    downloader->CalculateOverlaySize(aroundA, downloaded, toDownload);
    EXPECT_EQ(toDownload, 3u);
    ASSERT_EQ(Download(kId).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Has(Status(kId, Orvane::DOWNLOAD_ENDED)));
    EXPECT_TRUE(service.Logged(service.Path("ap", names[1] + ".daz")).empty());
    EXPECT_EQ(service.Logged(service.Path("ap", names[2] + ".daz")).size(), 1u);
}

TEST_F(DazDownloader, CoverageComputationsReportTheLastAreaOnTheUpdaterThread) {
    Offer(TileNames(2));
    Make();
    std::vector<OrvGeoRect> areas;
    for (int i = 0; i < 5; ++i) {
        // Each area is shifted by 1000 units, so the area in a report tells which computation it
        // belongs to.
        areas.emplace_back(1.12e6 + i * 1000.0, 1.13e6, 1.33e6, 1.34e6);
        EXPECT_TRUE(
            downloader->GetOverlayCoverageInfo(areas.back().lowerLeft, areas.back().upperRight));
    }
    ASSERT_TRUE(testsupport::Eventually([&] {
        const auto sizes = listener.Of("sizes");
        return !sizes.empty() && sizes.back().area == areas.back();
    }));
    const auto sizes = listener.Of("sizes");
    // Fewer than five reports are allowed: a computation may be skipped when a newer area arrives,
    // but the last one must be reported.
    EXPECT_LE(sizes.size(), 5u);
    EXPECT_EQ(sizes.back().module, Orvane::OrvTilesManager::kModuleOverlayAp);
    EXPECT_EQ(sizes.back().toDownload, 6u);
    const OrvGeoRect nowhere(-5.0e6, -5.0e6, -4.0e6, -4.0e6);
    EXPECT_FALSE(downloader->GetOverlayCoverageInfo(nowhere.lowerLeft, nowhere.upperRight));
}

// Kept as the service's clients expect: an extent is tested half a unit past
// its midpoint.
TEST(DazTestPoint, LiesHalfAUnitPastTheMidpoint) {
    // For an extent from 0 to 10 the midpoint is 5, and the half unit makes it 5.5 on both axes.
    const OrvGeoPoint p = OrvDAZDownloader::DazTestPoint(OrvGeoRect(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(p.x, 5.5);
    EXPECT_DOUBLE_EQ(p.y, 5.5);
    EXPECT_TRUE(OrvDAZDownloader::IsDAZToBeDownloaded([] {
        Orvane::DazDescriptor d;
        d.editionDate = 20240102;
        d.installationDate = 20240101;
        return d;
    }()));
    // Equal dates mean that the installed edition is the current one, so only a strictly newer
    // edition, like the one above that is a day ahead, is fetched.
    Orvane::DazDescriptor same;
    same.editionDate = same.installationDate = 20240101;
    EXPECT_FALSE(OrvDAZDownloader::IsDAZToBeDownloaded(same));
}

}  // namespace
