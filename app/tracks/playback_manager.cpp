/*
 * Replays a recorded track by moving a time along it and telling the delegate where the pin,
 * slider and speed then stand. The time counts from the first point and is kept between 0 and the
 * duration. Timer ticks and jumps both change it and then call report, which interpolates between
 * the recorded points. A jump stops a running replay first.
 */
#include "app/tracks/playback_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/userdata/orvi_item_app_track.h"
#include "host/foundation/host_notification_center.h"
#include "host/runloop/host_timer.h"

namespace brisel {

namespace {

// The position and speed at `t` seconds, between the recorded points.
struct Sample {
    ::OrviMercatorPoint position;
    double speed = 0;
};

// Expects points in ascending time. At or before the first point the speed is 0.
Sample SampleAt(const std::vector<OrviTrackPoint>& points, double t) {
    if (points.empty()) return {};
    if (points.size() == 1 || t <= points.front().time) return {points.front().position, 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const OrviTrackPoint& a = points[i - 1];
        const OrviTrackPoint& b = points[i];
        // The last stretch is accepted even when `t` lies past it; the clamp below then holds the
        // position at the final point.
        if (t > b.time && i + 1 < points.size()) continue;
        const double span = b.time - a.time;
        // For points at 10 s (0, 0) and 20 s (30, 40), `t` 15 gives 0.5, position (15, 20) and
        // speed 50 / 10 = 5. Two points with the same time give the second one and speed 0,
        // avoiding a division by zero.
        const double f = span > 0 ? std::clamp((t - a.time) / span, 0.0, 1.0) : 1.0;
        const double dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
        Sample s;
        s.position = {static_cast<std::int32_t>(std::lround(a.position.x + f * dx)),
                      static_cast<std::int32_t>(std::lround(a.position.y + f * dy))};
        s.speed = span > 0 ? std::hypot(dx, dy) / span : 0;
        return s;
    }
    return {points.back().position, 0};
}

OrviTrackInfoData SpeedValue(double metresPerSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", metresPerSecond);
    const long whole = static_cast<long>(metresPerSecond);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%ld",
                  std::lround((metresPerSecond - static_cast<double>(whole)) * 10) % 10);
    return OrviTrackInfoData(
        1, {{0, text}, {1, std::to_string(whole)}, {2, fraction}, {3, "m/s"}, {10, text}});
}

}  // namespace

PlaybackManager::PlaybackManager(std::shared_ptr<OrviItemAppTrack> track)
    : track_(std::move(track)) {
    if (track_ && track_->pointCount() > 0) {
        const auto points = track_->points();
        // Points timed from 100 to 460 give 360; times that run backwards give 0.
        duration_ = std::max(0.0, points.back().time - points.front().time);
    }
}

PlaybackManager::~PlaybackManager() {
    // The timer's handler captures this object, so it must not fire after destruction.
    if (timer_) timer_->invalidate();
}

bool PlaybackManager::startSimulation() {
    if (timer_ || !track_ || track_->isTrackEmpty()) return false;
    // Starting again from the end rewinds; a replay stopped midway goes on from where it was.
    if (time_ >= duration_) time_ = 0;
    timer_ =
        host::Timer::schedule(host::seconds(kTickSeconds), true, [this](host::Timer&) { tick(); });
    host::NotificationCenter::defaultCenter().post(kTrackSimulationDidChangeStatus, this,
                                                   host::UserInfo().set("status", true));
    return true;
}

void PlaybackManager::stopSimulation() {
    if (!timer_) return;
    timer_->invalidate();
    // Cleared before the notification, so an observer that calls startSimulation() at once is not
    // refused as already running.
    timer_.reset();
    host::NotificationCenter::defaultCenter().post(kTrackSimulationDidChangeStatus, this,
                                                   host::UserInfo().set("status", false));
}

void PlaybackManager::tick() {
    const double step = duration_ * kTickSeconds / kReplaySeconds;
    // The minimum step keeps the time moving on a very short track, and the cap makes the last
    // tick land exactly on the duration, which the end test below relies on.
    time_ = std::min(duration_, time_ + std::max(step, 1e-6));
    report(true);
    if (time_ >= duration_) stopSimulation();
}

void PlaybackManager::reloadValues() { report(true); }

double PlaybackManager::currentRatio() const { return duration_ > 0 ? time_ / duration_ : 0; }

void PlaybackManager::setCurrentRatio(double ratio) {
    // A ratio of 0.25 on a 200 s track jumps to 50 s.
    jump(std::clamp(ratio, 0.0, 1.0) * duration_);
}

void PlaybackManager::setCurrentTime(double seconds) { jump(seconds); }

void PlaybackManager::setCurrentSegment(const std::shared_ptr<OrviTrackSegment>& segment) {
    segment_ = segment;
    if (delegate_) delegate_->playbackCurrentSegmentDidChange(segment);
    // A null segment is stored and reported, but leaves the time and a running replay alone.
    if (segment) jump(segment->startTime);
}

void PlaybackManager::jump(double seconds) {
    stopSimulation();
    // An infinite or NaN time becomes 0, as clamping alone would let NaN through.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, duration_);
    report(true);
}

void PlaybackManager::report(bool withValues) {
    if (!delegate_ || !track_) return;
    const auto points = track_->points();
    const double start = points.empty() ? 0 : points.front().time;
    // Recorded times need not start at 0: with a first point at 100, a replay time of 15 samples
    // the track at 115.
    const Sample s = SampleAt(points, start + time_);
    delegate_->playbackPinPositionDidChange(s.position);
    delegate_->playbackSliderPositionDidChange(static_cast<float>(currentRatio()));
    if (withValues) {
        delegate_->playbackTrackValuesDidChange({{"key_LastPointSpeed", SpeedValue(s.speed)}},
                                                static_cast<float>(time_));
    }
}

}  // namespace brisel
