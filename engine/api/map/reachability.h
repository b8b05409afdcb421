#pragma once
// The system's network watch: the platform half of the reachability monitor.
// It watches the network through the host's reachability monitor (the
// system watch and its change notification), keeps the Wi-Fi identity and
// the Wi-Fi interface's IPv4 address it last announced, and posts the three
// notifications on the main queue. Whether the internet is really there is
// the engine half's verdict (Orvane::OrvReachability), reached through the
// adapter OrvReachabilityImpl.
//
// Make it with std::make_shared: work queued on the main queue holds it only
// weakly and is dropped once it has gone.
//
// Lock order: the watch lock, then the identity lock; neither is held while
// calling the engine half or posting.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/orv_reachability.h"

namespace host {
class ReachabilityMonitor;
struct NetworkState;
}  // namespace host

// Posted (object: the monitor) every time the system reports a network
// change, also one that leaves the status as it was.
extern const char* const kReachabilityChangedNotification;
// Posted (object: the monitor) when the engine half's verdict on the
// internet flipped. Declared with the facade's services.
// extern kInternetConnectionChangedNotification
// Posted when the Wi-Fi identity and the IPv4 address both changed; no
// object: the new Wi-Fi identifier, when there is one, is the user-info
// text under "BSSID".
extern const char* const kNetworkInfoChangedNotification;

class Reachability;

// The engine half bound to its monitor: its platform operations call back
// into the monitor, which owns it.
class OrvReachabilityImpl : public Orvane::OrvReachability {
public:
    OrvReachabilityImpl(std::vector<UNI::String> addresses, Reachability& owner);
    ~OrvReachabilityImpl() override;

protected:
    void StartNotifier(const UNI::String& host) const override;
    void StopNotifier() const override;
    void ReachabilityStatusChange() const override;
    void InternetConnectionChange() const override;

private:
    Reachability& mOwner;
};

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using Dictionary = std::map<std::string, std::string>;

    // The system's reachability flag bits that statusForFlags reads.
    static constexpr std::uint32_t kFlagReachable = 0x2;
    static constexpr std::uint32_t kFlagConnectionRequired = 0x4;
    static constexpr std::uint32_t kFlagConnectionOnTraffic = 0x8;
    static constexpr std::uint32_t kFlagInterventionRequired = 0x10;
    static constexpr std::uint32_t kFlagConnectionOnDemand = 0x20;
    static constexpr std::uint32_t kFlagIsWWAN = 0x40000;

    // The address list is the host followed by the retry addresses; the host
    // is both the name watched and the first address probed. Starts the
    // watch at once (on the engine half's thread).
    Reachability(const std::string& hostName, const std::vector<std::string>& retry);
    Reachability(const std::string& hostName, const std::vector<std::string>& retry,
                 host::ReachabilityMonitor& monitor);
    // Ends the engine half's thread (waiting for it), then the watch.
    virtual ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    void start();
    void stop();
    // 0 while the internet is not available, else the last network status
    // (1 or 2). Any thread.
    virtual std::int32_t currentReachabilityStatus() const;
    bool internetConnectivity() const;
    std::optional<std::string> currentESSID() const;
    OrvReachabilityImpl& getOrvReachability() { return *orvReachability; }
    // Whether the system watch exists (the reference is made by the first
    // start of the watch for a usable host name).
    bool getReachabilityRef() const;

    // Runs on the engine half's thread: makes the watch for the host when
    // there is none (an empty name makes none, and nothing more happens),
    // reports the current status, and (re)joins the change notification.
    void startNotifier(const std::string& hostName);
    // Leaves the change notification.
    void stopNotifier();
    // Queue on the main queue: the change notification, then the identity check.
    void reachabilityStatusChange();
    void internetConnectionChange();

    static std::int32_t networkStatusForFlags(std::uint32_t flags);
    // The flag bits the system would report for a network state.
    static std::uint32_t flagsForState(const host::NetworkState& state);

    // {"BSSID": identifier} of the Wi-Fi network joined; nothing without one.
    std::optional<Dictionary> fetchNetInfo() const;
    // "<interface>/ipv4" and "/ipv6" to address text for every interface up
    // with an address; nothing when there is none.
    std::optional<Dictionary> getIPAddresses() const;
    std::optional<std::string> getIPV4Address() const;
    // On the main queue: announces a new Wi-Fi identity and address.
    void checkNetworkInfo();

    Dictionary netInfo() const;
    void setNetInfo(Dictionary info);

private:
    // What the monitor's observer reaches; emptied before the monitor goes.
    struct WatchLink {
        std::mutex mutex;
        Reachability* owner = nullptr;
    };

    void networkChanged(const host::NetworkState& state);
    template <class Work>
    void onMainQueue(Work work);

    host::ReachabilityMonitor& mMonitor;
    // The watch: the host name watched and the monitor's observer.
    mutable std::mutex mWatchLock;
    std::optional<std::string> reachabilityRef;
    std::optional<std::uint64_t> mObserverToken;
    std::shared_ptr<WatchLink> mLink = std::make_shared<WatchLink>();

    mutable std::mutex mNetInfoLock;
    Dictionary mNetInfo;

    std::unique_ptr<OrvReachabilityImpl> orvReachability;
};
