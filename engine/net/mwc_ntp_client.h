#pragma once
// The trusted-time client: a worker thread that asks a time server for the
// current UTC time over the simple network time protocol, sets the trusted
// clock to the first usable answer, publishes mw::sUtcNotification on the
// shared queue and ends. One run per engine run; it cannot be restarted.
//
// Each attempt looks the server up again (a lookup that fails while the
// device is offline is retried like a silent server), sends one request per
// IPv4 address from one socket per address (kept for the client's life, so
// a late answer to the last request still counts), and waits up to 1 s for
// answers. An answer counts only from the address and port asked, when it
// echoes the request's random transmit timestamp and is a synchronised
// server's reply. Without an answer the next attempt follows after 1 s
// online, or after up to 5 s offline (less when the internet comes back).
// Answers that fail the checks are dropped without a new request before
// the 1-s window has run out, so a forger cannot make the client send
// faster.
//
// Without a time server set (the default) the thread ends at once and no
// host is contacted: the deployment names the server.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/thread/orv_thread.h"
#include "engine/platform/thread/orv_timer_clock.h"

namespace orv_bus::Detail {
class OrvEventBus;
}

namespace mwc {

class NTPClient : public Orvane::OrvThread {
public:
    static constexpr std::uint16_t kDefaultPort = 123;

    // Where the time is asked; process-wide, read at every attempt.
    struct TimeServer {
        std::string host;
        std::uint16_t port = kDefaultPort;
    };
    static void SetTimeServer(const TimeServer& server);
    static TimeServer GetTimeServer();

    // The time source of the client's two waits: for answers, and between
    // attempts (the timers' clock, which gives the wait between attempts,
    // and a poll of the sockets). Tests hand the client a virtual clock.
    class Clock : public Orvane::OrvTimerClock {
    public:
        // Waits until a descriptor is readable or the deadline passes, with
        // the results of Orvane::Net::OrvNetworkSocketImpl::Poll (above 0:
        // only the readable ones are kept; -2: time-out).
        virtual int PollUntil(std::vector<int>* descriptors, TimePoint deadline) = 0;
        // The platform's monotonic clock.
        static Clock& Steady();
    };

    // Follows the connection status on the bus; the thread is not started.
    // The bus and the clock must outlive the client.
    explicit NTPClient(orv_bus::Detail::OrvEventBus* bus, Clock& clock = Clock::Steady());
    // Stops the thread (waking a wait for answers or between attempts) and
    // returns once it has closed its sockets; at once when never started.
    ~NTPClient() override;
    NTPClient(const NTPClient&) = delete;
    NTPClient& operator=(const NTPClient&) = delete;

    // As a connection status: true when the internet is reachable.
    void SignalOnline(bool online);
    // Asks the thread to end at its next step without waiting for it.
    void Stop();

protected:
    int Run() override;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace mwc
