// The engine, the design system and the app share one platform layer: what
// the engine posts from its own threads reaches the app's observers, and the
// engine's completions run on the app's main loop. With a copy of the host
// layer inside the engine (as a static library linked into each shared
// library), the engine's main queue and notification centre would be other
// objects than the app's, and neither would ever arrive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/api/map/orvi_map_view_layer_factory.h"
#include "engine/api/map/orvi_mercator.h"
#include "engine/devices/orvi_devices_services.h"
#include "engine/platform/thread/orv_thread.h"
#include "engine/products/orvi_products_services.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_main_queue.h"

namespace {

using namespace std::chrono_literals;

// An engine worker that runs one piece of work.
class EngineWorker : public Orvane::OrvThread {
public:
    explicit EngineWorker(std::function<void()> work) : work_(std::move(work)) {}

protected:
    int Run() override {
        work_();
        return 0;
    }

private:
    std::function<void()> work_;
};

// A bound for the main loop to wait in: far above what the work takes, and
// only there so that a fault fails instead of hanging.
constexpr auto kSafetyBound = 10s;

TEST(OnePlatformLayerTest, AnEngineThreadsNotificationReachesTheAppsObserverOnTheMainLoop) {
    int observed = 0;
    bool onMainThread = false;
    int observer = 0;  // the observer's identity
    host::NotificationCenter::defaultCenter().addObserver(
        &observer, NMEAWifiDidReceiveAISData, nullptr, [&](const host::Notification&) {
            ++observed;
            onMainThread = host::main_queue::isMainThread();
        });

    AisLayer layer;
    EngineWorker worker([&layer] { layer.UpdateViews({}); });
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(worker.Join());

    EXPECT_TRUE(host::main_queue::runUntil([&] { return observed > 0; }, kSafetyBound));
    host::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(observed, 1);
    EXPECT_TRUE(onMainThread);
}

TEST(OnePlatformLayerTest, AnEngineCompletionRunsOnTheAppsMainLoop) {
    OrviTileUninstallManager uninstaller;
    std::atomic<int> result{-1};
    std::atomic<bool> onMainThread{false};
    uninstaller.UninstallByArea(OrviMercatorPoint{0, 0}, OrviMercatorPoint{1, 1}, 0.0f,
                                [&](std::int32_t answer) {
                                    onMainThread = host::main_queue::isMainThread();
                                    result = answer;
                                });

    EXPECT_TRUE(host::main_queue::runUntil([&] { return result.load() >= 0; }, kSafetyBound));
    EXPECT_EQ(result.load(), OrviTileUninstallManager::kUninstallDone);
    EXPECT_TRUE(onMainThread.load());
}

}  // namespace
