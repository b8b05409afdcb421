/*
 * Copies the current device's screen size, scale, insets and idiom into a plain struct; the return
 * is positional, so it must follow DeviceScreen's field order.
 */
#include "host/window/host_screen_device.h"

#include "host/device/host_device.h"

namespace host {

DeviceScreen readDeviceScreen() {
    const Device& device = Device::Current();
    const DeviceProfile p = device.Profile();
    return {device.ScreenWidthPt(),
            device.ScreenHeightPt(),
            p.screenScale,
            p.safeAreaInsetsPt.top,
            p.safeAreaInsetsPt.left,
            p.safeAreaInsetsPt.bottom,
            p.safeAreaInsetsPt.right,
            p.idiom == UserInterfaceIdiom::kPad};
}

}  // namespace host
