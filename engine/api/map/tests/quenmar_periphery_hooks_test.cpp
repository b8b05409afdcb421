/*
 * Creates services through the periphery hooks and checks the real objects: the flow handler
 * exists, the remote configuration answers a known key, and a reachability with an empty host
 * stays idle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/api/map/quenmar_hooks.h"
#include "engine/api/map/quenmar_periphery_hooks.h"
#include "engine/api/map/quenmar_services.h"
#include "engine/api/map/tests/quenmar_test_env.h"
#include "engine/platform/uni/uni_string.h"
#include "host/runloop/host_main_queue.h"

namespace {

using PeripheryHooksTest = quenmar_test::FacadeTest;

TEST_F(PeripheryHooksTest, HooksMakeTheRealServices) {
    QuenmarRegisterPeripheryHooks();
    EXPECT_TRUE(QuenmarHooks::create<OrviConcurrentUIStatusFlowHandler>());
    const auto configuration = QuenmarHooks::create<OrviRemoteConfigurationManager>();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->getValueForKey("max_tiles_number"), "20000");
    // An empty host makes no watch, so nothing reaches the network.
    const auto reachability =
        QuenmarHooks::create<Reachability, std::string, std::vector<std::string>>(
            "", std::vector<std::string>{"retry"});
    ASSERT_TRUE(reachability);
    // The host comes first in the list and the given addresses follow it, so an empty host still
    // holds its place.
    EXPECT_EQ(reachability->getOrvReachability().Addresses(),
              (std::vector<UNI::String>{"", "retry"}));
    EXPECT_EQ(reachability->currentReachabilityStatus(), 0);
    // Runs whatever the services queued on the main queue here, not during a later test.
    host::main_queue::runUntilIdle();
}

}  // namespace
