// The auto-routing data downloader against the loopback auto-routing
// service and a recording auto-routing data store: the proutes chosen from
// the list, their downloads, retries and stalls, the installs on the
// utility thread, the removal of proutes the service stopped listing, and
// update checks. The proutes are ZIP archives made by `zip`.

#include "engine/downloads/orv_ar_data_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/autorouting/orv_ar_data_manager.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/ar_data_manager_fake.h"
#include "tests/support/autorouting_service_fake.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace ar_data_downloader_test {

using Orvane::DWNLMGR_REQUEST_STATUS;
using Orvane::DWNLMGR_STATUS_CODE;
using Orvane::OrvARDataDownloader;
using Orvane::OrvGeoPoint;
using testsupport::AutoroutingServiceFake;
using Velmarsh::UTL::DateTime;

// One call to the owner as a comparable value. Fields a call does not carry keep their defaults,
// and the helpers below fill in the same ones.
struct Report {
    std::string what;
    std::int32_t module = -1;
    std::int32_t requestId = -1;
    std::int32_t state = -1;
    std::vector<DWNLMGR_STATUS_CODE> codes;
    // The two amounts of a call: number of updates and their bytes for "updates", bytes done and
    // total for "progress", zero for the others.
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const Report& o) const {
        return what == o.what && module == o.module && requestId == o.requestId &&
               state == o.state && codes == o.codes && a == o.a && b == o.b;
    }
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
    out << r.what << "(" << r.module << ", " << r.requestId << ", " << r.state << ", [";
    for (auto c : r.codes) out << c << " ";
    return out << "], " << r.a << ", " << r.b << ")";
}

// Expected reports carry this module, so a report sent under another module number does not match.
constexpr std::int32_t kModule = Orvane::OrvTilesManager::kModuleAutorouting;
Report Status(std::int32_t id, DWNLMGR_REQUEST_STATUS s) {
    return {"status", kModule, id, s, {}, 0, 0};
}
Report Errors(std::int32_t id, std::vector<DWNLMGR_STATUS_CODE> codes) {
    return {"errors", kModule, id, -1, std::move(codes), 0, 0};
}
Report Updates(std::int32_t id, std::uint64_t count, std::uint64_t bytes) {
    return {"updates", kModule, id, -1, {}, count, bytes};
}

// The tiles manager as the downloader's owner: it records every report.
class RecordingTilesManager : public Orvane::OrvTilesManager {
public:
    RecordingTilesManager() : OrvTilesManager(nullptr, false, false) {}
    // Shuts down while the mutex and the lists below still exist. Once this body is left they are
    // destroyed, and a late report would have nowhere to go.
    ~RecordingTilesManager() override { Shutdown(); }

    void StatusUpdatePrivate(std::int32_t module, std::int32_t id,
                             DWNLMGR_REQUEST_STATUS state) override {
        Add({"status", module, id, state, {}, 0, 0});
    }
    void ErrorUpdatePrivate(std::int32_t module, std::int32_t id,
                            const std::vector<DWNLMGR_STATUS_CODE>& codes) override {
        Add({"errors", module, id, -1, codes, 0, 0});
    }
    // Kept apart from the other reports: how often progress is told depends on how the bytes
    // arrive, which would upset the exact comparison of a story.
    void ProgressUpdatePrivate(std::int32_t module, std::int32_t id, std::uint64_t done,
                               std::uint64_t total) override {
        std::lock_guard lock(mutex_);
        progress_.push_back({"progress", module, id, -1, {}, done, total});
    }
    void UpdatesInfoReceivedPrivate(std::int32_t module, std::int32_t id, std::uint64_t updates,
                                    std::uint64_t bytes) override {
        Add({"updates", module, id, -1, {}, updates, bytes});
    }
    // Install statuses carry no request id, so they cannot be part of a request's story and have
    // their own list.
    void InstallPRouteUpdate(Orvane::DWNLMGR_INSTALL_STATUS status) override {
        std::lock_guard lock(mutex_);
        installs_.push_back(status);
    }

    // Picks out one request's reports in order of arrival, so requests that overlap in time can be
    // checked separately. The result is a copy made under the lock.
    std::vector<Report> Story(std::int32_t id) const {
        std::lock_guard lock(mutex_);
        std::vector<Report> kept;
        for (const Report& r : reports_) {
            if (r.requestId == id) kept.push_back(r);
        }
        return kept;
    }
    // Waits for the report, despite its name, and returns false when it does not come. Only the
    // story of the wanted report's own request is searched.
    bool Has(const Report& wanted) const {
        return testsupport::Eventually([&] {
            const auto story = Story(wanted.requestId);
            return std::find(story.begin(), story.end(), wanted) != story.end();
        });
    }
    std::vector<Report> Progress() const {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    std::vector<Orvane::DWNLMGR_INSTALL_STATUS> Installs() const {
        std::lock_guard lock(mutex_);
        return installs_;
    }
    // Waits until FINISHED is the latest install status. FINISHED_WITH_PENDING does not count,
    // because another attempt is still to follow it.
    bool InstallsEnd() const {
        return testsupport::Eventually([&] {
            const auto installs = Installs();
            // The test for empty comes first: back() on an empty vector is undefined, and the
            // first tries may run before any install has begun.
            return !installs.empty() && installs.back() == Orvane::FINISHED;
        });
    }

private:
    void Add(Report r) {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(r));
    }
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
    std::vector<Report> progress_;
    std::vector<Orvane::DWNLMGR_INSTALL_STATUS> installs_;
};

class ARDataDownloader : public testing::Test {
protected:
    static constexpr std::uint32_t kManual = Orvane::OrvTilesManager::kMaskManual;
    static constexpr std::uint32_t kAutomatic = 0;

    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(service.MainUrl()));
        // The store has to be in place before a downloader starts work, so tests fill it and call
        // Make afterwards.
        Orvane::OrvARDataManager::SetStoreForTests(store);
    }
    void TearDown() override {
        // Several tests never release their held answers themselves. Doing it first means no
        // transfer is still held at the server while the downloader is torn down.
        for (const auto& hold : holds) hold->Release();
        downloader.reset();
        Orvane::OrvARDataManager::SetStoreForTests(nullptr);
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    void Make() {
        downloader = std::make_unique<OrvARDataDownloader>(owner);
        ASSERT_EQ(downloader->Configure(UNI::String("Brisel"), UNI::String("1.0"),
                                        UNI::String("en"), UNI::String(service.MainUrl()),
                                        UNI::String("app-token"), UNI::String(Destination())),
                  Orvane::eCONFIG_OK);
    }

    // A ZIP archive made by `zip` holding one file of the network.
    std::string Archive(const std::string& network) {
        // Each network gets its own folder, so archives made in one test do not mix. The text
        // written depends on the name alone, so asking again for the same name packs the same
        // content.
        const auto folder = dir.path() / ("zip-" + network);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "network.dat") << "route network " << network << "\n";
        const std::string archive = (folder / "p.zip").string();
        // With -j the archive holds network.dat without its folder, and -X leaves out extra file
        // attributes.
        testsupport::ChildProcess zip(
            {"/usr/bin/zip", "-q", "-X", "-j", archive, (folder / "network.dat").string()});
        EXPECT_TRUE(zip.Started());
        EXPECT_EQ(zip.Wait(), 0) << zip.Output();
        std::ifstream in(archive, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A proute over a box in metres, updated at `lastUpdate`.
    void Serve(const std::string& name, double x1, double y1, double x2, double y2,
               const std::string& lastUpdate = "2024-03-01T12:00:00Z") {
        // Puts the proute on the service's list and makes its archive available for download in
        // one step.
        service.AddProute({name, lastUpdate, x1, y1, x2, y2, Archive(name)});
    }
    // Keeps a second reference for TearDown to release, and the test reaches the newest hold
    // through holds.back().
    std::shared_ptr<testsupport::Hold> Held() {
        holds.push_back(std::make_shared<testsupport::Hold>());
        return holds.back();
    }

    std::size_t Lists() const { return service.Logged(AutoroutingServiceFake::kListPath).size(); }
    std::string Destination() const { return (dir.path() / "dest").string() + "/"; }
    // The folder has to exist, since is_empty throws for a missing path. Partial files count too,
    // so this also shows that failed transfers were cleared away.
    bool DestinationEmpty() const {
        return std::filesystem::is_empty(std::filesystem::path(Destination()));
    }

    testsupport::TestAuthority authority;
    AutoroutingServiceFake service{authority};
    testsupport::TempDir dir;
    std::shared_ptr<testsupport::RecordingARDataManager> store =
        std::make_shared<testsupport::RecordingARDataManager>();
    // Declared before the downloader, which is built on a reference to it and so has to be
    // destroyed first.
    RecordingTilesManager owner;
    std::vector<std::shared_ptr<testsupport::Hold>> holds;
    std::unique_ptr<OrvARDataDownloader> downloader;
    // The area runs from 1.0e6 to 2.0e6 in both directions. A box from 1.2e6 to 1.4e6 is inside
    // it; boxes that start at 3.2e6 or 5.0e6 in x are outside.
    const OrvGeoPoint areaLowerLeft{1.0e6, 1.0e6};
    const OrvGeoPoint areaUpperRight{2.0e6, 2.0e6};
};

TEST_F(ARDataDownloader, ManualAreaDownloadInstallsTheAreasProutesAndKeepsOnlyListedOnes) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    Serve("far.zip", 5.0e6, 5.0e6, 5.2e6, 5.2e6);
    // Cached on the device but not listed by the service, so it has to be gone at the end.
    store->Cache("", "GONE", DateTime(2020, 1, 1, 0, 0, 0, 0));
    Make();

    const Orvane::OrvRequestReceipt receipt =
        downloader->DownloadAreaProutes(3, areaLowerLeft, areaUpperRight, kManual);
    EXPECT_EQ(receipt.requestId, 3);
    EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
    EXPECT_EQ(receipt.requestType, Orvane::REQUEST_TYPE_AUTOROUTING);
    // The downloader is held until the request ends.
    EXPECT_EQ(downloader->DownloadProutes(4, true).statusCode, Orvane::eREQUEST_REJECTED);

    ASSERT_TRUE(owner.Has(Status(3, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(owner.Story(3), (std::vector<Report>{Status(3, Orvane::DESCRIPTION_REQUEST_STARTED),
                                                   Status(3, Orvane::DESCRIPTION_REQUEST_ENDED),
                                                   Status(3, Orvane::DOWNLOAD_STARTED),
                                                   Status(3, Orvane::DOWNLOAD_ENDED)}));
    // far.zip is on the list but begins at 5.0e6, well past the area's edge at 2.0e6.
    EXPECT_EQ(service.DownloadedNames(), std::vector<std::string>{"north.zip"});
    // Installs run on another thread and may still be going when DOWNLOAD_ENDED arrives, so the
    // store is looked at only after this second wait.
    ASSERT_TRUE(owner.InstallsEnd());
    EXPECT_EQ(owner.Installs(),
              (std::vector<Orvane::DWNLMGR_INSTALL_STATUS>{Orvane::RUNNING, Orvane::FINISHED}));
    // The network's name comes from the file name, without its ending and in capitals: north.zip
    // becomes NORTH.
    EXPECT_EQ(store->Installed(), std::vector<std::string>{"NORTH"});
    EXPECT_EQ(store->CachedNetworks(""), (std::set<std::string>{"NORTH"}));
    EXPECT_EQ(store->CallsOf("save").size(), 1u);
    // Neither the archive nor a partial file stays.
    EXPECT_TRUE(DestinationEmpty());
    // Byte progress that never falls and ends at the file's size.
    const auto progress = owner.Progress();
    // Without any progress the loop below would check nothing and pass.
    ASSERT_FALSE(progress.empty());
    std::uint64_t last = 0;
    for (const Report& r : progress) {
        EXPECT_GE(r.a, last);
        EXPECT_LE(r.a, r.b);
        last = r.a;
    }
    // Accepted again once ended.
    EXPECT_EQ(downloader->DownloadProutes(5, true).statusCode, Orvane::eREQUEST_OK);
}

TEST_F(ARDataDownloader, CachedUpToDateProutesAreNotFetched_TheEndSaysNothingToDownload) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6, "2024-03-01T12:00:00Z");
    // The same moment as the service's last update. Equal dates count as up to date; only a later
    // one at the service calls for a download.
    store->Cache("", "NORTH", DateTime(2024, 3, 1, 12, 0, 0, 0));
    store->Cache("", "GONE", DateTime(2020, 1, 1, 0, 0, 0, 0));
    Make();
    ASSERT_EQ(downloader->DownloadProutes(2, true).statusCode, Orvane::eREQUEST_OK);
    // The cache is read below without a further wait, so the removal of GONE has to be done before
    // this status is sent.
    ASSERT_TRUE(owner.Has(Status(2, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_EQ(owner.Story(2), (std::vector<Report>{Status(2, Orvane::DESCRIPTION_REQUEST_STARTED),
                                                   Status(2, Orvane::DESCRIPTION_REQUEST_ENDED),
                                                   Status(2, Orvane::NOTHING_TO_DOWNLOAD)}));
    EXPECT_TRUE(service.DownloadedNames().empty());
    // What the service stopped listing goes.
    EXPECT_EQ(store->CachedNetworks(""), (std::set<std::string>{"NORTH"}));
}

// An answer that is no list of proutes must not be taken for an empty one:
// that would uninstall every proute of the device.
struct NotAList {
    const char* name;
    // Borrowed, so the text must outlive the test: a literal, or kDeepList with its 5000 nested
    // arrays.
    const char* body;
};

class ARListNotAList : public ARDataDownloader, public testing::WithParamInterface<NotAList> {};

const std::string kDeepList =
    R"({"proutes": )" + std::string(5000, '[') + std::string(5000, ']') + "}";

TEST_P(ARListNotAList, UninstallsNothingAndEndsWithErrors) {
    // Two cached proutes that the answer does not mention. If it were taken as an empty list, both
    // would be uninstalled.
    store->Cache("", "NORTH", DateTime(2024, 3, 1, 12, 0, 0, 0));
    store->Cache("", "SOUTH", DateTime(2024, 3, 1, 12, 0, 0, 0));
    testsupport::Answer answer;
    answer.body = GetParam().body;
    service.Server().Once("GET", AutoroutingServiceFake::kListPath, answer);
    Make();
    ASSERT_EQ(downloader->DownloadProutes(2, true).statusCode, Orvane::eREQUEST_OK);
    // The transfer itself succeeded, so it is the reading of the body that turns this request into
    // an aborted one.
    ASSERT_TRUE(owner.Has(Status(2, Orvane::DESCRIPTION_REQUEST_ABORTED)));
    // The list arrived (one transfer done) but says nothing.
    EXPECT_EQ(owner.Story(2),
              (std::vector<Report>{Status(2, Orvane::DESCRIPTION_REQUEST_STARTED),
                                   Errors(2, {Orvane::ePARTIAL_DOWNLOAD}),
                                   Status(2, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
    // The check on the calls goes further than the one on the cache: the store must not even be
    // asked to compare itself with a list.
    EXPECT_TRUE(store->CallsOf("uninstall-not-in-list").empty());
    EXPECT_EQ(store->CachedNetworks(""), (std::set<std::string>{"NORTH", "SOUTH"}));
    // An unreadable answer leaves the list marked as not received.
    EXPECT_FALSE(downloader->IsProutesDescriptionReceived());
}

// Only an object whose "proutes" is an array is a list. The first three cases are well-formed JSON
// that misses this: no such key, null, and an object in its place. The rest cannot be read as a
// document at all.
INSTANTIATE_TEST_SUITE_P(
    Answers, ARListNotAList,
    testing::Values(NotAList{"ErrorObject", R"({"error": "maintenance", "code": 503})"},
                    NotAList{"ProutesNull", R"({"proutes": null})"},
                    NotAList{"ProutesObject", R"({"proutes": {"name": "north.zip"}})"},
                    NotAList{"NotJson", "<html>maintenance</html>"},
                    NotAList{"NestedTooDeep", kDeepList.c_str()}, NotAList{"Empty", ""}),
    [](const testing::TestParamInfo<NotAList>& info) { return info.param.name; });

TEST_F(ARDataDownloader, AnEmptyListIsAListAndUninstallsEveryProute) {
    store->Cache("", "NORTH", DateTime(2024, 3, 1, 12, 0, 0, 0));
    testsupport::Answer answer;
    // The counterpart of the cases above: the array is there and empty, so the service really
    // lists nothing and NORTH has to go.
    answer.body = R"({"proutes": []})";
    service.Server().Once("GET", AutoroutingServiceFake::kListPath, answer);
    Make();
    ASSERT_EQ(downloader->DownloadProutes(2, true).statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(2, Orvane::NOTHING_TO_DOWNLOAD)));
    EXPECT_TRUE(store->CachedNetworks("").empty());
    EXPECT_TRUE(downloader->IsProutesDescriptionReceived());
}

TEST_F(ARDataDownloader, ListFailuresReportTheirCodes) {
    struct Case {
        const char* name;
        int status;
        bool drop;
        std::vector<DWNLMGR_STATUS_CODE> codes;
    };
    // Each failure has its own code: 404 means the files are not there, 403 has no code of its own
    // and is undefined, and a closed connection is a connection problem. In the last case the 200
    // is only a filler, since drop ends the connection.
    const Case cases[] = {
        {"NotFound", 404, false, {Orvane::eFILES_NOT_FOUND}},
        {"Forbidden", 403, false, {Orvane::eUNDEFINED_ERROR}},
        {"ConnectionClosed", 200, true, {Orvane::eCONNECTION_PROBLEM}},
    };
    // One downloader serves all three cases, so each failed list must also leave it free to accept
    // the next request.
    Make();
    // A new id for each round, 10 to 12, keeps the stories apart without clearing the owner's
    // reports.
    std::int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::Answer answer;
        answer.status = c.status;
        answer.drop = c.drop;
        service.Server().Once("GET", AutoroutingServiceFake::kListPath, answer);
        ASSERT_EQ(downloader->DownloadProutes(id, true).statusCode, Orvane::eREQUEST_OK);
        ASSERT_TRUE(owner.Has(Status(id, Orvane::DESCRIPTION_REQUEST_ABORTED)));
        EXPECT_EQ(owner.Story(id),
                  (std::vector<Report>{Status(id, Orvane::DESCRIPTION_REQUEST_STARTED),
                                       Errors(id, c.codes),
                                       Status(id, Orvane::DESCRIPTION_REQUEST_ABORTED)}));
        ++id;
    }
    EXPECT_TRUE(store->CallsOf("uninstall-not-in-list").empty());
}

TEST_F(ARDataDownloader, AutomaticDownloadsListOnceThenChooseFromTheListReceived) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    // Starts at 3.2e6 in x, outside the first area and inside the third request's, which runs from
    // 3.0e6 to 3.5e6.
    Serve("east.zip", 3.2e6, 1.2e6, 3.4e6, 1.4e6);
    Make();
    // Before any list: a list request limited to the area.
    const auto first =
        downloader->DownloadAreaProutes(1, areaLowerLeft, areaUpperRight, kAutomatic);
    EXPECT_EQ(first.statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(1, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(owner.Story(1), (std::vector<Report>{Status(1, Orvane::DESCRIPTION_REQUEST_STARTED),
                                                   Status(1, Orvane::DESCRIPTION_REQUEST_ENDED),
                                                   Status(1, Orvane::DOWNLOAD_STARTED),
                                                   Status(1, Orvane::DOWNLOAD_ENDED)}));
    // Waits until NORTH is stored before the same area is asked for again. Sent earlier, the
    // repeat could find the proute still missing.
    ASSERT_TRUE(owner.InstallsEnd());
    // Automatic downloads report no progress.
    EXPECT_TRUE(owner.Progress().empty());

    // The same area again: nothing to do, nothing sent.
    const std::size_t logged = service.Server().Requests().size();
    const auto again =
        downloader->DownloadAreaProutes(2, areaLowerLeft, areaUpperRight, kAutomatic);
    // With nothing to do, the receipt carries -1 and not the id 2 that was passed in, so no report
    // will follow under that id.
    EXPECT_EQ(again.requestId, -1);
    EXPECT_EQ(again.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_EQ(service.Server().Requests().size(), logged);

    // Another area: straight to the download, without a new list.
    const auto east =
        downloader->DownloadAreaProutes(3, {3.0e6, 1.0e6}, {3.5e6, 1.5e6}, kAutomatic);
    EXPECT_EQ(east.requestId, 3);
    EXPECT_EQ(east.statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(3, Orvane::DOWNLOAD_ENDED)));
    // No description statuses this time: the list from the first request is used again, and the
    // story starts with the download.
    EXPECT_EQ(owner.Story(3), (std::vector<Report>{Status(3, Orvane::DOWNLOAD_STARTED),
                                                   Status(3, Orvane::DOWNLOAD_ENDED)}));
    EXPECT_EQ(service.DownloadedNames(), (std::vector<std::string>{"north.zip", "east.zip"}));
    EXPECT_EQ(Lists(), 1u);
}

TEST_F(ARDataDownloader, AnAutomaticDownloadReplacesTheRunningAutomaticOne) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    testsupport::Answer held;
    // A complete archive, so only the hold keeps the first transfer from finishing.
    held.body = Archive("north.zip");
    held.hold = Held();
    // Applies to the first download only. The replacing request gets the service's ordinary answer
    // and can finish while this one is still held.
    service.Server().Once("GET", AutoroutingServiceFake::kDownloadPath, held);
    Make();
    ASSERT_EQ(
        downloader->DownloadAreaProutes(1, areaLowerLeft, areaUpperRight, kAutomatic).statusCode,
        Orvane::eREQUEST_OK);
    // Once the first transfer has reached the server, the list has been read and a download is
    // running, which is the state the second request has to meet.
    ASSERT_TRUE(holds.back()->WaitReached(1));

    // The list is known now: the next automatic request downloads at once
    // and stops the one still running.
    const auto second =
        downloader->DownloadAreaProutes(2, areaLowerLeft, areaUpperRight, kAutomatic);
    EXPECT_EQ(second.requestId, 2);
    EXPECT_EQ(second.statusCode, Orvane::eREQUEST_OK);
    // The two requests end independently, so each end is waited for before the stories are
    // compared.
    ASSERT_TRUE(owner.Has(Status(1, Orvane::DOWNLOAD_ABORTED)));
    ASSERT_TRUE(owner.Has(Status(2, Orvane::DOWNLOAD_ENDED)));
    EXPECT_EQ(owner.Story(1), (std::vector<Report>{Status(1, Orvane::DESCRIPTION_REQUEST_STARTED),
                                                   Status(1, Orvane::DESCRIPTION_REQUEST_ENDED),
                                                   Status(1, Orvane::DOWNLOAD_STARTED),
                                                   Status(1, Orvane::DOWNLOAD_ABORTED)}));
    EXPECT_EQ(owner.Story(2), (std::vector<Report>{Status(2, Orvane::DOWNLOAD_STARTED),
                                                   Status(2, Orvane::DOWNLOAD_ENDED)}));
    EXPECT_EQ(Lists(), 1u);
    ASSERT_TRUE(owner.InstallsEnd());
    // Installed once, although the proute was requested twice: the aborted transfer delivers
    // nothing to install.
    EXPECT_EQ(store->Installed(), std::vector<std::string>{"NORTH"});
}

TEST_F(ARDataDownloader, AStalledTransferFailsAsTimedOutAndTheRetryFetchesIt) {
    // Made once and used for both answers, so the stalled transfer announces the same bytes the
    // retry delivers.
    const std::string archive = Archive("north.zip");
    service.AddProute({"north.zip", "2024-03-01T12:00:00Z", 1.2e6, 1.2e6, 1.4e6, 1.4e6, archive});
    // The first transfer sends one byte of the archive, then nothing.
    testsupport::Answer stalled;
    stalled.body = archive;
    stalled.hold = Held();
    // The answer starts and then goes quiet, so the connection is open and working. What ends it
    // is the lack of further bytes, not a failure to connect.
    stalled.holdAtBodyByte = 1;
    service.Server().Once("GET", AutoroutingServiceFake::kDownloadPath, stalled);
    Make();
    // Shortens the wait to one second to keep the test quick. It is set on the downloader, so it
    // has to come after Make and before the request.
    downloader->SetStallTimeoutS(1);
    ASSERT_EQ(downloader->DownloadAreaProutes(3, areaLowerLeft, areaUpperRight, kManual).statusCode,
              Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(3, Orvane::DOWNLOAD_ENDED)));
    // No error appears: the time-out of the first try is made good by the retry and stays out of
    // the story.
    EXPECT_EQ(owner.Story(3), (std::vector<Report>{Status(3, Orvane::DESCRIPTION_REQUEST_STARTED),
                                                   Status(3, Orvane::DESCRIPTION_REQUEST_ENDED),
                                                   Status(3, Orvane::DOWNLOAD_STARTED),
                                                   Status(3, Orvane::DOWNLOAD_ENDED)}));
    // The stalled transfer and its retry are both in the service's log.
    EXPECT_EQ(service.DownloadedNames().size(), 2u);
    ASSERT_TRUE(owner.InstallsEnd());
    EXPECT_EQ(store->Installed(), std::vector<std::string>{"NORTH"});
}

TEST_F(ARDataDownloader, AStalledAutomaticDownloadReportsATimeOutAtOnce) {
    const std::string archive = Archive("north.zip");
    service.AddProute({"north.zip", "2024-03-01T12:00:00Z", 1.2e6, 1.2e6, 1.4e6, 1.4e6, archive});
    testsupport::Answer stalled;
    stalled.body = archive;
    stalled.hold = Held();
    stalled.holdAtBodyByte = 1;
    service.Server().Once("GET", AutoroutingServiceFake::kDownloadPath, stalled);
    Make();
    downloader->SetStallTimeoutS(1);
    ASSERT_EQ(
        downloader->DownloadAreaProutes(3, areaLowerLeft, areaUpperRight, kAutomatic).statusCode,
        Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(3, Orvane::DOWNLOAD_ENDED)));
    // The same stall as in the manual test above, but here the error is reported between the start
    // and the end of the download. DOWNLOAD_ENDED therefore does not mean success; look for errors
    // before it.
    EXPECT_EQ(owner.Story(3),
              (std::vector<Report>{
                  Status(3, Orvane::DESCRIPTION_REQUEST_STARTED),
                  Status(3, Orvane::DESCRIPTION_REQUEST_ENDED), Status(3, Orvane::DOWNLOAD_STARTED),
                  Errors(3, {Orvane::eTIMEOUT_PROBLEM}), Status(3, Orvane::DOWNLOAD_ENDED)}));
    // A single transfer: an automatic download is not tried again after a stall, where the manual
    // one made a second attempt.
    EXPECT_EQ(service.DownloadedNames().size(), 1u);
    EXPECT_TRUE(DestinationEmpty());
}

TEST_F(ARDataDownloader, ATransferFailingEveryTimeIsTriedThreeTimesThenReportsItsErrors) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    // Both boxes lie in the area, so one request has to fetch a proute that fails and one that
    // works.
    Serve("south.zip", 1.2e6, 1.0e6, 1.4e6, 1.1e6);
    testsupport::Answer dropped;
    dropped.drop = true;
    testsupport::Answer south;
    south.body = Archive("south.zip");
    // Only north's transfers fail.
    service.Server().On("GET", AutoroutingServiceFake::kDownloadPath,
                        [dropped, south](const testsupport::ReceivedRequest& request) {
                            // The proute's name travels in the query, not in the path, so the
                            // answer is chosen there. This handler replaces the service's own for
                            // all downloads, which is why it also has to serve south's archive.
                            return request.query.find("north") != std::string::npos ? dropped
                                                                                    : south;
                        });
    Make();
    ASSERT_EQ(downloader->DownloadAreaProutes(3, areaLowerLeft, areaUpperRight, kManual).statusCode,
              Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(3, Orvane::DOWNLOAD_ENDED)));
    // Two codes for one failed file: partial because south.zip did arrive, and a connection
    // problem as the cause for north.zip. They come together in one report after the last try.
    EXPECT_EQ(owner.Story(3),
              (std::vector<Report>{
                  Status(3, Orvane::DESCRIPTION_REQUEST_STARTED),
                  Status(3, Orvane::DESCRIPTION_REQUEST_ENDED), Status(3, Orvane::DOWNLOAD_STARTED),
                  Errors(3, {Orvane::ePARTIAL_DOWNLOAD, Orvane::eCONNECTION_PROBLEM}),
                  Status(3, Orvane::DOWNLOAD_ENDED)}));
    const auto names = service.DownloadedNames();
    // The first try plus two retries. South succeeded at once and is not fetched again along with
    // them.
    EXPECT_EQ(std::count(names.begin(), names.end(), "north.zip"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "south.zip"), 1);
    ASSERT_TRUE(owner.InstallsEnd());
    EXPECT_EQ(store->Installed(), std::vector<std::string>{"SOUTH"});
    // A download with a missing file removes nothing.
    EXPECT_TRUE(store->CallsOf("uninstall-not-in-list").empty());
    EXPECT_TRUE(DestinationEmpty());
}

TEST_F(ARDataDownloader, UpdateCheckCountsTheUpdates_UpdateInstallsThem) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6, "2024-05-01T00:00:00Z");
    Serve("south.zip", 1.2e6, 1.0e6, 1.4e6, 1.1e6, "2024-03-01T00:00:00Z");
    store->Cache("", "NORTH", DateTime(2024, 3, 1, 0, 0, 0, 0));  // outdated
    store->Cache("", "SOUTH", DateTime(2024, 3, 1, 0, 0, 0, 0));  // current
    testsupport::Answer held;
    // Copies the service's list as it stands, so both proutes must have been added before this
    // line.
    held.body = service.ListBody();
    held.hold = Held();
    service.Server().Once("GET", AutoroutingServiceFake::kListPath, held);
    Make();

    ASSERT_EQ(downloader->CheckUpdates(1).statusCode, Orvane::eREQUEST_OK);
    // A second check while the first runs is refused.
    const auto second = downloader->CheckUpdates(2);
    // The refused check gets -1 and leaves the running one alone, whose result still arrives under
    // id 1.
    EXPECT_EQ(second.requestId, -1);
    EXPECT_EQ(second.statusCode, Orvane::eREQUEST_REJECTED);
    holds.back()->Release();
    // The same name packs the same content, so this second archive has the size of the one the
    // service offers.
    const std::uint64_t northBytes = Archive("north.zip").size();
    // Only north.zip counts: the service has it from 1 May and the store from 1 March. south.zip
    // has the same date on both sides.
    ASSERT_TRUE(owner.Has(Updates(1, 1, northBytes)));
    // A check reports its result and nothing else, with no description statuses around it.
    EXPECT_EQ(owner.Story(1), std::vector<Report>{Updates(1, 1, northBytes)});

    const auto install = downloader->Update(5, true);
    EXPECT_EQ(install.requestId, 5);
    EXPECT_EQ(install.statusCode, Orvane::eREQUEST_OK);
    ASSERT_TRUE(owner.Has(Status(5, Orvane::DOWNLOAD_ENDED)));
    // Update works from what the check found. It fetches no new list, so its story begins with the
    // download.
    EXPECT_EQ(owner.Story(5), (std::vector<Report>{Status(5, Orvane::DOWNLOAD_STARTED),
                                                   Status(5, Orvane::DOWNLOAD_ENDED)}));
    EXPECT_EQ(service.DownloadedNames(), std::vector<std::string>{"north.zip"});
    ASSERT_TRUE(owner.InstallsEnd());
    EXPECT_EQ(store->Installed(), std::vector<std::string>{"NORTH"});

    // A check that finds nothing leaves nothing to install.
    ASSERT_EQ(downloader->CheckUpdates(6).statusCode, Orvane::eREQUEST_OK);
    // Installing NORTH has brought the cache up to the service's date, so this check counts no
    // updates and no bytes.
    ASSERT_TRUE(owner.Has(Updates(6, 0, 0)));
    EXPECT_EQ(downloader->Update(7, true).statusCode, Orvane::eNOTHING_TO_DO);
}

TEST_F(ARDataDownloader, UpdateWithoutInstallDiscardsTheFoundUpdates) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    Make();
    ASSERT_EQ(downloader->CheckUpdates(1).statusCode, Orvane::eREQUEST_OK);
    // Nothing is cached here, and the proute still counts as one update: a check includes proutes
    // the device does not have yet.
    ASSERT_TRUE(owner.Has(Updates(1, 1, Archive("north.zip").size())));
    const auto discard = downloader->Update(2, false);
    // Declining also answers with a rejected receipt, so this code does not mean that the
    // downloader was busy. That the updates are gone shows in the next call, which finds nothing
    // to do.
    EXPECT_EQ(discard.requestId, -1);
    EXPECT_EQ(discard.statusCode, Orvane::eREQUEST_REJECTED);
    EXPECT_EQ(downloader->Update(3, true).statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_TRUE(service.DownloadedNames().empty());
}

// A network in use keeps its archive and is installed again at each end of
// processing, at most 100 times.
struct InUseCase {
    const char* name;
    // How many install attempts find the network in use before it becomes free.
    int busyInstalls;
    // Expected number of FINISHED_WITH_PENDING statuses, one for each attempt that found the
    // network in use.
    std::size_t pendingReports;
    bool installed;
};

class ARBlockedInstall : public ARDataDownloader, public testing::WithParamInterface<InUseCase> {};

TEST_P(ARBlockedInstall, IsRescheduledUntilFreeOrAHundredTimes) {
    Serve("north.zip", 1.2e6, 1.2e6, 1.4e6, 1.4e6);
    store->KeepInUse("NORTH", GetParam().busyInstalls);
    Make();
    ASSERT_EQ(downloader->DownloadAreaProutes(3, areaLowerLeft, areaUpperRight, kManual).statusCode,
              Orvane::eREQUEST_OK);
    // Pending statuses do not end this wait, so it lasts through all the repeated attempts.
    ASSERT_TRUE(owner.InstallsEnd());
    const auto installs = owner.Installs();
    EXPECT_EQ(static_cast<std::size_t>(
                  std::count(installs.begin(), installs.end(), Orvane::FINISHED_WITH_PENDING)),
              GetParam().pendingReports);
    // FINISHED comes exactly once in both cases, so it says that no more attempts follow, not that
    // the network was installed.
    EXPECT_EQ(std::count(installs.begin(), installs.end(), Orvane::FINISHED), 1);
    EXPECT_EQ(store->Installed().size(), GetParam().installed ? 1u : 0u);
    // A dropped archive stays on disk; an installed one is gone.
    EXPECT_EQ(std::filesystem::exists(Destination() + "north.zip"), !GetParam().installed);
}

// FreedAfterTwo: attempts one and two are pending and the third installs. NeverFreed: the first
// attempt and 100 repeats give 101 pending statuses, then the archive is given up. 1000 busy
// attempts is simply far more than the limit.
INSTANTIATE_TEST_SUITE_P(Installs, ARBlockedInstall,
                         testing::Values(InUseCase{"FreedAfterTwo", 2, 2, true},
                                         InUseCase{"NeverFreed", 1000, 101, false}),
                         [](const testing::TestParamInfo<InUseCase>& info) {
                             return info.param.name;
                         });

// --- The list answer ----------------------------------------------------

TEST(ARProutesList, ReadsNamesDatesSizesAndBoxes) {
    std::list<OrvARDataDownloader::OrvARresourceInfo> proutes;
    ASSERT_TRUE(OrvARDataDownloader::ParseProutesDescription(
        R"({"proutes": [
            {"name": "a.zip", "last_update": "2023-05-01T10:20:30.123Z", "size": 1234,
             "bounding_box": {"ll_x": 1234567.89, "ll_y": -2, "ur_x": 3, "ur_y": 4}},
            {"name": "b.zip", "last_update": ""},
            {"name": "c.zip", "last_update": "2023-05-01T10:20:30"},
            {"name": "d.zip", "last_update": "yesterday", "size": "big", "bounding_box": 7},
            {"name": "../e.zip"}, {"name": "f/g.zip"}, {"name": "h\\i.zip"}, {"name": ""},
            {"name": "j\u0000k.zip"},
            {"name": 12}, 5]})",
        proutes));
    std::vector<OrvARDataDownloader::OrvARresourceInfo> p(proutes.begin(), proutes.end());
    // Four of eleven entries remain. Dropped are names with a path separator or a zero character,
    // the empty name, the numeric name and the bare 5. A bad date, size or box does not drop an
    // entry, so d.zip stays.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].mName.toUtf8(), "a.zip");
    // The fraction .123 of the text is not kept; the time stops at whole seconds.
    EXPECT_EQ(p[0].mLastUpdate, DateTime(2023, 5, 1, 10, 20, 30, 0));
    EXPECT_EQ(p[0].mSize, 1234u);
    // Corners pass through float here too: near 1.2 million its steps are 0.125, so 1234567.89
    // becomes 1234567.875.
    EXPECT_EQ(p[0].mBoundingBox.lowerLeft.x, 1234567.875);
    EXPECT_EQ(p[0].mBoundingBox.lowerLeft.y, -2.0);
    EXPECT_EQ(p[0].mBoundingBox.upperRight.x, 3.0);
    EXPECT_EQ(p[0].mBoundingBox.upperRight.y, 4.0);
    EXPECT_EQ(p[0].mResourceType, Orvane::OrvDownloadedResourceInfo::kAutoroutingData);
    EXPECT_EQ(p[0].mPending, 0u);
    // An empty or unreadable date keeps 1 January 1970.
    EXPECT_EQ(p[1].mLastUpdate, DateTime(0UL));
    // The text has no Z at its end and reads as the same time as one that has it.
    EXPECT_EQ(p[2].mLastUpdate, DateTime(2023, 5, 1, 10, 20, 30, 0));
    EXPECT_EQ(p[3].mLastUpdate, DateTime(0UL));
    // A size given as text reads as zero, and the box given as the number 7 leaves its corners at
    // zero.
    EXPECT_EQ(p[3].mSize, 0u);
    EXPECT_EQ(p[3].mBoundingBox.upperRight.x, 0.0);
}

}  // namespace ar_data_downloader_test
