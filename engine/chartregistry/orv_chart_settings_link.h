#pragma once
// The chart registry's link to the global settings: while it is up, a new
// embedded data folder switches the registry's data priority off, so the
// application's shipped charts are not ranked by data origin.

namespace Orvane {

class OrvChartSettingsLink {
public:
    // Counted: the first PowerUp subscribes, the matching last PowerDown
    // unsubscribes (never from inside a settings handler).
    static void PowerUp();
    static void PowerDown();
};

}  // namespace Orvane
