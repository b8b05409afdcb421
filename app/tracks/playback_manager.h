#pragma once
// The replay of a recorded track: a simulated time runs over the track and
// the delegate hears where the pin is, how far along the slider is, which
// segment is current and the values at the pin (the speed as
// "key_LastPointSpeed", metres a second). Jumps (a ratio, a time, a segment)
// stop the replay first. The least manager runs the whole track in a fixed
// wall time on a timer of the main run loop; the track screens complete it.
// Main thread.

#include <map>
#include <memory>
#include <string>

#include "engine/api/map/orvi_mercator.h"
#include "engine/userdata/orvi_track_info_data.h"

namespace host {
class Timer;
}
class OrviItemAppTrack;
class OrviTrackSegment;

namespace brisel {

inline constexpr const char* kTrackSimulationDidChangeStatus = "kTrackSimulationDidChangeStatus";

using PlaybackValues = std::map<std::string, OrviTrackInfoData>;

class PlaybackManagerDelegate {
public:
    virtual ~PlaybackManagerDelegate() = default;
    virtual void playbackPinPositionDidChange(::OrviMercatorPoint point) = 0;
    virtual void playbackSliderPositionDidChange(float value) = 0;
    virtual void playbackCurrentSegmentDidChange(
        const std::shared_ptr<OrviTrackSegment>& segment) = 0;
    virtual void playbackTrackValuesDidChange(const PlaybackValues& values, float currentTime) = 0;
    virtual void playbackTrackStaticValuesDidChange(const PlaybackValues& values) = 0;
};

class PlaybackManager {
public:
    // Seconds of wall time the least manager takes for a whole track.
    static constexpr double kReplaySeconds = 30;
    static constexpr double kTickSeconds = 1.0 / 30;

    explicit PlaybackManager(std::shared_ptr<OrviItemAppTrack> track);
    ~PlaybackManager();
    PlaybackManager(const PlaybackManager&) = delete;
    PlaybackManager& operator=(const PlaybackManager&) = delete;

    // Not owned.
    void setDelegate(PlaybackManagerDelegate* delegate) { delegate_ = delegate; }
    PlaybackManagerDelegate* delegate() const { return delegate_; }

    // True when it was paused and now runs (a replay at its end starts over).
    bool startSimulation();
    void stopSimulation();
    bool isRunning() const { return timer_ != nullptr; }
    // Reports the values at the current time again.
    void reloadValues();
    // 0..1 of the track's duration; stops and jumps there.
    void setCurrentRatio(double ratio);
    double currentRatio() const;
    // Seconds from the track's first point; stops and jumps there.
    void setCurrentTime(double seconds);
    double currentTime() const { return time_; }
    void setCurrentSegment(const std::shared_ptr<OrviTrackSegment>& segment);
    bool shouldHighlightSegment() const { return highlight_; }
    void setShouldHighlightSegment(bool on) { highlight_ = on; }
    const std::shared_ptr<OrviTrackSegment>& activeSegment() const { return segment_; }
    const std::shared_ptr<OrviItemAppTrack>& mTrack() const { return track_; }
    double duration() const { return duration_; }

private:
    void jump(double seconds);
    void report(bool withValues);
    void tick();

    std::shared_ptr<OrviItemAppTrack> track_;
    PlaybackManagerDelegate* delegate_ = nullptr;
    std::shared_ptr<host::Timer> timer_;
    std::shared_ptr<OrviTrackSegment> segment_;
    double time_ = 0;
    double duration_ = 0;
    bool highlight_ = false;
};

}  // namespace brisel
