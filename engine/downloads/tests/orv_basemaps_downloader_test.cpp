// The basemaps downloader against the loopback basemaps service: what the
// description asks and how its answer is read, the basemaps it skips as
// installed or replaces by embedded copies, downloads unpacked into a
// folder of their own and installed through the owner, the cache that
// records them (read back by xmllint), refusals, server errors, cut bodies
// and archives reaching out of their folder, and the plotter card's list.

#include "engine/downloads/orv_basemaps_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/downloads/tests/support/recording_basemaps_downloader.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/basemaps_service_fake.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/fixture_files.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orv_basemaps_downloader_test {

namespace fs = std::filesystem;
using downloads_fakes::RecordingBasemapsDownloader;
using Orvane::OrvBasemapInfo;
using Orvane::OrvBasemapsDownloader;
using Orvane::OrvPlotterLinkTransferItem;
using testsupport::BasemapsServiceFake;
using testsupport::ReadFileText;
using testsupport::WriteFileText;
using Velmarsh::UTL::DateTime;
using Strings = std::vector<std::string>;

// Keeps the codes in their given order, since the posted regions are later compared as an ordered
// list.
Orvane::OrvList<UNI::String> Codes(const Strings& codes) {
    Orvane::OrvList<UNI::String> list;
    for (const std::string& code : codes) list.push_back(UNI::String(code));
    return list;
}

// The folder's file names, recursively, relative to it.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    // A folder that does not exist reads as an empty one, so a test can expect an empty set
    // whether or not the destination was created. Without this line the iterator would throw.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Subfolders are inserted as well as files, so an unpack folder left behind shows up even
        // when it is empty.
        names.insert(fs::relative(entry.path(), folder).string());
    }
    return names;
}

// The request's reports alone: installs run on the utility thread, beside
// the network worker's reports, so only their own order is fixed.
Strings Reports(const Strings& entries) {
    Strings out;
    for (const std::string& e : entries) {
        // Searching backwards from position 0 can match only at the beginning, which makes this a
        // prefix test: "errors 19" is kept, "install 7 World World.qz2" is dropped.
        if (e.rfind("status", 0) == 0 || e.rfind("errors", 0) == 0) out.push_back(e);
    }
    return out;
}
// Counterpart of Reports: keeps the installs and the end of processing in their recorded order.
// Where installs are expected, tests compare the two halves apart, because their entries may
// interleave.
Strings Processing(const Strings& entries) {
    Strings out;
    for (const std::string& e : entries) {
        if (e.rfind("install", 0) == 0 || e.rfind("finished", 0) == 0) out.push_back(e);
    }
    return out;
}

// Wires a downloader to a loopback service, with separate folders for downloads, installed
// basemaps and the test's own material. Make can be called again within a test: the folders and
// the service's log carry over, so a second downloader meets what the first one left.
class BasemapsDownloader : public testing::Test {
protected:
    void SetUp() override {
        // Transport and network settings belong to the whole process, so they are set before the
        // downloader exists and put back in TearDown. Reset has to precede SetServerURL, or it
        // would wipe the address of this test's service.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(service.MainUrl()));
        fs::create_directories(installed.path());
        Make();
    }
    void TearDown() override {
        downloader.reset();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    void Make() {
        // Without this reset the new downloader would be built while the old one still existed,
        // both working on the same folders. What a test set on the old recorder, such as an
        // embedded copy or an install answer, goes with it.
        downloader.reset();
        downloader = std::make_unique<RecordingBasemapsDownloader>(installed.path());
        ASSERT_EQ(Configure(downloader.get(), "app-token", 1), Orvane::eCONFIG_OK);
    }
    // An empty install folder or server stands for the fixture's own. A test that needs one to be
    // really missing passes a single space as the server, or calls the downloader's Configure
    // itself.
    Orvane::DWNLMGR_STATUS_CODE Configure(OrvBasemapsDownloader* d, const std::string& token,
                                          std::int32_t group, std::string install = "",
                                          std::string server = "") {
        if (install.empty()) install = installed.path().string();
        if (server.empty()) server = service.MainUrl();
        return d->Configure(UNI::String("Brisel"), UNI::String("4.2"), UNI::String(token),
                            UNI::String(Destination()), UNI::String(install), group,
                            {UNI::String(server), UNI::String()});
    }
    // Lies one level below the temporary folder, so a file escaping from the destination still
    // lands where a test can look for it.
    std::string Destination() const { return (work.path() / "BasemapDownload").string() + "/"; }
    fs::path CacheFile() const { return fs::path(Destination()) / Orvane::CACHE_FILE; }

    // An archive made by zip holding the files, each containing its name.
    std::string Archive(const Strings& files) {
        // The counter gives each call a folder of its own. zip adds to an archive that already
        // exists, so a shared folder would mix in files of earlier calls.
        const fs::path folder = scratch / ("zip" + std::to_string(++archives));
        fs::create_directories(folder);
        std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-j", (folder / "out.zip").string()};
        for (const std::string& file : files) {
            WriteFileText(folder / file, "content of " + file);
            argv.push_back((folder / file).string());
        }
        const auto made = testsupport::RunProgram(argv);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return ReadFileText(folder / "out.zip");
    }
    // A basemap the device holds installed and complete at that date.
    void Installed(const std::string& name, const DateTime& date, const Strings& files) {
        // Files written here begin with "old ", those from Archive with "content of ", so an
        // installed file's text tells where it came from. The record goes through the current
        // downloader's cache, so Make must have run.
        OrvBasemapInfo basemap;
        basemap.mName = UNI::String(name);
        basemap.mLastUpdate = date;
        for (const std::string& file : files) {
            WriteFileText(installed / file, "old " + file);
            basemap.mFiles.emplace_back(file);
        }
        ASSERT_TRUE(downloader->Cache().Update(basemap));
    }
    Strings RunToEnd(const Strings& codes) {
        // Runs one request from start to finish and leaves the downloader shut down, so a test
        // that wants another run calls Make first.
        const Orvane::OrvRequestReceipt receipt = downloader->Download(Codes(codes));
        EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        EXPECT_EQ(receipt.requestType, Orvane::REQUEST_TYPE_BASEMAPS_DESCRIPTION);
        EXPECT_TRUE(downloader->WaitForEnd());
        // Everything posted to the utility thread has run once it is down.
        downloader->Shutdown();
        return downloader->Entries();
    }
    std::size_t Gets(const std::string& name) const {
        // The log belongs to the service, not to the downloader, so the count includes runs before
        // a Make.
        return service.Logged(BasemapsServiceFake::FilePath(name)).size();
    }

    // The order of these members matters: the service is built from the authority, and destruction
    // runs in reverse, so the downloader goes before the folders and the service it uses.
    testsupport::TestAuthority authority;
    BasemapsServiceFake service{authority};
    testsupport::TempDir work;
    testsupport::TempDir installed;
    testsupport::TempDir scratch;
    int archives = 0;
    std::unique_ptr<RecordingBasemapsDownloader> downloader;
};

TEST_F(BasemapsDownloader, ConfigureRefusesWhatCannotWork) {
    struct Case {
        const char* what;
        std::string token;
        std::int32_t group;
        std::string install;
        std::string server;
        Orvane::DWNLMGR_STATUS_CODE expected;
    };
    // The server is a space because the helper would replace an empty one. The blank token shows
    // that whitespace alone counts as no token. Group 2 is the one case that passes, and the one
    // whose Download is accepted.
    const Case cases[] = {
        {"no server", "t", 1, "", " ", Orvane::eSERVERADDRESS_INVALID},
        {"empty token", "", 1, "", "", Orvane::eAPPTOKEN_INVALID},
        {"blank token", "  \t", 1, "", "", Orvane::eAPPTOKEN_INVALID},
        {"group 0", "t", 0, "", "", Orvane::eAPP_GROUP_INVALID},
        {"group 2", "t", 2, "", "", Orvane::eCONFIG_OK},
    };
    for (const Case& c : cases) {
        RecordingBasemapsDownloader d;
        EXPECT_EQ(Configure(&d, c.token, c.group, c.install, c.server), c.expected) << c.what;
        const auto receipt = d.Download(Codes({"NO"}));
        EXPECT_EQ(receipt.statusCode,
                  c.expected == Orvane::eCONFIG_OK ? Orvane::eREQUEST_OK : Orvane::eNOT_CONFIGURED)
            << c.what;
        // An accepted request runs to its end before the local downloader is destroyed.
        if (receipt.statusCode == Orvane::eREQUEST_OK) d.WaitForEnd();
    }
    // Bypasses the fixture's helper, which would fill in the installed folder. The other arguments
    // are usable, so the empty install folder alone causes the refusal.
    RecordingBasemapsDownloader noFolder;
    EXPECT_EQ(noFolder.Configure(UNI::String("Brisel"), UNI::String("4.2"), UNI::String("t"),
                                 UNI::String(Destination()), UNI::String(), 1,
                                 {UNI::String(service.MainUrl()), UNI::String()}),
              Orvane::eDESTFOLDER_PATH_ERROR);
    EXPECT_EQ(noFolder.Download(Codes({"NO"})).statusCode, Orvane::eNOT_CONFIGURED);
}

TEST_F(BasemapsDownloader, AnEmptyListSendsNothingAndASecondDownloadWaits) {
    const auto empty = downloader->Download({});
    EXPECT_EQ(empty.requestId, -1);
    EXPECT_EQ(empty.statusCode, Orvane::eNOTHING_TO_DO);

    // Holding the description's answer keeps the first request running as long as the test needs.
    // Its empty list then lets the request end without a download.
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held = testsupport::JsonAnswer(200, "{\"basemaps\": []}");
    held.hold = hold;
    service.Server().Once("POST", BasemapsServiceFake::InfoPath(), held);
    const auto first = downloader->Download(Codes({"NO"}));
    ASSERT_EQ(first.statusCode, Orvane::eREQUEST_OK);
    // Only once the service has the request in hand is it certain that the first download is busy
    // when the second is tried.
    ASSERT_TRUE(hold->WaitReached(1));
    const auto second = downloader->Download(Codes({"SE"}));
    EXPECT_EQ(second.requestId, -1);
    EXPECT_EQ(second.statusCode, Orvane::eREQUEST_REJECTED);
    hold->Release();
    ASSERT_TRUE(downloader->WaitForEnd());
    EXPECT_EQ(service.Logged(BasemapsServiceFake::InfoPath()).size(), 1u);
    // Once ended (the slot is freed just after the last report), the next
    // download is taken.
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return downloader->Download(Codes({"SE"})).statusCode == Orvane::eREQUEST_OK; }));
    // Counts one request for the first download, none for the rejected one and one for the last.
    // It waits because Download can return before the service has seen the request.
    EXPECT_TRUE(service.Server().WaitForRequests(2));
}

TEST_F(BasemapsDownloader, TheDescriptionPostsTheCodesAsJson) {
    // The third code contains a quotation mark, which would end the JSON string early if it were
    // not escaped.
    RunToEnd({"NO", "SE", "x\"y"});
    const auto posts = service.Logged(BasemapsServiceFake::InfoPath());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_NE(posts[0].Header("Content-Type").find("application/json"), std::string::npos);
    const fs::path body = scratch / "body.json";
    WriteFileText(body, posts[0].body);
    // A real parser reads the body, so spacing and the style of escaping do not matter. The
    // comparison also rules out further keys and a changed order; a parse error and a failed
    // assert both give a non-zero exit code.
    const auto read = testsupport::RunProgram({"/usr/bin/python3", "-c",
                                               "import json,sys; d=json.load(open(sys.argv[1])); "
                                               "assert d == {'regions': ['NO', 'SE', 'x\"y']}, d",
                                               body.string()});
    EXPECT_EQ(read.exitCode, 0) << read.output << posts[0].body;
    EXPECT_EQ(
        OrvBasemapsDownloader::GetRegionCodesJSONStr({}).toUtf8().find("[]") != std::string::npos,
        true);
}

TEST_F(BasemapsDownloader, TheAnswerKeepsOnlyNamedFullyDatedPlainBasemaps) {
    const std::string answer = R"({"basemaps": [
        {"name": "World.zip", "last_update": "2024-03-05T09:07:03Z", "size": 1234},
        {"name": "Long.zip", "last_update": "2024-03-05T09:07:03.250+01:00", "size": 1},
        {"name": "NoZone.zip", "last_update": "2024-03-05T09:07:03"},
        {"name": "DateOnly.zip", "last_update": "2024-03-05", "size": 5},
        {"name": "", "last_update": "2024-03-05T09:07:03Z"},
        {"name": "NoDate.zip"},
        {"name": "../escape.zip", "last_update": "2024-03-05T09:07:03Z"},
        {"name": "..", "last_update": "2024-03-05T09:07:03Z"},
        {"name": "a/b.zip", "last_update": "2024-03-05T09:07:03Z"},
        {"name": "a\\b.zip", "last_update": "2024-03-05T09:07:03Z"},
        {"name": 7, "last_update": "2024-03-05T09:07:03Z"},
        {"name": "basemaps.cache", "last_update": "2024-03-05T09:07:03Z"},
        {"name": "basemaps.cache_tmp", "last_update": "2024-03-05T09:07:03Z"},
        "not an object"
    ]})";
    // Long.zip comes out as 09:07:03Z: the fraction is dropped and the offset is not applied,
    // which would have given 08:07:03. NoZone.zip passes without a zone and gets size 0 because
    // none is stated, while DateOnly.zip falls out for want of a time.
    std::vector<OrvBasemapInfo> basemaps;
    // Unusable entries are skipped one by one and do not fail the answer: of fourteen elements
    // three remain, in their order, and the result is still true.
    ASSERT_TRUE(OrvBasemapsDownloader::ParseReceivedDescription(answer, basemaps));
    Strings read;
    for (const OrvBasemapInfo& b : basemaps) {
        read.push_back(b.mName.toUtf8() + " " + b.mLastUpdate.ToString().toUtf8() + " " +
                       std::to_string(b.mSize));
        EXPECT_EQ(b.mResourceType, Orvane::OrvDownloadedResourceInfo::kBasemap);
        EXPECT_TRUE(b.mFiles.empty());
        EXPECT_FALSE(b.mIsEmbedded);
    }
    EXPECT_EQ(read,
              (Strings{"World.zip 2024-03-05T09:07:03Z 1234", "Long.zip 2024-03-05T09:07:03Z 1",
                       "NoZone.zip 2024-03-05T09:07:03Z 0"}));

    // Text that ends too early gives false, and the vector, still holding the three basemaps from
    // above, is emptied. Valid JSON without a basemaps list, as in the next call, is no error.
    EXPECT_FALSE(OrvBasemapsDownloader::ParseReceivedDescription("{\"basemaps\": [", basemaps));
    EXPECT_TRUE(basemaps.empty());
    EXPECT_TRUE(OrvBasemapsDownloader::ParseReceivedDescription("[1, 2]", basemaps));
    EXPECT_TRUE(basemaps.empty());
    // Nesting far beyond any answer is refused, not followed.
    EXPECT_FALSE(OrvBasemapsDownloader::ParseReceivedDescription(
        std::string(100000, '[') + std::string(100000, ']'), basemaps));
}

TEST_F(BasemapsDownloader, AllUpToDateEndsWithNothingToDownloadAndNoProcessingEnd) {
    // The installed date equals the offered one to the second, and equal counts as up to date.
    Installed("World.zip", DateTime(2024, 3, 5, 9, 7, 3, 0), {"World.qz2"});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"World.qz2"}), {"NO"});
    // The whole list is compared, so an install or finished entry would fail here. Status 3 takes
    // the place of the 4 and 5 seen when something is fetched.
    EXPECT_EQ(RunToEnd({"NO"}), (Strings{"status 0", "status 1", "status 3"}));
    EXPECT_EQ(Gets("World.zip"), 0u);
    // Every report of the request carries its identifier.
    for (const std::int32_t id : downloader->Ids()) EXPECT_GE(id, 0);
}

TEST_F(BasemapsDownloader, OfTwoBasemapsTheOutdatedOneIsDownloadedUnpackedInstalledAndCached) {
    // Old.zip is recorded with exactly the date the service offers. World.zip has no record at
    // all, which also makes it due for download.
    Installed("Old.zip", DateTime(2024, 1, 1, 0, 0, 0, 0), {"Old.qz2"});
    service.AddBasemap("Old.zip", "2024-01-01T00:00:00Z", Archive({"Old.qz2"}), {"NO"});
    const std::string archive = Archive({"World.qz2", "World.bp", "World.psg"});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", archive, {"SE"});

    const Strings entries = RunToEnd({"NO", "SE"});
    EXPECT_EQ(Reports(entries), (Strings{"status 0", "status 1", "status 4", "status 5"}));
    // The files are listed alphabetically, not in the order they were zipped, which was qz2, bp,
    // psg.
    EXPECT_EQ(Processing(entries),
              (Strings{"install 7 World World.bp World.psg World.qz2", "finished 0 ''"}));
    EXPECT_EQ(Gets("Old.zip"), 0u);
    EXPECT_EQ(Gets("World.zip"), 1u);
    EXPECT_EQ(ReadFileText(installed / "World.qz2"), "content of World.qz2");
    // Neither the archive, nor its part, nor the unpack folder stays.
    EXPECT_EQ(Listing(Destination()), (std::set<std::string>{Orvane::CACHE_FILE}));

    const std::string text = ReadFileText(CacheFile());
    EXPECT_NE(text.find("name=\"World.zip\" last_update=\"2024-03-05T09:07:03Z\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<file name=\"World.qz2\""), std::string::npos) << text;
    // A full parse finds what the two text searches above cannot, such as an unclosed element;
    // xmllint ends with 0 only if the file is well formed.
    const auto lint =
        testsupport::RunProgram({"/usr/bin/xmllint", "--noout", CacheFile().string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;

    // Progress by bytes, never beyond the listed total, reaching it.
    const auto progress = downloader->Progress();
    ASSERT_FALSE(progress.empty());
    std::uint64_t last = 0;
    for (const auto& [done, total] : progress) {
        // The total is the size of World.zip alone; Old.zip, being up to date, adds nothing.
        EXPECT_EQ(total, archive.size());
        EXPECT_GE(done, last);
        last = done;
    }
    EXPECT_EQ(last, archive.size());

    // A second run finds both up to date.
    Make();
    EXPECT_EQ(RunToEnd({"NO", "SE"}), (Strings{"status 0", "status 1", "status 3"}));
}

TEST_F(BasemapsDownloader, AnEmbeddedCopyAsNewIsInstalledInsteadAndKept) {
    const fs::path shipped = scratch / "shipped" / "World.zip";
    fs::create_directories(shipped.parent_path());
    WriteFileText(shipped, Archive({"World.qz2"}));
    // Both copies carry the same date, and on a tie the embedded one wins. The archives hold
    // different files, World.qz2 here and Other.qz2 on the service, so the install entry reveals
    // which was used.
    downloader->SetEmbedded("World.zip", {shipped.string(), DateTime(2024, 3, 5, 9, 7, 3, 0)});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"Other.qz2"}), {"NO"});

    const Strings entries = RunToEnd({"NO"});
    EXPECT_EQ(Reports(entries), (Strings{"status 0", "status 1", "status 3"}));
    EXPECT_EQ(Processing(entries), (Strings{"install 7 World World.qz2", "finished 0 ''"}));
    EXPECT_EQ(Gets("World.zip"), 0u);
    // A downloaded archive is removed after its install, but an embedded one has to stay where it
    // is.
    EXPECT_TRUE(fs::exists(shipped));
    EXPECT_NE(ReadFileText(CacheFile()).find("World.zip"), std::string::npos);
}

TEST_F(BasemapsDownloader, AnOlderEmbeddedCopyIsInstalledAndTheNewerOneDownloaded) {
    const fs::path shipped = scratch / "shipped" / "World.zip";
    fs::create_directories(shipped.parent_path());
    WriteFileText(shipped, Archive({"World.qz2"}));
    downloader->SetEmbedded("World.zip", {shipped.string(), DateTime(2023, 1, 1, 0, 0, 0, 0)});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"World.qz2", "World.bp"}),
                       {"NO"});
    const Strings entries = RunToEnd({"NO"});
    EXPECT_EQ(Reports(entries), (Strings{"status 0", "status 1", "status 4", "status 5"}));
    // The embedded copy with its single file comes first and the newer download with two files
    // follows, so the later install has the last word. One finished entry closes both.
    EXPECT_EQ(Processing(entries),
              (Strings{"install 7 World World.qz2", "install 7 World World.bp World.qz2",
                       "finished 0 ''"}));
    EXPECT_EQ(Gets("World.zip"), 1u);
    EXPECT_TRUE(fs::exists(shipped));
    EXPECT_NE(ReadFileText(CacheFile()).find("2024-03-05T09:07:03Z"), std::string::npos);
}

TEST_F(BasemapsDownloader, RefusedFilesEndWithTheirCodesAndAreNotRetried) {
    struct Case {
        int status;
        Strings errors;
    };
    // 401 and 403 share their codes, 404 has its own. In these cases 18 comes first, beside a
    // basemap that did arrive; in the retry test, where nothing arrives, 19 stands alone.
    const Case cases[] = {
        {404, {"errors 18 21"}},
        {401, {"errors 18 22"}},
        {403, {"errors 18 22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        Make();
        // A region of its own for each case, with one basemap that arrives.
        const std::string region = "R" + std::to_string(c.status);
        // For status 404 the refused basemap is R404.zip and the arriving one FineR404.zip. The
        // cache carries over from case to case, so a shared name would already be up to date in
        // the second.
        const std::string name = region + ".zip";
        const std::string fine = "Fine" + region;
        service.AddBasemap(fine + ".zip", "2024-03-05T09:07:03Z", Archive({fine + ".qz2"}),
                           {region});
        service.AddBasemap(name, "2024-03-05T09:07:03Z", "never sent", {region});
        // This answer replaces the file just registered, so the description still lists the
        // basemap while fetching it is refused.
        service.Server().On("GET", BasemapsServiceFake::FilePath(name),
                            testsupport::TextAnswer(c.status, "refused"));
        const Strings entries = RunToEnd({region});
        EXPECT_EQ(Reports(entries),
                  (Strings{"status 0", "status 1", "status 4", c.errors[0], "status 5"}));
        EXPECT_EQ(Processing(entries),
                  (Strings{"install 7 " + fine + " " + fine + ".qz2", "finished 0 ''"}));
        EXPECT_EQ(Gets(name), 1u);
        EXPECT_FALSE(fs::exists(fs::path(Destination()) / name));
        EXPECT_FALSE(fs::exists(fs::path(Destination()) / (name + "_part")));
        // The quotation mark in front is needed: the cache holds FineR404.zip, which contains
        // R404.zip but not directly after a quotation mark.
        EXPECT_EQ(ReadFileText(CacheFile()).find("\"" + name), std::string::npos);
    }
}

TEST_F(BasemapsDownloader, ServerErrorsAndCutBodiesAreRetriedTwice) {
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"World.qz2"}), {"NO"});
    // On answers repeated requests, unlike Once, so the retries fail too: one attempt and two more
    // make three. They lead to a single errors entry.
    service.Server().On("GET", BasemapsServiceFake::FilePath("World.zip"),
                        testsupport::TextAnswer(500, "busy"));
    const Strings failed = RunToEnd({"NO"});
    EXPECT_EQ(Gets("World.zip"), 3u);
    EXPECT_EQ(failed, (Strings{"status 0", "status 1", "status 4", "errors 19", "status 5",
                               "finished 0 ''"}));
    EXPECT_EQ(Listing(Destination()), (std::set<std::string>{}));

    // A body cut mid-transfer leaves no half file; the retry brings it.
    Make();
    const std::string archive = Archive({"Cut.qz2"});
    service.AddBasemap("Cut.zip", "2024-03-05T09:07:03Z", archive, {"SE"});
    testsupport::Answer cut;
    cut.body = archive;
    // The connection closes after half the body. Once covers only the first request, so the retry
    // gets the whole archive, and the recovered failure is not reported.
    cut.closeAfterBodyBytes = archive.size() / 2;
    service.Server().Once("GET", BasemapsServiceFake::FilePath("Cut.zip"), cut);
    const Strings retried = RunToEnd({"SE"});
    EXPECT_EQ(Reports(retried), (Strings{"status 0", "status 1", "status 4", "status 5"}));
    EXPECT_EQ(Processing(retried), (Strings{"install 7 Cut Cut.qz2", "finished 0 ''"}));
    EXPECT_EQ(Gets("Cut.zip"), 2u);
    EXPECT_EQ(ReadFileText(installed / "Cut.qz2"), "content of Cut.qz2");
}

TEST_F(BasemapsDownloader, AnArchiveReachingOutOfItsFolderInstallsNothing) {
    // Built with Python because the zip call in Archive strips folders and could not store "../x".
    // The plain entry comes first, so an unpacker that checked entries while writing would already
    // have left it behind.
    const fs::path made = scratch / "evil.zip";
    const auto python = testsupport::RunProgram(
        {"/usr/bin/python3", "-c",
         "import zipfile,sys\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
         "    z.writestr('Evil.qz2', 'inside')\n    z.writestr('../x', 'outside')\n",
         made.string()});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    service.AddBasemap("Evil.zip", "2024-03-05T09:07:03Z", ReadFileText(made), {"NO"});
    const Strings entries = RunToEnd({"NO"});
    EXPECT_EQ(entries, (Strings{"status 0", "status 1", "status 4", "status 5", "finished 0 ''"}));
    // The stray file would land above the destination if the archive were unpacked straight into
    // it, or inside the destination if it were unpacked in a subfolder, so both places are
    // checked.
    EXPECT_FALSE(fs::exists(work / "x"));
    EXPECT_FALSE(fs::exists(fs::path(Destination()) / "x"));
    EXPECT_EQ(Listing(Destination()), (std::set<std::string>{}));
    EXPECT_TRUE(Listing(installed.path()).empty());
}

TEST_F(BasemapsDownloader, AFailedInstallLeavesTheBasemapToBeOfferedAgain) {
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", Archive({"World.qz2"}), {"NO"});
    // When the owner refuses the install, the basemap must not be recorded, or the next run would
    // take it for up to date although its files were never installed.
    downloader->SetInstallAnswer(false);
    RunToEnd({"NO"});
    EXPECT_FALSE(fs::exists(CacheFile()));
    Make();
    const Strings again = RunToEnd({"NO"});
    EXPECT_EQ(Gets("World.zip"), 2u);
    EXPECT_EQ(again.back(), "finished 0 ''");
}

TEST_F(BasemapsDownloader, AnAbortedDownloadEndsAbortedAndLeavesNoPart) {
    const std::string archive = Archive({"World.qz2"});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", archive, {"NO"});
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held;
    held.body = archive;
    held.hold = hold;
    held.holdAtBodyByte = archive.size() / 2;
    service.Server().Once("GET", BasemapsServiceFake::FilePath("World.zip"), held);
    const auto receipt = downloader->Download(Codes({"NO"}));
    // The wait must precede the abort, which could otherwise hit the description request. The
    // release must follow it, so that the rest of the body cannot complete the file first.
    ASSERT_TRUE(hold->WaitReached(1));
    downloader->AbortRequest(receipt.requestId);
    hold->Release();
    ASSERT_TRUE(downloader->WaitForEnd());
    downloader->Shutdown();
    EXPECT_EQ(downloader->Entries(),
              (Strings{"status 0", "status 1", "status 4", "status 6", "finished 0 ''"}));
    EXPECT_EQ(Listing(Destination()), (std::set<std::string>{}));
}

TEST_F(BasemapsDownloader, AbortedAtTheDescriptionsEndItFetchesNothing) {
    const std::string archive = Archive({"World.qz2"});
    service.AddBasemap("World.zip", "2024-03-05T09:07:03Z", archive, {"NO"});
    downloader->AbortAfterDescription();
    EXPECT_EQ(Reports(RunToEnd({"NO"})), (Strings{"status 0", "status 1", "status 4", "status 6"}));
    const Strings entries = downloader->Entries();
    // The byte total is recorded between status 0 and status 1. Reports leaves it out, hence the
    // look at the full list.
    EXPECT_EQ(entries[1], "total " + std::to_string(archive.size()));
    EXPECT_EQ(entries.back(), "finished 0 ''");
    EXPECT_EQ(Gets("World.zip"), 0u);
    EXPECT_EQ(Listing(Destination()), (std::set<std::string>{}));
}

class PlotterCard : public BasemapsDownloader {
protected:
    std::vector<std::string> Items(const fs::path& card) {
        Orvane::OrvList<OrvPlotterLinkTransferItem> items;
        EXPECT_TRUE(downloader->GetToUpdateTilesList(UNI::String(card.string()), items));
        std::vector<std::string> out;
        for (const auto& item : items) {
            // Turns an item into its type, its path below the install folder and its version. The
            // relative path is computed from the text alone, without touching the disk.
            out.push_back(std::to_string(item.GetType()) + " " +
                          fs::path(item.GetLocalPath().toUtf8())
                              .lexically_relative(installed.path())
                              .string() +
                          " " + std::to_string(item.GetVersion()));
        }
        return out;
    }
    testsupport::TempDir card;
};

TEST_F(PlotterCard, ACardWithoutCacheGetsEveryBasemapWithAChartTile) {
    const DateTime date(2024, 3, 5, 9, 7, 3, 0);
    const std::string version =
        std::to_string(OrvPlotterLinkTransferItem::GetVersionFromDate(date));
    // The ending decides the type: qz2 and qz4 give 9, bp 6, bp2 7 and psg 8. Capitals count, as
    // BP and QZ4 show, but the mixed Qz2 is left out like txt.
    Installed("World.zip", date,
              {"World.qz2", "World.BP", "World.bp2", "World.psg", "World.txt", "World.Qz2"});
    Installed("Tiles.zip", date, {"T.QZ4"});
    Installed("Pictures.zip", date, {"P.bp", "P.psg"});  // no chart tile: nothing
    const auto items = Items(card.path());
    // A multiset leaves the order within a basemap open, yet still notices an item listed twice.
    std::multiset<std::string> got(items.begin(), items.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"9 T.QZ4 " + version, "9 World.qz2 " + version,
                                               "6 World.BP " + version, "7 World.bp2 " + version,
                                               "8 World.psg " + version}));
    // Items of one basemap stay together, basemaps in name order.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "9 T.QZ4 " + version);
}

TEST_F(PlotterCard, TheCardsCacheIsComparedAndNeverDeleted) {
    // New.zip is newer than the card's record of it, while Same.zip has the card's date exactly,
    // so only the first is listed.
    Installed("New.zip", DateTime(2024, 3, 5, 0, 0, 0, 0), {"New.qz2"});
    Installed("Same.zip", DateTime(2024, 1, 1, 0, 0, 0, 0), {"Same.qz2"});
    WriteFileText(card / Orvane::CACHE_FILE,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><root>"
                  "<resource name=\"New.zip\" last_update=\"2023-01-01T00:00:00Z\"><file "
                  "name=\"New.qz2\"/></resource>"
                  "<resource name=\"Same.zip\" last_update=\"2024-01-01T00:00:00Z\"><file "
                  "name=\"Same.qz2\"/></resource>"
                  "</root>");
    const auto items = Items(card.path());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].substr(0, 10), "9 New.qz2 ");

    // An unreadable card cache stays on the card; everything is listed.
    WriteFileText(card / Orvane::CACHE_FILE, "<root><resource");
    // Without a readable cache the card counts as having nothing, so Same.zip is listed too, which
    // makes two items.
    EXPECT_EQ(Items(card.path()).size(), 2u);
    EXPECT_EQ(ReadFileText(card / Orvane::CACHE_FILE), "<root><resource");
}

}  // namespace orv_basemaps_downloader_test
