/*
 * Fills the one shared screen's metrics from the device profile when it is first asked for, and
 * again on a reset, which drops whatever setMetrics had put there.
 */
#include "host/window/host_screen.h"

#include "host/window/host_screen_device.h"

namespace host {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Screen::Screen() { resetToDevice(); }

void Screen::resetToDevice() {
    const DeviceScreen d = readDeviceScreen();
    ScreenMetrics m;
    m.size = {d.widthPt, d.heightPt};
    m.scale = d.scale;
    m.safeAreaInsets = {d.insetTopPt, d.insetLeftPt, d.insetBottomPt, d.insetRightPt};
    m.traits = d.pad ? TraitCollection::pad() : TraitCollection::phone();
    m.traits.displayScale = d.scale;
    // A phone 844 wide and 390 high gets a compact height; a pad stays regular.
    if (!d.pad && d.widthPt > d.heightPt) {
        m.traits.verticalSizeClass = SizeClass::Compact;  // a phone on its side
    }
    metrics_ = m;
}

}  // namespace host
