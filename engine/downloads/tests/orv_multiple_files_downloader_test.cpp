// The multiple-files downloader against the loopback HTTPS server: files
// written under unique temporary names and moved into place only after a
// whole 200 answer, conditional requests answered 304, the error list of
// refused, cut and timed-out files, and the authorised request it is built
// on (https forced, the developer token only to service hosts).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/downloads/orv_authorized_network_request.h"
#include "engine/downloads/orv_multiple_files_downloader.h"
#include "engine/downloads/tests/support/recording_files_downloader.h"
#include "engine/net/orv_network_settings.h"
#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace orv_multiple_files_downloader_test {

using downloads_fakes::FilesEntry;
using downloads_fakes::RecordingFilesDownloader;
using Files = Orvane::OrvMultipleFilesDownloader;
using testsupport::Answer;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;

constexpr const char* kDeveloperToken = "dev-token-1";

// A file that cannot be opened reads as no text, so comparing with known content also proves that
// the file is there.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// This builder and the two below make the entries a test expects. Fields they leave alone keep
// their defaults, and the comparisons are made on whole entries, so a callback that records an
// additional field needs its builder changed too.
FilesEntry Status(std::int32_t id, Orvane::DWNLMGR_REQUEST_STATUS state) {
    FilesEntry entry;
    entry.what = "Status";
    entry.requestId = id;
    entry.state = state;
    return entry;
}

FilesEntry Errors(std::int32_t id, std::vector<Orvane::DWNLMGR_STATUS_CODE> codes) {
    FilesEntry entry;
    entry.what = "Error";
    entry.requestId = id;
    entry.codes = std::move(codes);
    return entry;
}

FilesEntry File(std::int32_t id, int index, bool updated, const std::string& path,
                const std::string& lastModified) {
    FilesEntry entry;
    entry.what = "File";
    entry.requestId = id;
    // For a file entry the state field carries the file's place in the requested list, counted
    // from 0, not a status.
    entry.state = index;
    entry.updated = updated;
    entry.path = path;
    entry.lastModified = lastModified;
    entry.present = true;
    return entry;
}

class MultipleFiles : public testing::Test {
protected:
    void SetUp() override {
        // The transport has to know the test authority before the first request, because the
        // loopback server's certificate is issued by it.
        vmh::Net::SetTransportSettings({authority.pemPath, false});
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        // The settings are one object for the whole process, so whatever an earlier test left
        // there is cleared before this test's values go in.
        settings.Reset();
        // Registering the loopback server as the main service makes it a service host, which is
        // why the requests to it carry the developer token.
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String(server.Url("/")));
        settings.SetDeveloperToken(UNI::String(kDeveloperToken));
        downloader = std::make_unique<RecordingFilesDownloader>();
    }
    void TearDown() override {
        // The downloader goes first, so that none of its work is left to meet settings that are
        // being reset.
        downloader.reset();
        Orvane::OrvNetworkSettings::GetInstance().Reset();
        vmh::Net::SetTransportSettings({});
    }

    std::string Target(const std::string& name) const { return (dest / name).string(); }

    // The defaults suit a file that is expected to arrive: no size given and 30 seconds for the
    // whole operation. The stall case passes 1 second instead, so that it ends quickly.
    Files::OrvFileToDownload Entry(const std::string& urlPath, const std::string& name,
                                   std::uint64_t size = 0, std::int32_t operationS = 30) const {
        Files::OrvFileToDownload file;
        file.mUrl = UNI::String(server.Url(urlPath));
        file.mFilePath = UNI::String(Target(name));
        // This date is what the server receives as If-Modified-Since, "Tue, 05 Mar 2024 09:07:03
        // GMT"; the tests compare that text, so the two must change together.
        file.mLastModified = Velmarsh::UTL::DateTime(2024, 3, 5, 9, 7, 3, 0);
        file.mSize = size;
        file.mConnectionTimeout = 10;
        file.mOperationTimeout = operationS;
        return file;
    }

    // The file names in the destination folder.
    std::set<std::string> Folder() const {
        // A set makes the comparison independent of the order in which the directory is listed. A
        // temporary file left behind shows up as an extra name and fails the test.
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(dest.path())) {
            names.insert(item.path().filename().string());
        }
        return names;
    }

    // Posts the list and blocks until its end is recorded, so the callers can read entries, folder
    // and server requests without racing the transfers. The checks are EXPECT and not ASSERT
    // because a fatal assertion cannot be used in a function that returns a value.
    std::int32_t RunToEnd(const std::vector<Files::OrvFileToDownload>& files) {
        const Orvane::OrvRequestReceipt receipt = downloader->DownloadStaticResources(files, -1);
        EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
        EXPECT_EQ(receipt.requestType, Orvane::REQUEST_TYPE_TILES);
        EXPECT_TRUE(downloader->WaitForEnd(receipt.requestId));
        return receipt.requestId;
    }

    // The order of these members matters: the certificate is issued by the authority and the
    // server is built with the certificate, so each must exist before the next and is destroyed
    // after it.
    testsupport::TestAuthority authority;
    std::unique_ptr<testsupport::TestCertificate> certificate =
        testsupport::TestCertificate::ForLoopback(authority);
    LoopbackServer server{certificate.get()};
    testsupport::TempDir dest;
    // Declared after the server and the destination folder, so both outlive the downloader even if
    // TearDown did not reset it.
    std::unique_ptr<RecordingFilesDownloader> downloader;
};

// The first file arrives, the second is refused: one FileUpdate for the
// first (already under its final name), [24], the end; nothing under the
// second name and no temporary file left. Each request is conditional on
// its own date and carries the developer token to the service host.
TEST_F(MultipleFiles, RefusedFileLeavesNothingAndEndsWithUndefinedError) {
    Answer ok = testsupport::TextAnswer(200, "first file");
    // The header returns in the file entry in another form: "Tue, 05 Mar 2024 09:07:03 GMT" is
    // expected as "2024-03-05T09:07:03Z".
    ok.headers.push_back({"Last-Modified", "Tue, 05 Mar 2024 09:07:03 GMT"});
    server.On("GET", "/files/a.bin", ok);
    server.On("GET", "/files/b.bin", testsupport::TextAnswer(404, "gone"));

    const std::int32_t id =
        RunToEnd({Entry("/files/a.bin", "a.bin"), Entry("/files/b.bin", "b.bin")});

    EXPECT_EQ(downloader->Entries(), (std::vector<FilesEntry>{
                                         Status(id, Orvane::DOWNLOAD_STARTED),
                                         File(id, 0, true, Target("a.bin"), "2024-03-05T09:07:03Z"),
                                         Errors(id, {Orvane::eUNDEFINED_ERROR}),
                                         Status(id, Orvane::DOWNLOAD_ENDED),
                                     }));
    EXPECT_EQ(ReadFile(dest / "a.bin"), "first file");
    EXPECT_EQ(Folder(), (std::set<std::string>{"a.bin"}));
    const auto requests = server.Requests();
    // Checked with ASSERT so that a missing request stops the test here; the loop below would pass
    // without checking anything if the list were empty.
    ASSERT_EQ(requests.size(), 2u);
    for (const ReceivedRequest& r : requests) {
        EXPECT_EQ(r.Header("If-Modified-Since"), "Tue, 05 Mar 2024 09:07:03 GMT");
        EXPECT_EQ(r.Header("X-Orvane-Developer-Token"), kDeveloperToken);
    }
}

// 304: the file is reported unchanged, the copy in place is untouched and
// the temporary file is gone; no error.
TEST_F(MultipleFiles, NotModifiedKeepsTheExistingFile) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the request starts.
    std::ofstream(dest / "kept.bin") << "older copy";
    server.On("GET", "/files/kept.bin", testsupport::TextAnswer(304, ""));

    const std::int32_t id = RunToEnd({Entry("/files/kept.bin", "kept.bin")});

    // The request sends the date from Entry, but this answer is given no Last-Modified header, and
    // the date reported is that of a default DateTime. The false is what tells the owner that the
    // file in place was kept.
    const FilesEntry unchanged =
        File(id, 0, false, Target("kept.bin"), Velmarsh::UTL::DateTime().ToString().toUtf8());
    EXPECT_EQ(downloader->Entries(), (std::vector<FilesEntry>{
                                         Status(id, Orvane::DOWNLOAD_STARTED),
                                         unchanged,
                                         Status(id, Orvane::DOWNLOAD_ENDED),
                                     }));
    EXPECT_EQ(ReadFile(dest / "kept.bin"), "older copy");
    EXPECT_EQ(Folder(), (std::set<std::string>{"kept.bin"}));
}

// Transfers that fail: a cut body counts as a connection failure, a stall
// past the operation time-out as a time-out. No half file under any name.
TEST_F(MultipleFiles, FailedTransfersReportTheirKindAndLeaveNoHalfFile) {
    // The flags choose which failing files join the one that succeeds, and codes is the exact
    // error list expected. The order counts: with both failures the connection problem stands
    // before the time-out.
    struct Case {
        const char* name;
        bool cut;
        bool stall;
        std::vector<Orvane::DWNLMGR_STATUS_CODE> codes;
    };
    const Case kCases[] = {
        {"cut", true, false, {Orvane::eCONNECTION_PROBLEM}},
        {"stall", false, true, {Orvane::eTIMEOUT_PROBLEM}},
        {"both", true, true, {Orvane::eCONNECTION_PROBLEM, Orvane::eTIMEOUT_PROBLEM}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new downloader for each case starts with no recorded entries; the count of four below
        // relies on that.
        downloader = std::make_unique<RecordingFilesDownloader>();
        Answer cut = testsupport::TextAnswer(200, std::string(4000, 'c'));
        // The server closes after 1000 of the 4000 bytes, so the transfer breaks with part of the
        // body already sent.
        cut.closeAfterBodyBytes = 1000;
        // Shared ownership lets the hold live as long as the answer registered with the server,
        // which may outlast this pass of the loop.
        auto hold = std::make_shared<testsupport::Hold>();
        Answer stalled = testsupport::TextAnswer(200, "late");
        stalled.hold = hold;
        server.On("GET", "/files/cut.bin", cut);
        server.On("GET", "/files/stall.bin", stalled);
        server.On("GET", "/files/fine.bin", testsupport::TextAnswer(200, "fine"));
        // The good file is in each case and comes first, which shows that a failure does not undo
        // a file that has arrived.
        std::vector<Files::OrvFileToDownload> files{Entry("/files/fine.bin", "fine.bin")};
        if (c.cut) files.push_back(Entry("/files/cut.bin", "cut.bin"));
        // One second is the operation time-out here; the held answer does not come before it, so
        // the transfer ends as timed out.
        if (c.stall) files.push_back(Entry("/files/stall.bin", "stall.bin", 0, 1));

        const std::int32_t id = RunToEnd(files);
        // Released only after the request has ended. Any earlier and the stalled file could
        // arrive; without it the server would stay waiting on the held answer.
        hold->Release();

        const auto entries = downloader->Entries();
        // Started, one file, one error entry, ended. Two failures still make a single error entry
        // with two codes, so the count is four in each case. ASSERT protects the indexing that
        // follows.
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1].what, "File");
        EXPECT_EQ(entries[2], Errors(id, c.codes));
        EXPECT_EQ(entries[3], Status(id, Orvane::DOWNLOAD_ENDED));
        EXPECT_EQ(Folder(), (std::set<std::string>{"fine.bin"}));
        // The folder is shared by the cases, so it is emptied to keep this file from standing in
        // for the next case's download.
        std::filesystem::remove(dest / "fine.bin");
    }
}

// Both ways of posting answer an empty list with the receipt alone. No start or end is reported,
// so an owner must look at the status code and not wait for a callback.
TEST_F(MultipleFiles, EmptyListIsNothingToDo) {
    const Orvane::OrvRequestReceipt receipt = downloader->DownloadStaticResources({}, -1);
    EXPECT_EQ(receipt.requestId, -1);
    EXPECT_EQ(receipt.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_EQ(receipt.requestType, 0);
    const auto none = downloader->ExecuteRequests({}, 0, -1);
    EXPECT_EQ(none.statusCode, Orvane::eNOTHING_TO_DO);
    EXPECT_TRUE(downloader->Entries().empty());
    EXPECT_TRUE(server.Requests().empty());
}

// The packed list of temporary names is split at "@@@": a final path
// holding it would move a file onto another file's name, so the list is
// refused before anything runs.
TEST_F(MultipleFiles, PathHoldingTheSeparatorIsRefused) {
    // The first entry is valid, yet it is not fetched either: one bad path refuses the whole list,
    // and no request reaches the server.
    const Orvane::OrvRequestReceipt receipt = downloader->DownloadStaticResources(
        {Entry("/files/a.bin", "a.bin"), Entry("/files/b.bin", "odd@@@name.bin")}, -1);
    EXPECT_EQ(receipt.requestId, -1);
    EXPECT_EQ(receipt.statusCode, Orvane::eREQUEST_INVALID);
    EXPECT_TRUE(downloader->Entries().empty());
    EXPECT_TRUE(server.Requests().empty());
}

// A request aborted while it waits in the queue still tells its owner it
// started, then that it was aborted; nothing is fetched.
TEST_F(MultipleFiles, AbortedInQueueReportsStartedThenAborted) {
    // Suspending first keeps the request in the queue until the abort has been made; otherwise it
    // could already be fetching, which is another case.
    downloader->Suspend();
    const auto receipt = downloader->DownloadStaticResources({Entry("/files/a.bin", "a.bin")}, -1);
    ASSERT_EQ(receipt.statusCode, Orvane::eREQUEST_OK);
    downloader->AbortRequest(receipt.requestId);
    downloader->Resume();
    // An abort also counts as an end for this wait. In the entries DOWNLOAD_ABORTED takes the
    // place of DOWNLOAD_ENDED and does not come in addition to it.
    ASSERT_TRUE(downloader->WaitForEnd(receipt.requestId));
    EXPECT_EQ(downloader->Entries(), (std::vector<FilesEntry>{
                                         Status(receipt.requestId, Orvane::DOWNLOAD_STARTED),
                                         Status(receipt.requestId, Orvane::DOWNLOAD_ABORTED),
                                     }));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(Folder().empty());
}

// Two requests for one final path at once: each has its own temporary name,
// and both arrive.
TEST_F(MultipleFiles, TwoRequestsForOnePathUseTwoTemporaryNames) {
    server.On("GET", "/files/same.bin", testsupport::TextAnswer(200, "same"));
    // Both requests must still be queued when their records are read below, so nothing may run
    // until the names have been compared.
    downloader->Suspend();
    const auto first = downloader->DownloadStaticResources({Entry("/files/same.bin", "s")}, -1);
    const auto second = downloader->DownloadStaticResources({Entry("/files/same.bin", "s")}, -1);
    std::vector<UNI::String> a;
    std::vector<UNI::String> b;
    // The name of a request's record is its packed list of temporary paths. Each request has one
    // file, so each list unpacks to one name.
    Files::UnpackRequestStringContent(downloader->GetRequestRecord(first.requestId).mName, a);
    Files::UnpackRequestStringContent(downloader->GetRequestRecord(second.requestId).mName, b);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // The temporary names differ, but with the suffix removed both give the same final path. That
    // is what keeps two transfers from writing into one file.
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(Files::RemovePartialExtFromPath(a[0]), UNI::String(Target("s")));
    EXPECT_EQ(Files::RemovePartialExtFromPath(b[0]), UNI::String(Target("s")));
    downloader->Resume();
    ASSERT_TRUE(downloader->WaitForEnd(first.requestId));
    ASSERT_TRUE(downloader->WaitForEnd(second.requestId));
    // Both files are moved to the same final name, so one file remains and no temporary one.
    EXPECT_EQ(Folder(), (std::set<std::string>{"s"}));
}

// Progress is reported by bytes when the list gives sizes.
TEST_F(MultipleFiles, SizedListReportsProgressUpToItsTotal) {
    class Progressing : public RecordingFilesDownloader {
    public:
        // The callback may come from a thread other than the test's, hence the mutex. Only the
        // latest values are kept, because the test is about where the progress ends.
        void ProgressUpdate(std::int32_t, std::uint64_t done, std::uint64_t total) override {
            std::lock_guard lock(mutex);
            last = done;
            totalSeen = total;
        }
        std::mutex mutex;
        std::uint64_t last = 0;
        std::uint64_t totalSeen = 0;
    };
    auto progressing = std::make_unique<Progressing>();
    // A plain pointer is kept because ownership moves to the fixture, whose member has the base
    // type. It stays valid until TearDown resets the downloader.
    Progressing* p = progressing.get();
    downloader = std::move(progressing);
    server.On("GET", "/files/a.bin", testsupport::TextAnswer(200, std::string(300, 'a')));
    server.On("GET", "/files/b.bin", testsupport::TextAnswer(200, std::string(200, 'b')));
    // The sizes given match the bodies served, 300 and 200 bytes, so both the last progress and
    // the total must be 500. RunToEnd returns after the end, when the last value is final.
    RunToEnd({Entry("/files/a.bin", "a.bin", 300), Entry("/files/b.bin", "b.bin", 200)});
    std::lock_guard lock(p->mutex);
    EXPECT_EQ(p->last, 500u);
    EXPECT_EQ(p->totalSeen, 500u);
}

TEST(MultipleFilesNames, TemporaryNameRoundTripsAndNeedsMoreThanItsSuffix) {
    const UNI::String path("/data/charts/file.bin");
    UNI::String temporary = path;
    Files::AddPartialExtToPath(temporary);
    // The suffix has a fixed length of 42 characters. The removal and the check for a temporary
    // name rest on that length, as the boundary cases below show.
    EXPECT_EQ(temporary.size(), path.size() + 42);
    EXPECT_TRUE(Files::IsDownloadTemporary(temporary));
    EXPECT_EQ(Files::RemovePartialExtFromPath(temporary), path);

    // The same path is extended a second time and must give another name; two requests for one
    // file depend on this.
    UNI::String again = path;
    Files::AddPartialExtToPath(again);
    EXPECT_NE(again, temporary);

    // Here 37 characters and the 5 of "_part" make exactly 42, the length of the suffix with no
    // path before it. Such a name does not count as temporary; with one character more, 43 in all,
    // it does, and removing the suffix leaves "y".
    const std::string exact = std::string(37, 'x') + "_part";
    ASSERT_EQ(exact.size(), 42u);
    EXPECT_FALSE(Files::IsDownloadTemporary(UNI::String(exact)));
    EXPECT_TRUE(Files::IsDownloadTemporary(UNI::String("y" + exact)));
    // Length alone is not enough: 50 characters without "_part" at the end are not a temporary
    // name.
    EXPECT_FALSE(Files::IsDownloadTemporary(UNI::String(std::string(50, 'x'))));
    // A name that is not temporary comes back unchanged, so the removal may be called on any path
    // without cutting it.
    EXPECT_EQ(Files::RemovePartialExtFromPath(UNI::String(exact)), UNI::String(exact));
    EXPECT_EQ(Files::RemovePartialExtFromPath(UNI::String("y" + exact)), UNI::String("y"));
}

TEST(MultipleFilesNames, PackedListSplitsBackInOrder) {
    UNI::String packed;
    Files::PackRequestStringContent(UNI::String("/a_1_part"), packed);
    Files::PackRequestStringContent(UNI::String("/b_2_part"), packed);
    // The separator follows every entry, the last one included, so packing can simply append to
    // what is there.
    EXPECT_EQ(packed, UNI::String("/a_1_part@@@/b_2_part@@@"));
    // The list starts with an old entry to show that unpacking replaces the content and does not
    // add to it. The separator at the end must not produce a third entry.
    std::vector<UNI::String> list{UNI::String("stale")};
    Files::UnpackRequestStringContent(packed, list);
    EXPECT_EQ(list, (std::vector<UNI::String>{UNI::String("/a_1_part"), UNI::String("/b_2_part")}));
}

// These tests make no connection; they look only at the address a request stores and at the header
// fields it would send.
class AuthorizedRequest : public testing::Test {
protected:
    void SetUp() override {
        auto& settings = Orvane::OrvNetworkSettings::GetInstance();
        settings.Reset();
        // The address has a path, /v4/, while the tests use others such as /ski/x and still expect
        // the token: the path plays no part in deciding what a service host is.
        settings.SetServerURL(Orvane::SERVICE_MAIN, UNI::String("https://api.example.test/v4/"));
        // This address is given without a scheme and with its own port, so the images host counts
        // as a service host only on port 8443.
        settings.SetServerURL(Orvane::SERVICE_IMAGES, UNI::String("images.example.test:8443/"));
        settings.SetDeveloperToken(UNI::String(kDeveloperToken));
    }
    void TearDown() override { Orvane::OrvNetworkSettings::GetInstance().Reset(); }

    // The value is compared too, not only the name, so a request that carries some other token
    // gives false.
    static bool HasToken(const OrvAuthorizedNetworkRequest& request) {
        const auto fields = request.GetConnectionHeaderFields();
        const auto found =
            fields.find(UNI::String(OrvAuthorizedNetworkRequest::kDeveloperTokenName));
        return found != fields.end() && found->second == UNI::String(kDeveloperToken);
    }
};

TEST_F(AuthorizedRequest, SetUrlForcesHttpsAndSendsTheTokenOnlyToServiceHosts) {
    struct Case {
        const char* given;
        const char* stored;
        bool token;
    };
    const Case kCases[] = {
        {"http://api.example.test/ski/x", "https://api.example.test/ski/x", true},
        {"api.example.test/ski/x", "https://api.example.test/ski/x", true},
        {"https://api.example.test/ski/x", "https://api.example.test/ski/x", true},
        {"https://API.example.test:443/x", "https://API.example.test:443/x", true},
        {"https://images.example.test:8443/p.png", "https://images.example.test:8443/p.png", true},
        {"https://images.example.test/p.png", "https://images.example.test/p.png", false},
        {"https://api.example.test.evil.test/x", "https://api.example.test.evil.test/x", false},
        {"https://api.example.test@evil.test/x", "https://api.example.test@evil.test/x", false},
        {"https://cdn.example.test/file", "https://cdn.example.test/file", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.given);
        // Each case needs a new request: one that already carries the token would refuse the rows
        // with other hosts. The 3 is the optional data, which must still be there after SetURL.
        OrvAuthorizedNetworkRequest request(3, true);
        ASSERT_TRUE(request.SetURL(UNI::String(c.given)));
        UNI::String stored;
        ASSERT_TRUE(request.GetURL(stored));
        EXPECT_EQ(stored, UNI::String(c.stored));
        EXPECT_EQ(HasToken(request), c.token);
        EXPECT_EQ(request.GetOptionalData(), 3);
    }
}

// A header cannot be taken back: once the token is on, the request refuses
// to be pointed at any other host.
TEST_F(AuthorizedRequest, RequestCarryingTheTokenRefusesAnotherHost) {
    OrvAuthorizedNetworkRequest request(true);
    ASSERT_TRUE(request.SetURL(UNI::String("https://api.example.test/a")));
    EXPECT_FALSE(request.SetURL(UNI::String("https://cdn.example.test/a")));
    // The refused call must leave the earlier address in place, so the token still goes only where
    // it was meant to go.
    UNI::String stored;
    ASSERT_TRUE(request.GetURL(stored));
    EXPECT_EQ(stored, UNI::String("https://api.example.test/a"));
    // Another path on the same host is accepted, so the refusal concerns the host and not every
    // change of address.
    EXPECT_TRUE(request.SetURL(UNI::String("https://api.example.test/b")));
}

// A downloader's own configured server joins the service hosts (for the
// process: each run of the case names a host of its own).
TEST_F(AuthorizedRequest, ConfiguredServerAddressReceivesTheToken) {
    // Static, so that repeated runs in one process use terrain1, terrain2 and so on; a host added
    // by an earlier run would make the first check fail.
    static int run = 0;
    const std::string host = "terrain" + std::to_string(++run) + ".example.test";
    OrvAuthorizedNetworkRequest before(true);
    ASSERT_TRUE(before.SetURL(UNI::String("https://" + host + ":9443/ski/a")));
    EXPECT_FALSE(HasToken(before));
    // Added as http yet matched by an https request on the same port: the scheme given here does
    // not keep the address from matching.
    OrvAuthorizedNetworkRequest::AddServiceAddress(UNI::String("http://" + host + ":9443/"));
    OrvAuthorizedNetworkRequest after(true);
    ASSERT_TRUE(after.SetURL(UNI::String("https://" + host + ":9443/ski/a")));
    EXPECT_TRUE(HasToken(after));
    // Without a port the address means 443, not the 9443 that was added, so the same host name is
    // not enough.
    OrvAuthorizedNetworkRequest otherPort(true);
    ASSERT_TRUE(otherPort.SetURL(UNI::String("https://" + host + "/ski/a")));
    EXPECT_FALSE(HasToken(otherPort));
}

// The token is the one held when the request was made.
TEST_F(AuthorizedRequest, TokenSetLaterReachesOnlyNewRequests) {
    // The token is taken when the request is constructed, not in SetURL: this one is made before
    // the change, gets its address after it, and still sends the first token.
    OrvAuthorizedNetworkRequest before(true);
    Orvane::OrvNetworkSettings::GetInstance().SetDeveloperToken(UNI::String("second"));
    OrvAuthorizedNetworkRequest after(true);
    ASSERT_TRUE(before.SetURL(UNI::String("https://api.example.test/a")));
    ASSERT_TRUE(after.SetURL(UNI::String("https://api.example.test/a")));
    // HasToken compares with the first token, so true here means that the later setting did not
    // reach the request.
    EXPECT_TRUE(HasToken(before));
    const auto fields = after.GetConnectionHeaderFields();
    EXPECT_EQ(fields.at(UNI::String(OrvAuthorizedNetworkRequest::kDeveloperTokenName)),
              UNI::String("second"));
}

TEST(AuthorizedRequestOrigin, OriginNormalisesSchemeHostAndPort) {
    struct Case {
        const char* url;
        const char* origin;
    };
    // The host is put in lower case, user information, path and query are dropped, and the port is
    // always written out: 443 for https and 80 for http when the URL names none. Brackets around
    // an IPv6 address stay, so its colons are not taken for the port's. The last three rows have
    // no scheme, no host, and a port that is not a number.
    const Case kCases[] = {
        {"https://Host.Test/a?b", "https://host.test:443"},
        {"http://host.test", "http://host.test:80"},
        {"https://u:p@host.test:8443/", "https://host.test:8443"},
        {"https://[::1]:9/x", "https://[::1]:9"},
        {"host.test/a", ""},
        {"https:///a", ""},
        {"https://host.test:8x/", ""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(OrvAuthorizedNetworkRequest::OriginOf(UNI::String(c.url)), UNI::String(c.origin))
            << c.url;
    }
}

}  // namespace orv_multiple_files_downloader_test
