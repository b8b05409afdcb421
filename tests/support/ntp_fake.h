#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/generous_wait.h"

namespace testsupport {

// A time server for the trusted-time client's tests: UDP on 127.0.0.1 at a
// port the system picks. Each request is logged; the answer is a 48-byte
// server packet (version 3, mode 4, stratum 1) whose transmit timestamp
// holds the chosen seconds since 1900 and whose originate timestamp echoes
// the request's transmit timestamp, as a real server's does. It can stay
// silent, answer from another sender (address and port of the test's
// choosing), answer short, with another first byte or stratum, or without
// the echo.
class NtpFake {
public:
    enum class Mode {
        kAnswer,
        // Reads and logs requests, answers none.
        kSilent,
    };

    struct Request {
        std::string bytes;
        // The client's port (it sent from 127.0.0.1).
        int clientPort = 0;
    };

    NtpFake();
    ~NtpFake();
    NtpFake(const NtpFake&) = delete;
    NtpFake& operator=(const NtpFake&) = delete;

    int Port() const { return port_; }
    void SetMode(Mode mode);
    // The transmit timestamp's seconds (since 1900-01-01).
    void SetTransmitSeconds(std::uint32_t seconds);
    // Answers go out from a socket bound to `address` and `port` (0: one the
    // system picks) instead of the server's own; false when it cannot be
    // bound. An address of the loopback network (127.0.0.0/8) stays on this
    // host.
    bool SetSender(const std::string& address, int port);
    // Answers carry only the first `bytes` bytes of the packet (0: an empty
    // datagram).
    void SetAnswerBytes(std::size_t bytes);
    // Byte 0 (leap indicator, version, mode) and byte 1 (stratum) of answers.
    void SetHeader(std::uint8_t first, std::uint8_t stratum);
    // False: the originate timestamp stays zero.
    void SetEchoOriginate(bool echo);

    std::vector<Request> Requests() const;
    // True once `count` requests have arrived (and been answered, unless
    // silent); false after `limit`.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = kGenerousWait) const;
    // The port the last answers went out from.
    int SenderPort() const;

private:
    void Serve();

    int socket_ = -1;
    int sender_ = -1;  // under mutex_; -1: answers go from socket_
    int stop_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable handled_;
    Mode mode_ = Mode::kAnswer;
    std::uint32_t seconds_ = 3906069920u;  // 2023-10-12 03:25:20 UTC
    std::size_t answerBytes_ = 48;
    std::uint8_t first_ = 0x1C;  // leap 0, version 3, mode 4 (server)
    std::uint8_t stratum_ = 1;   // a primary reference
    bool echo_ = true;
    std::vector<Request> requests_;
};

}  // namespace testsupport
