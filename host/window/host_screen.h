#pragma once

#include "host/view/host_geometry.h"
#include "host/window/host_trait_collection.h"

// The screen the windows are shown on: its size and scale in points, the
// insets of its cut-outs and the traits it gives a new window. Taken from the
// device profile (host/device) on first use; tests set their own.

namespace host {

struct ScreenMetrics {
    Size size{390, 844};
    double scale = 3;
    EdgeInsets safeAreaInsets{47, 0, 34, 0};
    TraitCollection traits;
    friend bool operator==(const ScreenMetrics&, const ScreenMetrics&) = default;
};

class Screen {
public:
    static Screen& main();

    Rect bounds() const { return {{0, 0}, metrics_.size}; }
    double scale() const { return metrics_.scale; }
    EdgeInsets safeAreaInsets() const { return metrics_.safeAreaInsets; }
    TraitCollection traits() const { return metrics_.traits; }
    const ScreenMetrics& metrics() const { return metrics_; }
    // Affects windows made afterwards.
    void setMetrics(const ScreenMetrics& metrics) { metrics_ = metrics; }
    // Back to the device profile's screen.
    void resetToDevice();

private:
    Screen();
    ScreenMetrics metrics_;
};

}  // namespace host
