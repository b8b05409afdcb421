// The terrain tiles downloader against the loopback HTTPS server, over a
// terrain data set written by the terrain writer and installed in a
// temporary embedded data folder: the tile URL, missing tiles fetched and
// installed, refused and failed tiles reported, and the install notices.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_dam_tiles_manager.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/platform/time/orv_get_current.h"
#include "engine/tiles/orv_dam_manager_internal.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "tools/terrainwriter/terrain_writer.h"

namespace orv_dam_tiles_manager_test {

namespace fs = std::filesystem;
using Orvane::OrvDamManager;
using Orvane::OrvRequestReceipt;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What reached the owner, in order, as short texts: "S4" a status, "E18,21"
// an error list, "I3/1" an install notice (count, status).
class RecordingTerrain final : public Orvane::OrvDamTilesManager {
public:
    // With skiMode false the manager yields no URLs and refuses the configuration used here; two
    // tests build such an instance to check that.
    explicit RecordingTerrain(bool skiMode = true) : OrvDamTilesManager(skiMode, false) {}
    // Shutdown has to run here and not be left to the base class: by the time a base destructor
    // runs, the overrides and the event list with its mutex are gone, and a late notice would
    // reach them.
    ~RecordingTerrain() override { Shutdown(); }

    void StatusUpdate(std::int32_t, Orvane::DWNLMGR_REQUEST_STATUS state) override {
        Add("S" + std::to_string(state));
    }
    void ErrorUpdate(std::int32_t, const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        // Codes are joined by commas without blanks, so the list 18, 21 becomes "E18,21" and a
        // list of one becomes "E19".
        std::string text = "E";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(codes[i]);
        }
        Add(text);
    }
    void InstallUpdate(std::uint32_t count, Orvane::DWNLMGR_DOWNLOAD_TYPE,
                       Orvane::DWNLMGR_INSTALL_STATUS status) override {
        Add("I" + std::to_string(count) + "/" + std::to_string(status));
    }

    std::vector<std::string> Events() const {
        // The list is copied under the lock because notices can arrive from another thread while a
        // test reads it.
        std::lock_guard lock(mutex_);
        return events_;
    }
    // The FINISHED notice comes after the last install of a request.
    bool WaitForFinished(std::size_t times = 1) const {
        // Counts events ending in "/1", which only install texts can do, as the others hold no
        // slash. The count covers the whole life of the object, so waiting for a second request
        // takes times = 2. Gives false when the time runs out.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            std::size_t n = 0;
            for (const std::string& e : events_) n += e.size() > 2 && e.ends_with("/1") ? 1 : 0;
            return n >= times;
        });
    }

private:
    void Add(const std::string& event) {
        // Notices from different threads are put in one order here, and a waiting test is woken
        // after each to count again.
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    // Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

// The clock source is a plain function without context, so its time has to live outside the
// fixture. Time moves only when a test adds to it.
std::uint32_t gVirtualMs = 0;
std::uint32_t VirtualMs() { return gVirtualMs; }

class TerrainTiles : public testing::Test {
protected:
    void SetUp() override {
        // Restarting at a fixed value keeps the notice timing of one test independent of the
        // others. The source is in place before the downloader is built, so it does not see real
        // time first.
        gVirtualMs = 50000;
        Orvane::OrvGetCurrent::SetMillisecondsSource(&VirtualMs);
        terrain = std::make_unique<RecordingTerrain>();
        // Makes the transport accept the certificate of the loopback server, which the test
        // authority issues.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        Orvane::DamInternal::ClearRegistry();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // The embedded data path is a global setting, so the old one is kept for TearDown.
        before_ = settings.GetEmbeddedDataPath();
        settings.SetEmbeddedDataPath(UNI::String(embedded.path().string() + "/"));
    }
    void TearDown() override {
        // The downloader goes first: its destructor shuts it down, so no work of its own is
        // running when the registry, paths, transport and clock it relies on are reset.
        terrain.reset();
        Orvane::DamInternal::ClearRegistry();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // An empty path means none was set before, and that state is restored by unloading, not by
        // setting an empty path.
        if (before_.empty()) {
            settings.UnloadEmbeddedDataPath();
        } else {
            settings.SetEmbeddedDataPath(before_);
        }
        vmh::Net::SetTransportSettings({});
        Orvane::OrvGetCurrent::SetMillisecondsSource(nullptr);
    }

    // Installs a data set "reef" of two super-tiles without its tile files;
    // the files move to `served`, keyed by stem.
    std::vector<OrvDamManager::TileInfo> InstallDataSetWithoutTiles() {
        // Two columns and one row, split over as many super-tiles, give one tile for each
        // super-tile and so two downloads. The small maps keep building and transfer quick.
        terrainwriter::DatasetSpec spec;
        spec.columns = 2;
        spec.rows = 1;
        spec.tile.heightMapSize = 16;
        spec.tile.shadingSize = 16;
        spec.superColumns = 2;
        spec.superRows = 1;
        terrainwriter::Dataset data;
        std::string error;
        EXPECT_TRUE(terrainwriter::BuildDataset(spec, &data, &error)) << error;
        EXPECT_TRUE(terrainwriter::WriteDataset(data, staging.path().string(), "reef", &error))
            << error;
        EXPECT_EQ(OrvDamManager::InstallDataset(
                      UNI::String(staging.path().string()),
                      OrvDamManager::DatasetInfo{UNI::String("reef"),
                                                 Velmarsh::UTL::DateTime(2021, 3, 4, 5, 6, 7, 0)}),
                  0);
        std::vector<OrvDamManager::TileInfo> missing;
        // The tiles count as missing although the set is installed, because their files are still
        // in the staging folder. Moving them on to `served` leaves the download as the one way for
        // them to arrive.
        EXPECT_EQ(OrvDamManager::GetMissingTilesInRect(kEverywhere, missing), 1);
        for (const auto& tile : missing) {
            const std::string stem = tile.stem.toUtf8();
            fs::rename(staging / (stem + ".tdm"), served / (stem + ".tdm"));
        }
        return missing;
    }

    void Serve(const std::string& stem, testsupport::Answer answer) {
        // The answer is keyed by the path alone; the query is left for the tests to compare.
        // Serving a stem again makes the later answer count, which the abort test relies on.
        server.On("GET", "/ski/" + stem + "/", std::move(answer));
    }
    void ServeFile(const std::string& stem) {
        Serve(stem, testsupport::TextAnswer(200, ReadAll(served / (stem + ".tdm")),
                                            "application/octet-stream"));
    }

    // Returns void because a fatal assertion needs that. The token holds '+', '/' and '=', which
    // must be percent-encoded in a query.
    void Configure(const std::string& serverAddress) {
        Orvane::OrvList<std::uint32_t> regions;
        ASSERT_EQ(
            terrain->Configure("Brisel Test", "2.1", "en", "tok+en/=1",
                               UNI::String(downloads.path().string()), UNI::String(serverAddress),
                               regions, Orvane::USER_TYPE_DEFAULT),
            Orvane::eCONFIG_OK);
    }

    // An installed tile lands under the data set's own folder, "reef", inside the embedded data
    // folder set in SetUp.
    fs::path Installed(const std::string& stem) const {
        return embedded.path() / "T3D" / "reef" / (stem + ".tdm");
    }

    // Wide enough to take in both tiles of the set.
    const Orvane::OrvGeoRect kEverywhere{-1e7, -1e7, 1e7, 1e7};
    testsupport::TestAuthority authority;
    // Order matters from here: members are built from top to bottom, so the authority exists
    // before the certificate it issues, and the certificate before the server that holds a plain
    // pointer to it. Destruction runs the other way round.
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    testsupport::LoopbackServer server{certificate.get()};
    testsupport::TempDir embedded;
    testsupport::TempDir staging;
    testsupport::TempDir served;
    testsupport::TempDir downloads;
    std::unique_ptr<RecordingTerrain> terrain;
    UNI::String before_;
};

// The URL holds the fields in their order and nothing else, every value
// percent-encoded; read back it gives the name and data set, also when the
// server was configured with "http://" and the answer came over https.
TEST_F(TerrainTiles, UrlIsExactAndReadsBackWithEitherConfiguredScheme) {
    const std::string https = server.Url("/");
    for (const std::string& address : {https, "http://" + https.substr(8)}) {
        SCOPED_TRACE(address);
        terrain = std::make_unique<RecordingTerrain>();
        Configure(address);
        // The set name contains "&dds=" on purpose: unencoded, it would add a second dds field and
        // read back as "other".
        const UNI::String url = terrain->GetDownloadURL("N12E034 x", "reef&dds=other");
        EXPECT_EQ(url.toUtf8(), https +
                                    "ski/N12E034%20x/?appname=Brisel%20Test&appversion=2.1"
                                    "&token=tok%2Ben%2F%3D1&tdm=true&dds=reef%26dds%3Dother");
        UNI::String name;
        UNI::String set;
        ASSERT_TRUE(terrain->GetTileInfoFromURL(url, name, set));
        EXPECT_EQ(name.toUtf8(), "N12E034 x");
        EXPECT_EQ(set.toUtf8(), "reef&dds=other");
        // An address on another host is refused even though its path and query have the right
        // form.
        EXPECT_FALSE(
            terrain->GetTileInfoFromURL("https://elsewhere.example/ski/a/?x&dds=b", name, set));
        // A redirection's URL cannot name a file outside the folder.
        for (const std::string& bad : {"ski/..%2F..%2Fx/?a=1&dds=reef", "ski/a/?a=1&dds=..",
                                       "ski/%2E%2E/?a=1&dds=reef", "ski/a/?a=1&dds="}) {
            // "%2F" and "%2E" hide the slash and dots until decoded, so the check has to look at
            // the decoded name. The last URL has an empty set name, which is refused as well.
            EXPECT_FALSE(terrain->GetTileInfoFromURL(UNI::String(https + bad), name, set)) << bad;
        }
    }
    RecordingTerrain plain(false);
    EXPECT_TRUE(plain.GetDownloadURL("a", "b").empty());
    UNI::String name;
    UNI::String set;
    EXPECT_FALSE(plain.GetTileInfoFromURL(UNI::String(https + "ski/a/?&dds=b"), name, set));
}

TEST_F(TerrainTiles, ConfigurationAndRequestsRefusedWithTheirCodes) {
    const UNI::String folder(downloads.path().string());
    const UNI::String address(server.Url("/"));
    Orvane::OrvList<std::uint32_t> none;
    const Orvane::OrvGeoPoint p(0, 0);
    // The downloader exists but has not been configured yet; the receipt still names its request
    // type.
    EXPECT_EQ(terrain->RequestAreaTiles(p, p, 0).statusCode, Orvane::eNOT_CONFIGURED);
    EXPECT_EQ(terrain->RequestAreaTiles(p, p, 0).requestType, Orvane::REQUEST_TYPE_TERRAIN);
    EXPECT_EQ(terrain->Configure("a", "1", "en", "", folder, address, none, {}),
              Orvane::eAPPTOKEN_INVALID);
    RecordingTerrain plain(false);
    // The same empty region list is accepted by the ski downloader a few lines below, so the code
    // returned here comes from the mode and not from the other arguments.
    EXPECT_EQ(plain.Configure("a", "1", "en", "t", folder, address, none, {}),
              Orvane::eAPPREGION_INVALID);
    Configure(server.Url("/"));
    // No data set installed: nothing is missing, nothing is asked.
    const OrvRequestReceipt receipt = terrain->RequestAreaTiles(p, Orvane::OrvGeoPoint(1, 1), 0);
    // A request that never starts has no id of its own, so the receipt carries -1.
    EXPECT_EQ(receipt.requestId, -1);
    EXPECT_EQ(receipt.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_EQ(receipt.requestType, Orvane::REQUEST_TYPE_TERRAIN);
    EXPECT_TRUE(server.Requests().empty());
}

// One tile arrives and installs, the other is missing on the server: the
// refusal is reported ([18, 21]), no half file stays, the installed tile
// is no longer missing and the token reached the server in the query.
TEST_F(TerrainTiles, MissingTileOnTheServerIsReportedAfterTheOtherInstalls) {
    const auto missing = InstallDataSetWithoutTiles();
    // Fatal, because both entries are indexed right below.
    ASSERT_EQ(missing.size(), 2u);
    const std::string first = missing[0].stem.toUtf8();
    const std::string second = missing[1].stem.toUtf8();
    ServeFile(first);
    Serve(second, testsupport::TextAnswer(404, "none"));
    Configure(server.Url("/"));

    const OrvRequestReceipt receipt =
        terrain->RequestAreaTiles(kEverywhere.lowerLeft, kEverywhere.upperRight, 0);
    ASSERT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
    EXPECT_EQ(receipt.requestType, Orvane::REQUEST_TYPE_TERRAIN);
    ASSERT_TRUE(terrain->WaitForFinished());

    // The 404 is reported as one error list, the request still ends with status 5 as in a full
    // success, and the single FINISHED notice counts the one tile that made it.
    EXPECT_EQ(terrain->Events(), (std::vector<std::string>{"S4", "E18,21", "S5", "I1/1"}));
    EXPECT_EQ(ReadAll(Installed(first)), ReadAll(served / (first + ".tdm")));
    EXPECT_FALSE(fs::exists(Installed(second)));
    // Neither the installed tile nor the refused one leaves a file in the download folder.
    EXPECT_TRUE(fs::is_empty(downloads.path()));
    // A new query, as the list returned earlier was taken before the download and still names both
    // tiles.
    std::vector<OrvDamManager::TileInfo> still;
    OrvDamManager::GetMissingTilesInRect(kEverywhere, still);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].stem.toUtf8(), second);
    for (const auto& request : server.Requests()) {
        EXPECT_EQ(request.query,
                  "appname=Brisel%20Test&appversion=2.1&token=tok%2Ben%2F%3D1&tdm=true&dds=reef");
    }
}

// Transfers cut on every tile: a connection problem and nothing left.
TEST_F(TerrainTiles, CutTransfersReportAConnectionProblem) {
    const auto missing = InstallDataSetWithoutTiles();
    for (const auto& tile : missing) {
        testsupport::Answer cut = testsupport::TextAnswer(200, std::string(4000, 't'));
        // The answer promises 4000 bytes but the connection is reset after 100, so the transfer
        // fails midway and not at the connect.
        cut.closeAfterBodyBytes = 100;
        cut.reset = true;
        Serve(tile.stem.toUtf8(), cut);
    }
    Configure(server.Url("/"));
    // Takes the list of tiles directly, where the area request looks them up by rectangle.
    ASSERT_EQ(terrain->RequestAutomaticDownload(missing).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(terrain->WaitForFinished());
    // Both transfers fail for the same cause, yet 19 appears once: a cause is listed once, not per
    // tile. FINISHED is sent even with a count of 0.
    EXPECT_EQ(terrain->Events(), (std::vector<std::string>{"S4", "E19", "S5", "I0/1"}));
    EXPECT_TRUE(fs::is_empty(downloads.path()));
}

// A second area request aborts the first, whose answers were held.
TEST_F(TerrainTiles, NewAreaRequestAbortsTheRunningOne) {
    const auto missing = InstallDataSetWithoutTiles();
    auto hold = std::make_shared<testsupport::Hold>();
    for (const auto& tile : missing) {
        testsupport::Answer held = testsupport::TextAnswer(200, "x");
        held.hold = hold;
        Serve(tile.stem.toUtf8(), held);
    }
    Configure(server.Url("/"));
    const OrvRequestReceipt first =
        terrain->RequestAreaTiles(kEverywhere.lowerLeft, kEverywhere.upperRight, 0);
    // Waits until a held answer has been reached, so the first request is truly under way when the
    // second one comes. Without this the abort might meet a request that had not contacted the
    // server.
    ASSERT_TRUE(hold->WaitReached(1));
    // The real files replace the held answers before the second request starts, so its transfers
    // do not run into the hold.
    for (const auto& tile : missing) ServeFile(tile.stem.toUtf8());
    const OrvRequestReceipt second =
        terrain->RequestAreaTiles(kEverywhere.lowerLeft, kEverywhere.upperRight, 0);
    ASSERT_EQ(second.statusCode, Orvane::eREQUEST_OK);
    EXPECT_NE(first.requestId, second.requestId);
    hold->Release();
    // One FINISHED notice is due for each request, the aborted one included.
    ASSERT_TRUE(terrain->WaitForFinished(2));
    // The first request's FINISHED notice comes from the utility thread and
    // may pass the second's start.
    std::vector<std::string> statuses;
    std::vector<std::string> installs;
    // Sorting into two lists keeps the order within each kind and drops the order between them,
    // which is not fixed. An error event would fall among the installs and fail the comparison.
    for (const std::string& e : terrain->Events()) (e[0] == 'S' ? statuses : installs).push_back(e);
    EXPECT_EQ(statuses, (std::vector<std::string>{"S4", "S6", "S4", "S5"}));
    // The aborted request installed nothing; the second installed both tiles.
    EXPECT_EQ(installs, (std::vector<std::string>{"I0/1", "I2/1"}));
    for (const auto& tile : missing) EXPECT_TRUE(fs::exists(Installed(tile.stem.toUtf8())));
}

// Install notices: none within a second of the last, the count carried to
// the next; RUNNING with nothing counted sends nothing, FINISHED always.
TEST_F(TerrainTiles, InstallNoticesAtMostOncePerSecond) {
    // The five tiles are counted at 50000, 50060 and so on to 50240, all within the same second,
    // so they are held back.
    for (int i = 0; i < 5; ++i) {
        terrain->InstalledDamTile();
        gVirtualMs += 60;
    }
    EXPECT_TRUE(terrain->Events().empty());
    gVirtualMs += 1000;
    // The clock now stands at 51300. The sixth tile is reported together with the five held back,
    // hence a count of 6.
    terrain->InstalledDamTile();
    EXPECT_EQ(terrain->Events(), (std::vector<std::string>{"I6/0"}));
    terrain->NotifyInstallUpdate(Orvane::RUNNING);
    EXPECT_EQ(terrain->Events().size(), 1u);
    terrain->NotifyInstallUpdate(Orvane::FINISHED);
    // The clock has not moved since the first notice, yet this tile is reported without a further
    // second passing, after the FINISHED notice. The two calls together give one "I1/0": once
    // sent, the count starts again from 0.
    terrain->InstalledDamTile();
    terrain->NotifyInstallUpdate(Orvane::RUNNING);
    EXPECT_EQ(terrain->Events(), (std::vector<std::string>{"I6/0", "I0/1", "I1/0"}));
}

}  // namespace orv_dam_tiles_manager_test
