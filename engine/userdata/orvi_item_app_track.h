#pragma once
// The user's tracks as map items: the recorded points in order, with what
// the chart reads of them (the boundary, whether a point lies near the line)
// and the drawing data of the part of a track inside a map rectangle. The
// recorder appends on the main thread while the chart's drawing thread reads,
// so a track's points are under its own lock.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/features/orvi_item.h"

// One recorded position: where, how accurate (horizontal, metres) and
// whether the recording was paused just before it.
struct OrviTrackPoint {
    OrviMercatorPoint position;
    float horizontalAccuracy = 0;
    bool afterPause = false;
    // Seconds from the track's start.
    double time = 0;
};

// One stretch of a track between two times (seconds from its start).
class OrviTrackSegment {
public:
    OrviTrackSegment() = default;
    OrviTrackSegment(double start, double end) : startTime(start), endTime(end) {}
    double startTime = 0;
    double endTime = 0;
};

// One drawing point: Mercator metres and the reasons its stretch is dashed.
struct TrackDrawData {
    float x = 0;
    float y = 0;
    // Horizontal accuracy at or above the threshold.
    bool lowAccuracy = false;
    // The first point after a pause of the recording.
    bool afterPause = false;
    // The first accurate point after inaccurate ones.
    bool firstAccurate = false;
    bool valid = false;
};

// The drawing points of a track inside a rectangle, in groups: a group is
// one unbroken run inside the rectangle. Made for a drawing space of
// `viewSidePoints` screen points across the rectangle, which sets how
// finely the points are kept.
class OrviTrackDraw {
public:
    explicit OrviTrackDraw(double viewSidePoints = 256) : viewSidePoints_(viewSidePoints) {}

    void reset() {
        points_.clear();
        groups_.clear();
    }
    std::int32_t getTrackDrawDataCount() const { return static_cast<std::int32_t>(points_.size()); }
    // All fields zero for an index out of range.
    TrackDrawData getDrawDataAtIndex(std::int32_t index) const;
    // -1 for an index out of range.
    std::int32_t getGroupIndexForDrawDataIndex(std::int32_t index) const;
    double viewSidePoints() const { return viewSidePoints_; }

    void add(const TrackDrawData& point, std::int32_t group) {
        points_.push_back(point);
        groups_.push_back(group);
    }

private:
    double viewSidePoints_;
    std::vector<TrackDrawData> points_;
    std::vector<std::int32_t> groups_;
};

class OrviItemAppTrack : public OrviItemApp {
public:
    OrviItemAppTrack() { itemType = kOrviItemTrack; }
    explicit OrviItemAppTrack(std::string name) : OrviItemApp(std::move(name)) {
        itemType = kOrviItemTrack;
    }
    OrviItemAppTrack(const OrviItemAppTrack& other);
    OrviItemAppTrack& operator=(const OrviItemAppTrack&) = delete;

    std::shared_ptr<OrviItem> copy() const override {
        return std::make_shared<OrviItemAppTrack>(*this);
    }

    // The recorder's side.
    void appendPoint(const OrviTrackPoint& point);
    void setPoints(std::vector<OrviTrackPoint> points);
    std::vector<OrviTrackPoint> points() const;
    std::size_t pointCount() const;

    bool isTrackEmpty() const;
    // Corners of the box of every point; zero for an empty track.
    OrviMercatorPoint trackBoundaryLL() const;
    OrviMercatorPoint trackBoundaryUR() const;

    // Resets `draw` and fills it with the track's stretches inside the
    // rectangle from `lowerLeft` to `upperRight`: each stretch cut at the
    // border (the crossing points included), a new group wherever the track
    // enters again, points closer than 2.5 screen points of the drawing space
    // to the last one kept dropped (their reasons for dashing move on to the
    // next point kept, and a group's last point is always kept). A point is
    // inaccurate at `accuracyThreshold` metres or more.
    void fillTrackDraw(OrviTrackDraw& draw, OrviMercatorPoint lowerLeft,
                       OrviMercatorPoint upperRight, float accuracyThreshold) const;
    // Whether `point` lies within `distance` metres of the line.
    bool isPointNearTheTrack(OrviMercatorPoint point, std::int32_t distance) const;

    // Seconds of the process clock when the recording started.
    double startTrackTime = 0;

private:
    mutable std::mutex mutex_;
    std::vector<OrviTrackPoint> points_;
};
