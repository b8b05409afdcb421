/*
 * Carries network changes from the host's monitor to the engine half, and the engine half's
 * reports back out as notifications. The engine half calls through OrvReachabilityImpl to start or
 * stop the watch; each host state is then turned into flag bits and into a status of 0, 1 or 2 for
 * it. Its reports are queued on the main queue, where a status change also compares the Wi-Fi
 * identifier and address with the stored pair. The observer and the queued work reach the object
 * through a shared link that the destructor empties.
 */
#include "engine/api/map/reachability.h"

#include "engine/api/map/quenmar_services.h"
#include "host/foundation/host_notification_center.h"
#include "host/net/host_reachability.h"
#include "host/runloop/host_main_queue.h"

const char* const kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";
const char* const kNetworkInfoChangedNotification = "kNetworkInfoChangedNotification";

namespace {

constexpr const char* kBSSIDKey = "BSSID";
constexpr const char* kWiFiIPv4Key = "en0/ipv4";

std::vector<UNI::String> AddressList(const std::string& hostName,
                                     const std::vector<std::string>& retry) {
    std::vector<UNI::String> list{UNI::String(hostName)};
    list.insert(list.end(), retry.begin(), retry.end());
    return list;
}

std::optional<std::string> ValueOf(const std::optional<Reachability::Dictionary>& dictionary,
                                   const char* key) {
    if (!dictionary) return std::nullopt;
    const auto it = dictionary->find(key);
    if (it == dictionary->end()) return std::nullopt;
    return it->second;
}

}  // namespace

OrvReachabilityImpl::OrvReachabilityImpl(std::vector<UNI::String> addresses, Reachability& owner)
    : Orvane::OrvReachability(std::move(addresses)), mOwner(owner) {}

// The thread must end while the operations below can still reach the owner.
OrvReachabilityImpl::~OrvReachabilityImpl() { ShutDown(); }

void OrvReachabilityImpl::StartNotifier(const UNI::String& host) const {
    mOwner.startNotifier(std::string(host.cString(), host.size()));
}
void OrvReachabilityImpl::StopNotifier() const { mOwner.stopNotifier(); }
void OrvReachabilityImpl::ReachabilityStatusChange() const { mOwner.reachabilityStatusChange(); }
void OrvReachabilityImpl::InternetConnectionChange() const { mOwner.internetConnectionChange(); }

Reachability::Reachability(const std::string& hostName, const std::vector<std::string>& retry)
    : Reachability(hostName, retry, host::ReachabilityMonitor::Shared()) {}

Reachability::Reachability(const std::string& hostName, const std::vector<std::string>& retry,
                           host::ReachabilityMonitor& monitor)
    : mMonitor(monitor) {
    // Set before the start, since the engine half's thread may call startNotifier at once and the
    // observer finds the owner only through this link.
    mLink->owner = this;
    orvReachability = std::make_unique<OrvReachabilityImpl>(AddressList(hostName, retry), *this);
    start();
}

Reachability::~Reachability() {
    // Ended first, so that no startNotifier call from that thread can add an observer again after
    // stopNotifier below.
    orvReachability->ShutDown();
    {
        // Waits for an observer call in progress, which holds this mutex throughout; later ones
        // find no owner and do nothing. It is released before stopNotifier takes the watch lock,
        // because networkChanged takes that lock with this mutex already held.
        std::lock_guard lock(mLink->mutex);
        mLink->owner = nullptr;
    }
    stopNotifier();
    orvReachability.reset();
}

void Reachability::start() { orvReachability->StartReachability(); }

void Reachability::stop() { orvReachability->StopReachability(); }

std::int32_t Reachability::currentReachabilityStatus() const {
    if (!orvReachability->InternetConnectionAvailable()) return 0;
    return orvReachability->GetNetworkStatus();
}

bool Reachability::internetConnectivity() const {
    return orvReachability->InternetConnectionAvailable();
}

// Despite the name, this returns the value stored under "BSSID", as checkNetworkInfo last left it,
// not a fresh reading.
std::optional<std::string> Reachability::currentESSID() const {
    std::lock_guard lock(mNetInfoLock);
    const auto it = mNetInfo.find(kBSSIDKey);
    if (it == mNetInfo.end()) return std::nullopt;
    return it->second;
}

// Stays true after stopNotifier, which drops the observer but keeps the name.
bool Reachability::getReachabilityRef() const {
    std::lock_guard lock(mWatchLock);
    return reachabilityRef.has_value();
}

void Reachability::startNotifier(const std::string& hostName) {
    {
        std::lock_guard lock(mWatchLock);
        // The first usable name stays: a later call, whatever its name, only replaces the observer
        // and reports the status again.
        if (!reachabilityRef) {
            // The system makes no watch for an empty name.
            if (hostName.empty()) return;
            reachabilityRef = hostName;
            // Without the kernel's messages the state changes only when
            // someone refreshes it; a failed start leaves that possible.
            (void)mMonitor.StartWatching();
        }
        // Joined before the current state is read, so that a change between
        // the two is heard rather than lost.
        if (mObserverToken) mMonitor.RemoveObserver(*mObserverToken);
        mObserverToken = mMonitor.AddObserver([link = mLink](const host::NetworkState& state) {
            // Held while the owner handles it, so the owner cannot go meanwhile.
            std::lock_guard hold(link->mutex);
            if (link->owner != nullptr) link->owner->networkChanged(state);
        });
    }
    orvReachability->NetworkStatusDidChange(
        networkStatusForFlags(flagsForState(mMonitor.CurrentState())));
}

void Reachability::stopNotifier() {
    std::lock_guard lock(mWatchLock);
    if (mObserverToken) mMonitor.RemoveObserver(*mObserverToken);
    mObserverToken.reset();
}

void Reachability::networkChanged(const host::NetworkState& state) {
    {
        std::lock_guard lock(mWatchLock);
        if (!reachabilityRef) return;
    }
    orvReachability->NetworkStatusDidChange(networkStatusForFlags(flagsForState(state)));
}

template <class Work>
void Reachability::onMainQueue(Work work) {
    host::main_queue::post([link = mLink, work = std::move(work)] {
        // Declared outside the locked block: if this becomes the last reference, the destructor
        // runs after the mutex is released, and it locks that same mutex itself.
        std::shared_ptr<Reachability> self;
        {
            std::lock_guard lock(link->mutex);
            // The weak reference is empty until make_shared has finished, so work that runs during
            // construction is dropped too.
            if (link->owner != nullptr) self = link->owner->weak_from_this().lock();
        }
        if (self) work(*self);
    });
}

void Reachability::reachabilityStatusChange() {
    onMainQueue([](Reachability& self) {
        host::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, &self);
        self.checkNetworkInfo();
    });
}

void Reachability::internetConnectionChange() {
    onMainQueue([](Reachability& self) {
        host::NotificationCenter::defaultCenter().post(kInternetConnectionChangedNotification,
                                                       &self);
    });
}

// The WWAN bit is tested before the connection-required bit, so 0x40006 gives 2. Without WWAN, 0x2
// gives 1, 0x6 gives 0, 0x26 gives 1 because the connection comes up on demand, and 0x36 gives 0
// because it needs intervention.
std::int32_t Reachability::networkStatusForFlags(std::uint32_t flags) {
    if ((flags & kFlagReachable) == 0) return 0;
    if ((flags & kFlagIsWWAN) != 0) return 2;
    if ((flags & kFlagConnectionRequired) == 0) return 1;
    const bool automatic = (flags & (kFlagConnectionOnDemand | kFlagConnectionOnTraffic)) != 0;
    if (automatic && (flags & kFlagInterventionRequired) == 0) return 1;
    return 0;
}

std::uint32_t Reachability::flagsForState(const host::NetworkState& state) {
    switch (state.status) {
        case host::NetworkStatus::kNotReachable:
            return 0;
        case host::NetworkStatus::kReachableViaWiFi:
            return kFlagReachable;
        case host::NetworkStatus::kReachableViaWWAN:
            return kFlagReachable | kFlagIsWWAN;
    }
    return 0;
}

std::optional<Reachability::Dictionary> Reachability::fetchNetInfo() const {
    const auto identifier = mMonitor.CurrentState().wifiIdentifier;
    if (!identifier || identifier->empty()) return std::nullopt;
    return Dictionary{{kBSSIDKey, *identifier}};
}

std::optional<Reachability::Dictionary> Reachability::getIPAddresses() const {
    Dictionary addresses = mMonitor.CurrentState().addresses;
    if (addresses.empty()) return std::nullopt;
    return addresses;
}

std::optional<std::string> Reachability::getIPV4Address() const {
    return ValueOf(getIPAddresses(), kWiFiIPv4Key);
}

void Reachability::checkNetworkInfo() {
    const Dictionary old = netInfo();
    const std::optional<Dictionary> oldDictionary = old;
    const auto oldId = ValueOf(oldDictionary, kBSSIDKey);
    const auto newId = ValueOf(fetchNetInfo(), kBSSIDKey);
    const auto oldIp = ValueOf(oldDictionary, kWiFiIPv4Key);
    const auto newIp = getIPV4Address();
    if (!oldId && !newId) return;
    if (!oldIp && !newIp) return;
    if (oldId == newId) return;
    if (oldIp == newIp) return;
    // A network joined but still without an address is not stored, so a later check can still see
    // both values change.
    if (newId && !newIp) return;
    Dictionary updated = old;
    const auto store = [&updated](const char* key, const std::optional<std::string>& value) {
        if (value) {
            updated[key] = *value;
        } else {
            updated.erase(key);
        }
    };
    store(kBSSIDKey, newId);
    store(kWiFiIPv4Key, newIp);
    // Stored before the post, so that a listener calling currentESSID gets the new identifier.
    setNetInfo(std::move(updated));
    host::UserInfo info;
    if (newId) info.setString(kBSSIDKey, *newId);
    host::NotificationCenter::defaultCenter().postOnMainQueue(kNetworkInfoChangedNotification,
                                                              nullptr, std::move(info));
}

Reachability::Dictionary Reachability::netInfo() const {
    std::lock_guard lock(mNetInfoLock);
    return mNetInfo;
}

void Reachability::setNetInfo(Dictionary info) {
    std::lock_guard lock(mNetInfoLock);
    mNetInfo = std::move(info);
}
