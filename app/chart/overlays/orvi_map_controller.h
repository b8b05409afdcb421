#pragma once

#include <cstdint>

// The map link mode of the process: whether the map follows the own position
// and whether it is shown north up, turned by the compass or by the course.
// One holder for the process, made on first use; it turns the map by the
// compass heading while the compass mode is set. Main thread.
namespace brisel {

inline constexpr const char* kLinkMapModeChangedNotification = "LinkMapModeChangedNotification";
inline constexpr const char* kLinkMapModeKey = "LinkMapMode";

// Link-mode bits; exactly one orientation bit is stored, so the stored
// values are 2, 3, 5, 8 and 9.
inline constexpr std::int32_t kLinkFollow = 1;
inline constexpr std::int32_t kLinkNorthUp = 2;
inline constexpr std::int32_t kLinkCompass = 4;
inline constexpr std::int32_t kLinkCourseUp = 8;

// Degrees to radians as the map turns use it.
inline constexpr double kMapDegreesToRadians = 0.01745;

class OrviMapController {
public:
    OrviMapController() = delete;

    // Normalises and stores the mode, starts or stops the compass, turns the
    // map and posts "LinkMapModeChangedNotification" (nothing when the
    // requested value equals the stored one).
    static void setLinkMapMode(std::int32_t mode);
    static std::int32_t getCurrentMapLinkMode();
    // NO for 0; otherwise whether every bit of the mask is stored.
    static bool checkMapLinkMode(std::int32_t mask);

    // Back to north up (2) without notification, and the compass
    // observation made again: each test starts from a fresh launch.
    static void resetForTests();
};

}  // namespace brisel
