// The panoramic-photo package downloader against the loopback HTTPS
// server: conditional requests from "pp.cache", packages installed into the
// photo folder of a temporary embedded data folder, the cache read back by
// xmllint, and the outcome of each request reported once.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/downloads/orv_pp_downloader.h"
#include "engine/foundation/settings/orv_global_settings.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/generous_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orv_pp_downloader_test {

namespace fs = std::filesystem;
using Orvane::OrvPPDownloader;
using Orvane::OrvRequestReceipt;
using Outcome = std::pair<int, std::string>;

// Binary mode keeps the bytes as they are, so contents can be compared exactly. A file that can't
// be opened reads as an empty string, which then fails a comparison with the expected text instead
// of stopping the test.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the outcomes in the order they are reported. The mutex guards the list, and the
// condition variable lets the test thread sleep until enough outcomes have come.
class RecordingPP final : public OrvPPDownloader {
public:
    // Shutdown has to be called from this destructor. Once it returns, the mutex and the list are
    // destroyed, and a virtual call made from the base destructor no longer reaches the override
    // below.
    ~RecordingPP() override { Shutdown(); }
    void NotifyPPDownloaded(DownloadStatus status, const UNI::String& name) override {
        std::lock_guard lock(mutex_);
        outcomes_.emplace_back(status, name.toUtf8());
        changed_.notify_all();
    }
    // Returns a copy taken under the lock. When the wait times out it returns what has come so
    // far, so callers must check the size. WaitFor(0) has its condition met from the start and
    // serves as a snapshot.
    std::vector<Outcome> WaitFor(std::size_t count) const {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, testsupport::kGenerousWait,
                          [&] { return outcomes_.size() >= count; });
        return outcomes_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Outcome> outcomes_;
};

class PPDownloads : public testing::Test {
protected:
    void SetUp() override {
        // The server's certificate is issued by this same test authority, so the transport gets
        // the authority's PEM file before a request is made.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& network = Orvane::OrvNetworkSettings::GetInstance();
        // The network settings are a process-wide singleton. Resetting them first keeps values set
        // by an earlier test out of this one.
        network.Reset();
        network.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(server.Url("/")));
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // The embedded data path is process-wide too, so the value found here is kept for TearDown
        // to put back.
        before_ = settings.GetEmbeddedDataPath();
        settings.SetEmbeddedDataPath(UNI::String(embedded.path().string() + "/"));
    }
    void TearDown() override {
        // The downloader goes first, while the settings, the server and the folders it was
        // configured with still exist.
        pp.reset();
        auto& settings = Orvane::OrvGlobalSettings::GetInstance();
        // An empty saved path means that none was set before this test, so the path is unloaded
        // rather than set to an empty string.
        if (before_.empty()) {
            settings.UnloadEmbeddedDataPath();
        } else {
            settings.SetEmbeddedDataPath(before_);
        }
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    // Makes a new downloader, so the recorded outcomes start from none. The blanks around the
    // token are deliberate: such a token is accepted, while RefusedRequests shows that one of
    // blanks alone is not. A failed assertion here leaves this helper but not the calling test.
    void Configure() {
        pp = std::make_unique<RecordingPP>();
        ASSERT_EQ(pp->Configure("Brisel", "2.1", " app-token ", UNI::String(server.Url("/")),
                                UNI::String(downloads.path().string())),
                  Orvane::eCONFIG_OK);
    }

    // The one outcome of a request for the package.
    Outcome Fetch(const std::string& name) {
        // Outcomes are never cleared, so the count before the request tells the new one from those
        // of earlier fetches. With two already recorded, the wait below is for a third, and
        // finding four would fail the size check.
        const std::size_t before = pp->WaitFor(0).size();
        const OrvRequestReceipt receipt = pp->DownloadPP(UNI::String(name));
        EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        EXPECT_GE(receipt.requestId, 0);
        const auto outcomes = pp->WaitFor(before + 1);
        EXPECT_EQ(outcomes.size(), before + 1);
        // If nothing was ever reported, a status of -1 with an empty name is returned. It equals
        // none of the expected outcomes and avoids calling back() on an empty vector.
        return outcomes.empty() ? Outcome{-1, ""} : outcomes.back();
    }

    void Serve(const std::string& name, testsupport::Answer answer) {
        server.On("GET", Path(name), std::move(answer));
    }
    // The Last-Modified date matters as much as the body: it is what the downloader writes to its
    // cache and sends back as If-Modified-Since on the next request.
    static testsupport::Answer Package(const std::string& body, const std::string& date) {
        testsupport::Answer answer = testsupport::TextAnswer(200, body, "application/octet-stream");
        answer.headers.push_back({"Last-Modified", date});
        return answer;
    }
    // The double slash belongs to the path as the downloader requests it. The first test compares
    // the received path with this string exactly, so it must not be tidied to a single slash.
    static std::string Path(const std::string& name) { return "/api/v4//pp/" + name; }
    std::string LastSince() const {
        const auto requests = server.Requests();
        return requests.empty() ? std::string() : requests.back().Header("If-Modified-Since");
    }

    // The fixture does not create this folder. Installing a package has to make it, and one test
    // puts a plain file in its place to make that impossible.
    fs::path Photos() const { return embedded.path() / "image"; }

    // The order of declaration counts: the certificate is built from the authority and the server
    // from the certificate. Members are destroyed in reverse, so the downloader would go before
    // the server and folders even without the reset in TearDown.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    testsupport::LoopbackServer server{certificate.get()};
    testsupport::TempDir embedded;
    testsupport::TempDir downloads;
    std::unique_ptr<RecordingPP> pp;
    UNI::String before_;
};

// First request: dated 1 January 1990; the 200 answer installs the
// package and caches its date; the second request carries that date and a
// 304 leaves package and cache untouched.
TEST_F(PPDownloads, NewPackageIsInstalledAndCachedThenAskedForByItsDate) {
    Configure();
    Serve("harbour", Package("photos", "Wed, 05 May 2021 12:00:00 GMT"));
    EXPECT_EQ(Fetch("harbour"), (Outcome{0, "harbour"}));
    EXPECT_EQ(LastSince(), "Mon, 01 Jan 1990 00:00:00 GMT");
    EXPECT_EQ(server.Requests().back().path, Path("harbour"));
    EXPECT_EQ(ReadAll(Photos() / "harbour.G1"), "photos");
    // The package must have left the download folder once it is installed, not merely been copied
    // from it.
    EXPECT_FALSE(fs::exists(downloads / "harbour.G1"));
    const fs::path cache = Photos() / "pp.cache";
    EXPECT_EQ(ReadAll(cache),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<root>\n"
              "    <pp name=\"harbour\" last_update=\"2021-05-05T12:00:00Z\" />\n</root>\n");
    EXPECT_EQ(std::system(("xmllint --noout " + cache.string()).c_str()), 0);
    EXPECT_FALSE(fs::exists(Photos() / "pp.cache_tmp"));

    const auto written = fs::last_write_time(cache);
    // With the installed file removed, a 304 that wrongly installed something would show as the
    // file coming back. The outcome is still 0, because a 304 counts as available without a look
    // at the photo folder.
    fs::remove(Photos() / "harbour.G1");
    Serve("harbour", testsupport::TextAnswer(304, ""));
    EXPECT_EQ(Fetch("harbour"), (Outcome{0, "harbour"}));
    EXPECT_EQ(LastSince(), "Wed, 05 May 2021 12:00:00 GMT");
    // An equal write time shows that the cache was not even rewritten with the same content.
    EXPECT_EQ(fs::last_write_time(cache), written);
    EXPECT_FALSE(fs::exists(Photos() / "harbour.G1"));
    EXPECT_TRUE(fs::is_empty(downloads.path()));
}

// A package the service does not have is available only when an earlier
// copy is installed.
TEST_F(PPDownloads, MissingPackageIsAvailableOnlyWithAnEarlierCopy) {
    Configure();
    Serve("cove", Package("v1", "Wed, 05 May 2021 12:00:00 GMT"));
    EXPECT_EQ(Fetch("cove"), (Outcome{0, "cove"}));
    Serve("cove", testsupport::TextAnswer(404, ""));
    Serve("reef", testsupport::TextAnswer(404, ""));
    // Both names are now answered 404. "cove" is still available through the copy installed by the
    // first fetch, whereas "reef" was never installed and gives 1.
    EXPECT_EQ(Fetch("cove"), (Outcome{0, "cove"}));
    EXPECT_EQ(Fetch("reef"), (Outcome{1, "reef"}));
    EXPECT_TRUE(fs::is_empty(downloads.path()));
}

// Asked twice while the first runs: the second starts nothing and there is
// a single outcome.
TEST_F(PPDownloads, SecondRequestForTheSamePackageWaitsForTheFirst) {
    Configure();
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer held = Package("p", "Wed, 05 May 2021 12:00:00 GMT");
    held.hold = hold;
    Serve("bay", held);
    const OrvRequestReceipt first = pp->DownloadPP("bay");
    ASSERT_EQ(first.statusCode, Orvane::eREQUEST_OK);
    // The second call must come while the first is in progress, so the test waits until the first
    // request has reached the held answer.
    ASSERT_TRUE(hold->WaitReached(1));
    const OrvRequestReceipt second = pp->DownloadPP("bay");
    // An id of -1 together with eREQUEST_OK means that no new request was started, yet the call
    // was not refused. Refusals also carry -1 but have another status code.
    EXPECT_EQ(second.requestId, -1);
    EXPECT_EQ(second.statusCode, Orvane::eREQUEST_OK);
    hold->Release();
    EXPECT_EQ(pp->WaitFor(1), (std::vector<Outcome>{{0, "bay"}}));
    // Another request after the first ended runs (and is answered 304 here).
    Serve("bay", testsupport::TextAnswer(304, ""));
    EXPECT_EQ(Fetch("bay"), (Outcome{0, "bay"}));
    // Three calls for "bay" came to two requests: the held one and the one answered 304.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(PPDownloads, RefusedRequests) {
    pp = std::make_unique<RecordingPP>();
    struct Case {
        const char* name;
        Orvane::DWNLMGR_STATUS_CODE code;
    };
    EXPECT_EQ(pp->DownloadPP("a").statusCode, Orvane::eNOT_CONFIGURED);
    EXPECT_EQ(pp->Configure("Brisel", "2.1", "  ", UNI::String(server.Url("/")),
                            UNI::String(downloads.path().string())),
              Orvane::eAPPTOKEN_INVALID);
    Configure();
    // An empty name is simply nothing to do. Names with a separator, or "..", could lead out of
    // the folder and are refused as invalid.
    const Case kCases[] = {
        {"", Orvane::eNOTHING_TO_DO},
        {"../x", Orvane::eREQUEST_INVALID},
        {"a/b", Orvane::eREQUEST_INVALID},
        {"..", Orvane::eREQUEST_INVALID},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const OrvRequestReceipt receipt = pp->DownloadPP(c.name);
        EXPECT_EQ(receipt.requestId, -1);
        EXPECT_EQ(receipt.statusCode, c.code);
    }
    EXPECT_TRUE(server.Requests().empty());
}

// A package that does not install is not available and not cached: the
// next request asks for it as never installed.
TEST_F(PPDownloads, PackageThatDoesNotInstallIsNotCached) {
    // The temporary stream closes the file at the end of the statement. With a plain file named
    // "image" there, no folder of that name can be made.
    std::ofstream(Photos()) << "a file where the photo folder belongs";
    Configure();
    Serve("isle", Package("p", "Wed, 05 May 2021 12:00:00 GMT"));
    EXPECT_EQ(Fetch("isle"), (Outcome{1, "isle"}));
    EXPECT_EQ(Fetch("isle"), (Outcome{1, "isle"}));
    EXPECT_EQ(LastSince(), "Mon, 01 Jan 1990 00:00:00 GMT");
    EXPECT_TRUE(fs::is_empty(downloads.path()));
}

// An arrived package that cannot be moved onto its name ends its request
// all the same: reported, and the name can be asked for again.
TEST_F(PPDownloads, PackageThatCannotTakeItsNameIsReportedAndReleased) {
    Configure();
    // A folder under the name, and its set-aside name taken too.
    fs::create_directories(downloads / "dune.G1" / "inside");
    // Both folders hold a subfolder, so neither can be replaced or removed as an empty folder
    // would be.
    fs::create_directories(downloads / "dune.G1tmp" / "inside");
    Serve("dune", Package("p", "Wed, 05 May 2021 12:00:00 GMT"));
    EXPECT_EQ(Fetch("dune"), (Outcome{1, "dune"}));
    EXPECT_EQ(Fetch("dune"), (Outcome{1, "dune"}));
    // Two requests show that the failed one released its name. Otherwise the second call would
    // have counted as a repeat and sent nothing.
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Of the five elements only the first "b" is usable: "a" lacks a date, the date of "c" has the
// wrong form, and "d" is not a pp element. The second "b" does not replace the first, so the date
// found is 2 January 2020 and not 1 January 2021.
TEST(PPCache, ElementsWithoutBothAttributesAreSkippedAndDamagedFilesDeleted) {
    testsupport::TempDir folder;
    std::ofstream(folder / "pp.cache")
        << "<?xml version=\"1.0\"?><root><pp name=\"a\"/>"
           "<pp name=\"b\" last_update=\"2020-01-02T03:04:05Z\"/>"
           "<pp name=\"c\" last_update=\"2 Jan 2020\"/><other name=\"d\"/>"
           "<pp name=\"b\" last_update=\"2021-01-01T00:00:00Z\"/></root>";
    OrvPPDownloader::OrvPPCache cache;
    EXPECT_TRUE(cache.Initialize(UNI::String(folder.path().string() + "/")));
    Velmarsh::UTL::DateTime date;
    EXPECT_FALSE(cache.IsPPPresent("a", date));
    EXPECT_FALSE(cache.IsPPPresent("c", date));
    EXPECT_FALSE(cache.IsPPPresent("d", date));
    ASSERT_TRUE(cache.IsPPPresent("b", date));
    EXPECT_EQ(date, Velmarsh::UTL::DateTime(2020, 1, 2, 3, 4, 5, 0));

    std::ofstream(folder / "pp.cache", std::ios::trunc) << "not <xml";
    OrvPPDownloader::OrvPPCache damaged;
    EXPECT_FALSE(damaged.Initialize(UNI::String(folder.path().string() + "/")));
    EXPECT_FALSE(fs::exists(folder / "pp.cache"));
    // A cache whose file was damaged can still be used. Update writes a new file by itself, which
    // a separate cache object then reads back.
    EXPECT_TRUE(damaged.Update("e", Velmarsh::UTL::DateTime(2022, 2, 3, 4, 5, 6, 0)));
    OrvPPDownloader::OrvPPCache again;
    EXPECT_TRUE(again.Initialize(UNI::String(folder.path().string() + "/")));
    EXPECT_TRUE(again.IsPPPresent("e", date));
}

}  // namespace orv_pp_downloader_test
