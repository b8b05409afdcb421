#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The one set of flags that tells which transient panels, tools and modes of
// the interface are up at this moment. Screens set their bit when they come
// and clear it when they go; others test the bits. Nothing of it is stored:
// it starts empty at every launch.
//
// Every change posts "application_status_did_change" (default centre, the set
// as object, "OldStatus" and "CurrentStatus" as integers) synchronously on
// the changing thread. Download threads set bits too, so a change is made
// under the set's lock; the notification goes out after the lock is
// released, so an observer may read or change the set again.
namespace brisel {

using StatusMask = std::int64_t;

inline constexpr StatusMask kStatusMapOptions = 0x1;
inline constexpr StatusMask kStatusPlayBack = 0x2;
inline constexpr StatusMask kStatusMenu = 0x4;
inline constexpr StatusMask kStatusSonarGraph = 0x8;
inline constexpr StatusMask kStatusUGCMove = 0x10;
inline constexpr StatusMask kStatusTide = 0x20;
inline constexpr StatusMask kStatusCurrent = 0x40;
inline constexpr StatusMask kStatusSearch = 0x80;
inline constexpr StatusMask kStatusDownloadSquare = 0x100;
inline constexpr StatusMask kStatusTrackStopped = 0x200;
inline constexpr StatusMask kStatusTrackRecording = 0x400;
inline constexpr StatusMask kStatusTrackPaused = 0x800;
inline constexpr StatusMask kStatusTrackConsole = 0x1000;
inline constexpr StatusMask kStatusNoRoute = 0x2000;
inline constexpr StatusMask kStatusRouteNavigation = 0x4000;
inline constexpr StatusMask kStatusRouteEditing = 0x8000;
inline constexpr StatusMask kStatusRouteConsole = 0x10000;
inline constexpr StatusMask kStatusDistanceTool = 0x200000;
inline constexpr StatusMask kStatusBasemapDownload = 0x400000;
inline constexpr StatusMask kStatusChartDownload = 0x800000;
inline constexpr StatusMask kStatusTutorial = 0x10000000;
inline constexpr StatusMask kStatusCamera = 0x20000000;
inline constexpr StatusMask kStatusWind = 0x40000000;
inline constexpr StatusMask kStatusWeather = 0x80000000LL;
inline constexpr StatusMask kStatusWeatherTide = 0x100000000LL;
inline constexpr StatusMask kStatusWeatherBuoy = 0x200000000LL;
inline constexpr StatusMask kStatusWeatherCurrent = 0x400000000LL;
inline constexpr StatusMask kStatusTideCorrection = 0x800000000LL;
inline constexpr StatusMask kStatusQuickInfo = 0x1000000000LL;
inline constexpr StatusMask kStatusObjectInfo = 0x2000000000LL;
inline constexpr StatusMask kStatusMarkerInfo = 0x4000000000LL;

inline constexpr const char* kApplicationStatusDidChangeNotification =
    "application_status_did_change";
inline constexpr const char* kOldStatusKey = "OldStatus";
inline constexpr const char* kCurrentStatusKey = "CurrentStatus";

class ApplicationStatus {
public:
    // The one set of the process, made on first use and never freed.
    static ApplicationStatus& defaultInstance();

    // Adds (enabled) or removes every bit of mask; adding also applies the
    // track and route rules. Posts when the set changed.
    void setStatus(StatusMask mask, bool enabled);
    // mask 0: whether the set is empty; otherwise whether every bit is set.
    bool isStatusEnabled(StatusMask mask) const;
    // Whether the set is not empty and holds no bit outside mask.
    bool isTheOnlyOneStatusEnabled(StatusMask mask) const;
    StatusMask currentStatus() const;
    StatusMask oldStatus() const;
    // The labels of the labelled flags that are set, " Empty" for none.
    std::string description() const;

    // The track and route rules for a mask just set, applied to status.
    static StatusMask applyRouteTrackRules(StatusMask mask, StatusMask status);

    ApplicationStatus(const ApplicationStatus&) = delete;
    ApplicationStatus& operator=(const ApplicationStatus&) = delete;

private:
    ApplicationStatus() = default;

    mutable std::mutex mutex_;  // guards both values; never held while posting
    StatusMask currentStatus_ = 0;
    StatusMask oldStatus_ = 0;
};

}  // namespace brisel
