#pragma once
// The static front of the community points-of-interest library. Only the
// settings the engine pushes into it are here so far; the manager, its
// downloads and queries come with the community subsystem.

#include <cstdint>

#include "engine/foundation/geo/orv_units.h"
#include "engine/platform/uni/uni_string.h"

namespace Orvane {

class IHLCManager;

class HarborloreCommunity {
public:
    // The process-wide points-of-interest manager; null until the community
    // subsystem (or a test) installs one.
    static IHLCManager* GetManager();
    // Installs a manager (not owned); null removes it. Defined in the
    // community test-support library.
    static void SetManagerForTests(IHLCManager* manager);

    // Stores the folder, in folder form, as the library's data folder.
    static void SetDatasetPath(const UNI::String& folder);
    // Stores the locale of a language code ("en_GB" and "en" become
    // "en_US"); false, nothing changed, when the code names no locale.
    static bool SetLanguageCode(int code);
    // True when the unit changed.
    static bool SetDepthUnit(DepthUnit unit);
    // Lengths in the library's pages: 1 (feet) for nautical and statute
    // miles, 2 (metres) for kilometres, 0 (metres) for any other value.
    static void SetDistanceUnit(DistanceUnit unit);

    // Counted power-up of the library's links to the foundation: while up,
    // the settings' language, depth unit, distance unit and embedded marine
    // data folder reach the setters above, and the chart manager adds its
    // community-content charts to OrvUGCChart. The first PowerUp subscribes
    // and installs the chart manager's hook, the matching last PowerDown
    // takes both out (never from inside a settings handler).
    static void PowerUp();
    static void PowerDown();

    // For tests: the library's distance setting, and how often and with what
    // the two unit setters were last called. The two functions are defined
    // in the community test-support library (tests/support), which only test
    // programs link.
    struct UnitCallsForTests {
        int depthUnitCalls;
        DepthUnit lastDepthUnit;
        int distanceUnitCalls;
        DistanceUnit lastDistanceUnit;
        int32_t distanceSetting;
    };
    static UnitCallsForTests GetUnitCallsForTests();
    static void ClearCallsForTests();
};

}  // namespace Orvane
