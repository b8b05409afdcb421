#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The check for a newer release of the app on the platform's store, asked
// once per launch after the start-up set-up. Codes: 1 an update is required,
// 0 one is offered, 2 a newer release exists that this system cannot run,
// -1 nothing to offer (also for every failure).
namespace brisel {

inline constexpr std::int64_t kUpdateRequired = 1;
inline constexpr std::int64_t kUpdateOffered = 0;
inline constexpr std::int64_t kUpdateNeedsNewerSystem = 2;
inline constexpr std::int64_t kNoUpdate = -1;

// The newest release on the store and the system version it needs.
struct StoreRelease {
    std::string version;
    std::string minimumOsVersion;
};

// The store lookup's JSON reply: exactly one result with its texts "version"
// and "minimumOsVersion"; none for anything else (never throws).
std::optional<StoreRelease> ParseStoreReply(std::string_view json);

struct UpdateCheckInputs {
    std::string appVersion;                    // CFBundleShortVersionString
    std::string osVersion;                     // "major.minor.patch"
    std::optional<std::string> minAppVersion;  // remote configuration
    std::optional<std::string> maxAppVersion;
    std::optional<std::string> minOsVersion;
};

// The decision once the store has answered.
std::int64_t DecideUpdate(const UpdateCheckInputs& inputs, const StoreRelease& release);

class UpdateChecker {
public:
    // The lookup: the store's reply body for a GET of url, none on any
    // failure or once timeout has passed (the request is then cancelled).
    using Lookup = std::function<std::optional<std::string>(const std::string& url,
                                                            std::chrono::milliseconds timeout)>;

    static constexpr std::chrono::milliseconds kDefaultLookupTimeout{5000};

    // lookupUrl is the store's lookup address; "bundleId" is added to it.
    UpdateChecker(std::string lookupUrl, std::string bundleIdentifier,
                  std::chrono::milliseconds timeout = kDefaultLookupTimeout,
                  Lookup lookup = HttpLookup);

    // Once per checker (the app has one per launch): later calls answer -1
    // without a request. Blocks the calling thread for at most the time-out.
    std::int64_t checkupdate(const UpdateCheckInputs& inputs);

    // A GET over the host's HTTP client, bounded as a whole by timeout.
    static std::optional<std::string> HttpLookup(const std::string& url,
                                                 std::chrono::milliseconds timeout);

private:
    std::string lookupUrl_;
    std::string bundleIdentifier_;
    std::chrono::milliseconds timeout_;
    Lookup lookup_;
    std::atomic<bool> checked_{false};
};

}  // namespace brisel
