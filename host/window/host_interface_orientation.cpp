#include "host/window/host_interface_orientation.h"

namespace host {

InterfaceOrientation InterfaceOrientationForDevice(int deviceOrientation) {
    // The device's landscape left (home button right) shows the content
    // turned right, and so on: the platform's numbers coincide.
    switch (deviceOrientation) {
        case 1:
            return InterfaceOrientation::Portrait;
        case 2:
            return InterfaceOrientation::PortraitUpsideDown;
        case 3:
            return InterfaceOrientation::LandscapeRight;
        case 4:
            return InterfaceOrientation::LandscapeLeft;
        default:
            return InterfaceOrientation::Unknown;
    }
}

bool IsLandscape(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::LandscapeLeft ||
           orientation == InterfaceOrientation::LandscapeRight;
}

}  // namespace host
