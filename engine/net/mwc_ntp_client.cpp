#include "engine/net/mwc_ntp_client.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "engine/foundation/bus/orv_publisher.h"
#include "engine/foundation/bus/orv_subscriber.h"
#include "engine/foundation/orv_generic_exception.h"
#include "engine/net/mw_utc_notification.h"
#include "engine/net/mwc_ntp_packet.h"
#include "engine/net/net_controller_events.h"
#include "engine/net/orv_network_socket.h"
#include "engine/platform/thread/orv_semaphore.h"
#include "engine/platform/time/orv_get_current.h"

namespace mwc {

namespace {

using Orvane::Net::OrvNetworkAddress;
using Orvane::Net::OrvNetworkSocketUDP;

constexpr auto kReplyWait = std::chrono::milliseconds(1000);
constexpr auto kOnlineRetryWait = std::chrono::seconds(1);
constexpr auto kOfflineRetryWait = std::chrono::seconds(5);

std::mutex& TimeServerMutex() {
    static std::mutex mutex;
    return mutex;
}

NTPClient::TimeServer& StoredTimeServer() {
    static NTPClient::TimeServer server;
    return server;
}

class SteadyClock : public NTPClient::Clock {
public:
    TimePoint Now() override { return Orvane::OrvTimerClock::Steady().Now(); }

    int PollUntil(std::vector<int>* descriptors, TimePoint deadline) override {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Now()).count();
        return Orvane::Net::OrvNetworkSocketImpl::Poll(
            descriptors, static_cast<int>(std::clamp<long long>(left, 0, kReplyWait.count())));
    }

    void WaitUntil(std::condition_variable& wakeUp, std::unique_lock<std::mutex>& lock,
                   TimePoint deadline) override {
        Orvane::OrvTimerClock::Steady().WaitUntil(wakeUp, lock, deadline);
    }
};

// The server's IPv4 addresses in the order the lookup gives them, each once;
// none when the lookup fails (offline, unknown name).
std::vector<OrvNetworkAddress> Resolve(const NTPClient::TimeServer& server) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* results = nullptr;
    std::vector<OrvNetworkAddress> addresses;
    if (::getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &results) !=
        0) {
        return addresses;
    }
    for (const addrinfo* r = results; r != nullptr; r = r->ai_next) {
        if (r->ai_family != AF_INET || r->ai_addrlen < sizeof(sockaddr_in)) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(r->ai_addr);
        const OrvNetworkAddress address{ntohl(in->sin_addr.s_addr), server.port};
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
            addresses.push_back(address);
        }
    }
    ::freeaddrinfo(results);
    return addresses;
}

// One server address: its socket, kept across attempts, and the transmit
// timestamp of the last request sent from it.
struct Endpoint {
    OrvNetworkSocketUDP socket;
    std::uint64_t originate = 0;
};

}  // namespace

struct NTPClient::Impl {
    Impl(orv_bus::Detail::OrvEventBus* eventBus, Clock& timeSource)
        : bus(eventBus), clock(timeSource), wakeDescriptor(::eventfd(0, EFD_CLOEXEC)) {}
    ~Impl() {
        // The subscription ends first: its handler touches the fields below.
        subscriber.reset();
        if (wakeDescriptor >= 0) ::close(wakeDescriptor);
    }

    // A connection status or SignalOnline: a change to online wakes a wait.
    void setOnline(bool now) {
        if (online.exchange(now) == now || !now) return;
        { std::lock_guard guard(lock); }
        wakeUp.notify_all();
    }

    std::atomic<bool> running{true};
    Orvane::OrvSemaphore ended;
    std::mutex lock;
    std::atomic<bool> online{false};
    std::condition_variable wakeUp;
    orv_bus::Detail::OrvEventBus* bus;
    Clock& clock;
    // In every poll for answers: written once by Stop, so that a wait for
    // answers ends at once.
    int wakeDescriptor;
    std::unique_ptr<orv_bus::Detail::OrvSubscriberImpl> subscriber;
};

void NTPClient::SetTimeServer(const TimeServer& server) {
    std::lock_guard lock(TimeServerMutex());
    StoredTimeServer() = server;
}

NTPClient::TimeServer NTPClient::GetTimeServer() {
    std::lock_guard lock(TimeServerMutex());
    return StoredTimeServer();
}

NTPClient::Clock& NTPClient::Clock::Steady() {
    // Never destroyed: a detached client may still wait during exit.
    static SteadyClock* const clock = new SteadyClock();
    return *clock;
}

NTPClient::NTPClient(orv_bus::Detail::OrvEventBus* bus, Clock& clock)
    : mImpl(std::make_unique<Impl>(bus, clock)) {
    SetName("NTPClient");
    if (bus != nullptr) {
        mImpl->subscriber = std::make_unique<orv_bus::Detail::OrvSubscriberImpl>(*bus);
        Impl* impl = mImpl.get();
        mImpl->subscriber->subscribe<NetController::ConnectionStatusType>(
            [impl](const NetController::ConnectionStatusType& event) {
                impl->setOnline(event.status == NetController::ConnectionStatusType::kConnected);
            });
    }
}

NTPClient::~NTPClient() {
    Stop();
    if (IsStarted()) {
        mImpl->ended.Wait();
        // The thread's last steps after Run (its exit status) still touch
        // this object: a joinable thread is joined, a detached one watched
        // until it has marked itself terminated.
        if (!Join()) {
            while (!IsTerminated()) std::this_thread::yield();
        }
    }
}

void NTPClient::SignalOnline(bool online) { mImpl->setOnline(online); }

void NTPClient::Stop() {
    Impl& d = *mImpl;
    if (!d.running.exchange(false)) return;
    { std::lock_guard guard(d.lock); }
    d.wakeUp.notify_all();
    if (d.wakeDescriptor >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(d.wakeDescriptor, &one, sizeof one);
    }
}

int NTPClient::Run() {
    Impl& d = *mImpl;
    std::map<OrvNetworkAddress, Endpoint> endpoints;
    std::random_device randomSource;
    std::mt19937_64 random((static_cast<std::uint64_t>(randomSource()) << 32) ^ randomSource());

    // Waits up to the reply window for the first usable answer to the
    // requests just sent; nothing on a time-out, an error or a stop.
    const auto readAnswers = [&]() -> std::optional<Velmarsh::UTL::DateTime> {
        if (endpoints.empty()) return std::nullopt;
        const Clock::TimePoint deadline = d.clock.Now() + kReplyWait;
        while (d.running.load()) {
            std::vector<int> descriptors;
            for (const auto& [address, endpoint] : endpoints) {
                descriptors.push_back(endpoint.socket.getSocketDescriptor());
            }
            descriptors.push_back(d.wakeDescriptor);
            if (d.clock.PollUntil(&descriptors, deadline) <= 0) return std::nullopt;
            for (const int descriptor : descriptors) {
                const auto it =
                    std::find_if(endpoints.begin(), endpoints.end(), [&](const auto& entry) {
                        return entry.second.socket.getSocketDescriptor() == descriptor;
                    });
                if (it == endpoints.end()) continue;  // the stop signal
                // A longer datagram is cut to the packet; a shorter one fails.
                std::uint8_t packet[ntp::kPacketBytes];
                OrvNetworkAddress from;
                const int n = it->second.socket.ReceiveFrom(from, packet, sizeof packet);
                if (n <= 0 || from != it->first) continue;
                const auto seconds =
                    ntp::ReadReply(packet, static_cast<std::size_t>(n), it->second.originate);
                if (!seconds) continue;
                try {
                    return Velmarsh::UTL::DateTime(static_cast<unsigned long>(*seconds));
                } catch (const Orvane::OrvGenericException<Orvane::ArithmeticErrorType>&) {
                    continue;  // beyond the date-time range
                }
            }
        }
        return std::nullopt;
    };

    while (d.running.load()) {
        const TimeServer server = GetTimeServer();
        if (server.host.empty()) break;
        const std::vector<OrvNetworkAddress> addresses = Resolve(server);
        // One socket per address: those of addresses no longer given go.
        std::erase_if(endpoints, [&](const auto& entry) {
            return std::find(addresses.begin(), addresses.end(), entry.first) == addresses.end();
        });
        for (const OrvNetworkAddress& address : addresses) {
            Endpoint& endpoint = endpoints[address];
            if (endpoint.socket.getSocketDescriptor() < 0 &&
                (!endpoint.socket.Socket() || !endpoint.socket.SetBlocking(true))) {
                endpoints.erase(address);
                continue;
            }
            endpoint.originate = random();
            const auto request = ntp::MakeRequest(endpoint.originate);
            // A send error only leaves this address unanswered this time.
            (void)endpoint.socket.SendTo(address, request.data(), request.size());
        }

        if (const auto utc = readAnswers()) {
            Orvane::OrvGetCurrent::SetUTCCurrentTime(*utc);
            if (d.bus != nullptr) {
                orv_bus::Detail::OrvPublisher publisher(*d.bus, orv_bus::Detail::kSharedQueue);
                publisher.send(mw::sUtcNotification{true, *utc});
            }
            break;
        }

        std::unique_lock guard(d.lock);
        if (d.online.load()) {
            // Online, a wake-up for the status does not shorten the pause.
            const Clock::TimePoint deadline = d.clock.Now() + kOnlineRetryWait;
            while (d.running.load() && d.clock.Now() < deadline) {
                d.clock.WaitUntil(d.wakeUp, guard, deadline);
            }
        } else {
            const Clock::TimePoint deadline = d.clock.Now() + kOfflineRetryWait;
            while (d.running.load() && !d.online.load() && d.clock.Now() < deadline) {
                d.clock.WaitUntil(d.wakeUp, guard, deadline);
            }
        }
    }
    endpoints.clear();
    d.ended.Post();
    return 0;
}

}  // namespace mwc
