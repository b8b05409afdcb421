// The chart-files client against the HTTPS fake on 127.0.0.1: what it sends
// byte for byte, how it reads each kind of answer, and what a download
// leaves in the folder.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/products/tests/support/chart_files_fixture.h"
#include "engine/products/tiles_css_rest_client.h"
#include "tests/support/eventually.h"
#include "tests/support/generous_wait.h"

namespace tiles_css_rest_client_test {

using TilesDataDownloader::CoverageTileInfo;
using TilesDataDownloader::CSSRestClient;
using TilesDataDownloader::SubscriptionType;
using TilesDataDownloader::TileManifestRequestInfo;

// One completion's arguments, waited for from the test thread.
struct Outcome {
    // Guards the fields below while a completion may still run. Tests read the lists without it,
    // but after Wait has returned.
    std::mutex mutex;
    std::condition_variable done;
    std::optional<CSSRestClient::NetResp_t> response;
    std::vector<CoverageTileInfo> tiles;
    std::vector<std::string> filesToRemove;
    // Counts completions instead of holding a flag, so a test can also check that a request
    // completed exactly once.
    int calls = 0;

    // The callbacks made here hold a pointer to this object, so it must outlive the request it is
    // handed to.
    CSSRestClient::ListingCompletion Listing() {
        return [this](const CSSRestClient::NetResp_t& r, const std::vector<CoverageTileInfo>& t) {
            Set(r, t, {});
        };
    }
    CSSRestClient::UpdatesCompletion Updates() {
        return [this](const CSSRestClient::NetResp_t& r, std::vector<CoverageTileInfo> t,
                      std::vector<std::string> f) { Set(r, t, f); };
    }
    CSSRestClient::DownloadCompletion Download() {
        return [this](const CSSRestClient::NetResp_t& r) { Set(r, {}, {}); };
    }
    CSSRestClient::NetResp_t Wait() {
        std::unique_lock lock(mutex);
        // The predicate lets Wait return at once when the completion ran before it was called, as
        // may happen when a download is refused without a request. A timeout is recorded as a
        // failure but does not end the test: the caller then gets a default response.
        EXPECT_TRUE(done.wait_for(lock, testsupport::kGenerousWait, [this] { return calls > 0; }));
        return response.value_or(CSSRestClient::NetResp_t{});
    }

private:
    void Set(const CSSRestClient::NetResp_t& r, std::vector<CoverageTileInfo> t,
             std::vector<std::string> f) {
        std::lock_guard lock(mutex);
        response = r;
        tiles = std::move(t);
        filesToRemove = std::move(f);
        ++calls;
        // Notifies with the mutex still held. The waiting test cannot return from Wait and destroy
        // this object, condition variable included, until the lock is released.
        done.notify_all();
    }
};

// Takes the bytes by value because CalculateMD5 wants a pointer to non-const data.
std::string Md5Of(std::string bytes) {
    return CalculateMD5(reinterpret_cast<unsigned char*>(bytes.data()),
                        static_cast<unsigned>(bytes.size()))
        .cString();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CSSRestClientTest : public ::testing::Test {
protected:
    tmtest::ChartFilesFixture f;
    // Declared after the fixture because it is made from it; members are destroyed in reverse, so
    // the client goes before the server and settings it uses.
    std::shared_ptr<CSSRestClient> client = f.MakeClient();

    // Reads the token at the time of the call. After a test changes the token this gives the new
    // one, so an older value has to be saved beforehand.
    std::string Bearer() const { return "Bearer " + f.settings->GetJWTToken(); }
};

TEST_F(CSSRestClientTest, ListingSendsTheBoxInNameOrderWithTheFourHeaders) {
    Outcome outcome;
    // The arguments run east, west, south, north, unlike the query, which is sorted by name. Four
    // different numbers make a swapped pair show up in the target.
    auto task = client->RequestTilesDescription(300, 100, 200, 400, SubscriptionType::Standard,
                                                outcome.Listing());
    const CSSRestClient::NetResp_t response = outcome.Wait();
    EXPECT_TRUE(response.success);
    const auto requests = f.fake.ChartFiles().Requests();
    // The exact count also rules out a hidden retry or a second request for the same listing.
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.target, "/Files/" + f.fake.ChartFilesGuid() +
                            "/BoundingBox?east=300&north=400&orvaneSubscriptionType=1&south=200&"
                            "west=100");
    EXPECT_EQ(r.Header("Authorization"), Bearer());
    EXPECT_EQ(r.Header("User-Agent"), tmtest::ChartFilesFixture::kUserAgent);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("api-version"), "3.0");
    EXPECT_TRUE(r.body.empty());
}

TEST_F(CSSRestClientTest, NegativeBordersArePercentEncoded) {
    // The minus sign is sent as %2d with a lower-case d. The static builder is checked first, then
    // the query the server received, so that a second encoding on the way, which would give %252d,
    // would be noticed.
    EXPECT_EQ(CSSRestClient::CreateTilesDescriptionQuery(10, -536870912, -5, 20,
                                                         SubscriptionType::Standard),
              "east=10&north=20&orvaneSubscriptionType=1&south=%2d5&west=%2d536870912");
    Outcome outcome;
    auto task = client->RequestTilesDescription(10, -536870912, -5, 20, SubscriptionType::Standard,
                                                outcome.Listing());
    EXPECT_TRUE(outcome.Wait().success);
    ASSERT_EQ(f.fake.ChartFiles().Requests().size(), 1u);
    EXPECT_EQ(f.fake.ChartFiles().Requests()[0].query,
              "east=10&north=20&orvaneSubscriptionType=1&south=%2d5&west=%2d536870912");
}

TEST_F(CSSRestClientTest, ListingReadsTheFilesOfTheArea) {
    // Map id 4000000000 is above 2147483647 and so comes through only if it is read as an unsigned
    // 32-bit number. The listed size of 10 is the length of the body "0123456789".
    f.AddFile(
        {"ABCD.GMP", "0123456789", "", "Keldra/1", 0x8000, 7, 800, 4000000000u, 0, 0, 1000, 1000});
    Outcome outcome;
    auto task = client->RequestTilesDescription(2000, -10, -10, 2000, SubscriptionType::Standard,
                                                outcome.Listing());
    ASSERT_TRUE(outcome.Wait().success);
    ASSERT_EQ(outcome.tiles.size(), 1u);
    const CoverageTileInfo& tile = outcome.tiles[0];
    EXPECT_EQ(tile.fileName, "ABCD.GMP");
    EXPECT_EQ(tile.url, f.fake.ChartFilesUrl() + "download/ABCD.GMP");
    EXPECT_EQ(tile.fileFlags, 0x8000u);
    EXPECT_EQ(tile.fileSize, 10);
    EXPECT_EQ(tile.productIdentifier, 7);
    EXPECT_EQ(tile.creationDay, 800);
    EXPECT_EQ(tile.mapId, 4000000000u);
    EXPECT_EQ(tile.downloadFilePath, "Keldra/1");
    EXPECT_EQ(tile.md5, "781e5e245d69b566979b86e28d23f2c7");  // MD5 of "0123456789"
}

TEST_F(CSSRestClientTest, UpdateCheckPostsTheInstalledFilesAsCompactJson) {
    struct Case {
        std::vector<TileManifestRequestInfo> installed;
        std::string body;
    };
    // With no files installed the body is still an array, "[]", not an empty body. In the second
    // case the keys are in name order without spaces, the map id is written unsigned and the
    // product identifier keeps its sign.
    const Case cases[] = {
        {{}, "[]"},
        {{{4000000000u, "A.GMP", 3}, {1, "B.GMP", -2}},
         R"([{"fileName":"A.GMP","mapId":4000000000,"productIdentifier":3},)"
         R"({"fileName":"B.GMP","mapId":1,"productIdentifier":-2}])"},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(CSSRestClient::CreateUpdatesReqBody(c.installed), c.body);
        Outcome outcome;
        auto task = client->RequestUpdatesList(c.installed, outcome.Updates());
        outcome.Wait();
        const auto requests = f.fake.ChartFiles().Requests();
        // The fake keeps the requests of earlier rounds, so the count grows by one per case and
        // the last entry is the one just sent.
        ASSERT_EQ(requests.size(), ++sent);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_EQ(requests.back().target, "/Files/" + f.fake.ChartFilesGuid());
        EXPECT_EQ(requests.back().body, c.body);
        EXPECT_EQ(requests.back().Header("api-version"), "3.0");
        EXPECT_EQ(requests.back().Header("Authorization"), Bearer());
    }
}

TEST_F(CSSRestClientTest, UpdateCheckPassesNewFilesAndRemovalsOn) {
    f.AddFile({"NEW.GMP", "abc", "", "", 0x8000, 1, 1, 5, 0, 0, 1, 1});
    // The final true marks the file for removal, so the answer names it in a different list from
    // the new file.
    f.AddFile({"GONE.GMP", "x", "", "", 0x8000, 1, 1, 6, 0, 0, 1, 1, true});
    Outcome outcome;
    // Map id 5 is installed under another name than the fake's NEW.GMP, and 6 is the file to
    // remove. The fake has nothing for 9, and it must appear in neither list.
    auto task = client->RequestUpdatesList({{5, "OLD.GMP", 1}, {6, "GONE.GMP", 1}, {9, "C.GMP", 1}},
                                           outcome.Updates());
    ASSERT_TRUE(outcome.Wait().success);
    ASSERT_EQ(outcome.tiles.size(), 1u);
    EXPECT_EQ(outcome.tiles[0].fileName, "NEW.GMP");
    EXPECT_EQ(outcome.filesToRemove, std::vector<std::string>{"GONE.GMP"});
}

// Which statuses each request accepts, and what a 401 tells the token source.
TEST_F(CSSRestClientTest, StatusesOfListingAndUpdateCheck) {
    struct Case {
        bool update;
        int status;
        std::string body;
        bool success;
        std::int64_t httpCode;
        int signals;
    };
    // A 304 is where the two requests differ: for the update check it means nothing has changed
    // and counts as success with empty lists, while for a listing it is a failure. On success
    // httpCode is 0, not 200; on failure it holds the status. Only a 401 signals the token source,
    // once per answer.
    const Case cases[] = {
        {false, 200, "[]", true, 0, 0},    {false, 304, "", false, 304, 0},
        {false, 401, "{}", false, 401, 1}, {false, 404, "{}", false, 404, 0},
        {true, 200, "[]", true, 0, 0},     {true, 304, "", true, 0, 0},
        {true, 401, "{}", false, 401, 1},  {true, 404, "{}", false, 404, 0},
    };
    int signals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.update ? " update" : " listing"));
        testsupport::Answer answer;
        answer.status = c.status;
        answer.body = c.body;
        // Set up for the next request whatever its method and target, since listing and update
        // check differ in both.
        f.fake.ChartFiles().Once("*", "*", answer);
        Outcome outcome;
        auto task = c.update ? client->RequestUpdatesList({{1, "A.GMP", 1}}, outcome.Updates())
                             : client->RequestTilesDescription(
                                   1, 0, 0, 1, SubscriptionType::Standard, outcome.Listing());
        const CSSRestClient::NetResp_t response = outcome.Wait();
        EXPECT_EQ(response.success, c.success);
        EXPECT_EQ(response.httpCode, c.httpCode);
        // An HTTP error is reported through httpCode alone; networkResult stays 0, which sets it
        // apart from an answer that could not be read.
        EXPECT_EQ(response.networkResult, 0);
        EXPECT_TRUE(outcome.tiles.empty());
        EXPECT_TRUE(outcome.filesToRemove.empty());
        // The token source counts over the whole test, so the expected number is a running sum of
        // the cases.
        signals += c.signals;
        EXPECT_EQ(f.tokens->Signals(), signals);
        EXPECT_EQ(outcome.calls, 1);
    }
}

// A 200 whose body is not a JSON array is not an area without files: the
// caller would record its cells known and empty for good.
TEST_F(CSSRestClientTest, AnAnswerThatIsNotAJsonArrayIsAFailure) {
    // These cover plain text, objects in place of the array, one of them with a familiar member
    // name, an empty body and an array cut off after a comma. An empty body passes for an update
    // check with status 304, but not with 200.
    for (const std::string body : {"not json", "{}", "{\"fileDownloadInfos\":[]}", "", "[1,"}) {
        for (const bool update : {false, true}) {
            SCOPED_TRACE(body + (update ? " update" : " listing"));
            f.fake.ChartFiles().Once("*", "*", testsupport::JsonAnswer(200, body));
            Outcome outcome;
            auto task = update ? client->RequestUpdatesList({{1, "A.GMP", 1}}, outcome.Updates())
                               : client->RequestTilesDescription(
                                     1, 0, 0, 1, SubscriptionType::Standard, outcome.Listing());
            const CSSRestClient::NetResp_t response = outcome.Wait();
            EXPECT_FALSE(response.success);
            EXPECT_EQ(response.httpCode, 0);
            // The status was 200, so httpCode stays 0 and the failure shows up as networkResult 2,
            // the same value a refused download gets.
            EXPECT_EQ(response.networkResult, 2);
        }
    }
}

TEST_F(CSSRestClientTest, EachRequestCarriesTheTokenOfItsOwnTime) {
    Outcome first;
    auto a =
        client->RequestTilesDescription(1, 0, 0, 1, SubscriptionType::Standard, first.Listing());
    first.Wait();
    const std::string firstToken = f.settings->GetJWTToken();
    // The client already exists when the token changes, so a token copied when it was made would
    // show up in the second request.
    f.settings->SetJWTToken(
        f.fake.LoginToken(tmtest::ChartFilesFixture::kEmail, testsupport::kFakeNowSeconds + 7200));
    Outcome second;
    auto b = client->RequestUpdatesList({}, second.Updates());
    second.Wait();
    const auto requests = f.fake.ChartFiles().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Header("Authorization"), "Bearer " + firstToken);
    EXPECT_EQ(requests[1].Header("Authorization"), Bearer());
    // Guards the test itself: if both tokens were equal, the two header checks above would prove
    // nothing.
    EXPECT_NE(firstToken, f.settings->GetJWTToken());
}

TEST_F(CSSRestClientTest, DownloadFetchesWithTheUserAgentAloneIntoTheFolder) {
    f.AddFile({"T1.GMP", "chart bytes", "", "", 0x8000, 1, 1, 3, 0, 0, 1, 1});
    Outcome outcome;
    auto task =
        client->DownloadTile(f.fake.ChartFilesUrl() + "download/T1.GMP", "T1.GMP7",
                             {11, "0f8b1d4dbcf8c3e6f5e1d4c4c7a0b1e8"}, outcome.Download(), {});
    // The digest above is not the file's: the download is refused.
    EXPECT_EQ(outcome.Wait().networkResult, 2);
    EXPECT_FALSE(std::filesystem::exists(f.downloads / "T1.GMP7"));

    Outcome good;
    // The same address is fetched under another local name, which shows that the file in the
    // folder takes its name from the second argument and not from the address.
    auto again = client->DownloadTile(f.fake.ChartFilesUrl() + "download/T1.GMP", "T1.GMP8",
                                      {11, Md5Of("chart bytes")}, good.Download(), {});
    const CSSRestClient::NetResp_t response = good.Wait();
    EXPECT_TRUE(response.success);
    EXPECT_EQ(ReadFile(f.downloads / "T1.GMP8"), "chart bytes");
    const auto requests = f.fake.ChartFiles().Requests();
    // Two requests for two downloads: the first one did fetch the bytes and was refused only after
    // they arrived.
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.target, "/download/T1.GMP");
        EXPECT_EQ(r.Header("User-Agent"), tmtest::ChartFilesFixture::kUserAgent);
        // A download goes to an address taken from an answer, and the login token is not sent
        // along with it.
        EXPECT_TRUE(r.Header("Authorization").empty());
        EXPECT_TRUE(r.Header("api-version").empty());
    }
}

// The listed size and digest are the only check a downloaded chart gets.
TEST_F(CSSRestClientTest, DownloadCountsOnlyWithTheListedSizeAndDigest) {
    f.AddFile({"T2.GMP", "0123456789", "", "", 0x8000, 1, 1, 3, 0, 0, 1, 1});
    const std::string md5 = "781e5e245d69b566979b86e28d23f2c7";
    struct Case {
        CSSRestClient::ExpectedFile expected;
        bool success;
    };
    // The digest is compared without regard to case, so the upper-case form passes. The body has
    // 10 bytes, so a size of 9 fails although the digest matches, and -1 does not switch the size
    // check off. The last digest differs from the right one in its final digit.
    const Case cases[] = {
        {{10, md5}, true}, {{10, "781E5E245D69B566979B86E28D23F2C7"}, true},
        {{9, md5}, false}, {{-1, md5}, false},
        {{10, ""}, false}, {{10, "781e5e245d69b566979b86e28d23f2c8"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case: with a shared one, a file left by a successful case
        // would be found by the check of a later one.
        const std::string name = "T2.GMP" + std::to_string(n++);
        SCOPED_TRACE(name);
        Outcome outcome;
        auto task = client->DownloadTile(f.fake.ChartFilesUrl() + "download/T2.GMP", name,
                                         c.expected, outcome.Download(), {});
        const CSSRestClient::NetResp_t response = outcome.Wait();
        EXPECT_EQ(response.success, c.success);
        EXPECT_EQ(response.networkResult, c.success ? 0 : 2);
        // Checks both directions: a good file must be there under its final name, and a refused
        // one must not remain.
        EXPECT_EQ(std::filesystem::exists(f.downloads / name), c.success);
    }
}

TEST_F(CSSRestClientTest, AFailedOrAbortedDownloadLeavesNoFile) {
    Outcome missing;
    auto task = client->DownloadTile(f.fake.ChartFilesUrl() + "download/NONE.GMP", "NONE.GMP1",
                                     {1, "x"}, missing.Download(), {});
    const CSSRestClient::NetResp_t notFound = missing.Wait();
    // No file of this name was added to the fake, so it answers 404; the status is passed on as it
    // is.
    EXPECT_EQ(notFound.httpCode, 404);
    EXPECT_FALSE(notFound.success);
    EXPECT_FALSE(std::filesystem::exists(f.downloads / "NONE.GMP1"));

    // The answer stops half-way until the test lets it go.
    auto hold = std::make_shared<testsupport::Hold>();
    testsupport::Answer slow = testsupport::TextAnswer(200, std::string(4096, 'z'));
    slow.hold = hold;
    // The server stops after 2048 of 4096 bytes, so the abort strikes a download that is under
    // way, not one that is finished or has yet to begin.
    slow.holdAtBodyByte = 2048;
    f.fake.ChartFiles().On("GET", "/download/SLOW.GMP", slow);
    Outcome aborted;
    auto running = client->DownloadTile(f.fake.ChartFilesUrl() + "download/SLOW.GMP", "SLOW.GMP1",
                                        {4096, "x"}, aborted.Download(), {});
    // Without this wait the abort could come before the request reached the server, and the
    // half-received case would not be tested.
    ASSERT_TRUE(hold->WaitReached(1));
    EXPECT_TRUE(running->Abort());
    // The completion still runs after an abort and gives 3, which tells it apart from a refused
    // file with 2. The server is released only afterwards, so this result cannot come from the
    // rest of the body arriving.
    EXPECT_EQ(aborted.Wait().networkResult, 3);
    hold->Release();
    EXPECT_FALSE(std::filesystem::exists(f.downloads / "SLOW.GMP1"));
}

// Only an https address is fetched, and only into a plain name of the
// folder: the answer's names and addresses are outside input.
TEST_F(CSSRestClientTest, DownloadRefusesOtherSchemesAndNamesLeavingTheFolder) {
    struct Case {
        std::string url;
        std::string name;
    };
    const std::string good = f.fake.ChartFilesUrl() + "download/A.GMP";
    // The first three rows have an acceptable name and a scheme other than https; the others have
    // a good address and an unacceptable name. Each row thus fails for one reason. A backslash is
    // refused as well as a slash, even where the system does not treat it as a separator.
    const Case cases[] = {
        {"http://127.0.0.1:1/download/A.GMP", "A.GMP1"},
        {"file:///etc/passwd", "A.GMP1"},
        {"ftp://127.0.0.1/A.GMP", "A.GMP1"},
        {good, "../A.GMP1"},
        {good, "sub/A.GMP1"},
        {good, "..\\A.GMP1"},
        {good, ""},
        {good, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.name);
        Outcome outcome;
        auto task = client->DownloadTile(c.url, c.name, {1, "x"}, outcome.Download(), {});
        // There is no task to abort, yet the completion is called all the same, so a caller that
        // waits for it does not hang.
        EXPECT_EQ(task, nullptr);
        EXPECT_EQ(outcome.Wait().networkResult, 2);
    }
    // The refusals happen before anything is sent: even the rows with a good address leave no
    // request.
    EXPECT_TRUE(f.fake.ChartFiles().Requests().empty());
    EXPECT_TRUE(std::filesystem::is_empty(f.downloads.path()));
    // The name with "../" would put its file beside the folder, where the emptiness check above
    // does not look.
    EXPECT_FALSE(std::filesystem::exists(f.downloads.path().parent_path() / "A.GMP1"));
}

TEST_F(CSSRestClientTest, DownloadReportsProgressOfTheBody) {
    const std::string body(300000, 'p');
    f.AddFile({"BIG.GMP", body, "", "", 0x8000, 1, 1, 3, 0, 0, 1, 1});
    // The progress callback may run on another thread than the test, so both sides take this mutex
    // around the list of reports.
    std::mutex mutex;
    std::vector<CSSRestClient::ProgressResp_t> reports;
    Outcome outcome;
    auto task = client->DownloadTile(f.fake.ChartFilesUrl() + "download/BIG.GMP", "BIG.GMP1",
                                     {300000, Md5Of(body)}, outcome.Download(),
                                     [&](const CSSRestClient::ProgressResp_t& p) {
                                         std::lock_guard lock(mutex);
                                         reports.push_back(p);
                                     });
    ASSERT_TRUE(outcome.Wait().success);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(reports.empty());
    // Only the last report is checked against the full size, because how many come before it
    // depends on the pieces in which the body arrives.
    EXPECT_EQ(reports.back().totalBytes, 300000u);
    EXPECT_EQ(reports.back().downloadedBytes, 300000u);
}

// What ParseTilesResponse makes of answers assembled by hand.
TEST(CSSRestClientParserTest, ReadsDescriptionsAsListed) {
    CSSRestClient::ParserResult out;
    // The answer begins with a byte order mark and a space, both of which are skipped. Files are
    // gathered from the lists of several entries in their order. An entry whose list is an object,
    // and one that is the number 5, add nothing and do not make the parse fail.
    ASSERT_TRUE(CSSRestClient::ParseTilesResponse(
        "\xEF\xBB\xBF [{\"other\":1,\"fileDownloadInfos\":["
        "{\"fileName\":\"A.GMP\",\"fileFlags\":\"0x8000\",\"creationDay\":800,"
        "\"productIdentifier\":7,\"mapId\":4294967295,\"fileSize\":2147483647},"
        "{\"fileName\":\"B.GMP\",\"removeFile\":true,\"fileFlags\":\"8000\"},"
        "{\"fileName\":\"C.GMP\",\"fileFlags\":\"40000zz\",\"fileSize\":2147483648,"
        "\"mapId\":-1,\"creationDay\":\"800\",\"removeFile\":false}]},"
        "{\"fileDownloadInfos\":[{\"fileName\":\"D.GMP\",\"fileFlags\":\"\"}]},"
        "{\"fileDownloadInfos\":{}}, 5]",
        out));
    // Three of the four files count as tiles; B.GMP is marked for removal and goes into the other
    // list alone.
    ASSERT_EQ(out.tiles.size(), 3u);
    EXPECT_EQ(out.tiles[0].fileName, "A.GMP");
    // Flags are hexadecimal text, with or without the 0x prefix. Reading stops at the first
    // character that is not a hex digit, so "40000zz" below gives 0x40000.
    EXPECT_EQ(out.tiles[0].fileFlags, 0x8000u);
    EXPECT_EQ(out.tiles[0].creationDay, 800);
    EXPECT_EQ(out.tiles[0].productIdentifier, 7);
    EXPECT_EQ(out.tiles[0].mapId, 4294967295u);
    EXPECT_EQ(out.tiles[0].fileSize, 2147483647);
    // Out of range or of another type: 0.
    EXPECT_EQ(out.tiles[1].fileName, "C.GMP");
    EXPECT_EQ(out.tiles[1].fileFlags, 0x40000u);
    // 2147483648 is one more than a signed 32-bit number holds, so it becomes 0 instead of
    // wrapping to a negative size; A.GMP has the largest size that fits. A map id of -1 and a
    // creation day given as text become 0 in the same way, and the file itself is kept.
    EXPECT_EQ(out.tiles[1].fileSize, 0);
    EXPECT_EQ(out.tiles[1].mapId, 0u);
    EXPECT_EQ(out.tiles[1].creationDay, 0);
    EXPECT_EQ(out.tiles[2].fileName, "D.GMP");
    EXPECT_EQ(out.tiles[2].fileFlags, 0u);
    EXPECT_EQ(out.filesToRemove, std::vector<std::string>{"B.GMP"});
}

TEST(CSSRestClientParserTest, DropsNamesThatAreNotPlainFileNames) {
    const std::string names[] = {
        R"("")",         R"("/")",        R"("\\")",   R"("..")", R"(".")", R"("a/b.GMP")",
        R"("a\\b.GMP")", R"("a\u0000b")", R"("../x")", "5",       "null"};
    for (const std::string& name : names) {
        // Names to be removed are held to the same rule as names to be fetched, so a removal
        // cannot point outside the folder either.
        for (const bool remove : {false, true}) {
            SCOPED_TRACE(name);
            CSSRestClient::ParserResult out;
            ASSERT_TRUE(CSSRestClient::ParseTilesResponse(
                "[{\"fileDownloadInfos\":[{\"fileName\":" + name + ",\"removeFile\":" +
                    (remove ? "true" : "false") + "},{\"fileName\":\"OK.GMP\"}]}]",
                out));
            // The bad name costs only its own entry: the file after it in the same list is still
            // read.
            ASSERT_EQ(out.tiles.size(), 1u);
            EXPECT_EQ(out.tiles.back().fileName, "OK.GMP");
            EXPECT_TRUE(out.filesToRemove.empty());
        }
    }
}

TEST(CSSRestClientParserTest, AnythingButAnArrayIsRefused) {
    // Includes a string that contains a bracket, an array that is never closed and a complete
    // array with text after it, so looking at the first character is not enough.
    for (const std::string body : {"", " ", "{}", "\"[\"", "[", "nul", "[]x"}) {
        SCOPED_TRACE(body);
        CSSRestClient::ParserResult out;
        // Left in the result on purpose: a refused answer must also clear what the caller passed
        // in, or old removals would be taken for new ones.
        out.filesToRemove.push_back("left over");
        EXPECT_FALSE(CSSRestClient::ParseTilesResponse(body, out));
        EXPECT_TRUE(out.tiles.empty());
        EXPECT_TRUE(out.filesToRemove.empty());
    }
    CSSRestClient::ParserResult out;
    // Blanks around and inside the brackets are allowed, and an empty array is a valid answer,
    // unlike the bodies above.
    EXPECT_TRUE(CSSRestClient::ParseTilesResponse(" [ ] ", out));
}

}  // namespace tiles_css_rest_client_test
