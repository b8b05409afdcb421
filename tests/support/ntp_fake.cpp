#include "tests/support/ntp_fake.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace testsupport {
namespace {

constexpr std::size_t kPacketBytes = 48;

int BoundUdp(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

}  // namespace

NtpFake::NtpFake() {
    socket_ = BoundUdp("127.0.0.1", 0);
    if (socket_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0) std::abort();
    port_ = PortOf(socket_);
    thread_ = std::thread([this] { Serve(); });
}

NtpFake::~NtpFake() {
    [[maybe_unused]] ssize_t n = ::write(stop_[1], "x", 1);
    thread_.join();
    ::close(socket_);
    if (sender_ >= 0) ::close(sender_);
    ::close(stop_[0]);
    ::close(stop_[1]);
}

void NtpFake::SetMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void NtpFake::SetTransmitSeconds(std::uint32_t seconds) {
    std::lock_guard lock(mutex_);
    seconds_ = seconds;
}

bool NtpFake::SetSender(const std::string& address, int port) {
    const int fd = BoundUdp(address, port);
    if (fd < 0) return false;
    std::lock_guard lock(mutex_);
    if (sender_ >= 0) ::close(sender_);
    sender_ = fd;
    return true;
}

void NtpFake::SetAnswerBytes(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    answerBytes_ = std::min(bytes, kPacketBytes);
}

void NtpFake::SetHeader(std::uint8_t first, std::uint8_t stratum) {
    std::lock_guard lock(mutex_);
    first_ = first;
    stratum_ = stratum;
}

void NtpFake::SetEchoOriginate(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

std::vector<NtpFake::Request> NtpFake::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool NtpFake::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return handled_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

int NtpFake::SenderPort() const {
    std::lock_guard lock(mutex_);
    return PortOf(sender_ >= 0 ? sender_ : socket_);
}

void NtpFake::Serve() {
    for (;;) {
        pollfd fds[2] = {{socket_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        ::poll(fds, 2, -1);
        if ((fds[1].revents & POLLIN) != 0) return;
        char buffer[512];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) continue;
        std::lock_guard lock(mutex_);
        if (mode_ == Mode::kAnswer) {
            unsigned char packet[kPacketBytes] = {};
            packet[0] = first_;
            packet[1] = stratum_;
            // The request's transmit timestamp comes back as the originate.
            if (echo_ && n >= static_cast<ssize_t>(kPacketBytes)) {
                for (int i = 0; i < 8; ++i)
                    packet[24 + i] = static_cast<unsigned char>(buffer[40 + i]);
            }
            for (int i = 0; i < 4; ++i) {
                packet[40 + i] = static_cast<unsigned char>(seconds_ >> (24 - 8 * i));
                // The receive timestamp too, as a real server fills it.
                packet[32 + i] = packet[40 + i];
            }
            ::sendto(sender_ >= 0 ? sender_ : socket_, packet, answerBytes_, 0,
                     reinterpret_cast<sockaddr*>(&from), fromLen);
        }
        // Logged after the answer went out, so that a waiting test sees both.
        requests_.push_back(
            {std::string(buffer, static_cast<std::size_t>(n)), ntohs(from.sin_port)});
        handled_.notify_all();
    }
}

}  // namespace testsupport
