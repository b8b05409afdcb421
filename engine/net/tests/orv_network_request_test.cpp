/*
 * Performs single requests against loopback servers and checks where the answer lands, which
 * callback hears of it and what the server received. Each test sets up a request, points its
 * callbacks at a Seen record, calls Perform, which returns when the transfer is over, and then
 * compares the record, the temporary folder and the server's log. A finished HTTP exchange goes to
 * the done callback with its status, even a 404, while a transport failure goes to the fail
 * callback with a libcurl code. The transport settings are shared by the whole process, so the
 * fixture sets them before each test and clears them afterwards.
 */
#include "engine/net/orv_network_request.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/net/vmh_transport_settings.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace request_test {

using Orvane::OrvNetworkRequest;
using Orvane::OrvRequestCaller;
using testsupport::LoopbackServer;
using testsupport::Reply;

// What the callbacks of one request saw.
struct Seen {
    int doneCalls = 0;
    int failCalls = 0;
    // Written by both callbacks: an HTTP status after done, a CURLcode after fail.
    int code = 0;
    std::string data;
    bool dataGiven = false;
    std::int64_t contentLength = 0;
    std::string eTag;
    std::string lastModified;
    // Left empty, it lets the transfer go on.
    std::function<int(double)> onProgress;
};

// The header values are copied out here so that the test can compare them after Perform has
// returned.
bool OnDone(OrvRequestCaller& caller, int code, const char*) {
    auto* seen = static_cast<Seen*>(caller.userPointer);
    ++seen->doneCalls;
    seen->code = code;
    seen->contentLength = caller.contentLength;
    seen->eTag = caller.eTag.toUtf8();
    seen->lastModified = caller.lastModified.toUtf8();
    if (caller.data != nullptr) {
        seen->dataGiven = true;
        // Read as a zero-terminated string, so the block must end in a zero byte and a body
        // holding one would be cut there.
        seen->data = caller.data;
        delete[] caller.data;
    }
    return true;
}

bool OnFail(OrvRequestCaller& caller, int code, const char*) {
    auto* seen = static_cast<Seen*>(caller.userPointer);
    ++seen->failCalls;
    seen->code = code;
    return true;
}

// The return value steers the transfer: 0 continues, and another value such as 1 makes it end with
// CURLE_ABORTED_BY_CALLBACK.
int OnProgress(OrvRequestCaller& caller, double, double downloaded, double, double) {
    auto* seen = static_cast<Seen*>(caller.userPointer);
    return seen->onProgress ? seen->onProgress(downloaded) : 0;
}

// The request keeps the address of the record, so the record must live for as long as the request
// can still call back.
void Watch(OrvNetworkRequest& request, Seen& seen) {
    request.RegisterConnectionDoneCallback(&seen, &OnDone);
    request.RegisterConnectionFailCallback(&seen, &OnFail);
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

Reply Answer(int status, const std::string& body, const std::string& headers = {}) {
    return Reply{testsupport::RawAnswer(status, body, headers)};
}

// Every test talks HTTPS to its own server under the test's CA.
class NetworkRequestTest : public testing::Test {
protected:
    // The first setting is the certificate file to trust, the second whether plain HTTP is
    // allowed. With false, an http address is refused.
    void SetUp() override { vmh::Net::SetTransportSettings({ca.pemPath, false}); }
    void TearDown() override { vmh::Net::SetTransportSettings({}); }

    static UNI::String U(const std::string& text) { return UNI::String(text); }
    // The closing slash matters, as the file name is put straight behind this text: the folder
    // plus "tile.qz3" becomes the full path.
    UNI::String Folder() const { return U(folder.path().string() + "/"); }

    testsupport::TestCertificate ca;
    testsupport::TempDir folder;
};

// One row per way of keeping the answer: what is set, what the server says,
// and what the caller must see.
struct ModeCase {
    const char* name;
    std::function<void(OrvNetworkRequest&, const std::filesystem::path& folder)> setUp;
    int status;
    std::string headers;
    bool refused;         // the server's port is closed
    // The value the progress callback returns on every call, not a byte position. With 0 no
    // progress callback is registered.
    int progressAbortAt;  // 0: never
    bool performs;
    // The code is an HTTP status in rows that end in done and a CURLcode in rows that end in fail.
    int doneCalls, failCalls, code;
    std::string memory;       // answer handed to the done callback
    std::string fileName;     // file expected in the folder ("" none)
    std::string fileContent;  // its content
};

TEST_F(NetworkRequestTest, ModesKeepTheAnswerWhereTheyAreTold) {
    const std::string body = "the answer";
    // Two rows differ only in the Content-Disposition line: without it the folder receives "temp",
    // with it "chart.zip". The row that keeps nothing still ends in done with 200, so choosing a
    // target is optional.
    const ModeCase cases[] = {
        {"memory 200", [](auto& r, auto&) { r.SetDownloadInMemory(); }, 200, "", false, 0, true, 1,
         0, 200, body, "", ""},
        {"memory 404 is done", [](auto& r, auto&) { r.SetDownloadInMemory(); }, 404, "", false, 0,
         true, 1, 0, 404, body, "", ""},
        {"refused fails", [](auto& r, auto&) { r.SetDownloadInMemory(); }, 200, "", true, 0, false,
         0, 1, CURLE_COULDNT_CONNECT, "", "", ""},
        {"progress 1 aborts", [](auto& r, auto&) { r.SetDownloadInMemory(); }, 200, "", false, 1,
         false, 0, 1, CURLE_ABORTED_BY_CALLBACK, "", "", ""},
        {"file", [](auto& r, auto& f) { r.SetDownloadToFile(U((f / "out.bin").string())); }, 200,
         "", false, 0, true, 1, 0, 200, "", "out.bin", body},
        {"folder without a name", [](auto& r, auto& f) { r.SetDestPath(U(f.string() + "/")); }, 200,
         "", false, 0, true, 1, 0, 200, "", "temp", body},
        {"folder with the server's name",
         [](auto& r, auto& f) { r.SetDestPath(U(f.string() + "/")); }, 200,
         "Content-Disposition: attachment; filename=\"chart.zip\"\r\n", false, 0, true, 1, 0, 200,
         "", "chart.zip", body},
        {"nothing kept", [](auto&, auto&) {}, 200, "", false, 0, true, 1, 0, 200, "", "", ""},
        {"head", [](auto& r, auto&) { r.SetHeadMethod(); }, 200, "", false, 0, true, 1, 0, 200, "",
         "", ""},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each row, so that the directory listing below shows just what this
        // row wrote.
        testsupport::TempDir here;
        LoopbackServer server([&](const auto&) { return Answer(c.status, body, c.headers); }, &ca);
        std::string url = server.Url("/a");
        if (c.refused) {
            // Starting a server and letting it go out of scope yields a port that was free a
            // moment ago, so the connection is refused instead of timing out.
            LoopbackServer gone([](const auto&) { return Reply{}; }, &ca);
            url = gone.Url("/a");
        }  // its port is closed from here on
        OrvNetworkRequest request(7, true);
        Seen seen;
        Watch(request, seen);
        if (c.progressAbortAt != 0) {
            seen.onProgress = [&](double) { return c.progressAbortAt; };
            request.RegisterProgressCallback(&seen, &OnProgress);
        }
        ASSERT_TRUE(request.SetURL(U(url)));
        c.setUp(request, here.path());
        EXPECT_EQ(request.Perform(), c.performs);
        // Status 3 is a completed request and 4 a failed one. The 404 row ends in 3, because the
        // server did answer.
        EXPECT_EQ(request.GetStatus(), c.performs ? 3 : 4);
        EXPECT_EQ(seen.doneCalls, c.doneCalls);
        EXPECT_EQ(seen.failCalls, c.failCalls);
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.data, c.memory);
        std::vector<std::string> files;
        // Listing the folder also catches leftovers: when the server names the file, "temp" must
        // not remain beside "chart.zip".
        for (const auto& entry : std::filesystem::directory_iterator(here.path())) {
            files.push_back(entry.path().filename().string());
        }
        if (c.fileName.empty()) {
            EXPECT_TRUE(files.empty());
        } else {
            EXPECT_EQ(files, std::vector<std::string>{c.fileName});
            EXPECT_EQ(ReadFile(here.path() / c.fileName), c.fileContent);
        }
    }
}

// A request without an address is turned down before it begins: Perform returns false, neither
// callback runs and the status stays 0.
TEST_F(NetworkRequestTest, WithoutUrlNothingRuns) {
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    EXPECT_FALSE(request.Perform());
    EXPECT_EQ(seen.doneCalls + seen.failCalls, 0);
    EXPECT_EQ(request.GetStatus(), 0);
    EXPECT_FALSE(request.SetURL(UNI::String()));
}

TEST_F(NetworkRequestTest, HeaderNamesAreReadWithoutCase) {
    // HTTP/2 sends every name in lower case.
    LoopbackServer server(
        [](const auto&) {
            // The answer is written out by hand so that the header names stay in lower case. Its
            // content-length of 5 matches the body "abcde".
            return Reply{
                "HTTP/1.1 200 OK\r\ncontent-length: 5\r\netag: \"v7\"\r\n"
                "content-type: application/zip\r\nlast-modified: Wed, 21 Oct 2026 07:28:00 GMT\r\n"
                "content-disposition: attachment; filename=\"tile.qz3\"\r\n"
                "Connection: close\r\n\r\nabcde"};
        },
        &ca);
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(server.Url("/t")));
    request.SetDestPath(Folder());
    ASSERT_TRUE(request.Perform());
    EXPECT_EQ(seen.contentLength, 5);
    // The quotes are part of an ETag and must survive, since the value goes back unchanged in
    // If-None-Match.
    EXPECT_EQ(seen.eTag, "\"v7\"");
    EXPECT_EQ(seen.lastModified, "Wed, 21 Oct 2026 07:28:00 GMT");
    Orvane::OrvConnectionHeader header;
    ASSERT_TRUE(request.GetConnectionHeader(header));
    EXPECT_EQ(header.contentLength, 5);
    EXPECT_EQ(header.contentType, "application/zip");
    // The reported name is the full path of the file, not just the name the server sent.
    EXPECT_EQ(header.fileName.toUtf8(), folder.path().string() + "/tile.qz3");
    EXPECT_EQ(ReadFile(folder / "tile.qz3"), "abcde");
}

TEST_F(NetworkRequestTest, FolderModeReplacesAStaleTemp) {
    // The old content is longer than the new. Appending would leave both texts, and overwriting
    // without truncating would leave "fresh BYTES OF AN EARLIER ANSWER".
    WriteFile(folder / "temp", "STALE BYTES OF AN EARLIER ANSWER");
    LoopbackServer server([](const auto&) { return Answer(200, "fresh"); }, &ca);
    OrvNetworkRequest request;
    request.SetURL(U(server.Url("/a")));
    request.SetDestPath(Folder());
    ASSERT_TRUE(request.Perform());
    EXPECT_EQ(ReadFile(folder / "temp"), "fresh");
}

TEST_F(NetworkRequestTest, AnEmptyAnswerLeavesAnEmptyTemp) {
    // An empty body brings no data to write, so the old file has to be emptied by something other
    // than the arrival of the first chunk.
    WriteFile(folder / "temp", "STALE");
    LoopbackServer server([](const auto&) { return Answer(200, ""); }, &ca);
    OrvNetworkRequest request;
    request.SetURL(U(server.Url("/a")));
    request.SetDestPath(Folder());
    ASSERT_TRUE(request.Perform());
    EXPECT_EQ(ReadFile(folder / "temp"), "");
}

TEST_F(NetworkRequestTest, AnUnwritableChunkFailsTheTransfer) {
    LoopbackServer server([](const auto&) { return Answer(200, "data"); }, &ca);
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(server.Url("/a")));
    // The parent folder does not exist, so the file cannot be created. The setter is not where
    // this shows: the server's four bytes arrive, cannot be stored, and the transfer fails with a
    // write error.
    request.SetDownloadToFile(U((folder / "missing-folder" / "out").string()));
    EXPECT_FALSE(request.Perform());
    EXPECT_EQ(seen.doneCalls, 0);
    EXPECT_EQ(seen.failCalls, 1);
    EXPECT_EQ(seen.code, CURLE_WRITE_ERROR);
}

TEST_F(NetworkRequestTest, OnlyAPlainServerNameNamesTheFile) {
    // These are header values with their quotes. The third is sent as "a\\b", which is the quoted
    // form of a\b. The row covers separators, both dot names and an empty name, and each must fall
    // back to "temp".
    const char* names[] = {"\"../escaped\"", "\"a/b\"", "\"a\\\\b\"", "\"..\"", "\"\"", "\".\""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testsupport::TempDir outer;
        // The target is nested one level down so that "../escaped", if it were followed, would
        // land in the outer temporary folder, where the check below looks for it.
        const std::filesystem::path inner = outer.path() / "in";
        std::filesystem::create_directory(inner);
        LoopbackServer server(
            [&](const auto&) {
                return Answer(
                    200, "x",
                    std::string("Content-Disposition: attachment; filename=") + name + "\r\n");
            },
            &ca);
        OrvNetworkRequest request;
        request.SetURL(U(server.Url("/a")));
        request.SetDestPath(U(inner.string() + "/"));
        ASSERT_TRUE(request.Perform());
        EXPECT_EQ(ReadFile(inner / "temp"), "x");
        EXPECT_FALSE(std::filesystem::exists(outer.path() / "escaped"));
        // Exactly one entry, which is "temp": nothing was created under a part of the refused name
        // either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(inner),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(NetworkRequestTest, PlainHttpOnlyBySetting) {
    // Built without a certificate, the server speaks plain HTTP.
    LoopbackServer plain([](const auto&) { return Answer(200, "plain"); });
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(plain.Url("/a")));
    request.SetDownloadInMemory();
    EXPECT_FALSE(request.Perform());
    EXPECT_EQ(seen.code, CURLE_UNSUPPORTED_PROTOCOL);
    // The refusal comes before any request is sent, so the server's log stays empty.
    EXPECT_TRUE(plain.Requests().empty());
    // The same request object then succeeds, which shows that the setting is read at each Perform
    // and that a failed request can be performed again.
    vmh::Net::SetTransportSettings({ca.pemPath, true});
    EXPECT_TRUE(request.Perform());
    EXPECT_EQ(seen.data, "plain");
}

TEST_F(NetworkRequestTest, ARedirectToPlainHttpIsRefused) {
    LoopbackServer plain([](const auto&) { return Answer(200, "plain"); });
    LoopbackServer secure(
        [&](const auto&) { return Answer(302, "", "Location: " + plain.Url("/b") + "\r\n"); }, &ca);
    // A request built without arguments follows redirects, so it is the second hop that fails
    // here, not the first answer.
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(secure.Url("/a")));
    EXPECT_FALSE(request.Perform());
    EXPECT_EQ(seen.code, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE(plain.Requests().empty());
}

// A request's own header lines hold tokens: a redirect takes them to another
// path of the same server, never to another origin (here: another port).
TEST_F(NetworkRequestTest, OwnHeaderLinesFollowARedirectOnlyOnTheirOrigin) {
    LoopbackServer other([](const auto&) { return Answer(200, "elsewhere"); }, &ca);
    // The handler uses the server it is being passed to. That works because the reference is read
    // when a request arrives, after construction has finished.
    LoopbackServer server(
        [&](const testsupport::ReceivedRequest& r) {
            if (r.target == "/same")
                return Answer(302, "", "Location: " + server.Url("/b") + "\r\n");
            if (r.target == "/away")
                return Answer(302, "", "Location: " + other.Url("/b") + "\r\n");
            return Answer(200, "arrived");
        },
        &ca);
    struct Case {
        const char* start;
        bool ownHeader;
        bool performs;
        int code;
        // A running total over the rows, not a count for one row: the log of the other server is
        // never cleared, so the row that reaches it has to come last.
        std::size_t otherRequests;
    };
    // With a token, "/same" arrives and "/away" stops with a write error before the other server
    // sees anything. Without a token "/away" may be followed, so the other server's total goes
    // from 0 to 1.
    const Case cases[] = {
        {"/same", true, true, 200, 0},
        {"/away", true, false, CURLE_WRITE_ERROR, 0},
        {"/away", false, true, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.ownHeader ? " with a token" : ""));
        // The server is shared by the rows, so each one measures its own traffic against the count
        // before it.
        const std::size_t before = server.Requests().size();
        OrvNetworkRequest request(true);
        Seen seen;
        Watch(request, seen);
        request.SetURL(U(server.Url(c.start)));
        request.SetDownloadInMemory();
        if (c.ownHeader) request.SetConnectionHeaderField(U("X-Orvane-Developer-Token"), U("s"));
        EXPECT_EQ(request.Perform(), c.performs);
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.failCalls, c.performs ? 0 : 1);
        EXPECT_EQ(other.Requests().size(), c.otherRequests);
        for (const auto& received : other.Requests())
            EXPECT_EQ(received.Header("X-Orvane-Developer-Token"), "");
        if (c.ownHeader && c.performs) {
            const auto requests = server.Requests();
            // Two requests came in, "/same" and then the redirect target "/b", and the second must
            // still carry the token.
            ASSERT_EQ(requests.size(), before + 2);
            EXPECT_EQ(requests.back().Header("X-Orvane-Developer-Token"), "s");
        }
    }
}

TEST_F(NetworkRequestTest, AnUntrustedCertificateFails) {
    LoopbackServer server([](const auto&) { return Answer(200, "x"); }, &ca);
    // Cleared after the server has started: it still presents the test certificate, but the client
    // no longer has the CA that signed it.
    vmh::Net::SetTransportSettings({});
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(server.Url("/a")));
    EXPECT_FALSE(request.Perform());
    EXPECT_EQ(seen.code, CURLE_PEER_FAILED_VERIFICATION);
    // Verification fails during the TLS handshake, before an HTTP request could be sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NetworkRequestTest, HeaderLinesReachTheServerAsWritten) {
    LoopbackServer server([](const auto&) { return Answer(200, ""); }, &ca);
    OrvNetworkRequest request;
    request.SetURL(U(server.Url("/a")));
    // A refused field must leave no trace. The log checks at the end look for X-Split and for the
    // X-Injected line it would have produced.
    EXPECT_FALSE(request.SetConnectionHeaderField(U("X-Empty"), UNI::String()));
    // A line break inside the value would end this header line and start another, so the whole
    // field is refused.
    EXPECT_FALSE(request.SetConnectionHeaderField(U("X-Split"), U("a\r\nX-Injected:1")));
    EXPECT_TRUE(request.SetConnectionHeaderField(U("X-One"), U("1")));
    EXPECT_TRUE(request.SetConditionalGet(OrvNetworkRequest::IF_MODIFIED_SINCE,
                                          U("Wed, 21 Oct 2026 07:28:00 GMT")));
    EXPECT_TRUE(request.SetConditionalGet(OrvNetworkRequest::IF_NONE_MATCH, U("\"v7\"")));
    // This map is a reading of the stored lines, not the full list of what is sent:
    // If-Modified-Since is absent from it yet reaches the server below.
    const auto fields = request.GetConnectionHeaderFields();
    EXPECT_EQ(fields.count(U("X-One")), 1u);
    EXPECT_EQ(fields.count(U("If-Modified-Since")), 0u);  // its date holds further colons
    ASSERT_TRUE(request.Perform());
    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Header("X-One"), "1");
    EXPECT_EQ(log[0].Header("If-Modified-Since"), "Wed, 21 Oct 2026 07:28:00 GMT");
    EXPECT_EQ(log[0].Header("If-None-Match"), "\"v7\"");
    EXPECT_EQ(log[0].Header("X-Injected"), "");
    EXPECT_EQ(log[0].Header("X-Split"), "");
}

// Each row sets a method and a body, performs, and compares the server's record of method, body
// and content type. DELETE carries neither a body nor a type, and a header that was not sent reads
// as empty.
TEST_F(NetworkRequestTest, BodiesGoUpWithTheirMethods) {
    const std::filesystem::path upload = folder / "up.bin";
    WriteFile(upload, "file body");
    WriteFile(folder / "empty.bin", "");
    LoopbackServer server([](const auto& r) { return Answer(200, "re:" + r.body); }, &ca);
    struct Case {
        const char* name;
        // Returns whether the request accepted the settings, so that a refused setter fails the
        // row before any transfer.
        std::function<bool(OrvNetworkRequest&)> setUp;
        const char* method;
        const char* body;
        const char* contentType;
    };
    const Case cases[] = {
        {"post",
         [](auto& r) {
             return r.SetPOSTMode(U("a=1"), OrvNetworkRequest::CONTENT_FORM_URLENCODED) &&
                    r.SetDownloadInMemory();
         },
         "POST", "a=1", "application/x-www-form-urlencoded"},
        {"put",
         [](auto& r) {
             return r.SetPUTMode(U("{\"k\":1}"), OrvNetworkRequest::CONTENT_JSON) &&
                    r.SetDownloadInMemory();
         },
         "PUT", "{\"k\":1}", "application/json"},
        {"upload file",
         [&](auto& r) {
             // Uploading a file uses POST. The body is the file's content, not its path.
             return r.SetUploadFromFile(U(upload.string()),
                                        OrvNetworkRequest::CONTENT_OCTET_STREAM);
         },
         "POST", "file body", "application/octet-stream"},
        {"delete", [](auto& r) { return r.SetDeleteMethod(); }, "DELETE", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = server.Requests().size();
        OrvNetworkRequest request;
        Seen seen;
        Watch(request, seen);
        request.SetURL(U(server.Url("/b")));
        ASSERT_TRUE(c.setUp(request));
        ASSERT_TRUE(request.Perform());
        const auto log = server.Requests();
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.back().method, c.method);
        EXPECT_EQ(log.back().body, c.body);
        EXPECT_EQ(log.back().Header("Content-type"), c.contentType);
    }
    OrvNetworkRequest request;
    // There must be something to send: an empty file and an empty PUT text are both refused by the
    // setter.
    EXPECT_FALSE(request.SetUploadFromFile(U((folder / "empty.bin").string()),
                                           OrvNetworkRequest::CONTENT_OCTET_STREAM));
    EXPECT_FALSE(request.SetPUTMode(UNI::String(), OrvNetworkRequest::CONTENT_JSON));
}

// No done callback is registered here, so the block is fetched from the request instead. Asking
// twice gives the same pointer, not a second copy, and the caller frees it exactly once.
TEST_F(NetworkRequestTest, TheMemoryAnswerIsOneBlockHandedOutOnce) {
    LoopbackServer server([](const auto&) { return Answer(200, "kept"); }, &ca);
    OrvNetworkRequest request;
    request.SetURL(U(server.Url("/a")));
    request.SetDownloadInMemory();
    ASSERT_TRUE(request.Perform());
    char* first = request.GetMemoryDownloadedContent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(request.GetMemoryDownloadedContent(), first);
    EXPECT_STREQ(first, "kept");
    delete[] first;
}

TEST_F(NetworkRequestTest, SettingsAreRefusedDuringTheTransfer) {
    LoopbackServer server([](const auto&) { return Answer(200, std::string(1000, 'x')); }, &ca);
    OrvNetworkRequest request;
    Seen seen;
    bool refused = true;
    seen.onProgress = [&](double) {
        // One accepted setting turns the flag false for the rest of the transfer. Status 2 is that
        // of a running request.
        refused = refused && !request.SetURL(U("https://127.0.0.1:1/other")) &&
                  !request.SetDownloadToFile(U("/tmp/x")) && request.GetStatus() == 2;
        // Lets the transfer finish, so that the address can be compared afterwards.
        return 0;
    };
    request.RegisterProgressCallback(&seen, &OnProgress);
    request.SetURL(U(server.Url("/a")));
    request.SetDownloadInMemory();
    ASSERT_TRUE(request.Perform());
    EXPECT_TRUE(refused);
    UNI::String url;
    ASSERT_TRUE(request.GetURL(url));
    // The address is still the one set before the transfer.
    EXPECT_EQ(url.toUtf8(), server.Url("/a"));
}

TEST_F(NetworkRequestTest, ResetOptionsForgetsCallbacksAndTarget) {
    LoopbackServer server([](const auto&) { return Answer(200, "x"); }, &ca);
    OrvNetworkRequest request;
    Seen seen;
    Watch(request, seen);
    request.SetURL(U(server.Url("/a")));
    request.SetDownloadToFile(U((folder / "f").string()));
    // Takes the request back to status 0, as if newly made, so the address has to be set again
    // before the next Perform.
    ASSERT_TRUE(request.ResetOptions());
    EXPECT_EQ(request.GetStatus(), 0);
    UNI::String path;
    EXPECT_FALSE(request.GetDownloadFullPath(path));
    ASSERT_TRUE(request.SetURL(U(server.Url("/a"))));
    ASSERT_TRUE(request.Perform());
    // The answer did arrive, but the callbacks and the target file set before the reset are gone.
    EXPECT_EQ(seen.doneCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "f"));
}

TEST_F(NetworkRequestTest, RedirectsAreFollowedAtMostTwiceWhenAsked) {
    // /r<n> sends n more redirects before the answer.
    LoopbackServer server(
        [&](const testsupport::ReceivedRequest& r) {
            // Skips the two characters "/r": "/r3" gives 3 and redirects to "/r2".
            const int left = std::stoi(r.target.substr(2));
            if (left == 0) return Answer(200, "arrived");
            return Answer(302, "", "Location: /r" + std::to_string(left - 1) + "\r\n");
        },
        &ca);
    struct Case {
        int redirects;
        bool follow;
        bool performs;
        int code;
    };
    // From "/r2" two redirects lead to "/r0" and the answer. From "/r3" a third would be needed,
    // which exceeds the limit and fails. With following off, the 302 itself is the answer and goes
    // to done.
    const Case cases[] = {
        {2, true, true, 200},
        {3, true, false, CURLE_TOO_MANY_REDIRECTS},
        {1, false, true, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirects);
        OrvNetworkRequest request(c.follow);
        Seen seen;
        Watch(request, seen);
        request.SetURL(U(server.Url("/r" + std::to_string(c.redirects))));
        request.SetDownloadInMemory();
        EXPECT_EQ(request.Perform(), c.performs);
        EXPECT_EQ(seen.code, c.code);
        // A 302 that is not followed also counts as performed, so the body is compared only where
        // the end of the chain was reached.
        if (c.code == 200) {
            EXPECT_EQ(seen.data, "arrived");
        }
    }
}

// The flags are joined into one comma-separated header, in the order identity, deflate, gzip. A
// request left alone offers gzip, and choosing none leaves nothing for the server to read.
TEST_F(NetworkRequestTest, AcceptedEncodingsAreTheChosenWords) {
    LoopbackServer server([](const auto&) { return Answer(200, ""); }, &ca);
    struct Case {
        int encodings;  // -1: the creation default
        const char* header;
    };
    const Case cases[] = {
        {-1, "gzip"},
        {OrvNetworkRequest::ENCODING_IDENTITY | OrvNetworkRequest::ENCODING_GZIP, "identity,gzip"},
        {OrvNetworkRequest::ENCODING_IDENTITY | OrvNetworkRequest::ENCODING_DEFLATE |
             OrvNetworkRequest::ENCODING_GZIP,
         "identity,deflate,gzip"},
        {OrvNetworkRequest::ENCODING_NONE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encodings);
        OrvNetworkRequest request;
        request.SetURL(U(server.Url("/e")));
        if (c.encodings >= 0) {
            ASSERT_TRUE(request.SetConnectionAcceptEncoding(c.encodings));
        }
        ASSERT_TRUE(request.Perform());
        // The server serves every row, so the last entry of its log is the one that belongs to
        // this request.
        EXPECT_EQ(server.Requests().back().Header("Accept-Encoding"), c.header);
    }
}

}  // namespace request_test
