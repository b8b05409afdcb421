/*
 * Writes the module's status fields directly instead of through its setters, so no status
 * notification is posted, and stops the shared GPS manager when there is one.
 */
#include "app/tracks/tests/support/tracks_test_hooks.h"

#include "app/tracks/gps_manager.h"
#include "app/tracks/tracks_module.h"

namespace brisel {

void SetUserTrackStatusForTests(int status) {
    TracksModule::defaultTracksModule().userTrackStatus_ = status;
}

void SetPlaybackTrackStatusForTests(int status) {
    TracksModule::defaultTracksModule().playbackTrackStatus_ = status;
}

void ResetGpsManagerForTests() {
    if (GpsManager::exists()) GpsManager::sharedInstance().stopGps();
}

}  // namespace brisel
