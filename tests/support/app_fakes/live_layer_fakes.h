#pragma once
// The live depth-survey manager as the layer-editing tests need it: enabled
// or not, a sample radius, the layer drawn west of a settable x, and every
// removal, undo and confirmation recorded; each is answered only when the
// test says so (finish), as the engine answers from its rendering queue.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/devices/orvi_devices_services.h"
#include "tests/support/app_fakes/app_fakes.h"

namespace app_fakes {

class FakeLiveLayerEditing final : public OrviLiveFathomweavesManager {
public:
    void setEnabled(bool on) override { enabled = on; }
    void startVisualizzation() override {}
    void stopVisualizzation() override {}
    void startUpdating() override {}
    void stopUpdating() override {}
    void setColorShallowest(float, float, float, float) override {}
    bool isEnabled() const override { return enabled; }
    double lsdRadius() const override { return radius; }
    bool isRenderedAtPoint(const OrviMercatorPoint& point) const override {
        return enabled && point.x < layerEastX;
    }
    void removePointsInTrack(const std::vector<OrviMercatorPoint>& points) override;
    void undo() override { log.add("undo"); }
    void confirm() override { log.add("confirm"); }
    // Answers the request in progress (removeDataDidEnd on the main queue).
    void finish() { TellRemoveDataDidEnd(); }

    bool enabled = true;
    double radius = 10;
    std::int32_t layerEastX = INT32_MAX;
    std::vector<std::vector<OrviMercatorPoint>> removals;
    CallLog log;
};

}  // namespace app_fakes

#include <memory>
#include <optional>

#include "engine/account/orvi_account_services.h"
#include "tests/support/reachability_fake.h"

namespace app_fakes {

// The engine's network state as the test sets it (0: offline).
class FakeNetworkReachability final : public testsupport::FakeReachability {
public:
    FakeNetworkReachability() : testsupport::FakeReachability(1) {}
};

// The marine connections that know the boaters the test names.
class FakeMarineConnections final : public OrviMarineConnectionsController {
public:
    std::optional<std::string> getUserGuidFromConnectionId(const std::string& id) const override {
        const auto found = boaters.find(id);
        if (found == boaters.end()) return std::nullopt;
        return found->second;
    }
    std::map<std::string, std::string> boaters;
};

}  // namespace app_fakes
