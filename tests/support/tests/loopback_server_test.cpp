#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// Sends `request` over a plain connection to the server's port and reads the
// whole answer (the server closes after each one).
std::string Exchange(const testsupport::LoopbackServer& server, const std::string& request) {
    const std::string url = server.Url("/");
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[1024];
    for (;;) {
        // A server that never answers fails the test instead of hanging it.
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

constexpr char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

TEST(LoopbackServer, AnswersAMalformedContentLength400AndKeepsServing) {
    testsupport::LoopbackServer server(
        [](const testsupport::ReceivedRequest&) { return testsupport::Reply{kOk}; });
    for (const char* length : {"abc", "-1", "12x", "99999999999999999999999", "0x10"}) {
        SCOPED_TRACE(length);
        const std::string answer = Exchange(
            server, std::string("POST /bad HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: ") +
                        length + "\r\n\r\nbody");
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 ", 0), 0u) << answer;
    }
    EXPECT_TRUE(server.Requests().empty());

    const std::string answer = Exchange(
        server, "POST /good HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4 \r\n\r\nbody");
    EXPECT_EQ(answer, kOk);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/good");
    EXPECT_EQ(requests[0].body, "body");
}

}  // namespace
