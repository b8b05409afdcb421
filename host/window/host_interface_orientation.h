#pragma once

#include <cstdint>

// Interface orientations (how the app's content is turned on the screen) and
// their masks, with the platform's values.

namespace host {

enum class InterfaceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 4,
    LandscapeRight = 3,
};
constexpr std::uint32_t OrientationMask(InterfaceOrientation o) {
    return 1u << static_cast<int>(o);
}
inline constexpr std::uint32_t kInterfaceOrientationMaskPortrait = 1u << 1;
inline constexpr std::uint32_t kInterfaceOrientationMaskPortraitUpsideDown = 1u << 2;
inline constexpr std::uint32_t kInterfaceOrientationMaskLandscapeRight = 1u << 3;
inline constexpr std::uint32_t kInterfaceOrientationMaskLandscapeLeft = 1u << 4;
inline constexpr std::uint32_t kInterfaceOrientationMaskLandscape =
    kInterfaceOrientationMaskLandscapeLeft | kInterfaceOrientationMaskLandscapeRight;
inline constexpr std::uint32_t kInterfaceOrientationMaskAll =
    kInterfaceOrientationMaskPortrait | kInterfaceOrientationMaskPortraitUpsideDown |
    kInterfaceOrientationMaskLandscape;  // 30
inline constexpr std::uint32_t kInterfaceOrientationMaskAllButUpsideDown =
    kInterfaceOrientationMaskPortrait | kInterfaceOrientationMaskLandscape;

// The status bar's look, with the platform's numbers.
enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

// The orientation a device orientation asks for (Unknown for face up or down
// and unknown); the landscape sides swap, as the platform's do.
InterfaceOrientation InterfaceOrientationForDevice(int deviceOrientation);
bool IsLandscape(InterfaceOrientation orientation);

}  // namespace host
