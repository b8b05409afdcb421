/*
 * Checks the tests' scripted HTTP server over real loopback connections, with libcurl for what a
 * proper client sees and raw sockets for exact bytes and malformed requests. A case makes its own
 * server, gives it answers, sends requests and compares what the client got with what the server
 * logged. Where an answer is held, the client runs on another thread, and the case first waits
 * until the request has reached the hold before it looks, releases or stops the server. The last
 * cases do the same over TLS, with certificates made on the spot.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/tests/curl_client.h"

namespace {

using testsupport::Answer;
using testsupport::Hold;
using testsupport::LoopbackServer;
using testsupport::ReceivedRequest;
using testsupport_tests::Fetch;
using testsupport_tests::Fetched;
using testsupport_tests::Perform;
using testsupport_tests::RawExchange;

// A whole answer as it goes on the wire, since a Reply carries the raw bytes. It announces the
// close that RawExchange reads up to.
constexpr char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

// Each length must be refused as a whole: letters, a sign, digits with a tail, a number too large
// for 64 bits, and a hexadecimal form whose leading 0 a lax parser would accept. Refused requests
// must also stay out of the log, or a test that counts requests would count them.
TEST(LoopbackServer, AnswersAMalformedContentLength400AndKeepsServing) {
    LoopbackServer server([](const ReceivedRequest&) { return testsupport::Reply{kOk}; });
    for (const char* length : {"abc", "-1", "12x", "99999999999999999999999", "0x10"}) {
        SCOPED_TRACE(length);
        const std::string answer =
            RawExchange(server.Port(),
                        std::string("POST /bad HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ") +
                            length + "\r\n\r\nbody");
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << answer;
    }
    EXPECT_TRUE(server.Requests().empty());

    // Blanks around a header's value are allowed, so "4 " has to be read as 4. That this is
    // answered at all shows that the five refusals left the server running.
    const std::string answer = RawExchange(
        server.Port(), "POST /good HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4 \r\n\r\nbody");
    EXPECT_EQ(answer, kOk);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/good");
    EXPECT_EQ(requests[0].body, "body");
}

TEST(LoopbackServer, AnswersMalformedRequestsAndChunkedBodies400AndKeepsServing) {
    LoopbackServer server;
    server.On("POST", "/up", testsupport::TextAnswer(200, "fine"));
    // In order: a request line without its parts, a header without a colon, a chunk size that is
    // not hexadecimal, and a chunk of 2 followed by more data where its line end belongs.
    const char* kBad[] = {
        "NONSENSE\r\n\r\n",
        "POST /up HTTP/1.1\r\nno colon here\r\n\r\n",
        "POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n",
        "POST /up HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n0\r\n\r\n",
    };
    for (const char* request : kBad) {
        SCOPED_TRACE(request);
        EXPECT_EQ(RawExchange(server.Port(), request).rfind("HTTP/1.1 400 ", 0), 0u);
    }
    EXPECT_TRUE(server.Requests().empty());
    // The extension after the size and the trailer after the last chunk are to be skipped: 3 bytes
    // "abc" and 2 bytes "de" make "abcde". Without "Connection: close" the server could keep the
    // connection, and RawExchange would wait for its time-out.
    const std::string answer =
        RawExchange(server.Port(),
                    "POST /up HTTP/1.1\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "abcde");
}

TEST(LoopbackServer, AnswersEachMethodAndPathAsScripted) {
    LoopbackServer server;
    Answer created = testsupport::JsonAnswer(201, R"({"id":7})");
    created.headers.emplace_back("X-Made", "yes");
    server.On("POST", "/items", created);
    server.On("GET", "/items", testsupport::JsonAnswer(200, "[]"));
    server.On("*", "/any", testsupport::TextAnswer(202, "any"));
    // "/files/" has seven characters, so substr(7) leaves what the star stood for:
    // "/files/a/b.bin" gives "a/b.bin".
    server.On("GET", "/files/*", [](const ReceivedRequest& r) {
        return testsupport::TextAnswer(200, "file " + r.path.substr(7));
    });
    // Added later, so it answers before the wider route.
    server.On("GET", "/files/special", testsupport::TextAnswer(200, "special"));
    // A later route for the same method and path replaces the first.
    server.On("GET", "/replaced", testsupport::TextAnswer(500, "old"));
    server.On("GET", "/replaced", testsupport::TextAnswer(200, "new"));

    struct Case {
        std::string method;
        std::string path;
        long status;
        std::string body;
    };
    // The query takes no part in the match. The star covers further slashes, but "/files" without
    // its slash does not match, and a path known for other methods still gets 404 with the method
    // named.
    const Case kCases[] = {
        {"POST", "/items", 201, R"({"id":7})"},
        {"GET", "/items?page=2", 200, "[]"},
        {"DELETE", "/items", 404, "no answer for DELETE /items"},
        {"PUT", "/any", 202, "any"},
        {"GET", "/files/a/b.bin", 200, "file a/b.bin"},
        {"GET", "/files", 404, "no answer for GET /files"},
        {"GET", "/files/special", 200, "special"},
        {"GET", "/replaced", 200, "new"},
        {"GET", "/nowhere", 404, "no answer for GET /nowhere"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.method + " " + c.path);
        Fetch fetch{server.Url(c.path), c.method};
        const Fetched got = Perform(fetch);
        EXPECT_EQ(got.curlCode, CURLE_OK);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
    }
    EXPECT_NE(Perform({server.Url("/items"), "POST"}).head.find("X-Made: yes\r\n"),
              std::string::npos);
}

TEST(LoopbackServer, GivesQueuedOneTimeAnswersFirstInOrder) {
    LoopbackServer server;
    server.On("GET", "/retry", testsupport::TextAnswer(200, "standing"));
    server.Once("GET", "/retry", testsupport::TextAnswer(503, "first"));
    server.Once("GET", "/retry", testsupport::TextAnswer(500, "second"));
    // Each queued answer is used up by one request, although the standing one was added first. The
    // fourth request shows that the standing answer is not used up.
    const std::vector<std::pair<long, std::string>> expected = {
        {503, "first"}, {500, "second"}, {200, "standing"}, {200, "standing"}};
    for (const auto& [status, body] : expected) {
        const Fetched got = Perform({server.Url("/retry")});
        EXPECT_EQ(got.status, status);
        EXPECT_EQ(got.body, body);
    }
}

TEST(LoopbackServer, LogsMethodPathRawQueryHeadersInOrderAndBody) {
    LoopbackServer server;
    server.On("POST", "/api/v4/things", testsupport::TextAnswer(200, ""));
    Fetch fetch{server.Url("/api/v4/things?b=2&a=%20x")};
    fetch.method = "POST";
    fetch.body = "payload";
    fetch.sendBody = true;
    // Two names that differ in more than case and one that is repeated show that the log keeps
    // order, spelling and duplicates.
    fetch.headers = {"X-Second: 2", "x-first: 1", "X-Second: again"};
    ASSERT_EQ(Perform(fetch).curlCode, CURLE_OK);

    ASSERT_EQ(server.Requests().size(), 1u);
    const ReceivedRequest got = server.Requests()[0];
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/api/v4/things");
    // The query is kept as sent, with "%20" not decoded, so a test can check the client's own
    // escaping.
    EXPECT_EQ(got.query, "b=2&a=%20x");
    EXPECT_EQ(got.target, "/api/v4/things?b=2&a=%20x");
    EXPECT_EQ(got.version, "HTTP/1.1");
    EXPECT_EQ(got.body, "payload");
    std::vector<std::pair<std::string, std::string>> ours;
    // libcurl adds headers of its own, such as Host, so just the ones set above are compared.
    for (const auto& h : got.headers)
        if (h.first.rfind("X-", 0) == 0 || h.first.rfind("x-", 0) == 0) ours.push_back(h);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"X-Second", "2"}, {"x-first", "1"}, {"X-Second", "again"}};
    EXPECT_EQ(ours, expected);
    // Lookup ignores case, while the stored name stays "x-first".
    EXPECT_EQ(got.Header("X-FIRST"), "1");
}

TEST(LoopbackServer, ReadsAChunkedUploadWhole) {
    LoopbackServer server;
    server.On("POST", "/upload", testsupport::TextAnswer(200, "stored"));
    Fetch fetch{server.Url("/upload")};
    // Longer than one piece of the client's read callback, with an ending that would be missing if
    // the last chunk were lost.
    fetch.body = std::string(100, 'x') + "end";
    fetch.chunkedUpload = true;
    const Fetched got = Perform(fetch);
    EXPECT_EQ(got.status, 200);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(server.Requests()[0].body, fetch.body);
}

TEST(LoopbackServer, SendsGzipAndChunkedBodiesThatClientsDecode) {
    const std::string text(5000, 'w');
    LoopbackServer server;
    Answer gz = testsupport::TextAnswer(200, text);
    gz.gzip = true;
    server.On("GET", "/gz", gz);
    Answer chunks = testsupport::TextAnswer(200, "0123456789");
    chunks.chunked = true;
    chunks.chunkBytes = 4;
    server.On("GET", "/chunks", chunks);
    // Compressed first and then cut into chunks of 10 bytes, so the client has to join the chunks
    // before it can decompress.
    Answer both = gz;
    both.chunked = true;
    both.chunkBytes = 10;
    server.On("GET", "/both", both);

    for (const char* path : {"/gz", "/both"}) {
        SCOPED_TRACE(path);
        Fetch fetch{server.Url(path)};
        fetch.acceptGzip = true;
        const Fetched got = Perform(fetch);
        EXPECT_EQ(got.curlCode, CURLE_OK);
        EXPECT_EQ(got.body, text);
        EXPECT_NE(got.head.find("Content-Encoding: gzip\r\n"), std::string::npos);
    }
    EXPECT_EQ(Perform({server.Url("/chunks")}).body, "0123456789");
    // On the wire: the gzip magic, and the chunks as sized.
    const std::string gzWire =
        RawExchange(server.Port(), "GET /gz HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(gzWire.find("\r\n\r\n\x1f\x8b"), std::string::npos);
    EXPECT_LT(gzWire.size(), text.size());
    const std::string chunkWire =
        RawExchange(server.Port(), "GET /chunks HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(chunkWire.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
    // Ten bytes at 4 a chunk go as 4, 4 and 2, then the chunk of size 0 that ends the body.
    EXPECT_NE(chunkWire.find("\r\n\r\n4\r\n0123\r\n4\r\n4567\r\n2\r\n89\r\n0\r\n\r\n"),
              std::string::npos)
        << chunkWire;
}

TEST(LoopbackServer, MakesALargeBodyPieceByPiece) {
    // 3145745 bytes; the 17 extra keep the end off any round block size.
    constexpr std::size_t kBytes = 3 * 1024 * 1024 + 17;
    // Each byte depends on nothing but its offset (offset 27 gives 'b'), so a body made in pieces
    // of any size must equal one made in a single call. A piece asked for with a wrong offset
    // would break the pattern.
    const auto pattern = [](std::size_t offset, char* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>('a' + (offset + i) % 26);
    };
    LoopbackServer server;
    Answer big;
    big.fill = pattern;
    big.fillBytes = kBytes;
    server.On("GET", "/big", big);
    Answer cut = big;
    cut.closeAfterBodyBytes = 1000000;
    server.On("GET", "/cut", cut);

    std::string expected(kBytes, '\0');
    pattern(0, expected.data(), kBytes);
    const Fetched got = Perform({server.Url("/big")});
    EXPECT_EQ(got.curlCode, CURLE_OK);
    EXPECT_NE(got.head.find("Content-Length: " + std::to_string(kBytes) + "\r\n"),
              std::string::npos);
    // Compared as a bool, so that a mismatch prints the size received and not megabytes of text.
    EXPECT_TRUE(got.body == expected) << got.body.size();
    const Fetched partial = Perform({server.Url("/cut")});
    EXPECT_EQ(partial.curlCode, CURLE_PARTIAL_FILE);
    EXPECT_TRUE(partial.body == expected.substr(0, 1000000)) << partial.body.size();
}

TEST(LoopbackServer, CutsAnAnswerAfterTheGivenBodyBytes) {
    LoopbackServer server;
    Answer cut = testsupport::TextAnswer(200, "abcdefghij");
    cut.closeAfterBodyBytes = 4;
    server.On("GET", "/cut", cut);
    const Fetched got = Perform({server.Url("/cut")});
    // The head still announces all 10 bytes while 4 are sent; that gap is how the client can tell
    // a cut answer from a finished one.
    EXPECT_EQ(got.curlCode, CURLE_PARTIAL_FILE);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "abcd");
    EXPECT_NE(got.head.find("Content-Length: 10\r\n"), std::string::npos);
}

// The same cut and drop without reset give CURLE_PARTIAL_FILE and CURLE_GOT_NOTHING in the
// neighbouring cases, so the result code here tells that the connection was reset and not closed
// in order.
TEST(LoopbackServer, ResetsAConnectionAfterTheGivenBodyBytesOrAtOnce) {
    LoopbackServer server;
    Answer cut = testsupport::TextAnswer(200, std::string(100000, 'r'));
    cut.closeAfterBodyBytes = 50000;
    cut.reset = true;
    server.On("GET", "/cut", cut);
    Answer dropped;
    dropped.drop = true;
    dropped.reset = true;
    server.On("GET", "/drop", dropped);
    // A reset is a receive error at the client, not the end of the stream.
    EXPECT_EQ(Perform({server.Url("/cut")}).curlCode, CURLE_RECV_ERROR);
    EXPECT_EQ(Perform({server.Url("/drop")}).curlCode, CURLE_RECV_ERROR);
    // A request is logged even when its answer is cut short or not sent at all.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(LoopbackServer, HeadGetsTheHeadAloneWithTheBodyLength) {
    LoopbackServer server;
    server.On("*", "/doc", testsupport::TextAnswer(200, "twelve bytes"));
    const std::string wire =
        RawExchange(server.Port(), "HEAD /doc HTTP/1.1\r\nConnection: close\r\n\r\n");
    // "twelve bytes" has 12 characters: the length is the one a GET would announce.
    EXPECT_NE(wire.find("Content-Length: 12\r\n"), std::string::npos);
    // The last four bytes are the end of the head, so no body followed. On a kept connection a
    // client would take such a body for the start of the next answer.
    EXPECT_EQ(wire.substr(wire.size() - 4), "\r\n\r\n");
    EXPECT_EQ(Perform({server.Url("/doc"), "HEAD"}).status, 200);
}

TEST(LoopbackServer, HoldsAnAnswerBeforeItsHeadOrMidBodyUntilReleased) {
    // At 0 the answer stops before its head, at 3 after "abc"; either way the client must end up
    // with the whole body.
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}}) {
        SCOPED_TRACE(at);
        LoopbackServer server;
        Answer slow = testsupport::TextAnswer(200, "abcdef");
        // The pointer is shared with the registered answer, so releasing it here frees the one the
        // server is sending.
        slow.hold = std::make_shared<Hold>();
        slow.holdAtBodyByte = at;
        server.On("GET", "/slow", slow);
        auto fetched =
            std::async(std::launch::async, [&] { return Perform({server.Url("/slow")}); });
        // After this the answer is known to be held, so the unfinished future below shows the hold
        // at work and not just a slow client.
        ASSERT_TRUE(slow.hold->WaitReached(1));
        EXPECT_EQ(fetched.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        ASSERT_EQ(server.Requests().size(), 1u);
        slow.hold->Release();
        const Fetched got = fetched.get();
        EXPECT_EQ(got.curlCode, CURLE_OK);
        EXPECT_EQ(got.body, "abcdef");
    }
}

TEST(LoopbackServer, ServesConnectionsConcurrently) {
    constexpr int kClients = 4;
    LoopbackServer server;
    Answer held = testsupport::TextAnswer(200, "done");
    held.hold = std::make_shared<Hold>();
    server.On("GET", "/wait", held);
    std::vector<std::future<Fetched>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(
            std::async(std::launch::async, [&] { return Perform({server.Url("/wait")}); }));
    // Every client is being answered at the same time: none could reach the
    // hold if one connection had to end before the next was read.
    ASSERT_TRUE(held.hold->WaitReached(kClients));
    held.hold->Release();
    for (auto& c : clients) EXPECT_EQ(c.get().body, "done");
    // Four clients held together, each on its own connection, make both peaks and the total 4.
    // Requests served in turn would give a lower peak.
    EXPECT_EQ(server.MaxRequestsInFlight(), kClients);
    EXPECT_EQ(server.MaxOpenConnections(), kClients);
    EXPECT_EQ(server.Connections(), kClients);
}

TEST(LoopbackServer, HoldsAnswersUntilTheGivenNumberOfRequestsWaitTogether) {
    LoopbackServer server;
    server.On("GET", "/n", testsupport::TextAnswer(200, "n"));
    // Three of five: a group of three, then the two left.
    server.HoldUntilWaiting(3, 5);
    std::vector<std::future<Fetched>> clients;
    for (int i = 0; i < 2; ++i)
        clients.push_back(
            std::async(std::launch::async, [&] { return Perform({server.Url("/n")}); }));
    // Two are waiting where three are needed, so the first client cannot be done. Three more
    // requests make the five: a group of three is let go, then the last two as a group of two, and
    // the peak stays at 3.
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_EQ(clients[0].wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    for (int i = 0; i < 3; ++i)
        clients.push_back(
            std::async(std::launch::async, [&] { return Perform({server.Url("/n")}); }));
    for (auto& c : clients) EXPECT_EQ(c.get().body, "n");
    EXPECT_EQ(server.MostHeldAtOnce(), 3);
}

TEST(LoopbackServer, KeepsAConnectionForTheNextRequestUnlessTheAnswerCloses) {
    LoopbackServer server;
    server.On("GET", "/a", testsupport::TextAnswer(200, "a"));
    Answer closing = testsupport::TextAnswer(200, "b");
    closing.close = true;
    server.On("GET", "/b", closing);
    // libcurl keeps open connections with the handle, so one handle has to make all four
    // transfers; Perform uses a new one each time and could not show reuse.
    CURL* curl = curl_easy_init();
    std::string sink;
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs. The callback drops the bytes but reports them as taken, or the transfer would fail.
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
    for (const char* path : {"/a", "/a", "/b", "/a"}) {
        curl_easy_setopt(curl, CURLOPT_URL, server.Url(path).c_str());
        EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    }
    curl_easy_cleanup(curl);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // The first three requests share one connection. The third answer closes it, so the fourth has
    // to open another.
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_EQ(requests[1].connection, requests[2].connection);
    EXPECT_NE(requests[2].connection, requests[3].connection);
}

TEST(LoopbackServer, AnswersExpectContinueOrRefusesItAsScripted) {
    LoopbackServer server;
    server.On("POST", "/put", testsupport::TextAnswer(200, "stored"));
    server.RefuseExpectation("POST", "/refused", testsupport::TextAnswer(417, "no"));
    Fetch fetch{server.Url("/put"), "POST"};
    fetch.body = std::string(64, 'b');
    fetch.sendBody = true;
    // libcurl asks for the interim answer by itself only with large bodies, so for 64 bytes the
    // header is set by hand.
    fetch.headers = {"Expect: 100-continue"};
    EXPECT_EQ(Perform(fetch).body, "stored");

    fetch.url = server.Url("/refused");
    // The refusal is decided on the head alone. The client then keeps its body back, which the log
    // shows as an empty one.
    const Fetched refused = Perform(fetch);
    EXPECT_EQ(refused.status, 417);

    // Without the interim answer the client sends after its own wait.
    server.SetSendContinue(false);
    fetch.url = server.Url("/put");
    // The server now stays silent, so the client would sit out the default 10 seconds before it
    // sends the body; 1 ms keeps the case short.
    fetch.expectWaitMs = 1;
    EXPECT_EQ(Perform(fetch).body, "stored");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // In the order sent: the interim answer was given, refused, and switched off. The first and
    // third bodies arrive whole all the same.
    EXPECT_TRUE(requests[0].continued);
    EXPECT_EQ(requests[0].body, fetch.body);
    EXPECT_FALSE(requests[1].continued);
    EXPECT_EQ(requests[1].body, "");
    EXPECT_FALSE(requests[2].continued);
    EXPECT_EQ(requests[2].body, fetch.body);
}

TEST(LoopbackServer, DropsAConnectionWithoutAnAnswer) {
    LoopbackServer server;
    Answer drop;
    drop.drop = true;
    server.On("GET", "/drop", drop);
    // The connection ends without a byte, yet the request below was read and logged before that.
    EXPECT_EQ(Perform({server.Url("/drop")}).curlCode, CURLE_GOT_NOTHING);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(LoopbackServer, StopsWithAnswersHeldAndConnectionsIdle) {
    // The hold, the future and the idle socket live outside the block because they are looked at
    // after the server is gone. Nothing here releases the hold, so the server has to get past it
    // by itself when it stops.
    auto hold = std::make_shared<Hold>();
    std::future<Fetched> waiting;
    const int idle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    {
        LoopbackServer server;
        Answer held = testsupport::TextAnswer(200, "never");
        held.hold = hold;
        server.On("GET", "/held", held);
        // The address is copied into the lambda and the server is not captured, since this thread
        // may still be running while the server is destroyed.
        waiting =
            std::async(std::launch::async, [url = server.Url("/held")] { return Perform({url}); });
        ASSERT_TRUE(hold->WaitReached(1));
        // A connection that never sends a byte: the server must not wait for
        // it either.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
        ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // connect may return before the server has accepted, so the count is waited for: the held
        // client and the idle socket make 2.
        ASSERT_TRUE(testsupport::Eventually([&] { return server.Connections() == 2; }));
    }
    // Returns once the server has cut the held connection; the answer must not have slipped out on
    // the way.
    const Fetched got = waiting.get();
    EXPECT_NE(got.curlCode, CURLE_OK);
    EXPECT_EQ(got.body, "");
    char byte;
    EXPECT_EQ(::read(idle, &byte, 1), 0);  // closed by the server
    ::close(idle);
}

TEST(LoopbackServer, WaitsForAGivenNumberOfRequests) {
    LoopbackServer server;
    server.On("GET", "/n", testsupport::TextAnswer(200, ""));
    // Nothing has been sent yet, so the wait has to run out and say so.
    EXPECT_FALSE(server.WaitForRequests(1, std::chrono::milliseconds(1)));
    // One client sends both requests in turn, so the count waited for is of requests received so
    // far and not of requests open together.
    auto client = std::async(std::launch::async, [&] {
        Perform({server.Url("/n")});
        Perform({server.Url("/n")});
    });
    EXPECT_TRUE(server.WaitForRequests(2));
    // The wait ends when the second request arrives, and its answer may still be on the way; the
    // client finishes here while the server is up.
    client.get();
}

// TLS with a certificate authority made for the test, every check on.
class LoopbackTls : public ::testing::Test {
protected:
    // Made anew for each case, so no case relies on the trust set up in another.
    testsupport::TestAuthority authority_;
};

TEST_F(LoopbackTls, AcceptsTheAuthoritysCertificateByAddressAndByName) {
    const auto certificate = testsupport::TestCertificate::ForLoopback(authority_);
    // A client trusts the authority and not the single certificate, so the file to trust is the
    // authority's own.
    EXPECT_EQ(certificate->pemPath, authority_.pemPath);
    // The server gets a bare pointer, so the certificate is declared first and is destroyed after
    // it.
    LoopbackServer server(certificate.get());
    server.On("GET", "/secure", testsupport::TextAnswer(200, "sealed"));
    Fetch byAddress{server.Url("/secure")};
    byAddress.caFile = authority_.pemPath;
    // With a certificate given, Url answers with https in place of http.
    EXPECT_EQ(byAddress.url.rfind("https://127.0.0.1:", 0), 0u);
    const Fetched got = Perform(byAddress);
    EXPECT_EQ(got.curlCode, CURLE_OK);
    EXPECT_EQ(got.body, "sealed");

    Fetch byName{server.UrlForName("localhost", "/secure")};
    byName.caFile = authority_.pemPath;
    // The connection goes to the same address as before; what changes is the name the client
    // checks against the certificate.
    byName.resolve = {"localhost:" + std::to_string(server.Port()) + ":127.0.0.1"};
    EXPECT_EQ(Perform(byName).body, "sealed");
}

// Each refused attempt has one thing wrong. The first trusts the right authority but uses an
// address the certificate does not name; the last uses the right name but trusts an authority that
// did not sign it. The accepted one between them shows that the certificate itself works.
TEST_F(LoopbackTls, RefusesAWrongNameAnUntrustedAuthorityAndAcceptsTheOtherName) {
    const auto other = testsupport::TestCertificate::ForName(authority_, "charts.elsewhere.test");
    LoopbackServer server(other.get());
    server.On("GET", "/x", testsupport::TextAnswer(200, "x"));
    Fetch wrongName{server.Url("/x")};
    wrongName.caFile = authority_.pemPath;
    EXPECT_EQ(Perform(wrongName).curlCode, CURLE_PEER_FAILED_VERIFICATION);

    Fetch rightName{server.UrlForName("charts.elsewhere.test", "/x")};
    rightName.caFile = authority_.pemPath;
    rightName.resolve = {"charts.elsewhere.test:" + std::to_string(server.Port()) + ":127.0.0.1"};
    EXPECT_EQ(Perform(rightName).body, "x");

    // An authority made the same way, which signed nothing the server shows.
    const testsupport::TestAuthority stranger;
    Fetch untrusted{server.UrlForName("charts.elsewhere.test", "/x")};
    untrusted.caFile = stranger.pemPath;
    untrusted.resolve = rightName.resolve;
    EXPECT_EQ(Perform(untrusted).curlCode, CURLE_PEER_FAILED_VERIFICATION);
    // Only the accepted connection carried a request.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// A certificate made without an authority vouches for itself, so its own file is what the client
// has to trust.
TEST_F(LoopbackTls, KeepsTheSelfSignedCertificateOfEarlierCallers) {
    const testsupport::TestCertificate selfSigned;
    LoopbackServer server([](const ReceivedRequest&) { return testsupport::Reply{kOk}; },
                          &selfSigned);
    Fetch fetch{server.Url("/")};
    fetch.caFile = selfSigned.pemPath;
    EXPECT_EQ(Perform(fetch).body, "ok");
}

}  // namespace
