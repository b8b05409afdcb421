#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/userdata/orvi_track_info_data.h"

class OrviItemAppTrack;
struct OrviTrackPoint;

// The tracks module: the user's track being recorded and the track being
// played back, with their statuses. Each change of a status is posted as
// "TracksModule_UserTrackStatusDidChange" or
// "TracksModule_PlaybackTrackStatusDidChange", each recorded point as
// "TracksModule_UserTrackDataDidChange", on the calling thread. The least
// module records no positions of its own (the recorder hands them in with
// addUserTrackPoint) and saves into the engine's track manager; the track
// screens complete it. Made on first use.
namespace brisel {

inline constexpr const char* kUserTrackStatusDidChange = "TracksModule_UserTrackStatusDidChange";
inline constexpr const char* kPlaybackTrackStatusDidChange =
    "TracksModule_PlaybackTrackStatusDidChange";
inline constexpr const char* kUserTrackDataDidChange = "TracksModule_UserTrackDataDidChange";

class TracksModule {
public:
    virtual ~TracksModule() = default;
    // The installed module (SetTracksModuleForTests), else the app's own.
    static TracksModule& defaultTracksModule();

    // 0 no track, 1 recording, 2 paused, 3 stopped.
    int getUserTrackStatus() const { return userTrackStatus_.load(); }
    // 0 no playback, 1 playing, 2 stopped with the track shown; no playback
    // is known until the playback screens report one.
    int getPlaybackTrackStatus() const { return playbackTrackStatus_.load(); }

    // The track being recorded (also while paused or stopped), or none.
    virtual std::shared_ptr<OrviItemAppTrack> getUserTrack() const;
    // A new empty user track; false while one is loaded.
    virtual bool newUserTrack();
    // Recording (1) of a loaded track, pausing (2) a recording one, stopping
    // (3) a recording or paused one; nothing otherwise.
    virtual void startTracking();
    virtual void pauseTracking();
    virtual void stopTracking();
    // Hands a non-empty user track to the engine's track manager and unloads
    // it; false (the track kept) when there is none, it is empty or the
    // manager refuses it.
    virtual bool saveUserTrack();
    // Unloads the user track (status 0); `deleteFiles` also drops what was
    // recorded of it.
    virtual void unloadUserTrackAndDelete(bool deleteFiles);
    // Appends a point to the recording track.
    virtual void addUserTrackPoint(const OrviTrackPoint& point);
    // The console values of the user track (TrackConsoleValuesForPoints);
    // none without one.
    virtual std::map<std::string, OrviTrackInfoData> getValues() const;

    virtual std::shared_ptr<OrviItemAppTrack> getPlaybackTrack() const;
    // Shows `track` as the playback track (status 2); none or an empty track
    // changes nothing.
    virtual void startPlaybackTrack(const std::shared_ptr<OrviItemAppTrack>& track);
    virtual void stopPlaybackTrack();
    // The playback screens' simulation: 1 while it plays, 2 when it stops.
    virtual void setPlaybackPlaying(bool playing);

protected:
    TracksModule() = default;
    void setUserTrackStatus(int status);
    void setPlaybackTrackStatus(int status);
    void setUserTrack(std::shared_ptr<OrviItemAppTrack> track);

private:
    friend void SetUserTrackStatusForTests(int status);
    friend void SetPlaybackTrackStatusForTests(int status);

    std::atomic<int> userTrackStatus_{0};
    std::atomic<int> playbackTrackStatus_{0};
    mutable std::mutex mutex_;
    std::shared_ptr<OrviItemAppTrack> userTrack_;      // under mutex_
    std::shared_ptr<OrviItemAppTrack> playbackTrack_;  // under mutex_
};

// Installs `module` as the default one (none: the app's own again); not owned.
void SetTracksModuleForTests(TracksModule* module);

}  // namespace brisel
