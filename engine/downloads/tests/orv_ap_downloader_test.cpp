// The aerial-photo packages of a layer against the loopback overlay service,
// seen by the overlay image downloader's listener: the described photos of
// every region, the per-region cache that spares automatic requests a
// description, the failures of a description, photo retries and the
// layer's coverage fetch.

#include "engine/downloads/orv_ap_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_daz_downloader.h"
#include "engine/downloads/overlay_coverage.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile_overlay.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/overlay_service_fake.h"
#include "tests/support/temp_dir.h"
#include "tools/chartwriter/port_writer.h"

namespace ap_downloader_test {

using Orvane::DWNLMGR_REQUEST_STATUS;
using Orvane::DWNLMGR_STATUS_CODE;
using Orvane::OrvAPDownloader;
using Orvane::OrvDAZDownloader;
using Orvane::OrvGeoRect;
using testsupport::OverlayServiceFake;

// One listener call as a plain value, so that a whole run can be compared with ==. What a call
// does not carry keeps a fixed filler: a status has no codes, an error has state -1. Both the
// listener and the helpers below must use the same fillers, or equal calls would compare unequal.
struct Report {
    std::string what;
    std::int32_t requestId = -1;
    std::int32_t state = -1;
    std::vector<DWNLMGR_STATUS_CODE> codes;
    bool operator==(const Report& o) const {
        return what == o.what && requestId == o.requestId && state == o.state && codes == o.codes;
    }
};

// GoogleTest finds this operator through the argument's namespace and prints a failed comparison
// readably, for example as errors(7, -1, [...]).
std::ostream& operator<<(std::ostream& out, const Report& r) {
    out << r.what << "(" << r.requestId << ", " << r.state << ", [";
    for (auto c : r.codes) out << c << " ";
    return out << "])";
}

Report Status(std::int32_t id, DWNLMGR_REQUEST_STATUS s) { return {"status", id, s, {}}; }
Report Errors(std::int32_t id, std::vector<DWNLMGR_STATUS_CODE> codes) {
    return {"errors", id, -1, std::move(codes)};
}

// The statuses and errors the overlay image downloader reports.
class StoryListener : public Orvane::ITilesDataDownloaderListener {
public:
    void TilesDataDownloaderStatusUpdate(std::int32_t, std::int32_t id,
                                         DWNLMGR_REQUEST_STATUS state) override {
        Add({"status", id, state, {}});
    }
    void TilesDataDownloaderErrorUpdate(std::int32_t, std::int32_t id,
                                        const std::vector<DWNLMGR_STATUS_CODE>& codes) override {
        Add({"errors", id, -1, codes});
    }
    // Progress, update, coverage and install calls leave no trace, so an exact comparison of the
    // story covers statuses and errors alone.
    void TilesDataDownloaderProgressUpdate(std::int32_t, std::int32_t, std::uint64_t,
                                           std::uint64_t) override {}
    void TilesDataDownloaderUpdatesInfo(std::int32_t, std::int32_t, std::uint64_t,
                                        std::uint64_t) override {}
    void NotifyOverlayCoverageInfo(const OrvGeoRect&, std::uint64_t, std::uint64_t,
                                   std::int32_t) override {}
    void NotifyOverlayCoverageInfo(std::int32_t, std::uint64_t, std::uint64_t) override {}
    void InstallOverlayTilesUpdate(Orvane::DWNLMGR_INSTALL_STATUS, const UNI::String&) override {}

    // Hands out a copy made under the lock. Reports may be added by another thread while the test
    // searches or compares what it got.
    std::vector<Report> Story() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // Waits for the report, then gives the whole story.
    bool Ends(const Report& last) const {
        // Takes a fresh copy on each try and looks for the report anywhere in it, not just at the
        // end. Returns false if it never turns up, which is why callers wrap it in ASSERT_TRUE.
        return testsupport::Eventually([&] {
            const auto story = Story();
            return std::find(story.begin(), story.end(), last) != story.end();
        });
    }
    // Requests in these tests share one id, so an old NOTHING_TO_DOWNLOAD would satisfy Ends at
    // once. Clear the story before sending a second request whose end is to be waited for.
    void Clear() {
        std::lock_guard lock(mutex_);
        reports_.clear();
    }

private:
    void Add(Report r) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(r));
    }
    // Mutable because Story is const and still has to take the lock.
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// Nothing to do: the owner of a downloader tested on its own.
class NoPhase : public OrvDAZDownloader::IAPDownloader {
public:
    Orvane::DWNLMGR_STATUS_CODE Configure(const UNI::String&, const UNI::String&,
                                          const UNI::String&, const UNI::String&,
                                          const UNI::String&) override {
        return Orvane::eCONFIG_OK;
    }
    // Answers as if no package were due, with -1 in place of a request id, so an owner built with
    // this class sends no description of its own and the counts belong to the downloader under
    // test.
    Orvane::OrvRequestReceipt DownloadAPs(const OrvGeoRect&, bool) override {
        return {-1, Orvane::eNOTHING_TO_DO, Orvane::REQUEST_TYPE_TILES};
    }
    void AbortRequest(std::int32_t) override {}
    void RequestTopdownOverlayCoverage() override {}
    void Shutdown() override {}
};

// Regions "A" (10-12 degrees east and north) and "B" (20-22); the layer "ap"
// of the test's overlay data set.
class APDownloader : public testing::Test {
protected:
    static constexpr std::int32_t kId = 7;
    // No mask bit set makes a request automatic; kManual sets the manual bit.
    static constexpr std::uint32_t kAutomatic = 0;
    static constexpr std::uint32_t kManual = Orvane::OrvTilesManager::kMaskManual;

    void SetUp() override {
        // Transport settings, network settings, regions and data sets are process-wide. They are
        // put in place before a test calls Make, and TearDown takes them back so the next test
        // starts afresh.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(service.MainUrl()));
        // Clears regions left from elsewhere: the tests expect a description to ask for exactly A
        // and B.
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        // Each region is a square two degrees wide: A gets Square(10, 10, 12, 12) and B gets
        // Square(20, 20, 22, 22).
        for (const auto& [code, degrees] : {std::pair{"A", 10}, std::pair{"B", 20}}) {
            regionkml::KmlSpec spec;
            spec.code = code;
            spec.rings = {regionkml::Square(degrees, degrees, degrees + 2, degrees + 2)};
            const auto path = dir.path() / (std::string(code) + ".erpd");
            regionkml::WriteFile(path, regionkml::Kml(spec));
            UNI::String loaded;
            ASSERT_TRUE(Orvane::OrvRegionsDataSet::LoadRegion(UNI::String(path.string()), loaded));
        }
        UNI::String set(dataPath);
        ASSERT_TRUE(Orvane::OrvTileOverlay::AddDataSet(set));
    }
    void TearDown() override {
        // The downloader goes first, while the data set, the regions and the settings it was made
        // with are still there.
        downloader.reset();
        UNI::String set(dataPath);
        Orvane::OrvTileOverlay::RemoveDataSet(set);
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // A package of the layer, described in `regions` over the box and
    // served.
    void Offer(const std::string& name, const std::string& version, const OrvGeoRect& box,
               std::vector<std::string> regions = {"A"}) {
        // Does two separate things under one name: the description lists the photo with its
        // version, box and regions, and the file store gets the bytes a GET will return. A photo
        // that is only described, as in the test of odd names, has no file to fetch.
        OverlayServiceFake::Photo photo;
        photo.name = name;
        photo.version = version;
        photo.llX = box.lowerLeft.x;
        photo.llY = box.lowerLeft.y;
        photo.urX = box.upperRight.x;
        photo.urY = box.upperRight.y;
        photo.regions = std::move(regions);
        service.DescribePhoto("ap", photo);
        chartwriter::APIndexSpec spec;
        // The index file takes whole numbers, so the cast drops fractions. The boxes used here
        // have none: 1.15e6 becomes 1150000, and the file agrees with its description.
        spec.info.extents = {
            static_cast<int32_t>(box.lowerLeft.x), static_cast<int32_t>(box.lowerLeft.y),
            static_cast<int32_t>(box.upperRight.x), static_cast<int32_t>(box.upperRight.y)};
        const std::vector<uint8_t> bytes = chartwriter::WriteAerialIndex(spec);
        service.AddFile("ap", name, std::string(bytes.begin(), bytes.end()));
    }

    // The overlay image downloader of layer "ap" with its own aerial-photo
    // downloader.
    void Make() {
        downloader = std::make_unique<OrvDAZDownloader>(
            listener, Orvane::OrvTilesManager::kModuleOverlayAp, UNI::String("ap"), nullptr);
        ASSERT_EQ(Configure(*downloader), Orvane::eCONFIG_OK);
    }
    // A template because the same five values configure two classes: the overlay image downloader
    // in Make and the stand-alone aerial-photo downloader in MakeAlone.
    template <class T>
    Orvane::DWNLMGR_STATUS_CODE Configure(T& target) {
        return target.Configure(UNI::String("Brisel"), UNI::String("1.0"), UNI::String("en"),
                                UNI::String(service.MainUrl()), UNI::String(Destination()));
    }

    Orvane::OrvRequestReceipt Download(const OrvGeoRect& area, std::uint32_t mask = kAutomatic) {
        return downloader->DownloadAreaTPGs(kId, area.lowerLeft, area.upperRight, mask);
    }

    // Counts requests, not successes: a description answered with an error or a closed connection
    // is in the log too, so one failure followed by one success gives 2.
    std::size_t Descriptions() const {
        return service.Logged(OverlayServiceFake::IndexesPath("ap")).size();
    }
    // Names in the order they were asked for, with repeats kept, so three tries of one photo show
    // as three equal names. The name is what follows the last slash: "/api/v4/kyrelle/ap/P1.ap"
    // gives "P1.ap". Descriptions are POSTs and are left out by the method check.
    std::vector<std::string> Fetched() const {
        std::vector<std::string> names;
        for (const auto& r : service.Logged("/api/v4/kyrelle/ap/")) {
            if (r.method == "GET") names.push_back(r.path.substr(r.path.rfind('/') + 1));
        }
        return names;
    }
    // Looks in the data set's own Overlay folder, not in the download destination, so a photo that
    // was fetched but not put in place does not count.
    bool Installed(const std::string& name) const {
        return std::filesystem::exists(dataPath + "Overlay/" + name);
    }
    std::string Destination() const { return (dir.path() / "dest").string() + "/"; }
    std::string ApFolder() const { return Destination() + "tmp_ap_data/"; }

    // The story of one area request that fetched packages and found no
    // images to follow.
    static std::vector<Report> PackagesThenNoImages() {
        return {Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
                Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED),
                Status(kId, Orvane::NOTHING_TO_DOWNLOAD)};
    }

    // Order matters here: members are built from top to bottom and destroyed in reverse. The
    // service needs the authority, dataPath needs dir, and the downloader holds the listener, so
    // the downloader stands after them.
    testsupport::TestAuthority authority;
    OverlayServiceFake service{authority};
    testsupport::TempDir dir;
    // Ends in a slash because Installed appends "Overlay/" to it directly.
    const std::string dataPath = (dir.path() / "set").string() + "/";
    StoryListener listener;
    std::unique_ptr<OrvDAZDownloader> downloader;
    // Within region A: a west and an east part.
    const OrvGeoRect west{1.12e6, 1.13e6, 1.2e6, 1.2e6};
    // West ends at 1.2e6 in both directions and east begins at 1.25e6, so a photo inside one
    // cannot touch the other. inWest lies within west and inEast within east. Read as Web Mercator
    // metres, 10 to 12 degrees spans about 1.113e6 to 1.336e6 in x, which holds both.
    const OrvGeoRect east{1.25e6, 1.25e6, 1.33e6, 1.34e6};
    const OrvGeoRect inWest{1.15e6, 1.15e6, 1.16e6, 1.16e6};
    const OrvGeoRect inEast{1.3e6, 1.3e6, 1.31e6, 1.31e6};
};

TEST_F(APDownloader, FirstAutomaticRequestDescribesEveryRegion_TheSecondSendsNothing) {
    Offer("P1.ap", "3", inWest);
    Make();

    const Orvane::OrvRequestReceipt first = Download(west);
    EXPECT_EQ(first.statusCode, Orvane::eREQUEST_OK);
    // The receipt only says the request was taken; the work goes on afterwards.
    // NOTHING_TO_DOWNLOAD closes the story, because the layer offers no images after its packages.
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_EQ(listener.Story(), PackagesThenNoImages());
    EXPECT_TRUE(Installed("P1.ap"));
    EXPECT_EQ(Fetched(), std::vector<std::string>{"P1.ap"});
    // Nothing of the transfer is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(ApFolder())) {
        // Does not stop the test, so each leftover file is named in the output.
        ADD_FAILURE() << "left behind: " << entry.path();
    }

    // The description asked for every region, in a JSON body that an
    // independent reader takes.
    const auto posted = service.Logged(OverlayServiceFake::IndexesPath("ap"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Header("Content-type"), "application/json");
    const auto body = dir.path() / "body.json";
    // The unnamed stream is closed at the end of this statement, so the body is fully on disk
    // before Python opens it. A named stream would still be open and might hold back part of it.
    std::ofstream(body) << posted[0].body;
    // The interpreter is a requirement: without it the test fails rather than being skipped.
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3"));
    testsupport::ChildProcess python({"/usr/bin/python3", "-c",
                                      "import json, sys\n"
                                      "d = json.load(open(sys.argv[1]))\n"
                                      "print(sorted(d.keys()), d['regions'])\n",
                                      body.string()});
    ASSERT_TRUE(python.Started());
    ASSERT_EQ(python.Wait(), 0) << python.Output();
    // The keys are sorted and must be 'regions' alone. The region list itself is printed as sent,
    // so its order, A before B, is checked as well.
    EXPECT_EQ(python.Output(), "['regions'] ['A', 'B']\n");
    // Styled: indented over several lines.
    EXPECT_NE(posted[0].body.find('\n'), std::string::npos);

    // Every region is described and the package is up to date: the second
    // automatic request goes straight to the images and sends nothing.
    const std::size_t logged = service.Server().Requests().size();
    const Orvane::OrvRequestReceipt second = Download(west);
    EXPECT_EQ(second.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_EQ(service.Server().Requests().size(), logged);
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
}

TEST_F(APDownloader, AManualRequestDescribesAgainWhateverTheCacheSays) {
    Offer("P1.ap", "3", inWest);
    Make();
    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    listener.Clear();

    ASSERT_EQ(Download(west, kManual).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    // One description from the automatic request and one from the manual request, although both
    // regions had been described already.
    EXPECT_EQ(Descriptions(), 2u);
    // Installed at the described version: not fetched again.
    EXPECT_EQ(Fetched(), std::vector<std::string>{"P1.ap"});
}

// The first description covers region A as a whole, not just the requested area, so P2.ap is known
// from then on. Asking for east only has to pick it from what is cached and fetch it.
TEST_F(APDownloader, APhotoOutsideTheAreaIsFetchedLaterWithoutANewDescription) {
    Offer("P1.ap", "3", inWest);
    Offer("P2.ap", "5", inEast);
    Make();
    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_EQ(Fetched(), std::vector<std::string>{"P1.ap"});
    EXPECT_FALSE(Installed("P2.ap"));
    listener.Clear();

    ASSERT_EQ(Download(east).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    // The story has the started and ended statuses of a description again, although the count
    // below stays at 1. These statuses frame the package phase, so do not read them as proof that
    // a description was sent.
    EXPECT_EQ(listener.Story(), PackagesThenNoImages());
    EXPECT_EQ(Descriptions(), 1u);
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"P1.ap", "P2.ap"}));
    EXPECT_TRUE(Installed("P2.ap"));
}

TEST_F(APDownloader, APhotoOfTwoRegionsIsFetchedOnce_NamesThatAreNoPlainFileNamesNever) {
    Offer("P3.ap", "2", inWest, {"A", "B"});
    // Each of these would lead out of the folder or into another one if it were joined to a path:
    // a parent step, a subfolder, the parent itself and a backslash separator. They are described
    // over the requested area, so only their names can keep them from being fetched.
    for (const std::string bad : {"../P4.ap", "sub/P5.ap", "..", "P6\\x.ap"}) {
        OverlayServiceFake::Photo photo;
        photo.name = bad;
        photo.version = "1";
        photo.llX = inWest.lowerLeft.x;
        photo.llY = inWest.lowerLeft.y;
        photo.urX = inWest.upperRight.x;
        photo.urY = inWest.upperRight.y;
        photo.regions = {"A"};
        service.DescribePhoto("ap", photo);
    }
    Make();
    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_EQ(listener.Story(), PackagesThenNoImages());
    EXPECT_EQ(Fetched(), std::vector<std::string>{"P3.ap"});
    // Joined to the working folder dest/tmp_ap_data/, the name "../P4.ap" would end up exactly
    // here.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "dest" / "P4.ap"));
}

TEST_F(APDownloader, AnAbortedDescriptionEndsTheRequestAndFetchesNothing) {
    Offer("P1.ap", "3", inWest);
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held;
    // A readable answer with no photos. Had the abort no effect, the request would go on to its
    // normal end instead of reporting an abort.
    held.body = R"({"indexes_count": 0})";
    held.hold = hold;
    service.Server().Once("POST", OverlayServiceFake::IndexesPath("ap"), held);
    Make();
    ASSERT_EQ(Download(west, kManual).statusCode, Orvane::eREQUEST_OK);
    // Waits until the description has reached the server, so the abort meets a request under way
    // and not one still to be sent.
    ASSERT_TRUE(hold->WaitReached(1));
    downloader->AbortRequest(kId);
    // Released only after the abort, otherwise the answer could win the race and end the
    // description normally.
    hold->Release();

    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::DESCRIPTION_REQUEST_ABORTED)));
    EXPECT_EQ(listener.Story(),
              (std::vector<Report>{Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
                                   Status(kId, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
    EXPECT_TRUE(Fetched().empty());
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
}

// A description that does not describe ends the owner's request with an
// error, and the next automatic request asks again.
struct DescriptionFailure {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int status;
    const char* body;
    bool drop;
};

class APDescriptionFailure : public APDownloader,
                             public testing::WithParamInterface<DescriptionFailure> {};

// Once replaces the answer to the first description only; the second request reaches the service's
// normal answer. That the count then reads 2 shows that a failed description is not cached as an
// empty one.
TEST_P(APDescriptionFailure, EndsWithAnUndefinedErrorAndIsAskedAgain) {
    Offer("P1.ap", "3", inWest);
    testsupport::Answer answer;
    answer.status = GetParam().status;
    answer.body = GetParam().body;
    answer.drop = GetParam().drop;
    service.Server().Once("POST", OverlayServiceFake::IndexesPath("ap"), answer);
    Make();

    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Errors(kId, {Orvane::eUNDEFINED_ERROR})));
    // The description still counts as ended, and the error takes the place of the image phase. No
    // aborted status appears, unlike after AbortRequest.
    EXPECT_EQ(listener.Story(),
              (std::vector<Report>{Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
                                   Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED),
                                   Errors(kId, {Orvane::eUNDEFINED_ERROR})}));
    EXPECT_TRUE(Fetched().empty());
    EXPECT_FALSE(downloader->IsManualDownloadInProgress());
    listener.Clear();

    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Status(kId, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_EQ(Descriptions(), 2u);
    EXPECT_TRUE(Installed("P1.ap"));
}

// The cases differ in what goes wrong. The first has a good status but no body, so the status
// alone is not enough. ServerError carries well-formed JSON, so there the status has to decide.
// The last closes the connection, whatever its status field says.
INSTANTIATE_TEST_SUITE_P(Answers, APDescriptionFailure,
                         testing::Values(DescriptionFailure{"OkWithoutBody", 200, "", false},
                                         DescriptionFailure{"ServerError", 500, "{}", false},
                                         DescriptionFailure{"Unauthorised", 401, "", false},
                                         DescriptionFailure{"ConnectionClosed", 200, "", true}),
                         [](const testing::TestParamInfo<DescriptionFailure>& info) {
                             return info.param.name;
                         });

TEST_F(APDownloader, APhotoThatFailsIsSentTwiceMoreThenTheRequestEndsWithAnError) {
    Offer("P1.ap", "3", inWest);
    testsupport::Answer dropped;
    dropped.drop = true;
    // On, unlike Once, answers each GET of this photo the same way, so the retries fail as well.
    service.Server().On("GET", OverlayServiceFake::Path("ap", "P1.ap"), dropped);
    Make();

    ASSERT_EQ(Download(west).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(listener.Ends(Errors(kId, {Orvane::eUNDEFINED_ERROR})));
    EXPECT_EQ(listener.Story(),
              (std::vector<Report>{Status(kId, Orvane::DESCRIPTION_REQUEST_STARTED),
                                   Status(kId, Orvane::DESCRIPTION_REQUEST_ENDED),
                                   Errors(kId, {Orvane::eUNDEFINED_ERROR})}));
    // The first try and two more. The single error comes after the third, and none is reported in
    // between.
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"P1.ap", "P1.ap", "P1.ap"}));
    EXPECT_FALSE(Installed("P1.ap"));
    EXPECT_FALSE(std::filesystem::exists(ApFolder() + "P1.ap_part"));
}

// The layer's coverage, fetched on its own downloader.
class APCoverage : public APDownloader {
protected:
    // Builds an aerial-photo downloader outside its usual owner. It takes the owner by reference,
    // so the owner is made first, and NoPhase replaces the owner's own package phase so that only
    // this downloader asks the service.
    void MakeAlone() {
        owner = std::make_unique<OrvDAZDownloader>(
            listener, Orvane::OrvTilesManager::kModuleOverlayAp, UNI::String("ap"), nullptr,
            std::make_unique<NoPhase>());
        coverage = std::make_shared<Orvane::OverlayCoverage>(
            UNI::String((dir.path() / "coverage").string() + "/"));
        alone = std::make_unique<OrvAPDownloader>(*owner, UNI::String("ap"), coverage);
        ASSERT_EQ(Configure(*alone), Orvane::eCONFIG_OK);
    }
    // Undoes MakeAlone backwards: alone refers to owner and has to go before it. The base TearDown
    // comes last because it takes away the settings and regions both were using.
    void TearDown() override {
        alone.reset();
        owner.reset();
        APDownloader::TearDown();
    }
    std::unique_ptr<OrvDAZDownloader> owner;
    std::shared_ptr<Orvane::OverlayCoverage> coverage;
    std::unique_ptr<OrvAPDownloader> alone;
};

TEST_F(APCoverage, IsFetchedOnceAndNamesTheRegionsOfEveryPhoto) {
    std::filesystem::create_directories(dir.path() / "coverage");
    Offer("P1.ap", "3", inWest, {"A"});
    // P2.ap repeats A and adds B, so the expected coverage is the union of both photos' regions: A
    // once, then B.
    Offer("P2.ap", "3", inWest, {"A", "B"});
    MakeAlone();
    alone->RequestTopdownOverlayCoverage();
    // A second call while the first runs sends nothing.
    alone->RequestTopdownOverlayCoverage();
    // Coverage requests send no status to the listener, so the state is the only thing to wait on.
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return alone->GetCoverageState() == OrvAPDownloader::kCoverageReceived; }));
    EXPECT_EQ(coverage->GetOverlayCoverage(UNI::String("ap")),
              (Orvane::OverlayCoverage::RegionCodes{UNI::String("A"), UNI::String("B")}));
    // Asked again with the coverage received: the count of 1 below covers this call too.
    alone->RequestTopdownOverlayCoverage();
    EXPECT_EQ(Descriptions(), 1u);
    // Statuses of coverage requests reach nobody.
    EXPECT_TRUE(listener.Story().empty());
}

struct CoverageAnswer {
    const char* name;
    const char* body;
};

class APCoverageUnreadable : public APCoverage,
                             public testing::WithParamInterface<CoverageAnswer> {};

TEST_P(APCoverageUnreadable, ReturnsToIdleSoThatTheNextCallAsksAgain) {
    Offer("P1.ap", "3", inWest, {"A"});
    testsupport::Answer answer;
    answer.body = GetParam().body;
    service.Server().Once("POST", OverlayServiceFake::IndexesPath("ap"), answer);
    MakeAlone();
    alone->RequestTopdownOverlayCoverage();
    // Both conditions are needed. Idle by itself would not show that the unreadable answer had
    // been asked for, and the count by itself would not show that it had been dealt with.
    ASSERT_TRUE(testsupport::Eventually([&] {
        return Descriptions() == 1 && alone->GetCoverageState() == OrvAPDownloader::kCoverageIdle;
    }));
    EXPECT_TRUE(coverage->GetOverlayCoverage(UNI::String("ap")).empty());

    alone->RequestTopdownOverlayCoverage();
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return alone->GetCoverageState() == OrvAPDownloader::kCoverageReceived; }));
    EXPECT_EQ(Descriptions(), 2u);
    EXPECT_EQ(coverage->GetOverlayCoverage(UNI::String("ap")),
              Orvane::OverlayCoverage::RegionCodes{UNI::String("A")});
}

INSTANTIATE_TEST_SUITE_P(Answers, APCoverageUnreadable,
                         testing::Values(CoverageAnswer{"Empty", ""},
                                         CoverageAnswer{"NotJson", "<html>busy</html>"},
                                         CoverageAnswer{"NotAnObject", "[1, 2]"}),
                         [](const testing::TestParamInfo<CoverageAnswer>& info) {
                             return info.param.name;
                         });

// --- The indexes answer -------------------------------------------------

struct IndexesCase {
    const char* name;
    // A borrowed pointer, to a literal or to kDeepAnswer, which lives as long as the program.
    const char* answer;
    // Says whether the document could be read at all, not whether it held photos: an object with
    // nothing usable in it still gives true and an empty list.
    bool parses;
    std::vector<std::string> names;
};

class APIndexes : public testing::TestWithParam<IndexesCase> {};

// Nesting past the reader's limit is refused, not recursed into.
const std::string kDeepAnswer =
    R"({"indexes_count": 1, "indexes": )" + std::string(5000, '[') + std::string(5000, ']') + "}";

TEST_P(APIndexes, ReadsPlainNamedPhotosOfACountedList) {
    std::vector<OrvAPDownloader::DescribedPhoto> photos;
    EXPECT_EQ(OrvAPDownloader::ParseIndexes(GetParam().answer, photos), GetParam().parses);
    std::vector<std::string> names;
    for (const auto& p : photos) names.push_back(p.info.name.toUtf8());
    EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, APIndexes,
    testing::Values(
        IndexesCase{"NotJson", "indexes", false, {}}, IndexesCase{"NotAnObject", "[]", false, {}},
        IndexesCase{"NestedTooDeep", kDeepAnswer.c_str(), false, {}},
        IndexesCase{
            "CountZero", R"({"indexes_count": 0, "indexes": [{"name": "P.ap"}]})", true, {}},
        IndexesCase{"CountMissing", R"({"indexes": [{"name": "P.ap"}]})", true, {}},
        IndexesCase{
            "IndexesNotAnArray", R"({"indexes_count": 1, "indexes": {"name": "P"}})", true, {}},
        IndexesCase{"WrongTypesReadEmpty",
                    R"({"indexes_count": 3, "indexes": [7, {"name": 5}, {"name": "Q.ap",
                       "version": [], "bounding_box": "x", "regions": {"A": 1}}]})",
                    true,
                    {"Q.ap"}},
        IndexesCase{"UnsafeNamesSkipped",
                    R"({"indexes_count": 5, "indexes": [{"name": "../a.ap"}, {"name": "b/c.ap"},
                       {"name": "d\\e.ap"}, {"name": "g\u0000/x.ap"}, {"name": "f.ap"}]})",
                    true,
                    {"f.ap"}}),
    [](const testing::TestParamInfo<IndexesCase>& info) { return info.param.name; });

TEST(APIndexesValues, VersionIsDecimalText_CornersHaveFloatPrecision) {
    std::vector<OrvAPDownloader::DescribedPhoto> photos;
    ASSERT_TRUE(OrvAPDownloader::ParseIndexes(
        R"({"indexes_count": 1, "indexes": [{"version": "12", "name": "P.ap",
            "bounding_box": {"ll_x": 1234567.89, "ll_y": -5.5, "ur_x": 2e6, "ur_y": 3},
            "regions": ["A", 4, "B"]}]})",
        photos));
    ASSERT_EQ(photos.size(), 1u);
    // The service sends the version as a string, "12", and it is read as the number 12.
    EXPECT_EQ(photos[0].info.editionDate, 12);
    // Passing through float rounds the corner: between 2^20 and 2^21 floats are 0.125 apart, so
    // 1234567.89 becomes 1234567.875. Exact comparison works because that value is exact in a
    // double too.
    EXPECT_EQ(photos[0].info.extent.lowerLeft.x, 1234567.875);
    EXPECT_EQ(photos[0].info.extent.lowerLeft.y, -5.5);
    EXPECT_EQ(photos[0].info.extent.upperRight.x, 2e6);
    EXPECT_EQ(photos[0].info.extent.upperRight.y, 3.0);
    // The number 4 between the codes is skipped and the strings around it keep their order.
    EXPECT_EQ(photos[0].regions, (std::vector<UNI::String>{UNI::String("A"), UNI::String("B")}));
}

}  // namespace ap_downloader_test
