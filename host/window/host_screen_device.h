#pragma once

// The device profile's screen in plain numbers, so the screen reads it without
// taking in the whole device layer.

namespace host {

struct DeviceScreen {
    double widthPt;
    double heightPt;
    double scale;
    double insetTopPt;
    double insetLeftPt;
    double insetBottomPt;
    double insetRightPt;
    bool pad;
};

DeviceScreen readDeviceScreen();

}  // namespace host
