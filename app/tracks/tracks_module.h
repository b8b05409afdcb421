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

private:
    TracksModule() = default;
    friend void SetUserTrackStatusForTests(int status);

    std::atomic<int> userTrackStatus_{0};
};

}  // namespace brisel
