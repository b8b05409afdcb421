/*
 * Keeps the recorded track and the replayed one with their statuses, and posts a notification when
 * a status really changes. A recording runs through newUserTrack, startTracking, addUserTrackPoint
 * and stopTracking to saveUserTrack, which archives the track and unloads it. Its status is 1
 * while recording, 2 paused, 3 stopped and 0 once unloaded; a replay has 1 for playing, 2 for
 * loaded but not playing and 0 for stopped. The track pointers are guarded by mutex_, which is
 * released before anything is posted, so observers can call back into the module.
 */
#include "app/tracks/tracks_module.h"

#include <utility>

#include "app/tracks/track_console_values.h"

#include "engine/api/map/quenmar.h"
#include "engine/userdata/orvi_item_app_track.h"
#include "engine/userdata/orvi_user_data_services.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_clock.h"
#include "host/uuid/host_uuid.h"

namespace brisel {

namespace {

// Not owned: a test keeps its module alive while it is installed and sets null before destroying
// it.
std::atomic<TracksModule*> installed{nullptr};

std::string NewUuid() {
    unsigned char bytes[kHostUuidSize];
    char text[kHostUuidTextLength + 1] = {};
    // Without random bytes the result is an empty string, not a partial identifier.
    if (!host_uuid_generate_random(bytes)) return {};
    host_uuid_unparse(bytes, text);
    return text;
}

}  // namespace

TracksModule& TracksModule::defaultTracksModule() {
    if (TracksModule* m = installed.load()) return *m;
    // Made once and never deleted, so it can still be used by code that runs while the program
    // exits.
    static TracksModule* module = new TracksModule();
    return *module;
}

void SetTracksModuleForTests(TracksModule* module) { installed.store(module); }

void TracksModule::setUserTrackStatus(int status) {
    // The exchange returns the old status in one step, so when two threads set the same new value
    // only one of them posts.
    if (userTrackStatus_.exchange(status) == status) return;
    host::NotificationCenter::defaultCenter().post(kUserTrackStatusDidChange);
}

void TracksModule::setPlaybackTrackStatus(int status) {
    if (playbackTrackStatus_.exchange(status) == status) return;
    host::NotificationCenter::defaultCenter().post(kPlaybackTrackStatusDidChange);
}

void TracksModule::setUserTrack(std::shared_ptr<OrviItemAppTrack> track) {
    std::lock_guard lock(mutex_);
    userTrack_ = std::move(track);
}

std::shared_ptr<OrviItemAppTrack> TracksModule::getUserTrack() const {
    std::lock_guard lock(mutex_);
    return userTrack_;
}

// Leaves the status alone; recording begins with startTracking.
bool TracksModule::newUserTrack() {
    {
        std::lock_guard lock(mutex_);
        // A track already there is kept. Check and creation share one lock, so two callers cannot
        // both make a track.
        if (userTrack_) return false;
        userTrack_ = std::make_shared<OrviItemAppTrack>();
        userTrack_->uuid = NewUuid();
        userTrack_->startTrackTime = static_cast<double>(host::now().count()) / 1e6;
    }
    return true;
}

void TracksModule::startTracking() {
    if (!getUserTrack()) return;
    // Also the way back from a pause: status 2 becomes 1 and the same track goes on.
    setUserTrackStatus(1);
}

void TracksModule::pauseTracking() {
    if (getUserTrackStatus() == 1) setUserTrackStatus(2);
}

void TracksModule::stopTracking() {
    // Read once, so both comparisons see the same status even if another thread changes it.
    const int status = getUserTrackStatus();
    if (status == 1 || status == 2) setUserTrackStatus(3);
}

bool TracksModule::saveUserTrack() {
    const auto track = getUserTrack();
    if (!track || track->isTrackEmpty()) return false;
    const auto manager = Quenmar::getTrackManagerIstance();
    // When archiving fails, the track and its status stay as they are, so saving can be tried
    // again.
    if (!manager || !manager->addTrackToArchive(track, false)) return false;
    unloadUserTrackAndDelete(false);
    return true;
}

void TracksModule::unloadUserTrackAndDelete(bool /*deleteFiles*/) {
    {
        std::lock_guard lock(mutex_);
        userTrack_.reset();
    }
    // Comes after the track is released, so an observer that hears of status 0 no longer finds the
    // old track.
    setUserTrackStatus(0);
}

void TracksModule::addUserTrackPoint(const OrviTrackPoint& point) {
    const auto track = getUserTrack();
    // Points that arrive while the recording is paused or stopped are dropped, without a
    // notification.
    if (!track || getUserTrackStatus() != 1) return;
    track->appendPoint(point);
    host::NotificationCenter::defaultCenter().post(kUserTrackDataDidChange);
}

std::map<std::string, OrviTrackInfoData> TracksModule::getValues() const {
    // This copy of the pointer keeps the track alive for the calculation even if it is unloaded
    // meanwhile.
    const auto track = getUserTrack();
    if (!track) return {};
    return TrackConsoleValuesForPoints(track->points());
}

std::shared_ptr<OrviItemAppTrack> TracksModule::getPlaybackTrack() const {
    std::lock_guard lock(mutex_);
    return playbackTrack_;
}

void TracksModule::startPlaybackTrack(const std::shared_ptr<OrviItemAppTrack>& track) {
    if (!track || track->isTrackEmpty()) return;
    {
        std::lock_guard lock(mutex_);
        playbackTrack_ = track;
    }
    // The replay starts out not playing; setPlaybackPlaying(true) moves it to 1. The track is
    // stored first, so observers of the status can fetch it.
    setPlaybackTrackStatus(2);
}

void TracksModule::stopPlaybackTrack() {
    {
        std::lock_guard lock(mutex_);
        playbackTrack_.reset();
    }
    setPlaybackTrackStatus(0);
}

void TracksModule::setPlaybackPlaying(bool playing) {
    // Without a loaded track the request is ignored, which keeps the status from saying that
    // something plays.
    if (!getPlaybackTrack()) return;
    setPlaybackTrackStatus(playing ? 1 : 2);
}

}  // namespace brisel
