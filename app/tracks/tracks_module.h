#pragma once

#include <atomic>

// The tracks module: whether the user's track is recording. Made on first
// use.
namespace brisel {

class TracksModule {
public:
    static TracksModule& defaultTracksModule();

    // 1 while the user's track records, 0 otherwise.
    int getUserTrackStatus() const { return userTrackStatus_.load(); }
    // 0 no playback, 1 playing, 2 stopped with the track shown; no playback
    // is known until the playback screens report one.
    int getPlaybackTrackStatus() const { return playbackTrackStatus_.load(); }

private:
    TracksModule() = default;
    friend void SetUserTrackStatusForTests(int status);
    friend void SetPlaybackTrackStatusForTests(int status);

    std::atomic<int> userTrackStatus_{0};
    std::atomic<int> playbackTrackStatus_{0};
};

}  // namespace brisel
