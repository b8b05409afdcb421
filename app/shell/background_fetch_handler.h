#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The app's work when the system wakes it in the background: a fetch
// uploads the depth logs the engine's track recorder collected, leaving the
// upload three quarters of the remaining background time; the events of a
// background download session keep the app awake as long. Main thread.
namespace brisel {

// The system's background-fetch results.
enum class BackgroundFetchResult : int { kNewData = 0, kNoData = 1, kFailed = 2 };

// What the handler asks of the engine and the devices. An empty member
// keeps its default: reachability from the engine facade (0, no network,
// while it has no monitor), no external source connected, and the track
// recorder's upload answering that it has nothing to send.
struct BackgroundFetchServices {
    std::function<std::int32_t()> reachabilityStatus;
    std::function<std::int32_t()> externalSourceStatus;
    std::function<bool()> uploadTracks;
};

class BackgroundFetchHandler {
public:
    static BackgroundFetchHandler& sharedHandler();

    void SetServices(BackgroundFetchServices services);
    void ResetServicesForTests();

    // Fails at once without usable background time; waits in steps of 3 s
    // while there is no network or an external device is connected (each
    // step weighs the budget again); otherwise uploads, answering "no data"
    // when nothing was sent and "new data" once the budget has passed.
    void performBakgroundFetchWithCompletionHandler(
        std::function<void(BackgroundFetchResult)> completion);
    // The completion once the budget has passed, or at once without one.
    void handleEventsForBackgroundURLSession(const std::string& identifier,
                                             std::function<void()> completion);

    // 0.75 x the remaining background time, in seconds; usable from 3 to 180.
    static double Budget();
    static bool BudgetUsable(double budget);

private:
    BackgroundFetchHandler();

    BackgroundFetchServices services_;
};

}  // namespace brisel
