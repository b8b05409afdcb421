#pragma once
// Works out which regions the map shows and publishes them on the event bus
// as VisibleRegions whenever the map position changes: one list of region
// codes per region group, and one per custom intersection check.
//
// The plain controller follows no map position, so it publishes nothing; it
// keeps the thresholds and the custom checks it is given.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/platform/uni/uni_string.h"

namespace orv_bus::Detail {
class OrvEventBus;
}

// The groups of the event, in the controller's numbering.
enum class RegionSubset : std::int32_t {
    kBasic = 0,
    kPremium = 1,
    kStandard = 2,
    kHidden = 3,
    kAll = 4,
};

struct VisibleRegions {
    std::map<RegionSubset, std::vector<UNI::String>> groups;
    std::map<UNI::String, std::vector<UNI::String>> customChecks;
};

class VisibleRegionsController {
public:
    explicit VisibleRegionsController(orv_bus::Detail::OrvEventBus* bus);

    void SetCheckThresholds(float first, float second, float third);
    std::array<float, 3> GetCheckThresholds() const;
    // False when the name is empty or already checked (add) or not checked
    // (remove).
    bool AddCustomIntersectionCheck(const UNI::String& name);
    bool RemoveCustomIntersectionCheck(const UNI::String& name);
    std::set<UNI::String> GetCustomIntersectionChecks() const;

private:
    mutable std::mutex mMutex;  // guards the thresholds and the checks
    std::array<float, 3> mThresholds{0, 0, 0};
    std::set<UNI::String> mCustomChecks;
};
