#include "app/shell/application_status.h"

#include "host/foundation/host_notification_center.h"

namespace brisel {
namespace {

struct Rule {
    StatusMask mask;     // the value just set, compared as a whole
    StatusMask cleared;  // the bits it contradicts
};

// At most one of stopped, recording and paused, and one of no route,
// navigation and editing; a console value leaves one console in front.
constexpr Rule kRules[] = {
    {0x200, 0x400 | 0x800 | 0x1000},
    {0x400, 0x200 | 0x800},
    {0x800, 0x200 | 0x400},
    {0x1400, 0x200 | 0x800 | 0x10000},
    {0x1800, 0x200 | 0x400 | 0x10000},
    {0x2000, 0x4000 | 0x8000 | 0x10000},
    {0x4000, 0x2000 | 0x8000},
    {0x8000, 0x2000 | 0x4000},
    {0x14000, 0x1000 | 0x2000 | 0x8000},
    {0x18000, 0x1000 | 0x2000 | 0x4000},
};

struct Label {
    StatusMask mask;
    const char* text;
};

// The printing order is fixed; the weather current label precedes the buoy's.
constexpr Label kLabels[] = {
    {kStatusMapOptions, " MapOptions"},
    {kStatusPlayBack, " PlayBack"},
    {kStatusMenu, " Menu"},
    {kStatusSonarGraph, " SonarGraph"},
    {kStatusUGCMove, " UGCMove"},
    {kStatusTide, " Tide"},
    {kStatusCurrent, " Current"},
    {kStatusSearch, " Search"},
    {kStatusDownloadSquare, " DownloadSquare"},
    {kStatusWeather, " Weather"},
    {kStatusWeatherTide, " WeatherTide"},
    {kStatusWeatherCurrent, " WeatherCurrent"},
    {kStatusWeatherBuoy, " WeatherBuoy"},
};

}  // namespace

ApplicationStatus& ApplicationStatus::defaultInstance() {
    // Function-local statics are made once under the runtime's own lock.
    static ApplicationStatus* const instance = new ApplicationStatus();
    return *instance;
}

StatusMask ApplicationStatus::applyRouteTrackRules(StatusMask mask, StatusMask status) {
    for (const Rule& rule : kRules) {
        if (rule.mask != mask) continue;
        status &= ~rule.cleared;
        // When the activity whose console was in front ends, the other
        // activity's console comes to the front if that activity still runs.
        if (mask == kStatusTrackStopped && (status & kStatusRouteConsole) == 0 &&
            (status & (kStatusRouteNavigation | kStatusRouteEditing)) != 0) {
            status |= kStatusRouteConsole;
        }
        if (mask == kStatusNoRoute && (status & kStatusTrackConsole) == 0 &&
            (status & (kStatusTrackRecording | kStatusTrackPaused)) != 0) {
            status |= kStatusTrackConsole;
        }
        break;
    }
    return status;
}

void ApplicationStatus::setStatus(StatusMask mask, bool enabled) {
    StatusMask previous = 0;
    StatusMask current = 0;
    {
        const std::lock_guard lock(mutex_);
        if (enabled) {
            currentStatus_ = applyRouteTrackRules(mask, currentStatus_ | mask);
        } else {
            currentStatus_ &= ~mask;
        }
        previous = oldStatus_;
        current = currentStatus_;
        oldStatus_ = current;
    }
    if (previous == current) return;
    host::UserInfo info;
    info.setInt(kOldStatusKey, previous).setInt(kCurrentStatusKey, current);
    host::NotificationCenter::defaultCenter().post(kApplicationStatusDidChangeNotification, this,
                                                   std::move(info));
}

bool ApplicationStatus::isStatusEnabled(StatusMask mask) const {
    const StatusMask status = currentStatus();
    if (mask == 0) return status == 0;
    return (status & mask) == mask;
}

bool ApplicationStatus::isTheOnlyOneStatusEnabled(StatusMask mask) const {
    const StatusMask status = currentStatus();
    return status != 0 && (status & ~mask) == 0;
}

StatusMask ApplicationStatus::currentStatus() const {
    const std::lock_guard lock(mutex_);
    return currentStatus_;
}

StatusMask ApplicationStatus::oldStatus() const {
    const std::lock_guard lock(mutex_);
    return oldStatus_;
}

std::string ApplicationStatus::description() const {
    const StatusMask status = currentStatus();
    if (status == 0) return " Empty";
    std::string text;
    for (const Label& label : kLabels) {
        if ((status & label.mask) != 0) text += label.text;
    }
    return text;
}

}  // namespace brisel
