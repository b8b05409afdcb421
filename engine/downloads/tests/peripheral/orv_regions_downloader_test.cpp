// The regions downloader against the loopback HTTPS server: group folders
// checked at configuration, embedded archives installed first, archives
// made by `zip` downloaded, unpacked and installed into a tile data set
// (group 0) or a plotter folder with its regions cache (group 1), refused
// and failed transfers retried and reported, and the card comparison.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/downloads/orv_regions_downloader.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "engine/tiles/orv_regions_cache.h"
#include "engine/tiles/orv_regions_data_set.h"
#include "engine/tiles/orv_tile.h"
#include "engine/tiles/tests/region_kml.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orv_regions_downloader_test {

namespace fs = std::filesystem;
using Orvane::OrvRegionsDownloader;
using Orvane::OrvRequestReceipt;
using Velmarsh::UTL::DateTime;

// Archives contain arbitrary bytes, so the file is read in binary mode. A missing file gives an
// empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each region is a square of one degree between 10 and 11 on the other axis, so west edges at
// least one degree apart keep regions from overlapping. The file name and the code inside are
// separate, and the card test relies on them being different.
void WriteRegion(const fs::path& file, const std::string& code, double west) {
    regionkml::KmlSpec spec;
    spec.code = code;
    spec.rings = {regionkml::Square(west, 10, west + 1, 11)};
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << regionkml::Kml(spec);
}

// Packs the files of `folder` (names only) into `archive` with zip.
void Zip(const fs::path& archive, const fs::path& folder) {
    // Changing into the folder first makes the entries bare file names, but it also means that the
    // archive path must be absolute. zip adds to an archive that already exists, so an archive
    // name should be used once per test.
    const std::string command =
        "cd '" + folder.string() + "' && zip -q -X '" + archive.string() + "' *";
    // A fatal assertion needs a function returning void, which is why this step is separate from
    // Archive, which returns a path.
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// What reached the owner, in order: "S4", "E19", "I<codes>".
class RecordingRegions final : public OrvRegionsDownloader {
public:
    // The owner's notices land in members of this class, so Shutdown is called before those
    // members are destroyed.
    ~RecordingRegions() override { Shutdown(); }

    // In the tests below, S4 marks a start, S5 an end, S6 an end by abort, and S7 a download
    // queued while the network is suspended.
    void StatusUpdate(std::int32_t, Orvane::DWNLMGR_REQUEST_STATUS state) override {
        Add("S" + std::to_string(state));
    }
    // Several codes given in one call stay in one event, separated by commas: 19 and 21 would
    // become "E19,21".
    void ErrorUpdate(std::int32_t, const std::vector<Orvane::DWNLMGR_STATUS_CODE>& codes) override {
        std::string text = "E";
        for (std::size_t i = 0; i < codes.size(); ++i) {
            text += (i == 0 ? "" : ",") + std::to_string(codes[i]);
        }
        Add(text);
    }
    // Offers an embedded archive for "RPDs.zip" alone, which is the archive of group 0. With
    // embeddedPath left empty, as in most tests, nothing is embedded.
    bool IsEmbedded(const UNI::String& name, UNI::String& path, DateTime& date) override {
        if (!(name == "RPDs.zip") || embeddedPath.empty()) return false;
        path = UNI::String(embeddedPath.c_str());
        date = embeddedDate;
        return true;
    }
    void InstallRegionsComplete(const Orvane::OrvList<UNI::String>& codes) override {
        std::string text = "I";
        for (const UNI::String& code : codes) text += code.toUtf8() + ";";
        Add(text);
    }

    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Counts the ends since this object was made, S5 and S6 alike, because events are never
    // cleared. A test waiting for its second download must therefore pass 2; with 1 the wait would
    // return at once on the first end. False means that the time ran out.
    bool WaitForEnd(std::size_t times = 1) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kGenerousWait, [&] {
            std::size_t n = 0;
            for (const std::string& e : events_) n += e == "S5" || e == "S6" ? 1 : 0;
            return n >= times;
        });
    }

    // A test sets these two before it starts a download, since IsEmbedded reads them without
    // taking the lock.
    std::string embeddedPath;
    DateTime embeddedDate;

private:
    void Add(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

class Regions : public testing::Test {
protected:
    void SetUp() override {
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& network = Orvane::OrvNetworkSettings::GetInstance();
        network.Reset();
        network.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(server.Url("/")));
        // Installed regions and tile data sets are shared by the whole process. Clearing them here
        // keeps the regions of an earlier test from affecting the dates sent to the server.
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        appFolder = UNI::String(app.path().string() + "/");
        // Group 0 installs into a tile data set, so the application folder must be registered as
        // one before a download can install there.
        ASSERT_TRUE(Orvane::OrvTile::AddDataSet(appFolder, Orvane::DataOrigin::Installed));
        regions = std::make_unique<RecordingRegions>();
    }
    void TearDown() override {
        // The downloader is destroyed before the data set it installs into is removed and before
        // the settings are reset.
        regions.reset();
        Orvane::OrvTile::RemoveDataSet(appFolder);
        Orvane::OrvRegionsDataSet::UninstallAllRegions();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    Orvane::DWNLMGR_STATUS_CODE Configure(std::int32_t appGroup,
                                          const OrvRegionsDownloader::RegionsGroups& groups) {
        return regions->Configure("Brisel", "2.1", "en", UNI::String(temp.path().string()), "token",
                                  appGroup, UNI::String(server.Url("/")), groups);
    }
    OrvRegionsDownloader::RegionsGroups AppOnly() const {
        return {{Orvane::kRegionsGroupEmbedded, UNI::String(app.path().string())}};
    }
    OrvRegionsDownloader::RegionsGroups Both() const {
        return {{Orvane::kRegionsGroupEmbedded, UNI::String(app.path().string())},
                {Orvane::kRegionsGroupPlotter, UNI::String(plotter.path().string())}};
    }

    // An archive of region files (code, west edge) made by zip.
    fs::path Archive(const std::string& name,
                     const std::vector<std::pair<std::string, double>>& files) {
        // The folder is named after the archive, and zip packs whatever is in it, so two archives
        // of one test need different names.
        const fs::path folder = sources / name;
        fs::create_directories(folder);
        // Here the file name is the region code, so "P1" names both the file and the region.
        for (const auto& [code, west] : files) WriteRegion(folder / (code + ".erpd"), code, west);
        const fs::path archive = sources / (name + ".zip");
        Zip(archive, folder);
        return archive;
    }
    // The Last-Modified date becomes the date of the installed regions and comes back as
    // If-Modified-Since on the next download.
    static testsupport::Answer ArchiveAnswer(const fs::path& archive, const std::string& date) {
        testsupport::Answer answer =
            testsupport::TextAnswer(200, ReadAll(archive), "application/zip");
        answer.headers.push_back({"Last-Modified", date});
        return answer;
    }
    // Answers by group ("gid" of the query).
    void ServeByGroup(testsupport::Answer app, testsupport::Answer plotterAnswer) {
        // The lambda takes both answers by value because the server calls it after this function
        // has returned. A request whose "gid" is missing or is not "1" gets the application
        // answer.
        server.On("GET", kPath, [app, plotterAnswer](const testsupport::ReceivedRequest& r) {
            return testsupport::QueryParameter(r.query, "gid") == "1" ? plotterAnswer : app;
        });
    }

    // The argument is the total number of ends expected so far, not the number for this call. The
    // request id is 0 for a second download as well, so it can't be used to tell downloads apart.
    OrvRequestReceipt DownloadToEnd(std::size_t ends = 1) {
        const OrvRequestReceipt receipt = regions->Download();
        EXPECT_EQ(receipt.requestId, 0);
        EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        EXPECT_TRUE(regions->WaitForEnd(ends));
        return receipt;
    }

    // The double slash is part of the requested path, and the answers are registered under exactly
    // this string.
    static constexpr const char* kPath = "/api/v4//regions";
    // The certificate needs the authority and the server needs the certificate, so these three
    // must stay in this order.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    testsupport::LoopbackServer server{certificate.get()};
    testsupport::TempDir app;
    testsupport::TempDir plotter;
    testsupport::TempDir temp;
    testsupport::TempDir sources;
    UNI::String appFolder;
    std::unique_ptr<RecordingRegions> regions;
};

// Application group 2 takes the application folder alone, while group 1 needs both the application
// and the plotter folder. A folder that does not exist, a repeated group or an empty list gives
// the same path error, and application group 0 has a code of its own. Checking a configuration
// contacts no server.
TEST_F(Regions, ConfigurationChecksTheGroupsAgainstTheApplicationGroup) {
    const UNI::String a(app.path().string());
    const UNI::String p(plotter.path().string());
    const UNI::String missing((temp / "missing").string());
    struct Case {
        const char* name;
        std::int32_t appGroup;
        OrvRegionsDownloader::RegionsGroups groups;
        Orvane::DWNLMGR_STATUS_CODE code;
    };
    const Case kCases[] = {
        {"app group 2, app folder", 2, {{Orvane::kRegionsGroupEmbedded, a}}, Orvane::eCONFIG_OK},
        {"app group 1, both", 1, Both(), Orvane::eCONFIG_OK},
        {"app group 2, both", 2, Both(), Orvane::eDESTFOLDER_PATH_ERROR},
        {"app group 1, app only", 1, AppOnly(), Orvane::eDESTFOLDER_PATH_ERROR},
        {"plotter only", 1, {{Orvane::kRegionsGroupPlotter, p}}, Orvane::eDESTFOLDER_PATH_ERROR},
        {"three",
         1,
         {{Orvane::kRegionsGroupEmbedded, a},
          {Orvane::kRegionsGroupPlotter, p},
          {Orvane::kRegionsGroupPlotter, p}},
         Orvane::eDESTFOLDER_PATH_ERROR},
        {"no folder",
         2,
         {{Orvane::kRegionsGroupEmbedded, missing}},
         Orvane::eDESTFOLDER_PATH_ERROR},
        {"none", 2, {}, Orvane::eDESTFOLDER_PATH_ERROR},
        {"app group 0", 0, AppOnly(), Orvane::eAPP_GROUP_INVALID},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Configure(c.appGroup, c.groups), c.code);
    }
    EXPECT_TRUE(server.Requests().empty());
}

// Both groups answered 304: started, ended, nothing installed, no error;
// each group asked by its number, dated by what is installed (nothing:
// 1 January 1970).
TEST_F(Regions, NotModifiedForBothGroupsInstallsNothing) {
    ASSERT_EQ(Configure(1, Both()), Orvane::eCONFIG_OK);
    ServeByGroup(testsupport::TextAnswer(304, ""), testsupport::TextAnswer(304, ""));
    DownloadToEnd();
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"S4", "S5"}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The loop checks the same date for both requests, so it does not matter which group was asked
    // first.
    for (const auto& r : requests) {
        EXPECT_EQ(r.Header("If-Modified-Since"), "Thu, 01 Jan 1970 00:00:00 GMT");
    }
    // With nothing to install, the "Regions" folder is not even created.
    EXPECT_FALSE(fs::exists(plotter / "Regions"));
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A served archive per group: group 0's codes reach the owner and the data
// set knows them; group 1's files go to "Regions/" of its folder with their
// dates in its cache. A second download asks with those dates.
TEST_F(Regions, ServedArchivesAreInstalledForEachGroup) {
    ASSERT_EQ(Configure(1, Both()), Orvane::eCONFIG_OK);
    const fs::path appArchive = Archive("app", {{"NORTH", 10}, {"SOUTH", 20}});
    const fs::path plotterArchive = Archive("plotter", {{"P1", 30}});
    ServeByGroup(ArchiveAnswer(appArchive, "Fri, 01 Mar 2024 08:00:00 GMT"),
                 ArchiveAnswer(plotterArchive, "Sat, 02 Mar 2024 09:00:00 GMT"));
    DownloadToEnd();
    // Two archives still make one download: there is a single S4 and a single S5. Only the codes
    // of group 0 are announced, so P1 does not appear.
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"S4", "INORTH;SOUTH;", "S5"}));
    EXPECT_TRUE(fs::exists(app / "Regions" / "NORTH.erpd"));
    Orvane::OrvGeoPoint inside;
    // This point is the middle of NORTH's square, which runs from 10 to 11 both ways, so the
    // lookup finds it only if the region was really loaded and not just copied to disk.
    inside.FromLatLon(10.5, 10.5);
    EXPECT_EQ(Orvane::OrvRegionsDataSet().CheckPoint(inside, UNI::String()), 4);
    // The installed plotter file is compared byte for byte with the one that was packed.
    EXPECT_EQ(ReadAll(plotter / "Regions" / "P1.erpd"), ReadAll(sources / "plotter" / "P1.erpd"));
    DateTime date;
    Orvane::OrvRegionsCache cache(UNI::String(plotter.path().string()));
    ASSERT_TRUE(cache.GetRegionDate("P1", date));
    EXPECT_EQ(date, DateTime(2024, 3, 2, 9, 0, 0, 0));
    // The downloaded archives are gone.
    EXPECT_FALSE(fs::exists(temp / "RPDs.zip"));
    EXPECT_FALSE(fs::exists(temp / "RPDs_Plotter.zip"));

    ServeByGroup(testsupport::TextAnswer(304, ""), testsupport::TextAnswer(304, ""));
    DownloadToEnd(2);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::vector<std::string> since;
    // The first two requests belong to the first download, so those of the second are at 2 and 3.
    // Putting the group number in front of each date and sorting makes the comparison independent
    // of the order in which the groups were asked.
    for (std::size_t i = 2; i < 4; ++i) {
        since.push_back(testsupport::QueryParameter(requests[i].query, "gid").value_or("") + " " +
                        requests[i].Header("If-Modified-Since"));
    }
    std::sort(since.begin(), since.end());
    EXPECT_EQ(since, (std::vector<std::string>{"0 Fri, 01 Mar 2024 08:00:00 GMT",
                                               "1 Sat, 02 Mar 2024 09:00:00 GMT"}));
}

// Embedded archive of 1 March over regions installed on 1 February: it is
// installed first and stays; the request then carries its date.
TEST_F(Regions, NewerEmbeddedArchiveIsInstalledFirstAndKept) {
    const fs::path older = sources / "older";
    WriteRegion(older / "OLD.erpd", "OLD", 40);
    UNI::String code;
    // Installed directly into the data set with a date of 1 February, so that the embedded archive
    // dated 1 March is the newer one.
    ASSERT_TRUE(Orvane::OrvTile::InstallRegion(UNI::String((older / "OLD.erpd").string()),
                                               DateTime(2024, 2, 1, 0, 0, 0, 0), code, appFolder));
    regions->embeddedPath = Archive("embedded", {{"EMB", 50}}).string();
    regions->embeddedDate = DateTime(2024, 3, 1, 0, 0, 0, 0);
    ASSERT_EQ(Configure(2, AppOnly()), Orvane::eCONFIG_OK);
    server.On("GET", kPath, testsupport::TextAnswer(304, ""));
    DownloadToEnd();
    // The embedded archive is installed before the download is reported as started, hence IEMB
    // ahead of S4. The 304 that follows adds nothing.
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"IEMB;", "S4", "S5"}));
    // Unlike a downloaded archive, which is deleted after use, the embedded one must survive its
    // installation.
    EXPECT_TRUE(fs::exists(regions->embeddedPath));
    EXPECT_TRUE(fs::exists(app / "Regions" / "EMB.erpd"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("If-Modified-Since"), "Fri, 01 Mar 2024 00:00:00 GMT");

    // Not newer than what is installed now: left alone.
    DownloadToEnd(2);
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"IEMB;", "S4", "S5", "S4", "S5"}));
}

// A failed transfer is retried once under the same request; success then
// ends it without an error.
TEST_F(Regions, FailedTransferIsRetriedOnce) {
    ASSERT_EQ(Configure(2, AppOnly()), Orvane::eCONFIG_OK);
    // The body is announced as 5000 bytes, but the connection is reset after 100, so the client
    // sees a broken transfer rather than a short file.
    testsupport::Answer cut = testsupport::TextAnswer(200, std::string(5000, 'z'));
    cut.closeAfterBodyBytes = 100;
    cut.reset = true;
    // This answer stands behind the two single-use ones registered below, which are served first.
    // The first attempt uses up both cut answers and fails; the retry, seen as the second S4, then
    // gets the archive.
    server.On("GET", kPath,
              ArchiveAnswer(Archive("app", {{"BAY", 5}}), "Fri, 01 Mar 2024 08:00:00 GMT"));
    // The network layer itself tries a cut transfer twice.
    server.Once("GET", kPath, cut);
    server.Once("GET", kPath, cut);
    DownloadToEnd();
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"S4", "S4", "IBAY;", "S5"}));
    EXPECT_TRUE(fs::is_empty(temp.path()) || !fs::exists(temp / "RPDs.zip_part"));
}

// Answers that bring no archive: refused and missing ones are reported at
// once; others are retried, then reported as a transfer failure.
TEST_F(Regions, RefusedAndFailedAnswersAreReported) {
    struct Case {
        int status;
        std::vector<std::string> events;
        std::size_t requests;
    };
    // A 404 gives E21, while 401 and 403 give E22, after one request. A 500 is tried twice, hence
    // two S4 and two requests, before E19. A failure still finishes with S5, so an end alone does
    // not mean success.
    const Case kCases[] = {
        {404, {"S4", "E21", "S5"}, 1},
        {403, {"S4", "E22", "S5"}, 1},
        {401, {"S4", "E22", "S5"}, 1},
        {500, {"S4", "S4", "E19", "S5"}, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status);
        // A new downloader starts with an empty event list, so each case can be compared on its
        // own.
        regions = std::make_unique<RecordingRegions>();
        // The server keeps its request log across the cases, so only the growth since this point
        // belongs to the current one.
        const std::size_t before = server.Requests().size();
        ASSERT_EQ(Configure(2, AppOnly()), Orvane::eCONFIG_OK);
        server.On("GET", kPath, testsupport::TextAnswer(c.status, "no"));
        DownloadToEnd();
        EXPECT_EQ(regions->Events(), c.events);
        EXPECT_EQ(server.Requests().size() - before, c.requests);
        EXPECT_TRUE(fs::is_empty(temp.path()));
    }
}

TEST_F(Regions, SecondDownloadIsRefusedWhileOneRuns) {
    ASSERT_EQ(Configure(2, AppOnly()), Orvane::eCONFIG_OK);
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held = testsupport::TextAnswer(304, "");
    held.hold = hold;
    server.On("GET", kPath, held);
    EXPECT_EQ(regions->Download().statusCode, Orvane::eREQUEST_OK);
    // The first download must be under way when the second is asked for, so the test waits until
    // its request has reached the held answer.
    ASSERT_TRUE(hold->WaitReached(1));
    const OrvRequestReceipt second = regions->Download();
    EXPECT_EQ(second.requestId, -1);
    // A rejected download sends nothing and makes no end of its own, which is why one WaitForEnd
    // is enough after the release.
    EXPECT_EQ(second.statusCode, Orvane::eREQUEST_REJECTED);
    hold->Release();
    ASSERT_TRUE(regions->WaitForEnd());
    server.On("GET", kPath, testsupport::TextAnswer(304, ""));
    DownloadToEnd(2);
}

// A download queued while the network is suspended and then aborted ends
// as started and aborted; the next download is accepted and runs.
TEST_F(Regions, DownloadAbortedWhileQueuedEndsAndTheNextRuns) {
    ASSERT_EQ(Configure(2, AppOnly()), Orvane::eCONFIG_OK);
    server.On("GET", kPath, testsupport::TextAnswer(304, ""));
    regions->Suspend();
    // Suspending does not take effect at once. Downloading earlier could send the request instead
    // of queueing it.
    ASSERT_TRUE(testsupport::Eventually([&] { return regions->IsModuleSuspended(); }));
    EXPECT_EQ(regions->Download().statusCode, Orvane::eREQUEST_OK);
    // The abort is meant to hit a request that is already queued, so the test waits until the
    // record of request 0 can be found.
    ASSERT_TRUE(
        testsupport::Eventually([&] { return regions->GetRequestRecord(0).mRequestId == 0; }));
    regions->AbortAllRequests();
    regions->Resume();
    ASSERT_TRUE(regions->WaitForEnd());
    // After the resume the aborted request still passes through its start before S6 ends it, so
    // the owner sees a complete sequence.
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"S7", "S4", "S6"}));
    // The resume reaches the network worker as a message of its own.
    ASSERT_TRUE(testsupport::Eventually([&] { return !regions->IsModuleSuspended(); }));
    DownloadToEnd(2);
    EXPECT_EQ(regions->Events(), (std::vector<std::string>{"S7", "S4", "S6", "S4", "S5"}));
    // The single request comes from the second download; the aborted one never reached the server.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// Group 1: a file that does not install stays in the extraction folder,
// the others get their dates; an entry naming "../" writes nothing outside
// the extraction folder.
TEST_F(Regions, PlotterArchiveInstallsWhatItCanAndStaysInItsFolder) {
    ASSERT_EQ(Configure(1, Both()), Orvane::eCONFIG_OK);
    // A folder under C's name, and its set-aside name taken too.
    fs::create_directories(plotter / "Regions" / "C.erpd" / "blocking");
    // Subfolders keep both names occupied by folders that are not empty, so C can neither take its
    // name nor have the old entry moved aside.
    fs::create_directories(plotter / "Regions" / "C.erpdtmp" / "blocking");
    const fs::path archive = Archive("three", {{"A", 1}, {"B", 2}, {"C", 3}});
    ServeByGroup(testsupport::TextAnswer(304, ""),
                 ArchiveAnswer(archive, "Sat, 02 Mar 2024 09:00:00 GMT"));
    DownloadToEnd();
    Orvane::OrvRegionsCache cache(UNI::String(plotter.path().string()));
    // Two dates for three files: C did not install, so it has no date in the cache.
    EXPECT_EQ(cache.GetDates().size(), 2u);
    DateTime date;
    EXPECT_TRUE(cache.GetRegionDate("A", date));
    EXPECT_TRUE(cache.GetRegionDate("B", date));
    EXPECT_TRUE(fs::exists(temp / "RPDs_Plotter" / "C.erpd"));

    const fs::path escaping = sources / "escaping.zip";
    // Python's zipfile stores an entry name as given, so it can make the "../x.erpd" entry. The
    // Python strings use single quotes because the whole script stands in double quotes for the
    // shell.
    const std::string python = "python3 -c \"import zipfile; z = zipfile.ZipFile('" +
                               escaping.string() +
                               "', 'w'); z.writestr('../x.erpd', 'x'); z.writestr('D.erpd', 'd'); "
                               "z.close()\"";
    ASSERT_EQ(std::system(python.c_str()), 0);
    ServeByGroup(testsupport::TextAnswer(304, ""),
                 ArchiveAnswer(escaping, "Sun, 03 Mar 2024 09:00:00 GMT"));
    DownloadToEnd(2);
    // From the extraction folder "RPDs_Plotter" inside the temporary folder, "../x.erpd" would
    // come out here. The next two checks cover one level higher and the installation folder.
    EXPECT_FALSE(fs::exists(temp / "x.erpd"));
    EXPECT_FALSE(fs::exists(temp.path().parent_path() / "x.erpd"));
    EXPECT_FALSE(fs::exists(plotter / "Regions" / "x.erpd"));
    EXPECT_FALSE(fs::exists(temp / "RPDs_Plotter.zip"));
}

// The card is compared without being changed: a card with every region at
// the same date needs nothing; an older card gets the newer files, and a
// region code keeps only files of that code.
TEST_F(Regions, CardComparisonListsTheNewerPlotterRegions) {
    ASSERT_EQ(Configure(1, Both()), Orvane::eCONFIG_OK);
    // The file names differ from the region codes on purpose. This shows that the cache goes by
    // file name, "A" and "B", while the last argument of the comparison goes by the code stored in
    // the file.
    WriteRegion(plotter / "Regions" / "A.erpd", "CODEA", 1);
    WriteRegion(plotter / "Regions" / "B.erpd", "CODEB", 2);
    {
        Orvane::OrvRegionsCache own(UNI::String(plotter.path().string()));
        own.SetRegionDate("A", DateTime(2024, 3, 1, 0, 0, 0, 0));
        own.SetRegionDate("B", DateTime(2024, 3, 2, 0, 0, 0, 0));
        ASSERT_TRUE(own.SaveOnDisk());
    }
    testsupport::TempDir card;
    // The card gets the cache file but no region files. The dates then match on both sides and
    // nothing is listed, so the comparison goes by the cached dates and not by the files present.
    fs::copy_file(plotter / "regions.cache", card / "regions.cache");
    const std::string before = ReadAll(card / "regions.cache");
    Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem> items;
    const UNI::String cardFolder(card.path().string());
    EXPECT_TRUE(
        regions->GetToUpdateRegionsList(cardFolder, Orvane::kRegionsGroupPlotter, items, ""));
    EXPECT_TRUE(items.empty());

    {
        // Both dates on the card are now 1 January, older than the plotter's 1 and 2 March, so
        // both regions are due.
        Orvane::OrvRegionsCache older(cardFolder);
        older.SetRegionDate("A", DateTime(2024, 1, 1, 0, 0, 0, 0));
        older.SetRegionDate("B", DateTime(2024, 1, 1, 0, 0, 0, 0));
        ASSERT_TRUE(older.SaveOnDisk());
    }
    EXPECT_TRUE(
        regions->GetToUpdateRegionsList(cardFolder, Orvane::kRegionsGroupPlotter, items, ""));
    EXPECT_EQ(items.size(), 2u);
    // A separate list is used because the first still holds two items, which would blur the count.
    Orvane::OrvList<Orvane::OrvPlotterLinkTransferItem> only;
    EXPECT_TRUE(
        regions->GetToUpdateRegionsList(cardFolder, Orvane::kRegionsGroupPlotter, only, "CODEB"));
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only.begin()->GetLocalPath().toUtf8(), (plotter / "Regions" / "B.erpd").string());
    // A group number that is neither of the two known groups is refused with false.
    EXPECT_FALSE(regions->GetToUpdateRegionsList(
        cardFolder, static_cast<Orvane::ORVNET_REGIONS_GROUP>(5), items, ""));
}

}  // namespace orv_regions_downloader_test
