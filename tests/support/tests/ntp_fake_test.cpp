#include "tests/support/ntp_fake.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace {

// A client socket on 127.0.0.1 that sends one request to the fake.
class NtpClient {
public:
    explicit NtpClient(int port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        server_.sin_family = AF_INET;
        server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server_.sin_port = htons(static_cast<std::uint16_t>(port));
    }
    ~NtpClient() { ::close(fd_); }

    void Send() {
        unsigned char request[48] = {0x1B};
        for (int i = 40; i < 48; ++i) request[i] = static_cast<unsigned char>(i);
        ::sendto(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&server_),
                 sizeof server_);
    }
    // The datagram waiting now (the fake logs a request only after its answer
    // went out, and loopback delivers at once), with its sender's port.
    std::optional<std::pair<std::string, int>> Take() {
        char buffer[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return std::nullopt;
        return std::pair{std::string(buffer, static_cast<std::size_t>(n)), ntohs(from.sin_port)};
    }

private:
    int fd_;
    sockaddr_in server_{};
};

std::uint32_t TransmitSeconds(const std::string& packet) {
    std::uint32_t seconds = 0;
    for (int i = 40; i < 44; ++i) seconds = (seconds << 8) | static_cast<unsigned char>(packet[i]);
    return seconds;
}

TEST(NtpFake, AnswersA48ByteServerPacketWithTheChosenTime) {
    testsupport::NtpFake server;
    server.SetTransmitSeconds(0xE8D1E5A0u);
    NtpClient client(server.Port());
    client.Send();
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto answer = client.Take();
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->first.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(answer->first[0]) & 0x07, 4);         // server mode
    EXPECT_EQ((static_cast<unsigned char>(answer->first[0]) >> 3) & 0x07, 3);  // version 3
    EXPECT_EQ(answer->first.substr(40, 4), std::string("\xE8\xD1\xE5\xA0", 4));
    EXPECT_EQ(TransmitSeconds(answer->first), 3906069920u);
    EXPECT_EQ(static_cast<unsigned char>(answer->first[1]), 1);  // stratum
    // The originate timestamp echoes the request's transmit timestamp.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<unsigned char>(answer->first[24 + i]), 40 + i);
    EXPECT_EQ(answer->second, server.Port());
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(requests[0].bytes[0]), 0x1B);
}

TEST(NtpFake, StaysSilentWhenAskedAndLogsTheRequestsAnyway) {
    testsupport::NtpFake server;
    server.SetMode(testsupport::NtpFake::Mode::kSilent);
    NtpClient client(server.Port());
    client.Send();
    client.Send();
    ASSERT_TRUE(server.WaitForRequests(2));
    EXPECT_FALSE(client.Take().has_value());
    server.SetMode(testsupport::NtpFake::Mode::kAnswer);
    client.Send();
    ASSERT_TRUE(server.WaitForRequests(3));
    EXPECT_TRUE(client.Take().has_value());
}

TEST(NtpFake, AnswersFromAnotherSenderOfTheTestsChoosing) {
    testsupport::NtpFake server;
    // A port nobody holds, for the chosen sender.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    const int chosen = ntohs(addr.sin_port);

    ASSERT_TRUE(server.SetSender("127.0.0.1", chosen));
    EXPECT_EQ(server.SenderPort(), chosen);
    NtpClient client(server.Port());
    client.Send();
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto answer = client.Take();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->second, chosen);
    EXPECT_EQ(answer->first.size(), 48u);

    // A port another socket holds, or no address, cannot be the sender.
    const testsupport::NtpFake other;
    EXPECT_FALSE(server.SetSender("127.0.0.1", other.Port()));
    EXPECT_FALSE(server.SetSender("not an address", 0));
    EXPECT_EQ(server.SenderPort(), chosen);
}

TEST(NtpFake, ChangesTheHeaderAndDropsTheEchoWhenAsked) {
    testsupport::NtpFake server;
    server.SetHeader(0xDC, 16);  // leap 3, version 3, mode 4
    server.SetEchoOriginate(false);
    NtpClient client(server.Port());
    client.Send();
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto answer = client.Take();
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->first.size(), 48u);
    EXPECT_EQ(static_cast<unsigned char>(answer->first[0]), 0xDC);
    EXPECT_EQ(static_cast<unsigned char>(answer->first[1]), 16);
    EXPECT_EQ(answer->first.substr(24, 8), std::string(8, '\0'));
}

// Debian's sntp (ntpsec's ntpdig) asks the fake through its own query and
// selection code, with the fake's port in place of its fixed 123: the
// selection drops a reply of the wrong mode, stratum, leap, version or
// without the echoed originate, so a selected packet is one a real client
// accepts.
TEST(NtpFake, DebianSntpSelectsItsAnswer) {
    testsupport::NtpFake server;
    server.SetTransmitSeconds(0xE8D1E5A0u);
    const std::string script =
        "import runpy, socket, sys\n"
        "g = runpy.run_path('/usr/bin/ntpdig', run_name='ntpdig_check')\n"
        "g['queryhost'].__globals__.update(debug=0, credentials=None, af=socket.AF_INET,\n"
        "    gap=0, server='127.0.0.1', keyid=None, keytype=None, passwd=None)\n"
        "chosen = g['clock_select'](g['queryhost']('127.0.0.1', False, 30, int(sys.argv[1])))\n"
        "print('SELECTED', len(chosen))\n"
        "if chosen:\n"
        "    chosen[0].posixize()\n"
        "    print('TRANSMIT', int(chosen[0].transmit_timestamp))\n";
    testsupport::ChildProcess sntp(
        {"/usr/bin/python3", "-c", script, std::to_string(server.Port())});
    ASSERT_TRUE(sntp.Started());
    EXPECT_EQ(sntp.WaitForLine("SELECTED "), "1") << sntp.Output();
    EXPECT_EQ(sntp.WaitForLine("TRANSMIT "), "1697081120") << sntp.Output();
    EXPECT_EQ(sntp.Wait(), 0) << sntp.Output();
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(NtpFake, SendsShortAndEmptyAnswersWhenAsked) {
    testsupport::NtpFake server;
    NtpClient client(server.Port());
    for (const std::size_t bytes : {std::size_t{20}, std::size_t{0}}) {
        SCOPED_TRACE(bytes);
        server.SetAnswerBytes(bytes);
        const std::size_t before = server.Requests().size();
        client.Send();
        ASSERT_TRUE(server.WaitForRequests(before + 1));
        const auto answer = client.Take();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->first.size(), bytes);
    }
}

}  // namespace
